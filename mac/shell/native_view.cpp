/*
 * Builds the view tree over toolkit widgets. Each view owns one widget, registers as its owner and
 * event sink, and mirrors its subview list, frame and visibility into the widget hierarchy. A
 * process-wide registry maps live view addresses to generations, so other threads can name a view
 * and the main thread can later check that it still exists. Widget mouse and draw callbacks reach
 * the view's virtual handlers. Commands are either sent at once to an LMacWindow or queued onto
 * the main thread, where validity is checked again before delivery.
 */
#include "mac/shell/native_view.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "library/foundation/string_helpers.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/cocoa_window.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/command_data.h"
#include "mac/shell/event_handler.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/window.h"
#include "mac/shell/native_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/thread_check.h"

namespace {

// Only the address of this constant is used, as the association key for the control container; its
// value is never read.
const unsigned char kControlContainerKey = 0;
// The array is passed as the association key of the window-view flag.
const char kIsWindowViewKey[] = "IsWindowView";

// Wraps a bool so it can be stored as associated data and read back through dynamic_cast in
// isWindowView.
class LBoolData : public LAssociatedObject {
public:
    explicit LBoolData(bool v) : value(v) {}
    bool value;
};

// A non-owning pointer, so storing a container here does not keep that container alive.
class LViewRef : public LAssociatedObject {
public:
    explicit LViewRef(LNativeView* v) : view(v) {}
    LNativeView* view;
};

// Declared ahead so QueuePost's queued task can call it.
void HandlePostCommand(const LCommandData& data);

// Every live view with its generation, for the threads that name views.
struct Registry {
    std::mutex lock;
    // Entries are added in the constructor and erased in the destructor, so an entry means the
    // address is a live view right now.
    std::unordered_map<const LNativeView*, uint64_t> views;
    // Pre-incremented before use, so the first view gets 1 and a default Ref, whose generation is
    // 0, never matches a live view.
    uint64_t lastGeneration = 0;
};

// Function-local static initialization is thread-safe, so whichever thread asks first creates the
// single registry.
Registry& Views() {
    static Registry* registry = new Registry;  // never freed: threads may ask late
    return *registry;
}

}  // namespace

// A plain view gets a fresh content-view widget from the toolkit.
LNativeView::LNativeView(const LNativeRect& frame) : LNativeView(frame, zephon::ui::Widget::CreateContentView()) {}

// Takes ownership of the widget and becomes its owner, which FromWidget reads, and its sink, which
// receives the WidgetEvents callbacks. It then registers under a new generation.
LNativeView::LNativeView(const LNativeRect& frame, std::unique_ptr<zephon::ui::Widget> widget)
    : widget_(std::move(widget)), frame_(frame) {
    zephon::ui::AssertMainThread();
    widget_->SetOwner(this);
    widget_->SetSink(this);
    Registry& registry = Views();
    std::lock_guard<std::mutex> hold(registry.lock);
    // If a view at address A had generation 5 and died, a new view at A gets a later number such
    // as 9, so Ref{A,5} now resolves to null.
    generation_ = ++registry.lastGeneration;
    registry.views[this] = generation_;
}

LNativeView::~LNativeView() {
    zephon::ui::AssertMainThread();
    zephon::ui::AssertMainThread();
    {
        Registry& registry = Views();
        std::lock_guard<std::mutex> hold(registry.lock);
        // Unregistering happens first, so Resolve returns null for this view from here on.
        registry.views.erase(this);
    }
    // Children may outlive this view through other shared owners; clearing their back pointer
    // keeps them from reaching a freed parent.
    for (const auto& child : subviews_) child->superview_ = nullptr;
    // The widget member is destroyed after this body runs, so its owner and sink are cleared
    // before then.
    widget_->SetSink(nullptr);
    widget_->SetOwner(nullptr);
}

// Carries no main-thread assertion; the lock makes it usable from any thread. An address that is
// not registered yields an empty Ref.
LNativeView::Ref LNativeView::RefOf(const LNativeView* view) {
    Registry& registry = Views();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.views.find(view);
    return found != registry.views.end() ? Ref{view, found->second} : Ref{};
}

// Both the address and the generation must match. A reused address fails on the generation, and an
// empty Ref returns null without taking the lock.
LNativeView* LNativeView::Resolve(const Ref& ref) {
    zephon::ui::AssertMainThread();
    if (ref.view == nullptr) return nullptr;
    Registry& registry = Views();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.views.find(ref.view);
    if (found == registry.views.end() || found->second != ref.generation) return nullptr;
    return const_cast<LNativeView*>(ref.view);
}

// Reads the owner pointer that the constructor set and the destructor clears.
LNativeView* LNativeView::FromWidget(void* gtkWidget) {
    zephon::ui::AssertMainThread();
    return static_cast<LNativeView*>(zephon::ui::Widget::OwnerOf(gtkWidget));
}

void LNativeView::addSubview(const std::shared_ptr<LNativeView>& view) {
    zephon::ui::AssertMainThread();
    // Null and the view itself are ignored.
    if (!view || view.get() == this) return;
    // The argument may be an element of the old parent's subview vector; this copy keeps the view
    // alive and the reference meaningful while that element is erased.
    const std::shared_ptr<LNativeView> keep = view;
    // Detaching first keeps a view in a single subview list. Re-adding to the same parent moves
    // the view to the end.
    view->removeFromSuperview();
    subviews_.push_back(view);
    view->superview_ = this;
    placeSubviewWidget(*view);
    // The widget's visibility follows the view's own hidden flag, not its ancestors'.
    view->widget_->SetVisible(!view->hidden_);
}

void LNativeView::removeFromSuperview() {
    zephon::ui::AssertMainThread();
    LNativeView* parent = superview_;
    if (parent == nullptr) return;
    // Erasing from the parent's vector may drop the last owning pointer; this keeps the object
    // alive to the end. It requires the view to be owned by a shared_ptr.
    const std::shared_ptr<LNativeView> keep = shared_from_this();
    parent->removeSubviewWidget(*this);
    superview_ = nullptr;
    std::erase_if(parent->subviews_, [this](const std::shared_ptr<LNativeView>& v) { return v.get() == this; });
}

// A view counts as its own descendant; a null argument gives false.
bool LNativeView::isDescendantOf(const LNativeView* view) const {
    zephon::ui::AssertMainThread();
    for (const LNativeView* v = this; v != nullptr; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

// Only the root's rootWindow_ is consulted; the value on any non-root view is ignored.
LNativeWindow* LNativeView::window() const {
    zephon::ui::AssertMainThread();
    const LNativeView* v = this;
    while (v->superview_ != nullptr) v = v->superview_;
    return v->rootWindow_;
}

namespace {

zephon::ui::Rect RectOf(const LNativeRect& r) { return zephon::ui::Rect{r.origin.x, r.origin.y, r.size.width, r.size.height}; }

}  // namespace

// Widgets that are not containers take no children. The child widget is removed before being added
// at its frame, so placing an already placed child does not add it twice.
void LNativeView::placeSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    if (!widget_->IsContainer()) return;
    widget_->RemoveChild(*child.widget_);
    widget_->AddChild(*child.widget_, RectOf(child.frame_));
}

void LNativeView::moveSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    if (widget_->IsContainer()) widget_->MoveChild(*child.widget_, RectOf(child.frame_));
}

// Unlike placing and moving, removal is not gated on the widget being a container.
void LNativeView::removeSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    widget_->RemoveChild(*child.widget_);
}

void LNativeView::setFrame(const LNativeRect& frame) {
    zephon::ui::AssertMainThread();
    // Computed before frame_ is overwritten. A move from (0,0) to (10,5) at the same size
    // repositions the widget but does not call frameDidChange.
    const bool sized = frame.size.width != frame_.size.width || frame.size.height != frame_.size.height;
    frame_ = frame;
    // The parent moves the widget, which has no effect when the parent's widget is not a
    // container.
    if (superview_ != nullptr) superview_->moveSubviewWidget(*this);
    if (sized) frameDidChange();
}

// Routed through the virtual setFrame so subclasses see origin-only changes too.
void LNativeView::setFrameOrigin(LNativePoint origin) {
    zephon::ui::AssertMainThread();
    LNativeRect f = frame_;
    f.origin.x = origin.x;
    f.origin.y = origin.y;
    setFrame(f);
}

// Routed through the virtual setFrame so subclasses see size-only changes too.
void LNativeView::setFrameSize(LNativeSize size) {
    zephon::ui::AssertMainThread();
    LNativeRect f = frame_;
    f.size.width = size.width;
    f.size.height = size.height;
    setFrame(f);
}

bool LNativeView::rootOrigin(zephon::ui::Point& origin) const {
    zephon::ui::AssertMainThread();
    return widget_->RootOrigin(origin);
}

// While the view is not shown, the root point is returned unchanged. With origin (100,40), the
// root point (130,50) becomes (30,10).
LNativePoint LNativeView::convertRootPoint(zephon::ui::Point root) const {
    zephon::ui::AssertMainThread();
    zephon::ui::Point origin;
    if (!rootOrigin(origin)) return LNativePoint{root.x, root.y};
    return LNativePoint{root.x - origin.x, root.y - origin.y};
}

// Only this widget changes; the subviews keep their own flags.
void LNativeView::setHidden(bool hidden) {
    zephon::ui::AssertMainThread();
    hidden_ = hidden;
    widget_->SetVisible(!hidden);
}

bool LNativeView::isHiddenOrHasHiddenAncestor() const {
    zephon::ui::AssertMainThread();
    for (const LNativeView* v = this; v != nullptr; v = v->superview_) {
        if (v->hidden_) return true;
    }
    return false;
}

// The tag is also set as the widget id, so the toolkit side carries the control id.
void LNativeView::setTag(int tag) {
    zephon::ui::AssertMainThread();
    tag_ = tag;
    widget_->SetId(tag);
}

// No flag is cached; isEnabled reads the widget's sensitivity back.
void LNativeView::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    widget_->SetSensitive(enabled);
}

void LNativeView::enableDarkTheme(bool enable) {
    zephon::ui::AssertMainThread();
    // Compares the asked value with the stored flag, not with the effective one. If true was asked
    // but stored as false, asking true again recomputes.
    if (enable == darkTheme_) return;
    bool effective = enable;
    // With no window or no content view the asked value stands. A content view of another class
    // gives false.
    if (enable && superview_ != nullptr) {
        LNativeWindow* w = window();
        LNativeView* contentView = w != nullptr ? w->contentView() : nullptr;
        if (contentView != nullptr) {
            auto* content = dynamic_cast<LCocoaWindowContentView*>(contentView);
            effective = content != nullptr && content->hasDarkBackground();
        }
    }
    darkTheme_ = effective;
    enableDarkThemeForView(effective);
}

void LNativeView::drawRectDarkTheme(zephon::ui::DrawContext& context, const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    // The context is created with the view height.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame_.size.height);
    if (graphics != nullptr) drawRectDarkTheme(*graphics, rect);
    // The pass is marked handled even when no graphics context could be created.
    context.SetHandled();
}

// With s=2 and rect (1.5,2,10.25,3), the values become x=3, y=4, w=20.5, h=6, and truncation gives
// RECT{3,4,23,10}. When s is at most 1, neither scaling nor the save and restore happens.
void LNativeView::drawRectDarkTheme(zephon::paint::GraphicsContext& context, const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    LNativeWindow* w = window();
    const double s = w != nullptr ? w->backingScaleFactor() : 1.0;
    double x = rect.origin.x, y = rect.origin.y, width = rect.size.width, height = rect.size.height;
    if (s > 1) {
        context.SaveGState();
        context.ScaleCTM(1 / s, 1 / s);
        x *= s;
        y *= s;
        width *= s;
        height *= s;
    }
    const RECT pixels{int32_t(x), int32_t(y), int32_t(x + width), int32_t(y + height)};
    drawRectDarkThemeWithContext(pixels, context);
    if (s > 1) context.RestoreGState();
}

namespace {

// Its own address keeps this key distinct from kControlContainerKey, although both hold 0.
const unsigned char kDefaultCursorKey = 0;

class LCursorData : public LAssociatedObject {
public:
    explicit LCursorData(zephon::ui::Cursor c) : cursor(std::move(c)) {}
    zephon::ui::Cursor cursor;
};

}  // namespace

// true snapshots the cursor shown now, false drops any snapshot. Either way the widget then shows
// defaultCursor, which is that snapshot or an empty Cursor.
void LNativeView::setDefaultCursor(bool keep) {
    zephon::ui::AssertMainThread();
    if (keep) {
        LAssociatedData::SetDataDirect(std::make_shared<LCursorData>(widget_->CurrentCursor()), this, &kDefaultCursorKey);
    } else {
        LAssociatedData::SetDataDirect(nullptr, this, &kDefaultCursorKey);
    }
    widget_->SetCursor(defaultCursor());
}

zephon::ui::Cursor LNativeView::defaultCursor() {
    zephon::ui::AssertMainThread();
    // Data of another type under this key also yields the empty Cursor.
    auto* held = dynamic_cast<LCursorData*>(LAssociatedData::GetDataDirect(this, &kDefaultCursorKey));
    return held != nullptr ? held->cursor : zephon::ui::Cursor();
}

void LNativeView::setNeedsDisplay(bool needed) {
    zephon::ui::AssertMainThread();
    // false does nothing; it does not cancel a draw already queued.
    if (needed) widget_->QueueDraw();
}

void LNativeView::setNeedsDisplayInRect(const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    widget_->QueueDrawArea(zephon::ui::Rect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

// Mouse events routed here go through the same switch as the widget's own callbacks.
bool LNativeView::dispatchMouse(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    return OnMouse(event);
}

bool LNativeView::OnMouse(const zephon::ui::Event& event) {
    zephon::ui::AssertMainThread();
    using zephon::ui::EventType;
    switch (event.type) {
        case EventType::kLeftMouseDown: return mouseDown(event);
        case EventType::kRightMouseDown: return rightMouseDown(event);
        case EventType::kOtherMouseDown: return otherMouseDown(event);
        case EventType::kLeftMouseUp: return mouseUp(event);
        case EventType::kRightMouseUp: return rightMouseUp(event);
        case EventType::kMouseMoved: return mouseMoved(event);
        case EventType::kLeftMouseDragged: return mouseDragged(event);
        case EventType::kRightMouseDragged: return rightMouseDragged(event);
        // Crossings caused by a pointer grab are reported unhandled without reaching the enter and
        // exit handlers.
        case EventType::kMouseEntered: return event.isGrabCrossing ? false : mouseEntered(&event);
        case EventType::kMouseExited: return event.isGrabCrossing ? false : mouseExited(&event);
        case EventType::kScrollWheel: return scrollWheel(event);
        // Any other type, key events included, is left unhandled so it travels on.
        default: return false;
    }
}

void LNativeView::OnDraw(zephon::ui::DrawContext& context) {
    zephon::ui::AssertMainThread();
    const zephon::ui::Rect clip = context.ClipBounds();
    // The clip bounds serve as the rectangle to draw.
    drawRect(context, LMakeRect(clip.x, clip.y, clip.width, clip.height));
}

// Keeps the current size and goes through the virtual setLWindowRect so overrides apply.
void LNativeView::setLWindowOrigin(LNativePoint origin) {
    zephon::ui::AssertMainThread();
    setLWindowRect(LMakeRect(origin.x, origin.y, frame_.size.width, frame_.size.height));
}

// Keeps the current origin and goes through the virtual setLWindowRect.
void LNativeView::setLWindowSize(LNativeSize size) {
    zephon::ui::AssertMainThread();
    setLWindowRect(LMakeRect(frame_.origin.x, frame_.origin.y, size.width, size.height));
}

void LNativeView::setLWindowRect(const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    setFrame(rect);
}

// A plain view has no text, so the text is ignored.
void LNativeView::setLWindowText(const char*) {
    zephon::ui::AssertMainThread();
}

void LNativeView::getLWindowText(char* buffer, unsigned long bufferSize) const {
    zephon::ui::AssertMainThread();
    // A zero size leaves the buffer untouched; otherwise it becomes an empty string.
    if (buffer != nullptr && bufferSize != 0) buffer[0] = 0;
}

std::string LNativeView::getLWindowText() const {
    zephon::ui::AssertMainThread();
    return std::string();
}

// Forwarded up until a class that overrides it handles it; at the root nothing happens.
void LNativeView::startLWindowEditMode() {
    zephon::ui::AssertMainThread();
    if (superview_ != nullptr) superview_->startLWindowEditMode();
}

void LNativeView::finishLWindowEditMode() {
    zephon::ui::AssertMainThread();
    if (superview_ != nullptr) superview_->finishLWindowEditMode();
}

void LNativeView::relayoutLWindowEditMode() {
    zephon::ui::AssertMainThread();
    if (superview_ != nullptr) superview_->relayoutLWindowEditMode();
}

LNativeView* LNativeView::getControlContainer() {
    zephon::ui::AssertMainThread();
    auto* held = dynamic_cast<LViewRef*>(LAssociatedData::GetDataDirect(this, &kControlContainerKey));
    // Falls back to the view itself when none was set or null was stored.
    return held != nullptr && held->view != nullptr ? held->view : this;
}

void LNativeView::setControlContainer(LNativeView* container) {
    zephon::ui::AssertMainThread();
    LAssociatedData::SetDataDirect(std::make_shared<LViewRef>(container), this, &kControlContainerKey);
}

void LNativeView::setCommandId(int id, const void* key) {
    zephon::ui::AssertMainThread();
    // The caller's key address tells the event kinds apart, and a later call replaces the id.
    LAssociatedData::SetDataDirect(std::make_shared<LCommandAssoc>(id), this, key);
}

int LNativeView::getCommandId(const void* key) {
    zephon::ui::AssertMainThread();
    auto* held = dynamic_cast<LCommandAssoc*>(LAssociatedData::GetDataDirect(this, key));
    // -1 also means nothing is stored here; hasCommandId tells the two apart.
    return held != nullptr ? held->commandId : -1;
}

bool LNativeView::hasCommandId(const void* key) {
    zephon::ui::AssertMainThread();
    return dynamic_cast<LCommandAssoc*>(LAssociatedData::GetDataDirect(this, key)) != nullptr;
}

bool LNativeView::sendCommandWithKey(const void* key, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    // A missing id arrives as -1, which refreshes the controls and reports false.
    return sendCommand(getCommandId(key), window);
}

bool LNativeView::sendCommand(int id, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    return sendCommandWithExtraDetail(id, 0, window);
}

bool LNativeView::sendCommandWithExtraDetail(int id, int detail, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    // The view must be in a window and the LMacWindow valid.
    if (this->window() == nullptr || window == nullptr || !window->IsWindowValid()) return false;
    // A negative id still refreshes the controls of a visible window but reports false.
    if (id < 0) {
        if (window->IsWindowVisible()) window->EnableControls();
        return false;
    }
    window->Command(id, detail);
    // Validity is checked again, since the command may have closed the window.
    if (window->IsWindowValid() && window->IsWindowVisible()) window->EnableControls();
    return true;
}

bool LNativeView::postCommand(int id, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    // Unlike sending, posting does not require this view to be in a window.
    if (window == nullptr || !window->IsWindowValid() || id < 0) return false;
    window->PostCommand(id);
    return true;
}

bool LNativeView::performKeyEquivalentCommon(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LNativeWindow* w = window();
    // Only the window's first responder handles key equivalents.
    if (w == nullptr || w->firstResponder() != this) return false;
    // Only the bits above the low 16 are kept, so the low half cannot spoil the equality tests
    // below.
    const unsigned flags = LCocoaModifierFlagsFromNative(event.modifiers) & 0xFFFF0000u;
    const std::string& chars = event.charactersIgnoringModifiers;
    if (flags == kCocoaCommand) {
        static const char* const kActions[][2] = {{"x", "cut"}, {"c", "copy"}, {"v", "paste"}, {"a", "selectAll"}};
        for (const auto& pair : kActions) {
            // Without a matching edit action the key falls through to the later tests.
            if (chars == pair[0] && respondsToEditAction(pair[1])) return performEditAction(pair[1]);
        }
        // Undo is claimed as handled whatever performEditAction returns.
        if (chars == "z") {
            performEditAction("undo");
            return true;
        }
    }
    if (flags == (kCocoaCommand | kCocoaShift) && chars == "Z") {
        performEditAction("redo");
        return true;
    }
    // Keys without Command or Option, Escape aside, are reported handled now and replayed as
    // keyDown on a later turn.
    if ((flags & (kCocoaCommand | kCocoaOption)) == 0) {
        if (LMacKeyCodeFromNative(event) == kMacKeyEscape) return false;
        // The weak pointer keeps the queued task from holding the view alive, and the event is
        // copied because the reference may not last. The replay happens only if the view is still
        // first responder.
        std::weak_ptr<LNativeView> weak = weak_from_this();
        const LNativeEvent copy = event;
        zephon::runloop::PostToMainThread([weak, copy] {
            const std::shared_ptr<LNativeView> view = weak.lock();
            if (view && view->window() != nullptr && view->window()->firstResponder() == view.get()) view->keyDown(copy);
        });
        return true;
    }
    // The remaining Command or Option keys of a text control go to the content view's key handler.
    if (isTextControl() || isEditView()) {
        auto* content = dynamic_cast<LCocoaViewBase*>(w->contentView());
        return content != nullptr && content->handleKeyDown(event);
    }
    return false;
}

void LNativeView::loseEditControlFocus() {
    zephon::ui::AssertMainThread();
    LNativeWindow* w = window();
    // The done flag makes repeated calls within one run-loop turn do nothing.
    if (w == nullptr || w->firstResponderResignDone()) return;
    LNativeView* responder = w->firstResponder();
    if (responder != nullptr && (responder->isEditView() || responder->isTextControl())) {
        // If the responder refuses to resign, endEditingFor ends the editing instead.
        if (!w->makeFirstResponder(nullptr)) w->endEditingFor(responder);
    }
    w->setFirstResponderResignDone(true);
    // The flag is cleared on a later turn; the weak pointer skips that step when the window is
    // gone.
    std::weak_ptr<LAssociatedObject> weak = w->weak_from_this();
    zephon::runloop::PostToMainThread([weak] {
        if (auto held = std::static_pointer_cast<LNativeWindow>(weak.lock())) held->setFirstResponderResignDone(false);
    });
}

// Unlike sendCommandWithExtraDetail, it neither checks the id nor requires this view to be in a
// window.
void LNativeView::sendCommandExtraDetail(int id, int detail, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr || !window->IsWindowValid()) return;
    window->Command(id, detail);
    if (window->IsWindowValid() && window->IsWindowVisible()) window->EnableControls();
}

namespace {

void QueuePost(LCommandData data) {
    zephon::runloop::PostToMainThread([data = std::move(data)] { HandlePostCommand(data); });
}

void HandlePostCommand(const LCommandData& data) {
    // The command data holds the target view through a shared pointer, keeping it alive until this
    // runs.
    LNativeView* target = data.view.get();
    if (target == nullptr) return;
    LWindow* window = LCocoaWindow::GetThisProperty(target);
    // A view with no window property is handed to its paint control, except content views, whose
    // command is dropped.
    if (window == nullptr) {
        if (dynamic_cast<LCocoaWindowContentView*>(target) != nullptr) return;
        target->paintControlCommand(data.command, data.extraDetail);
        return;
    }
    // A window that became invalid while the command was queued drops it.
    if (!window->IsWindowValid()) return;
    window->Command(data.command, data.extraDetail);
    if (window->IsWindowValid() && window->IsWindowVisible()) window->EnableControls();
}

}  // namespace

void LNativeView::postCommandExtraDetail(int id, int detail, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    // The window's handle view becomes the target; without one nothing is posted.
    if (window == nullptr || window->GetWindowHandle() == nullptr) return;
    QueuePost(LCommandData{window->GetWindowHandle()->shared_from_this(), id, detail});
}

void LNativeView::postCommandExtraDetailToPaintControl(int id, int detail, LNativeView* controlView) {
    zephon::ui::AssertMainThread();
    if (controlView == nullptr) return;
    // shared_from_this requires the control view to be owned by a shared_ptr.
    QueuePost(LCommandData{controlView->shared_from_this(), id, detail});
}

void LNativeView::postCommandFromSender(LNativeView* sender) {
    // The sender's tag is the id; tag 0 ends up dropped in postCommandInternal.
    if (sender != nullptr) postCommandWID(sender->tag(), 0);
}

void LNativeView::postCommandDelayedFromSender(LNativeView* sender) { postCommandFromSender(sender); }

void LNativeView::postCommandWID(int id, int notifyCode) { postCommandInternal(id, notifyCode, false); }

void LNativeView::postCommandDelayedWID(int id, int notifyCode) { postCommandInternal(id, notifyCode, true); }

void LNativeView::postCommandInternal(int id, int notifyCode, bool delayed) {
    // Id 0 is never routed.
    if (id == 0) return;
    // The handler list and the superviews belong to the main thread: a post
    // from another thread crosses first and walks them there.
    if (!zephon::runloop::IsMainThread()) {
        // A view that is already gone yields an empty Ref, and a view destroyed before the task
        // runs resolves to null; either way the post is dropped.
        const Ref ref = RefOf(this);
        zephon::runloop::PostToMainThread([ref, id, notifyCode, delayed] {
            if (LNativeView* view = Resolve(ref)) view->postCommandInternal(id, notifyCode, delayed);
        });
        return;
    }
    // The first view up the chain with a registered event handler receives the command.
    if (gIOSEventHandlerList.FindEventHandlerRecord(this) != nullptr) {
        LIOSEventHandler::PostCommand(this, id, notifyCode, nullptr);
        return;
    }
    // The climb stops at a window view or a root, and the command is dropped there.
    if (isWindowView() || superview_ == nullptr) return;
    superview_->postCommandInternal(id, notifyCode, false);
}

bool LNativeView::isWindowView() {
    zephon::ui::AssertMainThread();
    // Data of another type under the key reads as false.
    auto* held = dynamic_cast<LBoolData*>(LAssociatedData::GetDataDirect(this, kIsWindowViewKey));
    return held != nullptr && held->value;
}

void LNativeView::setIsWindowView(bool isWindowView) {
    zephon::ui::AssertMainThread();
    LAssociatedData::SetDataDirect(std::make_shared<LBoolData>(isWindowView), this, kIsWindowViewKey);
}

void LSetEnabledKeepingDisabled(LNativeView& container, bool enabled,
                                std::vector<std::weak_ptr<LNativeView>>& disabled) {
    zephon::ui::AssertMainThread();
    // Disabling starts a fresh record; enabling leaves the record as it is.
    if (!enabled) disabled.clear();
    // Only direct subviews that answer isEnabled are touched. With A enabled and B disabled,
    // disabling turns A off and records B, and enabling turns A back on while B stays off.
    for (const auto& child : container.subviews()) {
        if (!child->respondsToIsEnabled()) continue;
        if (!enabled) {
            if (child->isEnabled()) {
                child->setEnabled(false);
            } else {
                disabled.push_back(child);
            }
        } else if (std::none_of(disabled.begin(), disabled.end(),
                                [&child](const std::weak_ptr<LNativeView>& held) { return held.lock() == child; })) {
            child->setEnabled(true);
        }
    }
}

void LMacInvalidateHierarchy(LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    view->setNeedsDisplay(true);
    // Iterates over a copy, so changes to the tree made while invalidating do not break the loop.
    const std::vector<std::shared_ptr<LNativeView>> children = view->subviews();
    for (const auto& child : children) LMacInvalidateHierarchy(child.get());
}

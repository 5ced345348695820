/*
 * Wraps a toolkit window as a window-system-style window: it converts frames between the toolkit's
 * root space and the global space, keeps the content view and three bar views attached, and tracks
 * parent and child windows. The toolkit calls back through the On* handlers, and these forward to
 * the application object, the notification center and the delegate. Key events go through
 * OnKeyEquivalent first and then through OnKey, which walks the focused view's superviews before
 * the window's own keyDown and keyUp. All state is read and written on the main thread only.
 */
#include "mac/shell/native_window.h"

#include <algorithm>

#include "mac/shell/field_editor.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/native_application.h"
#include "mac/shell/notification_center.h"
#include "mac/shell/screen_space.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"

namespace {

// Builds the toolkit style from the mask bits. A panel gets the utility look only when it is also
// titled, so an untitled panel is styled like a plain window.
zephon::ui::WindowStyle StyleOf(unsigned long mask, bool panel) {
    zephon::ui::WindowStyle style;
    style.titled = (mask & LNativeWindow::kTitled) != 0;
    style.closable = (mask & LNativeWindow::kClosable) != 0;
    style.miniaturizable = (mask & LNativeWindow::kMiniaturizable) != 0;
    style.resizable = (mask & LNativeWindow::kResizable) != 0;
    style.utility = panel && style.titled;
    return style;
}

// True only for a key-down whose text is exactly one space and whose masked modifier bits are all
// clear apart from caps lock. Shift, control, option or command all make it false.
bool IsPlainSpace(const LNativeEvent& event) {
    return event.type == zephon::ui::EventType::kKeyDown && event.characters == " " &&
           (LCocoaModifierFlagsFromNative(event.modifiers) & 0xFFFF0000u & ~kCocoaCapsLock) == 0;
}

}  // namespace

// Maps the level keys named in the header to this layer's levels. Any other key, for example 4,
// falls to the normal level.
int LNativeWindow::LevelForKey(int key) {
    switch (key) {
        case 5: return kFloatingLevel;
        case 10: return kModalPanelLevel;
        case 11: return kPopUpMenuLevel;
        default: return kNormalLevel;
    }
}

// The caller passes a content rectangle. The frame adds the window's own title-bar height, so a
// 400x300 content with a 22-point bar is set as a 400x322 frame.
LNativeWindow::LNativeWindow(const LNativeRect& contentRect, unsigned long styleMask, bool panel)
    : platform_(std::make_unique<zephon::ui::Window>(StyleOf(styleMask, panel))), styleMask_(styleMask), panel_(panel) {
    platform_->SetSink(this);
    LNativeRect frame = contentRect;
    frame.size.height += platform_->OwnTitleBarHeight();
    setFrame(frame, false);
    // Records the content size and the frame so that the first OnFrameChanged reports only a real
    // change.
    lastSize_ = LNativeSize{contentRect.size.width, contentRect.size.height};
    // Both frames start out the same, so previousFrame() returns the current frame until it first
    // moves or resizes.
    lastFrame_ = previousFrame_ = this->frame();
    LNativeApplication::Shared().addWindow(this);
}

LNativeWindow::~LNativeWindow() {
    zephon::ui::AssertMainThread();
    // Detaches the sink first, so the teardown below cannot call back into a half-destroyed
    // object.
    platform_->SetSink(nullptr);
    if (parent_ != nullptr) parent_->removeChildWindow(this);
    // Iterates over a copy, because removeChildWindow erases from children_.
    for (LNativeWindow* child : std::vector<LNativeWindow*>(children_)) removeChildWindow(child);
    LNativeApplication::Shared().removeWindow(this);
    if (contentView_) contentView_->setWindowOfRoot(nullptr);
    for (const auto& bar : bars_) {
        if (bar) bar->setWindowOfRoot(nullptr);
    }
}

LNativeWindow* LNativeWindow::FromPlatform(const zephon::ui::Window* window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return nullptr;
    return dynamic_cast<LNativeWindow*>(window->sink());
}

void LNativeWindow::setStyleMask(unsigned long mask) {
    zephon::ui::AssertMainThread();
    // The XOR keeps only the bits that differ. Going from 1 to 9 gives 8, so only
    // SetResizable(true) is sent to the toolkit.
    const unsigned long changed = mask ^ styleMask_;
    styleMask_ = mask;
    if (changed & kClosable) platform_->SetDeletable((mask & kClosable) != 0);
    if (changed & kResizable) platform_->SetResizable((mask & kResizable) != 0);
}

void LNativeWindow::setContentView(const std::shared_ptr<LNativeView>& view) {
    zephon::ui::AssertMainThread();
    // Unlinks the old view's root-window link before replacing it.
    if (contentView_) contentView_->setWindowOfRoot(nullptr);
    contentView_ = view;
    if (!view) {
        platform_->ClearContent();
        return;
    }
    // Takes the view out of any old superview before it becomes the window's root.
    view->removeFromSuperview();
    view->setWindowOfRoot(this);
    platform_->SetContent(view->widget());
}

LNativeRect LNativeWindow::frame() const {
    zephon::ui::AssertMainThread();
    // The toolkit reports a top-left root rectangle, which is converted against the primary
    // screen's geometry.
    return LGlobalRectFromRoot(platform_->Frame(), LNativeScreens::PrimaryRootGeometry());
}

void LNativeWindow::setFrame(const LNativeRect& frame, bool) {
    zephon::ui::AssertMainThread();
    // The display flag has no effect here; only the converted rectangle reaches the toolkit.
    platform_->SetFrame(LRootRectFromGlobal(frame, LNativeScreens::PrimaryRootGeometry()));
}

void LNativeWindow::setFrameOrigin(LNativePoint origin) {
    zephon::ui::AssertMainThread();
    // Converts the whole rectangle at the current size, because flipping between bottom-left and
    // top-left origins depends on the height.
    LNativeRect f = frame();
    f.origin.x = origin.x;
    f.origin.y = origin.y;
    const zephon::ui::Rect root = LRootRectFromGlobal(f, LNativeScreens::PrimaryRootGeometry());
    platform_->SetFrameOrigin(zephon::ui::Point{root.x, root.y});
}

LNativeRect LNativeWindow::contentRectForFrameRect(const LNativeRect& frame, unsigned long style) {
    zephon::ui::AssertMainThread();
    // Untitled styles have no bar, so frame and content are equal.
    if ((style & kTitled) == 0) return frame;
    const double bar = zephon::ui::Window::TitleBarHeight();
    // Clamps at zero. With a 22-point bar, a 300-high frame gives 278 and a 10-high frame gives 0.
    return LMakeRect(frame.origin.x, frame.origin.y, frame.size.width, std::max(0.0, frame.size.height - bar));
}

LNativeRect LNativeWindow::frameRectForContentRect(const LNativeRect& content, unsigned long style) {
    zephon::ui::AssertMainThread();
    if ((style & kTitled) == 0) return content;
    const double bar = zephon::ui::Window::TitleBarHeight();
    return LMakeRect(content.origin.x, content.origin.y, content.size.width, content.size.height + bar);
}

LNativeRect LNativeWindow::contentRectForFrame(const LNativeRect& frame) const {
    zephon::ui::AssertMainThread();
    // The global space counts upward: the bottom bar lifts the content.
    const double bottom = platform_->BarHeight(zephon::ui::Bar::kBottom);
    // Example: with a 20-point bottom bar and 70 points of non-client height, a frame at y 100 and
    // 500 high gives content at y 120 and 430 high.
    return LMakeRect(frame.origin.x, frame.origin.y + bottom, frame.size.width,
                     std::max(0.0, frame.size.height - platform_->NonClientHeight()));
}

LNativeSize LNativeWindow::contentViewSize() const {
    zephon::ui::AssertMainThread();
    const LNativeRect content = contentRectForFrame(frame());
    // The toolbar lies inside the content rectangle, so it is taken off here and not in
    // contentRectForFrame.
    return LNativeSize{content.size.width, std::max(0.0, content.size.height - toolbarHeight())};
}

void LNativeWindow::setBarView(zephon::ui::Bar bar, const std::shared_ptr<LNativeView>& view) {
    zephon::ui::AssertMainThread();
    std::shared_ptr<LNativeView>& slot = bars_[int(bar)];
    // Setting the same view again returns early, so its root-window link is not cut and restored.
    if (slot == view) return;
    // The old bar lives until the window has measured it out.
    const std::shared_ptr<LNativeView> old = std::move(slot);
    if (old) old->setWindowOfRoot(nullptr);
    if (view) {
        view->removeFromSuperview();
        view->setWindowOfRoot(this);
    }
    slot = view;
    // A null view clears the bar.
    platform_->SetBar(bar, view ? &view->widget() : nullptr);
}

void LNativeWindow::validateToolbarItems() {
    zephon::ui::AssertMainThread();
    if (isToolbarVisible()) toolbarView()->validateVisibleItems();
}

int LNativeWindow::screenIndex() const {
    zephon::ui::AssertMainThread();
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    return LNativeScreens::ScreenOfRect(screens, frame());
}

double LNativeWindow::backingScaleFactor() const {
    zephon::ui::AssertMainThread();
    return platform_->ScaleFactor();
}

void LNativeWindow::setBackgroundRGB(int red, int green, int blue) {
    zephon::ui::AssertMainThread();
    background_[0] = red;
    background_[1] = green;
    background_[2] = blue;
    platform_->SetBackgroundRGB(red, green, blue);
}

void LNativeWindow::setLevel(int level) {
    zephon::ui::AssertMainThread();
    level_ = level;
    // The toolkit only knows above or not above. Every level higher than normal, whether floating
    // (3) or pop-up (101), maps to keep-above.
    platform_->SetKeepAbove(level > kNormalLevel);
}

bool LNativeWindow::isVisible() const {
    zephon::ui::AssertMainThread();
    // A closed window counts as hidden even if the toolkit still shows it.
    return platform_->IsVisible() && !closed_;
}

void LNativeWindow::orderOut() {
    zephon::ui::AssertMainThread();
    platform_->Hide();
}

void LNativeWindow::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    enabled_ = enabled;
    // The virtual canBecomeKeyWindow decides focus acceptance, so subclasses can tie it to
    // enabled_.
    platform_->SetAcceptFocus(canBecomeKeyWindow());
}

void LNativeWindow::orderFront() {
    zephon::ui::AssertMainThread();
    if (closed_) return;
    platform_->SetAcceptFocus(canBecomeKeyWindow());
    // Shows the window without taking the keyboard focus.
    platform_->Show(false);
}

void LNativeWindow::makeKeyAndOrderFront() {
    zephon::ui::AssertMainThread();
    if (closed_) return;
    const bool key = canBecomeKeyWindow();
    // A window that may not become key is shown without focus, and the toolkit is told not to
    // accept it.
    platform_->SetAcceptFocus(key);
    platform_->Show(key);
}

bool LNativeWindow::isKeyWindow() const {
    zephon::ui::AssertMainThread();
    return LNativeApplication::Shared().keyWindow() == this;
}

bool LNativeWindow::isMainWindow() const {
    zephon::ui::AssertMainThread();
    return LNativeApplication::Shared().mainWindow() == this;
}

void LNativeWindow::zoom() {
    zephon::ui::AssertMainThread();
    // Toggles between maximized and restored.
    if (platform_->IsMaximized()) {
        platform_->Unmaximize();
    } else {
        platform_->Maximize();
    }
}

void LNativeWindow::toggleFullScreen() {
    zephon::ui::AssertMainThread();
    if (platform_->IsFullscreen()) {
        // Only the will-callbacks are sent here. The did-callbacks come from OnStateChanged once
        // the toolkit's state has actually changed.
        if (delegate_ != nullptr) delegate_->windowWillExitFullScreen();
        platform_->Unfullscreen();
    } else {
        if (delegate_ != nullptr) delegate_->windowWillEnterFullScreen();
        platform_->Fullscreen();
    }
}

LNativeView* LNativeWindow::firstResponder() const {
    zephon::ui::AssertMainThread();
    // Maps the focused widget to the view owning it or its nearest owned ancestor; null when
    // nothing has focus.
    return static_cast<LNativeView*>(zephon::ui::Widget::OwnerOfAncestor(platform_->FocusWidget()));
}

bool LNativeWindow::makeFirstResponder(LNativeView* view) {
    zephon::ui::AssertMainThread();
    LNativeView* previous = firstResponder();
    if (view == nullptr) {
        // A previous responder that refuses to resign keeps focus, and the call fails.
        if (previous != nullptr && !previous->resignFirstResponder()) return false;
        platform_->ClearFocus();
        return true;
    }
    if (!view->acceptsFirstResponder()) return false;
    // Re-focusing the current responder grabs focus again but neither resigns it nor calls
    // becomeFirstResponder.
    const bool change = previous != view;
    if (change && previous != nullptr && !previous->resignFirstResponder()) return false;
    // The widget is made focusable first, so GrabFocus can take effect.
    view->widget().SetCanFocus(true);
    view->widget().GrabFocus();
    if (change) view->becomeFirstResponder();
    return true;
}

void LNativeWindow::selectNextKeyView() {
    zephon::ui::AssertMainThread();
    platform_->FocusFirst();
}

void LNativeWindow::addChildWindow(LNativeWindow* child) {
    zephon::ui::AssertMainThread();
    // Ignores null, the window itself, and a window that is already a child of this one.
    if (child == nullptr || child == this || child->parent_ == this) return;
    // Reparents: the old parent drops the child before this window adopts it.
    if (child->parent_ != nullptr) child->parent_->removeChildWindow(child);
    child->parent_ = this;
    children_.push_back(child);
    child->platform_->SetTransientFor(platform_.get());
}

void LNativeWindow::removeChildWindow(LNativeWindow* child) {
    zephon::ui::AssertMainThread();
    // Only this window's own child is removed; any other window is left alone.
    if (child == nullptr || child->parent_ != this) return;
    std::erase(children_, child);
    child->parent_ = nullptr;
    child->platform_->SetTransientFor(nullptr);
}

void LNativeWindow::setMinSize(LNativeSize size) {
    zephon::ui::AssertMainThread();
    // The given size includes the title bar, but the toolkit's minimum excludes it. Height 300
    // with a 22-point bar gives 278, and a height below the bar clamps to 0.
    platform_->SetMinimumSize(size.width, std::max(0.0, size.height - platform_->OwnTitleBarHeight()));
}

void LNativeWindow::close() {
    zephon::ui::AssertMainThread();
    if (closed_) return;
    LNotificationCenter::Default().post(kWindowWillCloseNotification, this);
    // Checked again because an observer of the will-close notification may already have closed the
    // window.
    if (closed_) return;
    if (delegate_ != nullptr) delegate_->windowWillClose();
    closed_ = true;
    platform_->Hide();
    if (parent_ != nullptr) parent_->removeChildWindow(this);
    // A closing key window is reported inactive to the application.
    if (LNativeApplication::Shared().keyWindow() == this) LNativeApplication::Shared().noteActive(this, false);
}

bool LNativeWindow::passSpaceToDelegate(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (!IsPlainSpace(event)) return false;
    // A plain space counts as handled even when there is no delegate.
    if (delegate_ != nullptr) delegate_->keyDown(event);
    return true;
}

bool LNativeWindow::performKeyEquivalent(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // No view of this layer has key equivalents of its own; the menus of
    // the application come next, and only here.
    return LNativeApplication::Shared().performMenuKeyEquivalent(event);
}

bool LNativeWindow::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (performKeyEquivalent(event)) return true;
    // An Escape key that no shortcut took goes to the delegate's cancel, and its answer becomes
    // the result.
    if (LMacKeyCodeFromNative(event) == kMacKeyEscape && delegate_ != nullptr) return delegate_->cancel(&event);
    return false;
}

bool LNativeWindow::keyUp(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    return false;
}

void LNativeWindow::OnCloseRequest() {
    zephon::ui::AssertMainThread();
    // Without a delegate, a close request always closes.
    if (delegate_ == nullptr) {
        close();
        return;
    }
    if (delegate_->windowShouldClose()) close();
}

void LNativeWindow::OnActiveChanged(bool active) {
    zephon::ui::AssertMainThread();
    // The application is updated before the delegate hears, so the delegate sees the new key
    // state.
    LNativeApplication::Shared().noteActive(this, active);
    if (delegate_ == nullptr) return;
    if (active) {
        delegate_->windowDidBecomeKey();
    } else {
        delegate_->windowDidResignKey();
    }
}

namespace {

// Return, Enter, Tab and the arrows, which the toolkit's window binds to
// its own default and focus moves ahead of the views.
bool IsKeyTheToolkitBinds(const LNativeEvent& event) {
    switch (LMacKeyCodeFromNative(event)) {
        case kMacKeyReturn:
        case 0x4C:  // Enter
        case kMacKeyTab:
        case 0x7B:
        case 0x7C:
        case 0x7D:
        case 0x7E:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool LNativeWindow::OnKeyEquivalent(const zephon::ui::Event& event) {
    zephon::ui::AssertMainThread();
    // With text focus, the text control sees the key first, and OnKey offers the command shortcuts
    // afterwards.
    if (event.type != zephon::ui::EventType::kKeyDown || platform_->FocusIsText()) return false;
    const unsigned flags = LCocoaModifierFlagsFromNative(event.modifiers);
    // Command keys skip this branch and go straight to the shortcuts.
    if ((flags & kCocoaCommand) == 0) {
        LNativeView* responder = firstResponder();
        const bool painted = responder != nullptr && responder->isBoundPaintControlView();
        if (!IsPlainSpace(event)) {
            // A custom-drawn control takes these keys itself, before the
            // toolkit could move the focus away from it.
            if (!painted || !IsKeyTheToolkitBinds(event)) return false;
            // Routes the bound key to OnKey now and reports it handled, whatever OnKey returns.
            OnKey(event);
            return true;
        }
        // A space is typed into a custom-drawn edit before the window's
        // own use of it; a control that has no use for it leaves it there.
        if (painted && responder->keyDown(event)) return true;
    }
    // Reached for command keys and for a space that no custom-drawn control took.
    return performKeyEquivalent(event);
}

bool LNativeWindow::OnKey(const zephon::ui::Event& event) {
    zephon::ui::AssertMainThread();
    using zephon::ui::EventType;
    // Modifier changes are offered from the focused view, or the content view, up through every
    // superview until one takes them.
    if (event.type == EventType::kFlagsChanged) {
        LNativeView* responder = firstResponder();
        if (responder == nullptr) responder = contentView_.get();
        for (LNativeView* v = responder; v != nullptr; v = v->superview()) {
            if (v->flagsChanged(event)) return true;
        }
        return false;
    }
    if (event.type != EventType::kKeyDown && event.type != EventType::kKeyUp) return false;
    // The focused view and the views around it, up to the content view,
    // whose turn comes with the window's.
    for (LNativeView* v = firstResponder(); v != nullptr && v != contentView_.get(); v = v->superview()) {
        if (event.type == EventType::kKeyDown ? v->keyDown(event) : v->keyUp(event)) return true;
    }
    // Key-ups that no view took end at the window's keyUp, with no shortcut pass.
    if (event.type == EventType::kKeyUp) return keyUp(event);
    // A text control had the key first; its shortcuts come now.
    if (platform_->FocusIsText() && (LCocoaModifierFlagsFromNative(event.modifiers) & kCocoaCommand) != 0 &&
        performKeyEquivalent(event)) {
        return true;
    }
    // The window's keyDown tries the shortcuts again and then Escape.
    return keyDown(event);
}

void LNativeWindow::OnStateChanged() {
    zephon::ui::AssertMainThread();
    const bool iconified = platform_->IsIconified();
    const bool fullscreen = platform_->IsFullscreen();
    // Mirrors the toolkit's fullscreen state in the style mask bit.
    if (fullscreen) {
        styleMask_ |= kFullScreen;
    } else {
        styleMask_ &= ~kFullScreen;
    }
    // Each transition is found by comparing against the stored was-flags. The notification is
    // posted before the delegate is called.
    if (iconified && !wasIconified_) LNotificationCenter::Default().post(kWindowWillMiniaturizeNotification, this);
    if (!iconified && wasIconified_) LNotificationCenter::Default().post(kWindowDidDeminiaturizeNotification, this);
    if (delegate_ != nullptr) {
        if (iconified && !wasIconified_) delegate_->windowWillMiniaturize();
        if (!iconified && wasIconified_) delegate_->windowDidDeminiaturize();
        if (fullscreen && !wasFullscreen_) delegate_->windowDidEnterFullScreen();
        if (!fullscreen && wasFullscreen_) delegate_->windowDidExitFullScreen();
    }
    // Stored last, so the delegate callbacks above still see the old transition state.
    wasIconified_ = iconified;
    wasFullscreen_ = fullscreen;
}

void LNativeWindow::OnFrameChanged() {
    zephon::ui::AssertMainThread();
    // The content view is as large as the frame leaves it.
    if (contentView_) {
        // The content view is resized only when its size differs, which avoids needless layout.
        const LNativeSize inside = contentViewSize();
        const LNativeRect now = contentView_->frame();
        if (now.size.width != inside.width || now.size.height != inside.height) contentView_->setFrameSize(inside);
    }
    const LNativeRect current = frame();
    // The frames shift only on a real change, so previousFrame_ keeps the frame from before the
    // latest change.
    if (current.origin.x != lastFrame_.origin.x || current.origin.y != lastFrame_.origin.y ||
        current.size.width != lastFrame_.size.width || current.size.height != lastFrame_.size.height) {
        previousFrame_ = lastFrame_;
        lastFrame_ = current;
    }
    const LNativeRect content = contentRectForFrame(current);
    const LNativeSize size{content.size.width, content.size.height};
    // Size changes are judged on the content rectangle with the toolbar included. A move with an
    // unchanged size ends here.
    if (size.width == lastSize_.width && size.height == lastSize_.height) return;
    // Skipped while the recorded size is 0x0. Going from 400x300 to 500x300 posts the notification
    // and calls windowWillResize and windowDidResize around the update.
    if (lastSize_.width > 0 || lastSize_.height > 0)
        LNotificationCenter::Default().post(kWindowWillStartLiveResizeNotification, this);
    if (delegate_ != nullptr) delegate_->windowWillResize();
    lastSize_ = size;
    if (delegate_ != nullptr) delegate_->windowDidResize();
}

void LNativeWindow::OnScaleChanged(int oldScale, int) {
    zephon::ui::AssertMainThread();
    // The delegate and the observers are both given the old scale.
    if (delegate_ != nullptr) delegate_->windowDidChangeBackingProperties(oldScale);
    LNotificationCenter::Default().post(kWindowDidChangeBackingPropertiesNotification, this, oldScale);
}

void LNativeWindow::OnOcclusionChanged() {
    zephon::ui::AssertMainThread();
    if (delegate_ != nullptr) delegate_->windowDidChangeOcclusionState();
}

void LNativeWindow::OnFocusChanged() {
    zephon::ui::AssertMainThread();
    LNativeView* now = firstResponder();
    // The weak pointer does not keep a destroyed editing view alive.
    const std::shared_ptr<LNativeView> before = editing_.lock();
    // Returns early when focus stays on the view being edited.
    if (before.get() == now) return;
    editing_.reset();
    if (before) {
        // The field editor of the view that lost focus is found through its associated data.
        // Editing ends only if one is attached.
        auto* editor = dynamic_cast<LNativeFieldEditor*>(LAssociatedData::GetDataDirect(before.get(), &kFieldEditorKey));
        if (editor != nullptr) editor->endEditing(*before);
    }
    if (now == nullptr || delegate_ == nullptr) return;
    // The delegate chooses the field editor for the newly focused view. A null editor means no
    // editing starts and nothing is recorded.
    LNativeFieldEditor* editor = delegate_->windowWillReturnFieldEditor(now);
    if (editor == nullptr) return;
    editing_ = now->weak_from_this();
    editor->beginEditing(*now);
}

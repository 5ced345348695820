#pragma once
// LNativeView stands for the window system's view (NSView* in the Parts'
// signatures): a node of a window's view tree over one widget of the toolkit.
// Views are shared objects: the superview holds its subviews, associations
// may hold a view too. Frames are in points in the superview's space, origin
// top-left (every view of this layer is flipped). It carries associations
// (LAssociatedObject) and the control id (its tag) as object data of the
// widget. Main thread only.
//
// The messages the Parts send to any view (the LWindowSpecific,
// LCocoaViewCategory and LIOSEventHandler categories) are members here, named
// after their selectors.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/foundation/rectangle.h"
#include "library/foundation/string_long.h"
#include "library/system/cf/associated_data.h"
#include "mac/shell/native_geometry.h"
#include "platform/ui/events.h"
#include "platform/ui/widget.h"

class LMacWindow;
class LNativeFieldEditor;
class LNativeWindow;
namespace zephon::paint {
class GraphicsContext;
}
using LNativeEvent = zephon::ui::Event;

class LNativeView : public LAssociatedObject,
                    public std::enable_shared_from_this<LNativeView>,
                    public zephon::ui::WidgetEvents {
public:
    // A plain view: an empty container.
    explicit LNativeView(const LNativeRect& frame);
    // A view over an existing widget (a native control).
    LNativeView(const LNativeRect& frame, std::unique_ptr<zephon::ui::Widget> widget);
    ~LNativeView() override;

    zephon::ui::Widget& widget() const { return *widget_; }
    // The view that owns the widget; null for widgets of no view.
    static LNativeView* FromWidget(void* gtkWidget);

    // A view named across threads: its address and the generation it was
    // given when it was made. Any thread may take the reference of a view
    // it holds (or of an address that no longer is a view: the reference
    // is then empty); the main thread resolves it to the view, or to null
    // when that view is gone, also when a later view took its address.
    struct Ref {
        const LNativeView* view = nullptr;
        uint64_t generation = 0;
    };
    static Ref RefOf(const LNativeView* view);
    static LNativeView* Resolve(const Ref& ref);

    // Tree.
    LNativeView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<LNativeView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<LNativeView>& view);
    void removeFromSuperview();
    bool isDescendantOf(const LNativeView* view) const;
    // The platform window the view lies in, null when none.
    LNativeWindow* window() const;
    // Set by the platform window on its content view.
    void setWindowOfRoot(LNativeWindow* window) { rootWindow_ = window; }

    // Geometry.
    LNativeRect frame() const { return frame_; }
    virtual void setFrame(const LNativeRect& frame);
    void setFrameOrigin(LNativePoint origin);
    void setFrameSize(LNativeSize size);
    LNativeRect bounds() const { return LMakeRect(0, 0, frame_.size.width, frame_.size.height); }
    // The view's top-left corner in the toolkit's root space; false while not shown.
    bool rootOrigin(zephon::ui::Point& origin) const;
    // A point of the root space in the view's own space.
    LNativePoint convertRootPoint(zephon::ui::Point root) const;

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;

    int tag() const { return tag_; }
    void setTag(int tag);

    // Controls answer isEnabled (a view over a native control: its
    // sensitivity); a plain view, a container, does not.
    virtual bool respondsToIsEnabled() const { return !widget_->IsContainer() && !widget_->IsScrollView(); }
    virtual bool isEnabled() const { return widget_->IsSensitive(); }
    virtual void setEnabled(bool enabled);

    // NSView(LDarkTheme): a view in a window takes the dark theme only while
    // the window's content view has the dark background; a view of no
    // superview takes what it is given. The class hears the outcome in
    // enableDarkThemeForView, and only when the asked value differs from
    // the flag.
    void enableDarkTheme(bool enable);
    bool isDarkThemeEnabled() const { return darkTheme_; }
    // Paints the view through its class's drawRectDarkTheme hook in backing
    // pixels (the context scaled by 1/s, the rectangle by s and truncated)
    // and marks the pass as drawn, so GTK draws nothing of its own over it.
    void drawRectDarkTheme(zephon::ui::DrawContext& context, const LNativeRect& rect);
    // The same on a graphics context whose user space is the view's points.
    void drawRectDarkTheme(zephon::paint::GraphicsContext& context, const LNativeRect& rect);

    // The cursor shown over a custom-drawn view (setDefaultCursor: YES keeps
    // the one shown now); empty when none was kept.
    void setDefaultCursor(bool keep);
    zephon::ui::Cursor defaultCursor();

    virtual bool acceptsFirstResponder() const { return false; }
    // The view takes or gives up the keyboard focus within its window
    // (makeFirstResponder); true when it agrees.
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isOpaque() const { return false; }
    void setNeedsDisplay(bool needed = true);
    void setNeedsDisplay() { setNeedsDisplay(true); }
    // Only the rectangle (points in the view) needs drawing again.
    void setNeedsDisplayInRect(const LNativeRect& rect);

    // Events from the window system; each answers whether the event was
    // handled (so it does not travel on to the superview).
    virtual bool mouseDown(const LNativeEvent&) { return false; }
    virtual bool rightMouseDown(const LNativeEvent&) { return false; }
    virtual bool otherMouseDown(const LNativeEvent&) { return false; }
    virtual bool mouseUp(const LNativeEvent&) { return false; }
    virtual bool rightMouseUp(const LNativeEvent&) { return false; }
    virtual bool mouseMoved(const LNativeEvent&) { return false; }
    virtual bool mouseDragged(const LNativeEvent&) { return false; }
    virtual bool rightMouseDragged(const LNativeEvent&) { return false; }
    virtual bool mouseEntered(const LNativeEvent*) { return false; }
    virtual bool mouseExited(const LNativeEvent*) { return false; }
    virtual bool scrollWheel(const LNativeEvent&) { return false; }
    virtual bool keyDown(const LNativeEvent&) { return false; }
    virtual bool keyUp(const LNativeEvent&) { return false; }
    virtual bool flagsChanged(const LNativeEvent&) { return false; }
    virtual void drawRect(zephon::ui::DrawContext&, const LNativeRect&) {}
    virtual void frameDidChange() {}
    // A drag over a view that takes drops, or the end of a drag that began
    // on it: the answer of zephon::ui::WidgetEvents::OnDrag.
    virtual int draggingEvent(const zephon::ui::DragEvent&) { return 0; }
    // Mouse events routed to this view by the shared capture.
    bool dispatchMouse(const LNativeEvent& event);

    // LWindowSpecific: the control defaults.
    virtual void setLWindowOrigin(LNativePoint origin);
    virtual void setLWindowSize(LNativeSize size);
    virtual void setLWindowRect(const LNativeRect& rect);
    virtual void setLWindowText(const char* text);
    virtual void getLWindowText(char* buffer, unsigned long bufferSize) const;
    virtual std::string getLWindowText() const;
    virtual void startLWindowEditMode();
    virtual void finishLWindowEditMode();
    virtual void relayoutLWindowEditMode();
    virtual void adjustLWindowSize() {}
    virtual LNativeView* getLWindowControlHandle(int) { return nullptr; }
    LNativeView* getControlContainer();
    void setControlContainer(LNativeView* container);

    // LCocoaViewCategory: commands per event kind and sending them.
    void setCommandId(int id, const void* key);
    int getCommandId(const void* key);
    // A command id is kept under the key (-1 included).
    bool hasCommandId(const void* key);
    bool sendCommandWithKey(const void* key, LMacWindow* window);
    bool sendCommand(int id, LMacWindow* window);
    bool sendCommandWithExtraDetail(int id, int detail, LMacWindow* window);
    bool postCommand(int id, LMacWindow* window);
    bool performKeyEquivalentCommon(const LNativeEvent& event);
    void loseEditControlFocus();
    // Buttons answer these: a cool button takes Return as its key
    // equivalent instead of the focus.
    virtual bool isTypeCoolButton() const { return false; }
    virtual void setKeyEquivalent(const char*) {}
    // Radio-button groups and up/down inputs: their direct subviews are
    // found by id as if they were the window's own.
    virtual bool isControlContainer() const { return false; }
    // Text fields (static texts, hyperlinks, inputs, combo boxes) answer
    // true: the views GetNSTextField finds.
    virtual bool isTextField() const { return false; }
    // Text controls answer these; a plain view has no editing actions.
    virtual bool respondsToEditAction(const char*) const { return false; }
    virtual bool performEditAction(const char*) { return false; }
    virtual bool isTextControl() const { return false; }
    virtual bool isEditView() const { return false; }
    // The text input and combo box classes answer these: each edits with a
    // field editor of its own, which the combo box also keeps itself.
    virtual bool isTextInput() const { return false; }
    virtual bool isComboBox() const { return false; }
    virtual void setFieldEditor(LNativeFieldEditor*) {}
    // A toolbar brings its visible items up to date (validateVisibleItems).
    virtual void validateVisibleItems() {}

    // LIOSEventHandler: the route of sent and posted commands.
    void sendCommandExtraDetail(int id, int detail, LMacWindow* window);
    void postCommandExtraDetail(int id, int detail, LMacWindow* window);
    // The view of a custom-drawn control is the target.
    void postCommandExtraDetailToPaintControl(int id, int detail, LNativeView* controlView);
    void postCommandFromSender(LNativeView* sender);
    void postCommandDelayedFromSender(LNativeView* sender);
    void postCommandWID(int id, int notifyCode);
    void postCommandDelayedWID(int id, int notifyCode);
    void postCommandInternal(int id, int notifyCode, bool isDelayed);
    bool isWindowView();
    void setIsWindowView(bool isWindowView);
    virtual bool canRouteCommands() const { return false; }

    // The view of a custom-drawn control hands these to its control
    // (PaintControlCommand, DestroyPaintControl); any other view has none.
    virtual bool paintControlCommand(int, int) { return false; }
    virtual bool isBoundPaintControlView() const { return false; }
    virtual void destroyPaintControl() {}
    // The window became key, or stopped being key, while this view had the
    // focus: its control hears EvFocusSet or EvFocusLost.
    virtual void paintControlFocusSet() {}
    virtual void paintControlFocusLost() {}
    // Tab views walk their pages' views when paint controls are destroyed.
    virtual std::vector<LNativeView*> tabItemViews() const { return {}; }

protected:
    // zephon::ui::WidgetEvents
    bool OnMouse(const zephon::ui::Event& event) override;
    void OnDraw(zephon::ui::DrawContext& context) override;
    void OnSizeChanged() override {}
    int OnDrag(const zephon::ui::DragEvent& event) override { return draggingEvent(event); }

    // The dark-theme hooks of a control class (its LDarkTheme category).
    // By default a change of the flag reaches darkThemeChanged.
    virtual void enableDarkThemeForView(bool) { darkThemeChanged(); }
    virtual void drawRectDarkThemeWithContext(const RECT&, zephon::paint::GraphicsContext&) {}
    virtual void darkThemeChanged() {}
    // How a subview's widget goes into this view's widget and out of it: a
    // plain view places it by its frame; a scroll view shows it as document.
    virtual void placeSubviewWidget(LNativeView& child);
    virtual void moveSubviewWidget(LNativeView& child);
    virtual void removeSubviewWidget(LNativeView& child);

private:

    std::unique_ptr<zephon::ui::Widget> widget_;
    uint64_t generation_ = 0;
    LNativeView* superview_ = nullptr;
    std::vector<std::shared_ptr<LNativeView>> subviews_;
    LNativeWindow* rootWindow_ = nullptr;
    LNativeRect frame_;
    bool hidden_ = false;
    bool darkTheme_ = false;
    int tag_ = 0;
};

// LMacInvalidateHierarchy: the view and every view below it need display.
void LMacInvalidateHierarchy(LNativeView* view);

// The subviews that answer isEnabled follow a container's enabled state:
// disabling notes in `disabled` those that already were and disables the
// others; enabling enables all but those noted.
void LSetEnabledKeepingDisabled(LNativeView& container, bool enabled,
                                std::vector<std::weak_ptr<LNativeView>>& disabled);

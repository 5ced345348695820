#pragma once
// The base of every custom-drawn view: a rectangle in its parent container,
// an id among its siblings, its own handle, a visible flag, two colours and a
// hover flag. A view holds no pointer to any view but its parent; whatever
// needs the platform (pixel metrics, cursors, capture, focus, the window,
// repainting) is asked of the parent, up to the root surface. Values arrive as
// messages, input as events (view_message.h, view_event.h).

#include <cstdint>

#include "library/foundation/bounding_box.h"
#include "library/foundation/list.h"
#include "library/system/key.h"
#include "library/view/handle.h"
#include "library/view/handle_table.h"
#include "library/view/view_event.h"
#include "library/view/view_ids.h"
#include "library/view/view_message.h"
#include "library/view/view_platform.h"

template <class P>
class LViewContainerTemplate;
template <class P>
class LViewErrorTemplate;

// Direction of a scroll passed up to the surface: 0 vertical, 1 horizontal.
enum LViewScrollDirection { kViewScrollVertical = 0, kViewScrollHorizontal = 1 };

template <class P>
class LViewTemplate : public LListable {
public:
    using Platform = LViewPlatform<P>;
    using LPaintContext = typename Platform::PaintContext;
    using LGuiColor = typename Platform::Color;
    using LWindow = typename Platform::Window;
    using WindowHandle = typename Platform::WindowHandle;
    using Container = LViewContainerTemplate<P>;
    using Handle = LHandle<LViewTemplate<P>>;
    using HandleTable = LHandleTable<LViewTemplate<P>>;
    using Box = LBoundingBox2T<float>;

    LViewTemplate(Container& parent, int id, const Box& rect) : parent(&parent), rect(rect), id(id) {}
    LViewTemplate(Container& parent, int id) : parent(&parent), id(id) {}

    // Leaves the list link only; what a view owns goes in ViewDestroy.
    virtual ~LViewTemplate() = default;

    LViewTemplate(const LViewTemplate&) = delete;
    LViewTemplate& operator=(const LViewTemplate&) = delete;

    virtual void Paint(LPaintContext& context) = 0;
    virtual void CommandSendToParent() { parent->Command(id, 0); }
    virtual void CommandSendToParentWithData(long data) { parent->Command(id, data); }
    virtual int MapCharacterUnitsToPixelsX(float units) const { return parent->MapCharacterUnitsToPixelsX(units); }
    virtual int MapCharacterUnitsToPixelsY(float units) const { return parent->MapCharacterUnitsToPixelsY(units); }
    virtual float GetPixelsFromLogicalPoints(double points) const { return parent->GetPixelsFromLogicalPoints(points); }

    virtual Box ScreenRectGet() {
        const Box parentRect = parent->ScreenRectGet();
        return rect.GetOffset(parentRect.GetLeft(), parentRect.GetTop());
    }

    virtual bool MouseCapture(Handle handle) { return parent->MouseCapture(handle); }
    virtual bool MouseRelease() { return parent->MouseRelease(); }
    virtual bool MouseIsCaptured(Handle handle) { return parent->MouseIsCaptured(handle); }
    virtual void KeyboardFocusSet(Handle handle, bool set) { parent->KeyboardFocusSet(handle, set); }

    virtual int MessageHandler(LViewMessage message) {
        switch (message.IdGet()) {
            case kViewMsgSetCursorArrow:
                SetCursorTypeArrow();
                return 1;
            case kViewMsgGetRect:
                return message.DataSet(rect) == LViewMessage::kResultNew ? 1 : 6;
            case kViewMsgGetVisibleRect:
                return message.DataSet(rect) == LViewMessage::kResultNew ? 1 : 5;
            case kViewMsgGetHandle:
                return message.DataSet(handle) == LViewMessage::kResultNew ? 1 : 6;
            case kViewMsgSetRect: {
                const Box* box = message.DataGet<const Box>();
                if (box == nullptr) return 6;
                SetRect(*box);
                return 1;
            }
            case kViewMsgSetBackgroundColor:
                message.ColorGet(backgroundColor);
                InvalidateView();
                return 1;
            case kViewMsgSetBorderColor:
                message.ColorGet(borderColor);
                return 1;
            case kViewMsgGetVisible:
                message.BoolSet(visible);
                return 1;
            case kViewMsgHasTooltip:
                message.BoolSet(false);
                return 1;
            case kViewMsgSetVisible:
                SetVisible(message.BoolGet());
                return 1;
            default:
                return 0;
        }
    }

    virtual int EventHandler(LViewEvent) { return 0; }

    // ViewInit runs once after registration, ViewDestroy once before delete.
    virtual void ViewInit() {}
    virtual void ViewDestroy() {}

    virtual void InvalidateView() { parent->InvalidateRect(rect); }
    // box in the parent's coordinates; a root has nothing to repaint into.
    virtual void InvalidateView(Box box) {
        if (LViewErrorTemplate<P>::IsViewError(parent)) return;
        parent->InvalidateRect(box);
    }
    virtual void InvalidateViewNoScroll() { parent->InvalidateRectNoScroll(rect); }
    virtual void InvalidateViewNoScroll(Box box) { parent->InvalidateRectNoScroll(box); }
    // box in the view's own coordinates.
    virtual void InvalidateRect(Box box) {
        MapRectToParent(box);
        parent->InvalidateRect(box);
    }
    virtual void InvalidateRectNoScroll(Box box) { InvalidateRect(box); }

    int GetId() const { return id; }
    const Box& GetRect() const { return rect; }
    Handle GetViewHandle() const { return handle; }
    void SetViewHandle(Handle value) { handle = value; }
    Container& GetParent() const { return *parent; }
    bool IsVisible() const { return visible; }
    const LGuiColor& GetBackgroundColor() const { return backgroundColor; }
    const LGuiColor& GetBorderColor() const { return borderColor; }

    bool IsMouseIn() const { return mouseIn; }
    // Every view the pointer enters starts with the arrow cursor.
    void SetMouseIn(bool in) {
        mouseIn = in;
        if (in) MessageSendSet(kViewMsgSetCursorArrow);
    }

    void MapRectToParent(Box& box) const { box.Offset(rect.GetLeft(), rect.GetTop()); }

    static LViewTemplate& GetErrorRef() { return LViewErrorTemplate<P>::GetErrorInstance(); }

    // The window and the adapter: the first view up the chain that answers.
    LWindow* GetWindowPtr() {
        LWindow* window = nullptr;
        return FindUp(kViewMsgGetWindow, window) ? window : nullptr;
    }
    P* GetAdapter() {
        P* adapter = nullptr;
        return FindUp(kViewMsgGetAdapter, adapter) ? adapter : nullptr;
    }
    WindowHandle GetWindowHandle() { return Platform::GetWindowHandle(GetWindowPtr()); }

    void SetCursorTypeArrow() {
        if (P* adapter = GetAdapter()) adapter->SetCursorTypeArrow();
    }
    void SetCursorTypeHandOpen() {
        if (P* adapter = GetAdapter()) adapter->SetCursorTypeHandOpen();
    }
    void SetCursorTypeHandClosed() {
        if (P* adapter = GetAdapter()) adapter->SetCursorTypeHandClosed();
    }
    void SetCursorTypeIBeam() {
        if (P* adapter = GetAdapter()) adapter->SetCursorTypeIBeam();
    }

    // Messages to the view itself.
    int MessageSend(LViewMessage message) { return MessageHandler(message); }
    int MessageSendSet(int msgId) { return MessageHandler(LViewMessage(msgId, 0, 0)); }
    int MessageSendSetInt(int msgId, int value) { return MessageHandler(LViewMessage(msgId, value, 0)); }
    int _MessageSendSetInt(int msgId, int value) { return MessageSendSetInt(msgId, value); }
    int MessageSendGetInt(int msgId, int& value) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(&value), 0)); }
    int _MessageSendGetInt(int msgId, int& value) { return MessageSendGetInt(msgId, value); }
    int MessageSendSetBool(int msgId, bool value) { return MessageHandler(LViewMessage(msgId, value, 0)); }
    int MessageSendGetBool(int msgId, bool& value) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(&value), 0)); }
    int MessageSendSetString(int msgId, const char* text) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(text), 0)); }
    int MessageSendGetString(int msgId, char* buffer) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(buffer), 0)); }
    int MessageSendSetColor(int msgId, LGuiColor& colour) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(&colour), 0)); }
    int MessageSendSetDouble(int msgId, const double& value) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(&value), 0)); }
    int MessageSendSetViewPos(int msgId, float value) {
        const float copy = value;
        return MessageHandler(LViewMessage(msgId, LViewPointerWord(&copy), 0));
    }
    int MessageSendGetViewPos(int msgId, float& value) { return MessageHandler(LViewMessage(msgId, LViewPointerWord(&value), 0)); }
    int MessageSendSetStringArrayNullTerm(int msgId, const char* const* texts) {
        return MessageHandler(LViewMessage(msgId, LViewPointerWord(texts), 0));
    }
    template <class T>
    int MessageSendSetData(int msgId, const T& record) {
        return MessageHandler(LViewMessage(msgId, LViewPointerWord(&record), sizeof(T)));
    }
    template <class T>
    int MessageSendGetData(int msgId, T& record) {
        return MessageHandler(LViewMessage(msgId, LViewPointerWord(&record), sizeof(T)));
    }

    // Events to the view itself.
    int EventSend(LViewEvent event) { return EventHandler(event); }
    int EventSend(int eventId) { return EventHandler(LViewEvent(eventId, 0, 0)); }
    int EventSendPosition(int eventId, int x, int y) { return EventHandler(LViewEvent(eventId, x, y)); }
    int EventSendDimension(int eventId, int width, int height) { return EventHandler(LViewEvent(eventId, width, height)); }
    int EventSendKey(int eventId, LKey key) {
        return EventHandler(LViewEvent(eventId, static_cast<unsigned int>(key), key.HasCapsLock() ? 1 : 0));
    }
    template <class T>
    int EventSendData(int eventId, T& record) {
        return EventHandler(LViewEvent(eventId, LViewPointerWord(&record), sizeof(T)));
    }

protected:
    // For the error window, which is its own parent: the caller sets the
    // parent once it is built.
    explicit LViewTemplate(int id) : id(id) {}
    void SetParent(Container& value) { parent = &value; }

    // Colours a view starts with; no repaint.
    void SetBackgroundColor(const LGuiColor& colour) { backgroundColor = colour; }
    void SetBorderColor(const LGuiColor& colour) { borderColor = colour; }

    // Repaints the area the view leaves and the area it enters.
    void SetRect(const Box& box) {
        if (box == rect) return;
        if (!rect.IsEmpty()) InvalidateView();
        rect = box;
        if (!rect.IsEmpty()) InvalidateView();
    }

    void SetVisible(bool value) {
        if (value == visible) return;
        visible = value;
        InvalidateView();
    }

private:
    template <class T>
    bool FindUp(int msgId, T& answer) {
        for (LViewTemplate* view = this; !LViewErrorTemplate<P>::IsViewError(view); view = view->parent) {
            if (view->MessageSendGetData(msgId, answer) == 1) return true;
        }
        return false;
    }

    Handle handle;
    HandleTable* table = &HandleTable::GetInstance();
    Container* parent = nullptr;
    Box rect;
    int id;
    bool mouseIn = false;
    bool visible = true;
    LGuiColor backgroundColor = LGuiColor(255, 255, 255);
    LGuiColor borderColor = LGuiColor(255, 255, 255);
};

// The container, the window base, the error view and the focus iterator that
// the members above reach through the parent.
#include "library/view/keyboard_focus_iterator.h"
#include "library/view/view_error.h"

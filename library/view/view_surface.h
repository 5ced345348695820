/*
 * Construction registers the surface in the handle table. Init binds the window, the control id
 * and the adapter, then builds the tree through ViewInit. Destroy tears the tree down, leaves the
 * table and clears capture and focus, and a later Init registers the surface again. Mouse capture
 * and keyboard focus are kept here as view handles. Invalidation goes to the adapter in control
 * pixels, since the surface neither scrolls nor has a parent to clip against.
 */
#pragma once
// The root of a view tree in a platform window: bound to one custom-drawn
// control of the window through its paint adapter, it answers what every
// parent chain ends in (pixel metrics, screen place, capture, focus, tips,
// the window and the adapter) and hands commands to the window. Without a
// window every platform operation does nothing or answers 0.

#include "library/foundation/point.h"
#include "library/view/view_error.h"
#include "library/view/view_paint_adapter.h"
#include "library/view/view_window.h"

template <class P>
class LViewSurfaceTemplate : public LViewWindowTemplate<P> {
public:
    using Base = LViewWindowTemplate<P>;
    using Container = LViewContainerTemplate<P>;
    using View = LViewTemplate<P>;
    using typename Base::Box;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::LPaintContext;
    using typename Base::LWindow;
    using typename Base::Platform;
    using Adapter = LViewPaintAdapterTemplate<P>;
    using TrackableTip = typename Platform::TrackableTip;

    // Starts under the error window with id 0 and an empty rect; Init supplies the real window.
    LViewSurfaceTemplate() : Base(LViewWindowError<P>::GetErrorInstance(), 0, Box()), adapter(*this) {
        this->SetViewHandle(HandleTable::GetInstance().AddItem(this));
    }
    // The owner calls Destroy first; a surface deleted without it frees its
    // tree and its handle here, so no slot names a deleted view.
    ~LViewSurfaceTemplate() override {
        if (!destroyed) Destroy();
    }

    // A surface destroyed with its window joins the handle table again when
    // it is bound anew (a floating surface opening again).
    void Init(LWindow& hostWindow, int id) {
        if (destroyed) {
            this->SetViewHandle(HandleTable::GetInstance().AddItem(this));
            destroyed = false;
        }
        window = &hostWindow;
        controlId = id;
        adapter.Init(hostWindow, id);
        // ViewInit runs last, so views it creates already find the window and the adapter.
        this->ViewInit();
    }

    void Destroy() {
        if (destroyed) return;
        // Children go first, while the handle and the window still answer them; the flag turns a
        // second Destroy, including the destructor's, into a no-op.
        this->ViewDestroy();
        HandleTable::GetInstance().RemoveItem(this->GetViewHandle());
        // A capture held by the tree ends with it.
        if (this->captureActive) adapter.ReleaseCapture();
        this->captureActive = false;
        this->capturedChild.Invalidate();
        this->keyboardFocus.Invalidate();
        window = nullptr;
        destroyed = true;
    }

    LWindow* GetWindow() const { return window; }
    Adapter& GetPaintAdapter() { return adapter; }
    int GetControlId() const { return controlId; }
    TrackableTip& GetTooltip() { return tooltip; }

    void Paint(LPaintContext& context) override {
        Platform::FillContextAliased(context, this->GetBackgroundColor());
        Base::Paint(context);
    }

    void Command(int id, long data) override {
        // Command data is narrowed from long to int for the window.
        if (window != nullptr) window->Command(id, static_cast<int>(data));
    }
    void CommandSendToParent() override {
        // A command from the surface itself carries its control id, so the window can tell one
        // surface from another.
        if (window != nullptr) window->Command(controlId, 0);
    }
    void CommandSendToParentWithData(long data) override {
        if (window != nullptr) window->Command(controlId, static_cast<int>(data));
    }

    int MapCharacterUnitsToPixelsX(float units) const override {
        return window != nullptr ? window->MapCharacterUnitsToPixelsX(units) : 0;
    }
    int MapCharacterUnitsToPixelsY(float units) const override {
        return window != nullptr ? window->MapCharacterUnitsToPixelsY(units) : 0;
    }
    float GetPixelsFromLogicalPoints(double points) const override {
        return window != nullptr ? static_cast<float>(window->GetPixelsFromLogicalPoints(points)) : 0.0f;
    }

    Box ScreenRectGet() override {
        if (window == nullptr) return Box();
        const Box& rect = this->GetRect();
        LPoint point(static_cast<int>(rect.GetLeft()), static_cast<int>(rect.GetTop()));
        // The rect's top-left goes through ClientToScreen on the native control, and the rect is
        // offset by the screen point found.
        window->ClientToScreen(window->GetControlHandle(controlId), &point);
        return rect.GetOffset(static_cast<float>(point.x), static_cast<float>(point.y));
    }

    // One capture at a time; the containers below undo their part of a
    // refused one.
    bool MouseCapture(Handle handle) override {
        if (this->captureActive) return false;
        this->capturedChild = handle;
        this->captureActive = true;
        adapter.SetCapture();
        return true;
    }
    bool MouseRelease() override {
        // A release without a capture answers false and leaves the adapter alone.
        if (!this->captureActive) return false;
        this->capturedChild.Invalidate();
        this->captureActive = false;
        adapter.ReleaseCapture();
        return true;
    }

    void KeyboardFocusSet(Handle handle, bool set) override {
        // The old focus hears of the loss before the native focus moves to the control and the new
        // handle receives kViewMsgFocusGained; a call with set false stores an empty handle.
        SendToFocused(kViewMsgFocusLost);
        adapter.SetFocus();
        this->keyboardFocus = set ? handle : Handle();
        HandleTable::GetInstance().GetItemFromHandle(this->keyboardFocus)->MessageSendSet(kViewMsgFocusGained);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetWindow:
                message.DataSet(window);
                return 1;
            case kViewMsgGetAdapter:
                // The adapter is handed out as a P pointer.
                message.DataSet(static_cast<P*>(&adapter));
                return 1;
            case kViewMsgSetRect: {
                const int result = Base::MessageHandler(message);
                // Only a handled change with a window moves the native control, to the new rect
                // truncated to whole pixels.
                if (result != 1 || window == nullptr) return result;
                const Box& r = this->GetRect();
                window->MoveControlPixels(controlId, static_cast<int>(r.GetLeft()), static_cast<int>(r.GetTop()),
                                          static_cast<int>(r.GetWidth()), static_cast<int>(r.GetHeight()));
                return result;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvSize: {
                // A native resize keeps left and top, makes the new width and height the right and
                // bottom, then lays the tree out and repaints all of it.
                const int width = event.WidthGet();
                const int height = event.HeightGet();
                Box rect = this->GetRect();
                rect.SetRight(static_cast<float>(width));
                rect.SetBottom(static_cast<float>(height));
                this->SetRect(rect);
                this->Layout();
                InvalidateView();
                return 1;
            }
            case kViewEvFocusLost:
                SendToFocused(kViewMsgFocusLost);
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    void ViewDestroy() override { this->ChildrenDestroyAll(); }

    using Base::InvalidateView;
    void InvalidateView() override { adapter.InvalidateRect(this->GetRect()); }
    void InvalidateRect(Box box) override {
        box.SetRight(box.GetRight() + 1.0f);
        box.SetBottom(box.GetBottom() + 1.0f);
        adapter.InvalidateRect(box);
    }
    void InvalidateRectNoScroll(Box box) override {
        // A child's box is mapped into surface coordinates first.
        this->MapRectToParent(box);
        InvalidateRect(box);
    }
    // The shift of painted pixels ends as a repaint of the box.
    void ViewScroll(LViewScrollDirection, int, Box box) override { InvalidateRect(box); }
    // The root never scrolls, so both offsets are 0.
    int ScrollOffsetGetX() override { return 0; }
    int ScrollOffsetGetY() override { return 0; }

    void TooltipRunSystem(const char* text, int x, int y) override {
        if (window == nullptr) return;
        int ax = 0;
        int ay = 0;
        adapter.GetPositionAbsolutePixels(ax, ay);
        // The tip point is shifted by the control's absolute position, so x and y arrive as
        // surface pixels.
        window->TrackableTipShow(tooltip, controlId, text, x + ax, y + ay, nullptr);
    }
    void TooltipCloseSystem() override {
        // The container's show timer is stopped as well as the tip being hidden.
        this->TimerReset(Container::kTooltipShowTimer);
        if (window != nullptr) LWindow::TrackableTipHide(tooltip);
    }
    void BubbleTipRunSystem(const char* text, int x, int y) override {
        if (window == nullptr) return;
        int ax = 0;
        int ay = 0;
        adapter.GetPositionAbsolutePixels(ax, ay);
        // half is half of the text width plus 2 character units, and the last argument is true
        // only when the absolute x exceeds it. Example: 100-pixel text and 16 pixels of padding
        // give 58.
        const int half = (window->MeasureStaticTextWidthPixels(text) + window->MapCharacterUnitsToPixelsX(2.0f)) / 2;
        window->BubbleTipRunAbsolute(text, x + ax, y + ay, 0, nullptr, x + ax > half);
    }
    void BubbleTipCloseSystem() override {
        this->TimerReset(Container::kTooltipShowTimer);
        if (window != nullptr) window->BubbleTipHide();
    }
    // Kept here; a surface has no container above it to tell.
    void ChildrenClipSet(bool clip) override { this->clipChildren = clip; }

private:
    void SendToFocused(int msgId) {
        // Nothing is sent for an invalid handle or one that resolves to the error view.
        if (!this->keyboardFocus.IsValid()) return;
        View* focused = HandleTable::GetInstance().GetItemFromHandle(this->keyboardFocus);
        if (!LViewErrorTemplate<P>::IsViewError(focused)) focused->MessageSendSet(msgId);
    }

    // Null before Init and after Destroy; every use of it checks for that.
    LWindow* window = nullptr;
    Adapter adapter;
    int controlId = 0;
    TrackableTip tooltip;
    bool destroyed = false;
};

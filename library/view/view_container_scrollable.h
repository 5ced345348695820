/*
 * Turns a plain container into a scrolling one, and the pieces must run in order. ViewInit creates
 * and registers the bars and the corner. A subclass then places its children and calls
 * ScrollbarUpdate, which measures the content, lays out the bars and pulls the offsets back into
 * range. Offset changes from the bars, the wheel or ScrollbarUpdate are sent as set-offset
 * messages, which MessageHandler passes to ScrollVTo or ScrollHTo; these store the offset, move
 * the bar and scroll the client pixels. Events, paint, invalidation and tips turn content
 * coordinates into view or parent coordinates by adding the offsets, and go the other way by
 * subtracting them.
 */
#pragma once
// A container whose children lie on a content plane that may be larger than
// the view: it measures the plane from its visible children, shows a
// vertical and a horizontal bar and a corner square only when they are
// needed, keeps two offsets (0 or negative) and paints and routes its
// children shifted by them. A content point (x, y) lies at the view point
// (x + horizontal offset, y + vertical offset). The bars and the corner are
// registered children of the container but not in its children list.

#include <memory>

#include "library/view/view_container.h"
#include "library/view/view_panel.h"
#include "library/view/view_scrollbar.h"

// MessageHandler answers the two get ids by writing the current offset into the message; the two
// set ids go to ScrollVTo and ScrollHTo, which clamp the value.
inline constexpr int kViewMsgGetScrollOffsetY = 0x0C000102;
inline constexpr int kViewMsgGetScrollOffsetX = 0x0C000103;
inline constexpr int kViewMsgSetScrollOffsetY = 0x0E000102;
inline constexpr int kViewMsgSetScrollOffsetX = 0x0E000103;
// Answered with GetClientRect, the container's rectangle minus the space taken by the shown bars.
inline constexpr int kViewMsgGetClientRect = 0x10000109;

template <class P>
class LViewContainerScrollableTemplate : public LViewContainerTemplate<P> {
public:
    using Container = LViewContainerTemplate<P>;
    using View = LViewTemplate<P>;
    using typename Container::Box;
    using typename Container::Handle;
    using typename Container::HandleTable;
    using typename Container::LPaintContext;
    using typename Container::Platform;
    using Bar = LViewScrollbarBase<P>;

    // The bars are created later, in ViewInit; until then ScrollbarUpdate only measures and Paint
    // draws nothing.
    LViewContainerScrollableTemplate(Container& parent, int id, const Box& rect) : Container(parent, id, rect) {}
    // DestroyBars skips handles that are already invalid, so running it again after ViewDestroy
    // removes nothing a second time.
    ~LViewContainerScrollableTemplate() override { DestroyBars(); }

    // The bars take ids id+1 and id+2, which Command uses to recognise their notifications; their
    // handles are kept so EventHandler can compare them with the captured child.
    void ViewInit() override {
        const int id = this->GetId();
        vbar = std::make_unique<LViewScrollbarV<P>>(*this, id + 1);
        hbar = std::make_unique<LViewScrollbarH<P>>(*this, id + 2);
        corner = std::make_unique<LViewPanelTemplate<P>>(*this, id + 3);
        vbarHandle = Register(*vbar);
        hbarHandle = Register(*hbar);
        cornerHandle = Register(*corner);
        typename Container::LGuiColor colour(225, 225, 225);
        if (Platform::DarkThemeIsEnabledGlobal()) colour = typename Container::LGuiColor(64, 64, 64);
        // Checked last, so the midnight colour wins when both theme checks report enabled.
        if (Platform::DarkThemeIsMidnightEnabled()) colour = typename Container::LGuiColor(65, 67, 76);
        corner->MessageSendSetColor(kViewMsgSetBackgroundColor, colour);
    }

    void ViewDestroy() override {
        DestroyBars();
        Container::ViewDestroy();
    }

    // ContentMeasureSize adds this to the content bottom, so a change shows only after the next
    // ScrollbarUpdate.
    void BottomMarginSet(int pixels) { bottomMargin = pixels; }
    const Box& GetContentSize() const { return content; }
    float GetContentHeight() const { return content.GetHeight(); }
    bool HasVScrollBar() const { return vShown; }
    bool HasHScrollBar() const { return hShown; }
    Handle GetScrollbarV() const { return vbarHandle; }
    Handle GetScrollbarH() const { return hbarHandle; }
    int GetOffsetX() const { return offsetX; }
    int GetOffsetY() const { return offsetY; }

    // For example, rect (0,0,200,100) with a 16-pixel bar and both bars shown gives (0,0,184,84).
    Box GetClientRect() const {
        Box r = this->GetRect();
        const float bar = static_cast<float>(this->GetScrollBarWidthPixels());
        if (vShown) r.SetRight(r.GetRight() - bar);
        if (hShown) r.SetBottom(r.GetBottom() - bar);
        return r;
    }

    // The horizontal check uses the full height; the vertical check uses the height left after
    // that; horizontal is then checked again against the width the vertical bar leaves. Example:
    // view 200x100, bar 16, content 190x110: horizontal false, vertical true (110 > 100), width
    // drops to 184, so horizontal becomes true.
    virtual void ScrollbarVisibilityCalculate(bool& vertical, bool& horizontal) {
        vertical = false;
        horizontal = false;
        const float bar = static_cast<float>(this->GetScrollBarWidthPixels());
        float width = this->GetRect().GetWidth();
        float height = this->GetRect().GetHeight();
        if (content.GetWidth() > width) {
            horizontal = true;
            height -= bar;
        }
        if (content.GetHeight() > height) {
            vertical = true;
            width -= bar;
            if (!horizontal && content.GetWidth() > width) horizontal = true;
        }
    }

    // The plane is the union of the visible children's rectangles plus the bottom margin. Left and
    // top are then forced to 0, so the plane starts at the origin whatever the smallest child
    // coordinate is.
    virtual void ContentMeasureSize() {
        content = Box();
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            if (it->IsVisible()) content += it->GetRect();
        }
        content.SetBottom(content.GetBottom() + static_cast<float>(bottomMargin));
        content.SetLeft(0);
        content.SetTop(0);
    }

    // Subclasses call it after placing their children.
    void ScrollbarUpdate() {
        ContentMeasureSize();
        // Measuring still happens before ViewInit, so GetContentSize is current even without bars.
        if (!vbar || !hbar || !corner) return;
        // The old states are kept so that a bar which disappears can have its offset reset at the
        // end.
        const bool vBefore = vShown;
        const bool hBefore = hShown;
        ScrollbarVisibilityCalculate(vShown, hShown);
        hbar->MessageSendSetBool(kViewMsgSetVisible, hShown);
        vbar->MessageSendSetBool(kViewMsgSetVisible, vShown);
        corner->MessageSendSetBool(kViewMsgSetVisible, vShown && hShown);
        const float bar = static_cast<float>(this->GetScrollBarWidthPixels());
        const float width = this->GetRect().GetWidth();
        const float height = this->GetRect().GetHeight();

        // Bar rectangles are relative to the container's own origin. With width 200, height 100,
        // bar 16 and both bars shown, the vertical bar gets (184,0,200,84), leaving the corner
        // free.
        vbar->MessageSendSetData(kViewMsgSetRect, Box(width - bar, 0, width, hShown ? height - bar : height));
        vbar->MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, content.GetHeight());
        const int y = ClampOffsetY(offsetY);
        // Sent as a message rather than stored directly, so ScrollVTo repaints. While
        // verticalEnabled is false the message is ignored and offsetY keeps its old value.
        if (y != offsetY) this->MessageSendSetInt(kViewMsgSetScrollOffsetY, y);
        vbar->MessageSendSetBool(kViewMsgSetVisible, vShown);
        if (vShown) vbar->MessageSendSetInt(kViewMsgScrollbarSetPosition, y);

        hbar->MessageSendSetData(kViewMsgSetRect, Box(0, height - bar, vShown ? width - bar : width, height));
        hbar->MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, content.GetWidth());
        const int x = ClampOffsetX(offsetX);
        if (x != offsetX) this->MessageSendSetInt(kViewMsgSetScrollOffsetX, x);
        hbar->MessageSendSetBool(kViewMsgSetVisible, hShown);
        if (hShown) hbar->MessageSendSetInt(kViewMsgScrollbarSetPosition, x);

        // The corner always gets this rectangle but is only visible when both bars are.
        corner->MessageSendSetData(kViewMsgSetRect, Box(width - bar, height - bar, width, height));

        // A bar that goes away takes its offset back to 0.
        if (hBefore && !hShown) {
            // After the reset, CmScrollbarH sets the offset again from the bar's info through
            // ApplyBarAction.
            hbar->MessageSendSet(kViewMsgScrollbarReset);
            CmScrollbarH();
        }
        if (vBefore && !vShown) {
            vbar->MessageSendSet(kViewMsgScrollbarReset);
            CmScrollbarV();
        }
    }

    // The offset is stored before the bar check, so it moves even before ViewInit. Example: offset
    // -20, request -50 and a clamp limit of -40 give y = -40 and delta = -20.
    void ScrollVTo(int y) {
        y = ClampOffsetY(y);
        const int delta = y - offsetY;
        offsetY = y;
        if (!vbar) return;
        vbar->MessageSendSetInt(kViewMsgScrollbarSetPosition, offsetY);
        Box client;
        // Fetched through the message path, so an override of MessageHandler decides the area.
        // ViewScroll below passes this exact rectangle straight to the base.
        this->MessageSendGetData(kViewMsgGetClientRect, client);
        this->ViewScroll(kViewScrollVertical, delta, client);
    }
    void ScrollHTo(int x) {
        x = ClampOffsetX(x);
        const int delta = x - offsetX;
        offsetX = x;
        if (!hbar) return;
        hbar->MessageSendSetInt(kViewMsgScrollbarSetPosition, offsetX);
        Box client;
        this->MessageSendGetData(kViewMsgGetClientRect, client);
        this->ViewScroll(kViewScrollHorizontal, delta, client);
    }

    // Both read the bar's latest action and position and send the resulting offset as a set-offset
    // message.
    void CmScrollbarV() { ApplyBarAction(vbar.get(), offsetY, kViewMsgSetScrollOffsetY); }
    void CmScrollbarH() { ApplyBarAction(hbar.get(), offsetX, kViewMsgSetScrollOffsetX); }

    // Adds the ancestors' offsets, giving the total shift of this container's content.
    int ScrollOffsetGetX() override { return this->GetParent().ScrollOffsetGetX() + offsetX; }
    int ScrollOffsetGetY() override { return this->GetParent().ScrollOffsetGetY() + offsetY; }
    // Only set-offset-Y messages check this flag, which covers the wheel, ScrollbarUpdate and bar
    // actions; a direct ScrollVTo call still moves.
    void ScrollVEnabledSet(bool enabled) override { verticalEnabled = enabled; }

    // Ids own+1 and own+2 are the bars created in ViewInit. After the offset is applied, the
    // parent is told with this container's id and 1 for vertical or 2 for horizontal; any other id
    // goes to the base class.
    void Command(int id, long data) override {
        const int own = this->GetId();
        if (id == own + 1) {
            CmScrollbarV();
            this->GetParent().Command(own, 1);
            return;
        }
        if (id == own + 2) {
            CmScrollbarH();
            this->GetParent().Command(own, 2);
            return;
        }
        Container::Command(id, data);
    }

    void TooltipRunSystem(const char* text, int x, int y) override {
        // Content coordinates become parent coordinates by adding the container's origin and the
        // offsets.
        this->GetParent().TooltipRunSystem(text, x + Left() + offsetX, y + Top() + offsetY);
    }
    void BubbleTipRunSystem(const char* text, int x, int y) override {
        this->GetParent().BubbleTipRunSystem(text, x + Left() + offsetX, y + Top() + offsetY);
    }

    // box arrives in the parent's coordinates, without this container's offsets.
    void ViewScroll(LViewScrollDirection direction, int amount, Box box) override {
        this->BubbleTipHide();
        const Box client = GetClientRect();
        // ScrollVTo and ScrollHTo pass the client rectangle itself; it is scrolled as is. Any
        // other box is shifted by the offsets and cut to the client area so the bars never move,
        // and it is dropped if it lies wholly outside.
        if (box == client) {
            Container::ViewScroll(direction, amount, box);
            return;
        }
        box.Offset(static_cast<float>(offsetX), static_cast<float>(offsetY));
        if (!client.Contains(box)) {
            if (!client.Intersects(box)) return;
            box = box.GetIntersection(client);
        }
        Container::ViewScroll(direction, amount, box);
    }

    // Scrolls a child wholly out of sight into view, then shows the tip at it.
    void BubbleTipRun(int childId, const char* text) override {
        Box child;
        this->MessageChildGetData(childId, kViewMsgGetRect, child);
        // The rectangle is turned into parent coordinates, the same space as the client rectangle,
        // so the two can be compared.
        child.Offset(static_cast<float>(offsetX) + this->GetRect().GetLeft(),
                     static_cast<float>(offsetY) + this->GetRect().GetTop());
        Box client;
        this->MessageSendGetData(kViewMsgGetClientRect, client);
        if (!client.Contains(child)) {
            // Only an axis whose bar is shown is adjusted; BringIntoView sends the new offset
            // through a message.
            if (hShown) BringIntoView(child.GetLeft(), child.GetRight(), client.GetLeft(), client.GetRight(), hbar.get(),
                                      offsetX, kViewMsgSetScrollOffsetX);
            if (vShown) BringIntoView(child.GetTop(), child.GetBottom(), client.GetTop(), client.GetBottom(), vbar.get(),
                                      offsetY, kViewMsgSetScrollOffsetY);
        }
        // Read again in content coordinates after any scrolling; BubbleTipRunSystem adds the
        // container origin and the new offsets.
        this->MessageChildGetData(childId, kViewMsgGetRect, child);
        this->BubbleTipRunSystem(text, static_cast<int>(child.GetCenterX()), static_cast<int>(child.GetCenterY()));
    }

    void InvalidateRect(Box box) override {
        // Content coordinates become parent coordinates. When children are clipped the box is cut
        // to this container's rectangle, and nothing is sent if it lies outside.
        box.Offset(this->GetRect().GetLeft() + static_cast<float>(offsetX),
                   this->GetRect().GetTop() + static_cast<float>(offsetY));
        if (this->IsChildrenClip()) {
            if (!box.Intersects(this->GetRect())) return;
            box = box.GetIntersection(this->GetRect());
        }
        this->GetParent().InvalidateRect(box);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetScrollOffsetY:
                message.IntSet(offsetY);
                return 1;
            case kViewMsgGetScrollOffsetX:
                message.IntSet(offsetX);
                return 1;
            case kViewMsgSetScrollOffsetY:
                // Still reported as handled while vertical scrolling is disabled, so the message
                // does not reach the base class.
                if (verticalEnabled) ScrollVTo(message.IntGet());
                return 1;
            case kViewMsgSetScrollOffsetX:
                ScrollHTo(message.IntGet());
                return 1;
            case kViewMsgGetClientRect:
                // Returns 1 when DataSet reports kResultNew and 5 otherwise.
                return message.DataSet(GetClientRect()) == LViewMessage::kResultNew ? 1 : 5;
            default:
                return Container::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        const bool positional = event.PropagationModeGet() == LViewEvent::kPropagationPosition;
        // While a child other than this container holds the capture, positional events go to that
        // child whatever their position. A captured bar gets them in bar coordinates; anything
        // else gets content coordinates. This keeps a drag going outside the bar.
        if (positional && this->captureActive && this->capturedChild != this->GetViewHandle()) {
            if (vbar && this->capturedChild == vbarHandle) return EventPropagateToScrollbar(*vbar, event);
            if (hbar && this->capturedChild == hbarHandle) return EventPropagateToScrollbar(*hbar, event);
            ToContent(event);
            return Container::EventHandler(event);
        }
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
            case kViewEvLButtonUp:
            case kViewEvDoubleClick:
            case kViewEvRButtonDown:
            case kViewEvRButtonUp: {
                const int x = event.PosXGet();
                const int y = event.PosYGet();
                // Bars are hit-tested before content because they lie over it; their rectangles
                // use the container's own origin.
                if (IsInBar(vbar.get(), vShown, x, y)) return EventPropagateToScrollbar(*vbar, event);
                if (IsInBar(hbar.get(), hShown, x, y)) return EventPropagateToScrollbar(*hbar, event);
                ToContent(event);
                return Container::EventHandler(event);
            }
            case kViewEvMouseMove:
            case kViewEvMouseIn:
                return Hover(event);
            case kViewEvMouseWheel: {
                const auto* record = event.DataGet<LViewEventMouseWheelData>();
                if (record == nullptr) return 6;
                // Sent as a message so the clamp and verticalEnabled apply; an event without wheel
                // data returns 6.
                this->MessageSendSetInt(kViewMsgSetScrollOffsetY, offsetY + record->delta);
                return 1;
            }
            case kViewEvMouseHWheel: {
                const auto* record = event.DataGet<LViewEventMouseHWheelData>();
                if (record == nullptr) return 6;
                this->MessageSendSetInt(kViewMsgSetScrollOffsetX, offsetX + record->delta);
                return 1;
            }
            case kViewEvMouseOut:
                // Shown bars get the leave event too, so their hover state clears.
                if (vbar && vShown) vbar->EventHandler(event);
                if (hbar && hShown) hbar->EventHandler(event);
                return Container::EventHandler(event);
            default:
                return Container::EventHandler(event);
        }
    }

    void Paint(LPaintContext& context) override {
        if (!vbar || !hbar || !corner) return;
        const float h = static_cast<float>(offsetX);
        const float v = static_cast<float>(offsetY);
        const Box& rect = this->GetRect();
        Platform::SetTextRenderingHint(context, this->IsTextAntialias());
        // The first translation moves the origin to the content plane's origin. The paint region
        // is shifted the same way and set as bounds, so clipping and child rectangles share
        // content coordinates.
        Platform::TransformTranslate(context, rect.GetLeft() + h, rect.GetTop() + v);
        LRectangle region;
        Platform::GetPaintRegion(context, region);
        const int dx = static_cast<int>(rect.GetLeft() + h);
        const int dy = static_cast<int>(rect.GetTop() + v);
        const LRectangle moved(region.left - dx, region.top - dy, region.right - dx, region.bottom - dy);
        Platform::SetBounds(context, moved);
        const Box regionBox(moved.left, moved.top, moved.right, moved.bottom);
        // The part of the plane currently in view. Example: offsets (-30,-50) and a 200x100 rect
        // give (30,50,230,150).
        const Box visibleWindow(-h, -v, -h + rect.GetWidth(), -v + rect.GetHeight());
        const Handle tip = this->GetTooltipChild();
        for (LListIterator<View> it(const_cast<LList<View>&>(this->GetChildList())); it.IsValid(); it.Next()) {
            View& child = it.Get();
            // The tooltip child is skipped here and painted last, above its siblings.
            if (!child.IsVisible() || (tip.IsValid() && child.GetViewHandle() == tip)) continue;
            Box cut = child.GetRect();
            if (this->IsChildrenClip()) {
                if (!cut.Intersects(regionBox)) continue;
                cut = cut.GetIntersection(regionBox);
            }
            if (!cut.Intersects(visibleWindow)) continue;
            cut = cut.GetIntersection(visibleWindow);
            Platform::ClipStackPush(context);
            Platform::ClipIntersect(context, cut);
            child.Paint(context);
            Platform::ClipStackPop(context);
        }
        if (tip.IsValid()) {
            View* tipView = HandleTable::GetInstance().GetItemFromHandle(tip);
            if (!LViewErrorTemplate<P>::IsViewError(tipView) && tipView->IsVisible()) tipView->Paint(context);
        }
        // Taking off only the offsets paints the bars unshifted, above the children. The next two
        // steps restore the offsets, the bounds and the original origin.
        Platform::TransformTranslate(context, -h, -v);
        if (vbar->IsVisible()) vbar->Paint(context);
        if (hbar->IsVisible()) hbar->Paint(context);
        if (vbar->IsVisible() && hbar->IsVisible()) corner->Paint(context);
        Platform::TransformTranslate(context, h, v);
        Platform::SetBounds(context, region);
        Platform::TransformTranslate(context, -rect.GetLeft() - h, -rect.GetTop() - v);
    }

protected:
    // The range is [-(contentBottom - visible height), -contentTop]; the visible height loses the
    // bar width when the horizontal bar is shown. Example: content 300 high, view 100, bar 16
    // shown: limit -(300-84) = -216, so -250 becomes -216.
    int ClampOffsetY(int y) const {
        const float bar = hShown ? static_cast<float>(this->GetScrollBarWidthPixels()) : 0.0f;
        return ClampOffset(y, content.GetTop(), content.GetBottom() - (this->GetRect().GetHeight() - bar));
    }
    int ClampOffsetX(int x) const {
        const float bar = vShown ? static_cast<float>(this->GetScrollBarWidthPixels()) : 0.0f;
        return ClampOffset(x, content.GetLeft(), content.GetRight() - (this->GetRect().GetWidth() - bar));
    }

private:
    // When the content fits, extent is raised to top, so the range shrinks to the single value
    // -top, 0 for measured content. Both bounds are truncated to int first.
    static int ClampOffset(int value, float contentStart, float extentValue) {
        const int top = static_cast<int>(contentStart);
        int extent = static_cast<int>(extentValue);
        if (extent < top) extent = top;
        if (value <= -extent) return -extent;
        if (value >= -top) return -top;
        return value;
    }

    Handle Register(View& view) {
        const Handle handle = HandleTable::GetInstance().AddItem(&view);
        view.SetViewHandle(handle);
        return handle;
    }

    // Handles are removed from the table and forgotten by the container before the objects are
    // deleted, so lookups by these handles stop finding them first.
    void DestroyBars() {
        for (Handle* handle : {&vbarHandle, &hbarHandle, &cornerHandle}) {
            if (!handle->IsValid()) continue;
            HandleTable::GetInstance().RemoveItem(*handle);
            this->ForgetHandle(*handle);
            handle->Invalidate();
        }
        vbar.reset();
        hbar.reset();
        corner.reset();
    }

    void ApplyBarAction(Bar* bar, int offset, int msgId) {
        if (bar == nullptr) return;
        LViewScrollbarInfo info;
        bar->MessageSendGetData(kViewMsgScrollbarGetInfo, info);
        // The most negative allowed offset, never above 0. Example: content 500 and view 100 give
        // -400.
        float limit = -(info.contentLength - info.viewLength);
        if (limit > 0) limit = 0;
        int delta = 0;
        switch (info.action) {
            // Forward moves the offset one step more negative and back one step toward 0. Page
            // actions move by the view length. Drag and none map relativePosition linearly onto
            // [0, limit], so 0.25 with limit -400 targets -100.
            case Bar::kActionForward: delta = -this->GetScrollStep(); break;
            case Bar::kActionBack: delta = this->GetScrollStep(); break;
            case Bar::kActionNone:
            case Bar::kActionDrag: delta = static_cast<int>(info.relativePosition * limit) - offset; break;
            case Bar::kActionPageForward: delta = -static_cast<int>(info.viewLength); break;
            case Bar::kActionPageBack: delta = static_cast<int>(info.viewLength); break;
            default: break;
        }
        // The target is kept within [limit, 0] and sent as a message; an unknown action leaves
        // delta 0 and only clamps the current offset.
        int target = offset + delta;
        if (target > 0)
            target = 0;
        else if (limit > static_cast<float>(target))
            target = static_cast<int>(limit);
        this->MessageSendSetInt(msgId, target);
    }

    // Moves the offset by the least that brings [start, end] inside [low, high].
    void BringIntoView(float start, float end, float low, float high, Bar* bar, int offset, int msgId) {
        float d = 0;
        // Only a range lying wholly past one edge moves. With client 0..100 and a child at
        // 150..170, d = -70 so the child's bottom meets the client bottom; a child at -40..-20
        // gives d = 40. A partly visible range gives d = 0.
        if (start > high)
            d = -(end - high);
        else if (end < low)
            d = -(start - low);
        LViewScrollbarInfo info;
        bar->MessageSendGetData(kViewMsgScrollbarGetInfo, info);
        float limit = -(info.contentLength - info.viewLength);
        if (limit > 0) limit = 0;
        const float target = static_cast<float>(offset) + d;
        // d is cut so offset + d stays within [limit, 0].
        if (target > 0)
            d = static_cast<float>(-offset);
        else if (limit > target)
            d = limit - static_cast<float>(offset);
        if (d != 0) this->MessageSendSetInt(msgId, offset + static_cast<int>(d));
    }

    bool IsInBar(Bar* bar, bool shown, int x, int y) const {
        return bar != nullptr && shown && bar->GetRect().Intersects(static_cast<float>(x), static_cast<float>(y));
    }

    void ToContent(LViewEvent& event) {
        // View point to content point. Example: offset -30 and view x 10 give content x 40.
        event.PosXOffset(-offsetX);
        event.PosYOffset(-offsetY);
    }

    // Deleting children waits while the bar's handler runs.
    int EventPropagateToScrollbar(Bar& bar, LViewEvent& event) {
        this->LockDelete();
        // Leave events are passed without a position change; all others become relative to the
        // bar's top-left corner. The method always reports the event handled.
        if (event.IdGet() != kViewEvMouseOut) {
            event.PosXOffset(-static_cast<int>(bar.GetRect().GetLeft()));
            event.PosYOffset(-static_cast<int>(bar.GetRect().GetTop()));
        }
        bar.EventHandler(event);
        this->UnlockDelete();
        return 1;
    }

    // Hidden bars are left alone; MouseIn or MouseOut is sent only when the pointer's inside state
    // for the bar changes.
    void UpdateMouseInScrollbar(Bar& bar, int x, int y) {
        bool visible = false;
        bar.MessageSendGetBool(kViewMsgGetVisible, visible);
        if (!visible) return;
        const bool in = bar.GetRect().Intersects(static_cast<float>(x), static_cast<float>(y));
        if (in == bar.IsMouseIn()) return;
        bar.SetMouseIn(in);
        if (in)
            bar.EventSendPosition(kViewEvMouseIn, x, y);
        else
            bar.EventSend(kViewEvMouseOut);
    }

    int Hover(LViewEvent& event) {
        const int x = event.PosXGet();
        const int y = event.PosYGet();
        const bool inV = IsInBar(vbar.get(), vShown, x, y);
        const bool inH = IsInBar(hbar.get(), hShown, x, y);
        // When the pointer first enters a bar, children still marked hovered get a leave event so
        // they do not stay highlighted under it.
        if ((inV && !vbar->IsMouseIn()) || (inH && !hbar->IsMouseIn())) ChildrenMouseOut();
        // While this container holds the capture, the bars' hover state is not updated and the
        // event goes to the content.
        if (!this->MouseIsCaptured(this->GetViewHandle())) {
            if (vShown) UpdateMouseInScrollbar(*vbar, x, y);
            if (hShown) UpdateMouseInScrollbar(*hbar, x, y);
            if (inV) return EventPropagateToScrollbar(*vbar, event);
            if (inH) return EventPropagateToScrollbar(*hbar, event);
        }
        ToContent(event);
        return Container::EventHandler(event);
    }

    void ChildrenMouseOut() {
        // Handles are collected first; each is looked up again before its leave event, and those
        // that no longer resolve are skipped. Deletions are held back meanwhile.
        std::vector<Handle> inside;
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            if (it->IsMouseIn()) inside.push_back(it->GetViewHandle());
        }
        this->LockDelete();
        for (const Handle& handle : inside) {
            View* child = HandleTable::GetInstance().GetItemFromHandle(handle);
            if (LViewErrorTemplate<P>::IsViewError(child)) continue;
            child->SetMouseIn(false);
            child->EventSend(kViewEvMouseOut);
        }
        this->UnlockDelete();
    }

    int Left() const { return static_cast<int>(this->GetRect().GetLeft()); }
    int Top() const { return static_cast<int>(this->GetRect().GetTop()); }

    // The measured plane, always starting at (0,0).
    Box content;
    int bottomMargin = 0;
    // The last result of ScrollbarVisibilityCalculate, used by the clamps, hit tests and
    // GetClientRect.
    bool vShown = false;
    bool hShown = false;
    std::unique_ptr<LViewScrollbarV<P>> vbar;
    std::unique_ptr<LViewScrollbarH<P>> hbar;
    std::unique_ptr<LViewPanelTemplate<P>> corner;
    // Always 0 or negative once clamped; the content is drawn shifted by these amounts.
    int offsetX = 0;
    int offsetY = 0;
    Handle vbarHandle;
    Handle hbarHandle;
    Handle cornerHandle;
    bool verticalEnabled = true;
};

// Never shows the horizontal bar, however wide its content.
template <class P>
class LViewContainerVerticalScrollableTemplate : public LViewContainerScrollableTemplate<P> {
public:
    using Base = LViewContainerScrollableTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewContainerVerticalScrollableTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    // Only the height is compared, against the full view height, since no horizontal bar ever
    // takes space.
    void ScrollbarVisibilityCalculate(bool& vertical, bool& horizontal) override {
        vertical = this->GetContentSize().GetHeight() > this->GetRect().GetHeight();
        horizontal = false;
    }
};

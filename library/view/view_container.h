/*
 * Children are kept in two places: an owning intrusive list, used for painting, messages by id and
 * ownership, and a pointer array that mirrors its order for hit tests and hover scans.
 * AddNewChildView, ZOrderToFront, DeleteChildView and ChildrenDestroyAll update both. Event code
 * reaches children by handle through the global handle table and checks each result with IsError,
 * so a view freed by a handler is not called through a stale pointer. A counter raised around each
 * child handler call sends deletions to a pending list, which the final unlock empties. Capture
 * and keyboard focus are child handles stored per container and chained toward the root, and
 * ForgetHandle clears them when a handle is freed.
 */
#pragma once
// A view that owns child views, in creation order (the last is painted on top
// and hit first). It finds children by id for messages, routes positional
// events to the child holding the mouse capture or under the pointer and key
// events to the focused view, tracks which child the pointer is over, paints
// its children clipped to their rects, passes commands, repaints and platform
// questions up, defers deleting children while a child's handler runs, and
// runs the tooltip timers of its children. Children are made only with
// AddNewChildView.

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/foundation/list.h"
#include "library/foundation/rectangle.h"
#include "library/system/text_encodings.h"
#include "library/view/view.h"

// Declared ahead so the container can name the iterator as a friend and use it in EvFocusMove.
template <class P>
class LViewKeyboardFocusIteratorTemplate;

// The timer base delivers the tooltip timers set with TimerSet to EvTimer.
template <class P>
class LViewContainerTemplate : public LViewTemplate<P>, public LViewPlatform<P>::TimerHandler {
public:
    using View = LViewTemplate<P>;
    using typename View::Box;
    using typename View::Container;
    using typename View::Handle;
    using typename View::HandleTable;
    using typename View::LGuiColor;
    using typename View::LPaintContext;
    using typename View::Platform;

    // Timer ids matched in EvTimer. In this class only the show timer is ever set; the close id is
    // only handled when it arrives.
    static constexpr int kTooltipShowTimer = 1000;
    static constexpr int kTooltipCloseTimer = 1001;
    // A tooltip waits this long after the pointer enters its child.
    static constexpr unsigned kTooltipDelayMs = 500;

    LViewContainerTemplate(Container& parent, int id, const Box& rect) : View(parent, id, rect) {}
    LViewContainerTemplate(Container& parent, int id) : View(parent, id) {}

    // Normally ViewDestroy has emptied both lists. Whatever is left is
    // deleted here without ViewDestroy, but its handle is freed first so no
    // slot keeps pointing at it.
    ~LViewContainerTemplate() override {
        FreeHandlesAndDelete(children);
        FreeHandlesAndDelete(pendingDelete);
    }

    // Child creation: the view is built, appended, registered, and then
    // initialises itself (it may make children of its own there).
    template <class T>
    T& AddNewChildView(int childId) {
        // The child gets an empty rect, so a later SetRect on it skips repainting the old area.
        return AddNewChildView<T>(childId, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    template <class T>
    T& AddNewChildView(int childId, float x, float y, float width, float height) {
        // Origin plus size becomes corners. For example, x 10, y 5, width 20 and height 8 give the
        // box (10, 5, 30, 13).
        const Box box(x, y, x + width, y + height);
        return AddNewChildView<T>(childId, box);
    }
    template <class T>
    T& AddNewChildView(int childId, const Box& box) {
        // The steps run in a fixed order. The view joins both lists and gets its handle before
        // ViewInit runs, so ViewInit can already be found by id or handle and can add children. T
        // must take (Container&, int, const Box&).
        T* view = new T(*this, childId, box);
        // Appending makes the new child the last one painted and the first one hit-tested, because
        // FindIntersectingChild walks childOrder backwards.
        children.AddBottom(view);
        childOrder.push_back(view);
        view->SetViewHandle(HandleTable::GetInstance().AddItem(view));
        view->ViewInit();
        return *view;
    }

    // Commands travel to the parent unchanged, with the id and data given.
    virtual void Command(int commandId, long data) { this->GetParent().Command(commandId, data); }

    // box arrives in this container's parent's coordinates.
    virtual void ViewScroll(LViewScrollDirection direction, int amount, Box box) {
        Container& parent = this->GetParent();
        // Each level adds its parent's origin. With the parent at (100, 50), the box (10, 10, 20,
        // 20) goes on as (110, 60, 120, 70).
        box.Offset(parent.GetRect().GetLeft(), parent.GetRect().GetTop());
        parent.ViewScroll(direction, amount, box);
    }
    virtual int ScrollOffsetGetX() { return this->GetParent().ScrollOffsetGetX(); }
    virtual int ScrollOffsetGetY() { return this->GetParent().ScrollOffsetGetY(); }
    // A container has no scroll bar of its own, so this does nothing.
    virtual void ScrollVEnabledSet(bool) {}

    virtual void BubbleTipRun(int childId, const char* text) {
        Box box;
        // The child's rect is in this container's coordinates. If no child has the id, the box
        // keeps its default value and its centre is used. The centre is truncated to int.
        MessageChildGetData(childId, kViewMsgGetRect, box);
        BubbleTipRun(text, static_cast<int>(box.GetCenterX()), static_cast<int>(box.GetCenterY()));
    }

    void EvTimer(int timerId) override {
        // A hidden container ignores both timers, so a tooltip that was due does not appear.
        if (!this->IsVisible()) return;
        if (timerId == kTooltipShowTimer) {
            // lastMouseX and lastMouseY come from TrackHover and are in this container's
            // coordinates. The tooltip is placed 1.5 character units right of and below the
            // pointer.
            TooltipRunSystem(pendingTooltip, lastMouseX + this->MapCharacterUnitsToPixelsX(1.5f),
                             lastMouseY + this->MapCharacterUnitsToPixelsY(1.5f));
            return;
        }
        if (timerId == kTooltipCloseTimer) TooltipCloseSystem();
    }

    virtual void TooltipRunSystem(const char* text, int x, int y) {
        // Each level adds its own left and top, so the point arrives at the root in root
        // coordinates. If 1.5 units are 9 px, a pointer at (40, 30) in a container at (100, 50)
        // reaches the parent as (149, 89).
        this->GetParent().TooltipRunSystem(text, x + Left(), y + Top());
    }
    virtual void TooltipCloseSystem() {
        // The pending show is cancelled first. A container that is its own parent stops here
        // instead of calling itself.
        this->TimerReset(kTooltipShowTimer);
        if (!IsOwnParent()) this->GetParent().TooltipCloseSystem();
    }
    virtual void BubbleTipRunSystem(const char* text, int x, int y) {
        this->GetParent().BubbleTipRunSystem(text, x + Left(), y + Top());
    }
    virtual void BubbleTipCloseSystem() {
        // A bubble tip close also cancels any pending tooltip show in this container.
        this->TimerReset(kTooltipShowTimer);
        if (!IsOwnParent()) this->GetParent().BubbleTipCloseSystem();
    }

    // Called from kViewMsgSetRect only when the width or height changes. Subclasses place their
    // children here.
    virtual void Layout() {}

    // Keys go to the focused view. Deleting waits in every container above
    // it while its handler runs, as it does for positional events, so the
    // handler may delete the view or one of its containers.
    virtual int EventHandleKeyboard(LViewEvent event) {
        // keyboardFocus is this container's own record, so this is useful on the container that
        // holds the focus.
        View* focused = Resolve(keyboardFocus);
        // With no focus, or with a focus handle that no longer resolves, nothing is called and 0
        // is returned.
        if (IsError(focused)) return 0;
        std::vector<Container*> chain;
        // Locks go from the focused view's parent outward. The walk ends at the error view or at a
        // container that is its own parent.
        for (Container* c = &focused->GetParent(); !IsError(c); c = &c->GetParent()) {
            c->LockDelete();
            chain.push_back(c);
            if (c->IsOwnParent()) break;
        }
        // The handler gets the event as it arrived; keyboard events carry no positions to make
        // relative.
        const int result = focused->EventHandler(event);
        // Innermost first: unlocking an outer container may delete the inner ones.
        for (Container* c : chain) c->UnlockDelete();
        return result;
    }

    virtual void ChildrenClipSet(bool clip) {
        // The same value goes up through every ancestor, so each container up the chain clips or
        // stops clipping together.
        clipChildren = clip;
        this->GetParent().ChildrenClipSet(clip);
    }

    // View base overrides.
    void Paint(LPaintContext& context) override {
        Platform::SetTextRenderingHint(context, textAntialias);
        // Children are painted in this container's coordinates, so the context is shifted by its
        // origin for the call and shifted back afterwards.
        Platform::TransformTranslate(context, this->GetRect().GetLeft(), this->GetRect().GetTop());
        // The paint region is shifted by the rounded origin. With the container at (10.6, 20.2)
        // and the region (0, 0, 200, 100), the origin is (11, 20) and the local bounds are (-11,
        // -20, 189, 80).
        const int originX = RoundedOrigin(this->GetRect().GetLeft());
        const int originY = RoundedOrigin(this->GetRect().GetTop());
        LRectangle region;
        Platform::GetPaintRegion(context, region);
        const LRectangle local(region.left - originX, region.top - originY, region.right - originX,
                               region.bottom - originY);
        Platform::SetBounds(context, local);
        PaintChildren(context, Box(local.left, local.top, local.right, local.bottom));
        // The caller's bounds are restored before the translation is undone, matching the reverse
        // of the setup order.
        Platform::SetBounds(context, region);
        Platform::TransformTranslate(context, -this->GetRect().GetLeft(), -this->GetRect().GetTop());
    }

    // A refused capture leaves this container's part of the chain as it was.
    bool MouseCapture(Handle handle) override {
        // The old state is saved so a refusal higher up can restore it.
        const Handle before = capturedChild;
        const bool activeBefore = captureActive;
        capturedChild = handle;
        captureActive = true;
        // This container offers its own handle, not the child's, so each ancestor records the next
        // step down the path to the capturing view.
        if (this->GetParent().MouseCapture(this->GetViewHandle())) return true;
        capturedChild = before;
        captureActive = activeBefore;
        return false;
    }

    bool MouseRelease() override {
        // With no capture held here, false is returned and the parent is not asked.
        if (!captureActive) return false;
        capturedChild.Invalidate();
        captureActive = false;
        return this->GetParent().MouseRelease();
    }

    // True only for the direct child recorded in this container, not for views further down the
    // path.
    bool MouseIsCaptured(Handle handle) override { return captureActive && capturedChild == handle; }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetFirstChild:
                // GetTop is the first child in the list, the bottom of the z-order. GetBottom is
                // the last, the top. An empty list writes a default, invalid handle.
                return WriteChildHandle(message, children.GetTop());
            case kViewMsgGetLastChild:
                return WriteChildHandle(message, children.GetBottom());
            case kViewMsgGetFocusRect: {
                View* focused = Resolve(keyboardFocus);
                // Nothing is written when there is no live focus, but 1 is still returned, so
                // callers must fill the box first.
                if (keyboardFocus.IsValid() && !IsError(focused)) message.DataSet(focused->GetRect());
                return 1;
            }
            case kViewMsgToFocusedView: {
                View* focused = Resolve(keyboardFocus);
                // The whole message goes to the focused view unchanged. 0 means there is no focus.
                return IsError(focused) ? 0 : focused->MessageHandler(message);
            }
            case kViewMsgSetRect: {
                const Box* box = message.DataGet<const Box>();
                if (box == nullptr) return 6;
                const Box before = this->GetRect();
                this->SetRect(*box);
                // Only a size change runs Layout. Moving (0, 0, 100, 50) to (10, 10, 110, 60)
                // keeps the size, so it only repaints.
                if (box->GetWidth() != before.GetWidth() || box->GetHeight() != before.GetHeight()) Layout();
                return 1;
            }
            case kViewMsgSetTextAntialias:
                // Used by the next Paint as the text rendering hint. Nothing is repainted here.
                textAntialias = message.BoolGet();
                return 1;
            case kViewMsgSetEnabled: {
                const bool enabled = message.BoolGet();
                // Each direct child gets the flag and decides for itself; containers pass it on to
                // their own children. The container stores no enabled state, and the children's
                // results are ignored.
                ForEachChild([enabled](View& child) { child.MessageSendSetBool(kViewMsgSetEnabled, enabled); });
                return 1;
            }
            default:
                return View::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.PropagationModeGet()) {
            case LViewEvent::kPropagationPosition:
                // Pointer events use coordinates relative to this container.
                return RouteByPosition(event);
            case LViewEvent::kPropagationKeyboard:
                return EventHandleKeyboard(event);
            case LViewEvent::kPropagationSelf:
                // Of the self-directed events only mouse-out is handled. It clears the hover state
                // of the children under this container.
                if (event.IdGet() != kViewEvMouseOut) return 0;
                MouseOutOfChildren();
                return 1;
            default:
                return View::EventHandler(event);
        }
    }

    void ViewDestroy() override {
        // Children are destroyed, or put in the pending list if a handler is running. The tooltip
        // handle is forgotten, and this view's area is repainted in its parent.
        ChildrenDestroyAll();
        tooltipChild.Invalidate();
        this->InvalidateView();
    }

    void InvalidateRect(Box box) override {
        // An empty box is dropped before any mapping or clipping.
        if (box.IsEmpty()) return;
        this->MapRectToParent(box);
        if (clipChildren) {
            if (!box.Intersects(this->GetRect())) return;
            // With clipping on, the box is cut to this container's rect. A container at (100, 100,
            // 200, 200) given (90, 0, 150, 20) maps it to (190, 100, 250, 120) and sends (190,
            // 100, 200, 120).
            box = box.GetIntersection(this->GetRect());
        }
        this->GetParent().InvalidateRect(box);
    }
    void InvalidateRectNoScroll(Box box) override {
        this->MapRectToParent(box);
        // This skips the empty check and the clip, but the parent still gets its ordinary
        // InvalidateRect, which may clip.
        this->GetParent().InvalidateRect(box);
    }

    // Messages to a child by id: the first child with the id answers.
    int MessageChild(int childId, LViewMessage message) {
        // With duplicate ids the first in list order answers. A missing id gives 0, the same as a
        // child that ignores the message.
        View* child = FindChild(childId);
        return child != nullptr ? child->MessageHandler(message) : 0;
    }
    int MessageChildSet(int childId, int msgId) { return MessageChild(childId, LViewMessage(msgId, 0, 0)); }
    // The value travels in the first message word. The Get variants pass a pointer that the child
    // writes through.
    int MessageChildSetInt(int childId, int msgId, int value) { return MessageChild(childId, LViewMessage(msgId, value, 0)); }
    int _MessageChildSetInt(int childId, int msgId, int value) { return MessageChildSetInt(childId, msgId, value); }
    int MessageChildGetInt(int childId, int msgId, int& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int _MessageChildGetInt(int childId, int msgId, int& value) { return MessageChildGetInt(childId, msgId, value); }
    int MessageChildSetBool(int childId, int msgId, bool value) { return MessageChild(childId, LViewMessage(msgId, value, 0)); }
    template <class T>
    int MessageChildSetBool(int childId, int msgId, bool value, const T& extra) {
        // The second word carries a pointer to extra, which is valid only during the call.
        return MessageChild(childId, LViewMessage(msgId, value, LViewPointerWord(&extra)));
    }
    int MessageChildGetBool(int childId, int msgId, bool& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int MessageChildSetFloat(int childId, int msgId, float value) {
        int32_t bits;
        static_assert(sizeof(bits) == sizeof(value));
        // The float's bits are copied into the int word unchanged, not converted to an integer, so
        // the handler must copy them back into a float.
        memcpy(&bits, &value, sizeof(bits));
        return MessageChild(childId, LViewMessage(msgId, bits, 0));
    }
    int MessageChildGetFloat(int childId, int msgId, float& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int MessageChildSetDouble(int childId, int msgId, const double& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int MessageChildGetDouble(int childId, int msgId, double& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int MessageChildSetViewPos(int childId, int msgId, float value) {
        // The pointer is to a local copy, so the child must not keep it after it returns.
        const float copy = value;
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&copy), 0));
    }
    int MessageChildGetViewPos(int childId, int msgId, float& value) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&value), 0));
    }
    int MessageChildSetColor(int childId, int msgId, LGuiColor& colour) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&colour), 0));
    }
    int MessageChildSetString(int childId, int msgId, const char* text) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(text), 0));
    }
    template <class T>
    int MessageChildSetString(int childId, int msgId, const char* text, const T& extra) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(text), LViewPointerWord(&extra)));
    }
    int MessageChildGetString(int childId, int msgId, char* buffer) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(buffer), 0));
    }
    int MessageChildSetStringLong(int childId, int msgId, const LStringLongTemplate<char>& text) {
        // Set passes the string's characters. Get passes the string object itself.
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(text.c_str()), 0));
    }
    int MessageChildGetStringLong(int childId, int msgId, LStringLongTemplate<char>& text) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&text), 0));
    }
    int MessageChildSetStringArrayNullTerm(int childId, int msgId, const char* const* texts) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(texts), 0));
    }
    template <class T>
    int MessageChildSetData(int childId, int msgId, const T& record) {
        // The record size travels in the second word so a handler can check it.
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&record), sizeof(T)));
    }
    template <class T, class U>
    int MessageChildSetData(int childId, int msgId, const T& record, const U& count) {
        // Here the second word points to count instead of carrying a size.
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&record), LViewPointerWord(&count)));
    }
    template <class T>
    int MessageChildGetData(int childId, int msgId, T& record) {
        return MessageChild(childId, LViewMessage(msgId, LViewPointerWord(&record), sizeof(T)));
    }

    // Child management.
    bool DoesChildViewExist(int childId) const { return FindChild(childId) != nullptr; }

    void ZOrderToFront(Handle handle) {
        // Only the first child with the handle moves. The loop returns right after detaching, so
        // the iterator is not advanced afterwards. No repaint is requested, and an unknown handle
        // changes nothing.
        for (LListIterator<View> it(children); it.IsValid(); it.Next()) {
            if (it->GetViewHandle() != handle) continue;
            View* child = children.Detach(it);
            children.AddBottom(child);
            ForgetOrder(child);
            childOrder.push_back(child);
            return;
        }
    }

    // This goes through the message so the child's SetVisible repaints it.
    void ShowControl(int childId, bool show) { MessageChildSetBool(childId, kViewMsgSetVisible, show); }
    bool IsControlVisible(int childId) {
        // A missing child, or one that does not answer, counts as visible.
        bool visibleFlag = true;
        MessageChildGetBool(childId, kViewMsgGetVisible, visibleFlag);
        return visibleFlag;
    }
    void MoveControlPixels(int childId, int x, int y, int width, int height) {
        MoveControlPixels(childId, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height));
    }
    void MoveControlPixels(int childId, float x, float y, float width, float height) {
        const Box box(x, y, x + width, y + height);
        // Position and size become corners, as in AddNewChildView.
        MessageChildSetData(childId, kViewMsgSetRect, box);
    }
    // A scroll bar is three character units wide.
    int GetScrollBarWidthPixels() const { return this->MapCharacterUnitsToPixelsX(3.0f); }

    void DeleteChildView(int childId) {
        View* child = nullptr;
        for (LListIterator<View> it(children); it.IsValid(); it.Next()) {
            // Only the first child with the id is deleted.
            if (it->GetId() != childId) continue;
            child = it.GetPtr();
            // The child leaves childOrder at once, even when its deletion waits, so hit tests and
            // hover scans stop finding it.
            ForgetOrder(child);
            if (IsDeleteLocked()) {
                // A deferred child keeps its handle until DeletePendingChildren. ResolveChild
                // rejects it meanwhile, and its area is repainted only when it is really
                // destroyed.
                pendingDelete.AddTop(children.Detach(it));
                return;
            }
            children.Detach(it);
            break;
        }
        if (child == nullptr) return;
        // The area is read before the child is destroyed. A hidden child repaints nothing.
        const Box area = child->IsVisible() ? child->GetRect() : Box();
        DestroyChild(child);
        if (!area.IsEmpty()) InvalidateRect(area);
    }

    void ChildrenDestroyAll() {
        // The tooltip is closed before its owner can disappear.
        TooltipCloseSystemTimed();
        childOrder.clear();
        // Children go front to back. Pending ones are added at the top, so the pending list ends
        // up reversed. No repaint here; ViewDestroy repaints the whole view.
        while (View* child = children.DetachTop()) {
            if (IsDeleteLocked())
                pendingDelete.AddTop(child);
            else
                DestroyChild(child);
        }
    }

    void LockDelete() { ++deleteLock; }
    void UnlockDelete() {
        // The count never goes below zero. Pending children are freed when the count reaches zero,
        // and an extra unlock at zero frees them too. After two locks, deletion waits for the
        // second unlock.
        if (deleteLock > 0) --deleteLock;
        if (deleteLock == 0 && HasChildrenPendingDelete()) DeletePendingChildren();
    }
    bool IsDeleteLocked() const { return deleteLock > 0; }
    bool HasChildrenPendingDelete() const { return !pendingDelete.IsEmpty(); }

    void DeletePendingChildren() {
        Box area;
        while (View* child = pendingDelete.DetachTop()) {
            // The visible children's rects are merged so one repaint covers them all.
            if (child->IsVisible()) area += child->GetRect();
            DestroyChild(child);
        }
        if (!area.IsEmpty()) InvalidateRect(area);
    }

    template <class T>
    void InitTooltip() {
        // Only one tooltip child is made per container. Its handle lets PaintChildren paint it
        // above every sibling.
        if (tooltipChild.IsValid()) return;
        tooltipChild = AddNewChildView<T>(-1).GetViewHandle();
    }

    void BubbleTipRun(const char* text, int x, int y) { BubbleTipRunSystem(text, x, y); }
    void BubbleTipHide() { BubbleTipCloseSystem(); }

    void TooltipRunSystemTimed(const char* text) {
        // A null text becomes empty. The copy is cut to the buffer size by a UTF-8 aware copy. The
        // show timer is set again, and the latest text wins.
        utf8strlcpy(pendingTooltip, text != nullptr ? text : "", sizeof(pendingTooltip));
        this->TimerSet(kTooltipShowTimer, kTooltipDelayMs);
    }
    void TooltipCloseSystemTimed() {
        // The pending show is cancelled, then any tooltip showing now is closed.
        this->TimerReset(kTooltipShowTimer);
        TooltipCloseSystem();
    }

    // This class only ever sets the flag to true; nothing here clears it.
    bool IsKeyboardFocusTriggered() const { return keyboardFocusTriggered; }

    // Keyboard navigation, on the root that holds the focus: Tab walks all
    // focusable views and wraps, the arrows walk the arrow-navigable ones
    // and stop at the ends. Each answers 1 when the focus moved.
    int EvKeyDownTab() { return EvFocusMove(true, false); }
    // Right and Down both move forward, Left and Up both move back. The arrows also skip views
    // that are not arrow-navigable.
    int EvKeyDownShiftTab() { return EvFocusMove(false, false); }
    int EvKeyDownArrowRight() { return EvFocusMove(true, true); }
    int EvKeyDownArrowDown() { return EvFocusMove(true, true); }
    int EvKeyDownArrowLeft() { return EvFocusMove(false, true); }
    int EvKeyDownArrowUp() { return EvFocusMove(false, true); }
    int EvFocusMove(bool forward, bool arrows);
    bool IsFocusRectEnabledForView(View& view) {
        bool draws = false;
        // A view that does not answer counts as drawing no focus rectangle.
        view.MessageSendGetBool(kViewMsgDrawsFocusRect, draws);
        return draws;
    }

    // The children in list order, for walks that know the tree by its lists.
    const LList<View>& GetChildList() const { return children; }

    Handle GetKeyboardFocus() const { return keyboardFocus; }
    Handle GetCapturedChild() const { return capturedChild; }
    bool IsCaptureActive() const { return captureActive; }
    int GetScrollStep() const { return scrollStep; }
    bool IsChildrenClip() const { return clipChildren; }
    bool IsTextAntialias() const { return textAntialias; }
    Handle GetTooltipChild() const { return tooltipChild; }
    // A child id, with -1 until a child with a tooltip has been entered.
    int GetTooltipOwner() const { return tooltipOwner; }

    // The visible child under the point; without one, the nearest visible
    // child within half a character width (the later one on a tie).
    // The search runs from the top of the z-order and stops at the first hit.
    Handle FindIntersectingChild(int x, int y) {
        // The first pass walks from the top of the z-order, so overlapping children resolve to the
        // one painted last.
        for (auto it = childOrder.rbegin(); it != childOrder.rend(); ++it) {
            const View& child = **it;
            if (child.IsVisible() && child.GetRect().Intersects(static_cast<float>(x), static_cast<float>(y)))
                return child.GetViewHandle();
        }
        const int tolerance = this->MapCharacterUnitsToPixelsX(0.5f);
        // Squared distances are compared, so no square root is needed. With a tolerance of 4 px
        // the limit is 16, so a child 3 px away (9) qualifies.
        double best = static_cast<double>(tolerance) * tolerance;
        View* found = nullptr;
        for (View* child : childOrder) {
            if (!child->IsVisible()) continue;
            const double distance = SquaredDistance(child->GetRect(), x, y);
            // An equal distance replaces the earlier match, so the later child wins a tie. A
            // distance equal to the tolerance still counts.
            if (distance > best) continue;
            best = distance;
            found = child;
        }
        return found != nullptr ? found->GetViewHandle() : Handle();
    }

protected:
    // The error window is its own parent.
    explicit LViewContainerTemplate(int id) : View(id) {}

    // Clears the focus and capture that name a handle being freed, from this
    // container up to the root, so neither outlives its view.
    void ForgetHandle(Handle handle) {
        // Capture is released only when this container holds it for this exact handle, and the
        // release then travels to the root.
        if (captureActive && capturedChild == handle) MouseRelease();
        for (Container* c = this; !IsError(c); c = &c->GetParent()) {
            // Each container whose focus names the handle is cleared, up to the error view or a
            // container that is its own parent.
            if (c->keyboardFocus == handle) c->keyboardFocus.Invalidate();
            if (c->IsOwnParent()) break;
        }
    }

    // Valid only while captureActive is true. It holds a child's handle, or this container's own
    // handle when the container itself captured.
    Handle capturedChild;
    bool captureActive = false;
    Handle keyboardFocus;
    bool keyboardFocusTriggered = false;
    bool clipChildren = true;

private:
    // A keyboard walk that cannot move still turns focus rectangles on once,
    // when the focused view draws one, and repaints that view.
    void ShowFocusRectOfFocusedView() {
        // This runs once per container, until the flag is set, and only when there is a focus.
        if (keyboardFocusTriggered || !keyboardFocus.IsValid()) return;
        View* focused = Resolve(keyboardFocus);
        if (IsError(focused) || !IsFocusRectEnabledForView(*focused)) return;
        keyboardFocusTriggered = true;
        Box box;
        focused->MessageSendGetData(kViewMsgGetRect, box);
        // The view's rect is in its parent's coordinates, which is what InvalidateView(box)
        // expects.
        focused->InvalidateView(box);
    }

    static bool IsError(const View* view) { return LViewErrorTemplate<P>::IsViewError(view); }
    static View* Resolve(Handle handle) { return HandleTable::GetInstance().GetItemFromHandle(handle); }
    // Rounds half up for non-negative values, so 10.5 becomes 11.
    static int RoundedOrigin(float value) { return static_cast<int>(value + 0.5f); }
    int Left() const { return static_cast<int>(this->GetRect().GetLeft()); }
    int Top() const { return static_cast<int>(this->GetRect().GetTop()); }
    bool IsOwnParent() const { return &this->GetParent() == this; }

    static double SquaredDistance(const Box& box, int x, int y) {
        // Each axis contributes only the distance outside the box, or 0 inside it. For the box
        // (10, 10, 20, 20) and the point (25, 12), dx is 5 and dy is 0, so the squared distance is
        // 25.
        const double dx = Largest(box.GetLeft() - x, x - box.GetRight());
        const double dy = Largest(box.GetTop() - y, y - box.GetBottom());
        return dx * dx + dy * dy;
    }
    static double Largest(double a, double b) {
        const double larger = a > b ? a : b;
        return larger > 0 ? larger : 0;
    }

    template <class F>
    void ForEachChild(F f) {
        for (LListIterator<View> it(children); it.IsValid(); it.Next()) f(it.Get());
    }

    View* FindChild(int childId) const {
        for (LListConstIterator<View> it(children); it.IsValid(); it.Next()) {
            // The const iterator yields const views; the cast lets callers send messages to them.
            if (it->GetId() == childId) return const_cast<View*>(it.GetPtr());
        }
        return nullptr;
    }

    bool IsPendingDelete(const View* view) const {
        for (LListConstIterator<View> it(pendingDelete); it.IsValid(); it.Next()) {
            if (it.GetPtr() == view) return true;
        }
        return false;
    }

    // A live child of this container, not waiting to be deleted.
    View* ResolveChild(Handle handle) {
        View* view = Resolve(handle);
        // Three checks: the handle must resolve, the view must belong to this container, and it
        // must not be waiting for deletion.
        if (IsError(view) || &view->GetParent() != this || IsPendingDelete(view)) return nullptr;
        return view;
    }

    static int WriteChildHandle(LViewMessage& message, View* child) {
        const Handle handle = child != nullptr ? child->GetViewHandle() : Handle();
        // 1 when DataSet reports a new value, 4 otherwise.
        return message.DataSet(handle) == LViewMessage::kResultNew ? 1 : 4;
    }

    void DestroyChild(View* child) {
        const Handle handle = child->GetViewHandle();
        // The handle leaves the table first, so lookups during ViewDestroy no longer find this
        // view. Then focus and capture that name it are cleared, then the view cleans up, possibly
        // destroying its own children, and is deleted.
        HandleTable::GetInstance().RemoveItem(handle);
        ForgetHandle(handle);
        child->ViewDestroy();
        delete child;
    }

    static void FreeHandlesAndDelete(LList<View>& list) {
        while (View* view = list.DetachTop()) {
            // The handle is freed and the view deleted, with no ViewDestroy or ForgetHandle.
            HandleTable::GetInstance().RemoveItem(view->GetViewHandle());
            delete view;
        }
    }

    int RouteByPosition(LViewEvent& event) {
        // While a child holds the capture, every positional event goes to it wherever the pointer
        // is. A capture held by this container itself falls through to normal routing.
        if (captureActive && capturedChild != this->GetViewHandle()) {
            // An active capture with an invalid handle gives 6.
            if (!capturedChild.IsValid()) return 6;
            MakeRelative(event, capturedChild);
            return CallChild(capturedChild, event);
        }
        // Moves go to hover tracking. Other events go to the child under the pointer, or give 0
        // when there is none.
        if (event.IdGet() == kViewEvMouseMove) return TrackHover(event);
        const Handle hit = FindIntersectingChild(event.PosXGet(), event.PosYGet());
        if (!hit.IsValid()) return 0;
        MakeRelative(event, hit);
        return CallChild(hit, event);
    }

    void MakeRelative(LViewEvent& event, Handle handle) {
        if (!handle.IsValid()) return;
        View* child = Resolve(handle);
        if (IsError(child)) return;
        // The child's float origin is truncated toward zero before it is subtracted.
        event.PosXOffset(-static_cast<int>(child->GetRect().GetLeft()));
        event.PosYOffset(-static_cast<int>(child->GetRect().GetTop()));
    }

    // Deleting children waits while the child's handler runs.
    int CallChild(Handle handle, LViewEvent& event) {
        if (!handle.IsValid()) return 0;
        // The lock is taken before the handle is resolved, so the child cannot be deleted between
        // the lookup and the call.
        LockDelete();
        View* child = Resolve(handle);
        const int result = IsError(child) ? 6 : child->EventHandler(event);
        UnlockDelete();
        return result;
    }

    // The children that lost the pointer are told first, then the child
    // under it gets mouse-in and the move. Handlers run with deleting locked
    // and every child is found again by handle before it is called, so a
    // handler may delete itself or a sibling.
    int TrackHover(LViewEvent& event) {
        const int x = event.PosXGet();
        const int y = event.PosYGet();
        Handle candidate;
        std::vector<Handle> lost;
        // The scan only reads. candidate ends as the last visible child containing the point,
        // which is the topmost one. Children that no longer contain the point but still have
        // mouse-in are collected as lost.
        for (View* child : childOrder) {
            const bool contains = child->GetRect().Intersects(static_cast<float>(x), static_cast<float>(y));
            if (contains && child->IsVisible()) candidate = child->GetViewHandle();
            if (!contains && child->IsMouseIn()) lost.push_back(child->GetViewHandle());
        }
        LockDelete();
        for (const Handle& handle : lost) {
            // Each lost child is looked up again in case an earlier handler deleted it.
            if (View* child = ResolveChild(handle)) MouseLeft(*child);
        }
        int result = 0;
        View* target = ResolveChild(candidate);
        if (target != nullptr) result = EnterAndMove(*target, event);
        // When the pointer moved from a child onto bare container space, this container resets the
        // cursor to the arrow.
        if (target == nullptr && !lost.empty()) this->MessageSendSet(kViewMsgSetCursorArrow);
        // These are saved in this container's coordinates for the tooltip timer.
        lastMouseX = x;
        lastMouseY = y;
        UnlockDelete();
        return result;
    }

    void MouseLeft(View& child) {
        // The flag is cleared before the event, so the child's handler already sees itself as
        // left.
        child.SetMouseIn(false);
        child.EventSend(kViewEvMouseOut);
        // The tooltip is closed only when this child is the one that started it.
        if (child.GetId() == tooltipOwner) TooltipCloseSystemTimed();
    }

    int EnterAndMove(View& child, LViewEvent& event) {
        const Handle handle = child.GetViewHandle();
        // The event is made relative first, so both mouse-in and the move carry child coordinates.
        event.PosXOffset(-static_cast<int>(child.GetRect().GetLeft()));
        event.PosYOffset(-static_cast<int>(child.GetRect().GetTop()));
        if (!child.IsMouseIn()) {
            // SetMouseIn sends the child the arrow cursor before its own mouse-in handler runs, so
            // the handler can choose another cursor.
            child.SetMouseIn(true);
            bool hasTooltip = false;
            child.MessageSendGetBool(kViewMsgHasTooltip, hasTooltip);
            if (hasTooltip) {
                char text[kViewTextSize] = "";
                // The child writes its tooltip into a buffer of kViewTextSize.
                child.MessageSendGetString(kViewMsgGetTooltip, text);
                TooltipRunSystemTimed(text);
                tooltipOwner = child.GetId();
            }
            child.EventSendPosition(kViewEvMouseIn, event.PosXGet(), event.PosYGet());
        }
        // The mouse-in handlers may have deleted it.
        View* again = ResolveChild(handle);
        return again != nullptr ? again->EventHandler(event) : 0;
    }

    void MouseOutOfChildren() {
        std::vector<Handle> inside;
        // Handles are collected before any handler runs, because a handler may delete children.
        ForEachChild([&](View& child) {
            if (child.IsMouseIn()) inside.push_back(child.GetViewHandle());
        });
        LockDelete();
        for (const Handle& handle : inside) {
            if (View* child = ResolveChild(handle)) {
                child->SetMouseIn(false);
                child->EventSend(kViewEvMouseOut);
            }
        }
        UnlockDelete();
        // The tooltip closes after all lock-guarded handlers have finished and the lock is
        // dropped.
        TooltipCloseSystemTimed();
    }

    void PaintChildren(LPaintContext& context, const Box& region) {
        for (LListIterator<View> it(children); it.IsValid(); it.Next()) {
            View& child = it.Get();
            // The tooltip child is skipped here and painted after every sibling, so it always lies
            // on top.
            if (!child.IsVisible() || (tooltipChild.IsValid() && child.GetViewHandle() == tooltipChild)) continue;
            // Without clipping, every visible child is painted, even outside the region.
            if (!clipChildren) {
                child.Paint(context);
                continue;
            }
            if (!child.GetRect().Intersects(region)) continue;
            // Each child's clip is its rect cut to the region, pushed and popped so the next child
            // starts from the same clip.
            Platform::ClipStackPush(context);
            Platform::ClipIntersect(context, child.GetRect().GetIntersection(region));
            child.Paint(context);
            Platform::ClipStackPop(context);
        }
        View* tip = tooltipChild.IsValid() ? Resolve(tooltipChild) : nullptr;
        if (tip != nullptr && !IsError(tip) && tip->IsVisible()) tip->Paint(context);
    }

    // A view leaves childOrder as it leaves children: the array behind the
    // hit tests and hover scans, which are read-only and run often.
    void ForgetOrder(const View* child) {
        // Only the first entry for the view is removed.
        for (auto it = childOrder.begin(); it != childOrder.end(); ++it) {
            if (*it != child) continue;
            childOrder.erase(it);
            return;
        }
    }

    // Owns the live children. The list order is the paint order.
    LList<View> children;
    // Does not own its views; it holds the same pointers in the same order.
    std::vector<View*> childOrder;
    // Owns children whose deletion waits for deleteLock to reach zero.
    LList<View> pendingDelete;
    // The number of locks currently held.
    int deleteLock = 0;
    // Read only through GetScrollStep in this class.
    int scrollStep = 20;
    int tooltipOwner = -1;
    Handle tooltipChild;
    int lastMouseX = 0;
    int lastMouseY = 0;
    bool textAntialias = true;
    // The text the next tooltip show timer will display.
    char pendingTooltip[kViewTextSize] = "";

    friend class LViewKeyboardFocusIteratorTemplate<P>;
};

template <class P>
int LViewContainerTemplate<P>::EvFocusMove(bool forward, bool arrows) {
    // The walk starts from this container's focus.
    LViewKeyboardFocusIteratorTemplate<P> iterator(keyboardFocus);
    for (;;) {
        Handle found;
        if (forward)
            found = arrows ? iterator.NextUntilEndOnly() : iterator.Next();
        else
            found = arrows ? iterator.PrevUntilStartOnly() : iterator.Prev();
        View* view = Resolve(found);
        // When the walk reaches its end, or returns a view that no longer resolves, the focus
        // stays where it was and 0 is returned.
        if (!found.IsValid() || IsError(view)) {
            ShowFocusRectOfFocusedView();
            return 0;
        }
        bool navigable = false;
        view->MessageSendGetBool(kViewMsgArrowNavigable, navigable);
        // In arrow mode, views that are not arrow-navigable are skipped and the walk continues.
        if (arrows && !navigable) continue;
        // The flag is set before the focus changes, so handlers running during the change already
        // see it.
        if (IsFocusRectEnabledForView(*view)) keyboardFocusTriggered = true;
        // The base KeyboardFocusSet passes the request up the parent chain.
        this->KeyboardFocusSet(found, true);
        // The focus messages may have changed the tree; the handle decides.
        view = Resolve(found);
        if (!IsError(view)) view->MessageSendSet(kViewMsgFocusByKeyboard);
        return 1;
    }
}

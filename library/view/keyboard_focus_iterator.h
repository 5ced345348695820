#pragma once
// Walks the focusable views of a tree in tree order, for Tab, Shift+Tab and
// the arrow keys. It knows the tree only through handles, parent pointers,
// the child lists and questions asked by message; a view that does not
// answer a question counts as answering false. "None" is handle 0.

#include "library/view/view_container.h"

template <class P>
class LViewKeyboardFocusIteratorTemplate {
public:
    using View = LViewTemplate<P>;
    using Container = LViewContainerTemplate<P>;
    using Handle = typename View::Handle;

    explicit LViewKeyboardFocusIteratorTemplate(Handle start) : current(start) {}

    Handle Next() { return HandleNext(false); }
    Handle NextUntilEndOnly() { return HandleNext(true); }
    Handle Prev() { return HandlePrev(false); }
    Handle PrevUntilStartOnly() { return HandlePrev(true); }
    Handle GetCurrent() const { return current; }

    // None for handle 0, a view that is gone, and a root.
    static Handle GetParentHandle(Handle handle) {
        View* view = LiveView(handle);
        if (view == nullptr || IsError(&view->GetParent())) return Handle();
        return view->GetParent().GetViewHandle();
    }

    static Handle GetNextSiblingHandle(Handle handle) { return SiblingHandle(handle, true); }
    static Handle GetPrevSiblingHandle(Handle handle) { return SiblingHandle(handle, false); }

    // The view itself when it can take the focus, else the first focusable
    // view among all its descendants, in tree order; an invisible view is
    // not searched.
    static Handle GetFirstFocusableHandle(Handle handle) { return FocusableHandle(handle, true); }
    static Handle GetLastFocusableHandle(Handle handle) { return FocusableHandle(handle, false); }

private:
    static bool IsError(const View* view) { return LViewErrorTemplate<P>::IsViewError(view); }

    static View* LiveView(Handle handle) {
        if (!handle.IsValid()) return nullptr;
        View* view = View::HandleTable::GetInstance().GetItemFromHandle(handle);
        return IsError(view) ? nullptr : view;
    }

    static bool Ask(View& view, int msgId) {
        bool answer = false;
        return view.MessageSendGetBool(msgId, answer) == 1 && answer;
    }

    static Handle SiblingHandle(Handle handle, bool forward) {
        View* view = LiveView(handle);
        if (view == nullptr || IsError(&view->GetParent())) return Handle();
        const View* before = nullptr;
        for (LListConstIterator<View> it(view->GetParent().GetChildList()); it.IsValid(); it.Next()) {
            if (it.GetPtr() != view) {
                before = it.GetPtr();
                continue;
            }
            if (!forward) return before != nullptr ? before->GetViewHandle() : Handle();
            it.Next();
            return it.IsValid() ? it->GetViewHandle() : Handle();
        }
        return Handle();
    }

    static Handle FocusableHandle(Handle handle, bool first) {
        View* view = LiveView(handle);
        if (view == nullptr) return Handle();
        if (Ask(*view, kViewMsgCanTakeFocus)) return handle;
        if (!Ask(*view, kViewMsgGetVisible)) return Handle();
        Handle child;
        if (view->MessageSendGetData(first ? kViewMsgGetFirstChild : kViewMsgGetLastChild, child) != 1)
            return Handle();
        for (; child.IsValid(); child = SiblingHandle(child, first)) {
            const Handle found = FocusableHandle(child, first);
            if (found.IsValid()) return found;
        }
        return Handle();
    }

    Handle HandleNext(bool untilEnd) { return Step(true, untilEnd); }
    Handle HandlePrev(bool untilStart) { return Step(false, untilStart); }

    // Siblings after (before) the current view, then those of each parent
    // in turn; past the root, the walk wraps unless it stops at the end.
    Handle Step(bool forward, bool stopAtEnd) {
        Handle cur = current;
        for (Handle parent = GetParentHandle(cur); parent.IsValid(); parent = GetParentHandle(cur)) {
            for (Handle sibling = SiblingHandle(cur, forward); sibling.IsValid();
                 sibling = SiblingHandle(sibling, forward)) {
                const Handle found = FocusableHandle(sibling, forward);
                if (!found.IsValid()) continue;
                current = found;
                return found;
            }
            cur = parent;
        }
        if (stopAtEnd) return Handle();
        current = FocusableHandle(cur, forward);
        return current;
    }

    Handle current;
};

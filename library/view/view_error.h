#pragma once
// The null objects behind handles. Every free slot of the handle table and
// every handle that names no live view resolves to the error view, which
// paints nothing, repaints nothing and otherwise answers like a plain view.
// The error window is the parent of every root view and of the error view;
// it is its own parent, so it answers every question that climbs the parent
// chain itself (nothing, zero or false) instead of passing it on to itself.

#include "library/view/view_window.h"

template <class P>
class LViewWindowError : public LViewWindowTemplate<P> {
public:
    using Base = LViewWindowTemplate<P>;
    using typename Base::Box;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::LPaintContext;

    // The table first, so that it exists before any static view is built.
    static LViewWindowError& GetErrorInstance() {
        HandleTable::GetInstance();
        static LViewWindowError window;
        return window;
    }

    using Base::InvalidateView;
    void Paint(LPaintContext&) override {}
    void InvalidateView() override {}
    void InvalidateRect(Box) override {}
    void Command(int, long) override {}
    void CommandSendToParent() override {}
    void CommandSendToParentWithData(long) override {}
    int MapCharacterUnitsToPixelsX(float) const override { return 0; }
    int MapCharacterUnitsToPixelsY(float) const override { return 0; }
    float GetPixelsFromLogicalPoints(double) const override { return 0; }
    Box ScreenRectGet() override { return Box(); }
    bool MouseCapture(Handle) override { return false; }
    bool MouseRelease() override { return false; }
    bool MouseIsCaptured(Handle) override { return false; }
    void KeyboardFocusSet(Handle, bool) override {}
    void ViewScroll(LViewScrollDirection, int, Box) override {}
    int ScrollOffsetGetX() override { return 0; }
    int ScrollOffsetGetY() override { return 0; }
    void TooltipRunSystem(const char*, int, int) override {}
    void TooltipCloseSystem() override {}
    void BubbleTipRunSystem(const char*, int, int) override {}
    void BubbleTipCloseSystem() override {}
    void ChildrenClipSet(bool) override {}
    void EvTimer(int) override {}

private:
    LViewWindowError() : Base(0) { this->SetParent(*this); }
};

template <class P>
class LViewErrorTemplate : public LViewTemplate<P> {
public:
    using Base = LViewTemplate<P>;
    using typename Base::Box;
    using typename Base::LPaintContext;

    // The table first: filling its slots asks for this view, and must not do
    // so while the view is being built.
    static LViewErrorTemplate& GetErrorInstance() {
        Base::HandleTable::GetInstance();
        static LViewErrorTemplate view;
        return view;
    }

    static bool IsViewError(const LViewTemplate<P>* view) {
        return view == &GetErrorInstance() || view == &LViewWindowError<P>::GetErrorInstance();
    }
    static bool IsViewError(const LViewTemplate<P>& view) { return IsViewError(&view); }

    using Base::InvalidateView;
    void Paint(LPaintContext&) override {}
    void InvalidateView() override {}
    void InvalidateRect(Box) override {}

private:

    LViewErrorTemplate() : Base(LViewWindowError<P>::GetErrorInstance(), 0) {}
};

#pragma once
// The floating box of an open drop-down list: a modeless surface whose only
// child, the scroller (101), fills it.

#include "library/view/view_floating_surface_modeless.h"

template <class P>
class LViewPDLListBoxSurfaceTemplate : public LViewFloatingSurfaceModelessTemplate<P> {
public:
    static constexpr int kScrollerId = 101;

    void Layout() override {
        if (!this->DoesChildViewExist(kScrollerId)) return;
        const auto& r = this->GetRect();
        this->MoveControlPixels(kScrollerId, 0.0f, 0.0f, r.GetWidth(), r.GetHeight());
    }
};

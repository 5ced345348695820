#pragma once
// An image-only button of the toolbar's header row: its image (the hover
// image under the pointer, dimmed when disabled), with no face, frame or
// caption.

#include "library/viewcontrols/view_button_with_image.h"

template <class P>
class LViewToolbarShareLinkButton : public LViewButtonWithImageTemplate<P> {
public:
    using Base = LViewButtonWithImageTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LPaintContext;

    LViewToolbarShareLinkButton(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void Paint(LPaintContext& context) override { this->PaintImage(context, this->GetImages()); }
};

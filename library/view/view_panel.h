#pragma once
// A plain view that fills its rectangle with its background colour: white,
// or the dark window background while the dark theme is on.

#include "library/view/view.h"

template <class P>
class LViewPanelTemplate : public LViewTemplate<P> {
public:
    using View = LViewTemplate<P>;
    using typename View::Box;
    using typename View::Container;
    using typename View::LGuiColor;
    using typename View::LPaintContext;
    using typename View::Platform;

    LViewPanelTemplate(Container& parent, int id, const Box& rect) : View(parent, id, rect) { InitColour(); }
    LViewPanelTemplate(Container& parent, int id) : View(parent, id) { InitColour(); }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        Platform::FillRectAliased(context, this->GetBackgroundColor(), static_cast<int>(r.GetLeft()),
                                  static_cast<int>(r.GetTop()), static_cast<int>(r.GetWidth()),
                                  static_cast<int>(r.GetHeight()));
    }

private:
    void InitColour() {
        this->SetBackgroundColor(Platform::DarkThemeIsEnabledGlobal() ? LGuiColor(Platform::DarkThemeColorBackground())
                                                                      : LGuiColor(255, 255, 255));
    }
};

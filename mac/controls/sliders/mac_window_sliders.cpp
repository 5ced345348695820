// LMacWindow: track bars, stand-alone scroll bars and volume sliders by id.
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/thread_check.h"

namespace {

// A track bar or scroll bar of the window at a backing-aligned frame.
template <class Bar>
LNativeView* SlidersAdd(LMacWindow& window, LNativeView* content, int id, const LNativeRect& frame) {
    zephon::ui::AssertMainThread();
    // Without a content view no bar is made, and null is returned.
    if (content == nullptr) return nullptr;
    // The frame is snapped to the nearest backing pixels at the window's current scale before the
    // bar is built.
    auto bar = std::make_shared<Bar>(LBackingAlignedRect(frame, window.GetBackingScaleFactor(), LAlign::kNearest),
                                     &window);
    bar->setID(id);
    content->addSubview(bar);
    // The dark look is applied only if the window's dark theme is on at the time the bar is
    // created.
    if (window.IsDarkThemeEnabled()) bar->enableDarkTheme(true);
    return bar.get();
}

}  // namespace

LCocoaTrackBarImpl* LMacWindow::GetTrackBarImpl(int id) const { return ControlGetImplById<LCocoaTrackBarImpl>(id); }

LCocoaScrollBarImpl* LMacWindow::GetScrollBarImpl(int id) const { return ControlGetImplById<LCocoaScrollBarImpl>(id); }

LCocoaVolumeSliderImpl* LMacWindow::GetVolumeSliderImpl(int id) const {
    return ControlGetImplById<LCocoaVolumeSliderImpl>(id);
}

LNativeView* LMacWindow::AddTrackBar(int id, int x, int y, int width, int height) {
    return SlidersAdd<LCocoaTrackBarImpl>(*this, hWindow, id, LMakeRect(x, y, width, height));
}

LNativeView* LMacWindow::AddScrollBar(int id, int x, int y, int width, int height) {
    return SlidersAdd<LCocoaScrollBarImpl>(*this, hWindow, id, LMakeRect(x, y, width, height));
}

LNativeView* LMacWindow::AddVolumeSlider(int id, int iconMin, int iconMax, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // The height is always kBarHeight (23 points); only the position and width come from the
    // caller.
    auto slider = std::make_shared<LCocoaVolumeSliderImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, LVolumeSliderLayout::kBarHeight), GetBackingScaleFactor(),
                            LAlign::kNearest));
    // The id must be set before initializeControl, which registers it as the bar's command.
    slider->setID(id);
    slider->initializeControl(this, iconMin, iconMax);
    hWindow->addSubview(slider);
    if (IsDarkThemeEnabled()) {
        slider->enableDarkTheme(true);
        // The inner bar and the two icons also take the dark look, not just the slider view.
        LDarkThemeInitChildControls(slider.get(), true);
    }
    return slider.get();
}

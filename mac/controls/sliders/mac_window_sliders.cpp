// LMacWindow: track bars, stand-alone scroll bars and volume sliders by id.
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/thread_check.h"

LCocoaTrackBarImpl* LMacWindow::GetTrackBarImpl(int id) const { return ControlGetImplById<LCocoaTrackBarImpl>(id); }

LCocoaScrollBarImpl* LMacWindow::GetScrollBarImpl(int id) const { return ControlGetImplById<LCocoaScrollBarImpl>(id); }

LCocoaVolumeSliderImpl* LMacWindow::GetVolumeSliderImpl(int id) const {
    return ControlGetImplById<LCocoaVolumeSliderImpl>(id);
}

LNativeView* LMacWindow::AddTrackBar(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto bar = std::make_shared<LCocoaTrackBarImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest), this);
    bar->setID(id);
    hWindow->addSubview(bar);
    if (IsDarkThemeEnabled()) bar->enableDarkTheme(true);
    return bar.get();
}

LNativeView* LMacWindow::AddScrollBar(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto bar = std::make_shared<LCocoaScrollBarImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest), this);
    bar->setID(id);
    hWindow->addSubview(bar);
    if (IsDarkThemeEnabled()) bar->enableDarkTheme(true);
    return bar.get();
}

LNativeView* LMacWindow::AddVolumeSlider(int id, int iconMin, int iconMax, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto slider = std::make_shared<LCocoaVolumeSliderImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, LVolumeSliderLayout::kBarHeight), GetBackingScaleFactor(),
                            LAlign::kNearest));
    slider->setID(id);
    slider->initializeControl(this, iconMin, iconMax);
    hWindow->addSubview(slider);
    if (IsDarkThemeEnabled()) {
        slider->enableDarkTheme(true);
        LDarkThemeInitChildControls(slider.get(), true);
    }
    return slider.get();
}

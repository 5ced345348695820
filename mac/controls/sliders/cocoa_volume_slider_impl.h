#pragma once
// LCocoaVolumeSliderImpl: a volume control: a horizontal track bar between a
// minimum-volume icon on the left and a maximum-volume icon on the right,
// with an integer level. While the bar moves it sends the control's id to
// its window. Main thread only.

#include <cstdint>
#include <memory>

#include "mac/shell/native_view.h"

class LCocoaImageControlImpl;
class LCocoaTrackBarImpl;
class LMacWindow;

// Where the parts stand in a view `width` points wide, in points: the bar
// after the minimum icon and a gap, as wide as the rest leaves beside the
// two icons (never below 0), the maximum icon right after it.
struct LVolumeSliderLayout {
    static constexpr double kIconSize = 23;
    static constexpr double kGap = 5;
    static constexpr double kBarHeight = 23;

    double barX = 0;
    double barWidth = 0;
    double maxIconX = 0;
};
LVolumeSliderLayout LVolumeSliderLayoutFor(double width, double minIconWidth);

class LCocoaVolumeSliderImpl : public LNativeView {
public:
    // initWithRect: the view alone; initializeControl builds the parts.
    explicit LCocoaVolumeSliderImpl(const LNativeRect& frame);
    ~LCocoaVolumeSliderImpl() override;

    // Before initializeControl, which registers the id as the bar's command.
    void setID(int id) { setTag(id); }
    // Once: the icons from the image resources with the numbers, the bar
    // (0 to 100, no tick marks, with its value tip), all laid out.
    void initializeControl(LMacWindow* window, int iconVolMin, int iconVolMax);

    void setLevel(int level);
    int level() const;
    void setMinLevel(int level);
    int minLevel() const;
    void setMaxLevel(int level);
    int maxLevel() const;
    // The two icons' widths together, in whole points.
    int64_t minimumWidthPoints() const { return minimumWidth_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override;
    // The bar and both icons.
    void setEnabled(bool enabled) override;
    void setFrame(const LNativeRect& frame) override;
    bool mouseDown(const LNativeEvent& event) override;

    LMacWindow* llibWindow() const { return pWindow; }
    LCocoaTrackBarImpl* slider() const { return slider_.get(); }
    LCocoaImageControlImpl* viewVolMin() const { return viewVolMin_.get(); }
    LCocoaImageControlImpl* viewVolMax() const { return viewVolMax_.get(); }

private:
    void layout();

    LMacWindow* pWindow = nullptr;
    std::shared_ptr<LCocoaTrackBarImpl> slider_;
    std::shared_ptr<LCocoaImageControlImpl> viewVolMin_;
    std::shared_ptr<LCocoaImageControlImpl> viewVolMax_;
    int64_t minimumWidth_ = 0;
};

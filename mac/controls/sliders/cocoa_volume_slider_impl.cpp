/*
 * Builds a volume control from a track bar set between two icon views, laid out in a row.
 * LVolumeSliderLayoutFor derives the bar position, bar width and max-icon position from the view
 * width, and layout applies them on every setFrame. initializeControl must run first: until it
 * does, the level getters return 0, the setters do nothing and layout returns at once.
 */
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"

#include <algorithm>
#include <cmath>

#include "mac/controls/control_command_keys.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "platform/ui/thread_check.h"

namespace {

double ImageWidth(const LCocoaImageControlImpl& view) {
    if (!view.image()) return 0;
    LGuiCocoaImage image;
    // The image is retained into a wrapper only to read its size; the height is ignored.
    image.AssignAndRetain(view.image());
    int width = 0, height = 0;
    image.GetSize(width, height);
    return width;
}

}  // namespace

LVolumeSliderLayout LVolumeSliderLayoutFor(double width, double minIconWidth) {
    LVolumeSliderLayout l;
    // Too narrow for both icons and the gap: the bar shrinks to nothing
    // instead of turning negative.
    l.barWidth = std::max(0.0, std::trunc(width - 2 * LVolumeSliderLayout::kIconSize - LVolumeSliderLayout::kGap));
    l.barX = LVolumeSliderLayout::kGap + minIconWidth;
    // The max icon follows the bar, one icon width and one gap past the bar's width.
    l.maxIconX = l.barWidth + LVolumeSliderLayout::kIconSize + LVolumeSliderLayout::kGap;
    return l;
}

LCocoaVolumeSliderImpl::LCocoaVolumeSliderImpl(const LNativeRect& frame) : LNativeView(frame) {}

LCocoaVolumeSliderImpl::~LCocoaVolumeSliderImpl() { zephon::ui::AssertMainThread(); }

void LCocoaVolumeSliderImpl::initializeControl(LMacWindow* window, int iconVolMin, int iconVolMax) {
    zephon::ui::AssertMainThread();
    // A second call keeps the first window, icons and slider.
    if (slider_) return;  // built once
    pWindow = window;
    slider_ = std::make_shared<LCocoaTrackBarImpl>(LMakeRect(0, -300, 500, LVolumeSliderLayout::kBarHeight), window);
    // The inner slider is given this view's tag together with the change key.
    slider_->setCommandId(tag(), &keyCmdTrackBarChanged);
    // The inner slider gets no tick marks, a 0 to 100 range and the value tip while dragging.
    slider_->setNumberOfTickMarks(0);
    slider_->setMinValue(0);
    slider_->setMaxValue(100);
    slider_->setShowToolTip(true);

    viewVolMin_ = std::make_shared<LCocoaImageControlImpl>(LMakeRect(0, 0, 0, 0));
    viewVolMin_->setImageWithResourceID(iconVolMin);
    viewVolMax_ = std::make_shared<LCocoaImageControlImpl>(LMakeRect(0, 0, 0, 0));
    viewVolMax_->setImageWithResourceID(iconVolMax);
    // This is the sum of both icon images' own widths, with 0 for a missing image.
    minimumWidth_ = int64_t(ImageWidth(*viewVolMin_) + ImageWidth(*viewVolMax_));

    const double icon = LVolumeSliderLayout::kIconSize;
    // Only the min icon gets a fixed frame here; the bar and the max icon are placed by layout.
    viewVolMin_->setFrame(LMakeRect(0, 0, icon, icon));
    addSubview(viewVolMin_);
    addSubview(slider_);
    addSubview(viewVolMax_);
    layout();
}

void LCocoaVolumeSliderImpl::layout() {
    if (!slider_) return;
    // The min icon's frame width, set during initialization, decides where the bar starts.
    const LVolumeSliderLayout l = LVolumeSliderLayoutFor(frame().size.width, viewVolMin_->frame().size.width);
    slider_->setFrame(LMakeRect(l.barX, 0, l.barWidth, LVolumeSliderLayout::kBarHeight));
    viewVolMax_->setFrame(LMakeRect(l.maxIconX, 0, LVolumeSliderLayout::kIconSize, LVolumeSliderLayout::kIconSize));
}

void LCocoaVolumeSliderImpl::setFrame(const LNativeRect& frame) {
    LNativeView::setFrame(frame);
    layout();
}

void LCocoaVolumeSliderImpl::setLevel(int level) {
    if (slider_) slider_->setDoubleValue(level);
}

// Reads go through intValue, so fractional values are truncated.
int LCocoaVolumeSliderImpl::level() const { return slider_ ? slider_->intValue() : 0; }

void LCocoaVolumeSliderImpl::setMinLevel(int level) {
    if (slider_) slider_->setMinValue(level);
}

int LCocoaVolumeSliderImpl::minLevel() const { return slider_ ? int(slider_->minValue()) : 0; }

void LCocoaVolumeSliderImpl::setMaxLevel(int level) {
    if (slider_) slider_->setMaxValue(level);
}

int LCocoaVolumeSliderImpl::maxLevel() const { return slider_ ? int(slider_->maxValue()) : 0; }

// Before initializeControl, the view's own enabled state answers.
bool LCocoaVolumeSliderImpl::isEnabled() const { return slider_ ? slider_->isEnabled() : LNativeView::isEnabled(); }

void LCocoaVolumeSliderImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    if (!slider_) return;
    slider_->setEnabled(enabled);
    viewVolMin_->setEnabled(enabled);
    viewVolMax_->setEnabled(enabled);
}

bool LCocoaVolumeSliderImpl::mouseDown(const LNativeEvent&) {
    loseEditControlFocus();
    // Edit focus is dropped and false is returned, so the press is not consumed here.
    return false;
}

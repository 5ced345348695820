/*
 * Implements the window content view. Drawing takes the first background path that applies: a hook
 * attached under kPaintBackgroundKey, a transparent clear when not opaque, a solid dark grey fill,
 * or the theme background. Enabling and disabling go through LSetEnabledKeepingDisabled with the
 * weak child list, and an embedded window also follows its superview's enabled state. Radio button
 * groups used in the window are kept alive in arrRBGroups while the current one is tracked by a
 * raw pointer.
 */
#include "mac/shell/cocoa_window_content_view.h"

#include <algorithm>

#include "library/system/info/os_version.h"
#include "platform/ui/thread_check.h"

// As with the window keys, the address of this constant is the key.
const unsigned char kPaintBackgroundKey = 0;

LCocoaWindowContentView::LCocoaWindowContentView(const LNativeRect& rect, LMacWindow* window)
    : LCocoaViewBase(rect, window) {
    setOpaque(true);
}

void LCocoaWindowContentView::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    zephon::ui::AssertMainThread();
    const LNativeRect b = bounds();
    // A hook takes over all painting and is given the full bounds, not just the dirty area.
    if (auto* painter = dynamic_cast<LPaintBackgroundHook*>(LAssociatedData::GetDataDirect(this, &kPaintBackgroundKey))) {
        painter->EvPaint(context, b);
        return;
    }
    const zephon::ui::Rect all{0, 0, b.size.width, b.size.height};
    if (!opaque_) {
        // A non-opaque view only clears the dirty area and paints nothing over it.
        context.Clear(zephon::ui::Rect{dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height});
        return;
    }
    if (_hasDarkBackground) {
        // 75 / 255 gives about 0.294 for each of red, green and blue, at full alpha.
        context.FillRect(all, kDarkGrey / 255.0, kDarkGrey / 255.0, kDarkGrey / 255.0, 1.0);
        return;
    }
    context.FillThemeBackground(all);
}

void LCocoaWindowContentView::frameDidChange() {
    zephon::ui::AssertMainThread();
    if (auto* painter = dynamic_cast<LPaintBackgroundHook*>(LAssociatedData::GetDataDirect(this, &kPaintBackgroundKey))) {
        painter->EvFrameChange();
    }
    if (IsOSBigSurOrLater()) LMacInvalidateHierarchy(this);
}

void LCocoaWindowContentView::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    // A call with the state already in force returns early, so the children are touched only on a
    // real change.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    LSetEnabledKeepingDisabled(*this, enabled, arrDisabledChildren);
    setNeedsDisplay(true);
}

bool LCocoaWindowContentView::isEnabled() const {
    zephon::ui::AssertMainThread();
    // An embedded window is enabled only while both it and its superview are, and the superview is
    // asked only if it answers isEnabled.
    if (_isParentEmbeddedWindow && superview() != nullptr && superview()->respondsToIsEnabled()) {
        return enabled_ && superview()->isEnabled();
    }
    return enabled_;
}

void LCocoaWindowContentView::setHasDarkBackground(bool dark) {
    zephon::ui::AssertMainThread();
    _hasDarkBackground = dark;
    setNeedsDisplay(true);
}

void LCocoaWindowContentView::setCurrentRadioButtonGroup(LNativeView* group) {
    zephon::ui::AssertMainThread();
    if (group == nullptr) return;
    // Groups are matched by pointer, so each is stored once; since a group is in the list before
    // it becomes current, the shared_ptr keeps the raw current pointer's target alive, and a null
    // group leaves the current one unchanged.
    const bool known = std::any_of(arrRBGroups.begin(), arrRBGroups.end(),
                                   [group](const std::shared_ptr<LNativeView>& g) { return g.get() == group; });
    if (!known) arrRBGroups.push_back(group->shared_from_this());
    _currentRadioButtonGroup = group;
}

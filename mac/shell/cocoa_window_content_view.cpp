#include "mac/shell/cocoa_window_content_view.h"

#include <algorithm>

#include "library/system/info/os_version.h"

const unsigned char kPaintBackgroundKey = 0;

LCocoaWindowContentView::LCocoaWindowContentView(const LNativeRect& rect, LMacWindow* window)
    : LCocoaViewBase(rect, window) {
    setOpaque(true);
}

void LCocoaWindowContentView::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    const LNativeRect b = bounds();
    if (auto* painter = dynamic_cast<LPaintBackgroundHook*>(LAssociatedData::GetDataDirect(this, &kPaintBackgroundKey))) {
        painter->EvPaint(context, b);
        return;
    }
    const zephon::ui::Rect all{0, 0, b.size.width, b.size.height};
    if (!opaque_) {
        context.Clear(zephon::ui::Rect{dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height});
        return;
    }
    if (_hasDarkBackground) {
        context.FillRect(all, kDarkGrey / 255.0, kDarkGrey / 255.0, kDarkGrey / 255.0, 1.0);
        return;
    }
    context.FillThemeBackground(all);
}

void LCocoaWindowContentView::frameDidChange() {
    if (auto* painter = dynamic_cast<LPaintBackgroundHook*>(LAssociatedData::GetDataDirect(this, &kPaintBackgroundKey))) {
        painter->EvFrameChange();
    }
    if (IsOSBigSurOrLater()) LMacInvalidateHierarchy(this);
}

void LCocoaWindowContentView::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) arrDisabledChildren.clear();
    for (const auto& child : subviews()) {
        if (!child->respondsToIsEnabled()) continue;
        if (!enabled) {
            if (child->isEnabled()) {
                child->setEnabled(false);
            } else {
                arrDisabledChildren.push_back(child.get());
            }
        } else if (std::find(arrDisabledChildren.begin(), arrDisabledChildren.end(), child.get()) ==
                   arrDisabledChildren.end()) {
            child->setEnabled(true);
        }
    }
    setNeedsDisplay(true);
}

bool LCocoaWindowContentView::isEnabled() const {
    if (_isParentEmbeddedWindow && superview() != nullptr && superview()->respondsToIsEnabled()) {
        return enabled_ && superview()->isEnabled();
    }
    return enabled_;
}

void LCocoaWindowContentView::setHasDarkBackground(bool dark) {
    _hasDarkBackground = dark;
    setNeedsDisplay(true);
}

void LCocoaWindowContentView::setCurrentRadioButtonGroup(LNativeView* group) {
    if (group == nullptr) return;
    const bool known = std::any_of(arrRBGroups.begin(), arrRBGroups.end(),
                                   [group](const std::shared_ptr<LNativeView>& g) { return g.get() == group; });
    if (!known) arrRBGroups.push_back(group->shared_from_this());
    _currentRadioButtonGroup = group;
}

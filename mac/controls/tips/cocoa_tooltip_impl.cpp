#include "mac/controls/tips/cocoa_tooltip_impl.h"

#include <algorithm>

#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "platform/ui/controls/tip_panel.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/window.h"

namespace {

// Space between a control and the bubble beside it, and how far left of the
// control's centre the panel starts, in points.
constexpr double kTipGap = 2;
constexpr double kTipArrowInset = 16;

bool TipIsPress(zephon::ui::EventType type) {
    using zephon::ui::EventType;
    return type == EventType::kLeftMouseDown || type == EventType::kRightMouseDown ||
           type == EventType::kOtherMouseDown;
}

}  // namespace

LCocoaTooltipImpl::LCocoaTooltipImpl(const char* text, bool bubbleTipShape)
    : panel_(std::make_unique<zephon::ui::TipPanel>()), bubble_(bubbleTipShape) {
    zephon::ui::AssertMainThread();
    panel_->SetText(text != nullptr ? text : "");
    panel_->onParentDeactivated = [this] { hide(); };
}

LCocoaTooltipImpl::~LCocoaTooltipImpl() {
    zephon::ui::AssertMainThread();
    hide();
    panel_->onParentDeactivated = nullptr;
}

void LCocoaTooltipImpl::setParentWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    parent_ = window != nullptr ? window->weak_from_this() : std::weak_ptr<LNativeWindow>();
    panel_->SetParent(window != nullptr ? window->platform().native() : nullptr);
}

LNativeWindow* LCocoaTooltipImpl::parentWindow() const { return parent_.lock().get(); }

void LCocoaTooltipImpl::setText(const char* text) { panel_->SetText(text != nullptr ? text : ""); }

std::string LCocoaTooltipImpl::text() const { return panel_->Text(); }

zephon::ui::Point LCocoaTooltipImpl::origin() const { return panel_->Origin(); }

void LCocoaTooltipImpl::moveToControl(LNativeView* view) {
    zephon::ui::AssertMainThread();
    zephon::ui::Point control;
    if (view == nullptr || !view->rootOrigin(control)) return;
    const auto size = view->frame().size;
    const double width = panel_->Width(), height = panel_->Height();
    // The monitor showing the control's centre, else the first one.
    zephon::ui::Rect screen{control.x, control.y, width, height};
    const zephon::ui::Point centre{control.x + size.width / 2, control.y + size.height / 2};
    const std::vector<zephon::ui::Monitor> monitors = zephon::ui::Monitors();
    for (const zephon::ui::Monitor& m : monitors) {
        if (m.geometry.Contains(centre)) {
            screen = m.geometry;
            break;
        }
    }
    if (screen.width == width && !monitors.empty()) screen = monitors.front().geometry;
    zephon::ui::Point at;
    at.x = std::clamp(centre.x - kTipArrowInset, screen.x, std::max(screen.x, screen.x + screen.width - width));
    const double below = control.y + size.height + kTipGap;
    arrowOnTop_ = below + height <= screen.y + screen.height;
    at.y = arrowOnTop_ ? below : std::max(screen.y, control.y - kTipGap - height);
    panel_->MoveTo(at);
}

void LCocoaTooltipImpl::moveToScreenPixel(int x, int y) {
    zephon::ui::AssertMainThread();
    const LNativeRect global = LMacWindow::ConvertScreenRectPixelsToPoints(LMakeRect(x, y, 1, 1), nullptr);
    const zephon::ui::Rect root = LRootRectFromGlobal(global, LNativeScreens::PrimaryRootGeometry());
    panel_->MoveTo(zephon::ui::Point{root.x, root.y});
}

void LCocoaTooltipImpl::show() {
    zephon::ui::AssertMainThread();
    std::shared_ptr<LNativeWindow> parent = parent_.lock();
    if (!parent || !parent->isVisible()) return;
    const bool floatingPanel = parent->isPanel() && parent->level() == LNativeWindow::kFloatingLevel;
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    if (!floatingPanel && modal != nullptr && modal != parent.get()) return;
    level_ = LNativeWindow::kPopUpMenuLevel;
    panel_->Show();
    hideInterval_ = kHideAfterMs;
    hideTimer_.Start(kHideAfterMs, [this] { hide(); });
    if (pressMonitor_ == 0) {
        pressMonitor_ = zephon::ui::AddEventMonitor([this](const zephon::ui::Event& event) {
            if (TipIsPress(event.type)) hide();
            return false;
        });
    }
}

void LCocoaTooltipImpl::hide() {
    zephon::ui::AssertMainThread();
    panel_->Hide();
    hideTimer_.Cancel();
    hideInterval_ = 0;
    if (pressMonitor_ != 0) {
        zephon::ui::RemoveEventMonitor(pressMonitor_);
        pressMonitor_ = 0;
    }
}

bool LCocoaTooltipImpl::isVisible() const { return panel_->IsVisible(); }

unsigned LCocoaTooltipImpl::hideTimerInterval() const { return hideTimer_.IsArmed() ? hideInterval_ : 0; }

/*
 * Chooses where a tip panel goes, lays it out and shows or hides it. The view measures and paints
 * the tip, and the platform panel puts it on screen. The pixel and in-control moves end in
 * moveToScreenPoint; moveToControl has its own placement call. Both get an anchor and a placement
 * from the placement helpers, which are given the view's size for each arrow side. updateTooltip
 * then sets the arrow side, lays out, moves and resizes the panel and redraws it. show arms a hide
 * timer and an application-wide press monitor, and hide removes both, so the two come and go
 * together.
 */
#include "mac/controls/tips/cocoa_tooltip_impl.h"

#include "mac/controls/tips/tooltip_placement.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "platform/ui/controls/tip_panel.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/window.h"

namespace {

// True only for a button press of the left, right or other mouse button; every other event type
// leaves the tip up.
bool TipIsPress(zephon::ui::EventType type) {
    using zephon::ui::EventType;
    return type == EventType::kLeftMouseDown || type == EventType::kRightMouseDown ||
           type == EventType::kOtherMouseDown;
}

}  // namespace

LCocoaTooltipImpl::LCocoaTooltipImpl(const char* text, bool bubbleTipShape)
    : view_(text, bubbleTipShape), panel_(std::make_unique<zephon::ui::TipPanel>()) {
    zephon::ui::AssertMainThread();
    // The panel paints by handing its cairo context to the view at the view's current frame size;
    // if no graphics context can be made, that frame draws nothing.
    panel_->onDraw = [this](cairo_t* cr) {
        const CGSize size = view_.frame().size;
        auto context = zephon::paint::GraphicsContext::CreateForCairo(cr, size.height);
        if (context) view_.drawRect(*context, zephon::paint::MakeRect(0, 0, size.width, size.height));
    };
    // When the parent stops being active, the panel calls back and the tip hides, which also stops
    // the timer and the press monitor.
    panel_->onParentDeactivated = [this] { hide(); };
    // A null text means no text and no size, so layout waits for setText. An empty string is a
    // text and is laid out here.
    if (view_.hasText()) {
        view_.relayout();
        resizeContent();
    }
}

LCocoaTooltipImpl::~LCocoaTooltipImpl() {
    zephon::ui::AssertMainThread();
    // hide runs first because the press monitor's callback captures this; the panel callbacks,
    // which also capture this, are cleared next.
    hide();
    panel_->onParentDeactivated = nullptr;
    panel_->onDraw = nullptr;
}

void LCocoaTooltipImpl::setParentWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    // Only a weak reference is kept, so parentWindow answers null once the window is gone.
    parent_ = window != nullptr ? window->weak_from_this() : std::weak_ptr<LNativeWindow>();
    panel_->SetParent(window != nullptr ? window->platform().native() : nullptr);
}

LNativeWindow* LCocoaTooltipImpl::parentWindow() const { return parent_.lock().get(); }

void LCocoaTooltipImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    // Setting the same text again returns before any layout. A null text on a view that already
    // has none also does nothing.
    if (text != nullptr && view_.hasText() && view_.shownText() == text) return;
    if (text == nullptr && !view_.hasText()) return;
    view_.setText(text);
    // A null text only drops the view's text; the panel is neither moved nor resized.
    if (text == nullptr) return;
    const CGSize size = view_.getSize();
    // The tip is laid out again at its current anchor only when the measured size is at least one
    // point in each direction.
    if (size.width >= 1 && size.height >= 1) updateTooltip();
}

int LCocoaTooltipImpl::getArrowSideFor(int place) { return LTooltipArrowSideFor(place); }

// Uses the rectangle's own size, not the view's, with the current placement.
CGRect LCocoaTooltipImpl::offsetTooltipRect(const CGRect& rect) const {
    return LTooltipOffsetRect(place_, rect.origin, rect.size);
}

// Returns one rectangle per monitor for the placement helpers; the list is empty when there are no
// monitors.
std::vector<CGRect> LCocoaTooltipImpl::Screens() {
    std::vector<CGRect> screens;
    for (const zephon::ui::Monitor& monitor : zephon::ui::Monitors()) {
        const zephon::ui::Rect& g = monitor.geometry;
        screens.push_back(zephon::paint::MakeRect(g.x, g.y, g.width, g.height));
    }
    return screens;
}

bool LCocoaTooltipImpl::isTooltipFit() const {
    // Tests the current anchor and placement at the size the view would have for that placement's
    // arrow side, without touching the layout.
    const CGRect rect = LTooltipOffsetRect(place_, anchor_, sizeForSide(getArrowSideFor(place_)));
    return LTooltipFits(rect, anchor_, Screens());
}

void LCocoaTooltipImpl::updateTooltip() {
    zephon::ui::AssertMainThread();
    // The arrow side must be set before relayout because the size depends on it. In the bubble
    // shape, a top arrow adds 7 points to the height and a left arrow adds 7 to the width.
    view_.setArrowSide(getArrowSideFor(place_));
    view_.relayout();
    // The frame of the new size, so that the arrow's point lands on the anchor.
    const CGRect frame = LTooltipOffsetRect(place_, anchor_, view_.getSize());
    panel_->MoveTo({frame.origin.x, frame.origin.y});
    resizeContent();
    panel_->Redraw();
}

void LCocoaTooltipImpl::resizeContent() {
    const CGSize size = view_.getSize();
    panel_->SetSize(size.width, size.height);
}

void LCocoaTooltipImpl::moveToScreenPoint(CGPoint root) {
    zephon::ui::AssertMainThread();
    // A tip without text is never moved, so its anchor and placement stay unchanged.
    if (!view_.hasText()) return;
    // The helper is given sizes per arrow side through a callback, so it can try several
    // placements; the view's cached measurement keeps these calls cheap.
    const LTooltipPlacement placement =
        LTooltipPlaceAtPoint(root, place_, [this](int side) { return sizeForSide(side); }, Screens());
    anchor_ = placement.anchor;
    place_ = placement.place;
    updateTooltip();
}

void LCocoaTooltipImpl::moveToControl(LNativeView* control) {
    zephon::ui::AssertMainThread();
    if (!view_.hasText() || control == nullptr) return;
    // The control is recorded even if its root origin cannot be found and the move is then
    // abandoned.
    control_ = control->weak_from_this();
    zephon::ui::Point origin;
    if (!control->rootOrigin(origin)) return;
    const auto size = control->frame().size;
    const CGRect frame = zephon::paint::MakeRect(origin.x, origin.y, size.width, size.height);
    const LTooltipPlacement placement =
        LTooltipPlaceAtControl(frame, place_, [this](int side) { return sizeForSide(side); }, Screens());
    anchor_ = placement.anchor;
    place_ = placement.place;
    updateTooltip();
}

void LCocoaTooltipImpl::moveToPoint(CGPoint point, LNativeView* control) {
    zephon::ui::AssertMainThread();
    if (!view_.hasText() || control == nullptr) return;
    control_ = control->weak_from_this();
    zephon::ui::Point origin;
    if (!control->rootOrigin(origin)) return;
    // The point is in the control's own points, so adding the root origin gives root space. For
    // example, (4, 10) in a control at (100, 200) becomes (104, 210).
    moveToScreenPoint({origin.x + point.x, origin.y + point.y});
}

void LCocoaTooltipImpl::moveToScreenPixel(int x, int y) {
    zephon::ui::AssertMainThread();
    // The pixel becomes a 1 by 1 rectangle so it can go through the rectangle conversion to
    // points. It is then moved from global space into the primary screen's root space, and only
    // its origin is used.
    const LNativeRect global = LMacWindow::ConvertScreenRectPixelsToPoints(LMakeRect(x, y, 1, 1), nullptr);
    const zephon::ui::Rect root = LRootRectFromGlobal(global, LNativeScreens::PrimaryRootGeometry());
    moveToScreenPoint({root.x, root.y});
}

zephon::ui::Point LCocoaTooltipImpl::origin() const { return panel_->Origin(); }

CGSize LCocoaTooltipImpl::size() const { return {panel_->Width(), panel_->Height()}; }

void LCocoaTooltipImpl::show() {
    zephon::ui::AssertMainThread();
    std::shared_ptr<LNativeWindow> parent = parent_.lock();
    if (!parent || !parent->isVisible()) return;
    const bool floatingPanel = parent->isPanel() && parent->level() == LNativeWindow::kFloatingLevel;
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    // While a modal window is up, the tip shows only over that window or over a floating panel.
    if (!floatingPanel && modal != nullptr && modal != parent.get()) return;
    // Any running timer is cancelled first, so a repeated show restarts the full hide delay.
    invalidateTimer();
    hideInterval_ = hideAfterMs_;
    hideTimer_.Start(hideAfterMs_, [this] { hide(); });
    // The monitor is added once per showing and reused by later shows until hide removes it.
    if (pressMonitor_ == 0) {
        // Watches every press and consumes none: the click still arrives.
        pressMonitor_ = zephon::ui::AddEventMonitor([this](const zephon::ui::Event& event) {
            if (TipIsPress(event.type)) hide();
            return false;
        });
    }
    // Set only here; hide does not reset it.
    level_ = LNativeWindow::kPopUpMenuLevel;
    panel_->Show();
    shown_ = true;
}

void LCocoaTooltipImpl::invalidateTimer() {
    hideTimer_.Cancel();
    // Cleared together with the timer so that hideTimerInterval reads 0 after a cancel.
    hideInterval_ = 0;
}

void LCocoaTooltipImpl::hide() {
    zephon::ui::AssertMainThread();
    shown_ = false;
    invalidateTimer();
    panel_->Hide();
    // A monitor id of 0 means none is installed, so hide can also run when nothing was shown.
    if (pressMonitor_ != 0) {
        zephon::ui::RemoveEventMonitor(pressMonitor_);
        pressMonitor_ = 0;
    }
}

// Asks the panel itself, while isShown reports this object's own flag.
bool LCocoaTooltipImpl::isVisible() const { return panel_->IsVisible(); }

unsigned LCocoaTooltipImpl::hideTimerInterval() const { return hideTimer_.IsArmed() ? hideInterval_ : 0; }

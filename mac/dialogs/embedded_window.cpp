/*
 * Runs a dialog as a view inside another window's view, optionally wrapped in the member scroll
 * view whose bars appear when the laid-out content exceeds the visible area. Both Init overloads
 * go through EmbeddedWindowInitCommon, which creates the view, wires the scroll view, decides
 * opacity and registers with the parent, and then through InitFinish, which creates and lays out
 * the controls. After that, MovePixels, RelayoutWindow and SetContentSize drive LayoutControls.
 * LayoutControls hands the two-pass bar decision to LEmbeddedWindowLayout. Destroy and ReleaseView
 * undo the registration and clear parentWindow, which makes later moves and relayouts return at
 * once.
 */
#include "mac/dialogs/embedded_window.h"

#include <algorithm>

#include "library/system/cf/associated_data.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/notification_center.h"
#include "mac/dialogs/embedded_window_layout.h"
#include "platform/ui/thread_check.h"

LEmbeddedWindow::LEmbeddedWindow(bool horizontalScrollBar, bool verticalScrollBar, bool)
    : scrollView(true, true), bHorizontalScrollBar(horizontalScrollBar), bVerticalScrollBar(verticalScrollBar) {
    // The window part shows, hides and enables the scroll view instead of
    // the bare view.
    bEmbeddedHScroll = horizontalScrollBar;
    bEmbeddedVScroll = verticalScrollBar;
    // The base class works through this pointer to the member scroll view, so the pointer is valid
    // only as long as this object is.
    pEmbeddedScrollView = &scrollView;
}

LEmbeddedWindow::~LEmbeddedWindow() {
    // The owner should have called Destroy; a view left behind must not
    // point at a window that is gone.
    if (GetWindowHandle() != nullptr) ReleaseView();
}

// Shared by both Init overloads. Returns false when no view is made, when bars are wanted but
// there is no scroll view, or when the real parent has no platform window. Returns true without
// registering when there is no window manager.
bool LEmbeddedWindow::EmbeddedWindowInitCommon(LWindow& parent) {
    zephon::ui::AssertMainThread();
    bDarkTheme = parent.IsDarkThemeEnabled();
    LDarkThemeScrollHostInstall();
    LNativeView* view = CreateEmbeddedWindow(parent, bHorizontalScrollBar, bVerticalScrollBar);
    if (view == nullptr) return false;
    if (HasScrollBars()) {
        LCustomCocoaScrollView* scroll = GetEmbeddedScrollView();
        if (scroll == nullptr) return false;
        // With bars, the created view becomes the document of the scroll view, and the scroll view
        // is what sits in the parent.
        scrollView.Init(parent, scroll, view);
    }
    // A see-through parent, or one that paints its own background, shows
    // through this view too.
    auto* parentEmbedded = dynamic_cast<LEmbeddedWindow*>(&parent);
    if ((parentEmbedded != nullptr && !parentEmbedded->IsOpaque()) ||
        (parent.GetWindowHandle() != nullptr &&
         LAssociatedData::GetDataDirect(parent.GetWindowHandle(), &kPaintBackgroundKey) != nullptr)) {
        bOpaque = false;
    }
    // Only content views of this class take the opacity flag; any other view keeps its own.
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(view)) content->setOpaqueView(bOpaque);
    LMacWindow* real = parent.GetRealParent();
    if (real == nullptr || real->GetPlatformWindow() == nullptr) return false;
    // Here parentWindow stays null, so MovePixels and RelayoutWindow return at once for this
    // window.
    if (real->GetWindowManager() == nullptr) return true;
    // CreateEmbeddedWindow registered this window with the manager.
    SetThisProperty(this);
    SetParent(&parent);
    parentWindow = &parent;
    // Text in this window is measured with the real window's character sizes.
    UpdateCharacterSizes(real->GetCharWidthPixels(), real->GetCharHeightPixels(), real->GetCharWidthPoints(),
                         real->GetCharHeightPoints());
    // Posted, so the ready command is handled after Init has returned.
    PostCommand(kCmdReady);
    return true;
}

// The first move sizes the view before InitDialog creates the controls; it stops before
// LayoutControls because the ready flag is still off. The second move, made after the flag is set,
// lays out the controls that now exist.
void LEmbeddedWindow::InitFinish(int width, int height) {
    MovePixels(0, 0, width, height);
    InitDialog();
    bReadyToCallLayoutControls = true;
    MovePixels(0, 0, width, height);
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& parent, int width, int height) {
    zephon::ui::AssertMainThread();
    EmbeddedWindowInitCommon(parent);
    InitFinish(width, height);
}

void LEmbeddedWindow::Init(LWindow& parent, const LDialogGenData& data) {
    zephon::ui::AssertMainThread();
    bLxaGenerated = true;
    EmbeddedWindowInitCommon(parent);
    data.CreateControlsEmbeddedWindow(*this);
    int minWidth = 0, minHeight = 0;
    // An empty layout table leaves both minimums at 0, so the template's size decides.
    if (!layoutRoot.IsEmpty()) layoutRoot.GetMinimumFullSize(minWidth, minHeight);
    const int width = std::max(GetPixelsFromLogicalPoints(data.GetWidth()), minWidth);
    // Example: template height 200 px, table minimum 190 px, bottom inset 20 px: max(200, 210) =
    // 210.
    const int height = std::max(GetPixelsFromLogicalPoints(data.GetHeight()), minHeight + GetBottomLayoutInset());
    // The content gets its full size before the first move, so the scroll view already knows what
    // it scrolls.
    if (HasScrollBars()) scrollView.SetContentSize(width, height);
    InitFinish(width, height);
}

void LEmbeddedWindow::MovePixels(int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (parentWindow == nullptr) return;
    bool vertical = false, horizontal = false;
    if (HasScrollBars()) {
        scrollView.MoveScrollViewPixels(x, y, width, height);
        vertical = scrollView.IsVScrollVisible();
        horizontal = scrollView.IsHScrollVisible();
        // Controls get only the area beside a shown bar. Example: 400 px wide with a 15 px
        // vertical bar lays out in 385 px.
        if (vertical) width -= scrollView.GetVScrollBarWidthPixels();
        if (horizontal) height -= scrollView.GetHScrollBarHeightPixels();
    } else {
        parentWindow->MoveControlPixels(GetWindowHandle(), x, y, width, height);
    }
    if (!IsReadyToCallLayoutControls()) return;
    LayoutControls(0, 0, width, height);
    // Laying out may have made a bar appear or go: the room it takes or
    // gives back goes to the controls once more.
    bool changed = false;
    if (bVerticalScrollBar && scrollView.IsVScrollVisible() != vertical) {
        // The bar was shown before and is now hidden: its width is given back. It is shown now but
        // was not: its width is taken off. Example: 385 becomes 400, or 400 becomes 385.
        width += vertical ? scrollView.GetVScrollBarWidthPixels() : -scrollView.GetVScrollBarWidthPixels();
        changed = true;
    }
    if (bHorizontalScrollBar && scrollView.IsHScrollVisible() != horizontal) {
        height += horizontal ? scrollView.GetHScrollBarHeightPixels() : -scrollView.GetHScrollBarHeightPixels();
        changed = true;
    }
    if (changed) LayoutControls(0, 0, width, height);
    // Controls left outside the view are drawn afresh when they come in.
    if (LNativeView* view = GetWindowHandle()) {
        for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(view->subviews())) {
            // Only children whose frame misses the view's bounds entirely are invalidated; partly
            // visible children are left alone.
            if (LRectIsEmpty(LRectIntersection(child->frame(), view->bounds()))) LMacInvalidateHierarchy(child.get());
        }
    }
}

// Without bars this is the dialog's plain layout. With bars the table may be laid out twice, and
// the scroll view's content is resized to what the table needs.
void LEmbeddedWindow::LayoutControls(int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (layoutRoot.IsEmpty()) return;
    if (!HasScrollBars()) {
        LDialog::LayoutControls(x, y, width, height);
        return;
    }
    LEmbeddedLayoutRequest request;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    if (scrollView.IsValid()) {
        // The visible area: a bar shown already has taken its room.
        request.viewWidth = scrollView.GetPageWidthPixels();
        request.viewHeight = scrollView.GetPageHeightPixels();
        request.verticalShown = scrollView.IsVScrollVisible();
        request.horizontalShown = scrollView.IsHScrollVisible();
    } else {
        // Before the scroll view is valid, the client size stands in for the visible area and no
        // bar counts as shown.
        GetClientSize(request.viewWidth, request.viewHeight);
    }
    request.verticalAllowed = bVerticalScrollBar;
    request.horizontalAllowed = bHorizontalScrollBar;
    request.verticalBarWidth = scrollView.GetVScrollBarWidthPixels();
    request.horizontalBarHeight = scrollView.GetHScrollBarHeightPixels();
    const LEmbeddedLayoutResult result =
        LEmbeddedWindowLayout(request, [this](int tx, int ty, int tw, int th, int& width, int& height) {
            layoutRoot.Layout(*this, tx, ty, tw, th);
            width = layoutRoot.GetCurrentWidthPixels();
            height = layoutRoot.GetCurrentHeightPixels();
        });
    // The content is resized only when the size changes, so a repeated layout at the same size
    // leaves the scroll view alone.
    if (result.contentWidth != scrollView.GetContentSizeHorizontalPixels() ||
        result.contentHeight != scrollView.GetContentSizeVerticalPixels()) {
        SetContentSize(result.contentWidth, result.contentHeight);
    }
}

void LEmbeddedWindow::SetContentSize(int width, int height) {
    zephon::ui::AssertMainThread();
    // Without a parent window, zeros are passed on unchanged.
    if ((width == 0 || height == 0) && parentWindow != nullptr) {
        int parentWidth = 0, parentHeight = 0;
        parentWindow->GetClientSize(parentWidth, parentHeight);
        if (width == 0) width = parentWidth;
        if (height == 0) height = parentHeight;
    }
    if (HasScrollBars()) {
        scrollView.SetContentSize(width, height);
        return;
    }
    if (LNativeView* view = GetWindowHandle()) {
        // The view's frame is given in logical points, converted from the pixel size.
        view->setFrameSize(LNativeSize{GetLogicalPointsFromPixels(width), GetLogicalPointsFromPixels(height)});
        view->setNeedsDisplay(true);
    }
}

void LEmbeddedWindow::GetContentSize(int& width, int& height) const {
    if (HasScrollBars()) {
        width = scrollView.GetContentSizeHorizontalPixels();
        height = scrollView.GetContentSizeVerticalPixels();
        return;
    }
    GetClientSize(width, height);
}

void LEmbeddedWindow::GetClientArea(int& width, int& height) const {
    int x = 0, y = 0;
    if (HasScrollBars()) {
        // The scroll view's position is read into x and y and dropped; only the size is answered.
        scrollView.GetViewSize(x, y, width, height);
    } else {
        GetClientSize(width, height);
    }
}

int LEmbeddedWindow::GetClientAreaWidth() const {
    int width = 0, height = 0;
    GetClientArea(width, height);
    return width;
}

int LEmbeddedWindow::GetClientAreaHeight() const {
    int width = 0, height = 0;
    GetClientArea(width, height);
    return height;
}

void LEmbeddedWindow::RelayoutWindow() {
    zephon::ui::AssertMainThread();
    // Does nothing before InitFinish has set the ready flag, and nothing after ReleaseView.
    if (parentWindow == nullptr || !IsReadyToCallLayoutControls()) return;
    int width = 0, height = 0;
    if (HasScrollBars()) {
        width = scrollView.GetPageWidthPixels();
        height = scrollView.GetPageHeightPixels();
    } else if (LNativeView* view = GetWindowHandle()) {
        width = GetPixelsFromLogicalPoints(view->bounds().size.width);
        height = GetPixelsFromLogicalPoints(view->bounds().size.height);
    }
    // Skipped only when both sides are under 1 px; a zero width with a positive height still lays
    // out.
    if (width < 1 && height < 1) return;
    LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::EnableWindow(bool enable) {
    zephon::ui::AssertMainThread();
    // With bars, the scroll view is enabled or disabled as a whole rather than the document view
    // inside it.
    LMacWindow::EnableControl(HasScrollBars() ? static_cast<LNativeView*>(scrollView.GetScrollViewHandle())
                                              : GetWindowHandle(),
                              enable);
}

void LEmbeddedWindow::CmHelp() { PostParentCommand(kCmdHelp); }

void LEmbeddedWindow::Destroy() {
    zephon::ui::AssertMainThread();
    // The closing flag is set only for the length of the teardown.
    bClosing = true;
    if (GetWindowHandle() != nullptr) {
        DestroyDialog();
        // Posted after DestroyDialog but while the handle still names the view, so observers can
        // match it.
        LNotificationCenter::Default().post(kLMacWindowDestroyNotification, GetWindowHandle());
        DestroyPaintControls(GetWindowHandle());
    }
    ReleaseView();
    bClosing = false;
}

void LEmbeddedWindow::ReleaseView() {
    zephon::ui::AssertMainThread();
    // Cleared first, so any move made during teardown stops before laying out controls.
    bReadyToCallLayoutControls = false;
    LNativeView* view = GetWindowHandle();
    // The real parent is looked up only while a view exists. The check that it is not this window
    // keeps a window from unregistering from itself.
    LMacWindow* real = view != nullptr ? GetRealParent() : nullptr;
    DeletePendingChildWindows();
    if (real != nullptr && real != this && real->GetWindowManager() != nullptr)
        real->GetWindowManager()->removeEmbeddedWindow(this);
    if (view != nullptr) {
        SetParent(nullptr);
        SetThisProperty(nullptr);
        // Held until the handles are forgotten: the superview may hold the
        // last reference.
        const std::shared_ptr<LNativeView> keep = view->shared_from_this();
        // Detaching from the superview may drop its reference; the keep pointer holds the view
        // until the handles below are cleared.
        view->removeFromSuperview();
        scrollView.Destroy();
        if (embeddedView_) embeddedView_->removeFromSuperview();
        embeddedView_.reset();
        hWindow = nullptr;
    } else {
        // With no view, only the scroll view is torn down; there is nothing to unregister or
        // detach.
        scrollView.Destroy();
    }
    parentWindow = nullptr;
}

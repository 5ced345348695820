// Scroll views in real windows: scrollable paint controls whose content
// follows their measurement, the corner square of the scroll-view host, a
// wheel the host hands on, and embedded windows laid out in a scroll view.
#include "mac/dialogs/scroll_view.h"

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/embedded_window.h"
#include "mac/dialogs/paint_control_pre_paint_scrollable.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "test_window.h"

namespace {

// Checks scroll views in real windows: the hosts behind scrollable paint controls, LScrollView and
// embedded windows. MeasuredControl answers a measuring PaintScrolled with the size the test sets,
// and counts real paints and scroll updates. OpenPainted adds it to a RecordingWindow as control
// kPainted, binds it and moves it to 400 x 300 points. The host is then read directly as an
// LCustomCocoaScrollView for its scrollers and corner view. The later tests build hosts by hand,
// or through LScrollView and LEmbeddedWindow, and check content size, scroll range and what is
// left in the window after Destroy.
constexpr int kPainted = 40;

// Measures as it is told; counts what reaches it.
class MeasuredControl : public LPaintControlPrePaintScrollable {
public:
    // One method serves two calls. With measure true it reports the content size through height
    // and width and paints nothing. Otherwise the same arguments carry the visible area, which the
    // tests compare to the page size.
    void PaintScrolled(LPaintContext&, int& height, int& width, bool measure) override {
        if (measure) {
            height = measureHeight;
            width = measureWidth;
            return;
        }
        ++paints;
        visibleWidth = width;
        visibleHeight = height;
    }
    // Counts the update and forwards it, so the base still updates the scroll state.
    void UpdateScroll() override {
        ++scrolls;
        LPaintControlPrePaintScrollable::UpdateScroll();
    }
    // 200 wide is narrower than the 400-point control, so the first test can see the width raised.
    // 1000 high is taller than the page, so a vertical bar is needed.
    int measureWidth = 200, measureHeight = 1000;
    int paints = 0, scrolls = 0, visibleWidth = 0, visibleHeight = 0;
};

class ScrollViewTest : public GuiTest {
protected:
    // A painted control with the scroll bars asked for, bound and moved to
    // 400 x 300 points.
    void OpenPainted(RecordingWindow& w, MeasuredControl& control, bool horizontal, bool vertical) {
        // The window is larger than the control, so the control's 400 x 300 frame fits inside it.
        ShowAt(w, 60, 60, 500, 400);
        LPaintControlFlags flags;
        flags.SetHScroll(horizontal);
        flags.SetVScroll(vertical);
        w.AddPaintControl(kPainted, flags);
        control.Init(w, kPainted);
        ASSERT_TRUE(control.IsValid());
        // This move is what raises the measured content to the control's size, as the first test
        // checks.
        w.MoveControlPixels(kPainted, 0, 0, 400 * Scale(), 300 * Scale());
        Pump(100);
    }
    static LCustomCocoaScrollView& Host(RecordingWindow& w) {
        // In these tests the control handle of a scrollable paint control is its scroll-view host.
        return *dynamic_cast<LCustomCocoaScrollView*>(w.GetControlHandle(kPainted));
    }
};

TEST_F(ScrollViewTest, AMovedScrollableControlGetsItsMeasurementRaisedToItsSize) {
    RecordingWindow w;
    MeasuredControl control;
    OpenPainted(w, control, true, true);
    EXPECT_EQ(control.GetContentSizeHorizontalPixels(), 400 * Scale()) << "200 raised to the control's width";
    EXPECT_EQ(control.GetContentSizeVerticalPixels(), 1000);
    int x = -1, y = -1, width = 0, height = 0;
    control.GetViewSize(x, y, width, height);
    EXPECT_EQ(width, 400 * Scale()) << "the window placed the host through its scroll view";
    EXPECT_EQ(height, 300 * Scale());
    EXPECT_TRUE(control.IsVScrollVisible());
    ASSERT_TRUE(WaitFor([&] { return control.paints > 0; }));
    // The painter is told the visible area, the bars' room taken off.
    EXPECT_EQ(control.visibleWidth, control.GetPageWidthPixels());
    EXPECT_EQ(control.visibleHeight, control.GetPageHeightPixels());
    // Strictly below 300 points, because the horizontal bar takes its room from the height.
    EXPECT_LT(control.visibleHeight, 300 * Scale());

    // A measurement with a zero side changes nothing.
    control.measureWidth = 0;
    // Width 0 with height 300: the zero side makes the whole measurement ignored, so the height
    // stays at 1000 too.
    control.measureHeight = 300;
    control.Update();
    EXPECT_EQ(control.GetContentSizeHorizontalPixels(), 400 * Scale());
    EXPECT_EQ(control.GetContentSizeVerticalPixels(), 1000);
    // A taller one grows the content.
    control.measureWidth = 100;
    control.measureHeight = 1500;
    control.Update();
    // 100 is kept even though it is below the control's width. The raise happened on the move, not
    // on Update.
    EXPECT_EQ(control.GetContentSizeHorizontalPixels(), 100);
    EXPECT_EQ(control.GetContentSizeVerticalPixels(), 1500);
    control.DestroyPaintControl();
    w.Close();
}

TEST_F(ScrollViewTest, TheVerticalOffsetIsKeptWithinTheScrollRange) {
    RecordingWindow w;
    MeasuredControl control;
    OpenPainted(w, control, false, true);
    const int max = control.GetVScrollbarMaxPosition();
    // The range ends one page before the content's end. With 1000 pixels of content and a
    // 280-pixel page, the largest offset is 720.
    EXPECT_EQ(max, 1000 - control.GetPageHeightPixels());
    // A negative offset is held at 0 and an overlarge one at the maximum.
    control.SetScrollOffsetY(-5);
    EXPECT_EQ(control.GetScrolledPositionVerticalPixels(), 0);
    EXPECT_EQ(control.GetScrollOffsetY(), 0);
    control.SetScrollOffsetY(100000);
    EXPECT_EQ(control.GetScrolledPositionVerticalPixels(), max);
    control.SetScrollOffsetY(120);
    EXPECT_EQ(control.GetScrollOffsetY(), 120);
    EXPECT_GT(control.scrolls, 0) << "the host told the control it scrolled";
    control.ScrollVerticallyToPixels(60);
    EXPECT_EQ(control.GetScrolledPositionHorizontalPixels(), 0) << "the horizontal position kept";
    EXPECT_EQ(control.GetScrolledPositionVerticalPixels(), 60);
    control.DestroyPaintControl();
    w.Close();
}

TEST_F(ScrollViewTest, TheCornerSquareShowsOnlyBetweenTwoShownScrollBars) {
    RecordingWindow w;
    MeasuredControl control;
    OpenPainted(w, control, true, true);
    LCustomCocoaScrollView& host = Host(w);
    EXPECT_TRUE(host.isVerticalScrollerShown());
    EXPECT_TRUE(host.isHorizontalScrollerShown());
    EXPECT_FALSE(host.cornerView().isHidden());
    const LNativeRect corner = host.cornerView().frame();
    const LNativeRect frame = host.frame();
    EXPECT_DOUBLE_EQ(corner.origin.x + corner.size.width, frame.size.width) << "in the bottom right corner";
    EXPECT_DOUBLE_EQ(corner.origin.y + corner.size.height, frame.size.height);
    EXPECT_GT(corner.size.width, 0);
    // The corner's colour is checked only in the dark theme.
    if (host.isDarkThemeEnabled()) {
        const Rgb pixel = ViewPixel(host, corner.origin.x + corner.size.width / 2, corner.origin.y + corner.size.height / 2);
        EXPECT_EQ(pixel.r, 48);
        EXPECT_EQ(pixel.g, 48);
        EXPECT_EQ(pixel.b, 48);
    }
    // Content that fits the width: the vertical bar alone, no square.
    control.measureWidth = 100;
    control.Update();
    // The move after the new measurement lets the host weigh its bars again. The vertical bar
    // stays because the height is still 1000.
    control.MoveControlPixels(0, 0, 400 * Scale(), 300 * Scale());
    EXPECT_TRUE(host.isVerticalScrollerShown());
    // Content narrower than the control drops the horizontal bar, and the corner square with it.
    control.SetContentSize(100, 1000);
    EXPECT_FALSE(host.isHorizontalScrollerShown());
    EXPECT_TRUE(host.cornerView().isHidden());
    control.DestroyPaintControl();
    w.Close();

    // A second window with only the vertical bar asked for: the square is hidden from the start.
    RecordingWindow only;
    MeasuredControl vertical;
    OpenPainted(only, vertical, false, true);
    EXPECT_TRUE(Host(only).isVerticalScrollerShown());
    EXPECT_FALSE(Host(only).isHorizontalScrollerShown());
    EXPECT_TRUE(Host(only).cornerView().isHidden());
    vertical.DestroyPaintControl();
    only.Close();
}

TEST_F(ScrollViewTest, AnIgnoredWheelScrollsTheViewAroundTheHost) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 400, 300);
    auto outer = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 300, 200), 50);
    // An 800-high page inside a 200-high host lets the outer view scroll. The inner host holds 600
    // inside 150 for the same reason.
    auto page = std::make_shared<LNativeView>(LMakeRect(0, 0, 280, 800));
    outer->setSubView(page);
    auto inner = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 200, 150), 51);
    inner->setSubView(std::make_shared<LNativeView>(LMakeRect(0, 0, 180, 600)));
    page->addSubview(inner);
    w.GetWindowHandle()->addSubview(outer);
    Pump(150);
    ASSERT_TRUE(inner->isVerticalScrollerShown());
    // The pointer comes in from outside the window, then the wheel turns.
    const auto turn = [&] {
        // The pointer enters from outside before reaching the inner host, so the wheel steps that
        // follow are aimed at the inner host. Under X, button 5 is a wheel step down.
        MovePointerTo(*w.GetWindowHandle(), -20, -20);
        Pump(100);
        MovePointerTo(*inner, 50, 50);
        Pump(100);
        Button(5, true);
        Pump(50);
        Button(5, false);
    };
    turn();
    ASSERT_TRUE(WaitFor([&] { return inner->documentVisibleRect().origin.y > 0; })) << "the host scrolls itself";
    EXPECT_EQ(outer->documentVisibleRect().origin.y, 0);
    // Once the inner host ignores the wheel, the same turn scrolls the outer view and leaves the
    // inner position where it was.
    inner->setIgnoreScrollWheel(true);
    EXPECT_TRUE(inner->isIgnoringScrollWheel());
    const double innerBefore = inner->documentVisibleRect().origin.y;
    turn();
    ASSERT_TRUE(WaitFor([&] { return outer->documentVisibleRect().origin.y > 0; })) << "the view around scrolls";
    EXPECT_EQ(inner->documentVisibleRect().origin.y, innerBefore);
    w.Close();
}

TEST_F(ScrollViewTest, AScrollViewMadeOnAWindowHoldsABlankPaintedDocumentAndScrollsIt) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 400, 300);
    LScrollView view(false, false);
    EXPECT_EQ(view.GetPageWidthPixels(), 0) << "nothing before it is made";
    // Counting the window's subviews now lets the end of the test check that Destroy removes the
    // host it added.
    const size_t views = w.GetWindowHandle()->subviews().size();
    view.Init(w, 0, 0, 0);
    ASSERT_TRUE(view.IsValid());
    LCustomCocoaScrollView* host = view.GetScrollViewHandle();
    EXPECT_EQ(host->llibScrollView(), &view);
    EXPECT_EQ(host->frame().size.width, w.GetWindowHandle()->frame().size.width) << "as large as the window's view";
    EXPECT_NE(dynamic_cast<LCocoaPaintControlImpl*>(view.GetSubViewHandle()), nullptr);
    // A second Init on a view that is already made keeps the same host.
    view.Init(w, 0, 0, 0);
    EXPECT_EQ(view.GetScrollViewHandle(), host) << "made once";

    view.SetContentSize(100, 100);
    // 100 of content against a larger page gives a maximum of 0, not a negative one.
    EXPECT_EQ(view.GetVScrollbarMaxPosition(), 0) << "shorter than the page";
    EXPECT_EQ(view.GetSubViewHandle()->frame().size.width, host->contentSize().width)
        << "the document fills the visible area";
    view.SetContentSize(2000, 2000);
    Pump(100);
    // The horizontal offset is set on the host in points. 30 points read back as 30 * Scale()
    // pixels, and the vertical scroll keeps them.
    host->scrollPoint(LNativePoint{30, 0});
    view.ScrollVerticallyToPixels(100 * Scale());
    EXPECT_EQ(view.GetScrolledPositionHorizontalPixels(), 30 * Scale()) << "the horizontal position kept";
    EXPECT_EQ(view.GetScrolledPositionVerticalPixels(), 100 * Scale());
    view.Destroy();
    EXPECT_FALSE(view.IsValid());
    EXPECT_EQ(w.GetWindowHandle()->subviews().size(), views) << "the host left the window";
    w.Close();
}

// A page with one control taller than any view it is shown in.
class TallPage : public LEmbeddedWindow {
public:
    TallPage() : LEmbeddedWindow(false, true, false) {}
    void InitDialog() override {
        ++inits;
        AddStatic(70, "Tall", LStaticFlags());
        LayoutRoot& root = GetLayoutRoot();
        root.StartTable(this);
        // The 1000 in these attributes is the height the content grows to in the test below.
        root.AddControl(70, LGUILayoutAttributes(50, 1000, 100, 0, kLayoutAlignLeft, kLayoutAlignTop));
        root.EndTable(this);
    }
    int inits = 0;
};

TEST_F(ScrollViewTest, AnEmbeddedWindowTallerThanItsViewScrollsAndGivesHelpToItsParent) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 500, 400);
    TallPage page;
    // 300 x 200 pixels is shorter than the 1000-high table, so the vertical bar shows and the
    // content width loses the bar's width.
    page.Init(w, 300 * Scale(), 200 * Scale());
    EXPECT_EQ(page.inits, 1);
    EXPECT_TRUE(page.IsEmbeddedWindow());
    EXPECT_TRUE(page.IsScrollbarYVisible());
    EXPECT_FALSE(page.IsScrollbarXVisible());
    int width = 0, height = 0;
    page.GetContentSize(width, height);
    EXPECT_EQ(height, 1000) << "grown to the table's height";
    EXPECT_EQ(width, 300 * Scale() - page.GetScrollView().GetVScrollBarWidthPixels()) << "narrower by the bar";
    int x = 0, y = 0, cw = 0, ch = 0;
    ASSERT_TRUE(page.GetControlPixels(70, x, y, cw, ch));
    EXPECT_EQ(cw, width) << "the elastic control fills the width left by the bar";
    EXPECT_EQ(page.GetClientAreaWidth(), 300 * Scale());

    // The window's own forms act through the embedded window: the move lays
    // the controls out again, the size sets the scrolled content.
    page.MoveWindowPixels(0, 0, 400 * Scale(), 200 * Scale(), false);
    // The move lays the controls out again at the new width, so the elastic control widens to 400
    // less the bar.
    EXPECT_EQ(page.GetClientAreaWidth(), 400 * Scale());
    ASSERT_TRUE(page.GetControlPixels(70, x, y, cw, ch));
    EXPECT_EQ(cw, 400 * Scale() - page.GetScrollView().GetVScrollBarWidthPixels());
    page.SizeDialogPixels(350 * Scale(), 1200);
    page.GetContentSize(width, height);
    EXPECT_EQ(width, 350 * Scale());
    EXPECT_EQ(height, 1200);
    EXPECT_EQ(page.GetClientAreaWidth(), 400 * Scale()) << "the view keeps its frame";

    page.SetContentSize(0, 0);
    int parentWidth = 0, parentHeight = 0;
    w.GetClientSize(parentWidth, parentHeight);
    page.GetContentSize(width, height);
    EXPECT_EQ(width, parentWidth) << "0 takes the parent's client size";
    EXPECT_EQ(height, parentHeight);

    // Help sent to the page is waited for on the parent's counter instead of being checked at
    // once.
    page.SendCommand(kCmdHelp);
    EXPECT_TRUE(WaitFor([&] { return w.helps == 1; })) << "help is the parent's";
    page.Destroy();
    EXPECT_EQ(page.GetWindowHandle(), nullptr);
    EXPECT_EQ(w.GetControlHandle(-1), nullptr) << "the scroll view left the parent";
    w.Close();
}

// A page whose layout was filled before it is embedded.
class PlainPage : public LEmbeddedWindow {
public:
    PlainPage() : LEmbeddedWindow(false, false, false) {}
    // Empty on purpose: the test fills the layout before Init, and the generator adds the
    // controls.
    void InitDialog() override {}
};

// Set false before Init, so a true afterwards shows that the generator ran with asDialog false.
bool gEmbeddedGenerator = true;
// A generator in the shape LDialogGenData takes. It records asDialog and adds one static at an
// offset from the given origin.
void DlgGendlgPAGE(LDialog& dialog, int x, int y, bool asDialog) {
    gEmbeddedGenerator = !asDialog;
    dialog.AddStatic(71, "Name", LStaticFlags(), x + 10, y + 10, 100, 20);
}

TEST_F(ScrollViewTest, ATemplatePageSmallerThanItsLayoutOpensAtTheMinimumWithTheBottomInset) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 600, 500);
    PlainPage page;
    // The layout asks for more than the 50 x 40 template, so the page opens at the layout's
    // minimum size.
    page.GetLayoutRoot().AddControl(71, LGUILayoutAttributes(300 * Scale(), 120 * Scale(), 0, 0, 0, 0));
    int minWidth = 0, minHeight = 0;
    page.GetLayoutRoot().GetMinimumFullSize(minWidth, minHeight);
    gEmbeddedGenerator = false;
    page.Init(w, LDialogGenData("", 50, 40, DlgGendlgPAGE, false));
    EXPECT_TRUE(gEmbeddedGenerator) << "built as a page: no standard buttons";
    EXPECT_TRUE(page.IsControlValid(71));
    EXPECT_FALSE(page.IsControlValid(kCmdOk));
    int width = 0, height = 0;
    page.GetClientSize(width, height);
    EXPECT_EQ(width, minWidth);
    // The bottom inset is added on top of the minimum height. For example, a minimum of 120 with
    // an inset of 20 gives 140.
    EXPECT_EQ(height, minHeight + page.GetBottomLayoutInset());
    page.Destroy();
    w.Close();
}

}  // namespace

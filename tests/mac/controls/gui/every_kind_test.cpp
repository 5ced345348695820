// A dialog holding a control of every kind, laid out as a dialog's code
// does it: every widget keeps to the frame its window gives it (a theme's
// minimum size or padding would push it past the frame into its
// neighbours), and the standard row stands where the layout puts it.
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "test_window.h"

namespace {

constexpr int kSeparator = 9501;

struct RootRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool Contains(const RootRect& r) const {
        // GTK places widgets in whole points: at scale 2 a frame edge at half
        // a point is rounded to the nearest whole one.
        const double slack = 0.5;
        return r.x >= x - slack && r.y >= y - slack && r.x + r.width <= x + width + slack &&
               r.y + r.height <= y + height + slack;
    }
    bool Overlaps(const RootRect& r) const {
        return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
    }
};

std::string Describe(const RootRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The frame the window gave the view, in the root space (points).
bool FrameInRoot(LNativeView& view, RootRect& out) {
    zephon::ui::Point origin;
    if (view.superview() == nullptr || !view.superview()->rootOrigin(origin)) return false;
    const LNativeRect f = view.frame();
    out = {origin.x + f.origin.x, origin.y + f.origin.y, f.size.width, f.size.height};
    return true;
}

// Where the toolkit drew the view's widget, in the root space (points).
bool WidgetInRoot(LNativeView& view, RootRect& out) {
    zephon::ui::Point origin;
    if (!view.rootOrigin(origin)) return false;
    const zephon::ui::Rect a = view.widget().Allocation();
    out = {origin.x, origin.y, a.width, a.height};
    return true;
}

class EveryKindTest : public GuiTest {};

TEST_F(EveryKindTest, EachWidgetKeepsToItsFrameAndTheStandardRowStandsWhereTheLayoutPutsIt) {
    RecordingWindow w;
    ShowAt(w, 40, 40, 480, 400);
    Pump(100);
    const int s = Scale();
    auto px = [s](int points) { return points * s; };

    // Made where each creator puts it, then placed in client pixels by the
    // layout, as a dialog's code does.
    w.AddStatic(1001, "Static text");
    w.AddHyperLink(1002, "A hyperlink");
    w.HLInit(1002, "https://example.com/");
    w.AddHLine(1003);
    w.AddIcon(1004);
    w.AddPushButton(1005, "Push", 0, 0, px(100), px(21));
    w.AddCheckBox(1006, "Check box");
    w.AddInput(1007, LInputFlags());
    LInputFlags password;
    password.SetPassword();
    w.AddInput(1008, password);
    w.AddPullDownList(1009, 0, 0, px(200), px(21));
    const char* items[] = {"First", "Second", nullptr};
    w.PDLFill(1009, items);
    w.PDLSetCurSel(1009, 0);
    w.AddComboBox(1010, 0, 0, px(200));
    w.CBFill(1010, items);
    w.AddProgressBar(1011);
    w.PBSetProgress(1011, 0.4);
    LEditFlags edit;
    edit.SetVScroll();
    w.AddEdit(1012, edit);
    w.SetText(1012, "An edit view\nof two lines");
    w.AddTabControl(1013);
    const char* labels[] = {"One", "Two", nullptr};
    w.TABInit(1013, labels);
    w.AddPaintControl(1014);
    w.AddHLine(kSeparator);
    w.AddOkCancel();
    w.AddHelpButton();
    struct Place {
        int id, x, y, width, height;
    };
    const Place places[] = {
        {1001, 16, 16, 200, 21},  {1002, 232, 16, 200, 21}, {1003, 16, 46, 448, 2},    {1004, 16, 58, 32, 32},
        {1005, 64, 62, 100, 21},  {1006, 180, 62, 120, 21}, {1007, 16, 100, 200, 21},  {1008, 232, 100, 200, 21},
        {1009, 16, 134, 200, 21}, {1010, 232, 134, 200, 21}, {1011, 16, 166, 448, 6},  {1012, 16, 184, 200, 80},
        {1013, 232, 184, 232, 80}, {1014, 16, 276, 100, 40},
    };
    for (const Place& p : places) w.MoveControlPixels(p.id, px(p.x), px(p.y), px(p.width), px(p.height));
    int clientWidth = 0, clientHeight = 0;
    w.GetClientSize(clientWidth, clientHeight);
    w.LayoutOkCancelHelp(0, 0, clientWidth, clientHeight);
    ASSERT_TRUE(WaitFor([&] {
        LNativeView* ok = w.GetControlHandle(kCmdOk);
        zephon::ui::Point origin;
        return ok != nullptr && ok->rootOrigin(origin);
    }));
    Pump(200);

    const std::vector<int> ids = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
                                  1011, 1012, 1013, 1014, kSeparator, kCmdOk, kCmdCancel, kCmdHelp};
    std::vector<RootRect> drawn;
    for (int id : ids) {
        SCOPED_TRACE("control " + std::to_string(id));
        LNativeView* view = w.GetControlHandle(id);
        ASSERT_NE(view, nullptr);
        RootRect frame, widget;
        ASSERT_TRUE(FrameInRoot(*view, frame));
        ASSERT_TRUE(WidgetInRoot(*view, widget));
        EXPECT_TRUE(frame.Contains(widget)) << "frame " << Describe(frame) << ", drawn " << Describe(widget);
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FALSE(drawn[i].Overlaps(widget)) << "overlaps control " << ids[i];
        }
        drawn.push_back(widget);
    }

    // The row as the layout places it in a client area of 480 x 400 points:
    // the line 16 from the edges above the buttons, Help at the left margin,
    // Cancel left of OK at the right margin.
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(w.GetControlPixels(kCmdOk, x, y, width, height));
    const int rowTop = y;
    EXPECT_EQ(x + width, clientWidth - w.GetMarginWidthPixels());
    EXPECT_EQ(y + height, clientHeight - w.GetMarginHeightPixels());
    const int okX = x;
    ASSERT_TRUE(w.GetControlPixels(kCmdCancel, x, y, width, height));
    EXPECT_EQ(y, rowTop);
    EXPECT_EQ(x + width + w.GetSpacerWidthPixels(), okX);
    ASSERT_TRUE(w.GetControlPixels(kCmdHelp, x, y, width, height));
    EXPECT_EQ(x, w.GetMarginWidthPixels());
    ASSERT_TRUE(w.GetControlPixels(kSeparator, x, y, width, height));
    EXPECT_EQ(x, w.GetMarginWidthPixels());
    EXPECT_EQ(width, clientWidth - 2 * w.GetMarginWidthPixels());
    EXPECT_LT(y + height, rowTop);

    // The dialog as a user sees it, kept beside the test's log.
    SaveScreenshot("EveryKindTest.Dialog");
    w.Close();
}

}  // namespace

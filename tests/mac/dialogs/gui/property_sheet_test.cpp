// Property sheets in a real window: switching tabs by a click deactivates
// the page left and activates the page shown, sizes the sheet for it, and a
// change the sheet cannot take is refused.
#include "mac/dialogs/property_sheet.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/dialogs/property_page.h"
#include "mac/dialogs/property_tab_view_impl.h"
#include "platform/ui/controls/notebook.h"

namespace {

using Log = std::vector<std::string>;
// The control id given to the tab view, used to look up its pixel frame.
constexpr int kTabViewId = 500;

// Records each activation step as "activate <name>" or "deactivate <name>" in a shared log, so the
// order across pages can be checked.
class Page : public LPropertyPage {
public:
    Page(const char* name, Log& log) : name_(name), log_(log) {}
    void Activate() override { log_.push_back("activate " + name_); }
    void Deactivate() override { log_.push_back("deactivate " + name_); }

private:
    std::string name_;
    // A reference; the fixture declares the log before the pages, so the log is built first and
    // destroyed last.
    Log& log_;
};

class Sheet : public LPropertySheet {
public:
    // Records the code instead of closing, so what a page's Close sends can be checked.
    void Close(int code) override { closes.push_back(code); }
    void MakeTabView() {
        // A 300x200 tab view added to the sheet's window, which must already exist; SetUp creates
        // the window first.
        pTabView = std::make_shared<LPropertyTabViewImpl>(this, LMakeRect(0, 0, 300, 200), kTabViewId);
        GetWindowHandle()->addSubview(pTabView);
    }
    // The page at its size (points), in a new tab.
    void Add(Page& page, const char* label, int width, int height) {
        // The page is tied to the sheet and given its size in points, then initialised at that
        // size in pixels, and only then added as a new tab.
        page.SetSheet(this);
        page.SetPageSize(width, height);
        page.Init(*this, GetPixelsFromLogicalPoints(width), GetPixelsFromLogicalPoints(height));
        pTabView->addTab(label, page.GetWindowHandle()->shared_from_this());
    }
    std::vector<int> closes;
};

class PropertySheetTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(sheet.CreateNonResizableModelessWindow(300, 200, nullptr));
        sheet.MakeTabView();
        sheet.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return sheet.IsWindowVisible(); }));
    }
    void TearDown() override {
        // Pages are destroyed before the sheet; the validity check covers a test that has already
        // destroyed the sheet itself.
        for (Page* page : {&general, &advanced}) page->Destroy();
        if (sheet.IsWindowValid()) sheet.DestroyCommon();
        GuiTest::TearDown();
    }
    // A click on the label of the tab, as the user's.
    void ClickTab(int index) {
        // The sheet has taken its new size and the tabs their places.
        Pump(300);
        auto* notebook = GTK_NOTEBOOK(sheet.GetTabView()->platformNotebook().native());
        GtkWidget* label = gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, index));
        ASSERT_NE(label, nullptr);
        GtkWidget* top = gtk_widget_get_toplevel(label);
        int ox = 0, oy = 0, x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
        gtk_widget_translate_coordinates(label, top, 0, 0, &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(label, &a);
        // Screen position of the label's centre: the toplevel's origin, plus the label's offset
        // within it, plus half its allocation.
        ClickAtRoot(ox + x + a.width / 2.0, oy + y + a.height / 2.0);
    }
    int Current() { return sheet.GetTabView()->getCurrentTab(); }

    Log log;
    Sheet sheet;
    Page general{"general", log}, advanced{"advanced", log};
};

TEST_F(PropertySheetTest, TheFirstPageIsShownAndTheSheetSizedForIt) {
    sheet.Add(general, "General", 400, 120);
    sheet.Add(advanced, "Advanced", 200, 60);
    // Adding the first page activates it; adding the second logs nothing.
    EXPECT_EQ(log, (Log{"activate general"}));
    EXPECT_TRUE(general.IsActivated());
    EXPECT_FALSE(advanced.IsActivated());
    Pump(200);
    EXPECT_TRUE(general.IsWindowVisible());
    EXPECT_FALSE(advanced.IsWindowVisible());
    // The page is wider than the two labels; the light theme adds a margin.
    const bool dark = sheet.IsDarkThemeEnabled();
    const int margin = sheet.GetMarginHeightPixels();
    int width = 0, height = 0;
    sheet.GetClientSize(width, height);
    // The width is the wider page plus one margin on each side.
    EXPECT_EQ(width, sheet.GetPixelsFromLogicalPoints(400) + 2 * sheet.GetMarginWidthPixels());
    // The window takes whole points.
    const int expected =
        4 * margin + sheet.GetPixelsFromLogicalPoints(120) + margin + sheet.GetButtonHeightPixels() + (dark ? 0 : margin);
    // For example, with a margin of 10, a page of 240 px and buttons 40 high in the light theme:
    // 40 + 240 + 10 + 40 + 10 = 340, allowed to differ by Scale() - 1.
    EXPECT_LE(std::abs(height - expected), Scale() - 1) << height << " for " << expected;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(sheet.GetControlPixels(kTabViewId, x, y, w, h));
    // The tab view starts at the top in the dark theme, and half a margin lower in the light
    // theme.
    EXPECT_EQ(y, dark ? 0 : margin / 2);
    EXPECT_EQ(h, 4 * margin + sheet.GetPixelsFromLogicalPoints(120));
}

TEST_F(PropertySheetTest, AClickOnATabDeactivatesThePageLeftAndActivatesTheOneShown) {
    sheet.Add(general, "General", 300, 120);
    sheet.Add(advanced, "Advanced", 300, 200);
    log.clear();
    ClickTab(1);
    // On failure, a screenshot is saved before the test stops.
    if (!WaitFor([&] { return Current() == 1; })) {
        SaveScreenshot("property_sheet_click");
        FAIL() << "the tab was not selected";
    }
    EXPECT_EQ(log, (Log{"deactivate general", "activate advanced"})) << "before the change, then after it";
    EXPECT_TRUE(advanced.IsActivated());
    Pump(100);
    EXPECT_TRUE(advanced.IsWindowVisible());
    EXPECT_FALSE(general.IsWindowVisible());
    int width = 0, height = 0;
    sheet.GetClientSize(width, height);
    EXPECT_GE(height, sheet.GetPixelsFromLogicalPoints(200)) << "sized for the taller page";
    EXPECT_EQ(sheet.GetTabView()->getWindowHandleForCurrentPage(), advanced.GetWindowHandle());
    EXPECT_EQ(sheet.GetTabView()->getWindowHandleForPageAtIndex(0), general.GetWindowHandle());
    // Index 2 is past the two pages, so it yields no window.
    EXPECT_EQ(sheet.GetTabView()->getWindowHandleForPageAtIndex(2), nullptr);
}

TEST_F(PropertySheetTest, AChangeIsRefusedWithoutTheSheetOrItsWindow) {
    sheet.Add(general, "General", 300, 120);
    sheet.Add(advanced, "Advanced", 300, 120);
    log.clear();
    // Without its sheet, the tab view refuses any change of tab.
    sheet.GetTabView()->setPropertySheet(nullptr);
    ClickTab(1);
    Pump(300);
    EXPECT_EQ(Current(), 0) << "a click is refused";
    EXPECT_TRUE(log.empty()) << "neither step runs";
    EXPECT_TRUE(general.IsWindowVisible());

    LPropertyTabViewImpl* tabView = sheet.GetTabView();
    tabView->setPropertySheet(&sheet);
    // With the sheet restored, a change would be allowed again.
    EXPECT_TRUE(tabView->tabViewShouldSelectTabViewItem(tabView->tabViewItemAtIndex(1)));
    for (Page* page : {&general, &advanced}) page->Destroy();
    sheet.DestroyCommon();
    // Once the sheet's window is destroyed, the change is refused again, and no page steps are
    // logged.
    EXPECT_FALSE(tabView->tabViewShouldSelectTabViewItem(tabView->tabViewItemAtIndex(1))) << "no window: refused";
    EXPECT_TRUE(log.empty());
}

TEST_F(PropertySheetTest, APageClosesItsSheetWithTheCodeAndWithoutOneDoesNothing) {
    Page loose("loose", log);
    // A page that belongs to no sheet ignores Close, with or without a code, so nothing is
    // recorded.
    loose.Close();
    loose.Close(kCmdOk);
    sheet.Add(general, "General", 300, 120);
    general.Close();
    general.Close(kCmdOk);
    // Close with no code sends kCmdCancel; with a code, it sends that code.
    EXPECT_EQ(sheet.closes, (std::vector<int>{kCmdCancel, kCmdOk}));
}

}  // namespace

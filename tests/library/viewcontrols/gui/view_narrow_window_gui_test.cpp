// A narrow window with the controls of a recordings view together: the
// toolbar (its last items in the "»" menu), a drop-down list, a list view
// and the status bar along the bottom. The "»" menu and the drop-down's box
// each close on a press outside themselves, so a user never has both open:
// one screenshot shows the "»" menu, the other the open box over the list,
// and chosen pixels of each control are checked on the screen.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "open_gtk_menu.h"
#include "library/foundation/sized_array.h"
#include "library/view/color_theme.h"
#include "library/viewcontrols/view_list.h"
#include "library/viewcontrols/view_pdl.h"
#include "library/viewcontrols/view_statusbar.h"
#include "library/viewcontrols/view_toolbar.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "mac/toolbars/records/tool_bar_item.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace view_narrow_window_gui {
namespace {

constexpr int kSurfaceControl = 54;
constexpr int kToolbar = 50;
constexpr int kDropDown = 40;
constexpr int kList = 41;
constexpr int kStatusbar = 42;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Toolbar = LViewToolbarTemplate<P>;
using PDL = LViewPDLTemplate<P>;
using List = LViewListTemplate<P>;
using Table = LViewListTableTemplate<P>;
using Statusbar = LViewStatusbarTemplate<P>;
using Record = LToolBar::ToolBarItem;

// The toolbar across the top, the drop-down below it on the left, the list
// in the middle and the status bar across the bottom, as a view lays them out.
class NarrowSurface : public LViewSurfaceTemplate<P> {
public:
    void Layout() override {
        if (toolbar == nullptr) return;
        const float width = GetRect().GetWidth();
        const float height = GetRect().GetHeight();
        const float top = float(toolbar->GetToolbarHeight());
        const float gap = float(MapCharacterUnitsToPixelsY(0.5f));
        const float pdlHeight = float(MapCharacterUnitsToPixelsY(1.6f));
        const float barHeight = float(MapCharacterUnitsToPixelsY(1.5f));
        toolbar->MessageSendSetData(kViewMsgSetRect, Box(0, 0, width, top));
        pdl->MessageSendSetData(kViewMsgSetRect, Box(gap, top + gap, width / 2, top + gap + pdlHeight));
        list->MessageSendSetData(kViewMsgSetRect,
                                 Box(gap, top + 2 * gap + pdlHeight, width - gap, height - barHeight - gap));
        bar->MessageSendSetData(kViewMsgSetRect, Box(0, height - barHeight, width, height));
    }
    Toolbar* toolbar = nullptr;
    PDL* pdl = nullptr;
    List* list = nullptr;
    Statusbar* bar = nullptr;
};

// The list's selected rows, in each theme.
LViewColorThemeRgb SelectionColour() {
    using Platform = LViewPlatform<P>;
    if (!Platform::DarkThemeIsEnabledGlobal()) return {52, 99, 194};
    return Platform::DarkThemeIsMidnightEnabled() ? LViewColorThemeRgb{65, 67, 76} : LViewColorThemeRgb{125, 125, 125};
}

bool Same(Rgb pixel, LViewColorThemeRgb colour) {
    return pixel.r == colour.red && pixel.g == colour.green && pixel.b == colour.blue;
}

::testing::AssertionResult PixelIs(const char* where, Rgb pixel, LViewColorThemeRgb colour) {
    if (Same(pixel, colour)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": (" << pixel.r << ", " << pixel.g << ", " << pixel.b
                                         << ") instead of (" << int(colour.red) << ", " << int(colour.green) << ", "
                                         << int(colour.blue) << ")";
}

class ViewNarrowWindowGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void SetUp() override {
        GuiTest::SetUp();
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, kWidth, kHeight), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            surface.toolbar = &surface.AddNewChildView<Toolbar>(kToolbar);
            tabs[0] = {11, "Home", records.data(), int32_t(records.size())};
            surface.toolbar->MessageSendSetData(kViewMsgToolbarInitTabs, tabs[0]);
            surface.pdl = &surface.AddNewChildView<PDL>(kDropDown);
            for (const char* text : {"All", "Voice", "Music"}) surface.pdl->MessageSendSetString(kViewMsgPDLAddText, text);
            surface.list = &surface.AddNewChildView<List>(kList);
            const char* titles[] = {"Name", "Length", nullptr};
            surface.list->MessageSendSetStringArrayNullTerm(kViewMsgListSetTitles, titles);
            for (const char* name : {"Interview", "Rehearsal", "Street", "Choir"}) {
                const char* row[] = {name, "0:42", nullptr};
                surface.list->MessageSendSetStringArrayNullTerm(kViewMsgListAddRow, row);
            }
            surface.bar = &surface.AddNewChildView<Statusbar>(kStatusbar);
            surface.bar->MessageSendSetInt(kViewMsgStatusbarSetTextDefault, 0);
            LSizedArray<int> widths(1);
            widths[0] = -1;
            surface.bar->MessageSendSetData(kViewMsgStatusbarSetWidths, widths);
            surface.GetPaintAdapter().EvSize();
            surface.Layout();
        };
        ShowAt(w, 100, 100, kWidth, kHeight);
        ASSERT_TRUE(WaitFor([&] { return surface.list->GetRect().GetWidth() > 0; }));
        Pump(200);
    }
    void TearDown() override {
        if (GtkWidget* menu = OpenGtkMenu()) gtk_menu_popdown(GTK_MENU(menu));
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    bool Overflowed() {
        bool shown = false;
        surface.toolbar->CurrentTab()->MessageChildGetBool(kViewToolbarOverflowButtonId, kViewMsgGetVisible, shown);
        return shown;
    }
    // A child of the current tab in the surface's pixels.
    Box ToolbarRectOf(int id) {
        Box r;
        surface.toolbar->CurrentTab()->MessageChildGetData(id, kViewMsgGetRect, r);
        const Box body = surface.toolbar->GetBody()->GetRect();
        r.Offset(body.GetLeft(), body.GetTop());
        return r;
    }
    // The middle of a list row, at the list's right end (clear of the
    // drop-down's box), in the surface's pixels.
    void RowPoint(int row, double& x, double& y) {
        const Box r = surface.list->GetRect();
        x = r.GetRight() - 6 * Scale();
        y = r.GetTop() + surface.list->TitleRowHeight() + Rows().GetRowHeight() * (row + 0.5);
    }
    LViewColorThemeRgb ListBackground() {
        const auto& c = surface.list->GetBackgroundColor();
        return {c.GetRed(), c.GetGreen(), c.GetBlue()};
    }
    const Table& Rows() {
        return *static_cast<Table*>(List::HandleTable::GetInstance().GetItemFromHandle(surface.list->GetTableHandle()));
    }
    // Pixels of the view at surface pixels.
    Rgb At(const Picture& picture, double x, double y) { return picture.AtView(*view, x / Scale(), y / Scale()); }
    void ExpectToolbarAndStatusbar(const Picture& picture) {
        const Box bar = surface.bar->GetRect();
        const Box toolbar = surface.toolbar->GetRect();
        // The toolbar's face left of its first item, and the bar's face in
        // its top margin.
        EXPECT_TRUE(PixelIs("toolbar", At(picture, 1, toolbar.GetBottom() - 3), LViewColorThemeToolbar()));
        EXPECT_TRUE(PixelIs("status bar", At(picture, bar.GetCenterX(), bar.GetTop() + 1), LViewColorThemeStatusbar()));
        EXPECT_EQ(bar.GetBottom(), surface.GetRect().GetBottom()) << "the bar ends at the window's bottom";
    }

    static constexpr int kWidth = 240;
    static constexpr int kHeight = 300;
    std::vector<Record> records = {
        Record(Record::kPushButton, 7101, 1, "Open", "Open a file"),
        Record(Record::kCheckWithText, 7102, 2, "Loop", "Play in a loop"),
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kPushButton, 7103, 3, "Export", "Export the sound"),
        Record(Record::kPushButton, 7104, 4, "Share", "Share the sound"),
        Record(Record::kPushButton, 7105, 5, "Settings", "Change the settings"),
    };
    // The list of tabs ends with an empty one.
    LTabbedToolBarTab tabs[2];
    RecordingWindow w;
    NarrowSurface surface;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewNarrowWindowGuiTest, TheOverflowMenuOpensOverTheOtherControls) {
    ASSERT_TRUE(Overflowed()) << "the window is too wide to move items into the menu";
    const Picture before;
    const Box button = ToolbarRectOf(kViewToolbarOverflowButtonId);
    int changed = 0;
    int sampled = 0;
    zephon::runloop::Timer poll, guard;
    std::function<void()> check = [&] {
        GtkWidget* menu = OpenGtkMenu();
        if (menu == nullptr) {
            poll.Start(50, check);
            return;
        }
        poll.Start(300, [&, menu] {
            const Picture open;
            GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
            int left = 0, top = 0;
            gdk_window_get_origin(window, &left, &top);
            const int width = gdk_window_get_width(window);
            const int height = gdk_window_get_height(window);
            // The menu covers what was there: its face, border and labels.
            for (int y = top + 2; y < top + height - 2; y += 3) {
                for (int x = left + 2; x < left + width - 2; x += 3) {
                    const Rgb a = before.At(x * Scale(), y * Scale());
                    const Rgb b = open.At(x * Scale(), y * Scale());
                    changed += a.r != b.r || a.g != b.g || a.b != b.b;
                    ++sampled;
                }
            }
            ExpectToolbarAndStatusbar(open);
            double x = 0, y = 0;
            RowPoint(3, x, y);
            EXPECT_TRUE(PixelIs("list", At(open, x, y), ListBackground()));
            SaveScreenshot("view-narrow-window-overflow-menu");
            gtk_menu_popdown(GTK_MENU(menu));
        });
    };
    poll.Start(50, check);
    guard.Start(10000, [&] {
        ADD_FAILURE() << "the menu did not open";
        if (GtkWidget* menu = OpenGtkMenu()) gtk_menu_popdown(GTK_MENU(menu));
    });
    Click(*view, button.GetCenterX() / Scale(), button.GetCenterY() / Scale());
    ASSERT_TRUE(WaitFor([&] { return sampled > 0 && OpenGtkMenu() == nullptr; }, 12000));
    poll.Cancel();
    guard.Cancel();
    EXPECT_GT(changed, sampled / 2) << "the menu is not on the screen";
}

TEST_F(ViewNarrowWindowGuiTest, TheDropDownBoxOpensOverTheListAboveTheStatusbar) {
    ASSERT_TRUE(Overflowed());
    // A selected row first: a press in the list would close the box.
    double x = 0, y = 0;
    RowPoint(2, x, y);
    Click(*view, x / Scale(), y / Scale());
    ASSERT_TRUE(WaitFor([&] {
        int first = -1;
        surface.list->MessageSendGetInt(kViewMsgListGetFirstSelected, first);
        return first == 2;
    }));
    const Box control = surface.pdl->GetRect();
    Click(*view, control.GetCenterX() / Scale(), control.GetCenterY() / Scale());
    ASSERT_TRUE(WaitFor([&] { return surface.pdl->IsListBoxOpen(); }));
    Pump(300);

    const Picture open;
    ExpectToolbarAndStatusbar(open);
    EXPECT_TRUE(PixelIs("selected row", At(open, x, y), SelectionColour()));
    RowPoint(3, x, y);
    EXPECT_TRUE(PixelIs("row", At(open, x, y), ListBackground()));
    // The box's highlighted row is the selected entry; the box lies over
    // the list and clear of the status bar.
    const Box box = surface.pdl->GetListBox().GetFloatingAdapter()->GetScreenRect();
    const int selected = surface.pdl->GetSelectedIndex();
    ASSERT_GE(selected, 0);
    const float item = surface.pdl->GetItemHeight();
    EXPECT_TRUE(PixelIs("drop-down box", open.At(int(box.GetLeft()) + 2, int(box.GetTop() + item * (selected + 0.5f))),
                        LViewColorThemePDLHighlight()));
    EXPECT_LT(box.GetBottom(), surface.bar->ScreenRectGet().GetTop());
    SaveScreenshot("view-narrow-window-drop-down");

    Click(*view, (surface.GetRect().GetRight() - 4) / Scale(), (control.GetCenterY()) / Scale());
    ASSERT_TRUE(WaitFor([&] { return !surface.pdl->IsListBoxOpen(); }));
}

}  // namespace
}  // namespace view_narrow_window_gui

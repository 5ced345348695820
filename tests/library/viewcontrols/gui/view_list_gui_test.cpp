// The list view in a real window, clicked through the X server: a click on a
// title sorts the rows, and a click with Ctrl held toggles one row.
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/viewcontrols/view_list.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_list_gui {
namespace {

// The same id is given to the native paint control and to surface.Init.
constexpr int kSurfaceControl = 52;
constexpr int kListId = 40;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using List = LViewListTemplate<P>;
using Table = LViewListTableTemplate<P>;

// Keeps the list 10 pixels in from each edge: a 300 by 240 surface gives a list at (10, 10), 280
// by 220.
class Surface : public LViewSurfaceTemplate<P> {
public:
    void Layout() override {
        MoveControlPixels(kListId, 10.0f, 10.0f, GetRect().GetWidth() - 20, GetRect().GetHeight() - 20);
    }
};

class ViewListGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void Open(const std::vector<const char*>& names) {
        // Columns Name and Kind; each row is a name and "wav", passed as a null-terminated array.
        w.onInit = [this, names](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 300, 240), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            list = &surface.AddNewChildView<List>(kListId);
            const char* titles[] = {"Name", "Kind", nullptr};
            list->MessageSendSetStringArrayNullTerm(kViewMsgListSetTitles, titles);
            for (const char* name : names) {
                const char* row[] = {name, "wav", nullptr};
                list->MessageSendSetStringArrayNullTerm(kViewMsgListAddRow, row);
            }
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 300, 240);
        // A non-zero width shows Layout has run, so the clicks below use real rects.
        ASSERT_TRUE(WaitFor([&] { return list->GetRect().GetWidth() > 0; }));
        Pump(100);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }

    // Reads column 0 row by row in display order; the cell message takes the text buffer and a
    // {row, column} pair.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        int count = 0;
        list->MessageSendGetInt(kViewMsgListGetRowCount, count);
        for (int row = 0; row < count; ++row) {
            const int pair[2] = {row, 0};
            char text[kViewTextSize] = "";
            list->MessageHandler(LViewMessage(kViewMsgListGetCellText, LViewPointerWord(text), LViewPointerWord(pair)));
            names.push_back(text);
        }
        return names;
    }
    std::vector<int> Selected() {
        std::vector<int> rows;
        // Each row index goes by pointer, and the answer is written into selected.
        for (int row = 0; row < int(list->GetRows().GetSize()); ++row) {
            bool selected = false;
            list->MessageHandler(
                LViewMessage(kViewMsgListIsRowSelected, LViewPointerWord(&selected), LViewPointerWord(&row)));
            if (selected) rows.push_back(row);
        }
        return rows;
    }
    // Points of the view, from the list's pixels.
    void ClickTitle(int column) {
        const Box r = list->GetRect();
        // Column 0 is clicked 10 pixels in from the list's left, column 1 10 pixels past its
        // middle; y is halfway down the title row.
        const double x = r.GetLeft() + r.GetWidth() / 2 * column + 10;
        const double y = r.GetTop() + list->TitleRowHeight() / 2;
        Click(*view, x / Scale(), y / Scale());
    }
    void ClickRow(int row) {
        const Box r = list->GetRect();
        const Table& table =
            *static_cast<Table*>(List::HandleTable::GetInstance().GetItemFromHandle(list->GetTableHandle()));
        const double x = r.GetLeft() + 10;
        // The centre of the row below the titles: with a title row 20 tall and rows 18 tall, row 1
        // is at top + 20 + 27.
        const double y = r.GetTop() + list->TitleRowHeight() + table.GetRowHeight() * (row + 0.5);
        Click(*view, x / Scale(), y / Scale());
    }

    RecordingWindow w;
    Surface surface;
    List* list = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewListGuiTest, ATitleClickSortsTheRowsAndASecondReversesThem) {
    // Ascending puts A before a and both before b.
    Open({"b", "A", "a"});
    ClickTitle(0);
    ASSERT_TRUE(WaitFor([&] { return list->GetSortColumn() == 0; }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "a", "b"}));
    Pump(300);  // past the double-click time: a second click, not a double one
    ClickTitle(0);
    ASSERT_TRUE(WaitFor([&] { return !list->IsSortAscending(); }));
    // Descending puts b first, while A still stays ahead of a.
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "A", "a"}));
    Pump(100);
    SaveScreenshot("view-list-sorted");
}

TEST_F(ViewListGuiTest, ACtrlClickTogglesOneRow) {
    Open({"one", "two", "three", "four"});
    // A plain click selects row 1 alone.
    ClickRow(1);
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<int>{1}; }));
    Pump(300);
    // Ctrl stays held through the next two clicks, each a pump of 300 after the last, so they
    // count as separate clicks.
    Key(XK_Control_L, true);
    Pump(50);
    ClickRow(3);
    // The results are kept and checked only after Ctrl is released, so a failed wait does not
    // leave the key held down.
    const bool added = WaitFor([&] { return Selected() == std::vector<int>{1, 3}; });
    Pump(300);
    ClickRow(1);
    const bool removed = WaitFor([&] { return Selected() == std::vector<int>{3}; });
    Key(XK_Control_L, false);
    EXPECT_TRUE(added);
    EXPECT_TRUE(removed);
    // Three clicks give three commands from the list, plain and Ctrl clicks alike.
    EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), kListId), 3) << "each click is reported";
}

}  // namespace
}  // namespace view_list_gui

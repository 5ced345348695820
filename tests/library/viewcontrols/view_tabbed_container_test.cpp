// The tabbed container: adding tabs, selecting them by message and by a
// header click, the commands that reach the window, the pages' layout and
// the painted header row.

#include "library/viewcontrols/view_tabbed_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/viewcontrols/view_tab_header_container.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Header = LViewTabHeaderContainerTemplate<Control>;
using Item = LViewTabHeaderItemTemplate<Control>;
using Tabs = LViewTabbedContainerTemplate<Control, Header>;

// A page that can report a command of its own.
class Page : public LViewControlContainerTemplate<Control> {
public:
    Page(Container& parent, int id, const Box& rect) : LViewControlContainerTemplate(parent, id, rect) {}
    // Sends the given id with 5 as the second value, so the window's record tells a page's command
    // from a header click, which arrives with 0.
    void Report(int id) { Command(id, 5); }
};

constexpr int kTabsId = 30;

// Character cell 8 x 17: the header row is Y(2.3) = 39 high; each header
// X(12) x Y(2) = 96 x 34, X(0.5) = 4 after the previous one, Y(0.15) = 3
// from the top.
struct TabsHost : Hosted {
    // By default there are three tabs. Each title is "Tab " followed by the id, and each page
    // pointer AddTab returns is kept in the order added.
    explicit TabsHost(std::vector<int> ids = {11, 12, 13}) : tabs(surface.AddNewChildView<Tabs>(kTabsId)) {
        // The container fills 400 x 300, so the header row is 0..39 and the body 39..300.
        tabs.MessageSendSetData(kViewMsgSetRect, Box(0, 0, 400, 300));
        for (int id : ids) pages.push_back(tabs.AddTab<Page>(id, ("Tab " + std::to_string(id)).c_str()));
    }
    Header& GetHeader() { return *tabs.GetHeader(); }
    Item* HeaderItem(int id) {
        // The iterator takes a non-const list, hence the const_cast; the list is only read.
        for (LListIterator<View> it(const_cast<LList<View>&>(GetHeader().GetChildList())); it.IsValid(); it.Next())
            if (it->GetId() == id) return static_cast<Item*>(it.GetPtr());
        return nullptr;
    }
    std::vector<int> SelectedHeaders() {
        std::vector<int> ids;
        for (LListIterator<View> it(const_cast<LList<View>&>(GetHeader().GetChildList())); it.IsValid(); it.Next()) {
            bool selected = false;
            // Each header answers its own selected state; selected stays false for a header that
            // does not answer.
            it->MessageSendGetBool(kViewMsgTabIsSelected, selected);
            if (selected) ids.push_back(it->GetId());
        }
        return ids;
    }
    // Reads the current page id directly from the body, not through a message.
    int CurrentPage() { return tabs.GetBody()->GetCurrentPage(); }
    std::vector<int> VisiblePages() {
        std::vector<int> ids;
        for (Page* page : pages)
            if (page->IsVisible()) ids.push_back(page->GetId());
        return ids;
    }
    // A click on the middle of a header, in surface coordinates.
    void ClickHeader(int index) {
        // Header n starts at 4 + 100n (96 wide plus a 4-pixel gap), so +48 is its middle. For n =
        // 1, x = 152, which is inside 104..200, and y 20 is inside the 3..37 header span.
        const int x = 4 + index * 100 + 48;
        surface.GetPaintAdapter().EvMouseMove(x, 20);
        surface.GetPaintAdapter().EvLButtonDown(x, 20);
        surface.GetPaintAdapter().EvLButtonUp(x, 20);
    }

    Tabs& tabs;
    std::vector<Page*> pages;
};

}  // namespace

TEST(ViewTabbedContainer, AddsNoTabBeforeItIsInitialised) {
    Hosted host;
    // Built with its constructor rather than through the surface's AddNewChildView. In that state
    // AddTab yields nullptr and adds no child.
    Tabs tabs(host.surface, 1, Box(0, 0, 100, 100));
    EXPECT_EQ(tabs.AddTab<Page>(11, "One"), nullptr);
    EXPECT_TRUE(tabs.GetChildList().IsEmpty());
}

TEST(ViewTabbedContainer, TheFirstTabAddedIsSelectedAndShown) {
    TabsHost host;
    EXPECT_EQ(host.SelectedHeaders(), (std::vector<int>{11}));
    EXPECT_EQ(host.CurrentPage(), 11);
    EXPECT_EQ(host.VisiblePages(), (std::vector<int>{11}));
    char title[kViewTextSize] = "";
    // The title is the header item's child with id kViewTabTitleId.
    host.HeaderItem(12)->MessageChildGetString(kViewTabTitleId, kViewMsgGetText, title);
    EXPECT_STREQ(title, "Tab 12");
    LViewTemplate<Control>::Handle current;
    // Return codes seen here: 1 for an answered request, 6 when the record size does not match,
    // and 4 for the current page asked with an int.
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetCurrentPage, current), 1);
    EXPECT_EQ(current, host.pages[0]->GetViewHandle());
    LRefList<View> pages;
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetPages, pages), 1);
    EXPECT_EQ(pages.GetSize(), 3u);
    int wrong = 0;
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetPages, wrong), 6) << "a record of the wrong size";
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetCurrentPage, wrong), 4);
}

TEST(ViewTabbedContainer, HeadersAndTheCurrentPageAreLaidOut) {
    TabsHost host;
    Box row;
    host.tabs.MessageChildGetData(kViewTabHeaderId, kViewMsgGetRect, row);
    // 39 is Y(2.3) of the 17-pixel cell, 39.1 rounded down.
    EXPECT_EQ(row, Box(0, 0, 400, 39));
    // Header 0 spans x 4..4 + 96 and y 3..3 + 34; header 1 is 100 further right.
    EXPECT_EQ(host.HeaderItem(11)->GetRect(), Box(4, 3, 100, 37));
    EXPECT_EQ(host.HeaderItem(12)->GetRect(), Box(104, 3, 200, 37));
    Box body;
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetBodyRect, body), 1);
    EXPECT_EQ(body, Box(0, 39, 400, 300));
    // Page rectangles are relative to the body, which is 300 - 39 = 261 high.
    EXPECT_EQ(host.pages[0]->GetRect(), Box(0, 0, 400, 261)) << "the current page fills the body";
    int wrong = 0;
    EXPECT_EQ(host.tabs.MessageSendGetData(kViewMsgTabGetBodyRect, wrong), 6);
}

TEST(ViewTabbedContainer, SelectingByMessageMovesTheHighlightAndThePage) {
    struct Case {
        const char* what;
        int id;
        std::vector<int> headers;
        int page;
    };
    const Case cases[] = {
        {"another tab", 13, {13}, 13},
        {"the current tab", 11, {11}, 11},
        // An unknown id leaves the headers as they are, as it leaves the page.
        {"an id that names no tab", 99, {11}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabsHost host;
        // The message selects by page id, not by position.
        host.tabs.MessageSendSetInt(kViewMsgTabSelect, c.id);
        EXPECT_EQ(host.SelectedHeaders(), c.headers);
        EXPECT_EQ(host.CurrentPage(), c.page);
        EXPECT_EQ(host.VisiblePages(), (std::vector<int>{c.page}));
        EXPECT_TRUE(host.window.commands.empty()) << "a value set by message is not reported";
    }
}

TEST(ViewTabbedContainer, AHeaderClickSelectsItsTabAndReachesTheWindow) {
    TabsHost host;
    host.ClickHeader(1);
    EXPECT_EQ(host.SelectedHeaders(), (std::vector<int>{12}));
    EXPECT_EQ(host.CurrentPage(), 12);
    EXPECT_EQ(host.VisiblePages(), (std::vector<int>{12}));
    EXPECT_EQ(host.pages[1]->GetRect(), Box(0, 0, 400, 261));
    host.ClickHeader(1);
    EXPECT_EQ(host.CurrentPage(), 12);
    // Each click records (tab id, 0), even when that tab was already current.
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{12, 0}, {12, 0}}))
        << "also a click on the current tab";
}

TEST(ViewTabbedContainer, ACommandFromAPagePassesUnchanged) {
    TabsHost host;
    // 500 names no tab, so it only passes through; 12 names the second tab.
    host.pages[2]->Report(500);
    host.pages[2]->Report(12);
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{500, 5}, {12, 5}}));
    EXPECT_EQ(host.CurrentPage(), 12) << "a page's command that names a tab selects it";
}

TEST(ViewTabbedContainer, APageWithIdZeroLeavesTheNextPageCurrent) {
    // Pages 0 and 21, added in that order.
    TabsHost host({0, 21});
    EXPECT_EQ(host.CurrentPage(), 21);
    EXPECT_EQ(host.VisiblePages(), (std::vector<int>{21}));
    EXPECT_EQ(host.SelectedHeaders(), (std::vector<int>{0})) << "the first header is still the selected one";
}

TEST(ViewTabbedContainer, OnlyAChangedSelectionRepaintsAHeader) {
    TabsHost host;
    Item& item = *host.HeaderItem(12);
    // Clears the repaint log, so only the two messages below are counted.
    host.surface.GetPaintAdapter().updates.clear();
    item.MessageSendSetBool(kViewMsgTabSetSelected, false);
    EXPECT_TRUE(host.surface.GetPaintAdapter().updates.empty());
    // Header 12 was not selected, so setting false changed nothing; setting true does change it.
    item.MessageSendSetBool(kViewMsgTabSetSelected, true);
    EXPECT_EQ(host.surface.GetPaintAdapter().updates.size(), 1u);
}

TEST(ViewTabbedContainer, TheHeaderRowPaintsABandJoinedToTheSelectedHeader) {
    TabsHost host;
    Painted canvas(host.surface);
    const paint_test::Pixel background = Px(host.GetHeader().GetBackgroundColour());
    const paint_test::Pixel band = Px(host.GetHeader().GetBandColour());
    const paint_test::Pixel border = Px(LGuiColor(LViewColorThemeToolbarTabBorder()));
    // x 350 is past the last header, which ends at 300.
    EXPECT_EQ(canvas.At(350, 10), background) << "beyond the headers";
    // The band starts at the headers' last row (36) with the border line.
    EXPECT_EQ(canvas.At(350, 36), border);
    EXPECT_EQ(canvas.At(350, 38), band);
    // The selected header is filled like the band and covers its line;
    // the others show the row's background and the line under them.
    EXPECT_EQ(canvas.At(10, 8), band) << "beside its title";
    // x 50 is inside the selected header (4..100); at y 36 its fill replaces the band's border
    // line.
    EXPECT_EQ(canvas.At(50, 36), band);
    EXPECT_EQ(canvas.At(4, 20), border) << "the selected header's left edge";
    // x 150 is inside the unselected header 104..200, where the border line still shows.
    EXPECT_EQ(canvas.At(150, 36), border);
}

TEST(ViewTabbedContainer, AHeaderUnderThePointerIsFilledUntilThePointerLeaves) {
    TabsHost host;
    const paint_test::Pixel hover = Px(LViewColorThemeToolbarTabHover());
    // (150, 20) lies inside header 12.
    host.surface.GetPaintAdapter().EvMouseMove(150, 20);
    EXPECT_TRUE(host.HeaderItem(12)->IsMouseIn());
    // (110, 8) is inside header 12, near its top-left corner.
    EXPECT_EQ(Painted(host.surface).At(110, 8), hover);
    host.surface.GetPaintAdapter().updates.clear();
    // x 350 is past every header, so the pointer has left header 12.
    host.surface.GetPaintAdapter().EvMouseMove(350, 20);
    EXPECT_FALSE(host.surface.GetPaintAdapter().updates.empty()) << "the header repaints as the pointer leaves";
    EXPECT_EQ(Painted(host.surface).At(110, 8), Px(host.GetHeader().GetBackgroundColour()));
}

TEST(ViewTabbedContainer, AnEmptyHeaderRowPaintsOnlyItsBackground) {
    Hosted host;
    // No tabs are added, so the header row holds no items.
    auto& tabs = host.surface.AddNewChildView<Tabs>(kTabsId);
    tabs.MessageSendSetData(kViewMsgSetRect, Box(0, 0, 400, 300));
    Painted canvas(host.surface);
    const paint_test::Pixel background = Px(tabs.GetHeader()->GetBackgroundColour());
    // Rows 36 and 38 are where the border line and the band lie when a header is selected.
    for (int y : {0, 20, 36, 38}) EXPECT_EQ(canvas.At(200, y), background) << y;
}

}  // namespace view_test

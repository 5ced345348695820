// The toolbar and its items, without a display: tabs from item records, the
// overflow of a row at decreasing widths and the "»" menu built from it,
// item state set by command id on every tab, shortcut texts, rectangles,
// and what a click sends to the window.

#include "library/viewcontrols/view_toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/toolbars/records/tool_bar_item.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Toolbar = LViewToolbarTemplate<Control>;
using Tab = LViewToolbarTabTemplate<Control>;
using Item = LViewToolbarItemTemplate<Control>;
using Record = LToolBar::ToolBarItem;

// The toolbar's own id; 11 and 12 are the two tab ids used below.
constexpr int kToolbarId = 50;
constexpr int kTab1 = 11;
constexpr int kTab2 = 12;

// Items with equal labels, so that every push button and check item gets
// the same width W (the widest label plus X(1)).
std::vector<Record> Row() {
    // Record fields as used here: kind, command id, an int, label, tooltip. The label shows in the
    // overflow menu, the tooltip in the item's tip. The line separator has id 0 and no texts.
    return {
        Record(Record::kPushButton, 20, -5, "Aaaa", "Open"),
        Record(Record::kCheckWithText, 21, 6, "Bbbb", "Loop"),
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kDropDownWithText, 22, 7, "Cccc", "Presets"),
        Record(Record::kPushButton, 23, 8, "Dddd", "Save"),
    };
}

// Character cell 8 x 17: gap X(0.25) = 2, room for "»" X(2.5) + gap = 22,
// separator cell X(2) = 16, arrow part X(2.2) = 18 more.
struct ToolbarHost : ControlsHost {
    // One tab by default; a second item table adds a second tab.
    explicit ToolbarHost(std::vector<Record> first = Row(), std::vector<Record> second = {})
        : one(std::move(first)), two(std::move(second)) {
        toolbar = &surface.AddNewChildView<Toolbar>(kToolbarId);
        // 800 x 120 for the whole toolbar; the tab pages sit in its body.
        toolbar->MessageSendSetData(kViewMsgSetRect, Box(0, 0, 800, 120));
        // The toolbar reads entries from tabs[0] onward, and a value-initialised entry ends them.
        // So with no second table, tabs[1] ends the list after one tab; in
        // EmptyOrNegativeItemTablesAddNothing four entries give three pages.
        std::vector<LTabbedToolBarTab> tabs(3);
        tabs[0] = {kTab1, "Home", one.data(), int32_t(one.size())};
        if (!two.empty()) tabs[1] = {kTab2, "Tools", two.data(), int32_t(two.size())};
        toolbar->MessageSendSetData(kViewMsgToolbarInitTabs, tabs[0]);
    }
    Tab* TabOf(int id) {
        Tab* found = nullptr;
        // Searches the body's children, which are the tab pages; the last match wins.
        for (LListIterator<View> it(const_cast<LList<View>&>(toolbar->GetBody()->GetChildList())); it.IsValid();
             it.Next())
            if (it->GetId() == id) found = static_cast<Tab*>(it.GetPtr());
        return found;
    }
    View* Child(int tab, int id) {
        // Items are looked up within one tab, because the same command id can sit on several tabs.
        for (LListIterator<View> it(const_cast<LList<View>&>(TabOf(tab)->GetChildList())); it.IsValid(); it.Next())
            if (it->GetId() == id) return it.GetPtr();
        return nullptr;
    }
    void Resize(float width) {
        toolbar->MessageSendSetData(kViewMsgSetRect, Box(0, 0, width, 120));
        // Layout runs right after the new rectangle is set, and the rows are then read as laid out
        // for that width.
        toolbar->Layout();
    }
    // The row as it paints: ids of children shown with a rectangle, "»" last.
    std::string Shown(int tab = kTab1) {
        std::string row;
        for (LListIterator<View> it(const_cast<LList<View>&>(TabOf(tab)->GetChildList())); it.IsValid(); it.Next()) {
            // Hidden children, children with an empty rectangle (the overflowed ones) and the
            // overflow button itself are left out of the row.
            if (!it->IsVisible() || it->GetRect().IsEmpty() || it->GetId() == kViewToolbarOverflowButtonId) continue;
            // Separators carry negative ids and print as "|"; items print their command id.
            row += (row.empty() ? "" : " ") + (it->GetId() < 0 ? std::string("|") : std::to_string(it->GetId()));
        }
        // A visible overflow button shows as "»" at the end.
        if (Child(tab, kViewToolbarOverflowButtonId)->IsVisible()) row += row.empty() ? "»" : " »";
        return row;
    }
    std::string Menu() {
        window.menus.clear();
        // Sends the overflow button's command and returns the last menu the window recorded, or
        // "none" if none was recorded.
        toolbar->Command(kViewToolbarOverflowButtonId, 0);
        return window.menus.empty() ? std::string("none") : window.menus.back();
    }
    // W is the widest label plus 8, X(1) of the 8-pixel cell.
    int W() { return TabOf(kTab1)->GetWidestLabel() + 8; }
    Box RectOf(int tab, int id) { return Child(tab, id)->GetRect(); }
    // fx and fy pick the point as fractions of the item's size; the default 0.2 down is in the
    // item's upper part.
    void Click(int tab, int id, float fx = 0.5f, float fy = 0.2f) {
        Box r = RectOf(tab, id);
        Box body = toolbar->GetBody()->GetRect();
        // Item rectangles are relative to the body, so the body's corner is added to reach surface
        // coordinates.
        const int x = int(body.GetLeft() + r.GetLeft() + r.GetWidth() * fx);
        const int y = int(body.GetTop() + r.GetTop() + r.GetHeight() * fy);
        surface.EventSendPosition(kViewEvMouseMove, x, y);
        surface.EventSendPosition(kViewEvLButtonDown, x, y);
        surface.EventSendPosition(kViewEvLButtonUp, x, y);
    }

    std::vector<Record> one, two;
    Toolbar* toolbar = nullptr;
};

TEST(ViewToolbar, TabsFromRecordsEndWithTheLauncherAndASeparator) {
    ToolbarHost host;
    Tab* tab = host.TabOf(kTab1);
    ASSERT_NE(tab, nullptr);
    std::vector<int> ids;
    for (LListConstIterator<View> it(tab->GetChildList()); it.IsValid(); it.Next()) ids.push_back(it->GetId());
    // Eight children: 103, the four record items with the record separator between 21 and 22, then
    // 98 and a closing separator.
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[4], ids[5], ids[6]}),
              (std::vector<int>{103, 20, 21, 22, 23, 98}));
    // Separators get negative ids, and the later one is lower, so they count down.
    EXPECT_LT(ids[3], 0);
    EXPECT_LT(ids[7], ids[3]);
    // Child 103 does not appear in the row; 98 and the closing separator follow the record items.
    EXPECT_EQ(host.Shown(), "20 21 | 22 23 98 |");
    EXPECT_EQ(host.toolbar->GetCurrentTabID(), kTab1);
    // Selecting the first tab is not the user's: no command reaches the window.
    EXPECT_TRUE(host.Commands().empty());

    char tip[kViewTextSize] = "";
    host.Child(kTab1, 98)->MessageSendGetString(kViewMsgGetTooltip, tip);
    EXPECT_STREQ(tip, "Browse the other products that Trelm produces");
    LViewToolbarDropdownMenuData entry;
    host.Child(kTab1, 98)->MessageSendGetData(kViewMsgToolbarItemGetMenuData, entry);
    EXPECT_STREQ(entry.text, "Trelm Suite");
}

TEST(ViewToolbar, EmptyOrNegativeItemTablesAddNothing) {
    std::vector<Record> none;
    Record one(Record::kPushButton, 20, 1, "A", "a");
    // Tab 1 has no table but a count of 3, tab 2 a table with count 0, and tab 3 a negative count.
    // The value-initialised fourth entry ends the list.
    std::vector<LTabbedToolBarTab> tabs = {{1, "A", nullptr, 3}, {2, "B", &one, 0}, {3, "C", &one, -1}, {}};
    ControlsHost host;
    auto& toolbar = host.surface.AddNewChildView<Toolbar>(kToolbarId);
    toolbar.MessageSendSetData(kViewMsgToolbarInitTabs, tabs[0]);
    int pages = 0;
    for (LListConstIterator<View> it(toolbar.GetBody()->GetChildList()); it.IsValid(); it.Next()) {
        ++pages;
        // Each page still gets its overflow button and nothing else.
        EXPECT_EQ(static_cast<const Tab&>(*it).GetChildList().GetSize(), 1u) << "only the overflow button";
    }
    EXPECT_EQ(pages, 3);
}

// Cumulative room: 22, then per item W + 2, per separator 18, the item with
// an arrow part W + 20. An item overflows when the room reaches the right
// edge, and every child after it goes with it.
TEST(ViewToolbar, NarrowingMovesItemsIntoTheOverflowMenu) {
    ToolbarHost host;
    const int W = host.W();
    // Each bound is the room used up to and including one child: a after 20, b after 21, sep after
    // the record separator, c after 22 with its arrow part, d after 23, l after 98, and end after
    // the closing separator.
    const int a = 22 + (W + 2), b = a + (W + 2), sep = b + 18, c = sep + (W + 20), d = c + (W + 2), l = d + (W + 2),
              end = l + 18;
    struct Case {
        int width;
        const char* shown;
        const char* menu;
    };
    // At end + 1 everything fits. At end, the room after the closing separator reaches the edge,
    // so only that separator goes: "»" shows with an empty menu. At l, the room after 98 reaches
    // the edge, so 98 goes and the closing separator with it. At c - 1 the row is the same as at
    // c, because the room after 21 and the separator is still below the edge.
    const Case cases[] = {
        {end + 1, "20 21 | 22 23 98 |", "none"},
        {end, "20 21 | 22 23 98 »", ""},
        {l, "20 21 | 22 23 »", "98 Trelm Suite"},
        {d, "20 21 | 22 »", "23 Dddd|98 Trelm Suite"},
        {c, "20 21 | »", "22 Cccc...|23 Dddd|98 Trelm Suite"},
        {c - 1, "20 21 | »", "22 Cccc...|23 Dddd|98 Trelm Suite"},
        {sep, "20 21 »", "22 Cccc...|23 Dddd|98 Trelm Suite"},
        {b, "20 »", "21 Bbbb|-|22 Cccc...|23 Dddd|98 Trelm Suite"},
        {a, "»", "20 Aaaa|21 Bbbb|-|22 Cccc...|23 Dddd|98 Trelm Suite"},
    };
    // Menu entries are "id label" joined by "|", with "..." after a drop-down's label and "-" for
    // a separator, after the "width,120:" prefix. At width sep the separator leads the overflowed
    // run and adds no "-"; at b, 21 goes first, so the separator between 21 and 22 shows as "-".
    for (const Case& k : cases) {
        host.Resize(float(k.width));
        EXPECT_EQ(host.Shown(), k.shown) << k.width;
        const std::string menu = host.Menu();
        if (std::string(k.menu) == "none") {
            // No overflow at all means no menu data.
            EXPECT_TRUE(host.TabOf(kTab1)->GetDropDownMenuData().IsEmpty()) << k.width;
            EXPECT_EQ(menu, std::to_string(k.width) + ",120:") << k.width;
        } else if (*k.menu != '\0') {
            EXPECT_EQ(menu, std::to_string(k.width) + ",120:" + k.menu) << k.width;
        } else {
            // Only the final separator went: the menu has nothing to show.
            EXPECT_EQ(menu, std::to_string(k.width) + ",120:") << k.width;
        }
    }
}

TEST(ViewToolbar, OverflowEntriesOfDropDownItems) {
    ToolbarHost host;
    // This width is a, so nothing but "»" fits.
    host.Resize(float(22 + host.W() + 2));
    // Without a drop-down id the entry keeps the item's own id, so the menu
    // goes on past it.
    EXPECT_EQ(host.Menu(),
              std::to_string(22 + host.W() + 2) + ",120:20 Aaaa|21 Bbbb|-|22 Cccc...|23 Dddd|98 Trelm Suite");
    // Item 22 now opens drop-down 77. After the relayout the overflow entry carries 77 in place of
    // 22.
    host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemDropdown, LViewToolbarItemDropdownID(22, 77));
    host.toolbar->MessageSendSet(kViewMsgToolbarRelayout);
    EXPECT_EQ(host.Menu(),
              std::to_string(22 + host.W() + 2) + ",120:20 Aaaa|21 Bbbb|-|77 Cccc...|23 Dddd|98 Trelm Suite");
}

TEST(ViewToolbar, DropDownItems) {
    const std::vector<Record> records = {
        Record(Record::kDropDownWhole, 30, 1, "Presets", "p"),
        Record(Record::kDropDownCheck, 31, 1, "Mode", "m"),
    };
    ToolbarHost host(records);
    // Item 31's arrow part gets id 131; it is a child of the item and is found below by that id.
    host.toolbar->SetItemDropdown(31, 131);
    host.toolbar->MessageSendSet(kViewMsgToolbarRelayout);
    const Box body = host.toolbar->GetBody()->GetRect();

    // The arrow part sends the drop-down id, the inner check item its own id;
    // the outer item does not answer for the inner one's state.
    auto* outer = static_cast<Item*>(host.Child(kTab1, 31));
    Box arrow;
    // The arrow's rectangle is relative to item 31, which is relative to the body, so both corners
    // are added below.
    outer->MessageChildGetData(131, kViewMsgGetRect, arrow);
    ASSERT_FALSE(arrow.IsEmpty());
    const Box r = outer->GetRect();
    const int ax = int(body.GetLeft() + r.GetLeft() + arrow.GetCenterX());
    const int y = int(body.GetTop() + r.GetTop() + arrow.GetCenterY());
    for (int event : {kViewEvMouseMove, kViewEvLButtonDown, kViewEvLButtonUp})
        host.surface.EventSendPosition(event, ax, y);
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{131, 0}}));
    // 4 pixels into the item, left of the arrow part, lands on the inner check item.
    const int ix = int(body.GetLeft() + r.GetLeft() + 4);
    for (int event : {kViewEvMouseMove, kViewEvLButtonDown, kViewEvLButtonUp})
        host.surface.EventSendPosition(event, ix, y);
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{31, 0}}));
    // The inner click sends 31 but leaves the outer item unchecked.
    EXPECT_FALSE(host.toolbar->GetItemCheck(31));
    // With its 2-pixel gap, this item's room is W + 20, the figure used in the overflow test.
    EXPECT_EQ(r.GetWidth(), float(host.W() + 18)) << "the arrow part's room";

    // The whole drop-down sends its own id even at 0.9 of its width.
    host.Click(kTab1, 30, 0.9f, 0.3f);
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{30, 0}}));

    // 30 is below 22 + W + 2 for any label, since W is at least 8, so every item overflows.
    host.Resize(30);
    // The check drop-down's entry carries its drop-down id 131; the whole drop-down's entry keeps
    // its own id 30.
    EXPECT_EQ(host.Menu(), "30,120:30 Presets...|131 Mode...|98 Trelm Suite");
}

TEST(ViewToolbar, SeparatorsShowOnlyAfterAShownItem) {
    const std::vector<Record> records = {
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kPushButton, 20, 1, "A", "a"),
        Record(Record::kFlexibleSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kPushButton, 21, 1, "B", "b"),
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kPushButton, 22, 1, "C", "c"),
    };
    // The leading separator has no shown item before it, so it is hidden.
    ToolbarHost host(records);
    EXPECT_EQ(host.Shown(), "20 | 21 | 22 98 |");

    // A hidden item leaves no gap, and the separator after it would follow
    // another separator: hidden too, and it stays hidden once B is back.
    host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemVisible, LViewToolbarItemVisibleState(21, false));
    EXPECT_EQ(host.Shown(), "20 | 22 98 |");
    // 22 moves left into the place 21 had, and 21's rectangle still holds that left edge.
    EXPECT_EQ(host.RectOf(kTab1, 22).GetLeft(), host.RectOf(kTab1, 21).GetLeft());
    host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemVisible, LViewToolbarItemVisibleState(21, true));
    EXPECT_EQ(host.Shown(), "20 | 21 22 98 |");
}

TEST(ViewToolbar, SettersReachTheItemOnEveryTab) {
    std::vector<Record> second = {Record(Record::kCheckWithText, 21, 3, "Loop", "l"),
                                  Record(Record::kPushButton, 30, 3, "X", "x")};
    ToolbarHost host(Row(), second);
    // Reads one tab's copy of item 21.
    auto checked = [&](int tab) {
        bool value = false;
        host.Child(tab, 21)->MessageSendGetBool(kViewMsgToolbarItemGetChecked, value);
        return value;
    };
    // Both tabs hold an item 21, and one message sets both.
    LViewToolbarItemCheckState check{21, true};
    EXPECT_EQ(host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemCheck, check), 1);
    EXPECT_TRUE(checked(kTab1));
    EXPECT_TRUE(checked(kTab2));
    LViewToolbarItemCheckState asked{21, false};
    // asked.checked starts false and comes back true.
    EXPECT_EQ(host.toolbar->MessageSendGetData(kViewMsgToolbarGetItemCheck, asked), 1);
    EXPECT_TRUE(asked.checked);

    host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemEnable, LViewToolbarItemEnableState(21, false));
    for (int tab : {kTab1, kTab2}) {
        auto& item = static_cast<Item&>(*host.Child(tab, 21));
        EXPECT_FALSE(item.IsEnabled()) << tab;
    }
    host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemVisible, LViewToolbarItemVisibleState(21, false));
    EXPECT_FALSE(host.Child(kTab1, 21)->IsVisible());
    EXPECT_FALSE(host.Child(kTab2, 21)->IsVisible());
    // An id that no tab holds changes nothing and reads as unchecked.
    LViewToolbarItemCheckState unknown{999, true};
    EXPECT_EQ(host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemCheck, unknown), 1);
    // GetItemCheck on an id no tab holds gives false.
    EXPECT_FALSE(host.toolbar->GetItemCheck(999));
    // Records of the wrong size are refused.
    EXPECT_EQ(host.toolbar->MessageSendSetData(kViewMsgToolbarSetItemCheck, 21), 6);
}

TEST(ViewToolbar, TheFirstShortcutForACommandWins) {
    std::vector<Record> second = {Record(Record::kPushButton, 20, 3, "Open", "Open a file")};
    ToolbarHost host(Row(), second);
    // Two keys map to command 20; only the first key's text is expected in the tooltips.
    const LKeyToCommandMap keys[] = {{LKey(0x10004F), 20}, {LKey(0x100050), 20}};
    char first[kViewTextSize] = "";
    // The expected key text is LKeyGetDescription of the first key.
    LKeyGetDescription(keys[0].key, first);
    ASSERT_STRNE(first, "");
    // The count goes by pointer, next to the table pointer.
    const int count = 2;
    EXPECT_EQ(host.toolbar->MessageSend(
                  LViewMessage(kViewMsgToolbarSetShortcutKeys, LViewPointerWord(keys), LViewPointerWord(&count))),
              1);
    for (int tab : {kTab1, kTab2}) {
        char tip[kViewTextSize] = "";
        host.Child(tab, 20)->MessageSendGetString(kViewMsgGetTooltip, tip);
        // The tooltip, a space, then the key text in parentheses; each tab keeps its own tooltip.
        EXPECT_EQ(std::string(tip),
                  (tab == kTab1 ? std::string("Open") : std::string("Open a file")) + " (" + first + ")");
    }
    // Both entries are stored even though only the first shows.
    EXPECT_EQ(host.toolbar->GetShortcutKeys().GetSize(), 2u);
}

// A shortcut table without a count, or with none, is refused and changes
// nothing (a missing count reads as -1).
TEST(ViewToolbar, ShortcutTablesWithoutAPositiveCountAreRefused) {
    ToolbarHost host;
    const LKeyToCommandMap keys[] = {{LKey(0x10004F), 20}};
    const int zero = 0, negative = -3;
    struct Case {
        const char* what;
        const LKeyToCommandMap* table;
        const int* count;
    };
    const Case cases[] = {{"no count", keys, nullptr},
                          {"count 0", keys, &zero},
                          {"negative count", keys, &negative},
                          {"no table", nullptr, &zero}};
    for (const Case& c : cases) {
        // A null count pointer is sent as 0.
        EXPECT_EQ(host.toolbar->MessageSend(LViewMessage(kViewMsgToolbarSetShortcutKeys, LViewPointerWord(c.table),
                                                         c.count != nullptr ? LViewPointerWord(c.count) : 0)),
                  6)
            << c.what;
        // The item's key text stays empty after each refusal.
        EXPECT_STREQ(static_cast<Item&>(*host.Child(kTab1, 20)).GetKeyText(), "") << c.what;
        EXPECT_TRUE(host.toolbar->GetShortcutKeys().IsEmpty()) << c.what;
    }
    // The handler called directly with no table and a count of 4 refuses too.
    EXPECT_EQ(host.toolbar->MessageHandleSetShortcutKeys(nullptr, 4), 6);
}

TEST(ViewToolbar, AnOverflowedItemsRectIsTheOverflowButtons) {
    ToolbarHost host;
    // At width b only item 20 is shown; 23 and 98 have overflowed.
    host.Resize(float(22 + 2 * (host.W() + 2)));
    const Box body = host.toolbar->GetBody()->GetRect();
    LViewToolbarItemRect shown(20);
    ASSERT_EQ(host.toolbar->MessageSendGetData(kViewMsgToolbarGetItemRect, shown), 1);
    Box expected = host.RectOf(kTab1, 20);
    // The answer is in surface coordinates, so the item's body-relative rectangle is shifted by
    // the body's corner to compare.
    expected.Offset(body.GetLeft(), body.GetTop());
    EXPECT_EQ(shown.rect, expected);

    Box button = host.RectOf(kTab1, kViewToolbarOverflowButtonId);
    ASSERT_FALSE(button.IsEmpty());
    button.Offset(body.GetLeft(), body.GetTop());
    // Overflowed items and an unknown id all answer with the overflow button's rectangle.
    for (int id : {23, 98, 999}) {
        LViewToolbarItemRect overflowed(id);
        host.toolbar->MessageSendGetData(kViewMsgToolbarGetItemRect, overflowed);
        EXPECT_EQ(overflowed.rect, button) << id;
    }
}

TEST(ViewToolbar, AClickGivesTheItemsCommandOnce) {
    ToolbarHost host;
    // On the icon (upper part) and on the label (lower part).
    for (float fy : {0.3f, 0.7f}) {
        // Commands() returns what arrived since it was last read, so each check sees only one
        // click's command.
        host.Click(kTab1, 20, 0.5f, fy);
        EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{20, 0}})) << fy;
    }
    // A double click on the icon adds no command of the icon's own.
    Box r = host.RectOf(kTab1, 20);
    const Box body = host.toolbar->GetBody()->GetRect();
    const int x = int(body.GetLeft() + r.GetCenterX()), y = int(body.GetTop() + r.GetTop() + r.GetHeight() * 0.3f);
    // A double click followed by a release sends no command.
    host.surface.EventSendPosition(kViewEvDoubleClick, x, y);
    host.surface.EventSendPosition(kViewEvLButtonUp, x, y);
    EXPECT_TRUE(host.Commands().empty());

    // The check item changes state before its command leaves; disabled, it
    // keeps its state but still sends the command.
    host.Click(kTab1, 21);
    EXPECT_TRUE(host.toolbar->GetItemCheck(21));
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{21, 0}}));
    // Disabled, the item still sends 21 on a click, but the check stays on.
    host.toolbar->SetItemEnable(21, false);
    host.Click(kTab1, 21);
    EXPECT_TRUE(host.toolbar->GetItemCheck(21));
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{21, 0}}));
    // A release without a press is no click.
    host.toolbar->SetItemEnable(21, true);
    r = host.RectOf(kTab1, 21);
    // A release alone over item 21, with no press before it.
    host.surface.EventSendPosition(kViewEvLButtonUp, int(body.GetLeft() + r.GetCenterX()),
                                   int(body.GetTop() + r.GetCenterY()));
    EXPECT_TRUE(host.toolbar->GetItemCheck(21));
    EXPECT_TRUE(host.Commands().empty());
}

TEST(ViewToolbar, CommandsOfTheToolbarItself) {
    ToolbarHost host;
    // Command 2 and the help command each count one help at the window.
    host.toolbar->Command(2, 0);
    host.toolbar->Command(kViewCommandHelp, 0);
    EXPECT_EQ(host.window.helps, 2);

    // Static, so the capture-less lambda below can push to it.
    static std::vector<long> launched;
    launched.clear();
    // With no launch function set, 98 launches nothing.
    host.toolbar->Command(98, 0);
    Toolbar::SetSuiteLaunch([](long handle) { launched.push_back(handle); });
    host.toolbar->Command(98, 0);
    Toolbar::SetSuiteLaunch(nullptr);
    // The launch function was called once, with 1 as its handle.
    EXPECT_EQ(launched, (std::vector<long>{1}));

    // Share links go to the window directly; a tab title selects its tab
    // and reaches the window.
    host.toolbar->GetHeader()->Command(9310, 0);
    EXPECT_EQ(host.window.sentCommands, (std::vector<int>{9310}));
    EXPECT_TRUE(host.Commands().empty());
    // A tab id from the header selects that tab and is reported with 0.
    host.toolbar->GetHeader()->Command(kTab1, 0);
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{kTab1, 0}}));
}

TEST(ViewToolbar, TabsAndHeight) {
    std::vector<Record> second = {Record(Record::kPushButton, 30, 3, "X", "x")};
    ToolbarHost host(Row(), second);
    LViewToolbarTabIndex index{kTab2, -1};
    // index starts at -1 and comes back as the tab's position: 1 for the second tab.
    host.toolbar->MessageSendGetData(kViewMsgToolbarGetTabIndex, index);
    EXPECT_EQ(index.index, 1);
    // An unknown tab id gives index 0.
    EXPECT_EQ(host.toolbar->TabIndexGet(999), 0);

    // A bubble tip at an item selects the tab that holds it.
    host.toolbar->MessageSendSetData(kViewMsgToolbarBubbleTipAtItem, LViewToolbarItemBubbleTip{30, "Here"});
    EXPECT_EQ(host.toolbar->GetCurrentTabID(), kTab2);
    EXPECT_EQ(host.toolbar->GetCurrentTabIndex(), 1);
    ASSERT_EQ(host.window.bubbles.size(), 1u);
    // The bubble record starts with the text and "@"; the rest is not checked.
    EXPECT_EQ(host.window.bubbles[0].substr(0, 5), "Here@");

    LViewToolbarTabRect rect{kTab2, {}};
    host.toolbar->MessageSendGetData(kViewMsgToolbarGetTabRect, rect);
    // 96 is X(12), the width of one header.
    EXPECT_EQ(rect.rect.GetWidth(), 96.0f);
    int height = 0;
    host.toolbar->MessageSendGetInt(kViewMsgToolbarGetHeight, height);
    // 109 for the whole toolbar, though the rectangle given was 120 high.
    EXPECT_EQ(height, 109);
}

// Inside an item, clear of its icon and label: the face colour.
TEST(ViewToolbar, ItemLooks) {
    ToolbarHost host;
    const Box body = host.toolbar->GetBody()->GetRect();
    auto face = [&](int id) {
        const Box r = host.RectOf(kTab1, id);
        // Each call paints the whole 800 x 120 toolbar afresh, so the read sees the latest state.
        Painted painted(*host.toolbar, 800, 120);
        // 3 pixels in from the item's corner.
        return painted.At(int(body.GetLeft() + r.GetLeft()) + 3, int(body.GetTop() + r.GetTop()) + 3);
    };
    const auto background = Px(LGuiColor(LViewColorThemeToolbar()));
    const auto hover = Px(LGuiColor(LViewColorThemeToolbarButtonHover()));
    const auto down = Px(LGuiColor(LViewColorThemeToolbarButtonDown()));
    EXPECT_EQ(face(21), background);
    host.toolbar->SetItemCheck(21, true);
    EXPECT_EQ(face(21), down) << "checked: down without the pointer";

    const Box r = host.RectOf(kTab1, 20);
    host.surface.EventSendPosition(kViewEvMouseMove, int(body.GetLeft() + r.GetCenterX()),
                                   int(body.GetTop() + r.GetCenterY()));
    EXPECT_EQ(face(20), hover);
    {
        Painted painted(*host.toolbar, 800, 120);
        const auto border = Px(LGuiColor(LViewColorThemeToolbarButtonHoverBorder()));
        // The item's corner pixel is the hover border; one pixel in is the hover fill.
        const int left = int(body.GetLeft() + r.GetLeft()), top = int(body.GetTop() + r.GetTop());
        EXPECT_EQ(painted.At(left, top), border);
        EXPECT_EQ(painted.At(left + 1, top + 1), hover);
    }
    host.toolbar->SetItemEnable(20, false);
    EXPECT_EQ(face(20), background) << "disabled: no hover";

    // In the overflow a checked item paints nothing at all.
    host.Resize(float(22 + host.W() + 2));
    ASSERT_TRUE(host.RectOf(kTab1, 21).IsEmpty());
    Painted painted(*host.toolbar, 800, 120);
    int downPixels = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 800; ++x) downPixels += painted.At(x, y) == down ? 1 : 0;
    // No pixel anywhere has the down colour.
    EXPECT_EQ(downPixels, 0);
}

TEST(ViewToolbar, ADisabledIconIsGreyAtHalfOpacity) {
    ControlsHost host;
    auto& icon = host.surface.AddNewChildView<LViewToolbarImageTemplate<Control>>(100, Box(0, 0, 32, 32));
    // An enabled icon paints at full opacity; disabling halves it, and enabling again restores it.
    EXPECT_EQ(icon.GetOpacity(), 1.0f);
    icon.MessageSendSetBool(kViewMsgSetEnabled, false);
    EXPECT_EQ(icon.GetOpacity(), 0.5f);
    icon.MessageSendSetBool(kViewMsgSetEnabled, true);
    EXPECT_EQ(icon.GetOpacity(), 1.0f);
}

}  // namespace
}  // namespace view_test

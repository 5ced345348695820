// The popup menu over fake native dialogs: its size and placement at the
// screen's edges, the pointer's highlight and the 200 ms submenu delay, a
// choice posted to the owner's window, the closed command on every close
// without a choice, and events routed into a submenu.

#include "library/viewcontrols/view_popup_menu_open.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/library/viewcontrols/view_controls_test_support.h"
#include "tests/mac/paint/views/floating_test_views.h"

namespace view_test {
namespace {

using Modal = LViewPopupMenuModalTemplate<Control>;
using MenuControl = LViewPopupMenuControlTemplate<Control>;
using Submenu = LViewPopupMenuSurfaceTemplate<Control>;

// Cell 8 x 17: a row is Y(2) = 34 tall, a separator Y(0.5) = 9; the width
// adds X(4) + X(8) + X(2) = 112 to the widest text.
constexpr int kRow = 34;

// Measures with the control font set to 17 pixels, the same cell height the menu uses, so expected
// widths match the menu's own measurements.
float TextWidth(const char* text) {
    LFontAttributes font = LPaintViewPlatform::ControlFont();
    LPaintViewPlatform::FontSetPixels(font, 17);
    const LPaintViewPlatform::TextMeasurer measurer(font, LPaintViewPlatform::TextMeasurerSettings{});
    return measurer.MeasureTextWidth(text, std::strlen(text));
}

// In both the modal menu and a submenu, the first child is the menu control; the cast relies on
// that order.
MenuControl& ControlOf(Container& level) { return static_cast<MenuControl&>(*level.GetChildList().GetTop()); }

// The recordings' menu opened at (100, 200) over a hosted window.
struct MenuHost : ControlsHost {
    MenuHost() {
        menu.AppendMenuItem(8000, "Play");
        menu.AppendMenuItem(8001, "Open in Folder");
        menu.AppendMenuItem(8002, "Delete");
    }
    // Runs the menu; the step acts while it is open.
    bool Run(std::function<void(Modal&, Dialog&)> step, LPointTemplate<float> at = {100, 200}) {
        // The modal lives only for this run; a test that must inspect it after Open returns builds
        // its own, as the submenu test does.
        Modal modal(menu);
        DuringRun run([&](Dialog& window) { step(modal, window); });
        return modal.Open(surface, at);
    }
    LViewPopupMenu menu;
};


// Events reach the dialog's surface as its window delivers them.
struct Pointer {
    Modal& modal;
    void Move(int x, int y) { modal.GetPaintAdapter().EvMouseMove(x, y); }
    // Both halves go through the modal's adapter, which passes events outside the menu on to an
    // open submenu.
    void Click(int x, int y) {
        modal.GetPaintAdapter().EvLButtonDown(x, y);
        modal.GetPaintAdapter().EvLButtonUp(x, y);
    }
};

TEST(ViewPopupMenu, IsAsWideAsTheWidestTextPlusMarginsAndARowPerItem) {
    MenuHost h;
    const float widest = TextWidth("Open in Folder");
    h.Run([&](Modal& modal, Dialog& window) {
        const MenuControl& control = ControlOf(modal);
        EXPECT_FLOAT_EQ(control.GetMenuSize().GetWidth(), widest + 112);
        EXPECT_EQ(control.GetMenuSize().GetHeight(), 3 * kRow);
        EXPECT_EQ(window.kind, "popup");
        // The window width is the menu width truncated to an int, while GetMenuSize keeps the
        // fraction.
        EXPECT_EQ(window.windowRect, "100,200," + std::to_string(int(widest + 112)) + "," + std::to_string(3 * kRow));
        EXPECT_EQ(control.GetRect(), Box(0, 0, float(int(widest + 112)), 3 * kRow));
        EXPECT_TRUE(modal.MouseIsCaptured(modal.GetViewHandle()));
    });
}

TEST(ViewPopupMenu, KeepsInsideTheScreensRightAndBottomEdgesUnlessAlreadyOutside) {
    struct Case {
        float x, y;
        int left, top;
    };
    const int width = int(TextWidth("Open in Folder") + 112);
    // The expected positions assume a 1920 x 1080 screen. y 1070 + 102 would pass the bottom, so
    // the top becomes 978, and x 1900 moves left by the same rule. An anchor already past the
    // edge, at y 1100, stays. One that ends exactly at 1080 is left alone.
    const Case cases[] = {{100, 1070, 100, 1080 - 3 * kRow},
                          {1900, 10, 1920 - width, 10},
                          {1900, 1070, 1920 - width, 1080 - 3 * kRow},
                          {100, 1100, 100, 1100},
                          {100, 1080 - 3 * kRow, 100, 1080 - 3 * kRow}};
    for (const Case& c : cases) {
        MenuHost h;
        std::string rect;
        h.Run([&](Modal&, Dialog& window) { rect = window.windowRect; }, {c.x, c.y});
        // Keeps the text up to the second comma, the "left,top" part of the window rectangle.
        EXPECT_EQ(rect.substr(0, rect.find(',', rect.find(',') + 1)),
                  std::to_string(c.left) + "," + std::to_string(c.top))
            << c.x << "," << c.y;
    }
}

TEST(ViewPopupMenu, AnEmptyMenuPlacesNothingAndAPressClosesIt) {
    ControlsHost host;
    LViewPopupMenu empty;
    empty.SetClosedCommand(8006);
    Modal modal(empty);
    DuringRun run([&](Dialog& window) {
        // An empty menu gets no window rectangle. One press closes it, Open answers false, and the
        // closed command 8006 is posted.
        EXPECT_EQ(window.windowRect, "");
        modal.GetPaintAdapter().EvLButtonDown(5, 5);
        EXPECT_TRUE(window.closedByCode);
    });
    EXPECT_FALSE(modal.Open(host.surface, {10, 10}));
    EXPECT_EQ(host.window.posted, (std::vector<int>{8006}));
}

TEST(ViewPopupMenu, APickPostsTheItemsCommandAndCloses) {
    MenuHost h;
    Dialog* seen = nullptr;
    EXPECT_TRUE(h.Run([&](Modal& modal, Dialog& window) {
        seen = &window;
        // y 73 lies in the third row, 68..102, so "Delete" is chosen. The command may already be
        // posted inside the run, and after the run it must be there exactly once.
        Pointer{modal}.Click(20, 2 * kRow + 5);
        EXPECT_TRUE(window.closedByCode);
        EXPECT_EQ(window.closeCode, Dialog::kOk);
        EXPECT_TRUE(h.window.posted.empty() || h.window.posted == std::vector<int>{8002});
    }));
    EXPECT_EQ(h.window.posted, (std::vector<int>{8002}));
}

TEST(ViewPopupMenu, EveryCloseWithoutAChoicePostsTheClosedCommand) {
    struct Case {
        const char* how;
        int closed;
        std::function<void(Modal&)> act;
    };
    // Each way of closing without a choice posts the closed command once. "another window" does
    // nothing in its step, so the run's own end closes the menu. A closed command of 0 posts
    // nothing.
    const Case cases[] = {
        {"left press outside", 8006, [](Modal& m) { m.GetPaintAdapter().EvLButtonDown(500, 5); }},
        {"right press outside", 8006, [](Modal& m) { m.GetPaintAdapter().EvRButtonDown(-3, 5); }},
        {"escape", 8006, [](Modal& m) { m.EvKeyDownEscape(); }},
        {"return", 8006, [](Modal& m) { m.EvKeyDownEnter(); }},
        {"another window", 8006, [](Modal&) {}},
        {"no closed command", 0, [](Modal& m) { m.GetPaintAdapter().EvLButtonDown(500, 5); }},
    };
    for (const Case& c : cases) {
        MenuHost h;
        h.menu.SetClosedCommand(c.closed);
        EXPECT_FALSE(h.Run([&](Modal& modal, Dialog&) { c.act(modal); })) << c.how;
        EXPECT_EQ(h.window.posted, c.closed != 0 ? std::vector<int>{c.closed} : std::vector<int>{}) << c.how;
    }
}

TEST(ViewPopupMenu, PressesAndReleasesThatChooseNothingKeepTheMenuOpen) {
    MenuHost h;
    h.menu.AppendSeparator();
    h.menu.AppendMenuItem(8009, "Off");
    auto& off = static_cast<LViewPopupMenuItemStandard&>(*h.menu.GetItems().GetBottom());
    off.SetEnabled(false);
    h.menu.SetClosedCommand(8006);
    h.Run([&](Modal& modal, Dialog& window) {
        // A right press and release on an item does not choose it.
        modal.GetPaintAdapter().EvRButtonDown(20, 5);
        modal.GetPaintAdapter().EvRButtonUp(20, 5);
        Pointer{modal}.Click(20, 3 * kRow + 4);  // the separator
        // The separator spans 102..111, so y 116 falls in the disabled item below it.
        Pointer{modal}.Click(20, 3 * kRow + 9 + 5);  // the disabled item
        EXPECT_FALSE(window.closedByCode);
        int command = 5;
        // Nothing was chosen, so the chosen-command query answers 0.
        EXPECT_EQ(ControlOf(modal).MessageSendGetInt(kViewMsgPopupMenuChosenCommand, command), 0);
    });
    EXPECT_EQ(h.window.posted, (std::vector<int>{8006})) << "closed at the end of the run";
}

TEST(ViewPopupMenu, ThePointerHighlightsOneItemAtATimeAndLeavingClearsIt) {
    MenuHost h;
    h.Run([&](Modal& modal, Dialog&) {
        MenuControl& control = ControlOf(modal);
        Pointer pointer{modal};
        std::vector<int> seen;
        // Moving over each row highlights its item and arms the hover timer again; y 170 is past
        // the last row's end at 102, so the highlight clears.
        for (int y : {5, kRow + 5, 2 * kRow + 5}) {
            pointer.Move(20, y);
            ASSERT_NE(control.GetItemUnderCursor(), nullptr);
            seen.push_back(static_cast<const LViewPopupMenuItemStandard&>(control.GetItemUnderCursor()->GetItem()).GetID());
            EXPECT_TRUE(control.IsArmed(MenuControl::kHoverTimer));
        }
        EXPECT_EQ(seen, (std::vector<int>{8000, 8001, 8002}));
        pointer.Move(20, 5 * kRow);
        EXPECT_EQ(control.GetItemUnderCursor(), nullptr);
    });
}

// A menu whose second item opens a submenu with "Inner" (9000).
struct SubmenuHost : MenuHost {
    // "More" follows the three base items, so it is the fourth row, spanning y 102..136.
    SubmenuHost() {
        inner.AppendMenuItem(9000, "Inner");
        menu.AppendSubmenu(inner, "More");
        menu.SetClosedCommand(8006);
    }
    LViewPopupMenu inner;
};

TEST(ViewPopupMenu, ASubmenuOpensAfterThePointerRestsOnItsItemAndClosesWithTheMenu) {
    SubmenuHost h;
    Dialog* subWindow = nullptr;
    // Built outside Run, so after Open returns the test can check that the submenu is gone.
    Modal modal(h.menu);
    DuringRun run([&](Dialog&) {
        MenuControl& control = ControlOf(modal);
        Pointer{modal}.Move(20, 3 * kRow + 5);
        EXPECT_EQ(modal.GetSubmenu(), nullptr) << "not before the delay";
        // Firing the armed timer stands in for the 200 ms rest; the submenu must not exist before
        // it fires.
        EXPECT_TRUE(control.Fire(MenuControl::kHoverTimer));
        Submenu* sub = modal.GetSubmenu();
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->IsOpen());
        subWindow = sub->GetFloatingAdapter();
        // Next to the item: its right edge less X(0.5), its top.
        const float right = ControlOf(modal).GetMenuSize().GetRight() - 4;
        // The submenu's x is the menu's right edge less 4, truncated to an int; its y is the
        // item's top, 102.
        EXPECT_EQ(sub->GetOffsetFromParent().x, float(int(right)));
        EXPECT_EQ(sub->GetOffsetFromParent().y, 3 * kRow);
        EXPECT_FALSE(sub->MouseIsCaptured(sub->GetViewHandle()));
        EXPECT_FALSE(control.IsArmed(MenuControl::kHoverTimer)) << "fires once";
    });
    modal.Open(h.surface, {100, 200});
    ASSERT_NE(subWindow, nullptr);
    EXPECT_FALSE(subWindow->IsWindowValid()) << "the submenu's window closed with the menu";
    EXPECT_EQ(modal.GetSubmenu(), nullptr);
    EXPECT_EQ(h.window.posted, (std::vector<int>{8006}));
}

TEST(ViewPopupMenu, EventsOutsideTheMenuReachTheSubmenuAndItsChoiceIsPosted) {
    SubmenuHost h;
    EXPECT_TRUE(h.Run([&](Modal& modal, Dialog& window) {
        Pointer pointer{modal};
        // A release on a submenu item opens it without waiting for the timer.
        pointer.Click(20, 3 * kRow + 5);  // a release on a submenu item opens it at once
        Submenu* sub = modal.GetSubmenu();
        ASSERT_NE(sub, nullptr);
        const LPointTemplate<float> at = sub->GetOffsetFromParent();
        // The point is given in the menu's coordinates and offset by the submenu's position, so
        // the move lands on the submenu's first item.
        pointer.Move(int(at.x) + 10, int(at.y) + 5);
        EXPECT_NE(ControlOf(*sub).GetItemUnderCursor(), nullptr) << "the move reached the submenu";
        EXPECT_EQ(ControlOf(modal).GetItemUnderCursor(), nullptr) << "the menu learnt the pointer left";
        pointer.Click(int(at.x) + 10, int(at.y) + 5);
        EXPECT_TRUE(window.closedByCode);
    }));
    EXPECT_EQ(h.window.posted, (std::vector<int>{9000}));
}

TEST(ViewPopupMenu, ASecondSubmenuClosesTheFirst) {
    SubmenuHost h;
    h.Run([&](Modal& modal, Dialog&) {
        Pointer pointer{modal};
        pointer.Click(20, 3 * kRow + 5);
        Dialog* first = modal.GetSubmenu()->GetFloatingAdapter();
        // Another release on the same item opens a new submenu and closes the first one's window.
        pointer.Click(20, 3 * kRow + 6);
        EXPECT_FALSE(first->IsWindowValid());
        EXPECT_TRUE(modal.GetSubmenu()->IsOpen());
    });
}

TEST(ViewPopupMenu, ShortcutTextsComeFromTheKeyTable) {
    // Both rows map keys to 8001; the lookup takes the first row, and a command with no row gives
    // 0.
    const LKeyToCommandMap keys[] = {{LKey(0x0F000000u, false), 8001}, {LKey(0x02000000u, false), 8001}};
    LViewPopupMenu menu;
    EXPECT_EQ(static_cast<unsigned>(menu.GetKeyForCommand(8001)), 0u);
    menu.SetKeyTable(keys, 2);
    EXPECT_EQ(static_cast<unsigned>(menu.GetKeyForCommand(8001)), 0x0F000000u) << "the first row wins";
    EXPECT_EQ(static_cast<unsigned>(menu.GetKeyForCommand(7)), 0u);
    menu.AppendMenuItem(8001, "Open in Folder");
    menu.AppendMenuItem(8002, std::string(300, 'x').c_str());
    auto it = LListConstIterator<LViewPopupMenuItem>(menu.GetItems());
    const auto& first = static_cast<const LViewPopupMenuItemStandard&>(it.Get());
    char expected[kViewTextSize] = "";
    // The expected shortcut text comes from LKeyGetDescription for the first row's key. An item
    // with no key gets "". The 300-character text is cut to 259 characters.
    LKeyGetDescription(LKey(0x0F000000u, false), expected);
    EXPECT_STREQ(first.GetHotkey(), expected);
    it.Next();
    const auto& second = static_cast<const LViewPopupMenuItemStandard&>(it.Get());
    EXPECT_STREQ(second.GetHotkey(), "");
    EXPECT_EQ(std::strlen(second.GetText()), 259u);
}

TEST(ViewPopupMenu, PaintsTheHighlightedItemAndTheFrame) {
    MenuHost h;
    h.Run([&](Modal& modal, Dialog&) {
        // y 39 lies in the second row, so only that row is painted in the hover colour. x 0 is on
        // the frame.
        Pointer{modal}.Move(20, kRow + 5);
        Painted menu(ControlOf(modal), 200, 3 * kRow);
        EXPECT_EQ(menu.At(3, kRow + 2), Px(LGuiColor(LViewColorThemePopupMenuItemHover())));
        EXPECT_EQ(menu.At(3, 2), Px(LGuiColor(LViewColorThemePopupMenuItem())));
        EXPECT_EQ(menu.At(0, 10), Px(LGuiColor(LViewColorThemePopupMenuBorder())));
    });
}

TEST(ViewPopupMenu, OpensAtTheMousePointer) {
    ControlsHost host;
    LViewPopupMenu menu;
    menu.AppendMenuItem(1, "One");
    // The fake cursor position is where LViewPopupMenuOpen must anchor the menu, so the window
    // rectangle starts "30,40,".
    Window::cursor = {30, 40};
    std::string rect;
    DuringRun run([&](Dialog& window) { rect = window.windowRect; });
    LViewPopupMenuOpen(host.surface, menu);
    EXPECT_EQ(rect.substr(0, 6), "30,40,");
}

}  // namespace
}  // namespace view_test

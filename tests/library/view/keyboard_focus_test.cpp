/*
 * Tests the keyboard focus walk. Tab, Shift+Tab and the arrow keys sent to a surface move the
 * focus through a FixtureTree, and LViewKeyboardFocusIteratorTemplate finds neighbours from
 * handles alone. Each case builds a fresh tree, puts the focus on a view by id with
 * SetFocusDirect, and presses a key. It then checks the handler's result and the name of the
 * focused view. Other tests check the order of focus notifications, the empty and single-view
 * trees, when focus rectangles turn on, and the iterator's parent, sibling, first-focusable and
 * last-focusable lookups.
 */
#include "library/view/keyboard_focus_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/view/view_fakes.h"

namespace {

using Log = std::vector<std::string>;
using Iterator = LViewKeyboardFocusIteratorTemplate<FakePaintControl>;

enum class Key { Tab, ShiftTab, Right, Down, Left, Up };

// Routes each Key to the surface's handler. The -1 after the switch is reached only for a value
// outside the enum.
int Press(FakeContainer& root, Key key) {
    switch (key) {
        case Key::Tab: return root.EvKeyDownTab();
        case Key::ShiftTab: return root.EvKeyDownShiftTab();
        case Key::Right: return root.EvKeyDownArrowRight();
        case Key::Down: return root.EvKeyDownArrowDown();
        case Key::Left: return root.EvKeyDownArrowLeft();
        case Key::Up: return root.EvKeyDownArrowUp();
    }
    return -1;
}

// Tab reaches the button inside the panel although the panel's first child
// cannot take the focus; the hidden container's child is never reached.
TEST(KeyboardFocus, TabAndArrowsWalkTheTreeInOrder) {
    struct Case {
        int from;
        Key key;
        std::string to;
        int result;
    };
    // A result of 1 means the focus moved. A result of 0 means it stayed. Tab from 7 and Shift+Tab
    // from 1 wrap round, but Right on 7 ("last") and Left on 1 ("first") stop at the ends and
    // return 0.
    const Case cases[] = {
        {1, Key::Tab, "button", 1},       {22, Key::Tab, "noarrow", 1},  {23, Key::Tab, "under", 1},
        {3, Key::Tab, "over", 1},         {4, Key::Tab, "last", 1},      {7, Key::Tab, "first", 1},
        {1, Key::ShiftTab, "last", 1},    {7, Key::ShiftTab, "over", 1}, {3, Key::ShiftTab, "noarrow", 1},
        {22, Key::ShiftTab, "first", 1},  {1, Key::Right, "button", 1},  {22, Key::Down, "under", 1},
        {4, Key::Right, "last", 1},       {7, Key::Right, "last", 0},    {3, Key::Left, "button", 1},
        {22, Key::Up, "first", 1},        {1, Key::Left, "first", 0},    {23, Key::Right, "under", 1},
    };
    for (const Case& c : cases) {
        // A fresh tree per case keeps one case's focus and log from leaking into the next.
        FixtureTree tree;
        tree.surface.SetFocusDirect(tree.HandleOf(c.from));
        EXPECT_EQ(Press(tree.surface, c.key), c.result) << c.from << " key " << static_cast<int>(c.key);
        EXPECT_EQ(tree.FocusedName(), c.to) << c.from << " key " << static_cast<int>(c.key);
    }
}

TEST(KeyboardFocus, AMoveTellsTheOldViewThenTheNewOne) {
    FixtureTree tree;
    tree.surface.SetFocusDirect(tree.HandleOf(1));
    tree.surface.EvKeyDownTab();
    // The old view hears it lost the focus before the new one gains it. The new view is then told
    // the keyboard put it there.
    EXPECT_EQ(tree.log, Log({"first:focus-lost", "button:focus-gained", "button:focus-by-key"}));
}

TEST(KeyboardFocus, WithNothingFocusedNothingMoves) {
    FixtureTree tree;
    for (Key key : {Key::Tab, Key::ShiftTab, Key::Right, Key::Left}) {
        EXPECT_EQ(Press(tree.surface, key), 0);
        EXPECT_EQ(tree.FocusedName(), "none");
    }
    EXPECT_TRUE(tree.log.empty());
    // An iterator started from the null handle has nowhere to go, and Next returns an invalid
    // handle.
    EXPECT_FALSE(Iterator(FakeHandle()).Next().IsValid());
}

TEST(KeyboardFocus, ASingleFocusableViewGetsTheFocusAgain) {
    EventLog log;
    TestSurface surface;
    ViewBehaviour focusable;
    focusable.canFocus = true;
    TestView& only = AddTestView(surface, 1, Box(0, 0, 10, 10), "only", &log, focusable);
    surface.SetFocusDirect(only.GetViewHandle());
    // With one focusable view, Tab wraps back onto it. The view is told it lost the focus and then
    // regained it, and the result is still 1.
    EXPECT_EQ(surface.EvKeyDownTab(), 1);
    EXPECT_EQ(log, Log({"only:focus-lost", "only:focus-gained", "only:focus-by-key"}));
}

// Focus rectangles appear only once the keyboard has been used.
TEST(KeyboardFocus, TheKeyboardTurnsFocusRectanglesOn) {
    {
        FixtureTree tree;
        tree.surface.SetFocusDirect(tree.HandleOf(1));
        tree.surface.EvKeyDownTab();  // onto button, which draws none
        EXPECT_FALSE(tree.surface.IsKeyboardFocusTriggered());
        tree.surface.SetFocusDirect(tree.HandleOf(7));
        tree.surface.EvKeyDownTab();  // onto first, which draws one
        EXPECT_TRUE(tree.surface.IsKeyboardFocusTriggered());
        tree.surface.SetFocusDirect(tree.HandleOf(1));
        tree.surface.EvKeyDownTab();
        EXPECT_TRUE(tree.surface.IsKeyboardFocusTriggered()) << "never cleared";
    }
    {
        // A walk that cannot move still turns them on for the focused view
        // and repaints it.
        FixtureTree tree;
        tree.surface.SetFocusDirect(tree.HandleOf(1));
        // Left from view 1 cannot move and returns 0, yet it still sets the flag. The only repaint
        // is view 1's box, 10, 10, 60, 40.
        EXPECT_EQ(tree.surface.EvKeyDownArrowLeft(), 0);
        EXPECT_TRUE(tree.surface.IsKeyboardFocusTriggered());
        EXPECT_EQ(tree.surface.repaints, std::vector<Box>({Box(10, 10, 60, 40)}));
    }
    {
        // Focus set by a control itself (a click) does not.
        FixtureTree tree;
        // KeyboardFocusSet with true focuses by handle without setting the keyboard flag; with
        // false it clears the focus.
        tree.first->KeyboardFocusSet(tree.HandleOf(1), true);
        EXPECT_EQ(tree.FocusedName(), "first");
        EXPECT_FALSE(tree.surface.IsKeyboardFocusTriggered());
        tree.first->KeyboardFocusSet(tree.HandleOf(1), false);
        EXPECT_EQ(tree.FocusedName(), "none");
    }
}

TEST(KeyboardFocus, TheIteratorKnowsTheTreeOnlyByHandles) {
    FixtureTree tree;
    EXPECT_EQ(Iterator::GetParentHandle(tree.HandleOf(22)), tree.panel->GetViewHandle());
    EXPECT_EQ(Iterator::GetParentHandle(tree.HandleOf(1)), tree.surface.GetViewHandle());
    // The surface is the root, so it has no parent handle.
    EXPECT_FALSE(Iterator::GetParentHandle(tree.surface.GetViewHandle()).IsValid()) << "a root";
    EXPECT_FALSE(Iterator::GetParentHandle(FakeHandle()).IsValid());
    EXPECT_EQ(Iterator::GetNextSiblingHandle(tree.HandleOf(21)), tree.HandleOf(22));
    EXPECT_FALSE(Iterator::GetNextSiblingHandle(tree.HandleOf(23)).IsValid());
    EXPECT_EQ(Iterator::GetPrevSiblingHandle(tree.HandleOf(23)), tree.HandleOf(22));
    EXPECT_FALSE(Iterator::GetPrevSiblingHandle(tree.HandleOf(21)).IsValid());
    EXPECT_EQ(Iterator::GetFirstFocusableHandle(tree.panel->GetViewHandle()), tree.HandleOf(22));
    EXPECT_EQ(Iterator::GetLastFocusableHandle(tree.panel->GetViewHandle()), tree.HandleOf(23));
    // Nothing inside the hidden container can take the focus, so no first focusable handle is
    // found there.
    EXPECT_FALSE(Iterator::GetFirstFocusableHandle(tree.hidden->GetViewHandle()).IsValid());
    EXPECT_EQ(Iterator::GetLastFocusableHandle(tree.surface.GetViewHandle()), tree.HandleOf(7));
    Iterator walk(tree.HandleOf(4));
    // Unlike Tab, NextUntilEndOnly does not wrap. From 4 it reaches 7, then returns an invalid
    // handle while GetCurrent stays at 7.
    EXPECT_EQ(walk.NextUntilEndOnly(), tree.HandleOf(7));
    EXPECT_FALSE(walk.NextUntilEndOnly().IsValid());
    EXPECT_EQ(walk.GetCurrent(), tree.HandleOf(7));
}

}  // namespace

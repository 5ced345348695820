// The native toolbar of a real window: its items from a record table,
// their clicks as the window's commands, and items hidden and shown again.
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"
#include "mac/toolbars/native/cocoa_toolbar_check_item.h"
#include "mac/toolbars/native/cocoa_toolbar_impl.h"
#include "mac/toolbars/native/cocoa_toolbar_item_impl.h"
#include "mac/toolbars/records/tool_bar.h"
#include "test_window.h"
#include "tests/mac/controls/flipped_bitmap.h"

namespace {

using Record = LToolBar::ToolBarItem;

// Each test shows a RecordingWindow, builds the toolbar from a record table with Open, then reads
// the shown items and the commands the window recorded.
class ToolbarImplTest : public GuiTest {
protected:
    // The toolbar of the records, attached to a shown window.
    void Open(RecordingWindow& w, const std::vector<const Record*>& records) {
        ShowAt(w, 120, 120, 600, 200);
        // setItems is given the address of this member; table is declared before toolbar, so it is
        // destroyed after the toolbar.
        table = records;
        toolbar = std::make_unique<LCocoaToolbarImpl>(&w, "Main");
        toolbar->setItems(&table);
        // createItems runs after setItems so it has records to build from; with no table it makes
        // nothing, as the last test shows.
        toolbar->createItems();
        // Lets the window process the events of attaching the toolbar before the tests look at it.
        Pump(200);
    }
    // The command ids of the items in the toolbar, in order.
    std::vector<int> Shown() const {
        std::vector<int> ids;
        // shownItems lists only the items now in the toolbar, so a line separator, which makes no
        // item, never appears.
        for (LCocoaToolbarItemImpl* item : toolbar->shownItems()) ids.push_back(item->commandID());
        return ids;
    }
    // Returns the first shown item with that command id, or nullptr when the item is hidden or has
    // no record.
    LCocoaToolbarItemImpl* Item(int id) const {
        for (LCocoaToolbarItemImpl* item : toolbar->shownItems()) {
            if (item->commandID() == id) return item;
        }
        return nullptr;
    }
    // The commands that reached the window from the toolbar (the window
    // also sends itself some of its own).
    static std::vector<int> Sent(const RecordingWindow& w) {
        std::vector<int> sent;
        for (int id : w.commands) {
            // Keeps 0 and 9401 to 9419, which covers the item commands 9401 to 9406 and the
            // drop-down command 9414. The value 0 is what a whole drop-down sends before its
            // drop-down command is set.
            if (id == 0 || (id > 9400 && id < 9420)) sent.push_back(id);
        }
        return sent;
    }
    std::vector<const Record*> table;
    std::unique_ptr<LCocoaToolbarImpl> toolbar;
};

// As the tests show, the first number picks the kind of item: 0 a plain button, 6 a line
// separator, 5 a flexible space, 10 a check item, 3 a split drop-down, 16 a whole drop-down and 7
// a selectable item. The second number is the command id, followed by the label and the tool tip.
const Record kOpen(0, 9401, 0, "Open", "Open a file");
const Record kLine(6, 0, 0, "", "");
const Record kSpace(5, 0, 0, "", "");
const Record kLoop(10, 9403, 0, "Loop", "Loop");
const Record kSplit(3, 9404, 0, "Effects", "Effects");
const Record kWhole(16, 9405, 0, "Presets", "Presets");
const Record kGroup(7, 9406, 0, "Group", "");

TEST_F(ToolbarImplTest, ALineSeparatorMakesNoItemAndAFlexibleOneTheFlexibleSpace) {
    RecordingWindow w;
    Open(w, {&kOpen, &kLine, &kSpace, &kLoop});
    // Four records make only three items, because the line separator adds none.
    EXPECT_EQ(toolbar->shownItemCount(), 3);
    ASSERT_EQ(toolbar->madeItems().size(), 3u);
    EXPECT_EQ(Shown(), (std::vector<int>{9401, 0, 9403}));
    EXPECT_TRUE(toolbar->madeItems()[1]->toolItem().IsFlexibleSpace());
    // getItemIdentifier counts records, not items: index 1 is the line record and still answers
    // the separator identifier, and index 9, past the table, answers an empty string. A button's
    // identifier joins the toolbar name, the label and the command id with underscores.
    EXPECT_EQ(toolbar->getItemIdentifier(0), "Main_Open_9401");
    EXPECT_EQ(toolbar->getItemIdentifier(1), LCocoaToolbarItemImpl::kSeparatorIdentifier);
    EXPECT_EQ(toolbar->getItemIdentifier(2), LCocoaToolbarItemImpl::kFlexibleSpaceIdentifier);
    EXPECT_EQ(toolbar->getItemIdentifier(9), "");
    EXPECT_NE(dynamic_cast<LCocoaToolbarCheckItem*>(Item(9403)->view()), nullptr) << "a check item's view";
    EXPECT_EQ(Item(9401)->toolTip(), "Open a file");
    EXPECT_TRUE(toolbar->isToolbarVisible());
    EXPECT_TRUE(toolbar->toolbarSelectableItemIdentifiers().empty());
    // The height is read through the window's content view, the only view it is measured from.
    EXPECT_GT(LToolBar::GetToolBarHeight(w.GetWindowHandle()), 0);
    // Kept for a look at the items over their captions.
    SaveScreenshot("native_toolbar");
    toolbar->showToolbar(false);
    EXPECT_FALSE(toolbar->isToolbarVisible());
    EXPECT_EQ(LToolBar::GetToolBarHeight(w.GetWindowHandle()), 0) << "hidden: no height";
    // destroyToolbar removes the view from the window and empties the items, so shownItemCount
    // drops to 0.
    toolbar->destroyToolbar();
    EXPECT_EQ(w.GetPlatformWindow()->toolbarView(), nullptr) << "taken off the window";
    EXPECT_EQ(toolbar->shownItemCount(), 0);
    w.Close();
}

TEST_F(ToolbarImplTest, ClicksAndMenuEntriesBecomeTheWindowsCommands) {
    RecordingWindow w;
    Open(w, {&kOpen, &kSplit, &kWhole});
    // Sets 9414 as the arrow command of item 9404 only, so item 9405 keeps its unset drop-down
    // command.
    toolbar->setDropDownCommand(9404, 9414);
    Click(*Item(9401)->button(), 24, 20);
    ASSERT_TRUE(WaitFor([&] { return Sent(w).size() == 1; }));
    EXPECT_EQ(Sent(w).back(), 9401);
    auto* split = Item(9404)->button();
    Click(*split, 20, 20);
    ASSERT_TRUE(WaitFor([&] { return Sent(w).size() == 2; }));
    EXPECT_EQ(Sent(w).back(), 9404) << "the icon part: the item's command";
    // Eight points from the right edge lies past the divider, in the arrow part.
    Click(*split, split->frame().size.width - 8, 20);
    ASSERT_TRUE(WaitFor([&] { return Sent(w).size() == 3; }));
    EXPECT_EQ(Sent(w).back(), 9414) << "the arrow part: the drop-down command";
    Click(*Item(9405)->button(), 10, 20);
    ASSERT_TRUE(WaitFor([&] { return Sent(w).size() == 4; }));
    EXPECT_EQ(Sent(w).back(), 0) << "a whole drop-down sends its drop-down command, 0 until set";

    // ChooseMenuEntry sends at once, so the count is asserted without waiting.
    Item(9404)->toolItem().ChooseMenuEntry();
    ASSERT_EQ(Sent(w).size(), 5u);
    EXPECT_EQ(Sent(w).back(), 9404) << "the menu entry sends the item's command";

    // enableItem changes both the toolbar's state for the item and its button.
    toolbar->enableItem(9401, false);
    EXPECT_FALSE(toolbar->isItemEnabled(9401));
    EXPECT_FALSE(Item(9401)->button()->isEnabled()) << "at once on the button";
    // Revalidating the visible items copies each item's state to its button.
    Item(9401)->button()->setEnabled(true);
    // UpdateItems overwrites the button's state, enabled by hand just above, with the item's
    // disabled state.
    LToolBar::UpdateItems(w.GetWindowHandle());
    EXPECT_FALSE(Item(9401)->button()->isEnabled());
    Click(*Item(9401)->button(), 24, 20);
    Pump(200);
    EXPECT_EQ(Sent(w).size(), 5u) << "a disabled item sends nothing";
    w.Close();
}

TEST_F(ToolbarImplTest, AnItemShownAgainLandsInPlaceWhateverIsHidden) {
    RecordingWindow w;
    const Record a(0, 1, 0, "A", ""), b(0, 2, 0, "B", ""), c(0, 3, 0, "C", ""), d(0, 4, 0, "D", "");
    Open(w, {&a, &kLine, &b, &c, &d});
    toolbar->enableItem(3, false);
    // Hiding removes items from the toolbar, while the records keep their order for when the items
    // are shown again.
    toolbar->showItem(2, false);
    toolbar->showItem(3, false);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 4}));
    EXPECT_FALSE(toolbar->isItemVisible(3));
    toolbar->enableItem(3, true);  // hidden: no effect
    // An item shown again goes after the nearest shown item that comes before it in the records.
    // Here that is A, since B is hidden and the line makes no item.
    toolbar->showItem(3, true);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 4})) << "after A, before D";
    EXPECT_TRUE(toolbar->isItemEnabled(3)) << "a new item, enabled";
    toolbar->showItem(3, true);
    EXPECT_EQ(toolbar->shownItemCount(), 3) << "shown already: nothing";

    toolbar->showItem(1, false);
    toolbar->showItem(3, false);
    // With A hidden too, no earlier record has a shown item, so C goes to the front.
    toolbar->showItem(3, true);
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4})) << "first, though two records stand before it";
    toolbar->showItem(2, true);
    toolbar->showItem(1, true);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
    // An id with no record changes nothing.
    toolbar->showItem(99, true);
    EXPECT_EQ(toolbar->shownItemCount(), 4);
    w.Close();
}

TEST_F(ToolbarImplTest, LabelsSelectionAndTheCheckItemsHighlight) {
    RecordingWindow w;
    Open(w, {&kOpen, &kLoop, &kGroup, &kSplit});
    LCocoaToolbarItemImpl* open = Item(9401);
    // The least size is 48 by 56 points whatever the caption, and a wider caption widens the item
    // and its button together.
    EXPECT_DOUBLE_EQ(open->minSize().width, 48) << "a short caption keeps the least width";
    EXPECT_DOUBLE_EQ(open->minSize().height, 56);
    EXPECT_DOUBLE_EQ(Item(9404)->minSize().width, 65) << "a split drop-down, at least 65";
    toolbar->setItemLabel(9401, "A much longer caption for this item");
    EXPECT_GT(open->minSize().width, 120);
    EXPECT_DOUBLE_EQ(open->button()->frame().size.width, open->minSize().width);
    EXPECT_EQ(open->itemString(), "A much longer caption for this item");
    EXPECT_EQ(toolbar->toolbarSelectableItemIdentifiers(), (std::vector<std::string>{"Main_Group_9406"}));
    open->setIconID(0);
    EXPECT_EQ(open->iconID(), -1) << "0 changes nothing";
    open->setIconID(999999);
    EXPECT_EQ(open->iconID(), 999999) << "kept, though no image has the number";
    EXPECT_EQ(LCocoaToolbarItemImpl::initWithButton(std::make_shared<LNativeView>(LMakeRect(0, 0, 48, 42)), "x",
                                                    nullptr, &w),
              nullptr)
        << "no record, no item";

    // selectItem marks the check item selected whatever the flag; the flag sets only the button's
    // state, which is 0 here and 1 below.
    toolbar->selectItem(9403, false);
    EXPECT_TRUE(toolbar->isItemSelected(9403)) << "selected even with NO";
    auto* check = dynamic_cast<LCocoaToolbarCheckItem*>(Item(9403)->view());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->buttonState(), 0);
    {
        // The bitmap matches the item's least size of 48 by 56.
        FlippedBitmap off(48, 56);
        check->paint(off.Context());
        EXPECT_EQ(off.InkCount(), 0) << "no highlight while the button is off";
    }
    toolbar->selectItem(9403, true);
    EXPECT_EQ(check->buttonState(), 1);
    FlippedBitmap on(48, 56);
    check->paint(on.Context());
    EXPECT_EQ(on.InkCount(), 48 * 56) << "the whole view";
    EXPECT_FALSE(toolbar->isItemSelected(9401));
    open->setDarkMode(false);
    // Unlike the drop-down button, whose colours wait for updateColors, the item's caption follows
    // setDarkMode at once.
    EXPECT_DOUBLE_EQ(open->captionGrey(), 0) << "the control text colour";
    open->setDarkMode(true);
    EXPECT_DOUBLE_EQ(open->captionGrey(), 255) << "white in the dark theme";

    // The bounds of item 9404 start to the right of the items before it and at the toolbar's top;
    // an unknown id gives an empty rectangle.
    const LNativeRect bounds = toolbar->getDropDownItemBounds(9404);
    EXPECT_GT(bounds.size.width, 0);
    EXPECT_DOUBLE_EQ(bounds.origin.y, 0);
    EXPECT_GT(bounds.origin.x, 0);
    EXPECT_EQ(toolbar->getDropDownItemBounds(77).size.width, 0);
    w.Close();
}

TEST_F(ToolbarImplTest, ATableOrAWindowMissingMakesNothing) {
    RecordingWindow w;
    ShowAt(w, 120, 120, 400, 200);
    // A toolbar given no table makes no items and is not visible.
    LCocoaToolbarImpl none(&w, "None");
    none.createItems();
    EXPECT_TRUE(none.madeItems().empty());
    EXPECT_FALSE(none.isToolbarVisible());
    std::vector<const Record*> records = {&kOpen};
    // A table with no window still makes nothing, and createItem then returns nullptr.
    LCocoaToolbarImpl orphan(nullptr, "Orphan");
    orphan.setItems(&records);
    orphan.createItems();
    EXPECT_TRUE(orphan.madeItems().empty());
    EXPECT_EQ(orphan.createItem(5), nullptr);
    w.Close();
}

}  // namespace

// The bubble tip, trackable tips and control tooltips of a real window.
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "library/system/key_to_command_map.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "mac/shell/child_view_tooltips.h"
#include "platform/runloop/timer.h"
#include "platform/ui/controls/tip_panel.h"
#include "platform/ui/controls/tooltip_text.h"
#include "test_window.h"

namespace {

// kMissing is an id that no control in these windows has.
constexpr int kFirst = 20, kSecond = 21, kMissing = 999;
// In the key table only kSave is mapped to a shortcut, so kPlain gets its text alone.
constexpr int kSave = 700, kPlain = 701;

class TipsTest : public GuiTest {
protected:
    // A window with two controls, one above the other.
    void Open(RecordingWindow& w, int x = 120) {
        // The two lists sit 184 points apart vertically, so a bubble that moves between them shows
        // a clear change in y; x lets tests place windows side by side.
        ShowAt(w, x, 120, 400, 300);
        w.AddPullDownList(kFirst, 16, 16, 200, 24);
        w.AddPullDownList(kSecond, 16, 200, 200, 24);
        Pump(100);
    }
    static LCocoaTooltipImpl* Panel(LMacWindow::LToolTip& tip) {
        // Gives null when the record has no panel or the panel is of another type.
        return dynamic_cast<LCocoaTooltipImpl*>(tip.panel.get());
    }
    // Reads the tooltip stored on the control's widget, so no tooltip has to appear on the screen.
    static std::string Tooltip(LMacWindow& w, int id) { return zephon::ui::TooltipText(w.GetControlHandle(id)->widget()); }
    // The control's bottom-left corner in the root space.
    static zephon::ui::Point Below(LMacWindow& w, int id) {
        // Adds the frame height to the view's root origin, giving the point a bubble below the
        // control is compared with, to within 4.
        LNativeView* view = w.GetControlHandle(id);
        zephon::ui::Point origin;
        view->rootOrigin(origin);
        origin.y += view->frame().size.height;
        return origin;
    }
};

TEST_F(TipsTest, TheOneBubbleMovesFromControlToControlWithTheNewTextAndNoTitle) {
    RecordingWindow w;
    Open(w);
    w.BubbleTipRunError(kFirst, "Out of range", "Error title");
    LCocoaTooltipImpl* panel = Panel(w.GetBubbleTip());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isBubbleTipShape());
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->text(), "Out of range") << "the title does not appear";
    EXPECT_EQ(panel->parentWindow(), w.GetPlatformWindow());
    EXPECT_EQ(panel->level(), LNativeWindow::kPopUpMenuLevel);
    EXPECT_EQ(panel->arrowSide(), LCocoaTooltipView::kTop) << "below the control, the arrow on top";
    EXPECT_NEAR(panel->origin().y, Below(w, kFirst).y, 4) << "just below the first control";
    // The record holds the control weakly, so lock() gives the control the bubble is attached to.
    EXPECT_EQ(w.GetBubbleTip().control.lock().get(), w.GetControlHandle(kFirst));

    w.BubbleTipRunInfo(kSecond, "Out of range", "Info title");
    EXPECT_EQ(Panel(w.GetBubbleTip()), panel) << "the same panel";
    EXPECT_EQ(panel->text(), "Out of range");
    w.PopupControlDataInvalid(kSecond, "Type a number");
    EXPECT_EQ(Panel(w.GetBubbleTip()), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), "Type a number");
    EXPECT_NEAR(panel->origin().y, Below(w, kSecond).y, 4) << "moved to the second control";
    EXPECT_EQ(w.GetBubbleTip().control.lock().get(), w.GetControlHandle(kSecond));

    w.BubbleTipRun(kMissing, "Nowhere", 1, nullptr);
    // With an unknown id the panel is hidden and the control reference cleared, not left on the
    // old control.
    EXPECT_FALSE(panel->isVisible()) << "no control: the bubble stays hidden";
    EXPECT_TRUE(w.GetBubbleTip().control.expired());
    w.Close();
}

TEST_F(TipsTest, TheBubbleHidesAtAPressAndItsTimerIsSetForTenSeconds) {
    RecordingWindow w;
    Open(w);
    w.BubbleTipRunWarning(kFirst, "Check this", nullptr);
    LCocoaTooltipImpl* panel = Panel(w.GetBubbleTip());
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    // The interval is in milliseconds.
    EXPECT_EQ(panel->hideTimerInterval(), 10000u) << "hides itself 10 s after it was shown";
    Click(*w.GetWindowHandle(), 300, 150);
    ASSERT_TRUE(WaitFor([&] { return !panel->isVisible(); }));
    EXPECT_EQ(panel->hideTimerInterval(), 0u) << "hiding removes the timer";

    // Shown again: the timer starts anew; a press on the other mouse button hides it too.
    w.BubbleTipRunWarning(kFirst, "Check this", nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->hideTimerInterval(), 10000u);
    // The trailing 3 is the mouse button number, so the right button is pressed here.
    Click(*w.GetWindowHandle(), 300, 150, 3);
    ASSERT_TRUE(WaitFor([&] { return !panel->isVisible(); }));
    w.Close();
}

TEST_F(TipsTest, TipsHideWhenTheirWindowStopsBeingKey) {
    RecordingWindow w, other;
    Open(w);
    w.BubbleTipRunError(kFirst, "Bad", nullptr);
    LCocoaTooltipImpl* panel = Panel(w.GetBubbleTip());
    // A trackable tip has no window code to hide it: its panel watches the window.
    LMacWindow::TrackableTip tip;
    w.TrackableTipShowDialog(tip, kFirst, "Follows", 10, 10, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible() && Panel(tip)->isVisible(); }));
    // Showing a second window takes key status from the first, and both kinds of tip must then
    // hide.
    ShowAt(other, 600, 120, 200, 100);
    ASSERT_TRUE(WaitFor([&] { return !w.IsKey(); }));
    EXPECT_TRUE(WaitFor([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return !Panel(tip)->isVisible(); }));
    other.Close();
    w.Close();
}

TEST_F(TipsTest, WhileAModalRunIsUnderWayOnlyTheModalWindowShowsTips) {
    RecordingWindow w;
    Open(w);
    const int s = Scale();
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(300 * s, 200 * s, nullptr));
    // The dialog is placed to the right of the main window, and the title bar's height is added so
    // its client area keeps the full 200 points.
    dialog.MoveWindowPixels(600 * s, 120 * s, 300 * s, 200 * s + dialog.GetTitleBarHeightPixels(), false);
    dialog.onInit = [](RecordingWindow& self) { self.AddPullDownList(kFirst, 16, 16, 200, 24); };
    bool otherShown = true, ownShown = false, ready = false;
    int polls = 0;
    zephon::runloop::Timer poll;
    // The check runs from a timer inside the modal loop, so the flags it sets are read only after
    // RunModal returns.
    std::function<void()> check = [&] {
        // Shown is enough: after earlier clicks on the bare display a modal
        // window does not always become key, and the tips do not ask for it.
        ready = dialog.IsShown();
        // Polls every 50 ms, at most 100 times, which is the 5 seconds named in the assertion
        // below.
        if (!ready && ++polls < 100) {
            poll.Start(50, check);
            return;
        }
        if (!ready) {
            // If the dialog never shows, it is still closed so that RunModal returns and the test
            // fails on ready instead of hanging.
            dialog.CloseOk();
            return;
        }
        // Both windows ask for a tip while the modal run is in progress, and only the dialog's may
        // appear.
        w.BubbleTipRun(kFirst, "Behind the dialog", 2, nullptr);
        dialog.BubbleTipRun(kFirst, "In the dialog", 2, nullptr);
        Pump(100);
        otherShown = Panel(w.GetBubbleTip())->isVisible();
        ownShown = Panel(dialog.GetBubbleTip())->isVisible();
        dialog.CloseOk();
    };
    poll.Start(50, check);
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    ASSERT_TRUE(ready) << "the dialog was shown within 5 s";
    EXPECT_FALSE(otherShown) << "another window's tip waits for the run to end";
    EXPECT_TRUE(ownShown) << "the modal window's own tip shows";
    w.Close();
}

TEST_F(TipsTest, ABubbleForAHiddenWindowIsMadeAndStaysHidden) {
    RecordingWindow w;
    const int s = Scale();
    // The window is created but never shown.
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * s, 300 * s, nullptr));
    w.AddPullDownList(kFirst, 16, 16, 200, 24);
    w.BubbleTipRun(kFirst, "Hidden", 2, nullptr);
    LCocoaTooltipImpl* panel = Panel(w.GetBubbleTip());
    ASSERT_NE(panel, nullptr) << "the panel is made";
    Pump(100);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w.GetBubbleTip().control.expired()) << "hiding forgets the control";
    w.Close();
}

TEST_F(TipsTest, TheBubbleStandsAtAScreenPixelAndTrackableTipsAtClientPoints) {
    RecordingWindow w;
    Open(w);
    const int s = Scale();
    // The position is given in screen pixels: 300 times the scale puts the origin at 300 points.
    w.BubbleTipShowAbsolute("At a point", 300 * s, 250 * s, 1, nullptr, false);
    LCocoaTooltipImpl* bubble = Panel(w.GetBubbleTip());
    ASSERT_TRUE(WaitFor([&] { return bubble->isVisible(); }));
    EXPECT_NEAR(bubble->origin().x, 300, 1);
    EXPECT_NEAR(bubble->origin().y, 250, 1);
    EXPECT_TRUE(w.GetBubbleTip().control.expired());

    LMacWindow::TrackableTip tip;
    w.TrackableTipShowDialog(tip, kFirst, "Follows", 0, 0, nullptr);
    LCocoaTooltipImpl* panel = Panel(tip);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isBubbleTipShape()) << "the plain shape";
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
    zephon::ui::Point client;
    // A trackable tip at client point 0,0 appears at the client area's top-left corner in root
    // space.
    ASSERT_TRUE(w.GetWindowHandle()->rootOrigin(client));
    EXPECT_NEAR(panel->origin().x, client.x, 1) << "the client area's top-left corner";
    EXPECT_NEAR(panel->origin().y, client.y, 1);

    // The id form uses the given point and still shows the tip when no control has that id.
    w.TrackableTipShow(tip, kMissing, "Still shown", 200 * s, 220 * s, nullptr);
    EXPECT_EQ(Panel(tip), panel) << "one panel per record";
    EXPECT_TRUE(panel->isVisible()) << "the id form needs no control";
    EXPECT_EQ(panel->text(), "Still shown");
    EXPECT_NEAR(panel->origin().x, 200, 1);
    // Moving the tip changes its origin to the new point, here a y of 230 points.
    w.TrackableTipMove(tip, 240 * s, 230 * s);
    EXPECT_NEAR(panel->origin().y, 230, 1);
    LMacWindow::TrackableTipHide(tip);
    EXPECT_FALSE(panel->isVisible());
    w.Close();
}

TEST_F(TipsTest, TooltipsCarryTheShortcutOfTheirCommand) {
    RecordingWindow w;
    Open(w);
    w.AddPullDownList(kSave, 240, 16, 100, 24);
    w.AddPullDownList(kPlain, 240, 60, 100, 24);
    // Only the first entry's command is used by a control here, and the 1234 entry just makes the
    // table longer than one row.
    const LKeyToCommandMap keys[] = {{LKey(0x10053, false), kSave}, {LKey(0x10041, false), 1234}};
    LMacWindow::LToolTip tips;
    w.AddTool(tips, kSave, "Save", keys, 2);
    char description[260] = {};
    // The expected tooltip is built from the shortcut's own description, so the test works with
    // whatever the platform calls the key.
    LKeyGetDescription(keys[0].key, description);
    ASSERT_STRNE(description, "");
    EXPECT_EQ(Tooltip(w, kSave), std::string("Save (") + description + ")");
    w.UpdateTool(tips, kPlain, "Plain", nullptr, keys, 2);
    EXPECT_EQ(Tooltip(w, kPlain), "Plain") << "no shortcut: the text alone";
    EXPECT_EQ(tips.panel, nullptr) << "the texts live on the controls";

    // A long text is cut to the 260-character buffer, never inside a character.
    std::string longText;
    // 200 copies of a two-byte character make 400 bytes, more than the 260-byte buffer can hold.
    for (int i = 0; i < 200; ++i) longText += "\xC3\xA9";  // é
    w.AddTool(tips, kSave, longText.c_str(), keys, 2);
    const std::string cut = Tooltip(w, kSave);
    // With one byte kept for the terminator at most 259 remain, and an even byte count with valid
    // UTF-8 shows the cut fell between characters.
    EXPECT_LE(cut.size(), 259u);
    EXPECT_EQ(cut.size() % 2, 0u);
    EXPECT_TRUE(g_utf8_validate(cut.c_str(), -1, nullptr));

    w.RemoveTool(tips, kSave);
    EXPECT_EQ(Tooltip(w, kSave), "") << "no tooltip after RemoveTool";
    // These calls on an unknown id are checked only in that they return.
    w.AddTool(tips, kMissing, "Nothing");
    w.RemoveTool(tips, kMissing);
    w.Close();
}

TEST_F(TipsTest, ATableOfToolsSetsEachRowAndAnEmptyTableNothing) {
    RecordingWindow w;
    Open(w);
    LMacWindow::LToolTip tips;
    const LMacWindow::ToolListItem items[] = {{kFirst, "First"}, {kSecond, "Second"}};
    // A count of 0 sets no tooltips, even though the table holds two rows.
    w.AddTools(tips, items, 0, nullptr, 0);
    EXPECT_EQ(Tooltip(w, kFirst), "");
    EXPECT_EQ(Tooltip(w, kSecond), "");
    const LKeyToCommandMap keys[] = {{LKey(0x10053, false), kSecond}};
    w.AddTools(tips, items, 2, keys, 1);
    EXPECT_EQ(Tooltip(w, kFirst), "First");
    // Only kSecond has a shortcut in the key table, so only its text ends in a bracket.
    EXPECT_EQ(Tooltip(w, kSecond).rfind("Second (", 0), 0u) << Tooltip(w, kSecond);
    w.AddTool(tips, kFirst);
    EXPECT_EQ(Tooltip(w, kFirst), "First") << "the id-only form does nothing";

    // Taken anew below a view, at every level, with the same texts.
    auto group = std::make_shared<LNativeView>(LMakeRect(0, 0, 50, 50));
    auto inner = std::make_shared<LNativeView>(LMakeRect(0, 0, 10, 10));
    group->addSubview(inner);
    w.GetWindowHandle()->addSubview(group);
    zephon::ui::SetTooltipText(inner->widget(), "Deep");
    UpdateChildViewTooltips(w.GetWindowHandle());
    EXPECT_EQ(zephon::ui::TooltipText(inner->widget()), "Deep");
    EXPECT_EQ(Tooltip(w, kFirst), "First");
    EXPECT_EQ(zephon::ui::TooltipText(group->widget()), "");
    w.Close();
}

TEST_F(TipsTest, AClosedWindowIgnoresEveryTipOperation) {
    RecordingWindow w;
    Open(w);
    LMacWindow::TrackableTip tip;
    // All the operations below run after Close.
    w.Close();
    Pump(50);
    w.BubbleTipRun(kFirst, "Late", 3, nullptr);
    w.TrackableTipShow(tip, kFirst, "Late", 10, 10, nullptr);
    // No panel is made and no control is recorded after the window is closed.
    EXPECT_EQ(tip.panel, nullptr);
    EXPECT_EQ(w.GetBubbleTip().control.lock(), nullptr);
}

}  // namespace

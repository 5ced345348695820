// The drop-down button in a real window: which part a press stands for,
// tracking the press, and its look.
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"
#include "test_window.h"
#include "tests/mac/controls/flipped_bitmap.h"

namespace {

// One recorded click: whether the arrow part was pressed, and the command the button stood for.
struct Sent {
    bool arrow;
    int command;
};

class DropDownButtonTest : public GuiTest {
protected:
    void Open(RecordingWindow& w) {
        ShowAt(w, 120, 120, 400, 200);
        // The split button stands for 301 on its icon part and 9301 on its arrow, and the whole
        // one for 302 and 9302.
        split = Add(w, LMakeRect(20, 20, 65, 42), false, 301, 9301);
        whole = Add(w, LMakeRect(120, 20, 58, 42), true, 302, 9302);
        Pump(100);
    }
    std::shared_ptr<LCocoaDropDownButton> Add(RecordingWindow& w, const LNativeRect& frame, bool wholeType, int tag,
                                              int dropDown) {
        auto button = std::make_shared<LCocoaDropDownButton>(frame, wholeType);
        // Both calls are needed for a painted look, because setDarkMode alone changes no colours
        // until updateColors runs.
        button->setDarkMode(false);
        button->updateColors();
        button->setTag(tag);
        button->setDropDownCommand(dropDown);
        // As the toolbar's click handler: the drop-down command for the arrow part.
        button->action = [this](LCocoaDropDownButton& b) {
            // Reads isSplitTypeArrowClicked when the action runs; the value is set on the press.
            sent.push_back({b.isSplitTypeArrowClicked(), b.isSplitTypeArrowClicked() ? b.dropDownCommand() : b.tag()});
        };
        w.GetWindowHandle()->addSubview(button);
        return button;
    }
    // A synthetic event at a point of the button.
    static LNativeEvent At(LCocoaDropDownButton& button, zephon::ui::EventType type, double x, double y) {
        zephon::ui::Point origin;
        // The root origin is the button's top-left in root coordinates, and the check fails the
        // test if it cannot be found.
        EXPECT_TRUE(button.widget().RootOrigin(origin));
        LNativeEvent event;
        event.type = type;
        // Button 1 is the left button.
        event.button = 1;
        // Offsets the button-local point by the origin, so the tests give points in the button's
        // own frame.
        event.root = {origin.x + x, origin.y + y};
        return event;
    }
    std::shared_ptr<LCocoaDropDownButton> split, whole;
    std::vector<Sent> sent;
};

TEST_F(DropDownButtonTest, ASplitButtonPressedAt43Point9IsItsIconPartAndAt44ItsArrow) {
    RecordingWindow w;
    Open(w);
    using zephon::ui::EventType;
    split->mouseDown(At(*split, EventType::kLeftMouseDown, 43.9, 20));
    EXPECT_FALSE(split->isSplitTypeArrowClicked());
    // isClicked holds only between press and release.
    EXPECT_TRUE(split->isClicked());
    // Each release inside the button sends once, so the two presses give two records.
    split->mouseUp(At(*split, EventType::kLeftMouseUp, 43.9, 20));
    split->mouseDown(At(*split, EventType::kLeftMouseDown, 44, 20));
    EXPECT_TRUE(split->isSplitTypeArrowClicked());
    split->mouseUp(At(*split, EventType::kLeftMouseUp, 44, 20));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, 301);
    EXPECT_EQ(sent[1].command, 9301);
    EXPECT_TRUE(split->isSplitTypeArrowClicked()) << "kept after the click";
    EXPECT_FALSE(split->isClicked());

    // Through the X server, the same parts.
    sent.clear();
    // Real clicks land at whole points: 43 falls before the divider at 44, and 44 falls on it.
    Click(*split, 43, 20);
    ASSERT_TRUE(WaitFor([&] { return sent.size() == 1; }));
    Click(*split, 44, 20);
    ASSERT_TRUE(WaitFor([&] { return sent.size() == 2; }));
    EXPECT_FALSE(sent[0].arrow);
    EXPECT_TRUE(sent[1].arrow);
    w.Close();
}

TEST_F(DropDownButtonTest, AWholeButtonStandsForItsDropDownCommandWhereverPressed) {
    RecordingWindow w;
    Open(w);
    // The left edge, the middle and the right edge of the 58-point button all count as the arrow
    // part.
    for (double x : {2.0, 29.0, 56.0}) {
        Click(*whole, x, 30);
        ASSERT_TRUE(WaitFor([&] { return !sent.empty(); }));
        EXPECT_TRUE(sent.back().arrow) << x;
        EXPECT_EQ(sent.back().command, 9302);
        // Cleared so each point's wait sees only its own click.
        sent.clear();
    }
    w.Close();
}

TEST_F(DropDownButtonTest, AReleaseOutsideSendsNothingAndComingBackBeforeReleasingSends) {
    RecordingWindow w;
    Open(w);
    LNativeView& content = *w.GetWindowHandle();
    // A real press at 20,20 in the icon part, after which the pointer moves outside before the
    // release.
    MovePointerTo(*split, 20, 20);
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return split->isClicked(); }));
    MovePointerTo(content, 300, 150);
    EXPECT_TRUE(WaitFor([&] { return !split->isClicked(); })) << "the pressed look goes when the pointer leaves";
    // The release happens outside the button, so the click is dropped.
    Button(1, false);
    Pump(200);
    EXPECT_TRUE(sent.empty());

    MovePointerTo(*split, 20, 20);
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return split->isClicked(); }));
    MovePointerTo(content, 300, 150);
    ASSERT_TRUE(WaitFor([&] { return !split->isClicked(); }));
    // Moving back inside restores the pressed state, so the release counts as a click on the icon
    // part.
    MovePointerTo(*split, 22, 22);
    EXPECT_TRUE(WaitFor([&] { return split->isClicked(); })) << "and comes back with it";
    Button(1, false);
    ASSERT_TRUE(WaitFor([&] { return sent.size() == 1; }));
    EXPECT_EQ(sent[0].command, 301);
    w.Close();
}

TEST_F(DropDownButtonTest, ADisabledButtonStillSendsForItsReceiverToCheck) {
    RecordingWindow w;
    Open(w);
    split->setEnabled(false);
    // x 50 lies past the divider at 44, so the press is the arrow part, and it is sent even though
    // the button is disabled.
    Click(*split, 50, 20);
    ASSERT_TRUE(WaitFor([&] { return sent.size() == 1; }));
    EXPECT_TRUE(sent[0].arrow);
    EXPECT_FALSE(split->isEnabled());
    w.Close();
}

// The grey levels the look is made of.
constexpr int kBorder = 130, kArrow = 25, kDarkArrow = 225;

TEST_F(DropDownButtonTest, TheLookFollowsThePartPressedTheModeAndTheEnabledState) {
    RecordingWindow w;
    Open(w);
    using zephon::ui::EventType;
    // Each picture is a 65 by 42 bitmap matching the split button's frame.
    auto draw = [&](LCocoaDropDownButton& button, FlippedBitmap& picture) {
        button.paint(picture.Context(), zephon::paint::MakeRect(0, 0, 65, 42));
    };
    {
        FlippedBitmap idle(65, 42);
        draw(*split, idle);
        // A 1-point line on x 44 covers half of the pixels on either side.
        EXPECT_NEAR(idle.At(44, 20).r, kBorder, 3);
        EXPECT_NEAR(idle.At(44, 20).a, 128, 3);
        // x 42 lies in the gap between icon and divider, so nothing is painted there, while 52,28
        // falls on the arrow.
        EXPECT_EQ(idle.At(42, 20), zephon::test::kTransparent);
        EXPECT_TRUE(zephon::test::Near(idle.At(52, 28), {kArrow, kArrow, kArrow, 255}, 3)) << idle.At(52, 28);
        EXPECT_EQ(idle.At(50, 10), zephon::test::kTransparent) << "no face while idle";
    }
    // A press at 50, on the arrow part, gives that part a grey face and hides the divider.
    split->mouseDown(At(*split, EventType::kLeftMouseDown, 50, 20));
    {
        FlippedBitmap pressed(65, 42);
        draw(*split, pressed);
        EXPECT_EQ(pressed.At(50, 10).a, 255) << "the arrow part's face";
        EXPECT_GE(pressed.At(50, 10).r, 160);
        EXPECT_LE(pressed.At(50, 10).r, 210);
        EXPECT_EQ(pressed.At(43, 20), zephon::test::kTransparent) << "no divider while the arrow part is pressed";
    }
    // Disabled while still pressed, the button drops its face and fades its arrow.
    split->setEnabled(false);
    {
        FlippedBitmap disabled(65, 42);
        draw(*split, disabled);
        EXPECT_EQ(disabled.At(50, 10), zephon::test::kTransparent) << "never the pressed look when disabled";
        EXPECT_NEAR(disabled.At(52, 28).a, 140, 3) << "the arrow at alpha 0.55";
    }
    // The release at 200,200 lies outside the 65 by 42 button and ends the press.
    split->mouseUp(At(*split, EventType::kLeftMouseUp, 200, 200));
    split->setEnabled(true);
    split->setDarkMode(true);
    {
        FlippedBitmap stale(65, 42);
        draw(*split, stale);
        EXPECT_TRUE(zephon::test::Near(stale.At(52, 28), {kArrow, kArrow, kArrow, 255}, 3))
            << "the colours change only with updateColors";
    }
    // updateColors rebuilds the colours from the current mode, which turns the arrow light grey.
    split->updateColors();
    {
        FlippedBitmap dark(65, 42);
        draw(*split, dark);
        EXPECT_TRUE(zephon::test::Near(dark.At(52, 28), {kDarkArrow, kDarkArrow, kDarkArrow, 255}, 3))
            << dark.At(52, 28);
    }
    // A new button on which setDarkMode and updateColors were never called.
    auto fresh = std::make_shared<LCocoaDropDownButton>(LMakeRect(0, 0, 65, 42), false);
    FlippedBitmap none(65, 42);
    draw(*fresh, none);
    EXPECT_EQ(none.InkCount(), 0) << "without colours and icon nothing is drawn";
    w.Close();
}

}  // namespace

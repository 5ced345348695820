// Command links in a real window: what a click sends, and how the texts
// size the button.
#include "mac/dialogs/about/command_link_button.h"

#include <algorithm>

#include "gui_fixture.h"
#include "mac/dialogs/about/cocoa_command_link_button.h"
#include "mac/shell/native_view.h"
#include "test_window.h"

namespace {

constexpr int kLink = 300;
constexpr int kStatic = 301;

class CommandLinkTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        const int s = Scale();
        ShowAt(w, 100, 100, 500, 300);
        w.AddCommandLink(kLink, "&Save", "Keep the changes");
        w.AddStatic(kStatic, "plain");
        w.MoveControlPixels(kLink, 20 * s, 20 * s, 300 * s, 80 * s);
        Pump(100);
    }
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    LCommandLinkButton* Link() {
        auto* view = dynamic_cast<LCocoaCommandLinkButton*>(w.GetControlHandle(kLink));
        return view != nullptr ? view->cmdLinkBtn() : nullptr;
    }
    int Count(int id) const { return int(std::count(w.commands.begin(), w.commands.end(), id)); }

    RecordingWindow w;
};

TEST_F(CommandLinkTest, AClickInsideSendsTheIdOnceAndLeavingBeforeReleaseSendsNothing) {
    LNativeView* view = w.GetControlHandle(kLink);
    ASSERT_NE(view, nullptr);

    Click(*view, 50, 30);
    EXPECT_TRUE(WaitFor([&] { return Count(kLink) == 1; }));
    Pump(200);
    EXPECT_EQ(Count(kLink), 1);
    // Past the double-click time, so that the next press is a press.
    Pump(800);

    // Pressed, then the pointer leaves before the button comes up.
    MovePointerTo(*view, 50, 30);
    ASSERT_TRUE(WaitFor([&] { return Link()->IsHovered(); }));
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return Link()->IsPressed(); }));
    MovePointerTo(*view, 400, 200);
    ASSERT_TRUE(WaitFor([&] { return !Link()->IsHovered(); }));
    EXPECT_FALSE(Link()->IsPressed());
    Button(1, false);
    Pump(300);
    EXPECT_EQ(Count(kLink), 1) << "no second command";

    EXPECT_FALSE(Link()->IsPressed());
}

TEST_F(CommandLinkTest, TheTitleLosesItsMarkerAndTheSizeFollowsTheTexts) {
    EXPECT_STREQ(Link()->GetTitle(), "Save");
    EXPECT_STREQ(Link()->GetNote(), "Keep the changes");

    // Save with no note: the note's width is its indent alone.
    w.AddCommandLink(kLink + 10, "Save", nullptr);
    int width = 0, height = 0, withNoteWidth = 0, withNoteHeight = 0;
    w.MeasureCommandLinkButtonSizePixels(kLink + 10, width, height);
    w.MeasureCommandLinkButtonSizePixels(kLink, withNoteWidth, withNoteHeight);
    const int title = w.MeasureTextWidth(kLink, "Save");  // a rough floor: the title font is larger
    const int frame = 2 * (w.MapCharacterUnitsToPixelsX(0.25f) + w.MapCharacterUnitsToPixelsX(1.2f) +
                           w.GetSpacerWidthPixels());
    EXPECT_GT(width, title + frame);
    EXPECT_GT(height, 0);
    EXPECT_GT(withNoteHeight, height) << "the note adds its line";

    // A note far past 62 character units wraps: no wider than the cap, and
    // taller by its extra lines.
    std::string longNote;
    for (int i = 0; i < 23; ++i) longNote += "many words ";
    w.AddCommandLink(kLink + 11, "Save", longNote.c_str());
    int longWidth = 0, longHeight = 0;
    w.MeasureCommandLinkButtonSizePixels(kLink + 11, longWidth, longHeight);
    EXPECT_LE(longWidth, w.MapCharacterUnitsToPixelsX(62.0f) + frame + 1);
    EXPECT_GT(longHeight, withNoteHeight);

    // Neither a plain control nor a missing id is a command link.
    for (int id : {kStatic, 999}) {
        width = height = 7;
        w.MeasureCommandLinkButtonSizePixels(id, width, height);
        EXPECT_EQ(width, 0) << id;
        EXPECT_EQ(height, 0) << id;
    }
}

}  // namespace

// Where the wizard's buttons stand: Next and Finish share the right-most
// place, Back and Cancel follow leftwards, Help at the left margin.
#include "mac/dialogs/wizard_button_row.h"

#include <gtest/gtest.h>

namespace {

// The widths are measured text widths; 96 is the floor that narrow buttons are raised to, as the
// tests expect.
LWizardButtonRowInput Row(bool help) {
    LWizardButtonRowInput in;
    in.width = 600;
    in.height = 400;
    in.marginWidth = 16;
    in.marginHeight = 15;
    in.spacerWidth = 10;
    in.buttonHeight = 20;
    in.minimumWidth = 96;
    in.hasHelp = help;
    in.helpWidth = 21;
    in.helpHeight = 22;
    in.nextWidth = 60;
    in.finishWidth = 70;
    in.backWidth = 50;
    in.cancelWidth = 80;
    return in;
}

TEST(WizardButtonRowTest, ButtonsStandRightToLeftOneSpacerApartAtTheBottom) {
    const LWizardButtonRow row = LWizardButtonRowLayout(Row(true));
    // The buttons sit one margin and one button height above the bottom: 400 - 15 - 20 = 365. Help
    // keeps its own 21 by 22 size at the same top.
    const int top = 400 - 15 - 20;
    EXPECT_TRUE(row.hasHelp);
    EXPECT_EQ(row.help.x, 16);
    EXPECT_EQ(row.help.y, top);
    EXPECT_EQ(row.help.width, 21);
    EXPECT_EQ(row.help.height, 22);
    // Narrow texts take the least width of 12 character units.
    EXPECT_EQ(row.nextAndFinish.width, 96);
    EXPECT_EQ(row.nextAndFinish.x + row.nextAndFinish.width, 600 - 16);
    EXPECT_EQ(row.back.width, 96);
    // Next/Finish spans 488 to 584, so Back ends one spacer earlier at 478 and starts at 382;
    // Cancel then spans 292 to 372.
    EXPECT_EQ(row.back.x + row.back.width + 10, row.nextAndFinish.x);
    EXPECT_EQ(row.cancel.width, 80) << "Cancel keeps its measured width";
    EXPECT_EQ(row.cancel.x + row.cancel.width + 10, row.back.x);
    for (const LWizardButtonPlace& p : {row.nextAndFinish, row.back, row.cancel}) {
        EXPECT_EQ(p.y, top);
        EXPECT_EQ(p.height, 20);
    }
}

TEST(WizardButtonRowTest, NextAndFinishShareTheWidthOfTheWiderText) {
    const struct {
        int next, finish, back, placeWidth, backWidth;
    } cases[] = {
        {150, 70, 50, 150, 96},
        {60, 170, 120, 170, 120},
        {60, 70, 50, 96, 96},
    };
    // The shared place takes the wider of Next and Finish, raised to 96: 150 against 70 gives 150,
    // while 60 against 70 gives 70, raised to 96. Back alone is raised the same way: 50 becomes
    // 96, and 120 is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placeWidth);
        LWizardButtonRowInput in = Row(false);
        in.nextWidth = c.next;
        in.finishWidth = c.finish;
        in.backWidth = c.back;
        const LWizardButtonRow row = LWizardButtonRowLayout(in);
        EXPECT_EQ(row.nextAndFinish.width, c.placeWidth);
        EXPECT_EQ(row.nextAndFinish.x, 600 - 16 - c.placeWidth);
        EXPECT_EQ(row.back.width, c.backWidth);
    }
}

TEST(WizardButtonRowTest, WithoutHelpNothingMovesForIt) {
    const LWizardButtonRow with = LWizardButtonRowLayout(Row(true));
    const LWizardButtonRow without = LWizardButtonRowLayout(Row(false));
    EXPECT_FALSE(without.hasHelp);
    EXPECT_EQ(with.nextAndFinish.x, without.nextAndFinish.x) << "the row is right-aligned either way";
    EXPECT_EQ(with.cancel.x, without.cancel.x);
}

}  // namespace

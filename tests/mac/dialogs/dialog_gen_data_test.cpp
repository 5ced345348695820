/*
 * Checks that dialog generation data keeps its caption (cut to 259 characters, empty for null),
 * its width and height, its close-button flag and its generator function. It also checks that a
 * copy holds its own caption storage, that the open record carries the same fields, and that a new
 * dialog has no window, an empty layout root, is not modeless and reports IsLxaGenerated as false.
 */
#include "mac/dialogs/dialog_gen_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mac/dialogs/dialog.h"

namespace {

// A generator that adds nothing; only its address is compared.
void NoControls(LDialog&, int, int, bool) {}

TEST(DialogGenData, KeepsItsFieldsAndCutsTheCaptionAt259Characters) {
    const struct {
        const char* caption;
        size_t stored;
    } cases[] = {{nullptr, 0}, {"", 0}, {"Settings", 8}, {"", 259}, {"", 259}};
    const std::string exact(259, 'a');
    const std::string over(400, 'b');
    // Cases 3 and 4 replace their empty placeholder captions with the 259- and 400-character
    // strings; even indices ask for the close button and odd ones do not.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const char* caption = i == 3 ? exact.c_str() : i == 4 ? over.c_str() : cases[i].caption;
        SCOPED_TRACE(i);
        const LDialogGenData data(caption, 300, 120, NoControls, i % 2 == 0);
        EXPECT_EQ(std::strlen(data.GetCaption()), cases[i].stored);
        if (caption != nullptr) {
            EXPECT_EQ(std::string(caption).substr(0, cases[i].stored), data.GetCaption());
        }
        EXPECT_EQ(data.GetWidth(), 300);
        EXPECT_EQ(data.GetHeight(), 120);
        EXPECT_EQ(data.IsWindowCloseButton(), i % 2 == 0);
        EXPECT_EQ(data.GetGenerator(), &NoControls);
    }
}

TEST(DialogGenData, CopiesAreWholeAndTheOpenRecordHoldsOne) {
    const LDialogGenData original("Caption", 10, 20, NoControls, true);
    LDialogGenData copy = original;
    EXPECT_STREQ(copy.GetCaption(), "Caption");
    // Different addresses show that the copy holds its own caption buffer instead of sharing the
    // original's.
    EXPECT_NE(copy.GetCaption(), original.GetCaption());
    const LDialog::OpenGenData open("Open", 1, 2, NoControls, false);
    EXPECT_STREQ(open.data.GetCaption(), "Open");
    EXPECT_EQ(open.data.GetWidth(), 1);
    EXPECT_EQ(open.data.GetHeight(), 2);
    EXPECT_FALSE(open.data.IsWindowCloseButton());
}

TEST(Dialog, ANewDialogHasNoWindowAndAnEmptyTable) {
    LDialog dialog;
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
    EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty());
    EXPECT_FALSE(dialog.IsModeless());
    EXPECT_FALSE(dialog.IsLxaGenerated());
}

}  // namespace

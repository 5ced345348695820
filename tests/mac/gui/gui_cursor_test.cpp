// The application's cursor: resource cursors with the hot spot of their
// file or the image's middle, made once per number; the busy cursor.
#include <gdk/gdk.h>

#include "gui_fixture.h"
#include "mac/gui/gui_cursor.h"
#include "mac/gui/gui_init.h"
#include "platform/ui/cursor.h"
#include "tests/mac/paint/resource_fixtures.h"
#include "tests/test_folders.h"

namespace {

using resource_fixtures::CursorFile;
using resource_fixtures::TemporaryResources;

// The pixel handed to each cursor file built below: three zero bytes and a 255 byte, which the
// name calls opaque black.
constexpr unsigned char kBlack[4] = {0, 0, 0, 255};

// Both coordinates start at -1, so a hot spot that is never written shows as -1 rather than as a
// believable 0.
struct HotSpot {
    double x = -1, y = -1;
};

// Wraps the out-parameter form of Cursor::HotSpot so that a test can compare the result as a
// value.
HotSpot HotSpotOf(const zephon::ui::Cursor& cursor) {
    HotSpot hot;
    cursor.HotSpot(hot.x, hot.y);
    return hot;
}

class GuiCursorTest : public GuiTest {
protected:
    // LGuiInit runs once for the whole suite, after the base class's own suite setup.
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
};

TEST_F(GuiCursorTest, TheHotSpotComesFromCursorFilesOnly) {
    TemporaryResources resources;
    // Going by the cases below, the arguments to CursorFile are the file kind (2 for a cursor, 1
    // for an icon), the image count, the image size, and the hot spot x and y.
    resources.Put("cur", "a", CursorFile(2, 1, 32, 7, 9, kBlack));
    resources.Put("cur", "icon", CursorFile(1, 1, 32, 7, 9, kBlack));
    resources.Put("cur", "none", CursorFile(2, 0, 32, 7, 9, kBlack));
    int x = -1, y = -1;
    EXPECT_TRUE(LGuiCursor::GetCursorFileHotspot(resources.File("cur", "a").c_str(), x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    // The reset makes the check on x after the three failing calls show that none of them wrote to
    // the outputs.
    x = y = -1;
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot(resources.File("cur", "icon").c_str(), x, y)) << "an icon file";
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot(resources.File("cur", "none").c_str(), x, y)) << "no images";
    // "missing" was never put into the temporary resources, so no file exists for it.
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot(resources.File("cur", "missing").c_str(), x, y));
    EXPECT_EQ(x, -1);
}

TEST_F(GuiCursorTest, ResourceCursorsTakeTheirHotSpotAndAreMadeOnce) {
    TemporaryResources resources;
    resources.Put("cur", "901", CursorFile(2, 1, 32, 7, 9, kBlack));
    resources.Put("cur", "902", CursorFile(1, 1, 32, 7, 9, kBlack));
    resources.Put("cur", "903", CursorFile(1, 1, 1, 0, 0, kBlack));
    resources.Put("cur", "904", CursorFile(2, 1, 32, 7, 9, kBlack));
    struct Case {
        int number, hotX, hotY;
        HotSpot expected;
    };
    // A hot spot of -1, -1 asks the code to work it out. The expected middles match (size - 1) / 2
    // in integers: 31 / 2 = 15 for 32, and 0 / 2 = 0 for 1.
    const Case cases[] = {
        {901, -1, -1, {7, 9}},    // read from the file
        {902, -1, -1, {15, 15}},  // an icon file: the middle of 32 x 32
        {903, -1, -1, {0, 0}},    // the middle of 1 x 1
        {904, 3, 4, {3, 4}},      // given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        LGuiCursor::SetResource(c.number, c.hotX, c.hotY);
        const HotSpot hot = HotSpotOf(zephon::ui::ApplicationCursor());
        EXPECT_DOUBLE_EQ(hot.x, c.expected.x);
        EXPECT_DOUBLE_EQ(hot.y, c.expected.y);
    }
    // This is the cursor of 904, the last case, which was made with the given hot spot 3, 4.
    const zephon::ui::Cursor first = zephon::ui::ApplicationCursor();
    LGuiCursor::SetArrow();
    // Asking for 904 again with a different hot spot must return the cached cursor, so the hot
    // spot x stays 3 and does not become 10.
    LGuiCursor::SetResource(904, 10, 10);
    EXPECT_TRUE(zephon::ui::ApplicationCursor() == first) << "the cursor of a number is made once";
    EXPECT_DOUBLE_EQ(HotSpotOf(zephon::ui::ApplicationCursor()).x, 3);
    LGuiCursor::SetSizeAll();
    LGuiCursor::SetSizeNWSE();
    LGuiCursor::SetSizeNESW();
    EXPECT_TRUE(zephon::ui::ApplicationCursor() == first) << "the sizing cursors change nothing";
    // A missing resource leaves the cursor as it is.
    LGuiCursor::SetResource(999, -1, -1);
    EXPECT_TRUE(zephon::ui::ApplicationCursor() == first);
    // Leaves the arrow in place for the tests that follow.
    LGuiCursor::SetArrow();
}

TEST_F(GuiCursorTest, TheHourGlassShowsTheBusyCursorWhileItLives) {
    // The hour glass loads cur/383.cur, so the resources folder has to point at the build's
    // resources before it is created.
    LGuiSetResourcesFolder((zephon_test::BinaryDir() + "/resources").c_str());
    // The hand is set first, so the arrow seen after the hour glass shows that it puts back the
    // arrow and not the cursor that was shown before it.
    LGuiCursor::SetHand();
    zephon::ui::Cursor busy;
    {
        LGuiHourGlass wait;
        busy = zephon::ui::ApplicationCursor();
        ASSERT_FALSE(busy.IsEmpty());
        const HotSpot hot = HotSpotOf(busy);
        EXPECT_DOUBLE_EQ(hot.x, 15) << "the hot spot of cur/383.cur";
        EXPECT_DOUBLE_EQ(hot.y, 15);
    }
    const zephon::ui::Cursor after = zephon::ui::ApplicationCursor();
    // The check compares GDK cursor types rather than cursor identity, because the arrow is
    // fetched separately through Cursor::Named.
    EXPECT_FALSE(after == busy);
    EXPECT_EQ(gdk_cursor_get_cursor_type(static_cast<GdkCursor*>(after.native())),
              gdk_cursor_get_cursor_type(static_cast<GdkCursor*>(zephon::ui::Cursor::Named(zephon::ui::CursorKind::kArrow).native())))
        << "the arrow is back";
    // Clears the resources folder so that later tests do not see it.
    LGuiSetResourcesFolder(nullptr);
}

}  // namespace

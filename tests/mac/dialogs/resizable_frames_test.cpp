/*
 * Checks two frame computations of resizable dialogs as pure functions. The first decides which
 * edge or corner a resize dragged by comparing the frame before and after. The second moves a
 * frame and cuts it to fit a screen's visible area. LMakeRect takes x, y, width and height.
 */
#include "mac/dialogs/resizable_frames.h"

#include <gtest/gtest.h>

namespace {

// Frames in the global space: origin at the bottom left, y upward.
TEST(ResizableFrames, TheDraggedEdgeComesFromTheFramesBeforeAndAfter) {
    const LNativeRect before = LMakeRect(100, 100, 400, 300);
    const struct {
        const char* name;
        LNativeRect after;
        int edge;
    } cases[] = {
        {"unchanged", LMakeRect(100, 100, 400, 300), 0},
        {"moved only", LMakeRect(150, 120, 400, 300), 0},
        {"widened by the right edge", LMakeRect(100, 100, 450, 300), 2},
        {"widened by the left edge", LMakeRect(50, 100, 450, 300), 1},
        {"grown upwards (top edge, origin kept)", LMakeRect(100, 100, 400, 350), 3},
        {"grown downwards (origin moves)", LMakeRect(100, 50, 400, 350), 6},
        {"bottom-left corner", LMakeRect(50, 50, 450, 350), 7},
        {"bottom-right corner", LMakeRect(100, 50, 450, 350), 8},
        {"top-left corner", LMakeRect(50, 100, 450, 350), 4},
        {"top-right corner", LMakeRect(100, 100, 450, 350), 5},
        {"narrowed by the right edge", LMakeRect(100, 100, 300, 300), 2},
        {"shrunk from the bottom", LMakeRect(100, 150, 400, 250), 6},
    };
    // The codes follow the case names: 0 is no resize, 1 left, 2 right, 3 top, 6 bottom, 4 and 5
    // the top corners, 7 and 8 the bottom corners. A pure move counts as no resize.
    for (const auto& c : cases) EXPECT_EQ(LResizableEdgeCode(before, c.after), c.edge) << c.name;
}

TEST(ResizableFrames, AFramePartlyOffItsScreenIsPulledBackAndCutToIt) {
    const LNativeRect visible = LMakeRect(0, 40, 1920, 1000);
    const struct {
        const char* name;
        LNativeRect frame, expected;
    } cases[] = {
        {"inside stays", LMakeRect(100, 100, 400, 300), LMakeRect(100, 100, 400, 300)},
        {"off the right", LMakeRect(1800, 100, 400, 300), LMakeRect(1520, 100, 400, 300)},
        {"off the left and the bottom", LMakeRect(-50, 0, 400, 300), LMakeRect(0, 40, 400, 300)},
        {"off the top", LMakeRect(100, 900, 400, 300), LMakeRect(100, 740, 400, 300)},
        {"larger than the screen", LMakeRect(-10, 0, 3000, 2000), LMakeRect(0, 40, 1920, 1000)},
    };
    for (const auto& c : cases) {
        // Off the right: x 1800 plus width 400 passes 1920, so x becomes 1920 - 400 = 1520. Off
        // the top: 900 + 300 passes 40 + 1000, so y becomes 740. A frame larger than the screen
        // becomes 1920 by 1000 at (0, 40).
        const LNativeRect r = LResizableConstrainFrame(c.frame, visible);
        EXPECT_EQ(r.origin.x, c.expected.origin.x) << c.name;
        EXPECT_EQ(r.origin.y, c.expected.origin.y) << c.name;
        EXPECT_EQ(r.size.width, c.expected.size.width) << c.name;
        EXPECT_EQ(r.size.height, c.expected.size.height) << c.name;
    }
}

}  // namespace

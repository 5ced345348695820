// Batched lines: a full batch strokes at once, the rest waits for
// DrawAndClear, and the lines are drawn without antialiasing.

#include "mac/paint/draw_multi_lines.h"

#include <gtest/gtest.h>

#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;

TEST(DrawMultiLines, AFullBatchStrokesAtOnceAndTheRestWaitsForDrawAndClear) {
    Canvas canvas(40, 40);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetBounds(zephon::paint::MakeRect(0, 0, 40, 40));
    LPaintSurface surface;
    LDrawMultiLinesTemplate<13> lines(surface, ctx, LGuiColor(255, 0, 0));
    for (int i = 0; i < 12; ++i) lines.Add(i * 3, 0, i * 3, 20);
    EXPECT_EQ(lines.GetPendingCount(), 12u);
    EXPECT_EQ(canvas.InkCount(), 0);
    lines.Add(LPoint(36, 0), LPoint(36, 20));
    EXPECT_EQ(lines.GetPendingCount(), 0u);
    // Thirteen vertical lines of one whole pixel each, without blended edges.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(canvas.At(i * 3, 10), paint_test::kRed) << i;
        EXPECT_EQ(canvas.At(i * 3 + 1, 10), paint_test::kNone) << i;
    }
    const int drawn = canvas.InkCount();

    lines.Add(0, 30, 39, 30);
    EXPECT_EQ(lines.GetPendingCount(), 1u);
    EXPECT_EQ(canvas.InkCount(), drawn) << "nothing until the batch is drawn";
    lines.DrawAndClear();
    EXPECT_EQ(canvas.At(20, 30), paint_test::kRed);
    EXPECT_EQ(lines.GetPendingCount(), 0u);
    const int all = canvas.InkCount();
    lines.DrawAndClear();
    EXPECT_EQ(canvas.InkCount(), all);
    EXPECT_TRUE(ctx.IsAntialiasing()) << "antialiasing comes back after the stroke";
}

}  // namespace

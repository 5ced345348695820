// The view framework painting through the paint context: the painting half
// of its host seam moves each child to its place and clips it to its box.

#include "mac/paint/paint_view_platform.h"

#include <gtest/gtest.h>

#include "library/view/view_container.h"
#include "library/view/view_error.h"
#include "library/view/view_window.h"
#include "tests/mac/paint/canvas.h"

namespace {

struct PaintTestControl {
    void SetCursorTypeArrow() {}
    void SetCursorTypeHandOpen() {}
    void SetCursorTypeHandClosed() {}
    void SetCursorTypeIBeam() {}
};

class NoTimers {
public:
    virtual ~NoTimers() = default;
    virtual void EvTimer(int id) = 0;
    void TimerSet(int, unsigned) {}
    void TimerReset(int) {}
};

}  // namespace

template <>
struct LViewPlatform<PaintTestControl> : LPaintViewPlatform {
    using Window = int;
    using WindowHandle = long;
    using TimerHandler = NoTimers;
    static WindowHandle GetWindowHandle(Window* window) { return window != nullptr ? *window : -1; }
};

namespace {

using Box = LBoundingBox2T<float>;
using View = LViewTemplate<PaintTestControl>;
using Container = LViewContainerTemplate<PaintTestControl>;
using paint_test::Canvas;
using paint_test::kNone;

// Fills far beyond its own box: only the clip keeps it in.
class Flood : public View {
public:
    Flood(Container& parent, int id, const Box& rect) : View(parent, id, rect) {}
    void Paint(LPaintContext& ctx) override {
        ctx.GetPaintRegion(region);
        ctx.FillRect(colour, -100, -100, 400, 400);
    }
    LGuiColor colour{255, 0, 0};
    LRectangle region;
};

class Panel : public Container {
public:
    Panel(Container& parent, int id, const Box& rect) : Container(parent, id, rect) {}
};

class Root : public LViewWindowTemplate<PaintTestControl> {
public:
    Root() : LViewWindowTemplate(LViewWindowError<PaintTestControl>::GetErrorInstance(), 0, Box(0, 0, 60, 40)) {
        SetViewHandle(HandleTable::GetInstance().AddItem(this));
    }
    ~Root() override {
        ViewDestroy();
        HandleTable::GetInstance().RemoveItem(GetViewHandle());
    }
    void ChildrenClipSet(bool clip) override { clipChildren = clip; }
};

TEST(PaintViewPlatform, ChildrenPaintAtTheirPlaceInsideTheirBox) {
    Canvas canvas(60, 40);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetBounds(zephon::paint::MakeRect(0, 0, 60, 40));
    Root root;
    Panel& panel = root.AddNewChildView<Panel>(1, Box(10, 5, 50, 35));
    Flood& flood = panel.AddNewChildView<Flood>(2, Box(5, 5, 15, 15));
    root.Paint(ctx);

    // The child's box lies at (15, 10) to (25, 20) on the canvas.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 15 && x < 25 && y >= 10 && y < 20;
            ASSERT_EQ(canvas.At(x, y), inside ? paint_test::kRed : kNone) << x << "," << y;
        }
    }
    // The child saw the region in its parent's coordinates.
    EXPECT_EQ(flood.region.left, -10);
    EXPECT_EQ(flood.region.top, -5);
    // Everything the pass pushed is gone again.
    EXPECT_EQ(ctx.GetClipDepth(), 0u);
    EXPECT_EQ(ctx.GetLeft(), 0);
    LMatrix<float> m;
    LPaintSurface::TransformGet(ctx, m);
    EXPECT_FLOAT_EQ(m.GetValue(3, 0), 0);
    EXPECT_FLOAT_EQ(m.GetValue(3, 1), 0);
}

}  // namespace

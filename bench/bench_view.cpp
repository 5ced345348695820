// The view framework's two hot paths, headless: laying out a dialog of 200
// controls (it must stay far below one 16 ms frame) and routing clicks down
// a tree of 1,000 views. Beside each, the plain work it wraps: moving the
// same 200 controls to rectangles computed beforehand, and scanning the same
// 1,000 rectangles in one flat array. Times are in microseconds; compare each
// pair, and the layout against the frame.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/foundation/rectangle.h"
#include "library/view/layout/layout_root_table.h"
#include "library/view/view.h"

namespace {

using Box = LBoundingBox2T<float>;

struct BenchPaintControl {
    void SetCursorTypeArrow() {}
    void SetCursorTypeHandOpen() {}
    void SetCursorTypeHandClosed() {}
    void SetCursorTypeIBeam() {}
};

struct BenchContext {};
struct BenchColor {
    BenchColor(int, int, int) {}
};
struct BenchWindow {};

class BenchTimers {
public:
    virtual ~BenchTimers() = default;
    virtual void EvTimer(int id) = 0;
    void TimerSet(int, unsigned) {}
    void TimerReset(int) {}
};

}  // namespace

template <>
struct LViewPlatform<BenchPaintControl> {
    using PaintContext = BenchContext;
    using Color = BenchColor;
    using Window = BenchWindow;
    using WindowHandle = long;
    using TimerHandler = BenchTimers;
    static WindowHandle GetWindowHandle(Window*) { return -1; }
    static void SetTextRenderingHint(PaintContext&, bool) {}
    static void GetPaintRegion(PaintContext&, LRectangle&) {}
    static void SetBounds(PaintContext&, const LRectangle&) {}
    static void TransformTranslate(PaintContext&, float, float) {}
    static void ClipStackPush(PaintContext&) {}
    static void ClipStackPop(PaintContext&) {}
    static void ClipIntersect(PaintContext&, const Box&) {}
};

namespace {

using Container = LViewContainerTemplate<BenchPaintControl>;

// A native window with an 8 x 16 character cell that keeps its controls'
// rectangles in an array.
class BenchDialog {
public:
    static constexpr int kControls = 200;

    void MoveControlPixels(int id, int x, int y, int width, int height) {
        rects[static_cast<size_t>(id) % rects.size()] = LRectangle(x, y, x + width, y + height);
    }
    void ShowControl(int, bool) {}
    bool IsControlVisible(int) { return true; }
    int MapCharacterUnitsToPixelsX(float units) const { return static_cast<int>(units * 8 + 0.5f); }
    int MapCharacterUnitsToPixelsY(float units) const { return static_cast<int>(units * 16 + 0.5f); }
    int GetPullDownListLayoutHeightPixels() const { return 22; }
    int GetSpacerWidthPixels() const { return MapCharacterUnitsToPixelsX(1.25f); }
    int GetSpacerHeightPixels() const { return MapCharacterUnitsToPixelsY(0.59f); }
    int GetMarginWidthPixels() const { return MapCharacterUnitsToPixelsX(2.0f); }
    int GetMarginHeightPixels() const { return MapCharacterUnitsToPixelsY(0.94f); }
    int GetButtonHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetHelpButtonWidthPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }

    std::vector<LRectangle> rects = std::vector<LRectangle>(kControls + 8);
};

// 100 rows of a label and its drop-down list (folding to two lines when
// narrow) inside margins, and the OK / Cancel / Help row.
void BuildDialog(LGUILayoutRootTableTemplate<BenchDialog>& root, BenchDialog& dialog) {
    auto* inner = root.ApplyMargins(&dialog);
    for (int row = 0; row < BenchDialog::kControls / 2; ++row) {
        inner->AddRowAutoHVBoxPDL(&dialog, 0.3, 2 * row, LGUILayoutAttributes(160, 16, 0, 0, 0, 1), 2 * row + 1,
                                  LGUILayoutAttributes(200, 20, 100, 0, 0, 1), true, false);
        inner->AddVSpaceRowStandard();
    }
    inner->EndTable(&dialog);
    root.AddOkCancelHelp(-1, -1);
    root.EndTable(&dialog);
}

const int kWidths[] = {1200, 640, 300, 900};

void BM_DialogLayout200Controls(benchmark::State& state) {
    BenchDialog dialog;
    LGUILayoutRootTableTemplate<BenchDialog> root(&dialog);
    BuildDialog(root, dialog);
    size_t i = 0;
    for (auto _ : state) {
        root.Layout(dialog, 0, 0, kWidths[i++ % 4], 5000);
        benchmark::DoNotOptimize(dialog.rects.data());
    }
    state.SetItemsProcessed(state.iterations() * BenchDialog::kControls);
}
BENCHMARK(BM_DialogLayout200Controls)->Unit(benchmark::kMicrosecond);

// The floor under any layout: the same moves with nothing to compute.
void BM_DialogMovesOnly200Controls(benchmark::State& state) {
    BenchDialog dialog;
    std::vector<LRectangle> planned(BenchDialog::kControls);
    for (int id = 0; id < BenchDialog::kControls; ++id) planned[id] = LRectangle(16, 15 + 30 * id, 200, 35 + 30 * id);
    for (auto _ : state) {
        for (int id = 0; id < BenchDialog::kControls; ++id) {
            const LRectangle& r = planned[id];
            dialog.MoveControlPixels(id, r.left, r.top, r.GetWidth(), r.GetHeight());
        }
        benchmark::DoNotOptimize(dialog.rects.data());
    }
    state.SetItemsProcessed(state.iterations() * BenchDialog::kControls);
}
BENCHMARK(BM_DialogMovesOnly200Controls)->Unit(benchmark::kMicrosecond);

class Leaf : public LViewTemplate<BenchPaintControl> {
public:
    Leaf(Container& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}
    void Paint(BenchContext&) override {}
    int EventHandler(LViewEvent) override { return 1; }
};

class Panel : public Container {
public:
    Panel(Container& parent, int id, const Box& rect) : Container(parent, id, rect) {}
};

class Root : public Container {
public:
    Root() : Container(LViewWindowError<BenchPaintControl>::GetErrorInstance(), 0, Box(0, 0, 1000, 1000)) {}
    ~Root() override { ViewDestroy(); }
    int MapCharacterUnitsToPixelsX(float units) const override { return static_cast<int>(units * 8 + 0.5f); }
};

// 10 panels of 10 x 10 cells, each cell 10 x 10 pixels with a leaf of
// 99 leaves and a gap: 1,000 views.
struct Tree {
    Tree() {
        for (int p = 0; p < 10; ++p) {
            const float left = static_cast<float>((p % 5) * 200);
            const float top = static_cast<float>((p / 5) * 500);
            Container& panel = root.AddNewChildView<Panel>(p, Box(left, top, left + 200, top + 500));
            rects.push_back(panel.GetRect());
            for (int k = 0; k < 99; ++k) {
                const float x = static_cast<float>((k % 10) * 20);
                const float y = static_cast<float>((k / 10) * 50);
                const Box cell(x, y, x + 18, y + 45);
                panel.AddNewChildView<Leaf>(k, cell);
                leafRects.push_back(cell.GetOffset(left, top));
            }
        }
        std::mt19937 random(7);
        std::uniform_int_distribution<int> coordinate(0, 999);
        for (int i = 0; i < 4096; ++i) points.push_back({coordinate(random), coordinate(random)});
    }

    Root root;
    std::vector<Box> rects;
    std::vector<Box> leafRects;
    std::vector<std::pair<int, int>> points;
};

void BM_HitTestTree1000Views(benchmark::State& state) {
    Tree tree;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = tree.points[i++ % tree.points.size()];
        hits += tree.root.EventSendPosition(0x4401, x, y);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTestTree1000Views)->Unit(benchmark::kMicrosecond);

// The same leaves in one array, searched from the top of the z-order.
void BM_HitTestFlatArray1000Rects(benchmark::State& state) {
    Tree tree;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [x, y] = tree.points[i++ % tree.points.size()];
        for (size_t k = tree.leafRects.size(); k-- > 0;) {
            if (!tree.leafRects[k].Intersects(static_cast<float>(x), static_cast<float>(y))) continue;
            ++hits;
            break;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTestFlatArray1000Rects)->Unit(benchmark::kMicrosecond);

}  // namespace

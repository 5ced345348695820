// The view framework's hot paths, headless: laying out a dialog of 200
// controls (it must stay far below one 16 ms frame) and routing clicks down
// a tree of 1,000 views. Beside each, the plain work it wraps: moving the
// same 200 controls to rectangles computed beforehand, and scanning the same
// 1,000 rectangles in one flat array. Times are in microseconds; compare each
// pair, and the layout against the frame.
//
// Then painting and routing through the paint layer: a full repaint of a
// 1920 x 1080 tree of 10,000 controls beside the same fills and clips in
// plain Cairo (ratio at most 1.5), one control's repaint in that tree (under
// 5 % of the full one), and clicks and moves through a scrolled container of
// 10,000 views beside a flat scan of their rectangles (within 3 times).
//
// And the list view with 10,000 rows: sorting by a text column beside
// std::stable_sort over the row pointers with the same comparison (within 3
// times), and repainting it scrolled to the middle beside a list of 100 rows
// showing the same picture (within 1.5 times).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_pair.h"
#include "library/foundation/rectangle.h"
#include "library/view/layout/layout_root_table.h"
#include "library/view/view.h"
#include "library/view/view_container_scrollable.h"
#include "library/viewcontrols/view_list.h"
#include "mac/paint/image_buffer_painter.h"
#include "mac/paint/paint_view_platform.h"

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

// The paint layer's host, with timers that never fire.
namespace {

struct PaintBenchControl {
    void SetCursorTypeArrow() {}
    void SetCursorTypeHandOpen() {}
    void SetCursorTypeHandClosed() {}
    void SetCursorTypeIBeam() {}
};

template <class T>
struct IdleTimer {
    void TimerSet(int, T*) {}
    void TimerReset() {}
};

}  // namespace

template <>
struct LViewPlatform<PaintBenchControl> : LPaintViewPlatform {
    using Window = BenchWindow;
    using WindowHandle = long;
    using TimerHandler = BenchTimers;
    template <class T>
    using TimerCallBack = IdleTimer<T>;
    static WindowHandle GetWindowHandle(Window*) { return -1; }
    static bool DarkThemeIsEnabledGlobal() { return true; }
    static bool DarkThemeIsMidnightEnabled() { return true; }
    static Color DarkThemeColorBackground() { return Color(55, 56, 64); }
};

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
using PaintContainer = LViewContainerTemplate<PaintBenchControl>;

class FilledLeaf : public LViewTemplate<PaintBenchControl> {
public:
    FilledLeaf(PaintContainer& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}
    void Paint(LPaintContext& context) override {
        const Box& r = GetRect();
        context.FillRect(colour, int(r.GetLeft()), int(r.GetTop()), int(r.GetWidth()), int(r.GetHeight()));
    }
    int EventHandler(LViewEvent) override { return 1; }
    LGuiColor colour = LGuiColor(94, 96, 108);
};

class PaintPanel : public PaintContainer {
public:
    PaintPanel(PaintContainer& parent, int id, const Box& rect) : PaintContainer(parent, id, rect) {}
};

class PaintRoot : public LViewWindowTemplate<PaintBenchControl> {
public:
    explicit PaintRoot(const Box& rect)
        : LViewWindowTemplate(LViewWindowError<PaintBenchControl>::GetErrorInstance(), 0, rect) {}
    ~PaintRoot() override { ViewDestroy(); }
    int MapCharacterUnitsToPixelsX(float units) const override { return static_cast<int>(units * 8 + 0.5f); }
    int MapCharacterUnitsToPixelsY(float units) const override { return static_cast<int>(units * 16 + 0.5f); }
    void Paint(LPaintContext& context) override {
        context.FillRect(LGuiColor(55, 56, 64), 0, 0, kScreenWidth, kScreenHeight);
        LViewWindowTemplate::Paint(context);
    }
};

// 10 x 10 panels of 192 x 108, each with 10 x 10 controls of 18 x 9 on a
// grid of 19 x 10: 10,000 controls over the whole screen.
struct PaintedTree {
    PaintedTree()
        : buffer(LImageFormat(kPixelFormatB8G8R8A8, kScreenWidth, kScreenHeight), true),
          painter(buffer),
          surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight)),
          cr(cairo_create(surface)),
          root(Box(0, 0, kScreenWidth, kScreenHeight)) {
        for (int p = 0; p < 100; ++p) {
            const Box panelBox = PanelBox(p);
            auto& panel = root.AddNewChildView<PaintPanel>(p, panelBox);
            for (int k = 0; k < 100; ++k) panel.AddNewChildView<FilledLeaf>(k, LeafBox(k));
        }
    }
    ~PaintedTree() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    static Box PanelBox(int p) {
        const float x = float((p % 10) * 192);
        const float y = float((p / 10) * 108);
        return Box(x, y, x + 192, y + 108);
    }
    static Box LeafBox(int k) {
        const float x = float((k % 10) * 19);
        const float y = float((k / 10) * 10);
        return Box(x, y, x + 18, y + 9);
    }
    // Our side: the whole tree, or only what meets the area.
    void PaintOurs(const LRectangle& area) {
        LPaintContext& ctx = painter.GetPaintData();
        ctx.SetBounds(area.GetCGRect<CGRect>());
        LPaintSurface::ClipStackPush(ctx);
        LPaintSurface::ClipIntersect(ctx, LPaintRegion(Box(area.left, area.top, area.right, area.bottom)));
        root.Paint(ctx);
        LPaintSurface::ClipStackPop(ctx);
        ctx.GetCGContext()->Flush();
    }
    // The plain side: the same background, fills, translations and clips.
    void PaintPlain() {
        cairo_set_source_rgb(cr, 55 / 255.0, 56 / 255.0, 64 / 255.0);
        cairo_rectangle(cr, 0, 0, kScreenWidth, kScreenHeight);
        cairo_fill(cr);
        for (int p = 0; p < 100; ++p) {
            const Box panel = PanelBox(p);
            cairo_save(cr);
            cairo_rectangle(cr, panel.GetLeft(), panel.GetTop(), panel.GetWidth(), panel.GetHeight());
            cairo_clip(cr);
            cairo_translate(cr, panel.GetLeft(), panel.GetTop());
            for (int k = 0; k < 100; ++k) {
                const Box leaf = LeafBox(k);
                cairo_save(cr);
                cairo_rectangle(cr, leaf.GetLeft(), leaf.GetTop(), leaf.GetWidth(), leaf.GetHeight());
                cairo_clip(cr);
                cairo_set_source_rgb(cr, 94 / 255.0, 96 / 255.0, 108 / 255.0);
                cairo_rectangle(cr, leaf.GetLeft(), leaf.GetTop(), leaf.GetWidth(), leaf.GetHeight());
                cairo_fill(cr);
                cairo_restore(cr);
            }
            cairo_restore(cr);
        }
        cairo_surface_flush(surface);
    }

    LImageBuffer buffer;
    LImageBufferPainterDirect painter;
    cairo_surface_t* surface;
    cairo_t* cr;
    PaintRoot root;
};


void BM_FullRepaint10000ControlsVsCairo(benchmark::State& state) {
    PaintedTree tree;
    const LRectangle screen(0, 0, kScreenWidth, kScreenHeight);
    RunPair(
        state, [&] { tree.PaintOurs(screen); }, [&] { tree.PaintPlain(); }, "views_ms", "cairo_ms");
}
BENCHMARK(BM_FullRepaint10000ControlsVsCairo)->Unit(benchmark::kMillisecond);

// One control in the middle of the screen against the whole tree.
void BM_OneControlRepaintVsFull(benchmark::State& state) {
    PaintedTree tree;
    const Box leaf = PaintedTree::LeafBox(55).GetOffset(PaintedTree::PanelBox(55).GetLeft(),
                                                         PaintedTree::PanelBox(55).GetTop());
    const LRectangle one(int(leaf.GetLeft()), int(leaf.GetTop()), int(leaf.GetRight()), int(leaf.GetBottom()));
    const LRectangle screen(0, 0, kScreenWidth, kScreenHeight);
    RunPair(
        state, [&] { tree.PaintOurs(one); }, [&] { tree.PaintOurs(screen); }, "one_ms", "full_ms");
}
BENCHMARK(BM_OneControlRepaintVsFull)->Unit(benchmark::kMillisecond);

class BenchScroller : public LViewContainerScrollableTemplate<PaintBenchControl> {
public:
    BenchScroller(PaintContainer& parent, int id, const Box& rect) : LViewContainerScrollableTemplate(parent, id, rect) {}
    void Layout() override { ScrollbarUpdate(); }
};

// 100 x 100 views of 18 x 18 on a grid of 20 in a 1000 x 1000 scroller,
// scrolled to (-500, -500).
struct ScrolledTree {
    ScrolledTree() : root(Box(0, 0, 1000, 1000)) {
        scroller = &root.AddNewChildView<BenchScroller>(1, Box(0, 0, 1000, 1000));
        for (int k = 0; k < 10000; ++k) {
            const float x = float((k % 100) * 20);
            const float y = float((k / 100) * 20);
            const Box cell(x, y, x + 18, y + 18);
            scroller->AddNewChildView<FilledLeaf>(k, cell);
            rects.push_back(cell);
        }
        scroller->Layout();
        scroller->MessageSendSetInt(kViewMsgSetScrollOffsetY, -500);
        scroller->MessageSendSetInt(kViewMsgSetScrollOffsetX, -500);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> coordinate(0, 970);
        for (int i = 0; i < 4096; ++i) points.push_back({coordinate(random), coordinate(random)});
    }
    PaintRoot root;
    BenchScroller* scroller = nullptr;
    std::vector<Box> rects;
    std::vector<std::pair<int, int>> points;
};

void BM_RoutingScrolled10000ViewsVsFlatScan(benchmark::State& state) {
    ScrolledTree tree;
    size_t i = 0;
    int hits = 0;
    RunPair(
        state,
        [&] {
            const auto& [x, y] = tree.points[i % tree.points.size()];
            hits += tree.scroller->EventSendPosition(kViewEvMouseMove, x, y);
            hits += tree.scroller->EventSendPosition(kViewEvLButtonDown, x, y);
        },
        [&] {
            const auto& [x, y] = tree.points[i++ % tree.points.size()];
            const float cx = float(x + 500);
            const float cy = float(y + 500);
            // The move looks at every view (the one the pointer left may be
            // anywhere); the click searches from the top.
            for (const Box& r : tree.rects) hits += r.Intersects(cx, cy) ? 1 : 0;
            for (size_t k = tree.rects.size(); k-- > 0;) {
                if (!tree.rects[k].Intersects(cx, cy)) continue;
                ++hits;
                break;
            }
        },
        "views_ms", "flat_ms");
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RoutingScrolled10000ViewsVsFlatScan)->Unit(benchmark::kMicrosecond);

using PaintList = LViewListTemplate<PaintBenchControl>;

// A list of 800 x 600 with two columns of random words in mixed case.
struct ListTree {
    explicit ListTree(int rows) : root(Box(0, 0, 800, 600)) {
        list = &root.AddNewChildView<PaintList>(1, Box(0, 0, 800, 600));
        const char* titles[] = {"Name", "Kind", nullptr};
        list->MessageSendSetStringArrayNullTerm(kViewMsgListSetTitles, titles);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> letter(0, 51);
        auto word = [&] {
            std::string text;
            for (int i = 0; i < 10; ++i) {
                const int k = letter(random);
                text += char(k < 26 ? 'a' + k : 'A' + k - 26);
            }
            return text;
        };
        for (int row = 0; row < rows; ++row) {
            const std::string name = word();
            const std::string kind = word();
            const char* texts[] = {name.c_str(), kind.c_str(), nullptr};
            list->MessageSendSetStringArrayNullTerm(kViewMsgListAddRow, texts);
        }
    }
    PaintRoot root;
    PaintList* list = nullptr;
};

bool RowBefore(const LViewListRow* a, const LViewListRow* b) {
    return a->StringGet(0).text.CompareToCaseInsensitive(b->StringGet(0).text) < 0;
}

// Each pass starts from the order of the other column, random for this one.
void BM_ListSort10000RowsVsStableSort(benchmark::State& state) {
    ListTree tree(10000);
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration plainTime{};
    std::vector<const LViewListRow*> rows;
    for (auto _ : state) {
        tree.list->Sort(1);
        rows.clear();
        for (LListConstIterator<LViewListRow> it(tree.list->GetRows()); it.IsValid(); it.Next()) rows.push_back(it.GetPtr());
        const auto started = Clock::now();
        tree.list->Sort(0);
        const auto between = Clock::now();
        std::stable_sort(rows.begin(), rows.end(), RowBefore);
        const auto ended = Clock::now();
        oursTime += between - started;
        plainTime += ended - between;
        benchmark::DoNotOptimize(rows.data());
    }
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / double(state.iterations());
    const double plainMs = std::chrono::duration<double, std::milli>(plainTime).count() / double(state.iterations());
    state.counters["list_ms"] = oursMs;
    state.counters["stable_sort_ms"] = plainMs;
    state.counters["ratio"] = oursMs / plainMs;
}
BENCHMARK(BM_ListSort10000RowsVsStableSort)->Unit(benchmark::kMillisecond);

// Rows n and n + 100 have the same texts, so both lists scrolled to a row
// that ends in 50 show the same picture.
struct ScrolledList {
    ScrolledList(int rows, int topRow)
        : buffer(LImageFormat(kPixelFormatB8G8R8A8, 800, 600), true), painter(buffer), tree(0) {
        for (int row = 0; row < rows; ++row) {
            const std::string name = "Recording " + std::to_string(row % 100);
            const char* texts[] = {name.c_str(), "WAV", nullptr};
            tree.list->MessageSendSetStringArrayNullTerm(kViewMsgListAddRow, texts);
        }
        const auto& table = *static_cast<LViewListTableTemplate<PaintBenchControl>*>(
            PaintList::HandleTable::GetInstance().GetItemFromHandle(tree.list->GetTableHandle()));
        tree.list->MessageChildSetInt(PaintList::kScrollerId, kViewMsgSetScrollOffsetY,
                                      -static_cast<int>(float(topRow) * table.GetRowHeight()));
    }
    void Paint() {
        LPaintContext& ctx = painter.GetPaintData();
        ctx.SetBounds(LRectangle(0, 0, 800, 600).GetCGRect<CGRect>());
        tree.root.Paint(ctx);
        ctx.GetCGContext()->Flush();
    }
    LImageBuffer buffer;
    LImageBufferPainterDirect painter;
    ListTree tree;
};

void BM_ListRepaint10000RowsVs100Rows(benchmark::State& state) {
    ScrolledList large(10000, 5050);
    ScrolledList small(100, 50);
    RunPair(
        state, [&] { large.Paint(); }, [&] { small.Paint(); }, "rows_10000_ms", "rows_100_ms");
}
BENCHMARK(BM_ListRepaint10000RowsVs100Rows)->Unit(benchmark::kMillisecond);

}  // namespace

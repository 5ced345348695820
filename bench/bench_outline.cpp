// The outline manager's tree view (rows in our node tree, shown through a
// model over it) beside a GtkTreeStore under a GtkTreeView, 10,000 rows
// flat and in three levels: a reload restoring 100 selected rows, expanding
// every row, drawing every page once, sorting. Both views live in offscreen
// windows of the same size; run under a display (Xvfb). And the row walk's
// growth: itemAtRow over every row and indexOfNode over every node at
// 10,000 rows against 1,000.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_window.h"
#include "mac/lists/outline/cocoa_tree_view_impl.h"
#include "mac/lists/outline/cocoa_tree_view_manager.h"
#include "mac/lists/outline/sort_descriptor.h"
#include "platform/ui/widget.h"

namespace {

constexpr int kWidth = 400, kHeight = 400, kSelected = 100;

// The texts of the rows: numbers out of order, so sorting has work.
std::string TextOf(int i) { return "Item " + std::to_string((i * 7919) % 100003); }

// Rows 0..n-1, flat or in three levels; each row
// is given to add(text, parent index or -1), which answers its index.
void MakeRows(int rows, bool levels, const std::function<int(const std::string&, int)>& add) {
    if (!levels) {
        for (int i = 0; i < rows; ++i) add(TextOf(i), -1);
        return;
    }
    // 10 top rows, 10 below each, the rest leaves spread evenly below those.
    const int tops = 10, mids = 10, parents = tops * mids;
    const int leaves = rows - tops - parents;
    int n = 0, mid = 0;
    for (int t = 0; t < tops; ++t) {
        int top = add(TextOf(n++), -1);
        for (int m = 0; m < mids; ++m, ++mid) {
            int under = add(TextOf(n++), top);
            const int count = leaves / parents + (mid < leaves % parents ? 1 : 0);
            for (int l = 0; l < count; ++l) add(TextOf(n++), under);
        }
    }
}

GtkWidget* Offscreen(GtkWidget* view) { return OffscreenWindowWith(view, kWidth, kHeight); }

void Settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Every page drawn once, top to bottom, into an image.
void DrawPages(GtkTreeView* view) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    Settle();
    const double end = gtk_adjustment_get_upper(adjustment);
    for (double y = 0; y < end; y += kHeight) {
        gtk_adjustment_set_value(adjustment, y);
        gtk_widget_draw(GTK_WIDGET(view), cr);
    }
    gtk_adjustment_set_value(adjustment, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

int NaturalOrder(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer) {
    gchar *x = nullptr, *y = nullptr;
    gtk_tree_model_get(model, a, 0, &x, -1);
    gtk_tree_model_get(model, b, 0, &y, -1);
    int order = LCompareNatural(x != nullptr ? x : "", y != nullptr ? y : "");
    g_free(x);
    g_free(y);
    return order;
}

// Ours: the tree view with its manager.
struct Ours {
    explicit Ours(int rows, bool levels) {
        tree = std::make_shared<LCocoaTreeViewImpl>(LMakeRect(0, 0, kWidth, kHeight), nullptr);
        tree->setDefaultSettingsAndFlags(LTreeFlags{});
        tree->setSortableHeader(true);
        manager = std::make_shared<LCocoaTreeViewManager>(tree.get(), nullptr);
        std::vector<LTreeNode*> nodes;
        MakeRows(rows, levels, [&](const std::string& text, int parent) {
            auto row = manager->createItem(text.c_str(), -1, 0);
            LCocoaTreeViewRowModel* model = row.get();
            auto node = std::make_unique<LTreeNode>(std::move(row));
            model->setTreeNode(node.get());
            LTreeNode* into = parent < 0 ? &manager->root() : nodes[size_t(parent)];
            nodes.push_back(into->appendChild(std::move(node)));
            return int(nodes.size()) - 1;
        });
        all = nodes;
        tree->setManager(manager);
        window = Offscreen(GTK_WIDGET(tree->platformTree().native()));
        Settle();
    }
    ~Ours() {
        gtk_widget_destroy(window);
        manager->setAsyncValid(false);
    }
    GtkTreeView* view() { return GTK_TREE_VIEW(tree->platformTree().native()); }

    std::shared_ptr<LCocoaTreeViewImpl> tree;
    std::shared_ptr<LCocoaTreeViewManager> manager;
    std::vector<LTreeNode*> all;
    GtkWidget* window = nullptr;
};

// The peer: the same rows in a GtkTreeStore.
struct Peer {
    Peer(int rows, bool levels) : rows(rows), levels(levels) {
        store = gtk_tree_store_new(1, G_TYPE_STRING);
        fill();
        view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store)));
        // The same cells as ours: texts cut in the middle when too long.
        GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
        g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
        gtk_tree_view_insert_column_with_attributes(view, -1, "", renderer, "text", 0, nullptr);
        gtk_tree_view_set_headers_visible(view, FALSE);
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view), GTK_SELECTION_MULTIPLE);
        gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(store), 0, NaturalOrder, nullptr, nullptr);
        window = Offscreen(GTK_WIDGET(view));
        Settle();
    }
    ~Peer() {
        gtk_widget_destroy(window);
        g_object_unref(store);
    }
    // Each row goes in after its previous sibling: appending walks the
    // siblings, which would make the peer slow for no reason of its own.
    void fill() {
        std::vector<GtkTreeIter> iters;
        std::vector<int> lastChild(size_t(rows) + 1, -1);  // by parent index + 1
        MakeRows(rows, levels, [&](const std::string& text, int parent) {
            GtkTreeIter iter;
            GtkTreeIter* into = parent < 0 ? nullptr : &iters[size_t(parent)];
            int& last = lastChild[size_t(parent + 1)];
            if (last < 0) {
                gtk_tree_store_insert_with_values(store, &iter, into, 0, 0, text.c_str(), -1);
            } else {
                gtk_tree_store_insert_after(store, &iter, into, &iters[size_t(last)]);
                gtk_tree_store_set(store, &iter, 0, text.c_str(), -1);
            }
            iters.push_back(iter);
            last = int(iters.size()) - 1;
            return last;
        });
    }
    // What a store-backed view does to show its data again: the store
    // rebuilt (detached meanwhile), the expansion and the selection put back.
    void reload(const std::vector<GtkTreePath*>& selected, bool expanded) {
        g_object_ref(store);
        gtk_tree_view_set_model(view, nullptr);
        gtk_tree_store_clear(store);
        fill();
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(store));
        g_object_unref(store);
        if (expanded) gtk_tree_view_expand_all(view);
        GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
        for (GtkTreePath* path : selected) gtk_tree_selection_select_path(selection, path);
    }

    int rows;
    bool levels;
    GtkTreeStore* store = nullptr;
    GtkTreeView* view = nullptr;
    GtkWidget* window = nullptr;
};

using Clock = std::chrono::steady_clock;

// Each iteration: set-up (untimed), ours, set-up, the peer's.
void Pair(benchmark::State& state, const std::function<void()>& setup, const std::function<void()>& ours,
          const std::function<void()>& peer) {
    Clock::duration oursTime{}, peerTime{};
    for (auto _ : state) {
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        auto started = Clock::now();
        ours();
        oursTime += Clock::now() - started;
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        started = Clock::now();
        peer();
        peerTime += Clock::now() - started;
    }
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / double(state.iterations());
    const double peerMs = std::chrono::duration<double, std::milli>(peerTime).count() / double(state.iterations());
    state.counters["ours_ms"] = oursMs;
    state.counters["gtk_tree_store_ms"] = peerMs;
    state.counters["ratio"] = oursMs / peerMs;
}

bool DisplayReady() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// The same rows in both views, every row expanded.
struct Both {
    explicit Both(bool levels) : ours(10000, levels), peer(10000, levels) {
        gtk_tree_view_expand_all(ours.view());
        gtk_tree_view_expand_all(peer.view);
    }
    Ours ours;
    Peer peer;
};

void BM_Reload(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    const bool levels = state.range(0) != 0;
    Both both(levels);
    Ours& ours = both.ours;
    Peer& peer = both.peer;
    std::vector<LTreeNode*> selected;
    std::vector<GtkTreePath*> paths;
    const size_t step = ours.all.size() / kSelected;
    for (size_t i = 0; i < ours.all.size() && selected.size() < kSelected; i += step) {
        selected.push_back(ours.all[i]);
        paths.push_back(static_cast<GtkTreePath*>(ours.tree->platformTree().model().PathOf(ours.all[i])));
    }
    Pair(
        state, [] {}, [&] { ours.manager->reloadAndRestoreGivenSelections(&selected); },
        [&] { peer.reload(paths, levels); });
    for (GtkTreePath* path : paths) gtk_tree_path_free(path);
}
BENCHMARK(BM_Reload)->Arg(0)->Arg(1)->ArgName("levels")->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExpandAll(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    Ours ours(10000, true);
    Peer peer(10000, true);
    Pair(
        state,
        [&] {
            gtk_tree_view_collapse_all(ours.view());
            gtk_tree_view_collapse_all(peer.view);
        },
        [&] { gtk_tree_view_expand_all(ours.view()); }, [&] { gtk_tree_view_expand_all(peer.view); });
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawEveryPage(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    Both both(state.range(0) != 0);
    Pair(
        state, [] {}, [&] { DrawPages(both.ours.view()); }, [&] { DrawPages(both.peer.view); });
}
BENCHMARK(BM_DrawEveryPage)->Arg(0)->Arg(1)->ArgName("levels")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sort(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    const bool levels = state.range(0) != 0;
    Ours ours(10000, levels);
    Peer peer(10000, levels);
    bool ascending = false;
    Pair(
        state, [&] { ascending = !ascending; },
        [&] {
            ours.tree->setSortDescriptorsOnly({LSortDescriptor{LCocoaTreeViewManager::kColumnID, ascending,
                                                               LCompareNatural}});
            ours.manager->outlineViewSortDescriptorsDidChange();
        },
        [&] {
            gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(peer.store), 0,
                                                 ascending ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
        });
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->ArgName("levels")->Unit(benchmark::kMillisecond)->Iterations(5);

// itemAtRow over every row, then indexOfNode over every node, expanded.
void BM_RowWalk(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    const int rows = int(state.range(0));
    Ours ours(rows, true);
    gtk_tree_view_expand_all(ours.view());
    const int shown = int(ours.all.size());
    for (auto _ : state) {
        for (int row = 0; row < shown; ++row) benchmark::DoNotOptimize(ours.tree->itemAtRow(row));
        for (LTreeNode* node : ours.all) benchmark::DoNotOptimize(ours.manager->indexOfNode(node));
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_RowWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The list view (rows in the manager's node tree, shown through a model over
// it) beside GTK's own: a 4-column list of 10,000 rows added in one turn of
// the main loop with its one reload, against a GtkListStore filled and shown
// by a GtkTreeView; sorting by a column of numbered texts against GLib's
// filename collation keys sorted; and a find that matches the last row at
// 10,000 rows against 1,000 (it should grow linearly). Views live in
// offscreen windows; run under a display (Xvfb).

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_pair.h"
#include "offscreen_window.h"
#include "mac/lists/list/cocoa_list_view_impl.h"
#include "mac/lists/list/cocoa_list_view_manager.h"

namespace {

constexpr int kRows = 10000, kWidth = 400, kHeight = 400;

const LVColDynamicGlobal kColumns[] = {
    {"Name", 10, 0, true}, {"Size", 6, 1, false}, {"Kind", 6, 0, false}, {"Date", 8, 0, false}, {nullptr, 0, 0, false},
};

// Numbers out of order, so sorting has work.
std::string TextOf(int i, int column) { return "Item " + std::to_string((i * 7919 + column) % 100003); }

bool DisplayReady() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

void Settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

GtkWidget* Offscreen(GtkWidget* view) { return OffscreenWindowWith(view, kWidth, kHeight); }

struct Ours {
    explicit Ours(int rows) {
        list = std::make_shared<LCocoaListViewImpl>(LMakeRect(0, 0, kWidth, kHeight), nullptr);
        LListFlags flags;
        flags.sortableHeader = 1;
        list->setDefaultSettingsAndFlags(flags);
        manager = std::make_shared<LCocoaListViewManager>(list.get(), kColumns, nullptr, nullptr);
        list->setManager(manager);
        window = Offscreen(GTK_WIDGET(list->platformTree().native()));
        std::vector<std::string> texts(4);
        for (int i = 0; i < rows; ++i) {
            for (int c = 0; c < 4; ++c) texts[size_t(c)] = TextOf(i, c);
            const char* row[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
            manager->addRow(row, 4, "", false, false);
        }
        Settle();
    }
    ~Ours() {
        gtk_widget_destroy(window);
        manager->setAsyncValid(false);
    }
    std::shared_ptr<LCocoaListViewImpl> list;
    std::shared_ptr<LCocoaListViewManager> manager;
    GtkWidget* window = nullptr;
};

struct Peer {
    explicit Peer(int rows) {
        store = gtk_list_store_new(4, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
        view = GTK_TREE_VIEW(gtk_tree_view_new());
        for (int c = 0; c < 4; ++c) {
            GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
            g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
            GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("", renderer, "text", c, nullptr);
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
            gtk_tree_view_column_set_fixed_width(column, 80);
            gtk_tree_view_append_column(view, column);
        }
        gtk_tree_view_set_fixed_height_mode(view, TRUE);
        window = Offscreen(GTK_WIDGET(view));
        for (int i = 0; i < rows; ++i) {
            GtkTreeIter iter;
            const std::string a = TextOf(i, 0), b = TextOf(i, 1), c = TextOf(i, 2), d = TextOf(i, 3);
            gtk_list_store_insert_with_values(store, &iter, -1, 0, a.c_str(), 1, b.c_str(), 2, c.c_str(), 3,
                                              d.c_str(), -1);
        }
        gtk_tree_view_set_model(view, GTK_TREE_MODEL(store));
        Settle();
    }
    ~Peer() {
        gtk_widget_destroy(window);
        g_object_unref(store);
    }
    GtkListStore* store = nullptr;
    GtkTreeView* view = nullptr;
    GtkWidget* window = nullptr;
};

void BM_FillAndShow(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    RunPair(
        state, [] { Ours ours(kRows); }, [] { Peer peer(kRows); }, "ours_ms", "gtk_list_store_ms");
}
BENCHMARK(BM_FillAndShow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Sort(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    Ours ours(kRows);
    std::vector<std::string> texts;
    for (int i = 0; i < kRows; ++i) texts.push_back(TextOf(i, 0));
    bool ascending = false;
    RunPair(
        state,
        [&] {
            ascending = !ascending;
            ours.manager->sortRowsUsingColumn(0, ascending);
        },
        [&] {
            std::vector<std::pair<gchar*, const std::string*>> keyed;
            keyed.reserve(texts.size());
            for (const std::string& text : texts)
                keyed.emplace_back(g_utf8_collate_key_for_filename(text.c_str(), -1), &text);
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return strcmp(a.first, b.first) < 0; });
            for (auto& entry : keyed) g_free(entry.first);
        },
        "ours_ms", "glib_collate_key_sort_ms");
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(5);

// A find whose match is the last row: linear in the rows.
void BM_FindLast(benchmark::State& state) {
    if (!DisplayReady()) return state.SkipWithError("no display");
    const int rows = int(state.range(0));
    Ours ours(rows);
    const std::string last = TextOf(rows - 1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(ours.manager->findRowWithText(last.c_str(), 1, 0));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FindLast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

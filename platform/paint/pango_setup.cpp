/*
 * Gives each thread its own Pango context, built on that thread's first call to ThreadPangoContext
 * and released when the thread ends. ThreadFontMap answers that context's font map, and ToPango
 * converts user units to Pango units.
 */
#include "platform/paint/pango_setup.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>

namespace zephon::paint {

namespace {

struct ThreadContext {
    ThreadContext() {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(context, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    ~ThreadContext() { g_object_unref(context); }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    PangoContext* context = nullptr;
};

}  // namespace

PangoContext* ThreadPangoContext() {
    // thread_local builds the holder once per thread and destroys it, with its context reference,
    // at thread exit.
    thread_local ThreadContext holder;
    return holder.context;
}

PangoFontMap* ThreadFontMap() { return pango_context_get_font_map(ThreadPangoContext()); }

// Rounds to the nearest Pango unit and saturates at the int range: 1.5 gives 1536 and 3e6 gives
// the int maximum. The negated comparisons also send NaN to the minimum.
int ToPango(double value) {
    const double units = std::round(value * PANGO_SCALE);
    if (!(units > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(units < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(units);
}

}  // namespace zephon::paint

// The painting layer's overhead over plain Cairo and Pango, on a 1920 x 1080
// surface: filling 10,000 rectangles, stroking 10,000 rectangle outlines and
// drawing 1,000 lines of text, each beside the same work in direct Cairo and
// Pango calls on a surface of its own. Both sides run in turn within each
// iteration; the figures are their times and the ratio ours / plain (above 1
// is our layer's overhead).

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_pair.h"
#include "mac/paint/image_buffer_painter.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRectangles = 10000;
constexpr int kLines = 1000;

// One rectangle's origin, size and colour bytes; the fill and stroke benchmarks paint the same
// list.
struct Shape {
    int x, y, w, h;
    unsigned char r, g, b;
};

// Built once from the fixed seed 7, so every run and both sides paint the same 10,000 rectangles.
// x falls in 0..1859, y in 0..1019, and width and height in 4..59, so each rectangle stays on the
// surface: 1859 + 59 = 1918 < 1920.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        std::mt19937 random(7);
        std::vector<Shape> made;
        for (int i = 0; i < kRectangles; ++i) {
            made.push_back({int(random() % (kWidth - 60)), int(random() % (kHeight - 60)), 4 + int(random() % 56),
                            4 + int(random() % 56), (unsigned char)(random()), (unsigned char)(random()),
                            (unsigned char)(random())});
        }
        return made;
    }();
    return shapes;
}

// Built once, outside any timing; the lines differ only in their numbers.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < kLines; ++i)
            made.push_back("Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog");
        return made;
    }();
    return lines;
}

// Our side: a painter over an image buffer. The plain side: a Cairo image
// surface of the same size.
struct Surfaces {
    // buffer is declared above painter, so it is constructed first and exists when painter is
    // built over it.
    Surfaces()
        : buffer(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true),
          painter(buffer),
          surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
          cr(cairo_create(surface)) {
        // Our side starts from transparent black pixels.
        buffer.ClearBlackTransparent();
    }
    // Only the Cairo objects need freeing here; buffer and painter are members and go with their
    // own destructors.
    ~Surfaces() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    LPaintContext& ctx() { return painter.GetPaintData(); }

    LImageBuffer buffer;
    LImageBufferPainterDirect painter;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// The :: is needed because, inside this namespace, the unqualified name would find only this
// template and hide the shared five-argument one.
template <class Ours, class Plain>
void RunPair(benchmark::State& state, Ours ours, Plain plain) {
    ::RunPair(state, ours, plain, "zephon_ms", "cairo_ms");
}

void BM_FillRectangles(benchmark::State& state) {
    Surfaces s;
    RunPair(
        state,
        [&s] {
            for (const Shape& r : Shapes()) s.ctx().FillRect(LGuiColor(r.r, r.g, r.b), r.x, r.y, r.w, r.h);
            // Flushing inside the lambda puts any work the context still holds into our side's
            // time.
            s.ctx().GetCGContext()->Flush();
        },
        [&s] {
            for (const Shape& r : Shapes()) {
                cairo_set_source_rgba(s.cr, r.r / 255.0, r.g / 255.0, r.b / 255.0, 1);
                cairo_rectangle(s.cr, r.x, r.y, r.w, r.h);
                cairo_fill(s.cr);
            }
            // Pending Cairo drawing is finished within the plain side's time, matching the flush
            // on our side.
            cairo_surface_flush(s.surface);
        });
}

void BM_StrokeRectangles(benchmark::State& state) {
    Surfaces s;
    // Set once, outside the timing, since it holds for every stroke.
    cairo_set_line_width(s.cr, 1);
    RunPair(
        state,
        [&s] {
            for (const Shape& r : Shapes())
                s.ctx().DrawFrame(LGuiSolidBrush(LGuiColor(r.r, r.g, r.b)), r.x, r.y, r.w, r.h);
            s.ctx().GetCGContext()->Flush();
        },
        [&s] {
            for (const Shape& r : Shapes()) {
                cairo_set_source_rgba(s.cr, r.r / 255.0, r.g / 255.0, r.b / 255.0, 1);
                // The half-pixel offset and the one-pixel shrink put a one-pixel line on whole
                // pixels inside the rectangle: x 10 and w 20 give a path from 10.5 to 29.5, which
                // covers pixels 10 through 29.
                cairo_rectangle(s.cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
                cairo_stroke(s.cr);
            }
            cairo_surface_flush(s.surface);
        });
}

void BM_TextLines(benchmark::State& state) {
    Surfaces s;
    PangoLayout* layout = pango_cairo_create_layout(s.cr);
    // The font comes from our context's font, so both sides lay out the same face at the same
    // size.
    PangoFontDescription* font = pango_font_description_copy(s.ctx().GetFont().GetCocoaFont()->native());
    pango_font_description_set_absolute_size(font, s.ctx().GetFont().GetCocoaFont()->PointSize() * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(font);
    const int step = kHeight / 50;
    RunPair(
        state,
        [&s, step] {
            int i = 0;
            for (const std::string& line : Lines()) {
                s.ctx().DrawText(line.c_str(), (i / 50) * 96, (i % 50) * step);
                ++i;
            }
            s.ctx().GetCGContext()->Flush();
        },
        [&s, layout, step] {
            int i = 0;
            cairo_set_source_rgba(s.cr, 0, 0, 0, 1);
            for (const std::string& line : Lines()) {
                pango_layout_set_text(layout, line.c_str(), int(line.size()));
                cairo_move_to(s.cr, (i / 50) * 96, (i % 50) * step);
                pango_cairo_show_layout(s.cr, layout);
                ++i;
            }
            cairo_surface_flush(s.surface);
        });
    // The layout is released only after both sides have used it.
    g_object_unref(layout);
}

}  // namespace

BENCHMARK(BM_FillRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLines)->Unit(benchmark::kMillisecond);

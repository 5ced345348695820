/*
 * Lays text out with Pango for drawing and measuring, and extracts glyph outlines. A TextLayout
 * caches its settings: each setter marks it dirty, and each query calls Update. Update configures
 * main_, counts the lines that fit the container height and records them as Line entries. When the
 * last fitting line needs a different break mode, its text is laid out again in tail_, and that
 * result stands in for it. Draw places each recorded line by alignment and clip.
 * LayOutTextOutlines uses its own layout and turns every glyph into a Path, alongside its run's
 * metrics.
 */
#include "platform/paint/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/paint/pango_setup.h"

namespace zephon::paint {

namespace {

// Pango holds widths as ints of 1/1024 units: a side beyond this counts as
// unbounded.
constexpr double kLargestSide = 2000000.0;
// Rounding slack when deciding whether a line fits the container's height.
constexpr double kFitSlack = 1e-6;

// Zero, negative, infinite, NaN or oversized sides all count as unbounded.
bool IsBounded(double side) { return std::isfinite(side) && side > 0 && side <= kLargestSide; }

Font StyleFont(const TextStyle& style) {
    return style.font ? *style.font : Font::System(Font::kSystemFontSize, false);
}

// Only the three truncate modes ellipsize; the wrap and clip modes get none.
PangoEllipsizeMode EllipsizeFor(LineBreak mode) {
    switch (mode) {
        case LineBreak::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreak::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreak::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

double AlignmentFactor(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return 0.5;
        case TextAlignment::Right:
            return 1.0;
        default:
            return 0.0;
    }
}

// Walks Cairo's path data, where each header gives its element's length and the points follow it.
// A curve's header is followed by three points, d[1] to d[3].
Path PathFromCairo(cairo_path_t* path) {
    Path out;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                out.MoveTo(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_LINE_TO:
                out.LineTo(d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_CURVE_TO:
                out.CurveTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x, d[3].point.y);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                out.Close();
                break;
        }
    }
    return out;
}

// Metrics are requested for no particular language. The reference is released after every value is
// copied in user units.
FontMetrics MetricsOf(PangoFont* font) {
    FontMetrics metrics;
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    metrics.ascent = FromPango(pango_font_metrics_get_ascent(m));
    metrics.descent = FromPango(pango_font_metrics_get_descent(m));
    metrics.lineHeight = FromPango(pango_font_metrics_get_height(m));
    metrics.underlinePosition = FromPango(pango_font_metrics_get_underline_position(m));
    metrics.underlineThickness = FromPango(pango_font_metrics_get_underline_thickness(m));
    metrics.strikethroughPosition = FromPango(pango_font_metrics_get_strikethrough_position(m));
    metrics.strikethroughThickness = FromPango(pango_font_metrics_get_strikethrough_thickness(m));
    pango_font_metrics_unref(m);
    return metrics;
}

// When the pointers differ, compares the fonts' descriptions, freeing both before returning.
bool SameFont(PangoFont* a, PangoFont* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    PangoFontDescription* da = pango_font_describe(a);
    PangoFontDescription* db = pango_font_describe(b);
    const bool same = pango_font_description_equal(da, db);
    pango_font_description_free(da);
    pango_font_description_free(db);
    return same;
}

}  // namespace

// One recorded line. top is relative to the laid-out block, baseline is an offset from that top,
// width and logicalX come from the line's logical extents, and clip says whether Draw clips it to
// the container width. line points into main_ or tail_ and is valid only until that layout is
// configured again.
struct TextLayout::Line {
    PangoLayoutLine* line = nullptr;
    double top = 0;
    double height = 0;
    double baseline = 0;
    double width = 0;
    double logicalX = 0;
    bool clip = false;
};

// main_ holds the whole text; tail_ only re-lays the last fitting line when the container break
// mode differs. Both come from the calling thread's context.
TextLayout::TextLayout()
    : main_(pango_layout_new(ThreadPangoContext())), tail_(pango_layout_new(ThreadPangoContext())) {}

TextLayout::~TextLayout() {
    g_object_unref(main_);
    g_object_unref(tail_);
}

void TextLayout::Invalidate() { dirty_ = true; }

// Each setter lays out again only when something changed.
void TextLayout::SetText(const std::string& text) {
    // Stored text is always made valid UTF-8, so equal valid text changes nothing. Any other text
    // is stored in a valid form, with invalid bytes replaced, and marks the layout dirty.
    if (text == text_ && g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return;
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    text_ = valid;
    g_free(valid);
    Invalidate();
}

void TextLayout::SetStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    Invalidate();
}

void TextLayout::SetAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Invalidate();
}

void TextLayout::SetLineBreak(LineBreak mode) {
    if (mode == lineBreak_) return;
    lineBreak_ = mode;
    Invalidate();
}

void TextLayout::SetContainerSize(Size size) {
    if (size.width == container_.width && size.height == container_.height) return;
    container_ = size;
    Invalidate();
}

void TextLayout::SetContainerLineBreak(LineBreak mode) {
    if (mode == containerLineBreak_) return;
    containerLineBreak_ = mode;
    Invalidate();
}

bool TextLayout::HasWidth() const { return IsBounded(container_.width); }

bool TextLayout::HasHeight() const { return IsBounded(container_.height); }

// Rebuilds a Pango layout from the current style for one break mode. Pango's own height limit and
// alignment are switched off, because Update does the fitting and Draw does the alignment.
void TextLayout::Configure(PangoLayout* layout, const std::string& text, LineBreak mode) const {
    pango_layout_set_text(layout, text.data(), int(text.size()));
    const Font font = StyleFont(style_);
    pango_layout_set_font_description(layout, font.native());
    PangoAttrList* attributes = pango_attr_list_new();
    // Words broken between characters get no hyphen, as on the platform.
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (style_.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style_.strikethrough) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // A positive line height is set as an absolute height in Pango units; zero or less keeps the
    // font's own.
    if (style_.lineHeight > 0) {
        pango_attr_list_insert(attributes, pango_attr_line_height_new_absolute(ToPango(style_.lineHeight)));
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    // A height of -1 keeps every line, so Update can count which ones fit.
    pango_layout_set_height(layout, -1);
    pango_layout_set_ellipsize(layout, EllipsizeFor(mode));
    // A width of -1 lets Pango neither wrap nor ellipsize; it is used when the container width is
    // unbounded.
    const int width = HasWidth() ? ToPango(container_.width) : -1;
    switch (mode) {
        case LineBreak::WordWrap:
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_width(layout, width);
            break;
        case LineBreak::CharWrap:
            pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
            pango_layout_set_width(layout, width);
            break;
        // Clip keeps each paragraph on one line whatever the width; Draw then clips it.
        case LineBreak::Clip:
            pango_layout_set_width(layout, -1);
            break;
        case LineBreak::TruncateHead:
        case LineBreak::TruncateTail:
        case LineBreak::TruncateMiddle:
            pango_layout_set_width(layout, width);
            break;
    }
}

void TextLayout::CollectLines(PangoLayout* layout, int firstLine, int lastLine, double top, bool clip) const {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0;
    double layoutTop = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (index == firstLine) layoutTop = FromPango(logical.y);
        if (index >= firstLine && index <= lastLine) {
            Line line;
            line.line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle own;
            pango_layout_line_get_extents(line.line, nullptr, &own);
            line.top = top + FromPango(logical.y) - layoutTop;
            line.height = FromPango(logical.height);
            // Stored relative to the line's own top, so Draw adds top and baseline.
            line.baseline = FromPango(pango_layout_iter_get_baseline(iter) - logical.y);
            line.width = FromPango(own.width);
            line.logicalX = FromPango(own.x);
            // Clipping needs a bounded width to clip against.
            line.clip = clip && HasWidth();
            lines_.push_back(line);
        }
        ++index;
    } while (index <= lastLine && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// Returns at once unless a setter has marked the layout dirty; the cached state is rebuilt from
// scratch each time.
void TextLayout::Update() const {
    if (!dirty_) return;
    dirty_ = false;
    lines_.clear();
    used_ = Size();
    auto* self = const_cast<TextLayout*>(this);
    self->Configure(main_, text_, lineBreak_);
    const int total = pango_layout_get_line_count(main_);
    // Without a bounded height, every line fits.
    fittingLines_ = total;
    if (HasHeight()) {
        fittingLines_ = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(main_);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            if (FromPango(logical.y + logical.height) > container_.height + kFitSlack) break;
            ++fittingLines_;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    const bool clip = lineBreak_ == LineBreak::Clip;
    const bool rebreakLast = containerLineBreak_ != LineBreak::WordWrap && fittingLines_ > 0 && fittingLines_ < total;
    if (!rebreakLast) {
        // With fittingLines_ 0 this collects nothing.
        CollectLines(main_, 0, fittingLines_ - 1, 0, clip);
    } else {
        CollectLines(main_, 0, fittingLines_ - 2, 0, clip);
        PangoLayoutLine* last = pango_layout_get_line_readonly(main_, fittingLines_ - 1);
        // start_index is a byte offset into the same text, so the tail starts at the first byte of
        // the last fitting line.
        self->Configure(tail_, text_.substr(size_t(last->start_index)), containerLineBreak_);
        // The tail line sits directly below the last collected line, or at 0 when it is the only
        // one.
        const double top = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
        CollectLines(tail_, 0, 0, top, containerLineBreak_ == LineBreak::Clip);
    }
    // The height is the bottom of the last line. The width is that of the widest line, a clipped
    // line counting at most the container width.
    for (const Line& line : lines_) {
        const double width = line.clip ? std::min(line.width, container_.width) : line.width;
        used_.width = std::max(used_.width, width);
        used_.height = line.top + line.height;
    }
}

Size TextLayout::UsedSize() const {
    Update();
    return used_;
}

int TextLayout::LineCount() const {
    Update();
    return int(lines_.size());
}

// Caches the line height of the last font asked about and measures again only when the style's
// font differs.
double TextLayout::DefaultLineHeight() const {
    const Font font = StyleFont(style_);
    if (lineHeightFont_ && *lineHeightFont_ == font) return lineHeight_;
    lineHeight_ = font.Metrics().lineHeight;
    lineHeightFont_ = font;
    return lineHeight_;
}

// Maps each UTF-8 character to its place in main_: x at the character's leading edge, y as its
// line's baseline offset from that line's top. Characters on lines past fittingLines_ are marked
// not laid out. Positions always come from main_, even when the last line was re-laid out in
// tail_.
std::vector<CharacterLocation> TextLayout::CharacterLocations() const {
    Update();
    std::vector<CharacterLocation> locations;
    std::vector<double> baselines;
    PangoLayoutIter* iter = pango_layout_get_iter(main_);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        baselines.push_back(FromPango(pango_layout_iter_get_baseline(iter) - logical.y));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    const char* start = text_.c_str();
    for (const char* p = start; *p != 0; p = g_utf8_next_char(p)) {
        int line = 0, x = 0;
        // Pango takes the byte offset p - start; FALSE asks for the leading edge.
        pango_layout_index_to_line_x(main_, int(p - start), FALSE, &line, &x);
        CharacterLocation location;
        location.character = g_utf8_get_char(p);
        location.byteOffset = size_t(p - start);
        location.laidOut = line < fittingLines_;
        if (location.laidOut) {
            location.x = FromPango(x);
            location.y = baselines[size_t(line)];
        }
        locations.push_back(location);
    }
    return locations;
}

void TextLayout::Draw(GraphicsContext& context, Point origin) const {
    Update();
    if (!context.IsCTMUsable() || lines_.empty()) return;
    cairo_t* cr = context.native();
    double reference = container_.width;
    if (!HasWidth()) {
        reference = 0;
        for (const Line& line : lines_) reference = std::max(reference, line.width);
    }
    const double factor = AlignmentFactor(alignment_);
    const double alpha = context.GetAlpha();
    const Rgba& color = style_.color;
    // outlineWidth is a percentage of the point size: 5 at 20 points gives a stroke 1 unit wide.
    const double outlineWidth = style_.outlineWidth / 100.0 * StyleFont(style_).PointSize();
    // The outer save and restore keep the antialias setting and all line state local to this call.
    cairo_save(cr);
    context.ApplyAntialias();
    for (const Line& line : lines_) {
        double offset = (reference - line.width) * factor;
        // A clipped line wider than the container keeps its start at the left, so the clip shows
        // its beginning.
        if (line.clip && line.width > container_.width) offset = 0;
        cairo_save(cr);
        if (line.clip) {
            cairo_new_path(cr);
            // The clip limits only the width in practice, since it reaches a full line height
            // above and below the line.
            cairo_rectangle(cr, origin.x, origin.y + line.top - line.height, container_.width, 3 * line.height);
            cairo_clip(cr);
        }
        cairo_new_path(cr);
        // Subtracting logicalX puts the line's logical left edge at the aligned x; y is the
        // baseline.
        cairo_move_to(cr, origin.x + offset - line.logicalX, origin.y + line.top + line.baseline);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
        if (!style_.outline) {
            pango_cairo_show_layout_line(cr, line.line);
        } else {
            pango_cairo_layout_line_path(cr, line.line);
            // Fill and then stroke the same glyph path, so the outline lies over the fill.
            cairo_fill_preserve(cr);
            const Rgba& o = style_.outlineColor;
            cairo_set_source_rgba(cr, o.red, o.green, o.blue, o.alpha * alpha);
            // A width of zero or less falls back to the context's hairline.
            cairo_set_line_width(cr, outlineWidth > 0 ? outlineWidth : context.HairlineWidth());
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

bool IsLetter(uint32_t character) { return g_unichar_isalpha(gunichar(character)); }

// Lays the text out unwrapped in a throwaway layout on the thread's context. For each line and run
// it collects glyph positions, relative to the line start and baseline, together with each glyph's
// outline. The font loaded for the requested description serves only to tell runs in that font
// from runs in other fonts.
std::vector<TextOutlineLine> LayOutTextOutlines(const Font& font, const std::string& text) {
    std::vector<TextOutlineLine> lines;
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    PangoLayout* layout = pango_layout_new(ThreadPangoContext());
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    pango_layout_set_font_description(layout, font.native());
    PangoFont* base = pango_font_map_load_font(ThreadFontMap(), ThreadPangoContext(), font.native());
    // The 1x1 A8 surface only provides a Cairo context for extracting glyph paths; nothing is
    // drawn on it.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* pangoLine = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        TextOutlineLine line;
        line.ascent = FromPango(pango_layout_iter_get_baseline(iter) - logical.y);
        // The descent is whatever part of the logical height lies below the baseline.
        line.descent = FromPango(logical.height) - line.ascent;
        line.width = FromPango(logical.width);
        double runX = 0;
        for (GSList* item = pangoLine->runs; item != nullptr; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            PangoFont* runFont = run->item->analysis.font;
            TextOutlineRun outlineRun;
            // A run with no font counts as the base font.
            outlineRun.baseFont = runFont == nullptr || SameFont(runFont, base);
            if (runFont != nullptr) outlineRun.metrics = MetricsOf(runFont);
            cairo_scaled_font_t* scaled =
                runFont != nullptr ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(runFont)) : nullptr;
            // x carries across runs, so every glyph's x is measured from the start of the line.
            double x = runX;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& info = run->glyphs->glyphs[i];
                TextOutlineGlyph glyph;
                glyph.x = x + FromPango(info.geometry.x_offset);
                glyph.y = FromPango(info.geometry.y_offset);
                glyph.advance = FromPango(info.geometry.width);
                x += glyph.advance;
                // Empty glyphs and Pango's unknown-glyph placeholders get no outline but still
                // advance x.
                const bool drawable = info.glyph != PANGO_GLYPH_EMPTY && (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
                if (scaled != nullptr && drawable) {
                    cairo_set_scaled_font(cr, scaled);
                    // The glyph is placed at the origin, so its outline is relative to the glyph's
                    // own position.
                    cairo_glyph_t cairoGlyph{info.glyph, 0, 0};
                    cairo_new_path(cr);
                    cairo_glyph_path(cr, &cairoGlyph, 1);
                    cairo_path_t* path = cairo_copy_path(cr);
                    glyph.outline = PathFromCairo(path);
                    cairo_path_destroy(path);
                }
                outlineRun.glyphs.push_back(std::move(glyph));
            }
            runX = x;
            line.runs.push_back(std::move(outlineRun));
        }
        lines.push_back(std::move(line));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // Releases the reference taken by loading the base font, when one was loaded.
    if (base != nullptr) g_object_unref(base);
    g_object_unref(layout);
    return lines;
}

}  // namespace zephon::paint

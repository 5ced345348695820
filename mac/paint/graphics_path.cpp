/*
 * Records a drawing path as a list of segments, each with its kind and points, and builds the
 * platform path from it on demand. The figure methods keep figureOpen in step so each figure
 * starts with a begin segment and is closed at most once. Every addition goes through the add
 * iterator, which drops the cached platform path so CreateCGPath rebuilds it. Text segments are
 * skipped there; CreateTextPaths builds their glyph and decoration outlines and caches them until
 * the text, font or format changes.
 */
#include "mac/paint/graphics_path.h"

#include <algorithm>

#include "mac/paint/font_size.h"
#include "platform/paint/text_layout.h"

namespace {

using zephon::paint::AffineTransform;
using zephon::paint::MakeRect;

// Adds a close only when the path has elements and the last one is not already a close.
void CloseLastSubpath(CGPath& path) {
    if (!path.IsEmpty() && path.Elements().back().kind != CGPath::Kind::Close) path.Close();
}

// Without attributes the system font at its standard size is used. The stored size is read as
// pixels, truncated and turned into points through the font-size ratio, so 17 gives 13 points at
// the fallback ratio. An unknown face falls back to the system font before bold and italic are
// applied.
NSFont SegmentFont(const LFontAttributes* attributes) {
    if (attributes == nullptr) return NSFont::System(NSFont::kSystemFontSize, false);
    const float points = LMacFontSizeFromPixels(int(attributes->SizeGetPixels()));
    const char* face = attributes->GetName();
    std::optional<NSFont> font;
    if (face != nullptr && *face != 0) font = NSFont::FromName(face, points, false, false, 0);
    if (!font) font = NSFont::System(points, false);
    if (attributes->IsBold()) font = font->WithBold();
    if (attributes->IsItalic()) font = font->WithItalic();
    return *font;
}

}  // namespace

LGraphicsPathSegment::~LGraphicsPathSegment() = default;

bool LGraphicsPathSegment::SetPoints(const LPointTemplate<float>* from, unsigned long count) {
    // Null or no points leave the stored points untouched and report failure.
    if (from == nullptr || count == 0) return false;
    unsigned long stored = 0;
    bool result = false;
    switch (kind) {
        case kLPathSegmentBeginFigure:
        case kLPathSegmentLine:
        case kLPathSegmentText:
            // Single-point kinds keep only the first point and succeed only when exactly one was
            // given.
            stored = 1;
            result = count == 1;
            break;
        case kLPathSegmentBezier:
        case kLPathSegmentBeziers:
            // Curves keep whole triples and succeed only when none is dropped: 7 points keep 6 and
            // report false; 1 or 2 keep none.
            stored = count / 3 * 3;
            result = count % 3 == 0;
            break;
        case kLPathSegmentLines:
            stored = count;
            result = true;
            break;
        default:
            // Other kinds, such as a figure close, keep the points they had.
            return false;
    }
    // Earlier points are discarded even when the new count does not match the kind.
    points.reset();
    if (stored != 0) {
        points.SetArrayCapacity(stored);
        points.SetSize(stored);
        std::copy(from, from + stored, points.get());
    }
    return result;
}

void LGraphicsPathSegment::SetText(const char* value) {
    text = value != nullptr ? value : "";
    // Changing the text, format or font drops the cached outlines so the next CreateTextPaths
    // rebuilds them.
    glyphOutline.reset();
    decorationOutline.reset();
}

void LGraphicsPathSegment::SetTextFormat(const LDrawTextFormat& format) {
    textFormat = std::make_unique<LDrawTextFormat>(format);
    glyphOutline.reset();
    decorationOutline.reset();
}

void LGraphicsPathSegment::SetFontAttributes(const LFontAttributes& attributes) {
    fontAttributes = std::make_unique<LFontAttributes>(attributes);
    glyphOutline.reset();
    decorationOutline.reset();
}

bool LGraphicsPathSegment::IsSinglePointType() const {
    return kind == kLPathSegmentBeginFigure || kind == kLPathSegmentLine || kind == kLPathSegmentText;
}

void LGraphicsPathSegment::CreateTextPaths(std::unique_ptr<CGPath>& glyphs,
                                           std::unique_ptr<CGPath>& decorations) const {
    // Both outputs start null, so empty text returns with nothing.
    glyphs.reset();
    decorations.reset();
    if (text.IsEmpty()) return;
    // The outlines are built once into the segment's cache; each call hands out copies.
    if (!glyphOutline) {
        const NSFont font = SegmentFont(fontAttributes.get());
        const zephon::paint::FontMetrics metrics = font.Metrics();
        const bool strikeout = fontAttributes != nullptr && fontAttributes->IsStrikeout();
        const bool underline = fontAttributes != nullptr && fontAttributes->IsUnderline();
        const double strikeThickness = metrics.underlineThickness;
        // A non-negative underline position from the font is replaced by an eighth of the ascent
        // below the baseline.
        const double underlinePosition =
            metrics.underlinePosition >= 0 ? -metrics.ascent / 8 : metrics.underlinePosition;
        const LAlignmentX alignment = textFormat ? textFormat->GetAlignmentX() : kLAlignLeft;
        // The segment's point gives the left edge and the top of the first line; without one it is
        // (0, 0).
        const double x0 = GetPointCount() > 0 ? GetPoints()[0].x : 0;
        double y = GetPointCount() > 0 ? GetPoints()[0].y : 0;

        const std::vector<zephon::paint::TextOutlineLine> lines = zephon::paint::LayOutTextOutlines(font, text.c_str());
        double widest = 0;
        // Other alignments line each line up against the widest: with widest 100 and a line of 60,
        // centring shifts it 20 and right alignment 40.
        if (alignment != kLAlignLeft) {
            for (const auto& line : lines) widest = std::max(widest, line.width);
        }
        auto glyphPath = std::make_unique<CGPath>();
        auto decorationPath = std::make_unique<CGPath>();
        for (const auto& line : lines) {
            double x = x0;
            if (alignment == kLAlignCenterX) x += (widest - line.width) / 2;
            if (alignment == kLAlignRight) x += widest - line.width;
            double lineUnderline = underlinePosition;
            double minX = x, maxX = x;
            for (const auto& run : line.runs) {
                // Runs not in the base font can lower the line's underline to their own position,
                // the smaller value winning.
                if (!run.baseFont) lineUnderline = std::min(lineUnderline, run.metrics.underlinePosition);
                for (const auto& glyph : run.glyphs) {
                    if (glyph.outline.IsEmpty()) continue;
                    const double gx = x + glyph.x;
                    // Each outline is placed on the line's baseline, the line top plus its ascent.
                    glyphPath->AddPath(glyph.outline, AffineTransform::Translation(gx, y + glyph.y + line.ascent));
                    minX = std::min(minX, gx);
                    maxX = std::max(maxX, gx + glyph.advance);
                }
            }
            // Decorations span only from the leftmost to the rightmost glyph with an outline; a
            // line with none gets no decoration.
            const double width = maxX - minX;
            if (width > 0 && strikeout) {
                // The strike-out sits a quarter of the ascent above the baseline and takes the
                // underline's thickness.
                decorationPath->AddRect(MakeRect(minX, y + line.ascent - line.ascent / 4, width, strikeThickness));
            }
            if (width > 0 && underline) {
                decorationPath->AddRect(
                    MakeRect(minX, y + line.ascent - lineUnderline, width, metrics.underlineThickness));
            }
            // The next line starts below this one's ascent, descent and leading.
            y += line.ascent + line.descent + line.leading;
        }
        CloseLastSubpath(*glyphPath);
        CloseLastSubpath(*decorationPath);
        glyphOutline = std::move(glyphPath);
        decorationOutline = std::move(decorationPath);
    }
    glyphs = std::make_unique<CGPath>(*glyphOutline);
    decorations = std::make_unique<CGPath>(*decorationOutline);
}

LGraphicsPathSegmentAddIterator::LGraphicsPathSegmentAddIterator(LGraphicsPath* owner,
                                                                 LList<LGraphicsPathSegment>& list)
    : tail(list), path(owner) {}

void LGraphicsPathSegmentAddIterator::Add(LGraphicsPathSegment* segment) {
    tail.Add(segment);
    // Every addition invalidates the owner's cached platform path.
    if (path != nullptr) path->DestroyCachedCGPath();
}

LGraphicsPath::LGraphicsPath() : adder(this, segments) {}

LGraphicsPath::~LGraphicsPath() = default;

void LGraphicsPath::AddSegment(LPathSegmentType type, const LPointTemplate<float>* points, unsigned long count) {
    auto* segment = new LGraphicsPathSegment(type);
    segment->SetPoints(points, count);
    adder.Add(segment);
}

void LGraphicsPath::BeginFigure(const LPointTemplate<float>& p) {
    // A figure still open is ended without a close before the new one begins.
    if (figureOpen) EndFigure(false);
    AddSegment(kLPathSegmentBeginFigure, &p, 1);
    figureOpen = true;
}

void LGraphicsPath::EndFigure(bool close) {
    if (!figureOpen) return;
    if (close) AddSegment(kLPathSegmentCloseFigure, nullptr, 0);
    figureOpen = false;
}

void LGraphicsPath::CloseFigure() {
    if (!figureOpen) return;
    AddSegment(kLPathSegmentCloseFigure, nullptr, 0);
    figureOpen = false;
}

void LGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    const LPointTemplate<float> both[2] = {{x1, y1}, {x2, y2}};
    // Inside an open figure both points become line-to's, so the figure runs to the line's start
    // and then to its end.
    if (figureOpen) {
        AddSegment(kLPathSegmentLines, both, 2);
        return;
    }
    // Otherwise the line starts a new figure, which is left open.
    BeginFigure(both[0]);
    AddSegment(kLPathSegmentLine, &both[1], 1);
}

void LGraphicsPath::AddLine(const LPointTemplate<float>& a, const LPointTemplate<float>& b) {
    AddLine(a.x, a.y, b.x, b.y);
}

void LGraphicsPath::AddLines(const LPointTemplate<float>* points, unsigned long count) {
    if (points == nullptr || count < 2) return;
    if (figureOpen) {
        AddSegment(kLPathSegmentLines, points, count);
        return;
    }
    BeginFigure(points[0]);
    AddSegment(kLPathSegmentLines, points + 1, count - 1);
}

void LGraphicsPath::AddRectangle(float x, float y, float w, float h) {
    // Any open figure is ended unclosed; the three corners form one lines segment, and the close
    // joins back to (x, y).
    BeginFigure(LPointTemplate<float>(x, y));
    const LPointTemplate<float> corners[3] = {{x + w, y}, {x + w, y + h}, {x, y + h}};
    AddLines(corners, 3);
    EndFigure(true);
}

void LGraphicsPath::AddBezier(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2,
                              const LPointTemplate<float>& end) {
    // Without an open figure the curve starts at its first control point.
    if (!figureOpen) BeginFigure(c1);
    const LPointTemplate<float> group[3] = {c1, c2, end};
    AddSegment(kLPathSegmentBezier, group, 3);
}

void LGraphicsPath::AddBeziers(const LPointTemplate<float>* points, unsigned long count) {
    if (points == nullptr || count < 3) return;
    // When no figure is open the first point both begins the figure and stays the first control
    // point.
    if (!figureOpen) BeginFigure(points[0]);
    AddSegment(kLPathSegmentBeziers, points, count);
}

void LGraphicsPath::AddText(const char* text, const LPointTemplate<float>& origin, const LFontAttributes& font,
                            const LDrawTextFormat& format) {
    // Text sits outside figures, so figureOpen is left as it is.
    auto* segment = new LGraphicsPathSegment(kLPathSegmentText);
    segment->SetPoints(&origin, 1);
    segment->SetText(text);
    segment->SetFontAttributes(font);
    segment->SetTextFormat(format);
    adder.Add(segment);
}

void LGraphicsPath::Reset() {
    // The adder is rebuilt on the cleared list so later additions land in it and still invalidate
    // this path's cache.
    segments.Clear();
    adder = LGraphicsPathSegmentAddIterator(this, segments);
    winding = false;
    figureOpen = false;
    textMatrix.MakeIdentity();
    cachedPath.reset();
}

CGPath LGraphicsPath::CreateCGPath() const {
    // Built once and kept until a segment is added or the path is reset; each call returns a copy.
    if (!cachedPath) {
        auto built = std::make_unique<CGPath>();
        for (LListConstIterator<LGraphicsPathSegment> it(segments); it.IsValid(); it.Next()) {
            const LGraphicsPathSegment& s = it.Get();
            const LPointTemplate<float>* p = s.GetPoints();
            const unsigned long n = s.GetPointCount();
            switch (s.GetSegmentType()) {
                case kLPathSegmentBeginFigure:
                    // The counts are checked because SetPoints can leave a segment with fewer
                    // points than its kind needs.
                    if (n >= 1) LCGPathBeginFigure(*built, p[0]);
                    break;
                case kLPathSegmentLine:
                    if (n >= 1) LCGPathLine(*built, p[0]);
                    break;
                case kLPathSegmentBezier:
                    if (n >= 3) LCGPathAddBezier(*built, p);
                    break;
                case kLPathSegmentLines:
                    LCGPathLines(*built, p, n);
                    break;
                case kLPathSegmentBeziers:
                    LCGPathBeziers(*built, p, n);
                    break;
                case kLPathSegmentCloseFigure:
                    LCGPathCloseFigure(*built);
                    break;
                // Text segments add nothing here.
                default:
                    break;
            }
        }
        cachedPath = std::move(built);
    }
    return *cachedPath;
}

void LCGPathBeginFigure(CGPath& path, const LPointTemplate<float>& p) { path.MoveTo(p.x, p.y); }

void LCGPathLine(CGPath& path, const LPointTemplate<float>& p) { path.LineTo(p.x, p.y); }

void LCGPathLines(CGPath& path, const LPointTemplate<float>* points, unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) path.LineTo(points[i].x, points[i].y);
}

void LCGPathAddBezier(CGPath& path, const LPointTemplate<float>* p) {
    path.CurveTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
}

void LCGPathBeziers(CGPath& path, const LPointTemplate<float>* points, unsigned long count) {
    // Points past the last full triple are ignored: 7 points give two curves.
    for (unsigned long i = 0; i + 3 <= count; i += 3) LCGPathAddBezier(path, points + i);
}

void LCGPathCloseFigure(CGPath& path) { path.Close(); }

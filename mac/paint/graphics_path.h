#pragma once
// The vector path of painting: an ordered list of segments (moves, lines,
// polylines, Bezier curves, text blocks, closes) grouped into figures, with
// a cached platform path built from them. Fills of the path use the even-odd
// rule unless it is in winding mode.

#include <cstdint>
#include <memory>

#include "library/foundation/list.h"
#include "library/foundation/matrix.h"
#include "library/foundation/point.h"
#include "library/foundation/sized_array.h"
#include "library/foundation/string_long.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/font_attributes.h"

enum LPathSegmentType : int32_t {
    kLPathSegmentBeginFigure = 0,  // 1 point: the figure's start
    kLPathSegmentLine = 1,         // 1 point: a line to it
    kLPathSegmentBezier = 3,       // 3 points: control 1, control 2, end
    kLPathSegmentLines = 17,       // n points: a line to each
    kLPathSegmentBeziers = 19,     // 3k points: k curves
    kLPathSegmentText = 20,        // 1 point: the text block's top-left corner
    kLPathSegmentCloseFigure = 128,
};

class LGraphicsPathSegment : public LListable {
public:
    explicit LGraphicsPathSegment(LPathSegmentType type) : kind(type) {}
    virtual ~LGraphicsPathSegment();
    LGraphicsPathSegment(const LGraphicsPathSegment&) = delete;
    LGraphicsPathSegment& operator=(const LGraphicsPathSegment&) = delete;

    // False and nothing stored for no points. Single-point kinds take one
    // point; Bezier kinds keep whole groups of three (false when the count
    // is not a multiple of 3); lines keep all; other kinds store nothing.
    bool SetPoints(const LPointTemplate<float>* points, unsigned long count);
    // The text block of a text segment: its text, layout format and font.
    void SetText(const char* text);
    void SetTextFormat(const LDrawTextFormat& format);
    void SetFontAttributes(const LFontAttributes& attributes);

    bool IsSinglePointType() const;
    LPathSegmentType GetSegmentType() const { return kind; }
    const char* GetText() const { return text.c_str(); }
    unsigned long GetPointCount() const { return static_cast<unsigned long>(points.GetSize()); }
    const LPointTemplate<float>* GetPoints() const { return points.get(); }

    // The glyph outline and the underline and strike-out bars of a text
    // segment, built once and cached; both null for an empty text.
    void CreateTextPaths(std::unique_ptr<CGPath>& glyphs, std::unique_ptr<CGPath>& decorations) const;

private:
    LPathSegmentType kind;
    LSizedArray<LPointTemplate<float>> points;
    LStringLongTemplate<char> text;
    std::unique_ptr<LDrawTextFormat> textFormat;
    std::unique_ptr<LFontAttributes> fontAttributes;
    mutable std::unique_ptr<CGPath> glyphOutline;
    mutable std::unique_ptr<CGPath> decorationOutline;
};

using LGraphicsPathSegmentList = LList<LGraphicsPathSegment>;

class LGraphicsPath;

// Appends segments at the end of a path's list and drops the path's cache.
class LGraphicsPathSegmentAddIterator {
public:
    LGraphicsPathSegmentAddIterator(LGraphicsPath* path, LList<LGraphicsPathSegment>& list);
    LGraphicsPathSegmentAddIterator(const LGraphicsPathSegmentAddIterator&) = default;
    LGraphicsPathSegmentAddIterator& operator=(const LGraphicsPathSegmentAddIterator&) = default;

    void Add(LGraphicsPathSegment* segment);

private:
    LListAddIterator<LGraphicsPathSegment> tail;
    LGraphicsPath* path;
};

class LGraphicsPath {
public:
    LGraphicsPath();
    virtual ~LGraphicsPath();
    LGraphicsPath(const LGraphicsPath&) = delete;
    LGraphicsPath& operator=(const LGraphicsPath&) = delete;

    // Ends an open figure (without closing it) first.
    void BeginFigure(const LPointTemplate<float>& p);
    void EndFigure(bool close);
    void CloseFigure();
    // In an open figure: a line on from the current point through both
    // points; otherwise a new figure at the first point with a line to the second.
    void AddLine(float x1, float y1, float x2, float y2);
    void AddLine(const LPointTemplate<float>& a, const LPointTemplate<float>& b);
    // Nothing for fewer than two points.
    void AddLines(const LPointTemplate<float>* points, unsigned long count);
    void AddRectangle(float x, float y, float w, float h);
    // A curve from the current point (the first control point starts a figure
    // when none is open); whole groups of three points for AddBeziers.
    void AddBezier(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2, const LPointTemplate<float>& end);
    void AddBeziers(const LPointTemplate<float>* points, unsigned long count);
    // A text block whose top-left corner is `origin`, drawn as glyph outlines.
    void AddText(const char* text, const LPointTemplate<float>& origin, const LFontAttributes& font,
                 const LDrawTextFormat& format);
    void Reset();

    bool IsWindingFillMode() const { return winding; }
    const LMatrix<float>& GetTextMatrix() const { return textMatrix; }
    void SetTextMatrix(const LMatrix<float>& matrix) { textMatrix = matrix; }
    const LGraphicsPathSegmentList& GetSegments() const { return segments; }

    // A copy of the cached platform path, built first when out of date.
    CGPath CreateCGPath() const;
    void DestroyCachedCGPath() { cachedPath.reset(); }

private:
    void AddSegment(LPathSegmentType type, const LPointTemplate<float>* points, unsigned long count);

    bool winding = false;
    bool figureOpen = false;
    LGraphicsPathSegmentList segments;
    LGraphicsPathSegmentAddIterator adder;
    LMatrix<float> textMatrix;
    mutable std::unique_ptr<CGPath> cachedPath;
};

// Walks a path's segments in order.
class LGraphicsPathConstIterator {
public:
    explicit LGraphicsPathConstIterator(const LGraphicsPath& path) : it(path.GetSegments()) {}

    bool IsValid() const { return it.IsValid(); }
    void Next() { it.Next(); }
    const LGraphicsPathSegment* operator->() const { return it.GetPtr(); }
    LPathSegmentType GetSegmentType() const { return it.GetPtr()->GetSegmentType(); }
    const char* GetText() const { return it.GetPtr()->GetText(); }
    const LPointTemplate<float>* GetPoints() const { return it.GetPtr()->GetPoints(); }
    unsigned long GetPointCount() const { return it.GetPtr()->GetPointCount(); }
    void CreateTextPaths(std::unique_ptr<CGPath>& glyphs, std::unique_ptr<CGPath>& decorations) const {
        it.GetPtr()->CreateTextPaths(glyphs, decorations);
    }

private:
    LListConstIterator<LGraphicsPathSegment> it;
};

// One segment's worth added to a platform path.
void LCGPathBeginFigure(CGPath& path, const LPointTemplate<float>& p);
void LCGPathLine(CGPath& path, const LPointTemplate<float>& p);
void LCGPathLines(CGPath& path, const LPointTemplate<float>* points, unsigned long count);
void LCGPathAddBezier(CGPath& path, const LPointTemplate<float>* points);
void LCGPathBeziers(CGPath& path, const LPointTemplate<float>* points, unsigned long count);
void LCGPathCloseFigure(CGPath& path);

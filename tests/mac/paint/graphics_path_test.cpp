/*
 * Exercises LGraphicsPath by building figures from lines, rectangles, polylines, Béziers and text,
 * then reading them back segment by segment through LGraphicsPathConstIterator and through the
 * CGPath the path creates. Segments() flattens the iterator into a vector of Seen records, so one
 * comparison checks a whole path. The tests show that each figure opens with a one-point begin
 * segment. They also show that later edits to a created CGPath do not reach the path, and that any
 * change to the path is reflected in the next CGPath it creates.
 */
#include "mac/paint/graphics_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/mac/paint/canvas.h"

namespace {

using P = LPointTemplate<float>;

// One iterated segment reduced to its kind and its points as plain pairs, so the defaulted == can
// compare expected and actual paths element by element.
struct Seen {
    LPathSegmentType type;
    std::vector<std::pair<float, float>> points;
    bool operator==(const Seen&) const = default;
};

// Walks the path with the const iterator until IsValid fails, copying GetPointCount points from
// each segment, so an empty path yields an empty vector.
std::vector<Seen> Segments(const LGraphicsPath& path) {
    std::vector<Seen> out;
    for (LGraphicsPathConstIterator it(path); it.IsValid(); it.Next()) {
        Seen seen{it.GetSegmentType(), {}};
        for (unsigned long i = 0; i < it.GetPointCount(); ++i) seen.points.push_back({it.GetPoints()[i].x, it.GetPoints()[i].y});
        out.push_back(seen);
    }
    return out;
}

TEST(GraphicsPath, LinesJoinInOpenFigures) {
    LGraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    // A lone line is a begin segment that holds its start, followed by a Line segment that holds
    // only its end.
    EXPECT_EQ(Segments(path), (std::vector<Seen>{{kLPathSegmentBeginFigure, {{0, 0}}}, {kLPathSegmentLine, {{10, 0}}}}));
    // The second line is stored as one Lines segment with both of its points, so the 3 segments
    // give 4 CGPath elements: a move to (0,0), then (10,0), (10,10) and (0,10), and the last has y
    // 10.
    path.AddLine(10, 10, 0, 10);
    ASSERT_EQ(Segments(path).size(), 3u);
    EXPECT_EQ(Segments(path)[2], (Seen{kLPathSegmentLines, {{10, 10}, {0, 10}}}));
    const CGPath cg = path.CreateCGPath();
    ASSERT_EQ(cg.Elements().size(), 4u);
    EXPECT_EQ(cg.Elements()[3].points[0].y, 10);
}

TEST(GraphicsPath, RectanglesAndPolylines) {
    LGraphicsPath path;
    // The arguments are x, y, width and height, so the corners are (1,2), (4,2), (4,6) and (1,6),
    // followed by a close segment with no points.
    path.AddRectangle(1, 2, 3, 4);
    EXPECT_EQ(Segments(path), (std::vector<Seen>{{kLPathSegmentBeginFigure, {{1, 2}}},
                                                 {kLPathSegmentLines, {{4, 2}, {4, 6}, {1, 6}}},
                                                 {kLPathSegmentCloseFigure, {}}}));
    LGraphicsPath lines;
    const P one[1] = {{1, 1}};
    // A single point and a null array with a count of 5 both add nothing, while three points give
    // a begin segment and a two-point Lines segment.
    lines.AddLines(one, 1);
    lines.AddLines(nullptr, 5);
    EXPECT_TRUE(Segments(lines).empty());
    const P three[3] = {{0, 0}, {1, 1}, {2, 0}};
    lines.AddLines(three, 3);
    EXPECT_EQ(Segments(lines), (std::vector<Seen>{{kLPathSegmentBeginFigure, {{0, 0}}},
                                                  {kLPathSegmentLines, {{1, 1}, {2, 0}}}}));
}

TEST(GraphicsPath, FiguresEndOpenOrClosed) {
    LGraphicsPath path;
    // Closing or ending a figure that was never begun adds no segment.
    path.CloseFigure();
    path.EndFigure(true);
    EXPECT_TRUE(Segments(path).empty());
    path.BeginFigure(P(0, 0));
    // A second BeginFigure adds another begin segment and does not move the first one, so the
    // count is 2.
    path.BeginFigure(P(5, 5));
    EXPECT_EQ(Segments(path).size(), 2u);
    path.EndFigure(true);
    // Ending with true and then closing again leaves exactly one close segment at the end, 3
    // segments in all.
    path.CloseFigure();
    EXPECT_EQ(Segments(path).back().type, kLPathSegmentCloseFigure);
    EXPECT_EQ(Segments(path).size(), 3u);
}

TEST(GraphicsPath, SegmentsKeepThePointsTheirKindTakes) {
    const P seven[7] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    struct Case {
        LPathSegmentType type;
        unsigned long count;
        bool result;
        unsigned long stored;
    };
    // Beziers need a multiple of 3: with 7 points the call fails but the first 6 are kept, and
    // with 2 the call fails and none are kept. Line and Text take one point, and a Line given 3
    // points fails but keeps the first. Lines take any count, and CloseFigure takes none.
    const Case cases[] = {
        {kLPathSegmentBeziers, 7, false, 6}, {kLPathSegmentBeziers, 6, true, 6}, {kLPathSegmentBezier, 3, true, 3},
        {kLPathSegmentLine, 1, true, 1},     {kLPathSegmentLine, 3, false, 1},   {kLPathSegmentText, 1, true, 1},
        {kLPathSegmentLines, 7, true, 7},    {kLPathSegmentCloseFigure, 2, false, 0},
        {kLPathSegmentBeziers, 2, false, 0},
    };
    for (const Case& c : cases) {
        LGraphicsPathSegment segment(c.type);
        EXPECT_EQ(segment.SetPoints(seven, c.count), c.result) << int(c.type) << " " << c.count;
        EXPECT_EQ(segment.GetPointCount(), c.stored) << int(c.type) << " " << c.count;
    }
    LGraphicsPathSegment none(kLPathSegmentLines);
    // A null array and a zero count are both rejected.
    EXPECT_FALSE(none.SetPoints(nullptr, 3));
    EXPECT_FALSE(none.SetPoints(seven, 0));
    EXPECT_TRUE(LGraphicsPathSegment(kLPathSegmentText).IsSinglePointType());
    EXPECT_FALSE(LGraphicsPathSegment(kLPathSegmentLines).IsSinglePointType());
}

TEST(GraphicsPath, TheCachedPathIsCopiedAndRebuiltAfterChanges) {
    LGraphicsPath path;
    path.AddLine(0, 0, 4, 0);
    CGPath first = path.CreateCGPath();
    const CGPath second = path.CreateCGPath();
    // Two created CGPaths compare equal, and LineTo on the first does not change the next one
    // created, so each call hands out its own copy.
    EXPECT_EQ(first, second);
    first.LineTo(9, 9);
    EXPECT_EQ(path.CreateCGPath(), second);
    path.AddBezier(P(5, 0), P(6, 1), P(7, 2));
    const CGPath rebuilt = path.CreateCGPath();
    // The move and line from AddLine plus the new curve make 3 elements. The six further points
    // then add two curves, giving 5.
    ASSERT_EQ(rebuilt.Elements().size(), 3u);
    EXPECT_EQ(rebuilt.Elements()[2].kind, CGPath::Kind::Curve);
    const P curves[6] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    path.AddBeziers(curves, 6);
    EXPECT_EQ(path.CreateCGPath().Elements().size(), 5u);

    LMatrix<float> matrix;
    matrix.Scale(2, 2);
    path.SetTextMatrix(matrix);
    // Reset empties the path, sets the text matrix back to identity with scale 1 and leaves the
    // fill mode non-winding. The next AddLine starts a fresh figure of 2 segments.
    path.Reset();
    EXPECT_TRUE(path.CreateCGPath().IsEmpty());
    EXPECT_FLOAT_EQ(path.GetTextMatrix().GetValue(0, 0), 1);
    EXPECT_FALSE(path.IsWindingFillMode());
    path.AddLine(0, 0, 1, 1);
    EXPECT_EQ(Segments(path).size(), 2u);
}

TEST(GraphicsPath, TextSegmentsBecomeGlyphAndDecorationOutlines) {
    LGraphicsPath path;
    const LFontAttributes font("DejaVu Sans", 26, kLFontSizePixels, kLFontStyleUnderline | kLFontStyleStrikeout, 1);
    // The text is 26 pixels high, centred and top-aligned at (10,20), with underline and
    // strike-out, and it runs over two lines.
    path.AddText("Ab\nAbcd", P(10, 20), font, LDrawTextFormat(kLAlignCenterX, kLAlignTop, kLTextWrapWords,
                                                                kLTextTrimNone, true));
    LGraphicsPathConstIterator it(path);
    ASSERT_TRUE(it.IsValid());
    std::unique_ptr<CGPath> glyphs, decorations;
    it.CreateTextPaths(glyphs, decorations);
    ASSERT_TRUE(glyphs && decorations);
    const CGRect box = glyphs->BoundingBox();
    // Glyphs start no more than a pixel left of x 10, and their top lies between 20 and 40. Two
    // lines make them more than 30 high.
    EXPECT_GE(box.origin.x, 10 - 1);
    EXPECT_GE(box.origin.y, 20);
    EXPECT_LT(box.origin.y, 40);
    EXPECT_GT(box.size.height, 30);
    // Two lines with an underline and a strike-out bar each.
    int rectangles = 0;
    // Each decoration bar is its own subpath, and each subpath begins with a Move.
    for (const auto& e : decorations->Elements()) rectangles += e.kind == CGPath::Kind::Move ? 1 : 0;
    EXPECT_EQ(rectangles, 4);
    // The shorter first line is centred over the longer second one.
    const CGRect bars = decorations->BoundingBox();
    EXPECT_NEAR(bars.origin.x, 10, 1.5);
    std::unique_ptr<CGPath> again, againDecorations;
    it.CreateTextPaths(again, againDecorations);
    // Creating the outlines again from the same segment gives equal glyphs.
    EXPECT_EQ(*again, *glyphs);

    LGraphicsPathSegment empty(kLPathSegmentText);
    empty.SetText("");
    // A text segment holding an empty string sets both outputs to null.
    empty.CreateTextPaths(glyphs, decorations);
    EXPECT_EQ(glyphs, nullptr);
    EXPECT_EQ(decorations, nullptr);
}

}  // namespace

#pragma once
// The graphics context that painting draws into (the platform's 2-D context),
// over Cairo. It keeps the platform's model:
//
// - A current transform (CTM) maps user space into device space; device space
//   counts device pixels with its origin at the bottom-left corner and y
//   upward. A bitmap context starts with the identity; a context over a
//   widget starts like a flipped view (user space in points, y downward).
// - A graphics state holds the CTM, the clip, the fill and stroke colours (or
//   a fill pattern), the alpha, antialiasing and the line settings; SaveGState
//   and RestoreGState nest. The current path is not part of the state.
// - Path points are transformed when they are added; filling, stroking and
//   clipping consume the current path.
// - Cairo has one source and no global alpha: the alpha is folded into each
//   colour, gradient and image when it is drawn, and a line width of 0 strokes
//   one device pixel wide.
// - A transform that cannot be inverted makes further paths and drawings
//   vanish, and a clip under it clips everything, as on the platform.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/paint/geometry.h"
#include "platform/paint/gradient.h"
#include "platform/paint/image.h"
#include "platform/paint/path.h"

typedef struct _cairo cairo_t;

namespace zephon::paint {

enum class FillRule { Winding, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Rgba&) const = default;
};

class GraphicsContext {
public:
    // A bitmap context over the caller's pixels: premultiplied B, G, R, A in
    // memory (32-bit little-endian, alpha first), rows rowBytes apart. Null
    // when the size or the rows do not make a bitmap.
    static std::unique_ptr<GraphicsContext> CreateBitmap(unsigned char* data, int width, int height, size_t rowBytes);
    // A context over a Cairo context during one draw of a widget of the given
    // height in points. User space starts as the widget's points, origin at
    // its top-left corner, y downward, like a flipped view; device space
    // counts the surface's device pixels. The Cairo context is left as it
    // was when this context is destroyed.
    static std::unique_ptr<GraphicsContext> CreateForCairo(cairo_t* cr, double heightPoints);

    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Graphics state.
    void SaveGState();
    // Without a saved state nothing happens.
    void RestoreGState();
    size_t GetGStateDepth() const { return saved_.size(); }

    // Transform.
    AffineTransform GetCTM() const { return state_.ctm; }
    // The transform acts first, then the current one.
    void ConcatCTM(const AffineTransform& transform);
    void TranslateCTM(double dx, double dy);
    void ScaleCTM(double sx, double sy);

    // Rendering state.
    void SetShouldAntialias(bool antialias);
    bool GetShouldAntialias() const { return state_.antialias; }
    // Held to 0 ... 1.
    void SetAlpha(double alpha);
    double GetAlpha() const { return state_.alpha; }
    void SetRGBFillColor(double red, double green, double blue, double alpha);
    void SetRGBStrokeColor(double red, double green, double blue, double alpha);
    Rgba GetFillColor() const { return state_.fill; }
    Rgba GetStrokeColor() const { return state_.stroke; }
    // Fills with the image repeated: its top-left pixel at pattern (0, 0),
    // rows toward +y, one tile per image size; patternToUser maps pattern
    // space into the current user space. Until the next fill colour.
    void SetFillPatternImage(const Image& tile, const AffineTransform& patternToUser);
    bool HasFillPattern() const { return state_.pattern.IsValid(); }

    // Line settings; lengths and phase are in user space at stroke time.
    void SetLineWidth(double width);
    double GetLineWidth() const { return state_.lineWidth; }
    void SetLineCap(LineCap cap);
    LineCap GetLineCap() const { return state_.cap; }
    void SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return state_.join; }
    void SetMiterLimit(double limit);
    double GetMiterLimit() const { return state_.miterLimit; }
    // No lengths: solid lines.
    void SetLineDash(double phase, const double* lengths, size_t count);
    double GetLineDashPhase() const { return state_.dashPhase; }
    const std::vector<double>& GetLineDashLengths() const { return state_.dashes; }

    // Current path.
    void BeginPath();
    void MoveToPoint(double x, double y);
    // Without a current point the line starts at its end point.
    void AddLineToPoint(double x, double y);
    void AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
    // A line toward (x1, y1), then an arc of the radius that touches the lines
    // from the current point to (x1, y1) and from there to (x2, y2).
    void AddArcToPoint(double x1, double y1, double x2, double y2, double radius);
    // An infinite rectangle stands for everything the clip lets through.
    void AddRect(const Rect& rect);
    void AddEllipseInRect(const Rect& rect);
    void AddPath(const Path& path);
    void ClosePath();
    bool IsPathEmpty() const;

    // Painting; each consumes the current path.
    void FillPath(FillRule rule);
    void StrokePath();
    // Strokes the current path with the fill colour or pattern: the platform's
    // "replace the path by its stroked outline, then fill".
    void FillStrokedPath();
    // Strokes the current path with the gradient: the platform's "replace the
    // path by its stroked outline, clip to it, draw the gradient".
    void DrawGradientInStrokedPath(const Gradient& gradient);
    void FillRect(const Rect& rect);
    void StrokeRect(const Rect& rect);
    // Makes the rectangle fully transparent, inside the clip.
    void ClearRect(const Rect& rect);
    // Paints the gradient over everything the clip lets through.
    void DrawGradient(const Gradient& gradient);
    // Draws the image scaled into the rectangle the platform's way: upright in
    // a user space whose y grows upward (its top row along the rectangle's
    // greater y).
    void DrawImage(const Image& image, const Rect& rect);

    // Clipping: intersects the clip with the current path.
    void Clip(FillRule rule);
    void ClipToRect(const Rect& rect);
    // The clip's bounds in user space.
    Rect GetClipBoundingBox() const;

    void Flush();

    // For the text layer and the window layer.
    cairo_t* native() const { return cr_; }
    // False while the CTM cannot be inverted.
    bool IsCTMUsable() const { return ctmUsable_; }
    // One device pixel in user space under the current transform.
    double HairlineWidth() const;
    // Applies the stroke settings (width, cap, join, dash, antialiasing) to
    // the Cairo context, for strokes the text layer makes itself.
    void ApplyStrokeSettings();
    void ApplyAntialias();

private:
    struct State {
        AffineTransform ctm;
        Rgba fill;
        Rgba stroke;
        Image pattern;
        AffineTransform patternToUser;
        double alpha = 1;
        bool antialias = true;
        double lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double miterLimit = 10;
        double dashPhase = 0;
        std::vector<double> dashes;
    };

    GraphicsContext(cairo_t* cr, bool owned, const AffineTransform& base, const AffineTransform& ctm);

    void ApplyCTM();
    void ApplyFillSource();
    bool SetGradientSource(const Gradient& gradient);
    // Fills the current path with the fill source, alpha included.
    void PaintFill(FillRule rule);

    cairo_t* cr_ = nullptr;
    bool owned_ = false;
    // Maps device space (y upward) into the Cairo context's space at creation.
    AffineTransform base_;
    State state_;
    std::vector<State> saved_;
    bool ctmUsable_ = true;
};

}  // namespace zephon::paint

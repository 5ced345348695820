#pragma once
// The drawing primitives of the dark painters. Rectangles are RECTs in the
// units of the context's current transform (backing pixels while a painter
// draws); their integers are used as they are, with no half-pixel offset.
// Strokes take the context's current line width (0 strokes one device
// pixel). Gradients paint nothing before their start or past their end.

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_color.h"

#include "mac/paint/gui_font.h"

class LNativeView;
class LStaticFlags;

// The path of the rounded rectangle (quarter-circle corners of the
// radius) as the context's current path, for filling, stroking or clipping.
void LDarkThemeCreateRoundedRectangle(CGContext& ctx, const RECT& rect, float radius);
void LDarkThemeFill(CGContext& ctx, const RECT& rect, const LGuiColorAlpha& color);
// A radius of 0 fills the plain rectangle; otherwise the corners are
// quarter circles of the radius.
void LDarkThemeFillRounded(CGContext& ctx, const RECT& rect, const LGuiColorAlpha& color, float radius);
// From the first colour at the start to the second at the end: top to
// bottom through the middle column (vertical) or left to right through the
// middle row; the middle is found in integer division.
void LDarkThemeDrawGradient(CGContext& ctx, const RECT& rect, LGuiColor first, LGuiColor second, bool vertical);
// The vertical gradient clipped to the rounded rectangle.
void LDarkThemeDrawGradientRounded(CGContext& ctx, const RECT& rect, LGuiColor first, LGuiColor second, float radius);
void LDarkThemeDrawFrame(CGContext& ctx, const RECT& rect, LGuiColor color);
void LDarkThemeDrawFrameRounded(CGContext& ctx, const RECT& rect, LGuiColor color, float radius);
// The ellipse that fits the rectangle, stroked or filled.
void LDarkThemeDrawEllipse(CGContext& ctx, const RECT& rect, LGuiColor color);
void LDarkThemeFillEllipse(CGContext& ctx, const RECT& rect, LGuiColor color);
void LDarkThemeDrawLine(CGContext& ctx, int x1, int y1, int x2, int y2, LGuiColor color);

// UTF-8 text in the box, through the painting layer's text drawing; an
// invalid font leaves the paint context's own.
void LDarkThemeDrawText(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color,
                        const LDrawTextFormat& format, const LGuiFont& font);
// Alignment from the flags (centre, else left, else right); an ellipsis of
// either kind trims with an ellipsis, otherwise the text neither wraps nor
// trims.
void LDarkThemeDrawText(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color,
                        const LStaticFlags& flags, const LGuiFont& font);
// The format the flags give the text (LDarkThemeDrawText above).
LDrawTextFormat LDarkThemeTextFormat(const LStaticFlags& flags);
// The text in the shadow colour one unit right and down, then in the text
// colour in the rectangle itself.
void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LDrawTextFormat& format, const LGuiFont& font);
void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LStaticFlags& flags, const LGuiFont& font);
// Left aligned, no ellipsis.
void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LGuiFont& font);

// The control's font (face, size and styles) at its window's backing scale:
// painters draw in backing pixels, so the text keeps the size it has in
// points.
LGuiFont LDarkThemeControlFont(LNativeView* view);

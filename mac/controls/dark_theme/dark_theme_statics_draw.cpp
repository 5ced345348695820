/*
 * Draws the dark group box and separator in two layers. The by-view functions check the context,
 * find the view's open window, take their measures from it and call the by-measure functions,
 * which draw straight into the given context and need no window. A disabled view gets a
 * translucent grey veil over its whole rectangle, drawn last so that it dims the frame and the
 * text alike.
 */
#include "mac/controls/dark_theme/dark_theme_statics_draw.h"

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "mac/shell/window.h"

namespace {

// Grey 75 at alpha 150, so whatever is underneath stays visible but dimmed.
void DarkStaticsVeil(CGContext& ctx, const RECT& rect) { LDarkThemeFill(ctx, rect, LGuiColorAlpha(75, 75, 75, 150)); }

// The window of a view while it is still open; null otherwise.
LWindow* DarkStaticsValidWindow(LNativeView* view) {
    // The parent window is asked for only when the view is non-null, and a window that is no
    // longer valid counts as none.
    LWindow* window = view != nullptr ? LMacWindow::GetControlParent(view) : nullptr;
    return window != nullptr && window->IsWindowValid() ? window : nullptr;
}

}  // namespace

LDarkGroupGeometry LDarkThemeGroupLayout(const RECT& rect, int titleHeight, int titleInset) {
    // The extra pixel puts the frame one pixel below the title. For example, rect top 10 and
    // titleHeight 14 give th 15, so outer.top is 25 and the title box runs from 10 to 25.
    const int th = titleHeight + 1;
    LDarkGroupGeometry g{};
    g.outer = RECT{rect.left, rect.top + th, rect.right, rect.bottom};
    g.inner = RECT{g.outer.left + 1, g.outer.top + 1, g.outer.right - 1, g.outer.bottom - 1};
    g.title = RECT{rect.left + titleInset, rect.top, rect.right, rect.top + th};
    return g;
}

void LDarkThemeGroupPaint(CGContext& ctx, const RECT& rect, const char* title, const LGuiFont& font, int radius,
                          int titleInset, bool enabled) {
    // A null title is measured and drawn as empty text.
    const char* text = title != nullptr ? title : "";
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    paint.SetInitialMatrixFromContext();
    // The measuring context takes the font only when it is valid, so the measures match the font
    // the text is drawn in.
    if (font.IsValid()) paint.SetFont(font);
    const int width = LPaintSurface::MeasureTextWidth(paint, text);
    // The height is measured at the title's own measured width, and it sets where the frame
    // starts.
    const int height = LPaintSurface::MeasureTextHeight(paint, text, width);
    const LDarkGroupGeometry g = LDarkThemeGroupLayout(rect, height, titleInset);
    LDarkThemeDrawFrameRounded(ctx, g.outer, LGuiColor(100, 100, 100), float(radius));
    LDarkThemeDrawFrameRounded(ctx, g.inner, LGuiColor(32, 32, 32), float(radius));
    LDarkThemeDrawTextShadow(ctx, g.title, text, LGuiColor(205, 205, 205), LGuiColor(48, 48, 48), font);
    if (!enabled) DarkStaticsVeil(ctx, rect);
}

void LDarkThemeGroupDraw(CGContext* ctx, LNativeView* view, const RECT& rect, const char* title) {
    LWindow* window = DarkStaticsValidWindow(view);
    // A null context or a closed window draws nothing; the window is needed for the character-unit
    // radius and inset.
    if (ctx == nullptr || window == nullptr) return;
    LDarkThemeGroupPaint(*ctx, rect, title, LDarkThemeControlFont(view), window->MapCharacterUnitsToPixelsX(0.5f),
                         window->MapCharacterUnitsToPixelsX(1.0f), LMacWindow::IsControlEnabled(view));
}

void LDarkThemeHLinePaint(CGContext& ctx, const RECT& rect, bool veiled) {
    LDarkThemeDrawLine(ctx, rect.left, rect.top, rect.right, rect.top, LGuiColor(32, 32, 32));
    LDarkThemeDrawLine(ctx, rect.left, rect.top + 2, rect.right, rect.top + 2, LGuiColor(100, 100, 100));
    if (veiled) DarkStaticsVeil(ctx, rect);
}

void LDarkThemeHLineDraw(CGContext* ctx, LNativeView* view, const RECT& rect) {
    if (ctx == nullptr) return;
    // Without a valid window the enabled state is never asked, and the line is drawn unveiled.
    const bool veiled = DarkStaticsValidWindow(view) != nullptr && !LMacWindow::IsControlEnabled(view);
    LDarkThemeHLinePaint(*ctx, rect, veiled);
}

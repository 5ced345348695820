/*
 * Draws the bar's close cross and its buttons. Each draw also stores the element's rectangle in
 * the element, and the bar later tests mouse hits against these rectangles. Positions are centred
 * vertically in the bar's height, which comes from the same 2.375 character units the bar uses.
 */
#include "mac/mainwindow/info_bar_painter.h"

#include <algorithm>

#include "library/foundation/bounding_box.h"
#include "mac/gui/paint_control.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/window.h"

int LInfoBarHeightPixels(const LPaintControl& bar) { return bar.MapCharacterUnitsToPixelsY(2.375f); }

LInfoBarPainter::LInfoBarPainter()
    : frame(155, 138, 50),
      frameDisabled(185, 173, 111),
      unused(209, 196, 123),
      text(0, 0, 0),
      textDisabled(185, 173, 111) {
    // The palette is read once, so a painter keeps the frame colours it was built with.
    if (LDarkThemeIsMidnightEnabled()) {
        frame = LGuiColor(77, 80, 90);
        frameDisabled = LGuiColor(120, 122, 128);
    }
}

void LInfoBarPainter::DrawCloseButton(LPaintControl& bar, LPaintContext& context, LInfoBarCloseButton& button,
                                      int hot, int pressed, const LGuiColorAlpha& mark) const {
    int width = 0, height = 0;
    context.GetClientAreaDimensions(width, height);
    const LWindow* window = bar.GetControlParentWindow();
    const int margin = window != nullptr ? window->GetMarginWidthPixels() : 0;
    int right = width - margin;
    const int barHeight = LInfoBarHeightPixels(bar);
    int centreY = (barHeight - 1) / 2 + 1;
    // A pressed cross under the pointer moves one pixel right and down.
    if (hot == button.command && pressed == button.command) {
        ++right;
        ++centreY;
    }
    // For a 38-pixel bar the cross is 12 pixels square, centred at y 19, from top 13 to bottom 25.
    const int size = barHeight / 3;
    const int left = right - size;
    const int top = centreY - size / 2;
    const int bottom = centreY + size / 2;
    // Stored before drawing, because the bar reads this left edge to lay out the text.
    button.rect.SetLeftTopRightBottom(left, top, right, bottom);
    const LGuiBrush brush(mark);
    // Three times over the same line: the cross reads bolder.
    for (int pass = 0; pass < 3; ++pass) {
        context.DrawLine(float(left), float(top), float(right), float(bottom), brush, 1.0f, nullptr);
        context.DrawLine(float(left), float(bottom), float(right), float(top), brush, 1.0f, nullptr);
    }
}

void LInfoBarPainter::DrawButton(LPaintControl& bar, LPaintContext& context, int x, int width,
                                 LInfoBarButton& button, bool hot, bool pressed) const {
    const LWindow* window = bar.GetControlParentWindow();
    // Without a parent window nothing is drawn and the old rectangle stays.
    if (window == nullptr) return;
    int centreY = (LInfoBarHeightPixels(bar) - 1) / 2 + 1;
    // The pressed offset is not used in the midnight palette.
    if (hot && pressed && !LDarkThemeIsMidnightEnabled()) {
        ++x;
        ++centreY;
    }
    // The height is capped at 1.9 character units, so the buttons fit inside the bar.
    const int height = std::min(window->GetButtonHeightPixels(), bar.MapCharacterUnitsToPixelsY(1.9f));
    const int top = centreY - height / 2;
    const int bottom = centreY + height / 2;
    const LGuiColor& frameColour = button.enabled ? frame : frameDisabled;
    // The fill is inset by one pixel, inside the frame.
    context.FillRect(LGuiColor(245, 245, 245), x + 1, top + 1, width - 2, height - 3);
    context.DrawFrame(LGuiBrush(frameColour), x, top, width, bottom - top);
    context.SetTextColor(button.enabled ? text : textDisabled);
    const LDrawTextFormat centred(kLAlignCenterX, kLAlignCenterY, kLTextSingleLine, kLTextTrimEllipsis, true);
    context.DrawTextGenericTypographic(
        button.caption, LBoundingBox2T<float>(float(x), float(top), float(x + width), float(top + height - 1)),
        centred);
    button.rect.SetLeftTopRightBottom(x, top, x + width, bottom);
}

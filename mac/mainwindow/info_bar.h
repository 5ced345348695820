/*
 * The bar is driven in a fixed order. Init registers the hidden control and its tooltip, and it
 * must run before Show. Show fills the text and buttons, then shows the control and asks the
 * window for a relayout, in which Layout takes the bar's strip. Prepaint draws the bar, and the
 * painter stores each element's rectangle as it draws it. The mouse handlers test hits against
 * those stored rectangles, so an element can be clicked only after it has been painted. iHot and
 * iPressed hold commands rather than element indexes.
 */
#pragma once
// LInfoBar<W>: the strip along the bottom of the main window's client area
// that shows one message in one of three kinds (0 note, 1 success, 2 error)
// with up to three buttons and a close cross. It is the painted control 9599
// of its window. A click on a button or the cross hides the bar and sends
// the element's command (when above 0) to the window. Main thread only.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/foundation/bounding_box.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/gui/paint_control_pre_paint.h"
#include "mac/mainwindow/info_bar_painter.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/mac_window.h"

// The single id by which every show, enable, move and tooltip call of the bar reaches its control.
constexpr int kInfoBarId = 9599;

// The colours of a kind: background, text and the cross's mark.
struct LInfoBarColours {
    LGuiColor background;
    LGuiColor text;
    LGuiColorAlpha mark;
};
// Only the note kind follows the midnight palette. Any kind other than 1 or 2 gets the note
// colours.
inline LInfoBarColours LInfoBarColoursOf(int kind, bool midnight) {
    if (kind == 2) return {LGuiColor(230, 69, 69), LGuiColor(255, 255, 255), LGuiColorAlpha(255, 255, 255, 185)};
    if (kind == 1) return {LGuiColor(73, 162, 69), LGuiColor(255, 255, 255), LGuiColorAlpha(255, 255, 255, 185)};
    if (midnight) return {LGuiColor(76, 118, 200), LGuiColor(255, 255, 255), LGuiColorAlpha(255, 255, 255, 255)};
    return {LGuiColor(255, 245, 131), LGuiColor(0, 0, 0), LGuiColorAlpha(155, 138, 50, 255)};
}

template <class W>
class LInfoBar : public LPaintControlPrePaint {
public:
    // The border's colour is fixed when the bar is built, while the kind's colours are chosen
    // again on each Show.
    explicit LInfoBar(W& window)
        : window_(window),
          borderPen(LDarkThemeIsMidnightEnabled() ? LGuiColor(76, 118, 200) : LGuiColor(145, 145, 145)) {
        SetColours(0);
    }
    ~LInfoBar() override = default;

    // The control starts hidden, and the tooltip starts with an empty text until Show sets it.
    void Init() {
        LPaintControlFlags flags;
        flags.SetNoBorder();
        window_.AddPaintControl(kInfoBarId, flags);
        LPaintControl::Init(window_, kInfoBarId);
        window_.ShowControl(kInfoBarId, false);
        window_.AddTool(toolTip, kInfoBarId, "");
    }
    void Destroy() { toolTip.Destroy(); }

    // Clearing every rectangle means the previous message's buttons cannot be hit until the new
    // content is painted. A bar that is already visible is only repainted, with no relayout.
    void Show(const char* text, const char* button1, int command1, const char* button2, int command2,
              const char* button3, int command3, int closeCommand, int kind) {
        for (LInfoBarButton& button : buttons) button.Reset();
        iKind = kind;
        SetColours(kind);
        std::snprintf(szText, sizeof szText, "%s", text != nullptr ? text : "");
        const char* captions[3] = {button1, button2, button3};
        const int commands[3] = {command1, command2, command3};
        for (int i = 0; i < 3; ++i) {
            // A null caption leaves the button empty, so it is neither drawn nor hit. Captions and
            // the text are cut at 259 characters.
            if (captions[i] != nullptr) std::snprintf(buttons[i].caption, sizeof buttons[i].caption, "%s", captions[i]);
            buttons[i].command = commands[i];
            buttons[i].rect.Clear();
        }
        SetCloseCommand(closeCommand);
        UpdateToolTip(szText);
        Update();
        if (bVisible) return;
        bVisible = true;
        window_.EnableControl(kInfoBarId, true);
        window_.ShowControl(kInfoBarId, true);
        window_.RelayoutControls();
    }
    // The third button is left without a caption.
    void Show(const char* text, const char* button1, int command1, const char* button2, int command2,
              int closeCommand, int kind) {
        Show(text, button1, command1, button2, command2, nullptr, -1, closeCommand, kind);
    }
    // Skips the relayout when already hidden; the relayout gives the strip back to the other
    // controls.
    void Hide() {
        if (!bVisible) return;
        bVisible = false;
        window_.EnableControl(kInfoBarId, false);
        window_.ShowControl(kInfoBarId, false);
        window_.RelayoutControls();
    }
    bool IsVisible() const { return bVisible; }

    void ResetInfoBarButton() {
        for (LInfoBarButton& button : buttons) button.Reset();
    }
    // -1 becomes 0: the cross then only hides the bar.
    void SetCloseCommand(int command) { closeButton.command = command == -1 ? 0 : command; }
    // The tooltip carries the full message, which Prepaint may cut with an ellipsis.
    void UpdateToolTip(const char* text) { window_.UpdateTool(toolTip, kInfoBarId, text, nullptr, nullptr, 0); }

    // Takes the bar's strip off the bottom of the rectangle when shown.
    void Layout(int& x, int& y, int& width, int& height) {
        // A hidden bar leaves the rectangle whole.
        if (!bVisible) return;
        const int barHeight = GetBarHeightPixels();
        // For y 0, height 600 and a 38-pixel bar, the bar goes at y 562 and the others keep 562
        // pixels.
        window_.MoveControlPixels(kInfoBarId, x, y + height - barHeight, width, barHeight);
        height -= barHeight;
    }
    // Must match LInfoBarHeightPixels, which the painter uses to place the cross and the buttons.
    int GetBarHeightPixels() const { return window_.MapCharacterUnitsToPixelsY(2.375f); }
    int GetWindowHeightAjustment() const { return 0; }

    void EvMouseOut() override { ClearMouseState(); }
    void EvMouseMove(int x, int y) override {
        // Repaints only when the command under the pointer changes. Buttons that share a command
        // light up together.
        const int hot = CommandAt(x, y);
        if (hot == iHot) return;
        iHot = hot;
        Update();
    }
    void EvLButtonDown(int x, int y) override {
        ClearMouseState();
        // A press outside every element leaves both states at kNone.
        const int command = CommandAt(x, y);
        if (command != kNone) {
            iHot = command;
            iPressed = command;
        }
        Update();
    }
    void EvLButtonUp(int x, int y) override {
        const int pressed = iPressed;
        const int element = ElementAt(x, y);
        // A click counts only when the release lands on an element with the pressed command, so
        // dragging off cancels it. The bar is hidden before the command is sent. Command 0, such
        // as a cross set with -1, only hides.
        if (element >= 0 && ElementCommand(element) == pressed) {
            Hide();
            ClearMouseState();
            if (pressed > 0) window_.SendCommand(pressed);
            return;
        }
        ClearMouseState();
        Update();
    }
    // The font is remade for the new scale.
    void EvDisplayScaleFactorChanged(double) override { CreateFont(); }

    // With the cross at 780, a margin of 10, a spacer of 6 and two 120-pixel buttons, buttonsTotal
    // is 262 and the limit 508. A 300-pixel text then starts at x 109, and the buttons start at
    // 425 and 551.
    void Prepaint(LPaintContext& context) override {
        int width = 0, height = 0;
        context.GetClientAreaDimensions(width, height);
        context.FillRect(colours.background, 0, 0, width, height);
        context.SetPen(borderPen);
        context.DrawLine(0, 0, width, 0);
        // The font is first made here, on the first paint.
        if (!font.IsValid()) CreateFont();
        context.SetFont(font);

        // Drawn first, because the cross's left edge bounds both the text and the buttons.
        painter.DrawCloseButton(*this, context, closeButton, iHot, iPressed, colours.mark);
        const int crossLeft = closeButton.rect.left;
        const int margin = window_.GetMarginWidthPixels();
        const int spacer = window_.GetSpacerWidthPixels();
        int widths[3] = {0, 0, 0};
        int buttonsTotal = 0;
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            if (!buttons[i].HasCaption()) continue;
            widths[i] = MeasureCommandButtonWidth(context, buttons[i].caption);
            buttonsTotal += widths[i] + spacer;
            ++shown;
        }
        // One margin separates the text from the first button.
        if (shown > 0) buttonsTotal += margin;

        const int barHeight = GetBarHeightPixels();
        // Clamped to 0 when the buttons alone fill the space left of the cross.
        const int limit = std::max(0, crossLeft - margin - buttonsTotal);
        const bool wraps = context.MeasureTextWidth(szText) > limit;
        // The height is capped at barHeight - 1, the part of the bar below the border line.
        const int textHeight = std::min(context.MeasureTextHeight(szText, limit), barHeight - 1);
        const int textWidth = std::min(context.MeasureTextWidth(szText), limit);
        // Centres the text and the buttons together in the space left of the cross.
        int x = (crossLeft - (textWidth + buttonsTotal)) / 2;
        // Centres the text below the one-pixel border line drawn at the top.
        const int y = ((barHeight - 1) - textHeight) / 2 + 1;
        context.SetTextColor(colours.text);
        // Text wider than the limit wraps at words; otherwise it stays on one line.
        const LDrawTextFormat format(kLAlignLeft, kLAlignTop, wraps ? kLTextWrapWords : kLTextSingleLine,
                                     wraps ? kLTextTrimNone : kLTextTrimEllipsis, true);
        context.DrawTextGenericTypographic(
            szText, LBoundingBox2T<float>(float(x), float(y), float(x + textWidth), float(y + textHeight)), format);
        x += textWidth;
        if (shown > 0) x += margin;
        for (int i = 0; i < 3; ++i) {
            if (!buttons[i].HasCaption()) continue;
            x += spacer;
            painter.DrawButton(*this, context, x, widths[i], buttons[i], iHot == buttons[i].command,
                               iPressed == buttons[i].command);
            x += widths[i];
        }
    }

    int MeasureCommandButtonWidth(LPaintContext& context, const char* caption) const {
        // Buttons are at least 15 character units wide, and wider captions get 2 units of padding
        // on each side.
        const int minimum = window_.MapCharacterUnitsToPixelsX(15.0f);
        const int padded = context.MeasureTextWidth(caption) + 2 * window_.MapCharacterUnitsToPixelsX(2.0f);
        return std::max(minimum, padded);
    }

    // What the bar shows, for its owner and its tests.
    const char* GetText() const { return szText; }
    int GetKind() const { return iKind; }
    // i must be 0 to 2; it is not checked.
    const LInfoBarButton& GetButton(int i) const { return buttons[i]; }
    const LInfoBarCloseButton& GetCloseButton() const { return closeButton; }
    const LInfoBarColours& GetColours() const { return colours; }

private:
    static constexpr int kNone = -1;

    // The midnight setting is read again on each call, so each Show follows the current palette.
    void SetColours(int kind) { colours = LInfoBarColoursOf(kind, LDarkThemeIsMidnightEnabled()); }
    void CreateFont() {
        font.CreateFromDialog(GetControlParent(), 1.0f, nullptr, kLFontStyleFromControl, kLFontStyleFromControl,
                              kLFontStyleFromControl, kLFontStyleFromControl);
    }
    void ClearMouseState() {
        iHot = kNone;
        iPressed = kNone;
    }
    // The element under the point: 0 to 2 the buttons with a caption, 3 the
    // cross; -1 none.
    int ElementAt(int x, int y) const {
        for (int i = 0; i < 3; ++i) {
            if (buttons[i].HasCaption() && buttons[i].rect.Intersect(x, y)) return i;
        }
        return closeButton.rect.Intersect(x, y) ? 3 : -1;
    }
    // The element must be 0 to 3.
    int ElementCommand(int element) const { return element == 3 ? closeButton.command : buttons[element].command; }
    int CommandAt(int x, int y) const {
        const int element = ElementAt(x, y);
        return element >= 0 ? ElementCommand(element) : kNone;
    }

    W& window_;
    LMacWindow::LToolTip toolTip;
    // Lets Show and Hide skip repeated relayouts.
    bool bVisible = false;
    char szText[260] = {0};
    LInfoBarButton buttons[3];
    LInfoBarCloseButton closeButton;
    int iHot = kNone;
    int iPressed = kNone;
    LGuiSolidPen borderPen;
    LGuiFont font;
    LInfoBarPainter painter;
    LInfoBarColours colours;
    // Only reported back by GetKind; the colours are already derived from it.
    int iKind = 0;
};

/*
 * The edit's state is the UTF-16 text, the caret, the selection anchor and end, firstVisible as
 * the horizontal scroll, and caretX as the caret's pixel position. Each edit goes through Replace,
 * which rebuilds the text and invalidates the changed span. CursorMove follows and clamps the
 * caret to the new length, scrolls, recomputes caretX and the selection band, and restarts the
 * blink timer. Positions come from measuring substrings of GetDisplayText with the measurer
 * settings saved by the last paint. Paint draws the visible slice from firstVisible, then redraws
 * the selected part in white inside the band.
 */
#pragma once
// LViewEditTemplate: the single-line text input of the view framework. A
// framed box with a blinking caret, a selection made with the mouse or with
// Shift and the arrows, word moves and word deletion with the Command key
// (Ctrl here), copy and paste through the clipboard, a hint shown while the
// box is empty, horizontal scrolling and a read-only mode. Every change the
// user makes is reported to the parent with the edit's command; a text set by
// message is not.
//
// The text is UTF-16 and indices count code units, but the caret never
// stands inside a surrogate pair: moves and deletions step over a pair as
// one character, so the text always converts to valid UTF-8.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/foundation/string_parser.h"
#include "library/system/text_encodings.h"
#include "library/view/color_theme.h"
#include "library/view/view_control_with_tip.h"

// Message ids declared outside the template, so senders can use them without naming an
// instantiation.
inline constexpr int kViewMsgEditSetHint = 0x0A000404;
inline constexpr int kViewMsgEditGetLength = 0x0C000BD1;
inline constexpr int kViewMsgEditSetReadOnly = 0x1A000BD3;

template <class P>
class LViewEditTemplate : public LViewControlWithTipTemplate<P> {
public:
    using Base = LViewControlWithTipTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Text = LStringLongTemplate<unsigned short>;
    using MeasurerSettings = typename Platform::TextMeasurerSettings;
    using BlinkTimer = typename Platform::template TimerCallBack<LViewEditTemplate>;

    // Half-period of the caret blink; tmntfTimer re-arms the timer at every tick.
    static constexpr unsigned kBlinkMs = 530;
    // Pasting more into one line makes every caret move measure it all.
    static constexpr size_t kPasteLimit = 65536;

    // The modifier bits are ORed into the full key value matched in EventHandleKeyboard. The key
    // codes are compared with LKey::GetKeyCode in EventHandleKeyChar.
    static constexpr unsigned kKeyCommand = 0x10000;
    static constexpr unsigned kKeyShift = 0x20000;
    static constexpr unsigned kKeyCodeReturn = 0x24;
    static constexpr unsigned kKeyCodeTab = 0x30;
    static constexpr unsigned kKeyCodeDelete = 0x33;

    LViewEditTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) { Construct(); }

    // Resets the blink timer, which targets this edit, as the edit is destroyed.
    ~LViewEditTemplate() override { blinkTimer.TimerReset(); }

    void Construct() {
        text.Clear();
        // The margin is two character units on each side. It bounds scrolling, the text area and
        // the selection band.
        textMargin = float(this->MapCharacterUnitsToPixelsX(2.0f));
        firstVisible = caret = selectionAnchor = selectionEnd = 0;
        caretShown = false;
        readOnly = false;
        this->MessageSendSetInt(kViewMsgSetTrimming, 0);
        // The selection colour is fixed rather than taken from the theme.
        selectionColor = LGuiColor(30, 144, 255);
        hintColor = LViewColorThemeTextSecondary();
    }

    // ---- Text --------------------------------------------------------------

    void SetText(const char* utf8) {
        // Null counts as empty. The comparison is done in UTF-8, so setting the same text changes
        // nothing: no repaint and no caret move. The old end x is taken before the text changes,
        // so the repaint covers both the old and the new extent. No command is sent to the parent.
        if (utf8 == nullptr) utf8 = "";
        LStringLongTemplate<char> current;
        LCopyFromUnicode(current, text.c_str());
        if (current.Equals(utf8)) return;
        const float oldEnd = PosX(text.GetLength());
        const bool wasEmpty = text.IsEmpty();
        LCopyToUnicode(text, utf8);
        // Pulls the caret to the end only when the new text is shorter than the caret's index.
        CursorClamp();
        RepaintChange(0, oldEnd, wasEmpty);
    }

    const Text& GetText() const { return text; }
    unsigned GetCaret() const { return caret; }
    unsigned GetFirstVisible() const { return firstVisible; }
    unsigned GetSelectionAnchor() const { return selectionAnchor; }
    unsigned GetSelectionEnd() const { return selectionEnd; }
    bool IsCaretShown() const { return caretShown; }
    bool IsReadOnly() const { return readOnly; }
    float GetCaretX() const { return caretX; }
    const Box& GetSelectionBand() const { return selectionBand; }
    const BlinkTimer& GetBlinkTimer() const { return blinkTimer; }
    BlinkTimer& GetBlinkTimer() { return blinkTimer; }

    // ---- Caret -------------------------------------------------------------

    void CursorMove(unsigned index, bool extendSelection, bool restartBlink) {
        // Clamps the target index to the length and snaps it off a surrogate pair, optionally
        // extending the selection. It scrolls so the caret is visible, recomputes caretX and, on
        // request, shows the caret and restarts the blink.
        const unsigned length = Length();
        bool selectionChanged = false;
        if (extendSelection) {
            // The anchor is set only when no selection exists, so successive extending moves keep
            // the first anchor and only the end follows. Example: with the caret at 3, two Shift
            // steps forward give anchor 3, then end 4, then end 5.
            if (!HasSelection()) selectionAnchor = caret;
            selectionEnd = Boundary(std::min(index, length));
            selectionChanged = true;
        } else if (HasSelection()) {
            // A plain move drops any selection; equal anchor and end mean no selection.
            selectionAnchor = selectionEnd = 0;
            selectionChanged = true;
        }
        // The old caret strip is invalidated before caretX changes.
        if (caretShown) RepaintCaret();
        caret = Boundary(std::min(index, length));
        // When the caret comes within two characters of firstVisible, the view scrolls back by up
        // to four, or to the caret if that is lower. Example: firstVisible 10 and caret 11 give
        // back 6, so firstVisible becomes min(11, 6) = 6.
        if (caret < firstVisible + 2) {
            const unsigned back = firstVisible - std::min(firstVisible, 4u);
            firstVisible = Boundary(std::min(caret, back));
            caretX = ViewLeft() + MapCharacterIndexToViewPosX(caret);
            RepaintTextArea();
        }
        caretX = ViewLeft() + MapCharacterIndexToViewPosX(caret);
        const float right = this->GetRect().GetRight() - textMargin;
        // If the caret lies past the text area's right edge, firstVisible advances to the index at
        // the overshoot plus one, but never past the caret. This is skipped while the rect is
        // empty.
        if (!this->GetRect().IsEmpty() && caretX > right) {
            const float over = caretX - right;
            firstVisible = Boundary(MapViewPosXToCharacterIndex(ViewLeft() + textMargin + over) + 1);
            if (firstVisible > caret) firstVisible = caret;
            caretX = ViewLeft() + MapCharacterIndexToViewPosX(caret);
            RepaintTextArea();
        }
        // The caret shows at once and the timer is re-armed, so after each move the caret stays
        // visible for a full period before it blinks off.
        if (restartBlink) {
            caretShown = true;
            RepaintCaret();
            blinkTimer.TimerSet(int(kBlinkMs), this);
        }
        if (selectionChanged) SelectionBandUpdate();
    }

    // Starts the scroll from the beginning so that CursorMove's right-edge rule picks the first
    // visible index that still shows the end. The selection is zeroed first, so CursorMove sees no
    // selection change; the explicit band update then clears the band. The blink is not restarted.
    void CursorMoveToEnd() {
        firstVisible = 0;
        selectionAnchor = selectionEnd = 0;
        caret = Length();
        CursorMove(Length(), false, false);
        SelectionBandUpdate();
    }

    void CursorClamp() {
        // Runs only when the text has become shorter than the caret's index.
        if (caret > Length()) CursorMove(Length(), false, true);
    }

    bool HasSelection() const { return selectionAnchor != selectionEnd; }

    void EvSelectAll() {
        // The move to 0 drops any selection. The extending move to the end then sets anchor 0 and
        // end Length, and leaves the caret at the end.
        CursorMove(0, false, true);
        CursorMove(Length(), true, true);
    }

    void EvDeselectAll() {
        // Clears the selection without moving the caret.
        selectionAnchor = selectionEnd = 0;
        SelectionBandUpdate();
    }

    // ---- Editing -----------------------------------------------------------

    virtual void EvCopy() {
        // The range is clamped to the text; without a selection, start equals end and the range is
        // empty. The method is virtual, so a subclass can replace it.
        const unsigned s = std::min(SelectionLow(), Length());
        const unsigned e = std::min(SelectionHigh(), Length());
        Text part;
        part.AssignSubString(text, s, e - s);
        Platform::ClipboardCopyText(part.c_str());
    }

    void EvPaste() {
        // Any selection is removed first, so the paste replaces it.
        SelectedTextDelete();
        Text pasted;
        Platform::ClipboardPasteText(pasted);
        size_t n = std::min(pasted.GetLength(), kPasteLimit);
        // At most kPasteLimit units are inserted. If the cut would leave a high surrogate without
        // its low half, that unit is dropped too. Example: in a 70000-unit paste whose unit 65535
        // is a high surrogate, 65535 units go in.
        if (n < pasted.GetLength() && n > 0 && LIsUTF16SurrogateHigh(pasted.c_str()[n - 1])) --n;
        Replace(caret, 0, pasted.c_str(), n);
        CursorMove(caret + unsigned(n), false, true);
        this->CommandSendToParent();
    }

    // Returns whether anything was removed, so callers skip their own single-character deletion.
    bool SelectedTextDelete() {
        if (!HasSelection()) return false;
        const unsigned s = std::min(SelectionLow(), Length());
        const unsigned e = std::min(SelectionHigh(), Length());
        Replace(s, e - s, nullptr, 0);
        CursorMove(s, false, true);
        return true;
    }

    void EvCharBackspace() {
        if (SelectedTextDelete()) {
            this->CommandSendToParent();
            return;
        }
        // Removes the previous character, both units of a surrogate pair together. The parent is
        // told even when the caret is at 0 and nothing changed.
        const unsigned at = caret;
        if (at > 0) {
            const unsigned before = PreviousBoundary(at);
            Replace(before, at - before, nullptr, 0);
            CursorMove(before, false, true);
        }
        this->CommandSendToParent();
    }

    void EvCharDelete() {
        if (!SelectedTextDelete()) {
            // Removes the next character, or pair, after the caret; the caret itself stays put.
            const unsigned after = NextBoundary(caret);
            Replace(caret, after - caret, nullptr, 0);
        }
        this->CommandSendToParent();
    }

    void EvWordBackspace() {
        if (!SelectedTextDelete()) {
            const unsigned at = std::min(caret, Length());
            // Walks back to just after the previous space, then one unit further so that space
            // goes too. Example: "ab cd" with the caret at 5 stops at 3, so from is 2 and " cd" is
            // removed, leaving "ab". With no space, everything before the caret goes.
            unsigned space = at;
            while (space > 0 && text.c_str()[space - 1] != ' ') --space;
            const unsigned from = space > 0 ? space - 1 : 0;
            Replace(from, at - from, nullptr, 0);
            CursorMove(from, false, true);
        }
        this->CommandSendToParent();
    }

    void EvWordDelete() {
        if (!SelectedTextDelete()) {
            const unsigned length = Length();
            const unsigned short* t = text.c_str();
            // Removes the rest of the current word, then the whitespace after it. Example: "abc
            // de" with the caret at 1 ends at 3, then 5, so "bc  " is removed. This test uses
            // LParseIsWhiteSpace, whereas the word moves test only ' '.
            unsigned end = caret;
            while (end < length && !LParseIsWhiteSpace(t[end])) ++end;
            while (end < length && LParseIsWhiteSpace(t[end])) ++end;
            Replace(caret, end - caret, nullptr, 0);
        }
        this->CommandSendToParent();
    }

    void EvCursorSkipWordBack(bool select) {
        if (caret == 0) return;
        const unsigned short* t = text.c_str();
        // Skips the spaces before the caret, then the word, landing on the word's first character.
        // Example: "ab cd  " with the caret at 7 goes to 5, then to 3.
        unsigned i = caret;
        while (i > 0 && t[i - 1] == ' ') --i;
        while (i > 0 && t[i - 1] != ' ') --i;
        CursorMove(i, select, true);
    }

    void EvCursorSkipWordForward(bool select) {
        const unsigned length = Length();
        if (caret >= length) return;
        const unsigned short* t = text.c_str();
        // Skips spaces, then the word. If a non-space follows later, the target is one past the
        // space right after the word; otherwise it is the end of the text. Example: "ab cd" from 0
        // stops at 2 and targets 3. "ab   " from 0 targets 5.
        unsigned i = caret;
        while (i < length && t[i] == ' ') ++i;
        while (i < length && t[i] != ' ') ++i;
        unsigned target = length;
        if (i < length) {
            for (unsigned j = i + 1; j < length; ++j) {
                if (t[j] != ' ') {
                    target = i + 1;
                    break;
                }
            }
        }
        CursorMove(target, select, true);
    }

    void EvCursorSelectBack() {
        // Extends the selection one character at a time, treating a surrogate pair as one.
        if (caret > 0) CursorMove(PreviousBoundary(caret), true, true);
    }

    void EvCursorSelectForward() {
        if (caret < Length()) CursorMove(NextBoundary(caret), true, true);
    }

    // ---- Mouse -------------------------------------------------------------

    void EvMouseLButtonDown(int x, int y) {
        this->EventMouseLButtonDown(x, y);
        // The view-local x is shifted into the parent's coordinates that
        // MapViewPosXToCharacterIndex expects. The caret drops any selection, and the capture
        // keeps drag moves coming here.
        CursorMove(MapViewPosXToCharacterIndex(ViewLeft() + float(x)), false, true);
        this->MouseCapture(this->GetViewHandle());
    }

    // The control base takes the focus and clears the pressed flag; the
    // edit reports no click of its own.
    void EvMouseLButtonUp(int x, int y) {
        // Acts only on a press that started in this edit, and releases the capture.
        if (!this->IsPressed()) return;
        this->EventMouseLButtonUp(x, y);
        this->MouseRelease();
    }
    void EvMouseLButtonClicked(int, int) override {}

    void EvMouseButtonDoubleClicked(int, int) {
        const unsigned length = Length();
        const unsigned short* t = text.c_str();
        // Selects the run of non-space characters around the caret that the preceding press
        // placed. Example: "ab cd" with the caret at 4 gives start 3 and end 5, selecting "cd"
        // with the caret at 5.
        unsigned start = std::min(caret, length);
        while (start > 0 && t[start - 1] != ' ') --start;
        unsigned end = std::min(caret, length);
        while (end < length && t[end] != ' ') ++end;
        CursorMove(start, false, true);
        CursorMove(end, true, true);
    }

    // ---- Positions ---------------------------------------------------------

    float MapCharacterIndexToViewPosX(unsigned index) {
        // The result is relative to the view's left edge. It is the width of the characters
        // between firstVisible and the index, negative for an index before firstVisible, plus the
        // justification margin. Example: firstVisible 2 and index 5 give the width of characters 2
        // to 4 plus the margin.
        float x = 0;
        if (index > firstVisible) x = MeasureRange(firstVisible, index - firstVisible);
        if (index < firstVisible) x = -MeasureRange(index, firstVisible - index);
        return x + JustificationMargin();
    }

    unsigned MapViewPosXToCharacterIndex(float x) {
        const float local = x - ViewLeft();
        // A point left of the view with no scroll maps to the start.
        if (local < 0 && firstVisible == 0) return 0;
        const unsigned n = unsigned(GetDisplayText().GetLength());
        const float average =
            n > 0 ? MeasureRange(0, n) / float(n) : float(this->MapCharacterUnitsToPixelsX(1.0f));
        unsigned guess = n;
        if (average > 0) {
            const float steps = local / average;
            // The arithmetic is done in long, so a negative offset clamps to 0 instead of
            // wrapping.
            const long g = long(steps) + long(firstVisible);
            guess = unsigned(std::clamp(g, 0L, long(n)));
        }
        float best = std::abs(MapCharacterIndexToViewPosX(guess) - local);
        // The walk goes toward the point from the side the guess lies on, one index per step, and
        // stops at the first step that gets no closer. Example: an average of 7 and an offset of
        // 40 guess index 5, then test 6 or 4.
        const bool right = MapCharacterIndexToViewPosX(guess) - local < 0;
        unsigned index = guess;
        while (right ? index < n : index > 0) {
            const unsigned next = right ? index + 1 : index - 1;
            const float distance = std::abs(MapCharacterIndexToViewPosX(next) - local);
            if (distance >= best) break;
            best = distance;
            index = next;
        }
        return Boundary(index);
    }

    // ---- Framework ---------------------------------------------------------

    virtual const Text& GetDisplayText() { return text; }

    void tmntfTimer() {
        // Each tick toggles the caret, re-arms the timer and invalidates only the caret strip.
        caretShown = !caretShown;
        blinkTimer.TimerSet(int(kBlinkMs), this);
        RepaintCaret();
    }

    void Paint(LPaintContext& context) override {
        using Brush = typename Platform::SolidBrush;
        const Box& r = this->GetRect();
        const bool enabled = this->IsEnabled();
        // The frame is drawn in the border colour whether or not the edit is enabled.
        context.FillRectangle(r, Brush(enabled ? this->GetBackgroundColor() : this->GetDisabledBackgroundColor()));
        context.DrawFrameInternal(Brush(this->GetBorderColor()), r);
        const Box area = TextArea();
        // The hint is drawn only while the text is empty.
        if (text.IsEmpty() && !hint.IsEmpty()) {
            context.SetFont(this->GetFont());
            context.SetTextColor(hintColor);
            context.DrawTextGenericTypographic(hint.c_str(), area, this->GetTextFormat());
        }
        context.SetFont(this->GetFont());
        if (!selectionBand.IsEmpty()) context.FillRectangle(selectionBand, Brush(selectionColor));
        Text visible;
        // Only the slice from firstVisible that fits between the margins is drawn.
        visible.AssignSubString(GetDisplayText(), firstVisible, VisibleLength());
        context.SetTextColor(enabled ? this->GetTextColor() : this->GetTextDisabledColor());
        context.DrawTextGenericTypographic(visible.c_str(), area, this->GetTextFormat());
        if (HasSelection() && enabled && !selectionBand.IsEmpty()) {
            // Inside the band the selected characters show white on the
            // selection colour.
            Platform::ClipStackPush(context);
            Platform::ClipIntersect(context, selectionBand);
            context.FillRectangle(selectionBand, Brush(selectionColor));
            context.SetTextColor(LGuiColor(255, 255, 255));
            context.DrawTextGenericTypographic(visible.c_str(), area, this->GetTextFormat());
            Platform::ClipStackPop(context);
        }
        if (caretShown) {
            // The caret is a one-pixel line covering the middle 70% of the height.
            const float inset = 0.15f * r.GetHeight();
            context.DrawLine(caretX, r.GetTop() + inset, caretX, r.GetBottom() - inset, Brush(this->GetTextColor()),
                             1.0f, nullptr);
        }
        // Keeps the context's rendering hint so later measurements match what was drawn. Until the
        // first paint, measurements use default-constructed settings.
        measurerSettings.textRenderingHint = context.GetTextRenderingHint();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetCursorArrow:
                // A request for the arrow cursor is answered with the I-beam.
                this->SetCursorTypeIBeam();
                return 1;
            case kViewMsgFocusLost: {
                // Losing focus stops the blink and hides the caret. The selection is dropped
                // unless a drag is still in progress.
                blinkTimer.TimerReset();
                if (caretShown) {
                    caretShown = false;
                    RepaintCaret();
                }
                if (!this->IsPressed()) EvDeselectAll();
                return Base::MessageHandler(message);
            }
            case kViewMsgFocusGained:
                // Gaining focus starts the blink and shows the caret at once.
                blinkTimer.TimerSet(int(kBlinkMs), this);
                if (!caretShown) {
                    caretShown = true;
                    RepaintCaret();
                }
                return Base::MessageHandler(message);
            case kViewMsgFocusByKeyboard:
                // Focus that arrives by keyboard selects the whole text.
                EvSelectAll();
                return 1;
            case kViewMsgGetText:
                message.StringSet(text);
                return 1;
            case kViewMsgSetText:
                SetText(message.StringGet());
                return 1;
            case kViewMsgEditSetHint: {
                // The hint is read into a buffer of kViewTextSize. It is repainted only while the
                // text is empty, since only then is it shown.
                char value[kViewTextSize] = "";
                message.StringGet(value);
                if (hint.Equals(value)) return 1;
                hint = value;
                if (text.IsEmpty()) this->InvalidateView();
                return 1;
            }
            case kViewMsgEditGetLength:
                message.IntSet(int(Length()));
                return 1;
            case kViewMsgToFocusedView:
                // Answers with the one-pixel caret strip in the parent's coordinates.
                message.DataSet(Box(caretX, this->GetRect().GetTop(), caretX + 1, this->GetRect().GetBottom()));
                return 1;
            case kViewMsgSetRect: {
                const int result = Base::MessageHandler(message);
                // caretX is stored in the parent's coordinates, so it is recomputed after a
                // successful rect change.
                if (result == 1) caretX = ViewLeft() + MapCharacterIndexToViewPosX(caret);
                return result;
            }
            case kViewMsgWantsArrows:
                message.BoolSet(true);
                return 1;
            case kViewMsgSetEnabled:
                // Disabling first sends focus-lost to the edit itself, which stops the blink and
                // hides the caret.
                if (!message.BoolGet()) this->MessageSendSet(kViewMsgFocusLost);
                return Base::MessageHandler(message);
            case kViewMsgEditSetReadOnly:
                // Read-only blocks only the handlers that change the text; moves, selection and
                // copy still work.
                readOnly = message.BoolGet();
                return 1;
            case kViewMsgGetLongText:
                message.StringLongSet(text);
                return 1;
            case kViewMsgSetLongText: {
                // Replaces the whole text, takes the old extent first for the repaint, and puts
                // the caret at the end with the scroll reset. No command is sent.
                const float oldEnd = PosX(text.GetLength());
                const bool wasEmpty = text.IsEmpty();
                message.StringLongGet(text);
                CursorMoveToEnd();
                RepaintChange(0, oldEnd, wasEmpty);
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        // A disabled edit ignores mouse input, except that a release still sends the command to
        // the parent.
        const bool enabled = this->IsEnabled();
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                if (enabled) EvMouseLButtonDown(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                if (enabled) {
                    EvMouseLButtonUp(event.PosXGet(), event.PosYGet());
                } else {
                    this->CommandSendToParent();
                }
                return 1;
            case kViewEvDoubleClick:
                if (enabled) EvMouseButtonDoubleClicked(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseMove:
                // While a press is held, each move takes the keyboard focus and extends the
                // selection to the pointer.
                if (this->IsPressed() && enabled) {
                    this->KeyboardFocusSet(this->GetViewHandle(), true);
                    CursorMove(MapViewPosXToCharacterIndex(ViewLeft() + float(event.PosXGet())), true, true);
                }
                return 1;
            case kViewEvKeyDown:
            case kViewEvKeyRepeat:
                return EventHandleKeyboard(event);
            case kViewEvChar:
                return EventHandleKeyChar(event);
            default:
                return Base::EventHandler(event);
        }
    }

    virtual int EventHandleKeyboard(LViewEvent event) {
        // Matches full key values with modifier bits. Unmatched keys go to the base event handler.
        const unsigned key = unsigned(event.KeyGet());
        const unsigned length = Length();
        switch (key) {
            case kKeyCommand | 'A':
                EvSelectAll();
                return 1;
            case kKeyCommand | 'C':
                EvCopy();
                return 1;
            case kKeyCommand | 'V':
                if (!readOnly) EvPaste();
                return 1;
            case 0x33000000:
                if (!readOnly) EvCharBackspace();
                return 1;
            case 0x33000000 | kKeyCommand:
                if (!readOnly) EvWordBackspace();
                return 1;
            case 0x75000000:
                if (!readOnly) EvCharDelete();
                return 1;
            case 0x75000000 | kKeyCommand:
                if (!readOnly) EvWordDelete();
                return 1;
            case 0x73000000:
                CursorMove(0, false, true);
                return 1;
            case 0x73000000 | kKeyShift:
                CursorMove(0, true, true);
                return 1;
            case 0x77000000:
                CursorMove(length, false, true);
                return 1;
            case 0x77000000 | kKeyShift:
                CursorMove(length, true, true);
                return 1;
            case 0x7B000000:
                // With a selection, a plain backward move collapses it to its start instead of
                // stepping back.
                if (HasSelection()) {
                    CursorMove(SelectionLow(), false, true);
                } else if (caret > 0) {
                    CursorMove(PreviousBoundary(caret), false, true);
                }
                return 1;
            case 0x7B000000 | kKeyCommand:
                EvCursorSkipWordBack(false);
                return 1;
            case 0x7B000000 | kKeyShift:
                EvCursorSelectBack();
                return 1;
            case 0x7B000000 | kKeyCommand | kKeyShift:
                EvCursorSkipWordBack(true);
                return 1;
            case 0x7C000000:
                // Steps forward one character, treating a surrogate pair as one.
                CursorMove(std::min(NextBoundary(caret), length), false, true);
                return 1;
            case 0x7C000000 | kKeyCommand:
                EvCursorSkipWordForward(false);
                return 1;
            case 0x7C000000 | kKeyShift:
                EvCursorSelectForward();
                return 1;
            case 0x7C000000 | kKeyCommand | kKeyShift:
                EvCursorSkipWordForward(true);
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    // A character outside the basic plane arrives as two events, its high
    // and its low surrogate; the pair goes in, and is reported, once.
    virtual int EventHandleKeyChar(LViewEvent event) {
        const LKey key = event.KeyGet();
        const unsigned short c = key.GetCharBytes();
        const unsigned code = key.GetKeyCode();
        // The pending high surrogate is consumed by every character event, so it pairs only with
        // the very next one.
        const unsigned short high = pendingHigh;
        pendingHigh = 0;
        // Return and Tab return 0, leaving them to the caller.
        if (code == kKeyCodeReturn || code == kKeyCodeTab || c == '\r' || c == '\n' || c == '\t') return 0;
        // The delete key code and character 8 both act as backspace.
        if (code == kKeyCodeDelete || c == 8) {
            if (!readOnly) EvCharBackspace();
            return 1;
        }
        unsigned short typed[3] = {0, 0, 0};
        LKeyMapToStringUnicode(key, typed);
        // Control characters, and any typing while read-only, are swallowed without change.
        if (LParseIsControlCharacter(typed[0]) || readOnly) return 1;
        if (LIsUTF16SurrogateHigh(typed[0])) {
            pendingHigh = typed[0];
            return 1;
        }
        if (LIsUTF16SurrogateLow(typed[0])) {
            // A low surrogate without a pending high one is dropped.
            if (high == 0) return 1;
            typed[1] = typed[0];
            typed[0] = high;
        }
        // The second unit is nonzero when the key mapped to two units or a pair was just
        // assembled.
        Type(typed, typed[1] != 0 ? 2 : 1);
        return 1;
    }

protected:
    unsigned Length() const { return unsigned(text.GetLength()); }

    void Type(const unsigned short* units, unsigned count) {
        // Replaces any selection, inserts at the caret, moves the caret past the insert and
        // reports the change.
        SelectedTextDelete();
        Replace(caret, 0, units, count);
        CursorMove(caret + count, false, true);
        this->CommandSendToParent();
    }

    // Replaces the text without repainting or moving the caret.
    void TextAssign(const Text& value) { text = value; }

private:
    float ViewLeft() const { return this->GetRect().GetLeft(); }
    unsigned SelectionLow() const { return std::min(selectionAnchor, selectionEnd); }
    unsigned SelectionHigh() const { return std::max(selectionAnchor, selectionEnd); }

    // Steps over a surrogate pair as one character.
    unsigned PreviousBoundary(unsigned index) const {
        if (index == 0) return 0;
        const unsigned short* t = text.c_str();
        // Example: "a" followed by a pair at 1 and 2, from index 3, returns 1.
        unsigned i = std::min(index, Length()) - 1;
        if (i > 0 && LIsUTF16SurrogateLow(t[i]) && LIsUTF16SurrogateHigh(t[i - 1])) --i;
        return i;
    }
    unsigned NextBoundary(unsigned index) const {
        const unsigned length = Length();
        if (index >= length) return length;
        const unsigned short* t = text.c_str();
        unsigned i = index + 1;
        // Example: from 1, with a pair at 1 and 2, returns 3.
        if (i < length && LIsUTF16SurrogateHigh(t[index]) && LIsUTF16SurrogateLow(t[i])) ++i;
        return i;
    }
    // An index inside a pair moves to the pair's start.
    unsigned Boundary(unsigned index) const {
        const unsigned short* t = text.c_str();
        if (index > 0 && index < Length() && LIsUTF16SurrogateLow(t[index]) && LIsUTF16SurrogateHigh(t[index - 1]))
            return index - 1;
        return index;
    }

    float MeasureRange(unsigned from, unsigned count) {
        const Text& display = GetDisplayText();
        // An empty count or a start past the display text measures 0.
        if (count == 0 || from >= display.GetLength()) return 0;
        Text part;
        part.AssignSubString(display, from, count);
        return MeasureWidth(part);
    }

    // Every measurement takes a measurer of its own, with the settings the
    // last paint left.
    float MeasureWidth(const Text& part) const {
        if (part.IsEmpty()) return 0;
        typename Platform::TextMeasurer measurer(this->GetFont(), measurerSettings);
        // If the measurer fails to initialise, the width counts as 0.
        if (!measurer.Init()) return 0;
        return measurer.MeasureTextWidth(part.c_str(), part.GetLength());
    }

    float JustificationMargin() {
        // Alignment 1 centres the text from firstVisible to the end within the rect, but never
        // with less than textMargin. Example: width 200, text 80 and margin 10 give 60. Other
        // alignments use textMargin.
        if (this->GetTextFormat().GetAlignmentX() != 1) return textMargin;
        const Text& display = GetDisplayText();
        const unsigned n = unsigned(display.GetLength());
        const float rest = firstVisible < n ? MeasureRange(firstVisible, n - firstVisible) : 0.0f;
        return std::max(textMargin, (this->GetRect().GetWidth() - rest) / 2.0f);
    }

    Box TextArea() {
        Box area = this->GetRect();
        // The same margin is taken off both sides, so centred text gets a narrower area.
        const float margin = JustificationMargin();
        area.SetLeft(area.GetLeft() + margin);
        area.SetRight(area.GetRight() - margin);
        return area;
    }

    unsigned VisibleLength() {
        const unsigned length = unsigned(GetDisplayText().GetLength());
        // Counts the units from firstVisible that fit between both margins. Overflow is cut in
        // proportion to the excess width, as if all characters were equally wide. Example: 50
        // units measuring 500 in a space of 300 lose 50*200/500 = 20, leaving 30.
        const unsigned n = length > firstVisible ? length - firstVisible : 0;
        const float space = this->GetRect().GetWidth() - 2.0f * textMargin;
        if (space <= 0) return 0;
        const float w = MeasureRange(firstVisible, n);
        if (w <= space) return n;
        return n - unsigned(float(n) * (w - space) / w);
    }

    // x of an index in the parent's coordinates.
    float PosX(size_t index) { return ViewLeft() + MapCharacterIndexToViewPosX(unsigned(index)); }

    // Clamps at and count to the text, removes count units at at and inserts n units there. The
    // caret is not moved; callers follow with CursorMove.
    void Replace(unsigned at, unsigned count, const unsigned short* units, size_t n) {
        const float oldEnd = PosX(text.GetLength());
        const bool wasEmpty = text.IsEmpty();
        const unsigned length = Length();
        at = std::min(at, length);
        count = std::min(count, length - at);
        Text result;
        result.AssignSubString(text, 0, at);
        if (units != nullptr && n > 0) {
            Text inserted;
            inserted.AssignSubString(units, 0, n);
            result.Append(inserted);
        }
        result.Append(text.c_str() + at + count);
        text = result;
        RepaintChange(at, oldEnd, wasEmpty);
    }

    // From the first changed character to the farther end of the old and the
    // new text, and the hint while either is empty.
    void RepaintChange(unsigned first, float oldEnd, bool wasEmpty) {
        const Box& r = this->GetRect();
        // Starts at the smaller of the changed character's x and the old end, so removed text at
        // the end is cleared too, clipped to the rect.
        const float from = std::max(r.GetLeft(), std::min(PosX(first), oldEnd));
        const float to = std::min(r.GetRight(), std::max(oldEnd, PosX(text.GetLength())));
        if (to > from) this->InvalidateView(Box(from, r.GetTop(), to, r.GetBottom()));
        if ((wasEmpty || text.IsEmpty()) && !hint.IsEmpty()) {
            const float left = r.GetLeft() + JustificationMargin();
            Text wide;
            LCopyToUnicode(wide, hint.c_str());
            const float width = MeasureWidth(wide);
            this->InvalidateView(Box(left, r.GetTop(), std::min(r.GetRight(), left + width + 1), r.GetBottom()));
        }
    }

    void RepaintCaret() {
        // Invalidates the one-pixel strip at caretX over the full height.
        const Box& r = this->GetRect();
        this->InvalidateView(Box(caretX, r.GetTop(), caretX + 1, r.GetBottom()));
    }

    void RepaintTextArea() {
        // Uses the fixed margins rather than the justification margin; this runs after a scroll.
        Box area = this->GetRect();
        area.SetLeft(area.GetLeft() + textMargin);
        area.SetRight(area.GetRight() - textMargin);
        if (!area.IsEmpty()) this->InvalidateView(area);
    }

    void SelectionBandUpdate() {
        const Box old = selectionBand;
        const Box& r = this->GetRect();
        Box band;
        if (HasSelection()) {
            const float margin = JustificationMargin();
            const float a = MapCharacterIndexToViewPosX(SelectionLow());
            const float b = MapCharacterIndexToViewPosX(SelectionHigh());
            // The band spans the selection's x range clipped to the text area, and from 15% to 85%
            // of the height. It becomes empty when clipping leaves nothing, as for a selection
            // scrolled fully out of view.
            const float top = r.GetTop() + 0.15f * r.GetHeight();
            band = Box(std::max(r.GetLeft() + margin, r.GetLeft() + a), top,
                       std::min(r.GetLeft() + b, r.GetRight() - margin), top + 0.7f * r.GetHeight());
            if (band.GetRight() <= band.GetLeft()) band = Box();
        }
        selectionBand = band;
        RepaintBands(old, band);
    }

    void RepaintBands(const Box& old, const Box& band) {
        if (old.IsEmpty() && band.IsEmpty()) return;
        if (old.IsEmpty() || band.IsEmpty()) {
            this->InvalidateView(old.IsEmpty() ? band : old);
            return;
        }
        if (old == band) return;
        const Box& r = this->GetRect();
        const Box common = old.GetIntersection(band);
        if (common.IsEmpty()) {
            this->InvalidateView(old);
            this->InvalidateView(band);
            return;
        }
        // Only the strips beside the overlap are repainted, at full height. Example: an old band
        // 10..50 and a new band 10..70 repaint 50..70.
        const float left = std::min(old.GetLeft(), band.GetLeft());
        const float right = std::max(old.GetRight(), band.GetRight());
        if (common.GetLeft() > left) this->InvalidateView(Box(left, r.GetTop(), common.GetLeft(), r.GetBottom()));
        if (right > common.GetRight()) this->InvalidateView(Box(common.GetRight(), r.GetTop(), right, r.GetBottom()));
    }

    Text text;
    float textMargin = 0;
    LStringLongTemplate<char> hint;
    // Index of the first displayed unit; it serves as the horizontal scroll.
    unsigned firstVisible = 0;
    unsigned caret = 0;
    unsigned selectionAnchor = 0;
    // Equal anchor and end mean no selection. The anchor stays fixed while the end follows the
    // caret during extension.
    unsigned selectionEnd = 0;
    bool caretShown = false;
    bool readOnly = false;
    // A high surrogate waiting for its low half; 0 means none.
    unsigned short pendingHigh = 0;
    // Caret x in the parent's coordinates, recomputed on each move and on a rect change.
    float caretX = 0;
    // The last band computed, kept so the next update invalidates only the difference.
    Box selectionBand;
    BlinkTimer blinkTimer;
    LGuiColor selectionColor;
    LGuiColor hintColor;
    // Settings for every measurer; Paint copies the context's rendering hint into them.
    MeasurerSettings measurerSettings;
};

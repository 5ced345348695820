/*
 * LViewScrollbarBase holds all of a bar's state: the content and view lengths, the scroll position
 * and its share between the two ends, and the boxes of the arrows and thumb that
 * EvContentSizeUpdated rebuilds. Mouse events set an Action and send a command to the parent. The
 * parent reads the numbers through kViewMsgScrollbarGetInfo and answers with
 * kViewMsgScrollbarSetPosition, which moves the thumb through PositionUpdateAlong. The boxes only
 * take shape once a content length has been set. LViewScrollbarV and LViewScrollbarH differ in the
 * axis flag they pass and in how ThumbLengthFor sizes the thumb.
 */
#pragma once
// The custom-drawn scroll bars of the scrollable container: an arrow square
// at each end, a track and a thumb whose length shows the visible share of
// the content. A bar scrolls nothing itself: it records what the user did as
// an action, reports it to its parent as a command and answers the numbers
// the parent needs; the parent sends back the new position.
//
// "Along" is the bar's axis (y for the vertical bar, x for the horizontal
// one). Boxes are in bar coordinates (origin at the bar's top left) unless
// said otherwise.

#include "library/view/color_theme.h"
#include "library/view/view.h"

// Ids the bar's MessageHandler answers itself; any other id goes on to the base view.
inline constexpr int kViewMsgScrollbarReset = 0x06000102;
inline constexpr int kViewMsgScrollbarSetPosition = 0x0E000101;
inline constexpr int kViewMsgScrollbarGetInfo = 0x10000103;
inline constexpr int kViewMsgScrollbarSetContentLength = 0x1E000101;

// What a bar answers its parent.
struct LViewScrollbarInfo {
    // action holds an Action value, so the parent learns why the command came; relativePosition is
    // 0 at position 0 and 1 at the forward limit.
    int action = 0;
    float contentLength = 0;
    float viewLength = 0;
    float position = 0;
    float relativePosition = 0;
};

template <class P>
class LViewScrollbarBase : public LViewTemplate<P> {
public:
    using View = LViewTemplate<P>;
    using typename View::Box;
    using typename View::Container;
    using typename View::LGuiColor;
    using typename View::LPaintContext;
    using typename View::Platform;

    // The value of the action field while a press lasts; kActionNone marks a bar with no press
    // under way.
    enum Action { kActionNone = 0, kActionDrag = 1, kActionBack = 2, kActionForward = 4, kActionPageBack = 6,
                  kActionPageForward = 8 };
    // The parts the pointer can hover; kPartNone selects an empty box in PartBox.
    enum Part { kPartThumb = 0, kPartFirstArrow = 1, kPartSecondArrow = 2, kPartNone = 3 };
    // A held arrow first repeats after kRepeatFirstMs, then tmntfTimer repeats it every
    // kRepeatNextMs.
    static constexpr int kRepeatFirstMs = 500;
    static constexpr int kRepeatNextMs = 40;

    // arrowLength is 3 character units in horizontal pixels and is used along both axes, so the
    // vertical bar's arrow squares are measured in x units too.
    LViewScrollbarBase(Container& parent, int id, bool isVertical)
        : View(parent, id), vertical(isVertical), arrowLength(static_cast<float>(parent.MapCharacterUnitsToPixelsX(3.0f))) {
        this->SetBackgroundColor(LViewColorThemeScrollbar());
        this->SetBorderColor(LViewColorThemeControlBorder());
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            // Reset clears the action and both positions but neither moves the thumb nor repaints;
            // the boxes change only when a position or content length arrives.
            case kViewMsgScrollbarReset:
                action = kActionNone;
                relativePosition = 0;
                position = 0;
                return 1;
            case kViewMsgScrollbarSetPosition:
                PositionUpdate(message.IntGet());
                return 1;
            case kViewMsgScrollbarGetInfo: {
                const LViewScrollbarInfo info{action, contentLength, viewLength, position, relativePosition};
                // Any DataSet result other than kResultNew answers 6 instead of 1.
                return message.DataSet(info) == LViewMessage::kResultNew ? 1 : 6;
            }
            case kViewMsgScrollbarSetContentLength:
                // A new content length rebuilds every box at once.
                contentLength = message.ViewPosGet();
                EvContentSizeUpdated();
                return 1;
            default:
                return View::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
            // A double click counts as another press, so it steps or pages again.
            case kViewEvDoubleClick:
                EvMouseLButtonDown(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                EvMouseLButtonUp(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseMove:
                EvMouseMove(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseIn:
                EvMouseIn();
                return 1;
            case kViewEvMouseOut:
                EvMouseOut();
                return 1;
            default:
                return View::EventHandler(event);
        }
    }

    virtual void EvMouseLButtonDown(int x, int y) {
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        // The thumb is tested first, then the arrows. A hit on the thumb starts a drag and
        // captures the mouse, so moves outside the bar still arrive. dragStart and dragThumb
        // freeze the press point and the thumb, and DragTo measures every move from them.
        if (thumb.Intersects(px, py)) {
            action = kActionDrag;
            dragStart = LPointTemplate<float>(px, py);
            dragThumb = thumb;
            this->MouseCapture(this->GetViewHandle());
            RepaintBarBox(thumb);
            return;
        }
        if (firstArrow.Intersects(px, py)) {
            PressArrow(kActionBack, firstArrow);
            return;
        }
        if (secondArrow.Intersects(px, py)) {
            PressArrow(kActionForward, secondArrow);
            return;
        }
        // Anything else counts as track. A press between the first arrow's end and the thumb's
        // start pages back, and any other spot, including the stretch after the thumb, pages
        // forward. Exactly one page command is sent per press, with no repeat.
        const float along = Along(px, py);
        const float across = Across(px, py);
        const bool inFirstPart = across >= 0 && across <= AcrossLength() && along >= End(firstArrow) &&
                                 along <= Start(thumb);
        action = inFirstPart ? kActionPageBack : kActionPageForward;
        this->CommandSendToParent();
    }

    virtual void EvMouseMove(int x, int y) {
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        // During a drag the thumb moves only when the parent answers, and the hover check still
        // runs so the colors follow the pointer.
        if (action == kActionDrag) DragTo(px, py);
        int part = kPartNone;
        if (firstArrow.Intersects(px, py))
            part = kPartFirstArrow;
        else if (secondArrow.Intersects(px, py))
            part = kPartSecondArrow;
        else if (thumb.Intersects(px, py))
            part = kPartThumb;
        if (part == hoverPart) return;
        Box area;
        // Only the parts that change are repainted: the box of the part left and the box of the
        // part entered, where kPartNone adds an empty box.
        for (const int p : {hoverPart, part}) area += PartBox(p);
        hoverPart = part;
        if (!area.IsEmpty()) RepaintBarBox(area);
    }

    // Rebuilds the boxes from the bar's own size: an arrow square of arrowLength at each end, and
    // viewLength as the whole bar. Example: a bar 200 long, arrowLength 24, content 1000 give
    // contentRatio 5, thumbShare 0.2 and track 152. A horizontal thumb is then 30.4 long and
    // starts at 24 when relativePosition is 0.
    virtual void EvContentSizeUpdated() {
        const Box r = BarBox();
        firstArrow = r;
        SetEnd(firstArrow, Start(r) + arrowLength);
        secondArrow = r;
        SetStart(secondArrow, End(r) - arrowLength);
        viewLength = Length(r);
        // With no bar length or no content, the arrows are placed but the thumb keeps its old box
        // and nothing is repainted.
        if (viewLength <= 0) return;
        contentRatio = contentLength / viewLength;
        if (contentRatio <= 0) return;
        thumbShare = 1.0f / contentRatio;
        // Content shorter than the view gives a share above 1 (ratio 0.5 gives 2), so it is capped
        // and the thumb fills the track.
        if (thumbShare > 1.0f) thumbShare = 1.0f;
        const float track = Track();
        const float thumbLength = ThumbLengthFor(track);
        thumb = r;
        const float start = relativePosition * (track - thumbLength) + arrowLength;
        SetStart(thumb, start);
        SetEnd(thumb, start + thumbLength);
        // These are the same limits as in PositionUpdateAlong: the position runs from 0 down to
        // the negative ForwardLimit.
        canScrollBack = position < 0;
        canScrollForward = position > static_cast<float>(ForwardLimit());
        this->InvalidateViewNoScroll();
    }

    virtual void PositionUpdate(int p) = 0;

    // Release ends any press; a page press has nothing to undo beyond its action.
    void EvMouseLButtonUp(int, int) {
        if (action == kActionDrag) {
            this->MouseRelease();
            RepaintBarBox(thumb);
        } else if (action == kActionBack || action == kActionForward) {
            repeatTimer.TimerReset();
            RepaintBarBox(action == kActionBack ? firstArrow : secondArrow);
        }
        action = kActionNone;
    }
    void EvMouseIn() {}
    // A drag goes on under the capture; only the repeat and the hover end.
    void EvMouseOut() {
        repeatTimer.TimerReset();
        if (hoverPart == kPartNone) return;
        hoverPart = kPartNone;
        this->InvalidateViewNoScroll();
    }

    // The repeat of a held arrow.
    void tmntfTimer() {
        // Works only while an arrow is still held. The first tick comes after PressArrow's delay,
        // and each tick schedules the next one.
        if (action != kActionBack && action != kActionForward) return;
        this->CommandSendToParent();
        repeatTimer.TimerSet(kRepeatNextMs, this);
    }

    LGuiColor GetThumbColor() const {
        // In the thumb color, pressed wins over hovered.
        if (action == kActionDrag) return LViewColorThemeScrollbarThumbClicked();
        if (hoverPart == kPartThumb) return LViewColorThemeScrollbarThumbHover();
        return LViewColorThemeScrollbarThumb();
    }

    // r is in parent coordinates while the part boxes are in bar coordinates, so each box is
    // mapped before it is painted.
    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        Platform::FillBoxAliased(context, this->GetBackgroundColor(), r);
        PaintArrow(context, firstArrow, true);
        PaintArrow(context, secondArrow, false);
        PaintThumb(context, vertical ? kViewScrollVertical : kViewScrollHorizontal);
    }

    void PaintThumb(LPaintContext& context, LViewScrollDirection direction) {
        // The thumb is drawn only when the content can move at least one way; content that fits
        // the view leaves both flags false and the track empty.
        if (!canScrollBack && !canScrollForward) return;
        Box box = ToParent(thumb);
        if (direction == kViewScrollVertical) {
            // The thumb is inset 2 pixels on each side across the axis.
            box.SetLeft(box.GetLeft() + 2.0f);
            box.SetRight(box.GetRight() - 2.0f);
        } else {
            box.SetTop(box.GetTop() + 2.0f);
            box.SetBottom(box.GetBottom() - 2.0f);
        }
        Platform::FillBoxAliased(context, GetThumbColor(), box);
    }

    int GetAction() const { return action; }
    float GetContentLength() const { return contentLength; }
    float GetViewLength() const { return viewLength; }
    float GetPosition() const { return position; }
    float GetRelativePosition() const { return relativePosition; }
    float GetThumbShare() const { return thumbShare; }
    float GetArrowLength() const { return arrowLength; }
    bool CanScrollBack() const { return canScrollBack; }
    bool CanScrollForward() const { return canScrollForward; }
    int GetHoverPart() const { return hoverPart; }
    const Box& GetFirstArrow() const { return firstArrow; }
    const Box& GetSecondArrow() const { return secondArrow; }
    const Box& GetThumb() const { return thumb; }
    auto& GetRepeatTimer() { return repeatTimer; }

protected:
    // Takes the parent's position, a pixel offset from 0 down to ForwardLimit. Example: content
    // 1000 and view 200 give a limit of -800. Then p -400 gives relativePosition 0.5 with both
    // arrows enabled, and p 0 disables only the back arrow. The thumb keeps the length of its last
    // rebuild and only moves.
    void PositionUpdateAlong(int p) {
        position = static_cast<float>(p);
        const int b = ForwardLimit();
        // When the view is as long as the content, the limit is 0 and the share becomes 0 instead
        // of a division by zero.
        relativePosition = b != 0 ? position / static_cast<float>(b) : 0.0f;
        const bool backBefore = canScrollBack;
        const bool forwardBefore = canScrollForward;
        canScrollBack = p < 0;
        canScrollForward = p > b;
        const float track = Track();
        const float thumbLength = track * thumbShare;
        const Box old = thumb;
        const float length = Length(thumb);
        const float start = relativePosition * (track - thumbLength) + arrowLength;
        SetStart(thumb, start);
        SetEnd(thumb, start + length);
        // The repaint covers the old thumb, the new thumb and the thumb as a drag began. An arrow
        // is added only when its enabled state flipped. The area is then mapped to the parent and
        // made one pixel taller at the bottom.
        Box area = old;
        area += thumb;
        area += dragThumb;
        if (backBefore != canScrollBack) area += firstArrow;
        if (forwardBefore != canScrollForward) area += secondArrow;
        area = ToParent(area);
        area.SetBottom(area.GetBottom() + 1.0f);
        this->InvalidateViewNoScroll(area);
    }

    // Thumb length on a track; the vertical bar keeps at least an arrow's length.
    virtual float ThumbLengthFor(float track) = 0;

    // The room between the arrows; it is negative when the bar is shorter than two arrows.
    float Track() const { return viewLength - 2.0f * arrowLength; }
    // thumbShare is the thumb length over the track length, with 1 meaning a full track; the
    // vertical bar's ThumbLengthFor may raise it.
    float thumbShare = 1.0f;

private:
    // The first step is sent at once, and the timer then starts the repeat that tmntfTimer keeps
    // going while the arrow is held.
    void PressArrow(int pressed, const Box& arrow) {
        action = pressed;
        this->CommandSendToParent();
        RepaintBarBox(arrow);
        repeatTimer.TimerSet(kRepeatFirstMs, this);
    }

    // A thumb that fills its track has nowhere to go: no division by zero.
    void DragTo(float px, float py) {
        // d is the pointer's travel along the axis since the press, clamped so the frozen thumb
        // moved by d stays between the arrows. Example: arrowLength 24, track 152 and thumb 30.4
        // leave room 121.6, so a thumb starting at 24 and moved by 60.8 gives relativePosition
        // 0.5. The bar sends only this share; its thumb moves when the parent answers with a
        // position.
        float d = Along(px, py) - Along(dragStart.x, dragStart.y);
        const float low = End(firstArrow) - Start(dragThumb);
        const float high = Start(secondArrow) - End(dragThumb);
        if (d <= low)
            d = low;
        else if (d >= high)
            d = high;
        const float room = Track() - Length(dragThumb);
        if (room <= 0) return;
        relativePosition = (Start(dragThumb) + d - End(firstArrow)) / room;
        this->CommandSendToParent();
    }

    void PaintArrow(LPaintContext& context, const Box& arrow, bool first) {
        const int pressedAction = first ? kActionBack : kActionForward;
        const int part = first ? kPartFirstArrow : kPartSecondArrow;
        const bool can = first ? canScrollBack : canScrollForward;
        const Box square = ToParent(arrow);
        if (can) {
            // The square's background is filled only for an enabled arrow, and pressed wins over
            // hovered.
            LGuiColor fill = hoverPart == part ? LGuiColor(LViewColorThemeScrollbarButtonHover()) : this->GetBackgroundColor();
            if (action == pressedAction) fill = LViewColorThemeScrollbarButtonClicked();
            Platform::FillBoxAliased(context, fill, square);
        }
        LGuiColor glyph = LViewColorThemeScrollbarArrow();
        if (action == pressedAction) glyph = LViewColorThemeScrollbarArrowClicked();
        // In the glyph color, disabled wins over pressed.
        if (!can) glyph = LViewColorThemeScrollbarArrowDisabled();
        // q is a quarter of the square's size across the axis. The tip lies q/2 toward the arrow's
        // end, and the base, 2q wide, lies q/2 the other way. Example: a vertical square 24 wide
        // gives q 6, so the first arrow's tip is at cy-3 and its base runs from cx-6 to cx+6 at
        // cy+3.
        const float q = (vertical ? square.GetWidth() : square.GetHeight()) / 4.0f;
        const float cx = square.GetCenterX();
        const float cy = square.GetCenterY();
        const float apex = first ? -q / 2.0f : q / 2.0f;
        if (vertical) {
            Platform::FillTriangleAliased(context, glyph, int(cx), int(cy + apex), int(cx - q), int(cy - apex),
                                          int(cx + q), int(cy - apex));
        } else {
            Platform::FillTriangleAliased(context, glyph, int(cx + apex), int(cy), int(cx - apex), int(cy - q),
                                          int(cx - apex), int(cy + q));
        }
    }

    Box PartBox(int part) const {
        switch (part) {
            case kPartThumb: return thumb;
            case kPartFirstArrow: return firstArrow;
            case kPartSecondArrow: return secondArrow;
            default: return Box();
        }
    }

    // The bar's own rect moved to the origin; this is the frame all the part boxes use.
    Box BarBox() const { return Box(0, 0, this->GetRect().GetWidth(), this->GetRect().GetHeight()); }
    Box ToParent(Box box) const {
        this->MapRectToParent(box);
        return box;
    }
    void RepaintBarBox(const Box& box) { this->InvalidateViewNoScroll(ToParent(box)); }

    // The position at the forward end, negative when the content is longer than the view and
    // truncated to int.
    int ForwardLimit() const { return -static_cast<int>(contentLength - viewLength); }
    float Along(float x, float y) const { return vertical ? y : x; }
    float Across(float x, float y) const { return vertical ? x : y; }
    float AcrossLength() const { return vertical ? this->GetRect().GetWidth() : this->GetRect().GetHeight(); }
    float Start(const Box& b) const { return vertical ? b.GetTop() : b.GetLeft(); }
    float End(const Box& b) const { return vertical ? b.GetBottom() : b.GetRight(); }
    float Length(const Box& b) const { return End(b) - Start(b); }
    void SetStart(Box& b, float value) const {
        if (vertical)
            b.SetTop(value);
        else
            b.SetLeft(value);
    }
    void SetEnd(Box& b, float value) const {
        if (vertical)
            b.SetBottom(value);
        else
            b.SetRight(value);
    }

    const bool vertical;
    // contentLength and viewLength are pixels along the axis; viewLength is the whole bar, arrows
    // included.
    float contentLength = 0;
    float arrowLength;
    float position = 0;
    float viewLength = 0;
    float relativePosition = 0;
    // Content over view, kept only to derive thumbShare.
    float contentRatio = 1;
    bool canScrollBack = false;
    // Starts true, so a new bar draws an enabled forward arrow until the first rebuild.
    bool canScrollForward = true;
    int hoverPart = kPartNone;
    Box firstArrow;
    Box secondArrow;
    Box thumb;
    // The thumb as it was when a drag began; DragTo and the repaint in PositionUpdateAlong both
    // use it.
    Box dragThumb;
    LPointTemplate<float> dragStart;
    // Lasts from press to release and picks the colors of the pressed arrow or thumb.
    int action = kActionNone;
    typename Platform::template TimerCallBack<LViewScrollbarBase> repeatTimer;
};

template <class P>
class LViewScrollbarV : public LViewScrollbarBase<P> {
public:
    using Base = LViewScrollbarBase<P>;
    using typename Base::Container;

    LViewScrollbarV(Container& parent, int id) : Base(parent, id, true) {}

    void PositionUpdate(int p) override { this->PositionUpdateAlong(p); }

protected:
    // Never shorter than an arrow square (nor than the track), so it stays
    // easy to grab however long the content.
    float ThumbLengthFor(float track) override {
        // Example: track 152, arrowLength 24 and thumbShare 0.02 give 3.04, which grows to 24, and
        // thumbShare is rewritten to about 0.158. PositionUpdateAlong then uses the same share. A
        // track shorter than an arrow caps the minimum at the track length.
        float shortest = track < this->GetArrowLength() ? track : this->GetArrowLength();
        float length = track * this->thumbShare;
        if (length < shortest) length = shortest;
        if (track > 0) this->thumbShare = length / track;
        return length;
    }
};

template <class P>
class LViewScrollbarH : public LViewScrollbarBase<P> {
public:
    using Base = LViewScrollbarBase<P>;
    using typename Base::Container;

    LViewScrollbarH(Container& parent, int id) : Base(parent, id, false) {}

    void PositionUpdate(int p) override { this->PositionUpdateAlong(p); }

protected:
    // No minimum applies, so very long content gives a thin thumb.
    float ThumbLengthFor(float track) override { return track * this->thumbShare; }
};

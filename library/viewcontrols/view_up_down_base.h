#pragma once
// LViewUpDownBase: a number field with two small arrow buttons at its right,
// the common part of the integer and the double up/down controls. Children:
// 1 the up button, 2 the down button, 3 the number field.

#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_edit_numerical.h"
#include "library/viewcontrols/view_up_down_button.h"

template <class P>
class LViewUpDownBase : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Handle;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    static constexpr int kUpButton = 1;
    static constexpr int kDownButton = 2;
    static constexpr int kField = 3;

    LViewUpDownBase(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {
        upButton = this->template AddNewChildView<LViewUpDownButton<P>>(kUpButton).GetViewHandle();
        this->MessageChildSetInt(kUpButton, kViewMsgUpDownButtonSetDirection, 0);
        downButton = this->template AddNewChildView<LViewUpDownButton<P>>(kDownButton).GetViewHandle();
        this->MessageChildSetInt(kDownButton, kViewMsgUpDownButtonSetDirection, 1);
        field = this->template AddNewChildView<LViewEditNumericalTemplate<P>>(kField).GetViewHandle();
        LViewUpDownBase::Layout();
    }

    void Layout() override {
        const float w = this->GetRect().GetWidth();
        const float h = this->GetRect().GetHeight();
        const float half = h / 2.0f;
        const float b = 1.4f * half;
        this->MessageChildSetData(kField, kViewMsgSetRect, Box(0, 0, w - b, h));
        this->MessageChildSetData(kUpButton, kViewMsgSetRect, Box(w - b, 0, w, half));
        this->MessageChildSetData(kDownButton, kViewMsgSetRect, Box(w - b, half, w, h));
    }

    void Paint(LPaintContext& context) override {
        const LGuiColor line = this->IsEnabled() ? this->GetBorderColor() : this->GetDisabledBorderColor();
        Base::Paint(context);
        const typename Platform::SolidBrush brush(line);
        const Box& r = this->GetRect();
        context.DrawFrameInternal(brush, r);
        Box up;
        this->MessageChildGetData(kUpButton, kViewMsgGetRect, up);
        this->MapRectToParent(up);
        context.DrawLine(up.GetLeft(), r.GetTop(), up.GetLeft(), r.GetBottom() - 1, brush, 1.0f, nullptr);
        context.DrawLine(up.GetLeft(), up.GetBottom(), up.GetRight() - 1, up.GetBottom(), brush, 1.0f, nullptr);
    }

    // The arrows' clicks and the field's changes (data 0). A disabled
    // control only passes them on; else an arrow steps the value within the
    // limits and a change reads the field's text. The parent is told in
    // every case, with the control's own id.
    void Command(int commandId, long data) override {
        if (this->IsEnabled()) {
            if (commandId == kUpButton) Step(true);
            if (commandId == kDownButton) Step(false);
            if (commandId == kField) ReadField(FieldText().c_str());
        }
        this->CommandSendToParentWithData(data);
    }

    // The tip belongs to the field; so does the text, which the text
    // messages reach without touching the value.
    //
    // The focus that reaches the control goes on to its field, where the
    // keys are typed (a dialog gives its first focus to the control).
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgFocusGained: {
                const int result = Base::MessageHandler(message);
                this->KeyboardFocusSet(field, true);
                return result;
            }
            case kViewMsgFocusByKeyboard:
                this->MessageChild(kField, message);
                return 1;
            case kViewMsgSetTooltip:
            case kViewMsgGetText:
            case kViewMsgSetText:
                this->MessageChild(kField, message);
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    Handle GetUpButtonHandle() const { return upButton; }
    Handle GetDownButtonHandle() const { return downButton; }
    Handle GetFieldHandle() const { return field; }

protected:
    // One step up or down, stopping at the limit, and the field showing it.
    virtual void Step(bool up) = 0;
    // The value read from the field's text, not limited.
    virtual void ReadField(const char* text) = 0;

    // The field's whole text as UTF-8.
    LStringLongTemplate<char> FieldText() {
        LStringLongTemplate<char> text;
        this->MessageChildGetStringLong(kField, kViewMsgGetLongText, text);
        return text;
    }

private:
    Handle upButton;
    Handle downButton;
    Handle field;
};

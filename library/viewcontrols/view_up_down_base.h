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

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgSetTooltip) return Base::MessageHandler(message);
        this->MessageChild(kField, message);
        return 1;
    }

    Handle GetUpButtonHandle() const { return upButton; }
    Handle GetDownButtonHandle() const { return downButton; }
    Handle GetFieldHandle() const { return field; }

protected:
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

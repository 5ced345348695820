/*
 * Keeps copied button records beside the child buttons, and each record's checked flag mirrors its
 * button. Buttons are added by message with an empty box, and Layout places them either in equal
 * cells along one row (orientation 0) or stacked in rows (orientation 1, the default). After a
 * click the group reads the clicked button's state back, and only if it is checked does it clear
 * the others and pass the id up. The checked id can also be read or set by message.
 */
#pragma once
// A group of radio buttons made from LViewRadioButtonInfo records, laid out
// in a row or a column. A click checks the clicked button, unchecks the
// others and reports the clicked button's id to the parent as the data of
// the group's command.

#include "library/foundation/list.h"
#include "library/view/view_container.h"
#include "library/viewcontrols/view_radio_button.h"
#include "library/viewcontrols/view_radio_button_info.h"

template <class P>
class LViewRadioButtonGroupTemplate : public LViewContainerTemplate<P> {
public:
    using Base = LViewContainerTemplate<P>;
    using Button = LViewRadioButtonTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    // The add message carries a record pointer, while the orientation and set-id messages carry an
    // int.
    static constexpr int kViewMsgAddButton = 0x120009DD;
    static constexpr int kViewMsgSetOrientation = 0x0E000106;
    static constexpr int kViewMsgGetCheckedId = 0x0C0009DD;
    static constexpr int kViewMsgSetCheckedId = 0x0E0009DD;
    static constexpr int kViewMsgGetNeededHeight = 0x1C000101;

    LViewRadioButtonGroupTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    // The first checked record in add order wins. The result is -1 when none is checked or the
    // group is empty.
    int GetCheckedButtonId() const {
        for (LListConstIterator<LViewRadioButtonInfo> it(buttons); it.IsValid(); it.Next())
            if (it->checked) return it->id;
        return -1;
    }

    int SetCheckedButtonId(int buttonId) {
        // An unknown id returns 0 and changes nothing. Otherwise every record and button is
        // updated, with the match checked and the rest cleared.
        if (!HasButton(buttonId)) return 0;
        for (LListIterator<LViewRadioButtonInfo> it(buttons); it.IsValid(); it.Next()) {
            it->checked = it->id == buttonId;
            this->MessageChildSetBool(it->id, Button::kViewMsgSetChecked, it->checked);
        }
        return 1;
    }

    void Command(int childId, long) override {
        bool checked = false;
        this->MessageChildGetBool(childId, Button::kViewMsgGetChecked, checked);
        // A click on a disabled unchecked button leaves it unchecked, so nothing changes and the
        // parent hears nothing.
        if (!checked) return;
        for (LListIterator<LViewRadioButtonInfo> it(buttons); it.IsValid(); it.Next()) {
            if (it->id == childId) {
                it->checked = true;
                // The clicked button has already checked itself, so only the others are messaged.
                continue;
            }
            it->checked = false;
            this->MessageChildSetBool(it->id, Button::kViewMsgSetChecked, false);
        }
        this->InvalidateView();
        this->CommandSendToParentWithData(childId);
    }

    void Layout() override {
        const int n = static_cast<int>(buttons.GetSize());
        if (n == 0) return;
        const Box& r = this->GetRect();
        Box cell;
        float step = 0.0f;
        bool row = orientation == 0;
        if (row) {
            // Cell widths are whole pixels. 100 pixels over 3 buttons gives 33-pixel cells at
            // offsets 0, 33 and 66, leaving 1 pixel unused.
            const int c = static_cast<int>(r.GetWidth() / static_cast<float>(n));
            cell = Box(0.0f, 0.0f, static_cast<float>(c), r.GetHeight());
            step = static_cast<float>(c);
        } else {
            const int h = RowHeight();
            cell = Box(0.0f, 0.0f, r.GetWidth(), static_cast<float>(h));
            // Each row is one button high plus a half-character gap.
            step = static_cast<float>(h + this->MapCharacterUnitsToPixelsY(0.5f));
        }
        for (LListIterator<LViewRadioButtonInfo> it(buttons); it.IsValid(); it.Next()) {
            this->MessageChildSetData(it->id, kViewMsgSetRect, cell);
            cell.Offset(row ? step : 0.0f, row ? 0.0f : step);
        }
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgAddButton: {
                const LViewRadioButtonInfo* info = message.DataGet<const LViewRadioButtonInfo>();
                if (info == nullptr) return 0;
                Button& button = this->template AddNewChildView<Button>(info->id, Box());
                button.MessageSendSetBool(Button::kViewMsgSetChecked, info->checked);
                button.MessageSendSetString(kViewMsgSetText, info->text);
                buttons.AddBottom(new LViewRadioButtonInfo(*info));
                return 1;
            }
            case kViewMsgSetOrientation: {
                const int value = message.IntGet();
                // Only 0 and 1 are accepted, and any other value returns 0 and keeps the old
                // orientation.
                if (value != 0 && value != 1) return 0;
                orientation = value;
                this->InvalidateView();
                return 1;
            }
            case kViewMsgGetCheckedId:
                message.IntSet(GetCheckedButtonId());
                return 1;
            case kViewMsgSetCheckedId:
                return SetCheckedButtonId(message.IntGet());
            case kViewMsgGetNeededHeight: {
                const int n = static_cast<int>(buttons.GetSize());
                // Each button counts its row height plus the gap, the last one included. With
                // RowHeight 18 and a 4-pixel gap, 3 buttons need 66 pixels.
                message.ViewPosSet(static_cast<float>(n * (RowHeight() + this->MapCharacterUnitsToPixelsY(0.5f))));
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int GetOrientation() const { return orientation; }

private:
    // This matches the button's circle of radius r with margin m above and below, 2r + 2m.
    int RowHeight() const { return 2 * this->MapCharacterUnitsToPixelsY(0.6f) + 2 * this->MapCharacterUnitsToPixelsY(0.25f); }

    bool HasButton(int buttonId) const {
        for (LListConstIterator<LViewRadioButtonInfo> it(buttons); it.IsValid(); it.Next())
            if (it->id == buttonId) return true;
        return false;
    }

    int orientation = 1;
    LList<LViewRadioButtonInfo> buttons;
};

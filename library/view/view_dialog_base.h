#pragma once
// What a dialog made of views adds to its floating surface S (fixed-size or
// resizable): Return and Escape answer OK and Cancel, Tab and the arrows
// move the focus, unless the focused view wants the key itself; the standard
// commands OK, Cancel and Help; and the placement of the standard buttons.

#include <vector>

#include "library/foundation/list_iterators.h"
#include "library/foundation/point.h"
#include "library/view/view_control.h"

template <class S>
class LViewDialogBaseTemplate : public S {
public:
    using View = typename S::View;
    using Handle = typename S::Handle;
    using HandleTable = typename S::HandleTable;
    using Box = typename S::Box;
    using Point = LPointTemplate<float>;

    // Keys compared as whole values: a key with another modifier is none of these.
    static constexpr unsigned kKeyReturn = 0x24000000;
    static constexpr unsigned kKeyTab = 0x30000000;
    static constexpr unsigned kKeyShiftTab = 0x30020000;
    static constexpr unsigned kKeyEscape = 0x35000000;
    static constexpr unsigned kKeyLeft = 0x7B000000;
    static constexpr unsigned kKeyRight = 0x7C000000;
    static constexpr unsigned kKeyDown = 0x7D000000;
    static constexpr unsigned kKeyUp = 0x7E000000;

    // Closes the dialog with a result code.
    virtual void Close(int result) = 0;

    // The code of the last close; Cancel from each open on.
    int GetResult() const { return result; }
    // For InitDialog, when the window exists; before the first open nothing.
    void SetCaption(const char* text) {
        if (auto* adapter = this->GetFloatingAdapter()) adapter->SetCaption(text);
    }

    int EventHandleKeyboard(LViewEvent event) override {
        if (event.IdGet() == kViewEvChar) return S::EventHandleKeyboard(event);
        const bool down = event.IdGet() == kViewEvKeyDown;
        View& focused = Focused();
        switch (static_cast<unsigned>(event.KeyGet())) {
            case kKeyReturn:
                if (Wants(focused, kViewMsgWantsReturn)) break;
                if (down) EvKeyDownEnter();
                return 1;
            case kKeyTab:
                if (Wants(focused, kViewMsgWantsTab)) break;
                if (down) this->EvKeyDownTab();
                return 1;
            case kKeyShiftTab:
                if (Wants(focused, kViewMsgWantsTab)) break;
                if (down) this->EvKeyDownShiftTab();
                return 1;
            case kKeyEscape:
                if (down) EvKeyDownEscape();
                return 1;
            case kKeyLeft:
            case kKeyRight:
            case kKeyDown:
            case kKeyUp:
                if (IsArrowKeyWantedByControl(focused)) break;
                if (down) MoveFocusByArrow(static_cast<unsigned>(event.KeyGet()));
                return 1;
            default:
                break;
        }
        return S::EventHandleKeyboard(event);
    }

    // Handled whether or not the dialog closed.
    int EvKeyDownEnter() {
        if (this->CmOk()) Close(kViewCommandOk);
        return 1;
    }
    int EvKeyDownEscape() {
        if (this->CmCancel()) Close(kViewCommandCancel);
        return 1;
    }
    bool IsArrowKeyWantedByControl(View& view) { return Wants(view, kViewMsgWantsArrows); }

    // The native modal run keeps input from the other windows itself.
    typename S::WindowHandle ModalParentWindowDisable() { return typename S::WindowHandle(); }
    void ModalParentWindowEnable(typename S::WindowHandle) {}

    // The child with this id gets the standard button size at p.
    void LayoutButtonFromTopLeft(int id, Point p) {
        this->MoveControlPixels(id, p.x, p.y, static_cast<float>(this->MapCharacterUnitsToPixelsX(13.5f)),
                                static_cast<float>(this->MapCharacterUnitsToPixelsY(1.8f)));
    }

protected:
    // Any code is kept; only OK counts for the open calls.
    void CloseWithResult(int code) {
        result = code;
        this->ViewFloatingClose(code);
    }

    // OK, Cancel and Help; false for any other id.
    bool DialogCommand(int id) {
        switch (id) {
            case kViewCommandOk:
                if (this->CmOk()) Close(kViewCommandOk);
                return true;
            case kViewCommandCancel:
                if (this->CmCancel()) Close(kViewCommandCancel);
                return true;
            case kViewCommandHelp:
                this->CmHelp();
                return true;
            default:
                return false;
        }
    }

    // The n-th button from the right, n from 1; its top lies liftUnits plus
    // 0.7 character units above the bottom edge.
    Point ButtonStartingPoint(int n, float liftUnits) {
        const Box& r = this->GetRect();
        const int step = this->MapCharacterUnitsToPixelsX(2.0f) + this->MapCharacterUnitsToPixelsX(13.5f);
        const int lift = this->MapCharacterUnitsToPixelsY(0.7f) + this->MapCharacterUnitsToPixelsY(liftUnits);
        return Point(r.GetWidth() - static_cast<float>(n * step), r.GetHeight() - static_cast<float>(lift));
    }
    // Help, Cancel and OK from the right; a missing button takes no place.
    void LayoutStandardButtons(float liftUnits) {
        int n = 1;
        for (int id : {kViewCommandHelp, kViewCommandCancel, kViewCommandOk}) {
            if (!this->DoesChildViewExist(id)) continue;
            LayoutButtonFromTopLeft(id, ButtonStartingPoint(n, liftUnits));
            ++n;
        }
    }

    // The first child in creation order that asks for the focus gets it.
    void SetFirstFocus() {
        std::vector<Handle> order;
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next())
            order.push_back(it.Get().GetViewHandle());
        for (Handle handle : order) {
            View* child = HandleTable::GetInstance().GetItemFromHandle(handle);
            bool takes = false;
            child->MessageSendGetBool(kViewMsgCanTakeFocus, takes);
            if (!takes) continue;
            this->KeyboardFocusSet(handle, true);
            return;
        }
    }

    int result = kViewCommandCancel;

private:
    // The error view when no view has the focus; it wants no key.
    View& Focused() { return *HandleTable::GetInstance().GetItemFromHandle(this->GetKeyboardFocus()); }
    static bool Wants(View& view, int msgId) {
        bool wants = false;
        view.MessageSendGetBool(msgId, wants);
        return wants;
    }
    void MoveFocusByArrow(unsigned key) {
        switch (key) {
            case kKeyLeft: this->EvKeyDownArrowLeft(); break;
            case kKeyRight: this->EvKeyDownArrowRight(); break;
            case kKeyDown: this->EvKeyDownArrowDown(); break;
            default: this->EvKeyDownArrowUp(); break;
        }
    }
};

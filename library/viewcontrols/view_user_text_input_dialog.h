/*
 * Asks for one line of text. The constructor copies the label and caption. InitDialog builds the
 * label, the edit with keyboard focus, and OK/Cancel, then lays them out in one row. CmOk copies
 * the edit's text into entered, which GetEditText returns.
 */
#pragma once
// LViewUserTextInputDialog: a modal view dialog that asks for one line of
// text with a label. On OK the caller reads the text, as typed, with
// GetEditText; after Cancel it keeps what it held.

#include "library/system/text_encodings.h"
#include "library/view/view_dialog.h"
#include "library/viewcontrols/view_edit.h"
#include "library/viewcontrols/view_window_helpers.h"

template <class P>
class LViewUserTextInputDialog : public LViewDialogTemplate<P> {
public:
    using Base = LViewDialogTemplate<P>;

    static constexpr int kLabel = 101;
    static constexpr int kEdit = 102;

    LViewUserTextInputDialog(const char* label, const char* caption) {
        // A null label or caption becomes empty. utf8strlcpy copies each into a 260-byte buffer,
        // bounded by sizeof.
        utf8strlcpy(labelText, label != nullptr ? label : "", sizeof(labelText));
        utf8strlcpy(captionText, caption != nullptr ? caption : "", sizeof(captionText));
    }

    void GetEditText(LStringLongTemplate<char>& text) const { text = entered; }

    void InitDialog() override {
        this->SetCaption(captionText);
        this->AddStatic(kLabel, labelText, 0, 0);
        auto& edit = this->template AddNewChildView<LViewEditTemplate<P>>(kEdit);
        // Focus starts in the edit, so typing goes there at once.
        this->KeyboardFocusSet(edit.GetViewHandle(), true);
        this->AddOkCancel();
        LayoutControls();
    }

    void LayoutControls() override {
        const float w = this->GetRect().GetWidth();
        const float m = float(this->MapCharacterUnitsToPixelsX(2.0f));
        const float t = float(this->MapCharacterUnitsToPixelsY(0.7f));
        const float h = float(this->MapCharacterUnitsToPixelsY(1.5f));
        const float a = float(this->MapCharacterUnitsToPixelsX(20.0f));
        this->MoveControlPixels(kLabel, m, t, a, h);
        // The edit ends one margin before the right edge. Example: m 16, a 160, w 400 puts it at x
        // 192 with width 192, ending at 384.
        this->MoveControlPixels(kEdit, a + 2 * m, t, w - (a + 3 * m), h);
        this->LayoutOkCancelHelp();
    }

    bool CmOk() override {
        this->TextGet(kEdit, entered);
        // Returning true lets OK close the dialog.
        return true;
    }

protected:
    // Lets a subclass copy the text only once its own OK check passes.
    void SetEntered() { this->TextGet(kEdit, entered); }

private:
    LStringLongTemplate<char> entered;
    char labelText[260] = "";
    char captionText[260] = "";
};

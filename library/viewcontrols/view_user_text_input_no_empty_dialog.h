#pragma once
// LViewUserTextInputNoEmptyDialog: the text dialog that refuses an empty or
// blank text at OK with a message in a bubble tip over the edit. A text with
// spaces around it is returned with its spaces; a caller that makes a file
// name of it checks it where the path is made.

#include "library/viewcontrols/view_user_text_input_dialog.h"

template <class P>
class LViewUserTextInputNoEmptyDialog : public LViewUserTextInputDialog<P> {
public:
    using Base = LViewUserTextInputDialog<P>;

    LViewUserTextInputNoEmptyDialog(const char* label, const char* caption, const char* emptyMessage)
        : Base(label, caption) {
        utf8strlcpy(message, emptyMessage != nullptr ? emptyMessage : "", sizeof(message));
    }

    void InitDialog() override {
        Base::InitDialog();
        this->SetContextHelpButton(false);
    }

    bool CmOk() override {
        char trimmed[260];
        this->TextGetAndTrim(Base::kEdit, trimmed);
        if (trimmed[0] != 0) {
            this->SetEntered();
            return true;
        }
        this->BubbleTipRun(Base::kEdit, message);
        return false;
    }

private:
    char message[260] = "";
};

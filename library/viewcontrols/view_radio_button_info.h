#pragma once
// The description of one radio button of a group: its view id, whether it
// starts checked, and its caption (cut at a character boundary).

#include "library/foundation/list.h"
#include "library/system/text_encodings.h"
#include "library/view/view_message.h"

class LViewRadioButtonInfo : public LListable {
public:
    LViewRadioButtonInfo(int id, const char* caption) : id(id) {
        utf8strlcpy(text, caption != nullptr ? caption : "", sizeof(text));
    }
    // The list link is not copied.
    LViewRadioButtonInfo(const LViewRadioButtonInfo& other) : LListable(), id(other.id), checked(other.checked) {
        utf8strlcpy(text, other.text, sizeof(text));
    }
    LViewRadioButtonInfo& operator=(const LViewRadioButtonInfo&) = delete;

    int id;
    bool checked = false;
    char text[kViewTextSize] = "";
};

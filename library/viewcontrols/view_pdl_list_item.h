#pragma once
// One entry of a drop-down list: a text and the owner's user data. An item
// with no text is a separator.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/system/text_encodings.h"
#include "library/view/view_message.h"

class LViewPDLListItem : public LListable {
public:
    LViewPDLListItem() = default;
    explicit LViewPDLListItem(const char* value, int64_t data = 0) : userData(data) {
        utf8strlcpy(text, value != nullptr ? value : "", sizeof(text));
    }
    LViewPDLListItem(const LViewPDLListItem& other) : LListable(), userData(other.userData) {
        utf8strlcpy(text, other.text, sizeof(text));
    }
    LViewPDLListItem& operator=(const LViewPDLListItem&) = delete;

    const char* GetText() const { return text; }
    int64_t GetUserData() const { return userData; }
    void SetUserData(int64_t data) { userData = data; }
    bool IsSeparator() const { return text[0] == '\0'; }

private:
    char text[kViewTextSize] = "";
    int64_t userData = 0;
};

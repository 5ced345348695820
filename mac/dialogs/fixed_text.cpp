#include "mac/dialogs/fixed_text.h"

#include <cstring>

void LCopyFixedText(char* out, const char* text) {
    if (text == nullptr) {
        out[0] = '\0';
        return;
    }
    size_t length = std::strlen(text);
    if (length > size_t(kFixedTextSize - 1)) {
        length = kFixedTextSize - 1;
        // Back off over continuation bytes to the start of the cut character.
        if ((static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
        }
    }
    std::memcpy(out, text, length);
    out[length] = '\0';
}

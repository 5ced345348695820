/*
 * Counts UTF-8 code points by skipping continuation bytes (10xxxxxx).
 */
#include "mac/controls/inputs/text_formatter.h"

size_t LTextCharacterCount(const std::string& text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

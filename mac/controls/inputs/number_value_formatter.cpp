#include "mac/controls/inputs/number_value_formatter.h"

bool LNumberValueFormatter::isPartialStringValid(const std::string& text) const {
    if (maximumLength_ > 0 && text.size() > size_t(maximumLength_)) return false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '-' && i == 0) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

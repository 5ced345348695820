/*
 * Refuses every edit unless both a filter and a window are set; then the filter judges the text.
 */
#include "mac/controls/inputs/edit_control_formatter.h"

bool LEditControlFormatter::isPartialStringValid(const std::string& text, std::string*) {
    if (pFunc == nullptr || pWindow == nullptr) return false;
    return pFunc(*pWindow, text.c_str());
}

#include "mac/controls/inputs/edit_control_formatter.h"

bool LEditControlFormatter::isPartialStringValid(const std::string& text) const {
    if (filter_ == nullptr || window_ == nullptr) return false;
    return filter_(*window_, text.c_str());
}

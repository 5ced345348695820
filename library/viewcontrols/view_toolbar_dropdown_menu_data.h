#pragma once
// One entry of a toolbar tab's overflow menu: 0 ends the list, -1 marks a
// separator, any other id is the command the entry sends.

#include "library/view/view_message.h"

struct LViewToolbarDropdownMenuData {
    int id = 0;
    char text[kViewTextSize] = "";
};

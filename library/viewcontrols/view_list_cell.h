#pragma once
// One cell of a list view's row: its text and an int that stays 0.

#include "library/foundation/string_short.h"

struct LViewListCell {
    LStringShortTemplate<char> text;
    int value = 0;
};

#pragma once
// Comparing and printing RECTs in test expectations, beside RECT where the
// test macros look for them.
#include <ostream>

#include "library/foundation/rectangle.h"

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

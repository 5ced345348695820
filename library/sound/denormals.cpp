#include "library/sound/denormals.h"

#include <xmmintrin.h>

namespace {

// The control register's flush-to-zero (bit 15) and denormals-are-zero (bit 6).
constexpr unsigned kFlushBits = 0x8040;

}  // namespace

void LSoundFlushDenormals() {
    _mm_setcsr(_mm_getcsr() | kFlushBits);
}

bool LSoundFlushesDenormals() {
    return (_mm_getcsr() & kFlushBits) == kFlushBits;
}

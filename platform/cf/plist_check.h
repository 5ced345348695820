#pragma once
// Structure checks made on outside property-list bytes before the parser sees
// them. The parser recurses once per level of nesting and expands every
// reference of a binary list, so a small file could otherwise exhaust the
// stack (deep nesting) or memory (one object referenced at every level).

#include <cstddef>

namespace platform::cf {

struct PlistLimits {
    size_t maxDepth = 512;
    size_t maxNodes = 262144;
};

// A binary list ("bplist00") whose trailer, offset table and references are
// all in range, that has no reference cycle, and whose tree stays within the
// limits once every reference is expanded.
bool CheckBinaryPlist(const unsigned char* bytes, size_t length, const PlistLimits& limits);

// XML whose <array> and <dict> elements nest no deeper than the limit.
bool CheckXmlPlistNesting(const char* text, size_t length, size_t maxDepth);

} // namespace platform::cf

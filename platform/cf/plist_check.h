#pragma once
// Structure checks made on outside property-list bytes before the parser sees
// them. The parser recurses once per level of nesting, expands every
// reference of a binary list and asserts on strings holding NUL, so a small
// file could otherwise exhaust the stack (deep nesting) or memory (one object
// referenced at every level), or stop the process.

#include <cstddef>

namespace platform::cf {

struct PlistLimits {
    size_t maxDepth = 512;
    size_t maxNodes = 262144;
};

// A binary list ("bplist00") whose trailer, offset table and references are
// all in range, that has no reference cycle, whose tree stays within the
// limits once every reference is expanded, and whose strings hold no NUL.
bool CheckBinaryPlist(const unsigned char* bytes, size_t length, const PlistLimits& limits);

// XML without NUL bytes whose <array> and <dict> elements nest no deeper than
// the limit.
bool CheckXmlPlist(const char* text, size_t length, size_t maxDepth);

} // namespace platform::cf

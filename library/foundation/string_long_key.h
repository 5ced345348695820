#pragma once
// A heap-string key ordered by strcmp, for the red-black tree.

#include <cstring>

#include "library/foundation/string_long.h"

template <class T>
class LStringLongKeyTemplate;

template <>
class LStringLongKeyTemplate<char> {
public:
    LStringLongKeyTemplate() = default;
    explicit LStringLongKeyTemplate(const char* text) : key(text) {}
    // Takes the text of the given string, which is left empty.
    explicit LStringLongKeyTemplate(LStringLongTemplate<char>& text) { key.Assign(text); }

    int CompareOrdered(const char* other) const { return strcmp(key.c_str(), other); }
    int CompareOrdered(const LStringLongKeyTemplate& other) const { return strcmp(key.c_str(), other.key.c_str()); }

    const LStringLongTemplate<char>& GetKey() const { return key; }

private:
    LStringLongTemplate<char> key;
};

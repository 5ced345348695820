#pragma once
// File-type filter strings: pairs of NUL-terminated strings, a group name and
// its pattern list ("*.csv;*.txt"; "*.*" is every file), ended by an empty
// group name (two NULs in all).

#include <string>
#include <vector>

// Appends the groups, all extensions (without "*") and, per group, the index
// in types of its first extension (-1 when its first pattern is every file).
// group becomes the 1-based group that lists the default extension, unless it
// is 1 or more already; widestName the widest group name in points of the
// system font. Nothing for a null or empty filter; indices may be null.
void LParseFileTypes(std::vector<std::string>* types, std::vector<int>* indices, std::vector<std::string>* groups,
                     const char* defaultExtension, int& group, float& widestName, const char* filter);

// The extensions a group allows: from its index to the next group's (to the
// end when it is the last, or the next allows every file); empty for a group
// that allows every file.
std::vector<std::string> LFileTypesOfGroup(const std::vector<std::string>& types, const std::vector<int>& indices,
                                           int group);

#pragma once
// Desktop entry files (freedesktop.org): the program line ("Exec") built from
// an argument list and read back, and the values of the main group. Every
// argument is quoted, so no character in a path changes how it is read.

#include <string>
#include <vector>

// The "Exec" value that runs argv, escaped for the file.
std::string LDesktopEntryExecValue(const std::vector<std::string>& argv);
// The arguments of an "Exec" value as stored in the file; field codes are
// kept as words of their own.
std::vector<std::string> LDesktopEntryExecArguments(const std::string& value);

// The stored value of key in the "[Desktop Entry]" group of text; false when
// there is none.
bool LDesktopEntryGetValue(const std::string& text, const char* key, std::string& value);

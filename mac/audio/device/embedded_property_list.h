#pragma once
// Property lists that an executable carries in a section of its own (the
// helper's information list in "__info_plist"), read without running it.

#include <string>

// The section's bytes; false when the file is no 64-bit ELF executable of
// this machine's byte order or has no such section.
bool LReadExecutableSection(const std::string& executable, const char* section, std::string& bytes);

// The CFBundleVersion of the information list embedded in the executable;
// "0" when it has none.
std::string LGetExecutableBundleVersion(const std::string& executable);

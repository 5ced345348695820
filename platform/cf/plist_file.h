#pragma once
// Property-list files: read in either form, written as XML unless asked
// otherwise, replaced atomically.

#include "platform/cf/cf_dictionary.h"
#include "platform/cf/property_list.h"

#include <sys/types.h>

#include <string>

namespace platform::cf {

// The value stored in the file (+1), or null when the file cannot be read or
// does not hold a property list.
ObjectRef CreatePropertyListFromFile(const std::string& path, PropertyListFormat* format = nullptr);

// The same, and null also when the root is not a dictionary.
const Dictionary* CreateDictionaryFromFile(const std::string& path);

// Writes the value to the file, replacing it atomically; false when the value
// is no property list or the file cannot be written.
bool WritePropertyListToFile(ObjectRef value, const std::string& path,
                             PropertyListFormat format = PropertyListFormat::XML, mode_t mode = 0644);

} // namespace platform::cf

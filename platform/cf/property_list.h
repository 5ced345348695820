#pragma once
// Property lists: trees of strings, numbers, booleans, data, dates, arrays and
// dictionaries, converted to and from XML and binary bytes through libplist.

#include "platform/cf/cf_object.h"

#include <cstddef>
#include <string>

namespace platform::cf {

enum class PropertyListFormat {
    XML,
    Binary,
};

enum class Mutability {
    Immutable,
    MutableContainers,
};

// The value read from XML or binary bytes (the form is detected), with
// immutable containers (+1); format receives the form read. Null for bytes
// that do not parse, for a tree nested too deep or too large, and for values
// outside the property-list types.
ObjectRef CreatePropertyListFromData(const void* bytes, size_t length, PropertyListFormat* format = nullptr);

// The value as property-list bytes; false when it is, or holds, something
// that is no property-list value (a URL, a bundle) or is nested too deep.
bool CreatePropertyListData(ObjectRef value, PropertyListFormat format, std::string& out);

// A copy of the whole tree (+1): containers are copied at every level, with the
// mutability asked for; leaves are shared. Null when the value is not a
// property list.
ObjectRef CreateDeepCopy(ObjectRef value, Mutability mutability);

// The value and everything inside it are property-list values.
bool IsPropertyList(ObjectRef value);

} // namespace platform::cf

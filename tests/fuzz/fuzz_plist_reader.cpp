// Property-list bytes from outside (settings files, Info.plist, files the user
// hands over): reading must never crash, and whatever is read must write back
// and read again.
#include "platform/cf/cf_object.h"
#include "platform/cf/property_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using platform::cf::CreateDeepCopy;
using platform::cf::CreatePropertyListData;
using platform::cf::CreatePropertyListFromData;
using platform::cf::Mutability;
using platform::cf::Object;
using platform::cf::OwnedRef;
using platform::cf::PropertyListFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OwnedRef<const Object> value(CreatePropertyListFromData(data, size));
    if (!value)
        return 0;
    OwnedRef<const Object> copy(CreateDeepCopy(value.get(), Mutability::MutableContainers));
    if (!copy)
        std::abort(); // everything read is a property list
    for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
        std::string bytes;
        if (!CreatePropertyListData(value.get(), format, bytes))
            continue; // a date outside the file format's range
        OwnedRef<const Object> again(CreatePropertyListFromData(bytes.data(), bytes.size()));
        if (!again)
            std::abort(); // what was written must read back
    }
    return 0;
}

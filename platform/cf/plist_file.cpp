/*
 * Reads and writes whole property-list files, using ReadWholeFile with a size cap for reading and
 * ReplaceFile for writing, and leaves parsing and serializing to the property-list code.
 */
#include "platform/cf/plist_file.h"

#include "platform/cf/atomic_file.h"

namespace platform::cf {

namespace {

// Files longer than 64 MiB are not read.
constexpr size_t kMaxFileLength = 64u * 1024 * 1024;

} // namespace

ObjectRef CreatePropertyListFromFile(const std::string& path, PropertyListFormat* format)
{
    std::string bytes;
    if (!ReadWholeFile(path, kMaxFileLength, bytes))
        return nullptr;
    return CreatePropertyListFromData(bytes.data(), bytes.size(), format);
}

const Dictionary* CreateDictionaryFromFile(const std::string& path)
{
    OwnedRef<const Object> root(CreatePropertyListFromFile(path));
    // Any other root is dropped by root's destructor; release hands the +1 reference to the
    // caller.
    if (As<Dictionary>(root.get()) == nullptr)
        return nullptr;
    return static_cast<const Dictionary*>(root.release());
}

bool WritePropertyListToFile(ObjectRef value, const std::string& path, PropertyListFormat format, mode_t mode)
{
    std::string bytes;
    // Serializing first means a value that cannot be written leaves the file as it was.
    if (!CreatePropertyListData(value, format, bytes))
        return false;
    return ReplaceFile(path, bytes, mode);
}

} // namespace platform::cf

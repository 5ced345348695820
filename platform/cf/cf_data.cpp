/*
 * Copies the bytes into an owned vector at creation and compares contents byte by byte.
 */
#include "platform/cf/cf_data.h"

namespace platform::cf {

const Data* Data::Create(const void* bytes, size_t length)
{
    // Null bytes with length 0 are accepted and give empty data, without building a vector from a
    // null range.
    if (bytes == nullptr && length != 0)
        return nullptr;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return new Data(length == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(begin, begin + length));
}

bool Data::IsEqualTo(const Object& other) const
{
    return bytes_ == static_cast<const Data&>(other).bytes_;
}

} // namespace platform::cf

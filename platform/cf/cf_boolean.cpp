/*
 * Each Create allocates a new value; equality compares the stored flags, not identity.
 */
#include "platform/cf/cf_boolean.h"

namespace platform::cf {

const Boolean* Boolean::Create(bool value)
{
    return new Boolean(value);
}

bool Boolean::IsEqualTo(const Object& other) const
{
    return value_ == static_cast<const Boolean&>(other).value_;
}

} // namespace platform::cf

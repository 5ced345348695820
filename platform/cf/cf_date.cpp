/*
 * Stores one time in the property-list epoch, converting from Unix seconds at creation.
 */
#include "platform/cf/cf_date.h"

namespace platform::cf {

const Date* Date::Create(double absoluteTime)
{
    return new Date(absoluteTime);
}

const Date* Date::CreateFromUnixTime(double secondsSince1970)
{
    // Subtracting the epoch gap means a Unix time equal to kAbsoluteTimeIntervalSince1970 becomes
    // absolute time 0.
    return new Date(secondsSince1970 - kAbsoluteTimeIntervalSince1970);
}

bool Date::IsEqualTo(const Object& other) const
{
    return time_ == static_cast<const Date&>(other).time_;
}

} // namespace platform::cf

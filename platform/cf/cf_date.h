#pragma once
// Immutable point in time: seconds since 2001-01-01 00:00:00 UTC, the epoch of
// property-list dates.

#include "platform/cf/cf_object.h"

namespace platform::cf {

// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kAbsoluteTimeIntervalSince1970 = 978307200.0;

class Date final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Date;

    static const Date* Create(double absoluteTime);
    static const Date* CreateFromUnixTime(double secondsSince1970);

    double AbsoluteTime() const { return time_; }
    double UnixTime() const { return time_ + kAbsoluteTimeIntervalSince1970; }

    bool IsEqualTo(const Object& other) const override;

private:
    explicit Date(double time) : Object(kTypeId), time_(time) {}

    const double time_;
};

} // namespace platform::cf

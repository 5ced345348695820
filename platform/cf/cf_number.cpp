/*
 * Stores a number as its kind plus either a 64-bit integer or a double; the unsigned kind keeps
 * its bits in the signed field. Each reader converts from the stored form, saturates at the
 * target's limits and reports whether the value came through unchanged. Narrower reads build on
 * wider ones: GetInt32 on GetInt64, and GetFloat on GetDouble. Equality compares integer kinds by
 * their bits, and compares anything involving a float as doubles.
 */
#include "platform/cf/cf_number.h"

#include <cmath>
#include <limits>

namespace platform::cf {

namespace {

// Truncates toward zero and saturates; exact tells whether nothing was lost.
int64_t RealToInt64(double value, bool& exact)
{
    if (std::isnan(value)) {
        exact = false;
        return 0;
    }
    // -2^63 fits and passes through the cast, while anything from 2^63 up or below -2^63
    // saturates. For example, 3.7 gives 3 with exact false.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (value >= kLimit) {
        exact = false;
        return std::numeric_limits<int64_t>::max();
    }
    if (value < -kLimit) {
        exact = false;
        return std::numeric_limits<int64_t>::min();
    }
    auto result = static_cast<int64_t>(value);
    exact = static_cast<double>(result) == value;
    return result;
}

// Truncates toward zero and saturates at 0 and 2^64-1.
uint64_t RealToUInt64(double value, bool& exact)
{
    if (std::isnan(value) || value < 0.0) {
        // Negative values clamp to 0 and count as exact only for zero, so -0.0 is exact and -0.5
        // is not. NaN fails the comparison and is inexact.
        exact = value == 0.0;
        return 0;
    }
    constexpr double kLimit = 18446744073709551616.0; // 2^64
    if (value >= kLimit) {
        exact = false;
        return std::numeric_limits<uint64_t>::max();
    }
    auto result = static_cast<uint64_t>(value);
    exact = static_cast<double>(result) == value;
    return result;
}

} // namespace

Number::Number(Kind kind, int64_t integer, double real) : Object(kTypeId), kind_(kind), integer_(integer), real_(real) {}

const Number* Number::CreateInt32(int32_t value)
{
    return new Number(Kind::Int32, value, 0.0);
}

const Number* Number::CreateInt64(int64_t value)
{
    return new Number(Kind::Int64, value, 0.0);
}

const Number* Number::CreateUInt64(uint64_t value)
{
    // The bits are kept: 2^63 is stored as INT64_MIN, which IsLargeUnsigned recognises by its
    // negative sign.
    return new Number(Kind::UInt64, static_cast<int64_t>(value), 0.0);
}

const Number* Number::CreateFloat(float value)
{
    return new Number(Kind::Float32, 0, value);
}

const Number* Number::CreateDouble(double value)
{
    return new Number(Kind::Float64, 0, value);
}

bool Number::GetInt64(int64_t& out) const
{
    // Such a value lies above INT64_MAX, so it saturates.
    if (IsLargeUnsigned()) {
        out = std::numeric_limits<int64_t>::max();
        return false;
    }
    if (!IsFloatKind()) {
        out = integer_;
        return true;
    }
    bool exact = false;
    out = RealToInt64(real_, exact);
    return exact;
}

bool Number::GetUInt64(uint64_t& out) const
{
    if (IsFloatKind()) {
        bool exact = false;
        out = RealToUInt64(real_, exact);
        return exact;
    }
    // Signed kinds below zero clamp to 0; the unsigned kind passes its bits through unchanged.
    if (kind_ != Kind::UInt64 && integer_ < 0) {
        out = 0;
        return false;
    }
    out = static_cast<uint64_t>(integer_);
    return true;
}

bool Number::GetInt32(int32_t& out) const
{
    int64_t wide = 0;
    bool exact = GetInt64(wide);
    // The range checks come first, so a saturated result reports false even when the 64-bit read
    // was exact. Inside the range, the 64-bit exactness carries through, so 3.5 reads as 3 with
    // false.
    if (wide > std::numeric_limits<int32_t>::max()) {
        out = std::numeric_limits<int32_t>::max();
        return false;
    }
    if (wide < std::numeric_limits<int32_t>::min()) {
        out = std::numeric_limits<int32_t>::min();
        return false;
    }
    out = static_cast<int32_t>(wide);
    return exact;
}

bool Number::GetDouble(double& out) const
{
    if (IsFloatKind()) {
        out = real_;
        return true;
    }
    if (IsLargeUnsigned()) {
        const auto value = static_cast<uint64_t>(integer_);
        out = static_cast<double>(value);
        // The comparison comes before the cast back, because converting 2^64 to uint64_t is
        // undefined. Below that, the read reports false when the round trip changes the value.
        if (out >= 18446744073709551616.0)
            return false; // 2^64-1 rounds up to 2^64
        return static_cast<uint64_t>(out) == value;
    }
    out = static_cast<double>(integer_);
    // The same guard applies to the signed case. Below it, 2^53+1 reads as 2^53 and reports false.
    if (out >= 9223372036854775808.0)
        return false; // INT64_MAX rounds up to 2^63
    return static_cast<int64_t>(out) == integer_;
}

bool Number::GetFloat(float& out) const
{
    double wide = 0.0;
    bool exact = GetDouble(wide);
    out = static_cast<float>(wide);
    // NaN never equals itself, so it skips the round-trip test and keeps GetDouble's result.
    if (std::isnan(wide))
        return exact;
    return exact && static_cast<double>(out) == wide;
}

bool Number::IsEqualTo(const Object& other) const
{
    const auto& that = static_cast<const Number&>(other);
    // Integer kinds compare bits plus the large-unsigned flag, so UInt64 2^63 and Int64 INT64_MIN,
    // which share bits, differ. Otherwise both sides go through GetDouble, so Int32 1 equals
    // Double 1.0.
    if (!IsFloatKind() && !that.IsFloatKind())
        return integer_ == that.integer_ && IsLargeUnsigned() == that.IsLargeUnsigned();
    double a = 0.0;
    double b = 0.0;
    GetDouble(a);
    that.GetDouble(b);
    return a == b;
}

} // namespace platform::cf

#pragma once
// Immutable number of one of five kinds; reads convert between kinds. The
// unsigned kind keeps values of 2^63 and more, which property lists hold.

#include "platform/cf/cf_object.h"

#include <cstdint>

namespace platform::cf {

class Number final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Number;

    enum class Kind {
        Int32,
        Int64,
        UInt64,
        Float32,
        Float64,
    };

    static const Number* CreateInt32(int32_t value);
    static const Number* CreateInt64(int64_t value);
    static const Number* CreateUInt64(uint64_t value);
    static const Number* CreateFloat(float value);
    static const Number* CreateDouble(double value);

    Kind GetKind() const { return kind_; }
    bool IsFloatKind() const { return kind_ == Kind::Float32 || kind_ == Kind::Float64; }
    // An unsigned value that a signed 64-bit integer cannot hold.
    bool IsLargeUnsigned() const { return kind_ == Kind::UInt64 && integer_ < 0; }

    // Each read stores the value converted to the asked type (integers are
    // truncated toward zero and saturated at the type's range, NaN reads as
    // 0) and returns false when the conversion lost something.
    bool GetInt32(int32_t& out) const;
    bool GetInt64(int64_t& out) const;
    bool GetUInt64(uint64_t& out) const;
    bool GetFloat(float& out) const;
    bool GetDouble(double& out) const;

    bool IsEqualTo(const Object& other) const override;

private:
    Number(Kind kind, int64_t integer, double real);

    const Kind kind_;
    const int64_t integer_; // the bits of the value for the unsigned kind
    const double real_;
};

} // namespace platform::cf

#pragma once
// Immutable number of one of four kinds; reads convert between kinds.

#include "platform/cf/cf_object.h"

#include <cstdint>

namespace platform::cf {

class Number final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Number;

    enum class Kind {
        Int32,
        Int64,
        Float32,
        Float64,
    };

    static const Number* CreateInt32(int32_t value);
    static const Number* CreateInt64(int64_t value);
    static const Number* CreateFloat(float value);
    static const Number* CreateDouble(double value);

    Kind GetKind() const { return kind_; }
    bool IsFloatKind() const { return kind_ == Kind::Float32 || kind_ == Kind::Float64; }

    // Each read stores the value converted to the asked type (integers are
    // truncated toward zero and saturated at the type's range, NaN reads as
    // 0) and returns false when the conversion lost something.
    bool GetInt32(int32_t& out) const;
    bool GetInt64(int64_t& out) const;
    bool GetFloat(float& out) const;
    bool GetDouble(double& out) const;

    bool IsEqualTo(const Object& other) const override;

private:
    Number(Kind kind, int64_t integer, double real);

    const Kind kind_;
    const int64_t integer_;
    const double real_;
};

} // namespace platform::cf

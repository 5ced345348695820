/*
 * Declares the boolean value type: a fixed flag set at creation and read through Value.
 */
#pragma once
// Immutable true or false.

#include "platform/cf/cf_object.h"

namespace platform::cf {

class Boolean final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Boolean;

    static const Boolean* Create(bool value);

    bool Value() const { return value_; }

    bool IsEqualTo(const Object& other) const override;

private:
    explicit Boolean(bool value) : Object(kTypeId), value_(value) {}

    // Set once by the private constructor, so a value never changes after Create.
    const bool value_;
};

} // namespace platform::cf

#pragma once
// Immutable block of bytes.

#include "platform/cf/cf_object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::cf {

class Data final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Data;

    // A copy of length bytes; null when bytes is null and length is not 0.
    static const Data* Create(const void* bytes, size_t length);

    const uint8_t* Bytes() const { return bytes_.data(); }
    size_t Length() const { return bytes_.size(); }

    bool IsEqualTo(const Object& other) const override;

private:
    explicit Data(std::vector<uint8_t> bytes) : Object(kTypeId), bytes_(std::move(bytes)) {}

    const std::vector<uint8_t> bytes_;
};

} // namespace platform::cf

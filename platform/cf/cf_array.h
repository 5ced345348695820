#pragma once
// Ordered list of values. An array made mutable (CreateMutable,
// CreateMutableCopy) is handed out as Array*, an immutable one as const
// Array*; changing an immutable array is refused.

#include "platform/cf/cf_object.h"

#include <cstddef>
#include <vector>

namespace platform::cf {

class Array final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Array;

    // An immutable array of the values, each retained; null values are left out.
    static const Array* Create(const ObjectRef* values, size_t count);
    static Array* CreateMutable(size_t capacity = 0);
    // Shallow copies: the elements are shared, each retained once more.
    static const Array* CreateCopy(const Array* array);
    static Array* CreateMutableCopy(const Array* array);

    bool IsMutable() const { return mutable_; }
    size_t Count() const { return items_.size(); }
    // The element at index, borrowed; null past the end.
    ObjectRef Get(size_t index) const;

    // Changes of a mutable array; false for an immutable one, a null value or
    // an index past the end. The array retains what it is given.
    bool Append(ObjectRef value);
    bool Insert(size_t index, ObjectRef value);
    bool Set(size_t index, ObjectRef value);
    bool Remove(size_t index);
    bool RemoveAll();

    bool IsEqualTo(const Object& other) const override;

private:
    explicit Array(bool isMutable) : Object(kTypeId), mutable_(isMutable) {}
    ~Array() override;

    const bool mutable_;
    std::vector<ObjectRef> items_;
};

} // namespace platform::cf

/*
 * Keeps the elements in a vector, each holding one reference that the array took. Creation retains
 * what it stores, every change that drops an element releases it, and the destructor releases
 * whatever is left. Changes are refused on an array built immutable, and copies share elements by
 * retaining them again.
 */
#include "platform/cf/cf_array.h"

namespace platform::cf {

Array::~Array()
{
    // Each element holds one reference taken by the array, so destruction gives each back once.
    for (ObjectRef item : items_)
        Release(item);
}

const Array* Array::Create(const ObjectRef* values, size_t count)
{
    auto* array = new Array(false);
    array->items_.reserve(count);
    // A null values pointer yields an empty array. Null entries are skipped, so {a, nullptr, b}
    // with count 3 gives an array of two.
    for (size_t i = 0; values != nullptr && i < count; ++i) {
        if (values[i] != nullptr)
            array->items_.push_back(Retain(values[i]));
    }
    return array;
}

Array* Array::CreateMutable(size_t capacity)
{
    auto* array = new Array(true);
    array->items_.reserve(capacity);
    return array;
}

const Array* Array::CreateCopy(const Array* array)
{
    if (array == nullptr)
        return nullptr;
    // Going through Create makes the copy immutable and gives each shared element one more
    // reference.
    return Create(array->items_.data(), array->items_.size());
}

Array* Array::CreateMutableCopy(const Array* array)
{
    if (array == nullptr)
        return nullptr;
    Array* copy = CreateMutable(array->items_.size());
    for (ObjectRef item : array->items_)
        copy->items_.push_back(Retain(item));
    return copy;
}

ObjectRef Array::Get(size_t index) const
{
    return index < items_.size() ? items_[index] : nullptr;
}

bool Array::Append(ObjectRef value)
{
    return Insert(items_.size(), value);
}

bool Array::Insert(size_t index, ObjectRef value)
{
    // The index may equal the size, which appends: with two elements, Insert(2, v) appends and
    // Insert(3, v) fails.
    if (!mutable_ || value == nullptr || index > items_.size())
        return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), Retain(value));
    return true;
}

bool Array::Set(size_t index, ObjectRef value)
{
    if (!mutable_ || value == nullptr || index >= items_.size())
        return false;
    // The new value is retained before the old one is released. This keeps an element that is set
    // over itself alive; the other order could destroy it at count one.
    Retain(value);
    Release(items_[index]);
    items_[index] = value;
    return true;
}

bool Array::Remove(size_t index)
{
    if (!mutable_ || index >= items_.size())
        return false;
    ObjectRef item = items_[index];
    // The element leaves the vector before its release, so the array is already consistent if the
    // release destroys it.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    Release(item);
    return true;
}

bool Array::RemoveAll()
{
    if (!mutable_)
        return false;
    // Swapping first leaves the array empty before any element is released.
    std::vector<ObjectRef> items;
    items.swap(items_);
    for (ObjectRef item : items)
        Release(item);
    return true;
}

bool Array::IsEqualTo(const Object& other) const
{
    // The cast holds because Equal compares type ids before calling IsEqualTo.
    const auto& that = static_cast<const Array&>(other);
    if (items_.size() != that.items_.size())
        return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!Equal(items_[i], that.items_[i]))
            return false;
    }
    return true;
}

} // namespace platform::cf

#pragma once
// Base of the reference-counted values (strings, numbers, containers, URLs,
// bundles). Ownership follows one rule everywhere: Create and Copy functions
// hand out a reference the caller owns (+1) and must Release once; Get
// functions hand out a borrowed reference that stays valid while its owner
// lives. Reference counts are atomic; everything else about a value is used by
// one thread at a time.

#include <atomic>
#include <cstdint>
#include <utility>

namespace platform::cf {

enum class TypeId : uint32_t {
    None = 0,
    String,
    Number,
    Boolean,
    Data,
    Date,
    Array,
    Dictionary,
    URL,
    Bundle,
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    TypeId GetTypeId() const { return type_; }

    // Value equality: same type and same contents (numbers compare by value
    // across their kinds).
    virtual bool IsEqualTo(const Object& other) const = 0;

protected:
    explicit Object(TypeId type) : type_(type) {}
    virtual ~Object() = default;

private:
    friend void Release(const Object* object);
    friend const Object* RetainObject(const Object* object);
    friend long GetRetainCount(const Object* object);

    mutable std::atomic<long> count_{1};
    const TypeId type_;
};

using ObjectRef = const Object*;

// Adds one reference; a null reference is passed through.
const Object* RetainObject(const Object* object);

template <class T>
T* Retain(T* object)
{
    RetainObject(object);
    return object;
}

// Drops one reference and destroys the value at zero; null is ignored.
void Release(const Object* object);

// The current count, for tests of the ownership rules; 0 for null.
long GetRetainCount(const Object* object);

// The type of a value; TypeId::None for null.
TypeId GetTypeId(const Object* object);

// Both null, or both values and equal.
bool Equal(const Object* a, const Object* b);

// The value as T when it is one (the type test of a wrapper), else null.
template <class T>
const T* As(const Object* object)
{
    if (object == nullptr || object->GetTypeId() != T::kTypeId)
        return nullptr;
    return static_cast<const T*>(object);
}

// Owns one reference: adopts what it is given, releases it once.
template <class T>
class OwnedRef {
public:
    OwnedRef() = default;
    explicit OwnedRef(T* adopted) : ptr_(adopted) {}
    OwnedRef(OwnedRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    OwnedRef& operator=(OwnedRef&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.ptr_, nullptr));
        return *this;
    }
    OwnedRef(const OwnedRef&) = delete;
    OwnedRef& operator=(const OwnedRef&) = delete;
    ~OwnedRef() { Release(ptr_); }

    // Takes a borrowed reference, adding one to its count.
    static OwnedRef Retained(T* borrowed) { return OwnedRef(Retain(borrowed)); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    T* release() { return std::exchange(ptr_, nullptr); }
    void reset(T* adopted = nullptr)
    {
        T* old = std::exchange(ptr_, adopted);
        Release(old);
    }

private:
    T* ptr_ = nullptr;
};

} // namespace platform::cf

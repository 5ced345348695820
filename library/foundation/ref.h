#pragma once
// A plain pointer that owns nothing, with validity tests and access operators.
// It is the base of the owning wrappers, which add only ownership rules.

template <class T>
class LRef {
public:
    LRef() = default;
    LRef(T* object) : ptr(object) {}

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }

    bool IsValid() const { return ptr != nullptr; }
    bool IsInvalid() const { return ptr == nullptr; }

protected:
    T* ptr = nullptr;
};

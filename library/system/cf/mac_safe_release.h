#pragma once
// LMacSafeRelease: owner of one platform reference of any type T that is
// released with CFRelease.

#include "library/system/cf/cf_types.h"

template <class T>
class LMacSafeRelease {
public:
    LMacSafeRelease() = default;
    // Adopts the reference.
    explicit LMacSafeRelease(T reference) : reference_(reference) {}
    ~LMacSafeRelease() { Release(); }

    LMacSafeRelease(const LMacSafeRelease&) = delete;
    LMacSafeRelease& operator=(const LMacSafeRelease&) = delete;

    // Releases the held reference and adopts the new one.
    LMacSafeRelease& operator=(T reference) {
        Release();
        reference_ = reference;
        return *this;
    }

    bool IsValid() const { return reference_ != nullptr; }
    T Get() const { return reference_; }

    // Releases the reference and empties the holder.
    void Release() {
        CFRelease(reference_);
        reference_ = nullptr;
    }

private:
    T reference_ = nullptr;
};

#pragma once
// LCFArray: owner of one platform array whose elements are of type T (a
// platform reference type such as CFStringRef).

#include <cstddef>
#include <type_traits>

#include "library/system/cf/cf_types.h"

template <class T = CFTypeRef>
class LCFArray {
public:
    LCFArray() = default;
    // Adopts the reference.
    explicit LCFArray(const CFArrayRef& array) : array_(array) {}
    ~LCFArray() { Release(); }

    LCFArray(const LCFArray&) = delete;
    LCFArray& operator=(const LCFArray&) = delete;

    bool IsValid() const { return array_ != nullptr; }
    CFArrayRef Get() const { return array_; }
    size_t GetCount() const { return array_ != nullptr ? array_->Count() : 0; }

    // The element at index (borrowed); null past the end or when the element
    // is not a T.
    T GetItem(size_t index) const {
        if (array_ == nullptr) return nullptr;
        CFTypeRef item = array_->Get(index);
        using Value = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_same_v<Value, platform::cf::Object>) {
            return item;
        } else {
            return platform::cf::As<Value>(item);
        }
    }

    // Releases the array and empties the holder.
    void Release() {
        CFRelease(array_);
        array_ = nullptr;
    }

private:
    CFArrayRef array_ = nullptr;
};

#pragma once
#include <utility>

#include "library/foundation/debug.h"
#include "library/foundation/ref.h"

// Sole owner of one heap object (created with new, never an array). It is
// never copied: ownership moves only through release(), Swap() or by handing
// a released pointer to another LPtr.
template <class T>
class LPtr : public LRef<T> {
public:
    LPtr() = default;
    explicit LPtr(T* object) : LRef<T>(object) { LDEBUGMUSTBEHEAPPTR(object); }

    // The pointer is left as it was, so a destructor of the object that looks
    // back at its owner still finds itself there.
    ~LPtr() {
        if (this->ptr != nullptr) delete this->ptr;
    }

    LPtr(const LPtr&) = delete;
    LPtr& operator=(const LPtr&) = delete;

    T* release() {
        T* object = this->ptr;
        this->ptr = nullptr;
        return object;
    }

    void reset() { reset(nullptr); }

    // The old object is deleted while it is still held; the new pointer is
    // stored only once that deletion has returned.
    void reset(T* object) {
        if (object == this->ptr) return;
        if (this->ptr != nullptr) delete this->ptr;
        this->ptr = object;
    }

    void Assign(T* object) { reset(object); }

    void Swap(LPtr& other) { std::swap(this->ptr, other.ptr); }
};

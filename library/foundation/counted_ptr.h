#pragma once
#include "library/foundation/atomic_counter.h"
#include "library/foundation/ref.h"

template <class T>
class LCountedPtr;

// Base of objects shared through LCountedPtr: the object carries its own
// count, so sharing allocates nothing. Only LCountedPtr changes the count.
class LCountable {
public:
    LCountable() = default;

protected:
    LAtomicCounter counter;

private:
    template <class T>
    friend class LCountedPtr;
};

// Shared owner of an object derived from LCountable. Each LCountedPtr that
// holds an object stands for one unit of its count; the one whose release
// brings the count to 0 deletes the object. A single LCountedPtr is used by
// one thread at a time; pointers sharing one object may live on any threads.
template <class T>
class LCountedPtr : public LRef<T> {
public:
    // Adopts a newly created object (never null): its count becomes 1
    // whatever it was.
    explicit LCountedPtr(T* object) : LRef<T>(object) { CounterOf(object).Set(1); }

    LCountedPtr(const LCountedPtr& other) : LRef<T>() {
        if (other.ptr != nullptr) CounterOf(other.ptr).Increment();
        this->ptr = other.ptr;
    }

    LCountedPtr& operator=(const LCountedPtr&) = delete;

    ~LCountedPtr() { reset(); }

    // Decides on the value the decrement returns, never on a second read, so
    // of several threads releasing one object exactly one deletes it.
    void reset() {
        if (this->ptr != nullptr && CounterOf(this->ptr).Decrement() == 0) delete this->ptr;
        this->ptr = nullptr;
    }

private:
    static LAtomicCounter& CounterOf(T* object) { return static_cast<LCountable*>(object)->counter; }
};

#pragma once
// LAutoReleasePool: releases the references handed to it when the scope ends.
// Functions that return a reference the caller does not own, made for the
// caller (such as LMacNSStringFromString), hand it to the innermost pool of
// the calling thread. Code that calls them from a thread without an event
// loop, or makes many temporary objects in one step, holds a pool for the
// duration. A reference given while no pool is held is released when the
// thread ends.

#include <vector>

#include "library/system/cf/cf_types.h"

class LAutoReleasePool {
public:
    LAutoReleasePool();
    ~LAutoReleasePool();

    LAutoReleasePool(const LAutoReleasePool&) = delete;
    LAutoReleasePool& operator=(const LAutoReleasePool&) = delete;

    // Takes over one reference of object (null is ignored).
    static void Add(CFTypeRef object);

private:
    std::vector<CFTypeRef> objects_;
    LAutoReleasePool* outer_;
};

// Hands an owned reference to the pool and returns it for use until the pool
// is drained.
template <class T>
T* LAutoRelease(T* object) {
    LAutoReleasePool::Add(object);
    return object;
}

#include "library/system/cf/auto_release_pool.h"

namespace {

thread_local LAutoReleasePool* innermost = nullptr;

// Catches what is handed over while no pool is held; drained at thread end.
struct ThreadPool {
    ~ThreadPool() {
        for (CFTypeRef object : objects) CFRelease(object);
    }
    std::vector<CFTypeRef> objects;
};

thread_local ThreadPool threadPool;

}  // namespace

LAutoReleasePool::LAutoReleasePool() : outer_(innermost) { innermost = this; }

LAutoReleasePool::~LAutoReleasePool() {
    innermost = outer_;
    for (CFTypeRef object : objects_) CFRelease(object);
}

void LAutoReleasePool::Add(CFTypeRef object) {
    if (object == nullptr) return;
    if (innermost != nullptr) {
        innermost->objects_.push_back(object);
        return;
    }
    threadPool.objects.push_back(object);
}

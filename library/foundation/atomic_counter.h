#pragma once
#include <atomic>
#include <cstdint>
#include <new>

// A 32-bit count whose changes are atomic and fully ordered (sequentially
// consistent). The count lives at the first 4-byte boundary inside a small
// block of its own, reached through a pointer set once by the constructor;
// the counter is therefore never copied or assigned.
class LAtomicCounter {
public:
    LAtomicCounter() : count(Place(storage)) {}

    LAtomicCounter(const LAtomicCounter&) = delete;
    LAtomicCounter& operator=(const LAtomicCounter&) = delete;

    // One compare-and-swap from the value read to `value`; when another thread
    // changed the count in between, its value stays. Used only to adopt an
    // object that no other thread can reach yet. Returns the value read.
    int Set(int value) {
        Ref ref(*count);
        const std::int32_t read = ref.load();
        std::int32_t expected = read;
        ref.compare_exchange_strong(expected, value);
        return read;
    }

    // Both return the count after the change; neither clamps.
    int Increment() { return ++Ref(*count); }
    int Decrement() { return --Ref(*count); }

private:
    using Ref = std::atomic_ref<std::int32_t>;
    static_assert(Ref::required_alignment <= 4, "the count must be atomic on a 4-byte boundary");

    static std::int32_t* Place(unsigned char* block) {
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t aligned = (address + 3) & ~std::uintptr_t(3);
        return new (reinterpret_cast<void*>(aligned)) std::int32_t(0);
    }

    std::int32_t* count;
    unsigned char storage[sizeof(std::int32_t) + 3];
};

#pragma once
// The process-wide table from handles to views. Every slot that holds no live
// view holds the error item (the error view), and every handle outside the
// used range, of a freed slot or of an older generation resolves to it, so a
// lookup always gives a view. Slot 0 is never handed out. Main thread only.

#include <cstdint>
#include <vector>

#include "library/view/handle.h"

template <class T>
class LHandleTable {
public:
    static constexpr uint64_t kStartCapacity = 1024;

    // Tables of their own are for tests; the views use GetInstance.
    explicit LHandleTable(T* errorItem) : slots(kStartCapacity, nullptr), generations(kStartCapacity, 0) {
        SetErrorItem(errorItem);
    }

    LHandleTable(const LHandleTable&) = delete;
    LHandleTable& operator=(const LHandleTable&) = delete;

    // Built on the first call. The error item is fetched only after the
    // table is marked ready, because building the error view asks for the
    // table itself.
    static LHandleTable& GetInstance() {
        static LHandleTable table(nullptr);
        static bool errorItemSet = false;
        if (!errorItemSet) {
            errorItemSet = true;
            table.SetErrorItem(&T::GetErrorRef());
        }
        return table;
    }

    LHandle<T> AddItem(T* item) {
        if (next >= capacity) {
            uint64_t freeSlot = 0;
            if (FindFreeSlot(freeSlot))
                next = freeSlot;
            else
                Grow();
        }
        slots[next] = item;
        const LHandle<T> handle(LHandleConst<T>::MakeId(static_cast<uint32_t>(next), generations[next]));
        if (next > highest) highest = next;
        next = highest + 1;
        return handle;
    }

    // Frees the slot of a live handle; a handle of an older generation, of
    // a free slot or outside the range changes nothing.
    void RemoveItem(const LHandleConst<T>& handle) {
        const uint64_t index = handle.GetTableIndex();
        if (index == 0 || index > highest) return;
        if (generations[index] != handle.GetGeneration() || slots[index] == errorItem) return;
        slots[index] = errorItem;
        ++generations[index];
    }

    T* GetItemFromHandle(const LHandleConst<T>& handle) const {
        const uint64_t index = handle.GetTableIndex();
        if (index > highest) return errorItem;
        if (generations[index] != handle.GetGeneration()) return errorItem;
        return slots[index];
    }

    uint64_t GetCapacity() const { return capacity; }
    T* GetErrorItem() const { return errorItem; }

private:
    void SetErrorItem(T* item) {
        for (uint64_t i = 0; i < capacity; ++i) {
            if (slots[i] == errorItem || slots[i] == nullptr) slots[i] = item;
        }
        errorItem = item;
    }

    // From where the last search succeeded up to the highest index, then
    // from 1 up to there.
    bool FindFreeSlot(uint64_t& found) {
        for (uint64_t i = lastFound; i <= highest; ++i) {
            if (i != 0 && slots[i] == errorItem) return Found(i, found);
        }
        for (uint64_t i = 1; i < lastFound; ++i) {
            if (slots[i] == errorItem) return Found(i, found);
        }
        return false;
    }

    bool Found(uint64_t index, uint64_t& found) {
        lastFound = index;
        found = index;
        return true;
    }

    void Grow() {
        capacity *= 2;
        slots.resize(capacity, errorItem);
        generations.resize(capacity, 0);
    }

    std::vector<T*> slots;
    T* errorItem = nullptr;
    uint64_t next = 1;
    uint64_t highest = 1;
    uint64_t lastFound = 1;
    uint64_t capacity = kStartCapacity;
    std::vector<uint32_t> generations;  // per slot; moves on when the slot is freed
};

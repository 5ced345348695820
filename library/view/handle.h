#pragma once
// A handle names a view without pointing at it: the low 32 bits of its id are
// the view's slot in the handle table, the high 32 bits the generation of that
// slot when the view was registered. Once the view is removed the slot's
// generation moves on, so an old handle never reaches a later view that
// reuses the slot; it resolves to the error view instead. Id 0 is no view.

#include <cstdint>

template <class T>
class LHandleConst {
public:
    LHandleConst() = default;
    explicit LHandleConst(unsigned long id) : id(id) {}

    unsigned long GetHandleId() const { return id; }
    void SetHandleId(unsigned long value) { id = value; }
    bool IsValid() const { return id != 0; }
    void Invalidate() { id = 0; }

    uint32_t GetTableIndex() const { return static_cast<uint32_t>(id & 0xFFFFFFFFu); }
    uint32_t GetGeneration() const { return static_cast<uint32_t>(id >> 32); }

    bool operator==(const LHandleConst& other) const { return id == other.id; }
    bool operator!=(const LHandleConst& other) const { return id != other.id; }

    static unsigned long MakeId(uint32_t index, uint32_t generation) {
        return (static_cast<unsigned long>(generation) << 32) | index;
    }

private:
    unsigned long id = 0;
};

template <class T>
class LHandle : public LHandleConst<T> {
public:
    LHandle() = default;
    explicit LHandle(unsigned long id) : LHandleConst<T>(id) {}
    LHandle(const LHandle&) = default;
    LHandle& operator=(const LHandle&) = default;
};

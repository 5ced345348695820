#pragma once
#include <cstdint>

#include "library/foundation/debug.h"
#include "library/foundation/ref.h"

template <class T>
class LList;
template <class T>
class LListIterator;
template <class T>
class LListConstIterator;
template <class T>
class LListDeleteIterator;
template <class T>
class LListAddIterator;

// Base of every item of an LList: carries the link to the following item.
// The link names the following item as a whole object (of the list's item
// type), so it is kept untyped here and typed by the list and its iterators.
// A copy of an item is in no list, and an item that is assigned to keeps its
// place in its list.
class LListable : public LDebugObject {
public:
    LListable() = default;
    LListable(const LListable&) : LDebugObject() {}
    LListable& operator=(const LListable&) { return *this; }

private:
    template <class T>
    static T* NextOf(const T* item) {
        return static_cast<T*>(static_cast<const LListable*>(item)->next);
    }
    template <class T>
    static void*& LinkOf(T* item) {
        return static_cast<LListable*>(item)->next;
    }

    void* next = nullptr;

    template <class T>
    friend class LList;
    template <class T>
    friend class LListIterator;
    template <class T>
    friend class LListConstIterator;
    template <class T>
    friend class LListDeleteIterator;
    template <class T>
    friend class LListAddIterator;
};

// Singly linked list that owns its items (created with new, one list at a
// time) and links them through the link each item carries, so adding and
// removing never allocate. It keeps only its first item: sizes, positions and
// the last item are found by walking. Lists are never copied as a whole; their
// content is copied with LListCopy.
template <class T>
class LList : public LDebugObject {
public:
    LList() = default;
    ~LList() { Clear(); }

    LList(const LList&) = delete;
    LList& operator=(const LList&) = delete;

    // Each item is unlinked before it is deleted, so its destructor sees a
    // list that no longer holds it.
    void Clear() {
        while (top != nullptr) {
            T* item = GetTop();
            top = Link(item);
            delete item;
        }
    }

    bool IsEmpty() const { return top == nullptr; }

    T* GetTop() const { return static_cast<T*>(top); }

    T* GetBottom() const {
        T* item = GetTop();
        if (item == nullptr) return nullptr;
        while (Next(item) != nullptr) item = Next(item);
        return item;
    }

    std::uint64_t GetSize() const {
        std::uint64_t size = 0;
        for (T* item = GetTop(); item != nullptr; item = Next(item)) ++size;
        return size;
    }

    T* GetItemAtIndex(unsigned long index) const {
        T* item = GetTop();
        if (item == nullptr) return nullptr;
        unsigned long k = 0;
        while (Next(item) != nullptr && k < index) {
            item = Next(item);
            ++k;
        }
        return k == index ? item : nullptr;
    }

    void Add(T* item) { AddTop(item); }

    void AddTop(T* item) {
        LDEBUGMUSTBEHEAPPTR(item);
        Link(item) = top;
        top = item;
    }

    void AddBottom(T* item) {
        LDEBUGMUSTBEHEAPPTR(item);
        Link(item) = nullptr;
        T* last = GetBottom();
        if (last == nullptr) {
            top = item;
            return;
        }
        Link(last) = item;
    }

    // The iterator stays on its item; its next step reaches the new one.
    void AddAfter(T* item, LListIterator<T>& at) {
        T* current = at.GetPtr();
        if (current == nullptr) {
            AddTop(item);
            return;
        }
        LDEBUGMUSTBEHEAPPTR(item);
        Link(item) = Link(current);
        Link(current) = item;
    }

    // An iterator on an item that is not in this list appends the new item.
    void AddBefore(T* item, LListIterator<T>& at) {
        T* current = at.GetPtr();
        if (current == nullptr || current == GetTop()) {
            AddTop(item);
            return;
        }
        LDEBUGMUSTBEHEAPPTR(item);
        T* before = GetTop();
        while (Next(before) != nullptr && Next(before) != current) before = Next(before);
        Link(item) = Link(before);
        Link(before) = item;
    }

    // Goes in front of the first item it is less than, so after all items
    // equal to it: a list built this way keeps equal items in adding order.
    void AddOrdered(T* item) {
        if (top == nullptr || *item < *GetTop()) {
            AddTop(item);
            return;
        }
        LDEBUGMUSTBEHEAPPTR(item);
        T* before = GetTop();
        while (Next(before) != nullptr && !(*item < *Next(before))) before = Next(before);
        Link(item) = Link(before);
        Link(before) = item;
    }

    // Moves the iterator to the following item first, so a walk can go on.
    // The detached item keeps its link until it is added again.
    T* Detach(LListIterator<T>& at) {
        T* current = at.GetPtr();
        if (current == nullptr) return nullptr;
        at.Next();
        if (current == GetTop()) {
            top = Link(current);
            return current;
        }
        T* before = GetTop();
        while (before != nullptr && Next(before) != current) before = Next(before);
        if (before == nullptr) return nullptr;
        Link(before) = Link(current);
        return current;
    }

    T* DetachTop() {
        T* item = GetTop();
        if (item != nullptr) top = Link(item);
        return item;
    }

    T* DetachBottom() {
        T* item = GetTop();
        if (item == nullptr) return nullptr;
        if (Next(item) == nullptr) {
            top = nullptr;
            return item;
        }
        T* before = item;
        while (Next(Next(before)) != nullptr) before = Next(before);
        T* last = Next(before);
        Link(before) = nullptr;
        return last;
    }

    void MergeBottom(LList& other) {
        T* last = GetBottom();
        if (last == nullptr)
            top = other.top;
        else
            Link(last) = other.top;
        other.top = nullptr;
    }

    // Stable: `less(a, b)` answers true only when a must stand before b, and
    // is always asked with the item that came later in the list first. A
    // merge sort of the links: n log n comparisons, nothing allocated. While
    // it runs the list reads as empty. Returns whether any item moved.
    bool Sort(bool (*less)(const T&, const T&)) { return SortBy(less); }

    template <class C>
    bool Sort(C& object, bool (C::*less)(const T&, const T&)) {
        return SortBy([&object, less](const T& a, const T& b) { return (object.*less)(a, b); });
    }

    template <class K>
    T* FindMatch(K key) {
        for (LListIterator<T> it(*this); it.IsValid(); it.Next()) {
            if (it.Get() == key) return it.GetPtr();
        }
        return nullptr;
    }

    template <class K>
    bool DeleteMatchSingle(const K& key) {
        for (void** link = &top; *link != nullptr; link = &Link(static_cast<T*>(*link))) {
            T* item = static_cast<T*>(*link);
            if (!(*item == key)) continue;
            *link = Link(item);
            delete item;
            return true;
        }
        return false;
    }

private:
    static T* Next(const T* item) { return LListable::NextOf(item); }
    static void*& Link(T* item) { return LListable::LinkOf(item); }

    // Bottom-up: runs of width 1, 2, 4, ... are merged pairwise in one walk
    // each, until one merge covers the whole list. Every item of the right
    // run came after every item of the left one, so asking less(right, left)
    // and taking the left item on a tie keeps equal items in their order.
    template <class Less>
    bool SortBy(Less less) {
        T* list = GetTop();
        top = nullptr;
        bool moved = false;
        for (std::uint64_t width = 1; list != nullptr; width *= 2) {
            T* left = list;
            T* tail = nullptr;
            list = nullptr;
            std::uint64_t merges = 0;
            while (left != nullptr) {
                ++merges;
                T* right = left;
                std::uint64_t leftSize = 0;
                while (right != nullptr && leftSize < width) {
                    right = Next(right);
                    ++leftSize;
                }
                std::uint64_t rightSize = width;
                while (leftSize > 0 || (rightSize > 0 && right != nullptr)) {
                    T* taken;
                    const bool fromRight = leftSize == 0 ||
                                           (rightSize > 0 && right != nullptr && less(*right, *left));
                    if (fromRight) {
                        if (leftSize > 0) moved = true;
                        taken = right;
                        right = Next(right);
                        --rightSize;
                    } else {
                        taken = left;
                        left = Next(left);
                        --leftSize;
                    }
                    if (tail == nullptr)
                        list = taken;
                    else
                        Link(tail) = taken;
                    tail = taken;
                }
                left = right;
            }
            Link(tail) = nullptr;
            if (merges <= 1) break;
        }
        top = list;
        return moved;
    }

    void* top = nullptr;

    friend class LListIterator<T>;
    friend class LListConstIterator<T>;
    friend class LListDeleteIterator<T>;
    friend class LListAddIterator<T>;
};

// List item that refers to an object it does not own.
template <class T>
class LListableRef : public LRef<T>, public LListable {
public:
    explicit LListableRef(T* object) : LRef<T>(object) {}
};

// A list of references: clearing or destroying it deletes the reference items,
// never the objects they name.
template <class T>
class LRefList : public LList<LListableRef<T>> {};

// List item that owns a heap object and deletes it with itself. It is never
// copied: two items would delete one object.
template <class T>
class LListablePtr : public LRef<T>, public LListable {
public:
    explicit LListablePtr(T* object) : LRef<T>(object) { LDEBUGMUSTBEHEAPPTR(object); }
    ~LListablePtr() {
        if (this->ptr != nullptr) delete this->ptr;
    }

    LListablePtr(const LListablePtr&) = delete;
    LListablePtr& operator=(const LListablePtr&) = delete;
};

// Replaces the content of `destination` with copies of the items of `source`,
// in order; how deep each copy goes is up to the item's copy constructor.
// Copying a list onto itself leaves it as it is.
template <class T>
void LListCopy(LList<T>& destination, const LList<T>& source) {
    if (&destination == &source) return;
    LListAddIterator<T> tail(destination);
    for (LListConstIterator<T> it(source); it.IsValid(); it.Next()) tail.Add(new T(it.Get()));
}

#include "library/foundation/list_iterators.h"

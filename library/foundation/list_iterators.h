#pragma once
// Forward iterators over LList. They keep no copy, count or change record of
// the list: each holds a single pointer, and every step takes constant time.
#include "library/foundation/debug.h"
#include "library/foundation/list.h"

// Remembers only its current item; null means past the end.
template <class T>
class LListIterator : public LDebugObject {
public:
    LListIterator() = default;
    LListIterator(LList<T>& list) : current(list.GetTop()) {}
    LListIterator(T* item) : current(item) {}
    LListIterator(const LListIterator&) = default;

    void Reset(const LList<T>& list) { current = list.GetTop(); }

    bool IsValid() const { return current != nullptr; }

    void Next() {
        if (current == nullptr) return;
        LDebugObjectTestObjectExists(static_cast<const LListable*>(current));
        current = LListable::NextOf(current);
    }

    T* GetPtr() {
        if (current != nullptr) LDebugObjectTestObjectExists(static_cast<const LListable*>(current));
        return current;
    }
    T* operator->() { return GetPtr(); }

    // Only while there is a current item.
    T& Get() { return *GetPtr(); }
    T& operator*() { return *GetPtr(); }

private:
    T* current = nullptr;
};

// Read-only walk; its step reports whether an item is current afterwards.
template <class T>
class LListConstIterator : public LDebugObject {
public:
    LListConstIterator() = default;
    LListConstIterator(const LList<T>& list) : current(list.GetTop()) {}

    void Reset(const LList<T>& list) { current = list.GetTop(); }

    bool IsValid() const { return current != nullptr; }

    bool Next() {
        if (current == nullptr) return false;
        LDebugObjectTestObjectExists(static_cast<const LListable*>(current));
        current = LListable::NextOf(current);
        return current != nullptr;
    }

    const T* GetPtr() const {
        if (current != nullptr) LDebugObjectTestObjectExists(static_cast<const LListable*>(current));
        return current;
    }
    const T* operator->() const { return GetPtr(); }

    // Only while there is a current item.
    const T& Get() const { return *GetPtr(); }
    const T& operator*() const { return *GetPtr(); }

private:
    const T* current = nullptr;
};

// Stands on the link that holds the current item (the list's top, later the
// link of the item before), so it can delete or detach that item in constant
// time and go on with the one that followed. After Delete or Detach it already
// stands on that following item: a Next would pass over it unseen.
template <class T>
class LListDeleteIterator {
public:
    LListDeleteIterator(LList<T>& list) : link(&list.top) {}

    bool IsValid() const { return *link != nullptr; }

    T* GetPtr() {
        T* item = Current();
        if (item != nullptr) LDebugObjectTestObjectExists(static_cast<const LListable*>(item));
        return item;
    }
    T* operator->() { return GetPtr(); }

    void Next() {
        T* item = GetPtr();
        if (item == nullptr) return;
        link = &LListable::LinkOf(item);
    }

    void Delete() { delete Detach(); }

    // The caller owns the returned item; its link still names its former
    // successor until it is added somewhere again.
    T* Detach() {
        T* item = GetPtr();
        if (item == nullptr) return nullptr;
        *link = LListable::LinkOf(item);
        return item;
    }

private:
    T* Current() const { return static_cast<T*>(*link); }

    void** link;
};

// Rebuilds a list from its start, appending in constant time. It empties the
// list when created; while it is in use nothing else may change the list.
template <class T>
class LListAddIterator {
public:
    LListAddIterator(LList<T>& list) {
        list.Clear();
        last = &list.top;
    }

    void Add(T* item) {
        LDEBUGMUSTBEHEAPPTR(item);
        *last = item;
        LListable::LinkOf(item) = nullptr;
        last = &LListable::LinkOf(item);
    }

private:
    void** last;
};

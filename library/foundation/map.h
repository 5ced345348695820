#pragma once
// A small association list for a handful of entries, searched linearly. New
// keys go to the head, so the list runs from the newest key to the oldest.
// Values that are pointers are not owned.

#include <cstdint>
#include <cstring>

#include "library/foundation/list.h"
#include "library/foundation/list_iterators.h"
#include "library/foundation/string_helpers.h"

// A text key kept in a fixed 260-byte array: longer keys are stored cut at
// 259 bytes, so a later lookup with the full key does not find them.
template <class T>
class LMapStringKeyTemplate;

template <>
class LMapStringKeyTemplate<char> {
public:
    LMapStringKeyTemplate(const char* text) { tstrlcpy(key, text, sizeof(key)); }

    bool operator==(const char* other) const { return strcmp(key, other) == 0; }

    const char* c_str() const { return key; }

private:
    char key[260];
};

template <class K, class V>
class LMap {
public:
    class Node : public LListable {
    public:
        template <class KeyArg, class ValueArg>
        Node(const KeyArg& key, const ValueArg& value) : key(key), value(value) {}

        K key;
        V value;
    };

    class Iterator : public LListIterator<Node> {
    public:
        explicit Iterator(LMap& map) : LListIterator<Node>(map.list) {}
    };

    class ConstIterator : public LListConstIterator<Node> {
    public:
        explicit ConstIterator(const LMap& map) : LListConstIterator<Node>(map.list) {}
    };

    LMap() = default;
    ~LMap() = default;

    LMap(const LMap&) = delete;
    LMap& operator=(const LMap&) = delete;

    bool IsEmpty() const { return list.IsEmpty(); }
    std::uint64_t GetSize() const { return list.GetSize(); }
    void Clear() { list.Clear(); }

    template <class KeyArg>
    bool DoesExist(const KeyArg& key) const {
        return FindNode(key) != nullptr;
    }

    // The value of the first node from the head whose key equals key, or the
    // fallback reference itself.
    template <class KeyArg>
    V& GetValue(const KeyArg& key, V& fallback) {
        Node* node = FindNode(key);
        return node != nullptr ? node->value : fallback;
    }

    template <class KeyArg>
    const V& GetValue(const KeyArg& key, const V& fallback) const {
        const Node* node = FindNode(key);
        return node != nullptr ? node->value : fallback;
    }

    template <class KeyArg, class ValueArg>
    void SetValue(const KeyArg& key, const ValueArg& value) {
        Node* node = FindNode(key);
        if (node != nullptr) {
            node->value = value;
            return;
        }
        list.Add(new Node(key, value));
    }

    // Deletes the first node whose key equals key.
    template <class KeyArg>
    void Delete(const KeyArg& key) {
        for (LListDeleteIterator<Node> it(list); it.IsValid(); it.Next()) {
            if (it.GetPtr()->key == key) {
                it.Delete();
                return;
            }
        }
    }

private:
    template <class KeyArg>
    Node* FindNode(const KeyArg& key) const {
        for (LListConstIterator<Node> it(list); it.IsValid(); it.Next()) {
            if (it.Get().key == key) return const_cast<Node*>(it.GetPtr());
        }
        return nullptr;
    }

    LList<Node> list;
};

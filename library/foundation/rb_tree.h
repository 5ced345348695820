#pragma once
// An ordered red-black tree from string keys (LStringLongKeyTemplate<char>) to
// owned values. Keys compare by strcmp; equal keys may stand side by side and
// an in-order walk meets them in the order they were added. Nodes are never
// removed one by one: the tree only grows until it is destroyed.

#include <utility>

#include "library/foundation/string_long.h"
#include "library/foundation/string_long_key.h"

template <class K, class V>
class LRBTree;

// A new node is red and unlinked. It owns its value (which may be null).
template <class K, class V>
class LRBTreeNodeItem {
public:
    template <class KeyText>
    LRBTreeNodeItem(KeyText&& keyText, V* value) : key(std::forward<KeyText>(keyText)), value(value) {}

    ~LRBTreeNodeItem() { delete value; }

    LRBTreeNodeItem(const LRBTreeNodeItem&) = delete;
    LRBTreeNodeItem& operator=(const LRBTreeNodeItem&) = delete;

    K key;
    V* value;
    bool red = true;
    LRBTreeNodeItem* left = nullptr;
    LRBTreeNodeItem* right = nullptr;
    LRBTreeNodeItem* parent = nullptr;
};

template <class K, class V>
class LRBTree {
public:
    using Node = LRBTreeNodeItem<K, V>;

    LRBTree() = default;
    ~LRBTree() { DeleteNodeTree(root); }

    LRBTree(const LRBTree&) = delete;
    LRBTree& operator=(const LRBTree&) = delete;

    void Add(const char* key, V* value) { Add(new Node(key, value)); }

    // Moves the key's text into the node; the caller's string is left empty.
    void Add(LStringLongTemplate<char>& key, V* value) { Add(new Node(key, value)); }

    // Equal keys go right, so a new key lands after every key equal to it.
    void Add(Node* node) {
        Node* parent = nullptr;
        Node** link = &root;
        while (*link != nullptr) {
            parent = *link;
            link = parent->key.CompareOrdered(node->key) > 0 ? &parent->left : &parent->right;
        }
        node->parent = parent;
        *link = node;
        Rebalance(node);
    }

    // Replaces the value of the first equal key met on the search path (its
    // old value is deleted), or inserts a new node as Add would.
    void UpdateOrAdd(const char* key, V* value) {
        Node* parent = nullptr;
        Node** link = &root;
        while (*link != nullptr) {
            parent = *link;
            const int cmp = parent->key.CompareOrdered(key);
            if (cmp == 0) {
                if (parent->value != value) {
                    delete parent->value;
                    parent->value = value;
                }
                return;
            }
            link = cmp > 0 ? &parent->left : &parent->right;
        }
        Node* node = new Node(key, value);
        node->parent = parent;
        *link = node;
        Rebalance(node);
    }

    V* Find(const char* key) const {
        Node* node = FindNode(key);
        return node != nullptr ? node->value : nullptr;
    }

    // With several equal keys, whichever is met first on the search path.
    Node* FindNode(const char* key) const {
        Node* node = root;
        while (node != nullptr) {
            const int cmp = node->key.CompareOrdered(key);
            if (cmp == 0) return node;
            node = cmp < 0 ? node->right : node->left;
        }
        return nullptr;
    }

    Node* GetRoot() const { return root; }

    static Node* Minimum(Node* node) {
        if (node == nullptr) return nullptr;
        while (node->left != nullptr) node = node->left;
        return node;
    }

    // Null after the last node.
    static Node* Successor(Node* node) {
        if (node->right != nullptr) return Minimum(node->right);
        Node* parent = node->parent;
        while (parent != nullptr && node == parent->right) {
            node = parent;
            parent = parent->parent;
        }
        return parent;
    }

    void RotateLeft(Node* x) {
        if (x == nullptr || x->right == nullptr) return;
        Node* y = x->right;
        x->right = y->left;
        if (y->left != nullptr) y->left->parent = x;
        Replace(x, y);
        y->left = x;
        x->parent = y;
    }

    void RotateRight(Node* x) {
        if (x == nullptr || x->left == nullptr) return;
        Node* y = x->left;
        x->left = y->right;
        if (y->right != nullptr) y->right->parent = x;
        Replace(x, y);
        y->right = x;
        x->parent = y;
    }

    // The insertion fix-up: restores "no red node has a red child" upwards
    // from the new red node x; a missing uncle counts as black.
    void Rebalance(Node* x) {
        while (x != root && IsRed(x->parent)) {
            Node* parent = x->parent;
            Node* grandparent = parent->parent;
            if (parent == grandparent->left) {
                Node* uncle = grandparent->right;
                if (IsRed(uncle)) {
                    parent->red = false;
                    uncle->red = false;
                    grandparent->red = true;
                    x = grandparent;
                    continue;
                }
                if (x == parent->right) {
                    x = parent;
                    RotateLeft(x);
                }
                x->parent->red = false;
                x->parent->parent->red = true;
                RotateRight(x->parent->parent);
            } else {
                Node* uncle = grandparent->left;
                if (IsRed(uncle)) {
                    parent->red = false;
                    uncle->red = false;
                    grandparent->red = true;
                    x = grandparent;
                    continue;
                }
                if (x == parent->left) {
                    x = parent;
                    RotateRight(x);
                }
                x->parent->red = false;
                x->parent->parent->red = true;
                RotateLeft(x->parent->parent);
            }
        }
        root->red = false;
        root->parent = nullptr;
    }

    // Deletes the node's value, then the node.
    static void FreeNode(Node* node) { delete node; }

    // Post-order: children before their parent.
    static void DeleteNodeTree(Node* node) {
        if (node == nullptr) return;
        DeleteNodeTree(node->left);
        DeleteNodeTree(node->right);
        FreeNode(node);
    }

private:
    static bool IsRed(const Node* node) { return node != nullptr && node->red; }

    // Puts y where x hangs (under x's parent, or as the root).
    void Replace(Node* x, Node* y) {
        y->parent = x->parent;
        if (x->parent == nullptr) {
            root = y;
        } else if (x == x->parent->left) {
            x->parent->left = y;
        } else {
            x->parent->right = y;
        }
    }

    Node* root = nullptr;
};

// Walks the tree in key order, from its minimum.
template <class K, class V>
class LRBTreeConstIterator {
public:
    using Tree = LRBTree<K, V>;
    using Node = typename Tree::Node;

    explicit LRBTreeConstIterator(const Tree& tree) : current(Tree::Minimum(tree.GetRoot())), tree(&tree) {}

    bool IsValid() const { return tree != nullptr && current != nullptr; }

    bool Next() {
        if (current == nullptr) return false;
        current = Tree::Successor(current);
        return current != nullptr;
    }

    // Only while there is a current node.
    const K& GetKey() const { return current->key; }
    V* Get() const { return current->value; }

private:
    Node* current;
    const Tree* tree;
};

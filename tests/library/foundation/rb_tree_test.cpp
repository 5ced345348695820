/*
 * Tests the red-black tree keyed by long strings, whose nodes own Tracked values. After every
 * insert or update, IsRedBlackTree checks the colour rules, key order and parent links through the
 * recursive BlackHeight. Walk lists the entries in iterator order so they can be compared with an
 * expected sorted list. Tracked::live counts the values still alive, which shows that replaced
 * values and destroyed trees free what they own.
 */
#include "library/foundation/rb_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A value that counts the live instances, to follow the tree's ownership.
struct Tracked {
    // live is a static count shared by every test in the process.
    explicit Tracked(int id) : id(id) { ++live; }
    ~Tracked() { --live; }
    int id;
    static int live;
};
int Tracked::live = 0;

using Tree = LRBTree<LStringLongKeyTemplate<char>, Tracked>;
using Node = Tree::Node;
using Iterator = LRBTreeConstIterator<LStringLongKeyTemplate<char>, Tracked>;

// Checks the red-black properties and the links below node; answers the
// number of black nodes on every path down to a missing child, or -1.
int BlackHeight(const Node* node, const Node* parent, std::string& fault) {
    // A missing child counts as one black leaf, so a lone black node answers 1 + 1 = 2.
    if (node == nullptr) return 1;
    // Checking each child's parent link catches a rotation that relinks a node without updating
    // the node's back pointer.
    if (node->parent != parent) {
        fault = "parent link of " + std::string(node->key.GetKey().c_str());
        return -1;
    }
    if (node->red && ((node->left != nullptr && node->left->red) || (node->right != nullptr && node->right->red))) {
        fault = "red node with a red child: " + std::string(node->key.GetKey().c_str());
        return -1;
    }
    // Only direct children are compared, with strict tests, so equal keys may sit on either side.
    if (node->left != nullptr && node->left->key.CompareOrdered(node->key) > 0) {
        fault = "left child above its parent";
        return -1;
    }
    if (node->right != nullptr && node->right->key.CompareOrdered(node->key) < 0) {
        fault = "right child below its parent";
        return -1;
    }
    const int left = BlackHeight(node->left, node, fault);
    const int right = BlackHeight(node->right, node, fault);
    if (left < 0 || right < 0) return -1;
    if (left != right) {
        fault = "black heights differ below " + std::string(node->key.GetKey().c_str());
        return -1;
    }
    // Red nodes add nothing to the count, so both subtrees must carry the same number of black
    // nodes.
    return left + (node->red ? 0 : 1);
}

::testing::AssertionResult IsRedBlackTree(const Tree& tree) {
    const Node* root = tree.GetRoot();
    if (root == nullptr) return ::testing::AssertionSuccess();
    if (root->red) return ::testing::AssertionFailure() << "red root";
    std::string fault;
    if (BlackHeight(root, nullptr, fault) < 0) return ::testing::AssertionFailure() << fault;
    return ::testing::AssertionSuccess();
}

std::vector<std::pair<std::string, int>> Walk(const Tree& tree) {
    std::vector<std::pair<std::string, int>> entries;
    for (Iterator it(tree); it.IsValid(); it.Next()) {
        // A null value is listed with id -1.
        entries.emplace_back(it.GetKey().GetKey().c_str(), it.Get() != nullptr ? it.Get()->id : -1);
    }
    return entries;
}

std::string KeyOf(int n) {
    char key[16];
    // Zero-padding to five digits makes string order match numeric order, for example k00009
    // before k00010.
    snprintf(key, sizeof(key), "k%05d", n);
    return key;
}

int Depth(const Node* node) {
    if (node == nullptr) return 0;
    // Counts nodes on the longest path; an empty tree has depth 0.
    return 1 + std::max(Depth(node->left), Depth(node->right));
}

TEST(RedBlackTree, StaysBalancedAfterEveryInsert) {
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    std::vector<int> ascending(1000);
    for (int i = 0; i < 1000; ++i) ascending[i] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));
    std::vector<int> withRepeats;
    std::mt19937 random(777);
    // 1000 draws from 50 values, so keys repeat many times and duplicate handling is exercised.
    for (int i = 0; i < 1000; ++i) withRepeats.push_back(static_cast<int>(random() % 50));
    std::vector<int> zigzag;
    for (int i = 0; i < 500; ++i) {
        zigzag.push_back(i);
        zigzag.push_back(999 - i);
    }
    const Case cases[] = {
        {"ascending", ascending},     {"descending", descending}, {"random", shuffled},
        {"random repeats", withRepeats}, {"zigzag", zigzag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // The tree takes ownership; the id is the insertion index, which the walk uses to
            // check the order of equal keys.
            tree.Add(KeyOf(c.keys[i]).c_str(), new Tracked(static_cast<int>(i)));
            ASSERT_TRUE(IsRedBlackTree(tree)) << "after insert " << i;
        }
        // A red-black tree of n nodes is at most 2 log2(n + 1) deep.
        EXPECT_LE(Depth(tree.GetRoot()), 20);

        // In key order, equal keys in the order they were added.
        std::vector<std::pair<std::string, int>> expected;
        for (size_t i = 0; i < c.keys.size(); ++i) expected.emplace_back(KeyOf(c.keys[i]), static_cast<int>(i));
        // stable_sort keeps equal keys in insertion order, which is where Add places a repeated
        // key.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ(Walk(tree), expected);
    }
    // Every local tree has been destroyed by now, so all values must have been deleted.
    EXPECT_EQ(Tracked::live, 0) << "destroying the tree frees every value";
}

TEST(RedBlackTree, UpdateOrAddReplacesOrInsertsAndStaysBalanced) {
    Tree tree;
    std::mt19937 random(4242);
    std::vector<int> latest(200, -1);
    for (int i = 0; i < 2000; ++i) {
        const int key = static_cast<int>(random() % 200);
        // 2000 updates over 200 keys: each one either adds a node or replaces the value of an
        // existing node. latest holds the last id per key, with -1 for a key never drawn.
        tree.UpdateOrAdd(KeyOf(key).c_str(), new Tracked(i));
        latest[key] = i;
        ASSERT_TRUE(IsRedBlackTree(tree)) << "after update " << i;
    }
    std::vector<std::pair<std::string, int>> expected;
    for (int key = 0; key < 200; ++key) {
        if (latest[key] >= 0) expected.emplace_back(KeyOf(key), latest[key]);
    }
    EXPECT_EQ(Walk(tree), expected) << "one entry per key holding its last value";
    // One live value per key shows that each replaced value was deleted.
    EXPECT_EQ(Tracked::live, static_cast<int>(expected.size())) << "replaced values are deleted";
}

TEST(RedBlackTree, UpdateOrAddWithTheStoredValueKeepsIt) {
    Tree tree;
    Tracked* value = new Tracked(1);
    tree.UpdateOrAdd("a", value);
    // Passing the stored pointer again must not delete it, or Find would answer freed memory.
    tree.UpdateOrAdd("a", value);
    ASSERT_EQ(tree.Find("a"), value);
    EXPECT_EQ(tree.Find("a")->id, 1);
}

TEST(RedBlackTree, EqualKeysStaySideBySide) {
    Tree tree;
    tree.Add("b", new Tracked(0));
    tree.Add("a", new Tracked(1));
    tree.Add("a", new Tracked(2));
    tree.Add("c", new Tracked(3));
    tree.Add("a", new Tracked(4));
    const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"a", 2}, {"a", 4}, {"b", 0}, {"c", 3}};
    EXPECT_EQ(Walk(tree), expected);
    ASSERT_NE(tree.FindNode("a"), nullptr);
    EXPECT_STREQ(tree.FindNode("a")->key.GetKey().c_str(), "a");

    // UpdateOrAdd changes only the equal key met first on the search path.
    Node* first = tree.FindNode("a");
    tree.UpdateOrAdd("a", new Tracked(9));
    // The value is replaced in place on the existing node: there is still exactly one 9 and still
    // five entries.
    EXPECT_EQ(first->value->id, 9);
    int nines = 0;
    for (const auto& entry : Walk(tree)) nines += entry.second == 9;
    EXPECT_EQ(nines, 1);
    EXPECT_EQ(Walk(tree).size(), 5u);
}

TEST(RedBlackTree, LookupsOfAbsentKeysAnswerNull) {
    Tree empty;
    EXPECT_EQ(empty.Find("a"), nullptr);
    EXPECT_EQ(empty.FindNode("a"), nullptr);

    Tree tree;
    // Each value's id is the character code of its key.
    for (const char* key : {"m", "c", "x", "a"}) tree.Add(key, new Tracked(key[0]));
    struct Case {
        const char* key;
        int id;  // -1: absent
    };
    // "M" is absent, so keys compare case-sensitively; "" and "zz" fall below and above every
    // stored key.
    const Case cases[] = {{"m", 'm'}, {"a", 'a'}, {"x", 'x'}, {"b", -1}, {"", -1}, {"zz", -1}, {"M", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Tracked* value = tree.Find(c.key);
        if (c.id < 0) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->id, c.id);
        }
    }
}

TEST(RedBlackTree, NullValuesAreAllowed) {
    Tree tree;
    tree.Add("a", nullptr);
    // Find answers null both for a missing key and for a stored null, so FindNode is needed to
    // tell the two apart.
    EXPECT_NE(tree.FindNode("a"), nullptr);
    EXPECT_EQ(tree.Find("a"), nullptr);
    tree.UpdateOrAdd("a", new Tracked(5));
    EXPECT_EQ(tree.Find("a")->id, 5);
}

TEST(RedBlackTree, AddingAStringKeyMovesItsText) {
    Tree tree;
    LStringLongTemplate<char> key("moved");
    // Adding a string object moves its buffer into the tree, leaving the caller's key empty with a
    // null pointer.
    tree.Add(key, new Tracked(1));
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(key.get(), nullptr);
    ASSERT_NE(tree.Find("moved"), nullptr);
}

TEST(RedBlackTree, IteratorOverAnEmptyTree) {
    Tree tree;
    Iterator it(tree);
    EXPECT_FALSE(it.IsValid());
    // Next on an iterator with nothing left answers false and stays invalid.
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.IsValid());
}

TEST(RedBlackTree, MinimumAndSuccessor) {
    Tree tree;
    for (const char* key : {"d", "b", "f", "a", "c", "e", "g"}) tree.Add(key, nullptr);
    // Minimum walks to the leftmost node, and Successor steps through the tree in key order,
    // answering null after the last node.
    Node* node = Tree::Minimum(tree.GetRoot());
    std::string order;
    for (; node != nullptr; node = Tree::Successor(node)) order += node->key.GetKey().c_str();
    EXPECT_EQ(order, "abcdefg");
    EXPECT_EQ(Tree::Minimum(nullptr), nullptr);
}

TEST(RedBlackTree, RotationsTolerateMissingNodes) {
    Tree tree;
    // Rotating a null node, or a node without the child the rotation needs, leaves the tree
    // unchanged.
    tree.RotateLeft(nullptr);
    tree.RotateRight(nullptr);
    tree.Add("a", nullptr);
    Node* root = tree.GetRoot();
    tree.RotateLeft(root);  // no right child
    tree.RotateRight(root);  // no left child
    EXPECT_EQ(tree.GetRoot(), root);

    // A rotation keeps the in-order sequence and moves the root.
    tree.Add("b", nullptr);
    // "b" is the right child of root "a", so a left rotation makes "b" the root with a null parent
    // and "a" as its left child; RotateRight then undoes it.
    tree.RotateLeft(tree.GetRoot());
    EXPECT_STREQ(tree.GetRoot()->key.GetKey().c_str(), "b");
    EXPECT_EQ(tree.GetRoot()->parent, nullptr);
    EXPECT_EQ(tree.GetRoot()->left->parent, tree.GetRoot());
    EXPECT_EQ(Walk(tree).size(), 2u);
    tree.RotateRight(tree.GetRoot());
    EXPECT_STREQ(tree.GetRoot()->key.GetKey().c_str(), "a");
}

}  // namespace

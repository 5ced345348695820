/*
 * Checks a key/value map template whose iteration order is the order of its nodes: new keys go to
 * the head, and replacing a key's value keeps its node where it is. Lookups take a fallback
 * reference that is handed back for absent keys. Integer, string-key and string-value
 * instantiations are tested, including comparison of string keys by text and cutting of long keys.
 */
#include "library/foundation/map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/foundation/string_long.h"
#include "library/foundation/string_short.h"

namespace {

template <class K, class V>
std::vector<K> KeysInOrder(LMap<K, V>& map) {
    std::vector<K> keys;
    for (typename LMap<K, V>::Iterator it(map); it.IsValid(); it.Next()) keys.push_back(it->key);
    return keys;
}

TEST(Map, NewKeysGoToTheHead) {
    LMap<int, int> map;
    EXPECT_TRUE(map.IsEmpty());
    map.SetValue(1, 10);
    map.SetValue(2, 20);
    map.SetValue(3, 30);
    EXPECT_FALSE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 3u);
    // Three inserts read back newest first: 3, 2, 1.
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{3, 2, 1}));

    std::vector<int> values;
    const LMap<int, int>& constMap = map;
    for (LMap<int, int>::ConstIterator it(constMap); it.IsValid(); it.Next()) values.push_back(it->value);
    EXPECT_EQ(values, (std::vector<int>{30, 20, 10}));
}

TEST(Map, SettingAnExistingKeyReplacesTheValueInPlace) {
    LMap<int, int> map;
    map.SetValue(1, 10);
    map.SetValue(2, 20);
    // Key 1 already exists, so its value becomes 11 without adding a node.
    map.SetValue(1, 11);
    EXPECT_EQ(map.GetSize(), 2u);
    EXPECT_EQ(KeysInOrder(map), (std::vector<int>{2, 1})) << "the node keeps its place";
    int fallback = -1;
    EXPECT_EQ(map.GetValue(1, fallback), 11);
}

TEST(Map, AbsentKeyAnswersTheFallbackReferenceItself) {
    LMap<int, int> map;
    map.SetValue(1, 10);
    int fallback = -1;
    // Compares addresses: for an absent key GetValue returns the fallback object itself, not a
    // copy, and the const overload does the same.
    EXPECT_EQ(&map.GetValue(7, fallback), &fallback);
    const LMap<int, int>& constMap = map;
    const int constFallback = -2;
    EXPECT_EQ(&constMap.GetValue(7, constFallback), &constFallback);
    EXPECT_NE(&map.GetValue(1, fallback), &fallback);
    map.GetValue(1, fallback) = 12;  // the reference is the stored value
    EXPECT_EQ(map.GetValue(1, fallback), 12);
}

TEST(Map, DeleteAndClear) {
    struct Case {
        const char* name;
        std::vector<int> deletes;
        std::vector<int> remaining;
    };
    // The map starts as {3, 2, 1} because new keys go to the head; deleting an absent key, or the
    // same key twice, leaves the rest untouched.
    const Case cases[] = {
        {"absent key changes nothing", {9}, {3, 2, 1}},
        {"head", {3}, {2, 1}},
        {"middle", {2}, {3, 1}},
        {"tail", {1}, {3, 2}},
        {"twice", {2, 2}, {3, 1}},
        {"all", {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMap<int, int> map;
        for (int key : {1, 2, 3}) map.SetValue(key, key * 10);
        for (int key : c.deletes) map.Delete(key);
        EXPECT_EQ(KeysInOrder(map), c.remaining);
        for (int key : c.deletes) EXPECT_FALSE(map.DoesExist(key));
        for (int key : c.remaining) EXPECT_TRUE(map.DoesExist(key));
    }
    LMap<int, int> map;
    map.SetValue(1, 1);
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
}

TEST(Map, PointerValuesAreNotOwned) {
    int a = 1;
    int b = 2;
    {
        LMap<int, int*> map;
        // Stores addresses of stack ints; the map must not delete them when a node goes or when
        // the map is destroyed.
        map.SetValue(1, &a);
        map.SetValue(2, &b);
        map.Delete(1);
        int* none = nullptr;
        EXPECT_EQ(map.GetValue(2, none), &b);
    }  // deleting a stack address here would fail under the sanitizer
    // a and b are still readable after the map is gone.
    EXPECT_EQ(a + b, 3);
}

TEST(Map, StringKeysCompareByText) {
    LMap<LMapStringKeyTemplate<char>, LStringLongTemplate<char>> shaders;
    const std::string name = "blur";  // a different pointer than the literal below
    shaders.SetValue(name.c_str(), "void main() {}");
    shaders.SetValue("sharpen", "x");
    // Found through a different pointer to the same text, so keys compare by content.
    EXPECT_TRUE(shaders.DoesExist("blur"));
    // A prefix of a stored key does not match.
    EXPECT_FALSE(shaders.DoesExist("blu"));
    LStringLongTemplate<char> none;
    EXPECT_STREQ(shaders.GetValue("blur", none).c_str(), "void main() {}");
    // The same text again replaces the value, and the size stays 2.
    shaders.SetValue("blur", "replaced");
    EXPECT_EQ(shaders.GetSize(), 2u);
    EXPECT_STREQ(shaders.GetValue("blur", none).c_str(), "replaced");
    shaders.Delete("blur");
    EXPECT_FALSE(shaders.DoesExist("blur"));

    LMap<LMapStringKeyTemplate<char>, int> locations;
    locations.SetValue("position", 3);
    int missing = -1;
    EXPECT_EQ(locations.GetValue("position", missing), 3);
    EXPECT_EQ(locations.GetValue("colour", missing), -1);
}

TEST(Map, LongStringKeysAreStoredCut) {
    // 259 copies of 'k' plus 4 more bytes, longer than the stored key can hold.
    const std::string longKey = std::string(259, 'k') + "tail";
    LMap<LMapStringKeyTemplate<char>, unsigned int> map;
    map.SetValue(longKey.c_str(), 1u);
    EXPECT_FALSE(map.DoesExist(longKey.c_str())) << "the stored key is cut at 259 bytes";
    EXPECT_TRUE(map.DoesExist(longKey.substr(0, 259).c_str()));
    // A lookup with the full 263-byte key misses the cut stored key, so a second node is added.
    map.SetValue(longKey.c_str(), 2u);
    EXPECT_EQ(map.GetSize(), 2u) << "a lookup with the full key adds another node";
    LMap<LMapStringKeyTemplate<char>, unsigned int>::Iterator it(map);
    // The iterator starts at the head, the newest node, whose key was also cut to 259 bytes.
    EXPECT_EQ(strlen(it->key.c_str()), 259u);
}

TEST(Map, ShortStringValues) {
    LMap<int, LStringShortTemplate<char>> paths;
    paths.SetValue(4, "/tmp/a.wav");
    // The second value replaces the first under key 4.
    paths.SetValue(4, "/tmp/b.wav");
    LStringShortTemplate<char> none;
    EXPECT_STREQ(paths.GetValue(4, none).c_str(), "/tmp/b.wav");
    EXPECT_EQ(paths.GetSize(), 1u);
}

}  // namespace

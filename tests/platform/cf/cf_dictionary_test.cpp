/*
 * Checks Dictionary, whose keys are Strings. A key given as a String object and the same key given
 * as plain text address one entry, and matching is exact. Values are retained while stored and
 * released on removal. Null values, null keys, keys that are not valid UTF-8 and any change to an
 * immutable copy are refused. A mutable copy changes without touching its source.
 */
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::cf {
namespace {

// Collects the keys as UTF-8 text in the order CopyKeys gives them. The result of As<String> is
// used without a check, so every key must be a String.
std::vector<std::string> KeysOf(const Dictionary* dictionary)
{
    std::vector<std::string> keys;
    OwnedRef<const Array> array(dictionary->CopyKeys());
    for (size_t i = 0; i < array->Count(); ++i)
        keys.push_back(As<String>(array->Get(i))->UTF8());
    return keys;
}

TEST(Dictionary, SetsReplacesAndRemovesByKey)
{
    OwnedRef<Dictionary> dictionary(Dictionary::CreateMutable());
    OwnedRef<const Number> one(Number::CreateInt32(1));
    OwnedRef<const Number> two(Number::CreateInt32(2));
    OwnedRef<const String> key(String::CreateWithCString("b/x"));
    EXPECT_TRUE(dictionary->Set(key.get(), one.get()));
    EXPECT_TRUE(dictionary->Set("a", one.get()));
    EXPECT_TRUE(dictionary->Set("b/x", two.get())); // replaces, by text
    EXPECT_EQ(dictionary->Count(), 2u);
    EXPECT_EQ(dictionary->Get(key.get()), two.get());
    // One is held by the test and by the "a" entry; the reference from the "b/x" entry was
    // released when two replaced it.
    EXPECT_EQ(GetRetainCount(one.get()), 2);
    EXPECT_TRUE(dictionary->Contains("a"));
    EXPECT_FALSE(dictionary->Contains("A")); // keys are exact
    // "b/x" was set before "a" yet is listed after it, so this comparison depends on the order
    // CopyKeys returns.
    EXPECT_EQ((KeysOf(dictionary.get())), (std::vector<std::string>{"a", "b/x"}));
    EXPECT_TRUE(dictionary->Remove("a"));
    // Removing an absent key still reports success; a missing key is not treated as an error.
    EXPECT_TRUE(dictionary->Remove("missing"));
    EXPECT_EQ(dictionary->Get("a"), nullptr);
    EXPECT_EQ(GetRetainCount(one.get()), 1);
}

TEST(Dictionary, RefusesNullsBadKeysAndChangesOfImmutableCopies)
{
    OwnedRef<Dictionary> dictionary(Dictionary::CreateMutable());
    OwnedRef<const Number> one(Number::CreateInt32(1));
    EXPECT_FALSE(dictionary->Set("k", nullptr));
    EXPECT_FALSE(dictionary->Set(static_cast<const String*>(nullptr), one.get()));
    // A lone 0xFF byte is not valid UTF-8, so no String key can be made from it and the Set is
    // refused.
    EXPECT_FALSE(dictionary->Set(std::string_view("\xFF"), one.get()));
    EXPECT_EQ(dictionary->Get(static_cast<const String*>(nullptr)), nullptr);

    dictionary->Set("k", one.get());
    OwnedRef<const Dictionary> fixed(Dictionary::CreateCopy(dictionary.get()));
    // The const_cast reaches the mutating calls on an immutable copy, to show that the object
    // itself refuses them.
    auto* cheat = const_cast<Dictionary*>(fixed.get());
    EXPECT_FALSE(cheat->Set("j", one.get()));
    EXPECT_FALSE(cheat->Remove("k"));
    EXPECT_FALSE(cheat->RemoveAll());
    EXPECT_EQ(fixed->Count(), 1u);
}

TEST(Dictionary, MutableCopyIsIndependentOfItsSource)
{
    OwnedRef<Dictionary> source(Dictionary::CreateMutable());
    OwnedRef<const Number> one(Number::CreateInt32(1));
    source->Set("k", one.get());
    OwnedRef<Dictionary> copy(Dictionary::CreateMutableCopy(source.get()));
    copy->Set("j", one.get());
    copy->Remove("k");
    EXPECT_EQ((KeysOf(source.get())), (std::vector<std::string>{"k"}));
    EXPECT_EQ((KeysOf(copy.get())), (std::vector<std::string>{"j"}));
    EXPECT_TRUE(copy->RemoveAll());
    // After RemoveAll on the copy, one is still held twice: by the test and by the source's "k"
    // entry.
    EXPECT_EQ(GetRetainCount(one.get()), 2);
}

} // namespace
} // namespace platform::cf

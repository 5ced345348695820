/*
 * Unit tests of Dictionary and of reference counting on xpc objects, with no connection involved.
 * The tests store and read back each kind of value. They check the key-length and zero-byte rules,
 * replacement of a key's value and kind, empty data, descriptors duplicated both on set and on
 * read, held dictionaries and endpoints, replies made from requests, and when TryRetain succeeds.
 */
#include "platform/xpc/xpc_object.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/xpc/xpc_endpoint.h"

namespace {

using xpc::Dictionary;
using xpc::Ref;
using xpc::Type;

Ref<Dictionary> NewDictionary()
{
    return Ref<Dictionary>::Adopt(Dictionary::Create());
}

TEST(XpcDictionary, StoresEveryKindUnderItsKey)
{
    Ref<Dictionary> d = NewDictionary();
    // Values here are only compared byte for byte after reading back.
    const uint8_t uuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const char bytes[] = {'a', '\0', 'b'};
    ASSERT_TRUE(d->SetBool("bool", true));
    ASSERT_TRUE(d->SetInt64("int64", -5));
    ASSERT_TRUE(d->SetUInt64("uint64", UINT64_MAX));
    ASSERT_TRUE(d->SetDouble("double", 0.55));
    ASSERT_TRUE(d->SetDate("date", 1700000000123456789LL));
    ASSERT_TRUE(d->SetData("data", bytes, sizeof bytes));
    ASSERT_TRUE(d->SetUuid("uuid", uuid));
    ASSERT_TRUE(d->SetString("string", "Zephon Virtual Device"));

    EXPECT_TRUE(d->GetBool("bool"));
    EXPECT_EQ(d->GetInt64("int64"), -5);
    EXPECT_EQ(d->GetUInt64("uint64"), UINT64_MAX);
    EXPECT_EQ(d->GetDouble("double"), 0.55);
    EXPECT_EQ(d->GetDate("date"), 1700000000123456789LL);
    size_t length = 0;
    const void* data = d->GetData("data", &length);
    ASSERT_EQ(length, sizeof bytes);
    EXPECT_EQ(std::string(static_cast<const char*>(data), length), std::string(bytes, sizeof bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->GetUuid("uuid")), 16),
              std::string(reinterpret_cast<const char*>(uuid), 16));
    EXPECT_STREQ(d->GetString("string"), "Zephon Virtual Device");
    // Eight keys were set, one for each kind, so Count is 8.
    EXPECT_EQ(d->Count(), 8u);
}

// "text" and "flag" hold other kinds and "missing" holds nothing; every typed read must give zero,
// false, null or -1.
TEST(XpcDictionary, TypedReadOfAbsentOrOtherKindGivesZero)
{
    Ref<Dictionary> d = NewDictionary();
    d->SetString("text", "x");
    d->SetBool("flag", true);
    for (const char* key : {"text", "flag", "missing"}) {
        SCOPED_TRACE(key);
        size_t length = 99;
        // GetBool is skipped for "flag", which really holds true.
        if (std::string(key) != "flag") {
            EXPECT_FALSE(d->GetBool(key));
        }
        EXPECT_EQ(d->GetInt64(key), 0);
        EXPECT_EQ(d->GetUInt64(key), 0u);
        EXPECT_EQ(d->GetDouble(key), 0.0);
        EXPECT_EQ(d->GetDate(key), 0);
        EXPECT_EQ(d->GetData(key, &length), nullptr);
        // The out-length is written as 0 even on a miss, overwriting 99.
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(d->GetUuid(key), nullptr);
        EXPECT_EQ(d->DupFd(key), -1);
        EXPECT_EQ(d->GetValue(key), nullptr);
    }
    EXPECT_EQ(d->GetString("flag"), nullptr);
    EXPECT_EQ(d->GetValueType("missing"), Type::None);
}

// A key of up to 259 bytes is accepted, the empty one included; 260 bytes or more, or an embedded
// zero byte, is refused.
TEST(XpcDictionary, KeysUpTo259BytesWithoutZeroByte)
{
    struct Case {
        std::string key;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {std::string(259, 'k'), true},
        {std::string(260, 'k'), false},
        {std::string(1000, 'k'), false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.size());
        Ref<Dictionary> d = NewDictionary();
        EXPECT_EQ(d->SetBool(c.key, true), c.accepted);
        EXPECT_EQ(d->SetString(c.key, "v"), c.accepted);
        // A refused key must add nothing, so Count stays 0.
        EXPECT_EQ(d->Count(), c.accepted ? 1u : 0u);
    }
}

TEST(XpcDictionary, SettingAKeyAgainReplacesItsValueAndKind)
{
    Ref<Dictionary> d = NewDictionary();
    d->SetInt64("k", 7);
    // Writing "k" again replaces both the value and its kind, so an Int64 read now gives 0.
    d->SetString("k", "seven");
    EXPECT_EQ(d->Count(), 1u);
    EXPECT_EQ(d->GetValueType("k"), Type::String);
    EXPECT_EQ(d->GetInt64("k"), 0);
    EXPECT_TRUE(d->Remove("k"));
    // Remove reports whether the key existed, so a second call returns false.
    EXPECT_FALSE(d->Remove("k"));
}

TEST(XpcDictionary, EmptyDataIsKeptWithLengthZero)
{
    Ref<Dictionary> d = NewDictionary();
    // A null pointer is accepted only with length 0, which stores empty Data rather than nothing.
    ASSERT_TRUE(d->SetData("AUDIO_DATA", nullptr, 0));
    size_t length = 99;
    d->GetData("AUDIO_DATA", &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(d->GetValueType("AUDIO_DATA"), Type::Data);
    // Null with a nonzero length is refused, as are a null string and a null uuid.
    EXPECT_FALSE(d->SetData("bad", nullptr, 4));
    EXPECT_FALSE(d->SetString("bad", nullptr));
    EXPECT_FALSE(d->SetUuid("bad", nullptr));
}

TEST(XpcDictionary, DescriptorIsDuplicatedOnSetAndOnRead)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Ref<Dictionary> d = NewDictionary();
    // SetFd stores its own duplicate, so the caller's descriptor can be closed right away.
    ASSERT_TRUE(d->SetFd("fd", pipeFds[1]));
    ::close(pipeFds[1]); // the dictionary's copy keeps the pipe open

    int copy = d->DupFd("fd");
    ASSERT_GE(copy, 0);
    // Each read returns a fresh duplicate marked close-on-exec, owned by the caller.
    EXPECT_TRUE(::fcntl(copy, F_GETFD) & FD_CLOEXEC);
    ASSERT_EQ(::write(copy, "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ::close(copy);

    d = Ref<Dictionary>(); // the last copy goes with the dictionary: end of file
    // Once the dictionary's duplicate goes with it, no write end is left, so the read gives end of
    // file.
    EXPECT_EQ(::read(pipeFds[0], &byte, 1), 0);
    ::close(pipeFds[0]);
    // A negative descriptor is refused.
    EXPECT_FALSE(NewDictionary()->SetFd("fd", -1));
}

TEST(XpcDictionary, HoldsEndpointsAndDictionariesButNotItself)
{
    Ref<Dictionary> d = NewDictionary();
    Ref<Dictionary> inner = NewDictionary();
    inner->SetInt64("n", 3);
    Ref<xpc::Endpoint> endpoint = Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Adopt(::open("/dev/null", O_RDONLY)));

    EXPECT_TRUE(d->SetValue("inner", inner.Get()));
    EXPECT_TRUE(d->SetValue("endpoint", endpoint.Get()));
    // A dictionary cannot hold itself, and null cannot be stored.
    EXPECT_FALSE(d->SetValue("self", d.Get()));
    EXPECT_FALSE(d->SetValue("null", nullptr));

    EXPECT_EQ(d->GetValue("inner"), inner.Get());
    EXPECT_EQ(d->GetValue("endpoint"), endpoint.Get());
    EXPECT_EQ(d->GetValueType("endpoint"), Type::Endpoint);
    // The dictionary holds its own references.
    Dictionary* kept = inner.Get();
    inner = Ref<Dictionary>();
    // After the test's reference to inner is dropped, the dictionary's own reference keeps it
    // alive and unchanged.
    EXPECT_EQ(static_cast<Dictionary*>(d->GetValue("inner"))->GetInt64("n"), 3);
    EXPECT_EQ(d->GetValue("inner"), kept);
}

TEST(XpcDictionary, OnlyARequestHasAReply)
{
    Ref<Dictionary> plain = NewDictionary();
    // A plain dictionary has no reply context, so CreateReply gives null.
    EXPECT_EQ(plain->CreateReply(), nullptr);

    Ref<Dictionary> request = NewDictionary();
    request->SetReplyContext(42, true, false);
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(request->CreateReply());
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->IsReply());
    // The reply carries the request's message id, 42.
    EXPECT_EQ(reply->GetMessageId(), 42u);
    // A reply cannot itself be replied to.
    EXPECT_EQ(reply->CreateReply(), nullptr);
}

TEST(XpcObject, TryRetainFailsOnlyOnceTheObjectIsDying)
{
    // Counts, traced: Create gives 1, TryRetain makes 2, Release 1, Share 2, Release 1, so shared
    // holds the last reference.
    Dictionary* d = Dictionary::Create();
    ASSERT_TRUE(d->TryRetain());
    d->Release();
    Ref<Dictionary> shared = Ref<Dictionary>::Share(d);
    d->Release();
    // With one reference still held, the object is not dying, so TryRetain succeeds; the Release
    // after it returns to 1, which shared drops at scope end.
    EXPECT_TRUE(shared->TryRetain());
    shared->Release();
}

} // namespace

/*
 * Tests the value and key types and the conversion between value lists and XPC dictionaries.
 * LXPCData and LXPCDictionaryKey carry a name cut to 259 bytes and a type. SetXPCDictionary stores
 * each value whose name is among the send keys, using the key's type. GetXPCDictionary reads back,
 * in key table order, each receive key that is present with a matching kind. A last test sends
 * every kind through a real connection between two LXPCClient objects, in both list and array
 * forms.
 */
#include "mac/audio/xpc/xpc_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/ptr.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;
using lxpc_test::SeenItem;

// Loads a table the way a connection owner does: each key goes to the head.
void LoadKeys(LList<LXPCDictionaryKeyListable>& keys, const LXPCDictionaryKey* table) {
    // Stops at the entry for which IsEnd holds, the default key that closes each table; adding at
    // the head leaves the table reversed in the list.
    for (; !table->IsEnd(); ++table) keys.Add(new LXPCDictionaryKeyListable(*table));
}

std::vector<std::string> NamesOf(const LList<LXPCDataListable>& values) {
    std::vector<std::string> names;
    // Walks from the top, so names come out in list order.
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) names.push_back(it->GetName());
    return names;
}

xpc::Ref<xpc::Dictionary> NewDictionary() {
    // The Ref adopts the new dictionary, so each one is released at the end of its scope.
    return xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
}

TEST(XPCData, NewValuesAndKeysStartEmpty) {
    LXPCData data;
    // A fresh value has an empty name, no type, value -1, length 0, real 0 and no pointer. A
    // default key is an end key with no type, which the {} closing a key table relies on.
    EXPECT_STREQ(data.GetName(), "");
    EXPECT_EQ(data.GetType(), kLXPCDataTypeNone);
    EXPECT_EQ(data.value, -1);
    EXPECT_EQ(data.length, 0u);
    EXPECT_EQ(data.real, 0.0);
    EXPECT_EQ(data.GetPointer(), nullptr);
    LXPCDictionaryKey key;
    EXPECT_TRUE(key.IsEnd());
    EXPECT_EQ(key.GetType(), kLXPCDataTypeNone);
}

TEST(XPCData, NamesAreCutTo259BytesWhereverTheyAreStored) {
    for (size_t length : {size_t(0), size_t(1), size_t(258), size_t(259), size_t(260), size_t(300)}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'k');
        // For example, 300 keeps 259, 259 keeps 259 and 258 keeps 258.
        const size_t kept = length < 259 ? length : 259;

        // The cut holds alike in the key constructor, its copy, value assignment and the list
        // helper.
        LXPCDictionaryKey key(name.c_str(), kLXPCDataTypeInt64);
        EXPECT_EQ(strlen(key.GetName()), kept);
        LXPCDictionaryKey copied(key);
        EXPECT_EQ(strlen(copied.GetName()), kept);

        // Value 7 and length 3 come from the constructor; assignment carries them along with real
        // and the key's type.
        LXPCData source(key, 7, 3);
        source.real = 2.5;
        LXPCData assigned;
        assigned = source;
        EXPECT_EQ(strlen(assigned.GetName()), kept);
        EXPECT_EQ(assigned.GetType(), kLXPCDataTypeInt64);
        EXPECT_EQ(assigned.value, 7);
        EXPECT_EQ(assigned.length, 3u);
        EXPECT_EQ(assigned.real, 2.5);

        LList<LXPCDataListable> list;
        LXPCDataListable* item = LXPCDataListable::CreateAndAddToList(name.c_str(), 1, 0, list);
        EXPECT_EQ(strlen(item->GetName()), kept);
    }
}

TEST(XPCData, CreateAndAddToListPutsEachNewItemAtTheHeadWithoutAType) {
    LList<LXPCDataListable> list;
    // Each call adds at the head, so B, added last, is on top; the items get a value and a length
    // but type None.
    LXPCDataListable* a = LXPCDataListable::CreateAndAddToList("A", 11, 8, list);
    LXPCDataListable* b = LXPCDataListable::CreateAndAddToList("B", 22, 0, list);
    EXPECT_EQ(list.GetTop(), b);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(a->GetType(), kLXPCDataTypeNone);
    EXPECT_EQ(a->value, 11);
    EXPECT_EQ(a->length, 8u);
}

TEST(XPCData, CreationHelpersCarryTheKey) {
    const LXPCDictionaryKey key("LOAD_DRIVER", kLXPCDataTypeString);
    // CreateXPCData copies the key's name and type along with value and length; the double helper
    // sets real and leaves value at -1.
    LPtr<LXPCDataListable> data(CreateXPCData(key, 42, 5));
    EXPECT_STREQ(data->GetName(), "LOAD_DRIVER");
    EXPECT_EQ(data->GetType(), kLXPCDataTypeString);
    EXPECT_EQ(data->value, 42);
    EXPECT_EQ(data->length, 5u);
    LPtr<LXPCDataListable> real(CreateXPCDataDouble(LXPCDictionaryKey("VOLUME_CHANGED", kLXPCDataTypeDouble), 0.55));
    EXPECT_EQ(real->real, 0.55);
    EXPECT_EQ(real->value, -1);
}

// Encoding: the send keys decide the type, whatever the value says.
TEST(XPCDataEncoding, TheTableTypeDecidesHowEachValueIsStored) {
    // Each row stores one value under K, with the row's type in the key table; stored None means
    // the dictionary has no K at all. Bool is taken from 5 and double from real. Data of length 4
    // without bytes, a uuid value of -1, a null string and a null object are left out, while data
    // of length 0 without bytes is stored empty.
    const char text[] = "zephon";
    const uint8_t uuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const char bytes[] = {'a', 0, 'b'};
    xpc::Ref<xpc::Dictionary> inner = NewDictionary();
    const struct {
        const char* label;
        LXPCDataType type;
        int64_t value;
        uint64_t length;
        double real;
        xpc::Type stored;  // None: left out
    } rows[] = {
        {"bool from 5", kLXPCDataTypeBool, 5, 0, 0, xpc::Type::Bool},
        {"int64", kLXPCDataTypeInt64, -9, 0, 0, xpc::Type::Int64},
        {"uint64", kLXPCDataTypeUInt64, -1, 0, 0, xpc::Type::UInt64},
        {"double from real", kLXPCDataTypeDouble, 3, 0, 0.25, xpc::Type::Double},
        {"date", kLXPCDataTypeDate, 1700000000, 0, 0, xpc::Type::Date},
        {"data", kLXPCDataTypeData, LXPCDataPointerValue(bytes), 3, 0, xpc::Type::Data},
        {"empty data", kLXPCDataTypeData, 0, 0, 0, xpc::Type::Data},
        {"data without bytes", kLXPCDataTypeData, 0, 4, 0, xpc::Type::None},
        {"uuid", kLXPCDataTypeUUID, LXPCDataPointerValue(uuid), 0, 0, xpc::Type::Uuid},
        {"uuid unset", kLXPCDataTypeUUID, -1, 0, 0, xpc::Type::None},
        {"string", kLXPCDataTypeString, LXPCDataPointerValue(text), 0, 0, xpc::Type::String},
        {"string null", kLXPCDataTypeString, 0, 0, 0, xpc::Type::None},
        {"fd", kLXPCDataTypeFD, STDERR_FILENO, 0, 0, xpc::Type::Fd},
        {"object", kLXPCDataTypeObject, LXPCDataPointerValue(inner.Get()), 0, 0, xpc::Type::Dictionary},
        {"object null", kLXPCDataTypeObject, 0, 0, 0, xpc::Type::None},
        {"no type", kLXPCDataTypeNone, 1, 0, 0, xpc::Type::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        LList<LXPCDictionaryKeyListable> keys;
        keys.Add(new LXPCDictionaryKeyListable(LXPCDictionaryKey("K", row.type)));
        LList<LXPCDataListable> values;
        // The value's own type says int64; the table must win.
        LXPCDataListable* item = LXPCDataListable::CreateAndAddToList("K", row.value, row.length, values);
        // Forcing the value's own type to int64 shows that the table's type, not the value's,
        // picks the encoding.
        item->key.type = kLXPCDataTypeInt64;
        item->real = row.real;
        // A fresh dictionary per row, so GetValueType sees only this row's K.
        xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
        SetXPCDictionary(dictionary.Get(), keys, values);
        EXPECT_EQ(dictionary->GetValueType("K"), row.stored);
    }
}

TEST(XPCDataEncoding, StoredValuesReadBackAsGiven) {
    LList<LXPCDictionaryKeyListable> keys;
    // The send table holds all four names used here.
    LoadKeys(keys, arVADHelperTxKeys);
    const char path[] = "/opt/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver";
    const float samples[4] = {0.5f, -0.5f, 0.25f, -0.25f};
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"LOAD_DRIVER", LXPCDataPointerValue(path)},
                                   {"AUDIO_DATA", LXPCDataPointerValue(samples), sizeof samples},
                                   {"VOLUME_CHANGED", -1, 0, 0.7},
                                   {"REQUEST_ENDPOINT", 1}});
    xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
    SetXPCDictionary(dictionary.Get(), keys, values);
    // Four names go in and four entries come out; REQUEST_ENDPOINT with value 1 reads back as
    // true.
    EXPECT_EQ(dictionary->Count(), 4u);
    EXPECT_STREQ(dictionary->GetString("LOAD_DRIVER"), path);
    size_t length = 0;
    const void* stored = dictionary->GetData("AUDIO_DATA", &length);
    ASSERT_EQ(length, sizeof samples);
    EXPECT_EQ(memcmp(stored, samples, length), 0);
    EXPECT_EQ(dictionary->GetDouble("VOLUME_CHANGED"), 0.7);
    EXPECT_TRUE(dictionary->GetBool("REQUEST_ENDPOINT"));
}

TEST(XPCDataEncoding, NamesUnknownToTheSendKeysAreLeftOut) {
    LList<LXPCDictionaryKeyListable> keys;
    LoadKeys(keys, arVADHelperTxKeys);
    LList<LXPCDataListable> values;
    // Reply names are not among the application's send keys; names compare
    // with case.
    lxpc_test::MakeValues(values, {{"NEW_ENDPOINT_REPLY", 1}, {"request_endpoint", 1}, {"UNKNOWN", 1}});
    xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
    SetXPCDictionary(dictionary.Get(), keys, values);
    // None of the three names matches a send key exactly, so nothing is stored.
    EXPECT_EQ(dictionary->Count(), 0u);
}

TEST(XPCDataDecoding, AbsentKeysAreSkippedAndNoKnownKeyGivesAnEmptyList) {
    LList<LXPCDictionaryKeyListable> keys;
    LoadKeys(keys, arVADHelperRxKeys);
    xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
    dictionary->SetBool("NEW_ENDPOINT", true);  // a send key, not a receive key
    dictionary->SetInt64("OTHER", 3);
    LList<LXPCDataListable> values;
    // Neither name is a receive key, so nothing is added.
    GetXPCDictionary(dictionary.Get(), keys, values);
    EXPECT_TRUE(values.IsEmpty());

    // A reply built while the helper holds no endpoint carries only the others.
    dictionary->SetBool("LOAD_DRIVER_REPLY", true);
    // The same list is reused; it was empty, so it now holds only the reply.
    GetXPCDictionary(dictionary.Get(), keys, values);
    EXPECT_EQ(NamesOf(values), (std::vector<std::string>{"LOAD_DRIVER_REPLY"}));
}

TEST(XPCDataDecoding, ItemsComeOutInTableOrder) {
    LList<LXPCDictionaryKeyListable> keys;
    LoadKeys(keys, arVADHelperRxKeys);
    const float samples[2] = {0.1f, 0.2f};
    xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
    // Set in the opposite order to the result, showing that output follows the receive table and
    // not the dictionary.
    dictionary->SetDouble("VOLUME_CHANGED", 0.5);
    dictionary->SetData("AUDIO_DATA", samples, sizeof samples);
    LList<LXPCDataListable> values;
    GetXPCDictionary(dictionary.Get(), keys, values);
    EXPECT_EQ(NamesOf(values), (std::vector<std::string>{"AUDIO_DATA", "VOLUME_CHANGED"}));

    dictionary->SetBool("STOP_RECORDING", true);
    dictionary->SetBool("NEW_ENDPOINT_REPLY", true);
    dictionary->SetBool("LOAD_DRIVER_REPLY", true);
    LList<LXPCDataListable> all;
    // With five receive keys present, the full order is the receive table's.
    GetXPCDictionary(dictionary.Get(), keys, all);
    EXPECT_EQ(NamesOf(all), (std::vector<std::string>{"NEW_ENDPOINT_REPLY", "AUDIO_DATA", "LOAD_DRIVER_REPLY",
                                                      "STOP_RECORDING", "VOLUME_CHANGED"}));
}

// A value of another kind than the key's is skipped as if absent, so a
// receiver never reads one kind of value as another.
TEST(XPCDataDecoding, AKeyOfAnotherTypeIsSkipped) {
    // Every type, None included, is tried against a value of another kind under K. Other is a bool
    // key holding a bool and must come through each time.
    const LXPCDataType types[] = {kLXPCDataTypeBool, kLXPCDataTypeInt64, kLXPCDataTypeUInt64, kLXPCDataTypeDouble,
                                  kLXPCDataTypeDate, kLXPCDataTypeData,  kLXPCDataTypeUUID,   kLXPCDataTypeString,
                                  kLXPCDataTypeFD,   kLXPCDataTypeObject, kLXPCDataTypeNone};
    for (LXPCDataType type : types) {
        SCOPED_TRACE(type);
        LList<LXPCDictionaryKeyListable> keys;
        keys.Add(new LXPCDictionaryKeyListable(LXPCDictionaryKey("K", type)));
        keys.Add(new LXPCDictionaryKeyListable(LXPCDictionaryKey("Other", kLXPCDataTypeBool)));
        xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
        // A uuid under the key: another kind than every row but 7, which
        // stores a string instead.
        const uint8_t uuid[16] = {};
        if (type == kLXPCDataTypeUUID) {
            dictionary->SetString("K", "text");
        } else {
            dictionary->SetUuid("K", uuid);
        }
        dictionary->SetBool("Other", true);
        LList<LXPCDataListable> values;
        GetXPCDictionary(dictionary.Get(), keys, values);
        // Only Other decodes: K is skipped, and its presence does not stop the rest.
        EXPECT_EQ(NamesOf(values), std::vector<std::string>{"Other"});
    }
}

// Object keys carry endpoints: a dictionary under "NEW_ENDPOINT" must never
// reach the helper as if it were one.
TEST(XPCDataDecoding, AnObjectKeyTakesEndpointsOnly) {
    // NEW_ENDPOINT is an object key in the send table, which is loaded here as the decoding table.
    LList<LXPCDictionaryKeyListable> keys;
    LoadKeys(keys, arVADHelperTxKeys);
    xpc::Ref<xpc::Dictionary> nested = NewDictionary();
    nested->SetInt64("fd", 0);
    xpc::Ref<xpc::Dictionary> dictionary = NewDictionary();
    // A dictionary is an XPC object but not an endpoint, so decoding yields nothing.
    ASSERT_TRUE(dictionary->SetValue("NEW_ENDPOINT", nested.Get()));
    LList<LXPCDataListable> values;
    GetXPCDictionary(dictionary.Get(), keys, values);
    EXPECT_TRUE(values.IsEmpty());

    xpc::Ref<xpc::Connection> listener = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateAnonymousListener());
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(listener.Get()));
    ASSERT_TRUE(dictionary->SetValue("NEW_ENDPOINT", endpoint.Get()));
    // Setting the key again replaces the dictionary; the endpoint decodes, and the item's pointer
    // is the endpoint itself.
    GetXPCDictionary(dictionary.Get(), keys, values);
    ASSERT_EQ(values.GetSize(), 1u);
    EXPECT_EQ(values.GetTop()->GetPointer(), endpoint.Get());
    // Ends the anonymous listener made for the endpoint.
    listener->Cancel();
}

// Every kind of value through a real connection: one client sends on its
// connection to the other's endpoint, the other decodes what arrives.
class XPCDataRoundTrip : public ::testing::TestWithParam<bool> {};

// The receiver loads the kinds as receive keys and the sender loads them as send keys, so each
// name passes both filters. The receiver's notify takes the parameter as its form.
TEST_P(XPCDataRoundTrip, EveryKindArrivesAsSent) {
    const bool arrayForm = GetParam();
    const std::string name259(259, 'n');
    const std::string name300 = std::string(259, 'm') + std::string(41, 'x');
    // Thirteen keys and the default end key. The 300-byte name is cut to 259 m's, and the value's
    // name is cut the same way, so the two still match.
    const LXPCDictionaryKey kinds[] = {
        {"bool", kLXPCDataTypeBool},
        {"int64", kLXPCDataTypeInt64},
        {"uint64", kLXPCDataTypeUInt64},
        {"double", kLXPCDataTypeDouble},
        {"date", kLXPCDataTypeDate},
        {"data", kLXPCDataTypeData},
        {"empty data", kLXPCDataTypeData},
        {"uuid", kLXPCDataTypeUUID},
        {"string", kLXPCDataTypeString},
        {"fd", kLXPCDataTypeFD},
        {"object", kLXPCDataTypeObject},
        {name259.c_str(), kLXPCDataTypeInt64},
        {name300.c_str(), kLXPCDataTypeUInt64},
        {},
    };
    RecordingNotify receiverNotify(arrayForm);
    RecordingNotify senderNotify;
    RecordingNotify otherNotify;
    LXPCClient receiver(1, &receiverNotify);
    LXPCClient sender(2, &senderNotify);
    LXPCClient other(3, &otherNotify);
    receiver.AddKeys(kinds, true);
    sender.AddKeys(kinds, false);

    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(receiver.CreateEndPoint("EndPointConnection", 1));
    ASSERT_TRUE(endpoint);
    // The sender connects to the receiver's endpoint by the same name and index.
    ASSERT_TRUE(sender.ConnectEndPoint("EndPointConnection", 1, endpoint.Get()));
    // An endpoint of a third client travels as the object.
    xpc::Ref<xpc::Endpoint> carried = xpc::Ref<xpc::Endpoint>::Adopt(other.CreateEndPoint("Carried", 2));
    ASSERT_TRUE(carried);

    int pipeFds[2];
    // The write end goes as the fd value; the read end stays here to check where the receiver's
    // descriptor leads.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const uint8_t uuid[16] = {0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const char bytes[] = {'x', 0, 'y', 0, 'z'};
    const char text[] = "Zephon Virtual Device";
    LList<LXPCDataListable> values;
    // uint64 is given as -2; double has value -1 with its number in real; empty data has a pointer
    // but length 0.
    lxpc_test::MakeValues(values, {{"bool", 1},
                                   {"int64", -1234567890123},
                                   {"uint64", -2},
                                   {"double", -1, 0, -0.125},
                                   {"date", 1700000000123456789},
                                   {"data", LXPCDataPointerValue(bytes), sizeof bytes},
                                   {"empty data", LXPCDataPointerValue(bytes), 0},
                                   {"uuid", LXPCDataPointerValue(uuid)},
                                   {"string", LXPCDataPointerValue(text)},
                                   {"fd", pipeFds[1]},
                                   {"object", LXPCDataPointerValue(carried.Get())},
                                   {name259.c_str(), 259},
                                   {name300.c_str(), 300}});
    sender.SendMessage("EndPointConnection", 1, values, false);
    // The write end is closed once the message is in; the receiver's descriptor keeps the pipe
    // writable.
    ASSERT_TRUE(receiverNotify.record.WaitForKind(EventKind::Message));
    ::close(pipeFds[1]);

    const SeenEvent event = receiverNotify.record.OfKind(EventKind::Message).front();
    EXPECT_EQ(event.arrayForm, arrayForm);
    // 13 items, one per key, arranged by table, so bool leads and the cut 300-byte name ends the
    // list.
    ASSERT_EQ(event.items.size(), 13u);
    // Table order on arrival.
    EXPECT_EQ(event.items.front().name, "bool");
    EXPECT_EQ(event.items.back().name, name300.substr(0, 259));

    EXPECT_EQ(event.Find("bool")->value, 1);
    EXPECT_EQ(event.Find("int64")->value, -1234567890123);
    // -2 read as uint64 is 2^64 - 2, which is UINT64_MAX - 1.
    EXPECT_EQ(static_cast<uint64_t>(event.Find("uint64")->value), UINT64_MAX - 1);
    EXPECT_EQ(event.Find("double")->real, -0.125);
    // Value stays -1 for a double, because the number travels only in real.
    EXPECT_EQ(event.Find("double")->value, -1);
    EXPECT_EQ(event.Find("date")->value, 1700000000123456789);
    EXPECT_EQ(event.Find("data")->bytes, std::string(bytes, sizeof bytes));
    EXPECT_EQ(event.Find("data")->length, sizeof bytes);
    // Length 0 sends no bytes even though a pointer was given.
    EXPECT_EQ(event.Find("empty data")->length, 0u);
    EXPECT_EQ(event.Find("empty data")->bytes, "");
    EXPECT_EQ(event.Find("uuid")->bytes, std::string(reinterpret_cast<const char*>(uuid), 16));
    EXPECT_EQ(event.Find("string")->bytes, text);
    // The object arrives as an endpoint, not as the pointer that was sent.
    ASSERT_NE(event.Find("object")->object.Get(), nullptr);
    EXPECT_EQ(event.Find("object")->object->GetType(), xpc::Type::Endpoint);
    EXPECT_EQ(event.Find(name259)->value, 259);
    // Found under its cut name, since the longer name does not exist on arrival.
    EXPECT_EQ(event.Find(name300.substr(0, 259))->value, 300);

    // The descriptor is a duplicate of its own that reaches the same pipe.
    const int received = static_cast<int>(event.Find("fd")->value);
    ASSERT_GE(received, 0);
    // Writing through the received descriptor after the sender's copy is closed reaches the read
    // end only if it is a separate descriptor on the same pipe.
    ASSERT_EQ(::write(received, "!", 1), 1);
    ::close(received);
    char got = 0;
    EXPECT_EQ(::read(pipeFds[0], &got, 1), 1);
    EXPECT_EQ(got, '!');
    ::close(pipeFds[0]);
}

// Runs the round trip in list and array forms, named List and Array.
INSTANTIATE_TEST_SUITE_P(ListAndArrayForms, XPCDataRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Array" : "List"; });

}  // namespace

/*
 * Tests the codec that turns a Dictionary, with the descriptors it holds, into a datagram's bytes
 * and back. EncodeFrame writes a 24-byte header and a body and lists the descriptors to send
 * beside them. The tests duplicate those descriptors, as the receiving side gets its own copies,
 * and pass bytes and copies to DecodeFrame, which returns a DecodeStatus and fills a DecodedFrame.
 * Hand-built and damaged frames check that each refused frame reports its reason, yields no body
 * and closes every descriptor handed in. A stored fuzz seed corpus is compared byte for byte with
 * the encoder's current output.
 */
#include "platform/xpc/xpc_codec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/xpc/xpc_endpoint.h"
#include "tests/test_folders.h"

namespace {

using xpc::DecodedFrame;
using xpc::DecodeFrame;
using xpc::DecodeStatus;
using xpc::Dictionary;
using xpc::EncodedFrame;
using xpc::FrameKind;
using xpc::Ref;
using xpc::Type;
using xpc::UniqueFd;

Ref<Dictionary> NewDictionary()
{
    return Ref<Dictionary>::Adopt(Dictionary::Create());
}

int OpenNull()
{
    // A cheap valid descriptor; close-on-exec keeps it out of child processes.
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool IsOpen(int fd)
{
    // Only EBADF means the number is closed; any other failure still counts as open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// What the receiving side gets: its own copies of the sent descriptors.
std::vector<UniqueFd> CopiesOf(const std::vector<int>& descriptors)
{
    std::vector<UniqueFd> copies;
    for (int fd : descriptors) {
        // F_DUPFD_CLOEXEC with 0 takes the lowest free number and sets close-on-exec on the copy.
        copies.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    }
    return copies;
}

DecodeStatus DecodeBytes(const std::vector<uint8_t>& bytes, std::vector<UniqueFd> descriptors, DecodedFrame* out)
{
    // An exact-size heap copy, so that any read past the end is caught by the sanitizer.
    std::vector<uint8_t> exact(bytes);
    // An empty datagram is passed as a null pointer with size 0.
    return DecodeFrame(exact.empty() ? nullptr : exact.data(), exact.size(), std::move(descriptors), out);
}

DecodedFrame RoundTrip(const Dictionary& message, FrameKind kind = FrameKind::Message, uint64_t id = 0)
{
    EncodedFrame frame;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(EncodeFrame(kind, id, message, &frame));
    DecodedFrame decoded;
    EXPECT_EQ(DecodeBytes(frame.bytes, CopiesOf(frame.descriptors), &decoded), DecodeStatus::Ok);
    return decoded;
}

TEST(XpcCodec, RoundTripKeepsEveryValueKind)
{
    const uint8_t uuid[16] = {0xde, 0xad, 0xbe, 0xef, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xfe, 0xff};
    // 882 floats, that is 3528 bytes, the length checked after decoding.
    std::vector<float> samples(441 * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::sin(static_cast<float>(i) * 0.01f);
    }
    Ref<Dictionary> inner = NewDictionary();
    inner->SetString("name", "inner");
    inner->SetBool("on", true);

    Ref<Dictionary> d = NewDictionary();
    d->SetBool("bool true", true);
    d->SetBool("bool false", false);
    // The extremes of each numeric kind, a negative date and an infinite double must all come back
    // unchanged.
    d->SetInt64("int64 min", INT64_MIN);
    d->SetInt64("int64 max", INT64_MAX);
    d->SetUInt64("uint64", UINT64_MAX);
    d->SetDouble("double", -0.55);
    d->SetDouble("double inf", INFINITY);
    d->SetDate("date", -1);
    d->SetData("AUDIO_DATA", samples.data(), samples.size() * sizeof(float));
    d->SetData("empty data", nullptr, 0);
    d->SetUuid("uuid", uuid);
    d->SetString("string", "Zephon Virtual Device \xc3\xa9");
    d->SetString("empty string", "");
    d->SetValue("inner", inner.Get());
    // A 259-byte key, the longest the decoder accepts; a 260-byte key is refused as KeyTooLong
    // further down.
    d->SetInt64(std::string(259, 'k'), 259);

    DecodedFrame decoded = RoundTrip(*d);
    ASSERT_TRUE(decoded.body);
    const Dictionary& r = *decoded.body;
    // Equal counts show that no entry was dropped or added.
    EXPECT_EQ(r.Count(), d->Count());
    EXPECT_TRUE(r.GetBool("bool true"));
    // A false result alone would not show that the entry arrived, so its type is checked as well.
    EXPECT_EQ(r.GetValueType("bool false"), Type::Bool);
    EXPECT_FALSE(r.GetBool("bool false"));
    EXPECT_EQ(r.GetInt64("int64 min"), INT64_MIN);
    EXPECT_EQ(r.GetInt64("int64 max"), INT64_MAX);
    EXPECT_EQ(r.GetUInt64("uint64"), UINT64_MAX);
    // Doubles are compared exactly: the value must arrive unchanged, not rounded.
    EXPECT_EQ(r.GetDouble("double"), -0.55);
    EXPECT_EQ(r.GetDouble("double inf"), INFINITY);
    EXPECT_EQ(r.GetDate("date"), -1);
    size_t length = 0;
    const void* audio = r.GetData("AUDIO_DATA", &length);
    ASSERT_EQ(length, 3528u);
    EXPECT_EQ(std::memcmp(audio, samples.data(), length), 0);
    r.GetData("empty data", &length);
    EXPECT_EQ(length, 0u);
    // An empty data value must still arrive as Data, not be dropped or turned into another type.
    EXPECT_EQ(r.GetValueType("empty data"), Type::Data);
    EXPECT_EQ(std::memcmp(r.GetUuid("uuid"), uuid, 16), 0);
    EXPECT_STREQ(r.GetString("string"), "Zephon Virtual Device \xc3\xa9");
    EXPECT_STREQ(r.GetString("empty string"), "");
    EXPECT_EQ(r.GetInt64(std::string(259, 'k')), 259);
    // GetValue returns the generic object, so it is cast back to the Dictionary that was stored.
    auto* nested = static_cast<Dictionary*>(r.GetValue("inner"));
    ASSERT_NE(nested, nullptr);
    EXPECT_STREQ(nested->GetString("name"), "inner");
    EXPECT_TRUE(nested->GetBool("on"));
}

TEST(XpcCodec, RoundTripCarriesDescriptorsAndEndpoints)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    UniqueFd readEnd(pipeFds[0]);
    Ref<Dictionary> d = NewDictionary();
    // SetFd must keep its own copy, because the caller's number is closed on the next line.
    ASSERT_TRUE(d->SetFd("fd", pipeFds[1]));
    ::close(pipeFds[1]);
    Ref<xpc::Endpoint> endpoint = Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Adopt(OpenNull()));
    d->SetValue("endpoint", endpoint.Get());

    EncodedFrame frame;
    ASSERT_TRUE(EncodeFrame(FrameKind::Message, 0, *d, &frame));
    // One descriptor for the fd entry and one for the endpoint.
    ASSERT_EQ(frame.descriptors.size(), 2u);
    DecodedFrame decoded;
    ASSERT_EQ(DecodeBytes(frame.bytes, CopiesOf(frame.descriptors), &decoded), DecodeStatus::Ok);
    d = Ref<Dictionary>(); // only the decoded copy of the pipe's write end is left

    UniqueFd writeEnd(decoded.body->DupFd("fd"));
    ASSERT_TRUE(writeEnd.IsValid());
    // A byte written through the decoded copy reaching the original read end proves that both
    // belong to the same pipe.
    ASSERT_EQ(::write(writeEnd.Get(), "z", 1), 1);
    char byte = 0;
    ASSERT_EQ(::read(readEnd.Get(), &byte, 1), 1);
    EXPECT_EQ(byte, 'z');
    xpc::Object* received = decoded.body->GetValue("endpoint");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->GetType(), Type::Endpoint);
    // The endpoint must own a descriptor again on the receiving side.
    EXPECT_GE(static_cast<xpc::Endpoint*>(received)->Descriptor(), 0);
}

TEST(XpcCodec, FrameKindsAndIdsSurvive)
{
    struct Case {
        FrameKind kind;
        uint64_t id;
    };
    // Messages carry id 0 and requests a nonzero id, as the decoder demands; UINT64_MAX checks
    // that both 32-bit halves of the id are kept.
    const Case cases[] = {
        {FrameKind::Message, 0},
        {FrameKind::Request, 1},
        {FrameKind::Request, UINT64_MAX},
        {FrameKind::Reply, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Ref<Dictionary> d = NewDictionary();
        d->SetBool("NEW_ENDPOINT_REPLY", true);
        DecodedFrame decoded = RoundTrip(*d, c.kind, c.id);
        EXPECT_EQ(decoded.kind, c.kind);
        EXPECT_EQ(decoded.id, c.id);
        ASSERT_TRUE(decoded.body);
        EXPECT_TRUE(decoded.body->GetBool("NEW_ENDPOINT_REPLY"));
    }

    // A connect frame carries one descriptor and no body; the decoder hands that descriptor back
    // as decoded.connection.
    UniqueFd socket(OpenNull());
    EncodedFrame connect;
    xpc::EncodeConnectFrame(socket.Get(), &connect);
    DecodedFrame decoded;
    ASSERT_EQ(DecodeBytes(connect.bytes, CopiesOf(connect.descriptors), &decoded), DecodeStatus::Ok);
    EXPECT_EQ(decoded.kind, FrameKind::Connect);
    EXPECT_TRUE(decoded.connection.IsValid());
    EXPECT_FALSE(decoded.body);
}

// A connection counts a frame at DecodedCostBound before decoding it: no
// frame may cost more once decoded, however its entries are made up to cost
// the most for their bytes.
TEST(XpcCodec, NoFrameCostsMoreOnceDecodedThanItsBound)
{
    // Each shape stresses a different per-entry overhead: many tiny values, nested objects, long
    // keys, fixed-size uuids or short strings.
    const struct {
        const char* name;
        std::function<void(Dictionary&, int)> add;
    } shapes[] = {
        {"booleans of short keys", [](Dictionary& d, int i) { d.SetBool(std::to_string(i), true); }},
        {"empty dictionaries",
         [](Dictionary& d, int i) {
             Ref<Dictionary> inner = NewDictionary();
             d.SetValue(std::to_string(i), inner.Get());
         }},
        {"long keys", [](Dictionary& d, int i) { d.SetBool(std::string(40, 'k') + std::to_string(i), false); }},
        {"uuids", [](Dictionary& d, int i) {
             const uint8_t bytes[16] = {};
             d.SetUuid(std::to_string(i), bytes);
         }},
        {"short strings", [](Dictionary& d, int i) { d.SetString(std::to_string(i), "sixteen letters!"); }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // One entry checks the fixed overhead of a frame; 100 and 2000 check that the per-entry
        // cost stays within the bound as it adds up.
        for (int entries : {1, 100, 2000}) {
            Ref<Dictionary> message = NewDictionary();
            for (int i = 0; i < entries; ++i) {
                shape.add(*message, i);
            }
            EncodedFrame frame;
            // Encoded again here because RoundTrip returns only the decoded frame, and the bound
            // needs the byte size.
            ASSERT_TRUE(EncodeFrame(FrameKind::Message, 0, *message, &frame));
            const DecodedFrame decoded = RoundTrip(*message);
            EXPECT_LE(decoded.body->MemoryCost(), xpc::DecodedCostBound(frame.bytes.size())) << entries;
        }
    }
}

TEST(XpcCodec, EncodingRefusesWhatDoesNotFitAFrame)
{
    Ref<Dictionary> tooLarge = NewDictionary();
    // The data alone is kMaxFrameBytes, so with its key and the header the frame exceeds the
    // limit.
    std::vector<uint8_t> big(xpc::kMaxFrameBytes);
    tooLarge->SetData("big", big.data(), big.size());

    Ref<Dictionary> tooManyDescriptors = NewDictionary();
    UniqueFd null(OpenNull());
    // The loop runs kMaxFrameDescriptors + 1 times, one entry more than a frame may carry, and
    // sets every entry from the same open descriptor.
    for (size_t i = 0; i <= xpc::kMaxFrameDescriptors; ++i) {
        tooManyDescriptors->SetFd("fd" + std::to_string(i), null.Get());
    }

    Ref<Dictionary> tooDeep = NewDictionary();
    // kMaxNesting + 1 wraps leave the same depth below the top as Nested(kMaxNesting + 1): one
    // level past the limit.
    for (int depth = 0; depth <= xpc::kMaxNesting; ++depth) {
        Ref<Dictionary> outer = NewDictionary();
        outer->SetValue("d", tooDeep.Get());
        tooDeep = outer;
    }

    for (Dictionary* d : {tooLarge.Get(), tooManyDescriptors.Get(), tooDeep.Get()}) {
        EncodedFrame frame;
        EXPECT_FALSE(EncodeFrame(FrameKind::Message, 0, *d, &frame));
        // A refused encode leaves the frame empty rather than half written.
        EXPECT_TRUE(frame.bytes.empty());
        EXPECT_TRUE(frame.descriptors.empty());
    }
}

// Byte-level helpers to build and damage frames.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Least significant byte first, as the codec reads its integers; hand-built frames in this
    // order decode as Ok.
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void AppendU16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// A header for a body built by hand.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& body, uint32_t descriptors = 0, FrameKind kind = FrameKind::Message,
                           uint64_t id = 0)
{
    // Layout: magic at 0, version at 4, kind at 6, id at 8 as low then high 32 bits, descriptor
    // count at 16 and body length at 20, so 24 bytes come before the body.
    std::vector<uint8_t> b;
    AppendU32(b, xpc::kFrameMagic);
    AppendU16(b, xpc::kFrameVersion);
    AppendU16(b, static_cast<uint16_t>(kind));
    AppendU32(b, static_cast<uint32_t>(id));
    AppendU32(b, static_cast<uint32_t>(id >> 32));
    AppendU32(b, descriptors);
    AppendU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A body of one entry: key, type tag, payload.
std::vector<uint8_t> Entry(const std::string& key, uint8_t tag, const std::vector<uint8_t>& payload,
                           uint32_t count = 1)
{
    std::vector<uint8_t> b;
    // The body starts with the entry count, then each entry as a 16-bit key length, the key bytes,
    // a one-byte tag and the payload; count may claim more entries than follow.
    AppendU32(b, count);
    AppendU16(b, static_cast<uint16_t>(key.size()));
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(tag);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

std::vector<uint8_t> U32Bytes(uint32_t v)
{
    std::vector<uint8_t> b;
    AppendU32(b, v);
    return b;
}

std::vector<uint8_t> ValidFrame()
{
    Ref<Dictionary> d = NewDictionary();
    d->SetString("LOAD_DRIVER", "/opt/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver");
    d->SetBool("REQUEST_ENDPOINT", true);
    EncodedFrame frame;
    // A request with id 9, since requests must carry a nonzero id.
    EXPECT_TRUE(EncodeFrame(FrameKind::Request, 9, *d, &frame));
    return frame.bytes;
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> b, size_t at, uint8_t value)
{
    b[at] = value;
    return b;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t size)
{
    b.resize(size);
    return b;
}

std::vector<uint8_t> WithBodyLength(std::vector<uint8_t> b, uint32_t length)
{
    // Offset 20 is the header's body length field.
    PutU32(b, 20, length);
    return b;
}

std::vector<uint8_t> Nested(int depth)
{
    // depth dictionaries inside each other under the key "d", the innermost empty.
    std::vector<uint8_t> body = U32Bytes(0);
    for (int i = 0; i < depth; ++i) {
        // A dictionary's payload is a whole body, entry count included, so each step nests the
        // previous body one level deeper.
        body = Entry("d", static_cast<uint8_t>(Type::Dictionary), body);
    }
    return body;
}

TEST(XpcCodec, MalformedFramesAreRefusedAndTheirDescriptorsClosed)
{
    const std::vector<uint8_t> valid = ValidFrame();
    std::vector<uint8_t> trailing = valid;
    // One extra byte; the body length is then set to cover only the real body, so this byte lies
    // after it.
    trailing.push_back(0);
    std::vector<uint8_t> keyTooLong = Entry(std::string(260, 'k'), 1, {1});
    // Count 2 with one entry; the insert then repeats that entry's bytes after the count, so the
    // key k appears twice.
    std::vector<uint8_t> duplicate = Entry("k", 1, {1}, 2);
    duplicate.insert(duplicate.end(), duplicate.begin() + 4, duplicate.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t descriptors;
        DecodeStatus expected;
    };
    // The raw tags follow the case names: 1 bool, 2 int64, 6 data, 7 uuid, 8 string, 9 descriptor
    // and 10 endpoint, the last two taking a 32-bit index into the received descriptors. A cut
    // inside the 24-byte header reports TooShort, while a full header whose body length disagrees
    // with the datagram reports BadLength.
    const Case cases[] = {
        {"empty datagram", {}, 0, DecodeStatus::TooShort},
        {"cut inside the header", Cut(valid, 23), 0, DecodeStatus::TooShort},
        {"cut inside the body", Cut(valid, valid.size() - 1), 0, DecodeStatus::BadLength},
        {"length past the datagram", WithBodyLength(valid, static_cast<uint32_t>(valid.size())), 0,
         DecodeStatus::BadLength},
        {"length far past the datagram", WithBodyLength(valid, UINT32_MAX), 0, DecodeStatus::BadLength},
        {"bytes after the body", WithBodyLength(trailing, static_cast<uint32_t>(trailing.size() - 24)), 0,
         DecodeStatus::TrailingBytes},
        {"bad magic", Damaged(valid, 0, 'X'), 0, DecodeStatus::BadMagic},
        {"bad version", Damaged(valid, 4, 2), 0, DecodeStatus::BadVersion},
        {"version zero", Damaged(valid, 4, 0), 0, DecodeStatus::BadVersion},
        {"unknown frame kind", Damaged(valid, 6, 9), 0, DecodeStatus::BadKind},
        {"frame kind zero", Damaged(valid, 6, 0), 0, DecodeStatus::BadKind},
        {"request without id", Frame(U32Bytes(0), 0, FrameKind::Request, 0), 0, DecodeStatus::BadId},
        {"message with id", Frame(U32Bytes(0), 0, FrameKind::Message, 5), 0, DecodeStatus::BadId},
        {"entry count past the body", Frame(U32Bytes(3)), 0, DecodeStatus::Truncated},
        {"unknown type", Frame(Entry("k", 99, {})), 0, DecodeStatus::BadType},
        {"type none", Frame(Entry("k", 0, {})), 0, DecodeStatus::BadType},
        {"type connection", Frame(Entry("k", static_cast<uint8_t>(Type::Connection), {})), 0, DecodeStatus::BadType},
        {"key over 259 bytes", Frame(keyTooLong), 0, DecodeStatus::KeyTooLong},
        {"key with a zero byte", Frame(Entry(std::string("a\0b", 3), 1, {1})), 0, DecodeStatus::BadKey},
        {"key appears twice", Frame(duplicate), 0, DecodeStatus::DuplicateKey},
        {"bool of 2", Frame(Entry("k", 1, {2})), 0, DecodeStatus::BadValue},
        {"int64 cut short", Frame(Entry("k", 2, {1, 2, 3})), 0, DecodeStatus::Truncated},
        {"uuid cut short", Frame(Entry("k", 7, std::vector<uint8_t>(15))), 0, DecodeStatus::Truncated},
        {"data length past the body", Frame(Entry("k", 6, U32Bytes(100))), 0, DecodeStatus::Truncated},
        {"data length huge", Frame(Entry("k", 6, U32Bytes(UINT32_MAX))), 0, DecodeStatus::Truncated},
        {"string with a zero byte", Frame(Entry("k", 8, {2, 0, 0, 0, 'a', 0})), 0, DecodeStatus::BadValue},
        {"descriptor index out of range", Frame(Entry("k", 9, U32Bytes(1)), 1), 1, DecodeStatus::BadDescriptor},
        {"descriptor without any sent", Frame(Entry("k", 9, U32Bytes(0))), 0, DecodeStatus::BadDescriptor},
        {"endpoint index out of range", Frame(Entry("k", 10, U32Bytes(7)), 2), 2, DecodeStatus::BadDescriptor},
        {"more descriptors than announced", Frame(U32Bytes(0), 1), 2, DecodeStatus::DescriptorCount},
        {"fewer descriptors than announced", Frame(U32Bytes(0), 2), 1, DecodeStatus::DescriptorCount},
        {"connect without descriptor", Frame(U32Bytes(0), 0, FrameKind::Connect), 0, DecodeStatus::DescriptorCount},
        {"dictionaries nested too deep", Frame(Nested(xpc::kMaxNesting + 1)), 0, DecodeStatus::TooDeep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UniqueFd> descriptors;
        std::vector<int> numbers;
        // Each case opens as many descriptors as it hands in and keeps their numbers, so it can
        // check afterwards that decoding closed them.
        for (size_t i = 0; i < c.descriptors; ++i) {
            descriptors.emplace_back(OpenNull());
            numbers.push_back(descriptors.back().Get());
        }
        DecodedFrame decoded;
        // On failure the expected status is printed by name.
        EXPECT_EQ(DecodeBytes(c.bytes, std::move(descriptors), &decoded), c.expected)
            << xpc::DecodeStatusName(c.expected);
        // No refused frame may leave a partial body behind.
        EXPECT_FALSE(decoded.body);
        for (int fd : numbers) {
            EXPECT_FALSE(IsOpen(fd)) << "descriptor " << fd << " left open";
        }
    }
}

TEST(XpcCodec, ReusedDescriptorIndexIsRefused)
{
    // Two descriptor entries, a and b, both point at index 0 of a single received descriptor; one
    // descriptor may not back two entries.
    std::vector<uint8_t> body = Entry("a", 9, U32Bytes(0), 2);
    std::vector<uint8_t> second = Entry("b", 9, U32Bytes(0));
    // Skipping the second entry's 4-byte count appends only its key, tag and index.
    body.insert(body.end(), second.begin() + 4, second.end());
    std::vector<UniqueFd> descriptors;
    descriptors.emplace_back(OpenNull());
    int number = descriptors.back().Get();
    DecodedFrame decoded;
    EXPECT_EQ(DecodeBytes(Frame(body, 1), std::move(descriptors), &decoded), DecodeStatus::BadDescriptor);
    EXPECT_FALSE(IsOpen(number));
}

TEST(XpcCodec, UnusedDescriptorsOfAGoodFrameAreClosed)
{
    std::vector<UniqueFd> descriptors;
    descriptors.emplace_back(OpenNull());
    descriptors.emplace_back(OpenNull());
    int unused = descriptors[1].Get();
    DecodedFrame decoded;
    // The frame announces two descriptors, but only index 0 is used.
    ASSERT_EQ(DecodeBytes(Frame(Entry("fd", 9, U32Bytes(0)), 2), std::move(descriptors), &decoded), DecodeStatus::Ok);
    // The unused descriptor is closed even though decoding succeeded.
    EXPECT_FALSE(IsOpen(unused));
    EXPECT_EQ(decoded.body->GetValueType("fd"), Type::Fd);
}

TEST(XpcCodec, EveryPrefixOfAFrameIsRefused)
{
    const std::vector<uint8_t> valid = ValidFrame();
    for (size_t size = 0; size < valid.size(); ++size) {
        DecodedFrame decoded;
        // Any status but Ok passes, since a cut can fall in the header or in the body.
        EXPECT_NE(DecodeBytes(Cut(valid, size), {}, &decoded), DecodeStatus::Ok) << size;
    }
}

// The seed inputs of the fuzz target, made here so that they follow the format.
std::vector<std::pair<std::string, EncodedFrame>> SeedFrames(std::vector<UniqueFd>& keep)
{
    std::vector<std::pair<std::string, EncodedFrame>> seeds;
    auto add = [&](const std::string& name, FrameKind kind, uint64_t id, const Dictionary& d) {
        EncodedFrame frame;
        EXPECT_TRUE(EncodeFrame(kind, id, d, &frame));
        seeds.emplace_back(name, std::move(frame));
    };

    Ref<Dictionary> all = NewDictionary();
    const uint8_t uuid[16] = {0x5a, 0x45, 0x50, 0x48, 0x4f, 0x4e, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Ref<Dictionary> inner = NewDictionary();
    inner->SetString("name", "inner");
    all->SetBool("bool", true);
    all->SetInt64("int64", -2);
    all->SetUInt64("uint64", 3);
    all->SetDouble("VOLUME_CHANGED", 0.55);
    all->SetDate("date", 1700000000000000000LL);
    all->SetData("data", "\x01\x02\x03", 3);
    all->SetUuid("uuid", uuid);
    all->SetString("LOAD_DRIVER", "/opt/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver");
    all->SetValue("inner", inner.Get());
    add("message_all_kinds", FrameKind::Message, 0, *all);

    std::vector<float> samples(441 * 2, 0.25f);
    Ref<Dictionary> audio = NewDictionary();
    audio->SetData("AUDIO_DATA", samples.data(), samples.size() * sizeof(float));
    add("message_audio_data", FrameKind::Message, 0, *audio);

    Ref<Dictionary> request = NewDictionary();
    request->SetBool("REQUEST_ENDPOINT", true);
    add("request_endpoint", FrameKind::Request, 1, *request);

    Ref<Dictionary> reply = NewDictionary();
    reply->SetBool("NEW_ENDPOINT_REPLY", true);
    add("reply_bool", FrameKind::Reply, 1, *reply);

    // keep owns this descriptor, so it stays open after the function returns; the connect seed
    // reuses it.
    keep.emplace_back(OpenNull());
    Ref<Dictionary> descriptors = NewDictionary();
    descriptors->SetFd("fd", keep.back().Get());
    Ref<xpc::Endpoint> endpoint = Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Adopt(OpenNull()));
    descriptors->SetValue("NEW_ENDPOINT", endpoint.Get());
    add("message_fd_and_endpoint", FrameKind::Request, 2, *descriptors);

    EncodedFrame connect;
    // Seeds are stored as their bytes alone; the descriptors listed beside them are not written.
    xpc::EncodeConnectFrame(keep.back().Get(), &connect);
    seeds.emplace_back("connect", std::move(connect));
    return seeds;
}

// With ZEPHON_WRITE_XPC_CORPUS=1 in the environment the seeds are written
// instead of compared.
TEST(XpcCodec, FuzzSeedCorpusMatchesTheEncoder)
{
    const std::filesystem::path folder = zephon_test::SourceDir() + "/tests/fuzz/corpus/fuzz_xpc_codec";
    // Only presence matters, so any value, even an empty one, switches the test to writing.
    const bool write = std::getenv("ZEPHON_WRITE_XPC_CORPUS") != nullptr;
    std::vector<UniqueFd> keep;
    for (const auto& [name, frame] : SeedFrames(keep)) {
        SCOPED_TRACE(name);
        std::filesystem::path path = folder / (name + ".bin");
        // Writing replaces each file and skips the comparison.
        if (write) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(frame.bytes.data()), static_cast<std::streamsize>(frame.bytes.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        // A missing seed file ends the whole test here and leaves the later seeds unchecked.
        ASSERT_TRUE(in) << path;
        std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Byte-for-byte equality, so any change to the encoded format means rewriting the corpus
        // with the variable set.
        EXPECT_EQ(stored, frame.bytes);
    }
}

} // namespace

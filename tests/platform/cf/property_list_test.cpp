/*
 * Tests the in-memory property-list encoder and decoder for both the XML and the binary format. A
 * nested tree holding every supported value type is written and read back, and the tests check
 * that the format found on reading matches the one written. Separate tests cover date precision
 * per format, unsigned 64-bit integers, the locale independence of reals, the refusal of non-list
 * values and reference cycles, and deep copies. The malformed-input part assembles binary lists
 * byte by byte with small helpers, and each resulting case must yield null rather than a partial
 * value, including inputs built to blow up by sharing or nesting depth.
 */
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/cf_date.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"
#include "platform/cf/property_list.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace platform::cf {
namespace {

void Put(Dictionary* dictionary, const char* key, const Object* adopted)
{
    // The factory results passed in carry a reference the caller owns, so wrapping them here
    // releases it when Put returns. ASSERT_TRUE in this void helper only returns from Put, not
    // from the calling test.
    OwnedRef<const Object> value(adopted);
    ASSERT_TRUE(dictionary->Set(key, value.get()));
}

// A tree that holds every property-list type, nested.
OwnedRef<const Dictionary> MakeTree()
{
    OwnedRef<Dictionary> root(Dictionary::CreateMutable());
    // The text mixes multi-byte UTF-8 sequences with the XML-special characters <, & and >, so
    // both escaping and encoding are exercised.
    Put(root.get(), "text", String::CreateWithCString("Zephon \xC3\xA9\xE2\x82\xAC <&> \xF0\x9F\x8E\xB5"));
    Put(root.get(), "empty text", String::CreateWithCString(""));
    Put(root.get(), "negative", Number::CreateInt32(-5));
    Put(root.get(), "largest", Number::CreateInt64(std::numeric_limits<int64_t>::max()));
    Put(root.get(), "real", Number::CreateDouble(-0.125));
    Put(root.get(), "yes", Boolean::Create(true));
    Put(root.get(), "no", Boolean::Create(false));
    // The explicit length 4 keeps the embedded NUL and the high byte, which a C-string constructor
    // would cut off.
    Put(root.get(), "bytes", Data::Create("a\0b\xFF", 4));
    Put(root.get(), "when", Date::Create(123456789.0));
    OwnedRef<Array> list(Array::CreateMutable());
    OwnedRef<const Number> one(Number::CreateInt32(1));
    list->Append(one.get());
    OwnedRef<Dictionary> inner(Dictionary::CreateMutable());
    Put(inner.get(), "deep", String::CreateWithCString("value"));
    list->Append(inner.get());
    OwnedRef<Array> emptyList(Array::CreateMutable());
    list->Append(emptyList.get());
    root->Set("list", list.get());
    OwnedRef<Dictionary> emptyDictionary(Dictionary::CreateMutable());
    root->Set("empty dictionary", emptyDictionary.get());
    // Returns an immutable copy of the mutable tree built above. The round-trip test's IsMutable
    // check on the decoded result is then compared against an immutable original.
    return OwnedRef<const Dictionary>(Dictionary::CreateCopy(root.get()));
}

class PropertyListRoundTrip : public ::testing::TestWithParam<PropertyListFormat> {};

TEST_P(PropertyListRoundTrip, KeepsEveryValue)
{
    OwnedRef<const Dictionary> tree = MakeTree();
    std::string bytes;
    ASSERT_TRUE(CreatePropertyListData(tree.get(), GetParam(), bytes));
    // format starts as the other format, so the check below proves the reader wrote the detected
    // format into it rather than leaving it alone.
    PropertyListFormat format = GetParam() == PropertyListFormat::XML ? PropertyListFormat::Binary : PropertyListFormat::XML;
    OwnedRef<const Object> back(CreatePropertyListFromData(bytes.data(), bytes.size(), &format));
    ASSERT_TRUE(back);
    EXPECT_EQ(format, GetParam());
    EXPECT_TRUE(Equal(back.get(), tree.get()));
    const auto* dictionary = As<Dictionary>(back.get());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_FALSE(dictionary->IsMutable());
    int64_t largest = 0;
    // Checks INT64_MAX survives as an exact integer rather than being widened through a double.
    As<Number>(dictionary->Get("largest"))->GetInt64(largest);
    EXPECT_EQ(largest, std::numeric_limits<int64_t>::max());
}

TEST_P(PropertyListRoundTrip, AnyValueCanBeTheRoot)
{
    OwnedRef<const String> text(String::CreateWithCString("alone"));
    std::string bytes;
    ASSERT_TRUE(CreatePropertyListData(text.get(), GetParam(), bytes));
    OwnedRef<const Object> back(CreatePropertyListFromData(bytes.data(), bytes.size()));
    EXPECT_TRUE(Equal(back.get(), text.get()));
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         ::testing::Values(PropertyListFormat::XML, PropertyListFormat::Binary),
                         [](const auto& info) { return info.param == PropertyListFormat::XML ? "XML" : "Binary"; });

TEST(PropertyList, BinaryDatesKeepFractionsXmlDatesWholeSeconds)
{
    OwnedRef<const Date> date(Date::Create(-86400.25));
    // -86400.25 is a quarter second before one day earlier than the reference date. Binary keeps
    // the fraction, while XML stores whole seconds, so it comes back as -86400.0.
    for (auto [format, expected] : {std::pair{PropertyListFormat::Binary, -86400.25}, std::pair{PropertyListFormat::XML, -86400.0}}) {
        std::string bytes;
        ASSERT_TRUE(CreatePropertyListData(date.get(), format, bytes));
        OwnedRef<const Object> back(CreatePropertyListFromData(bytes.data(), bytes.size()));
        ASSERT_NE(As<Date>(back.get()), nullptr);
        EXPECT_EQ(As<Date>(back.get())->AbsoluteTime(), expected);
    }
}

// Values around 2^63 and 2^64-1 keep their sign through both formats and
// back, whether they come from a file or from a value object.
TEST(PropertyList, LargeUnsignedIntegersStayUnsigned)
{
    struct Case {
        const char* text;
        bool isUnsigned;
        uint64_t bits;
    };
    // 9223372036854775807 is INT64_MAX and stays signed. 9223372036854775808 is one past it and is
    // only representable as unsigned. "-1" and UINT64_MAX share the same 64 bits but differ in the
    // unsigned flag, and so do INT64_MIN and 2^63.
    const Case cases[] = {
        {"9223372036854775807", false, 9223372036854775807u},
        {"9223372036854775808", true, uint64_t(1) << 63},
        {"15341957482670263884", true, 15341957482670263884u},
        {"18446744073709551615", true, std::numeric_limits<uint64_t>::max()},
        {"-1", false, std::numeric_limits<uint64_t>::max()},
        {"-9223372036854775808", false, uint64_t(1) << 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>id</key><integer>") +
                                c.text + "</integer></dict></plist>";
        OwnedRef<const Object> read(CreatePropertyListFromData(xml.data(), xml.size()));
        const auto* dictionary = As<Dictionary>(read.get());
        ASSERT_NE(dictionary, nullptr);
        const auto* number = As<Number>(dictionary->Get("id"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->IsLargeUnsigned(), c.isUnsigned);

        // Retained adds a reference, so current and read both own the parsed tree and reassigning
        // current later does not free read.
        auto current = OwnedRef<const Object>::Retained(read.get());
        // Binary, then XML, then Binary: each step rereads what the previous one wrote, so a sign
        // lost in either encoder or decoder shows up as a mismatch with the original.
        for (PropertyListFormat format : {PropertyListFormat::Binary, PropertyListFormat::XML, PropertyListFormat::Binary}) {
            std::string bytes;
            ASSERT_TRUE(CreatePropertyListData(current.get(), format, bytes));
            if (format == PropertyListFormat::XML) {
                // The XML text must hold the exact decimal digits, so no negative or wrapped
                // number is printed for large unsigned values.
                EXPECT_NE(bytes.find(std::string("<integer>") + c.text + "</integer>"), std::string::npos) << bytes;
            }
            current = OwnedRef<const Object>(CreatePropertyListFromData(bytes.data(), bytes.size()));
            ASSERT_NE(current.get(), nullptr);
            EXPECT_TRUE(current->IsEqualTo(*read.get()));
        }
        const auto* back = As<Number>(As<Dictionary>(current.get())->Get("id"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->IsLargeUnsigned(), c.isUnsigned);
        int64_t asSigned = 0;
        uint64_t asUnsigned = 0;
        if (c.isUnsigned) {
            EXPECT_TRUE(back->GetUInt64(asUnsigned));
            EXPECT_EQ(asUnsigned, c.bits);
        } else {
            EXPECT_TRUE(back->GetInt64(asSigned));
            EXPECT_EQ(static_cast<uint64_t>(asSigned), c.bits);
        }
    }

    // Covers a number made directly as unsigned rather than parsed from text, which must print as
    // the same 20 decimal digits.
    OwnedRef<const Number> made(Number::CreateUInt64(std::numeric_limits<uint64_t>::max()));
    std::string bytes;
    ASSERT_TRUE(CreatePropertyListData(made.get(), PropertyListFormat::XML, bytes));
    EXPECT_NE(bytes.find("<integer>18446744073709551615</integer>"), std::string::npos) << bytes;
}

TEST(PropertyList, XmlIsTheTextOtherToolsRead)
{
    OwnedRef<Dictionary> root(Dictionary::CreateMutable());
    Put(root.get(), "CFBundleIdentifier", String::CreateWithCString("com.trelmsoftware.zephon"));
    std::string bytes;
    ASSERT_TRUE(CreatePropertyListData(root.get(), PropertyListFormat::XML, bytes));
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("<key>CFBundleIdentifier</key>"), std::string::npos);
    EXPECT_NE(bytes.find("<string>com.trelmsoftware.zephon</string>"), std::string::npos);
}

TEST(PropertyList, RealsUseAPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The returned pointer may be overwritten by the next setlocale call, so the name is copied
    // before the locale is switched.
    std::string saved = previous == nullptr ? "C" : previous;
    // German uses a comma as the decimal separator. A failed setlocale leaves the locale
    // unchanged, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    const std::string xml = "<plist version=\"1.0\"><dict><key>r</key><real>2.5</real></dict></plist>";
    OwnedRef<const Object> read(CreatePropertyListFromData(xml.data(), xml.size()));
    OwnedRef<const Number> real(Number::CreateDouble(1.25));
    std::string written;
    bool wrote = CreatePropertyListData(real.get(), PropertyListFormat::XML, written);
    // The locale is restored before any assertion, so a failing ASSERT cannot leave the German
    // locale active for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());

    ASSERT_NE(As<Dictionary>(read.get()), nullptr);
    double value = 0.0;
    As<Number>(As<Dictionary>(read.get())->Get("r"))->GetDouble(value);
    EXPECT_EQ(value, 2.5);
    ASSERT_TRUE(wrote);
    // Reading "2.5" as 2.5 and writing "1.25" with a point show both directions ignore the
    // comma-separated locale.
    EXPECT_NE(written.find("<real>1.25"), std::string::npos);
}

TEST(PropertyList, ValuesOutsideTheTypesCannotBeWritten)
{
    OwnedRef<Dictionary> root(Dictionary::CreateMutable());
    Put(root.get(), "link", URL::CreateWithString("http://example.com/"));
    std::string bytes;
    EXPECT_FALSE(CreatePropertyListData(root.get(), PropertyListFormat::XML, bytes));
    EXPECT_FALSE(IsPropertyList(root.get()));
    // A null root is refused outright.
    EXPECT_FALSE(CreatePropertyListData(nullptr, PropertyListFormat::XML, bytes));

    OwnedRef<const Date> farFuture(Date::Create(1e12)); // beyond what the file format holds
    EXPECT_FALSE(CreatePropertyListData(farFuture.get(), PropertyListFormat::Binary, bytes));
}

TEST(PropertyList, AnArrayHoldingItselfIsRefusedNotFollowedForever)
{
    OwnedRef<Array> loop(Array::CreateMutable());
    loop->Append(loop.get());
    std::string bytes;
    EXPECT_FALSE(CreatePropertyListData(loop.get(), PropertyListFormat::XML, bytes));
    EXPECT_FALSE(IsPropertyList(loop.get()));
    loop->RemoveAll(); // break the cycle so the array can go
}

TEST(PropertyList, DeepCopyCopiesContainersWithTheAskedMutability)
{
    OwnedRef<const Dictionary> tree = MakeTree();
    OwnedRef<const Object> copy(CreateDeepCopy(tree.get(), Mutability::MutableContainers));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(Equal(copy.get(), tree.get()));
    auto* root = const_cast<Dictionary*>(As<Dictionary>(copy.get()));
    EXPECT_TRUE(root->IsMutable());
    auto* list = const_cast<Array*>(As<Array>(root->Get("list")));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, tree->Get("list"));
    EXPECT_TRUE(list->Remove(0));
    // The list holds 3 entries (one number, the inner dictionary, the empty array). Removing from
    // the copy's list must leave the original's count at 3, proving containers were duplicated.
    EXPECT_EQ(As<Array>(tree->Get("list"))->Count(), 3u);
    EXPECT_EQ(root->Get("text"), tree->Get("text")); // leaves are shared

    OwnedRef<const Object> fixed(CreateDeepCopy(tree.get(), Mutability::Immutable));
    EXPECT_FALSE(As<Dictionary>(fixed.get())->IsMutable());
    EXPECT_FALSE(As<Array>(As<Dictionary>(fixed.get())->Get("list"))->IsMutable());
}

// --- malformed input ---

std::string BigEndian(uint64_t value, size_t size)
{
    // Emits the low size bytes of value, most significant first. BigEndian(0x0102, 4) gives 00 00
    // 01 02.
    std::string out;
    for (size_t i = 0; i < size; ++i)
        out += static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
    return out;
}

// A binary list from raw objects, with 2-byte references and 4-byte offsets.
std::string Binary(const std::vector<std::string>& objects, uint64_t top = 0, uint64_t countOverride = 0)
{
    // Objects are laid out right after the 8-byte header, and each object's start is recorded for
    // the offset table.
    std::string body = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(body.size());
        body += object;
    }
    // The offset table follows the objects, with each offset written as 4 bytes to match the
    // offset size declared in the trailer.
    uint64_t table = body.size();
    for (uint64_t offset : offsets)
        body += BigEndian(offset, 4);
    // The 32-byte trailer has 6 zero bytes, then the offset size 4, the reference size 2, the
    // object count, the top object index and the offset-table position, each of the last three as
    // 8 big-endian bytes. A single empty array gives 8 + 1 + 4 + 32 = 45 bytes.
    body += std::string(6, '\0');
    body += '\x04';
    body += '\x02';
    // A countOverride of 0 means "use the real count", so a zero count cannot be forced through
    // this helper.
    body += BigEndian(countOverride != 0 ? countOverride : objects.size(), 8);
    body += BigEndian(top, 8);
    body += BigEndian(table, 8);
    return body;
}

std::string ArrayOf(const std::vector<uint16_t>& refs)
{
    // The low four bits of the marker carry the element count, so this only builds valid arrays
    // for fewer than 15 references. Callers use 0, 1 or 2.
    std::string out(1, static_cast<char>(0xA0 | refs.size()));
    for (uint16_t ref : refs)
        out += BigEndian(ref, 2);
    return out;
}

// Object i is an array holding object i-1 twice: n objects expand to 2^n nodes.
std::string DoublingBinary(size_t n)
{
    std::vector<std::string> objects{ArrayOf({})};
    for (size_t i = 1; i < n; ++i)
        objects.push_back(ArrayOf({static_cast<uint16_t>(i - 1), static_cast<uint16_t>(i - 1)}));
    // The top object is the last one. Expanding it without sharing visits 2^n - 1 nodes, which for
    // n = 40 is over a trillion.
    return Binary(objects, n - 1);
}

// Object i is an array holding object i-1: n levels of nesting.
std::string NestedBinary(size_t n)
{
    std::vector<std::string> objects{ArrayOf({})};
    for (size_t i = 1; i < n; ++i)
        objects.push_back(ArrayOf({static_cast<uint16_t>(i - 1)}));
    // The top is the last object, so reading it descends n levels down to the empty array at
    // object 0.
    return Binary(objects, n - 1);
}

std::string NestedXml(size_t n)
{
    // Builds n opening tags followed by n closing tags, so the document is well formed and only
    // its depth varies.
    std::string xml = "<plist version=\"1.0\">";
    for (size_t i = 0; i < n; ++i)
        xml += "<array>";
    for (size_t i = 0; i < n; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

struct MalformedCase {
    const char* name;
    // The bytes are produced lazily when the test runs, so large inputs are built only for their
    // own case.
    std::function<std::string()> bytes;
};

// Gives the parameter a readable name in test output instead of a byte dump of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedPropertyList : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPropertyList, GivesNoValue)
{
    std::string bytes = GetParam().bytes();
    OwnedRef<const Object> value(CreatePropertyListFromData(bytes.data(), bytes.size()));
    // Every case must give null. A partly built value would count as a failure.
    EXPECT_FALSE(value);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedPropertyList,
    ::testing::Values(
        MalformedCase{"empty", [] { return std::string(); }},
        MalformedCase{"garbage", [] { return std::string("not a property list at all"); }},
        MalformedCase{"cut_xml", [] { return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b"); }},
        MalformedCase{"unclosed_tag", [] { return std::string("<plist><dict><key>a</key><integer>1</dict></plist>"); }},
        MalformedCase{"bad_utf8_string", [] { return std::string("<plist><string>caf\xE9</string></plist>"); }},
        MalformedCase{"binary_header_only", [] { return std::string("bplist00"); }},
        MalformedCase{"binary_cut_trailer", [] { return Binary({ArrayOf({})}).substr(0, 20); }},
        MalformedCase{"binary_top_out_of_range", [] { return Binary({ArrayOf({})}, 5); }},
        MalformedCase{"binary_count_beyond_table", [] { return Binary({ArrayOf({})}, 0, 1000); }},
        MalformedCase{"binary_reference_out_of_range", [] { return Binary({ArrayOf({7})}); }},
        MalformedCase{"binary_array_longer_than_file", [] { return Binary({std::string("\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)}); }},
        MalformedCase{"binary_cycle", [] { return Binary({ArrayOf({1}), ArrayOf({0})}); }},
        MalformedCase{"binary_self_reference", [] { return Binary({ArrayOf({0})}); }},
        MalformedCase{"binary_offset_past_end", [] {
            std::string b = Binary({ArrayOf({})});
            b[b.size() - 32 - 4] = '\x7F'; // the only offset now points far away
            return b;
        }},
        MalformedCase{"binary_uid", [] { return Binary({std::string("\x80\x01", 2)}); }},
        MalformedCase{"binary_ascii_string_with_nul", [] { return Binary({std::string("\x53" "a\0b", 4)}); }},
        MalformedCase{"binary_utf16_string_with_nul", [] { return Binary({std::string("\x62\x00\x61\x00\x00", 5)}); }},
        MalformedCase{"binary_string_longer_than_file", [] { return Binary({std::string("\x5F\x10\x7F" "abc", 6)}); }},
        MalformedCase{"xml_with_nul", [] { return std::string("<plist><string>a\0b</string></plist>", 36); }},
        MalformedCase{"binary_doubling_references", [] { return DoublingBinary(40); }},
        MalformedCase{"binary_nested_too_deep", [] { return NestedBinary(5000); }},
        MalformedCase{"xml_nested_too_deep", [] { return NestedXml(100000); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyList, ModestSharingAndNestingStillRead)
{
    // The same doubling and nesting shapes as the malformed cases, at sizes the reader must still
    // accept, so any limits that reject the large cases are shown not to reject ordinary shared or
    // nested lists.
    std::string shared = DoublingBinary(10); // 1023 nodes once expanded
    OwnedRef<const Object> a(CreatePropertyListFromData(shared.data(), shared.size()));
    EXPECT_TRUE(a);
    std::string nested = NestedBinary(100);
    OwnedRef<const Object> b(CreatePropertyListFromData(nested.data(), nested.size()));
    EXPECT_TRUE(b);
    std::string xml = NestedXml(100);
    OwnedRef<const Object> c(CreatePropertyListFromData(xml.data(), xml.size()));
    EXPECT_TRUE(c);
}

} // namespace
} // namespace platform::cf

/*
 * Checks the rules shared by all object types. Create returns one reference, which Retain and
 * Release adjust; Retain, Release, GetRetainCount, GetTypeId and Equal all accept null. OwnedRef
 * adopts a reference and releases it once. Containers retain what they store and hand out borrowed
 * pointers. Table-driven tests check that GetTypeId and As match only an object's own type, and
 * that Equal compares by value across numeric kinds and nested containers, in both argument
 * orders.
 */
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/cf_date.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <string>
#include <vector>

namespace platform::cf {
namespace {

TEST(ObjectOwnership, CreateGivesOneReferenceAndRetainReleaseCount)
{
    const String* string = String::CreateWithCString("x");
    EXPECT_EQ(GetRetainCount(string), 1);
    EXPECT_EQ(Retain(string), string);
    EXPECT_EQ(GetRetainCount(string), 2);
    Release(string);
    EXPECT_EQ(GetRetainCount(string), 1);
    // This Release drops the count to zero, and the string is not used again after it.
    Release(string);
}

TEST(ObjectOwnership, NullIsIgnoredEverywhere)
{
    EXPECT_EQ(Retain(static_cast<const Object*>(nullptr)), nullptr);
    Release(nullptr);
    EXPECT_EQ(GetRetainCount(nullptr), 0);
    EXPECT_EQ(GetTypeId(nullptr), TypeId::None);
    EXPECT_TRUE(Equal(nullptr, nullptr));
}

TEST(ObjectOwnership, OwnedRefAdoptsAndReleasesOnce)
{
    const String* string = String::CreateWithCString("held");
    Retain(string); // the test's own reference, to watch the count
    {
        OwnedRef<const String> owner(string);
        EXPECT_EQ(GetRetainCount(string), 2);
        // A move passes the reference along without a Retain, so the count stays at 2 and the
        // source becomes empty.
        OwnedRef<const String> moved(std::move(owner));
        EXPECT_FALSE(owner);
        EXPECT_EQ(GetRetainCount(string), 2);
    }
    // Only moved released at the end of the scope, because the moved-from owner held nothing, so
    // the count falls by one.
    EXPECT_EQ(GetRetainCount(string), 1);
    {
        // Retained adds a reference instead of adopting one, so the count rises to 2 and falls
        // back to 1 when the scope ends.
        auto borrowed = OwnedRef<const String>::Retained(string);
        EXPECT_EQ(GetRetainCount(string), 2);
    }
    EXPECT_EQ(GetRetainCount(string), 1);
    Release(string);
}

TEST(ObjectOwnership, ContainersRetainWhatTheyHoldAndReleaseItOnce)
{
    OwnedRef<const String> value(String::CreateWithCString("v"));
    {
        OwnedRef<Dictionary> dictionary(Dictionary::CreateMutable());
        OwnedRef<Array> array(Array::CreateMutable());
        dictionary->Set("k", value.get());
        array->Append(value.get());
        // One reference each from the test's OwnedRef, the dictionary entry and the array slot.
        EXPECT_EQ(GetRetainCount(value.get()), 3);
        EXPECT_EQ(dictionary->Get("k"), value.get()); // borrowed: no new reference
        EXPECT_EQ(GetRetainCount(value.get()), 3);
    }
    // Destroying the two containers released one reference each.
    EXPECT_EQ(GetRetainCount(value.get()), 1);
}

// One value of each type, with the type tests a wrapper makes on it.
struct TypeCase {
    const char* name;
    // Returns a new reference, which the test adopts in an OwnedRef.
    std::function<ObjectRef()> make;
    TypeId type;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTest, TypeIdAndCastsMatchOnlyItsOwnType)
{
    // Each factory must return a non-null object, as the ASSERT_TRUE below requires.
    OwnedRef<const Object> value(GetParam().make());
    ASSERT_TRUE(value);
    EXPECT_EQ(GetTypeId(value.get()), GetParam().type);
    // As gives non-null exactly when the object's TypeId is the wrapper's own, so each of the
    // eight cases matches exactly one of these checks.
    EXPECT_EQ(As<String>(value.get()) != nullptr, GetParam().type == TypeId::String);
    EXPECT_EQ(As<Number>(value.get()) != nullptr, GetParam().type == TypeId::Number);
    EXPECT_EQ(As<Boolean>(value.get()) != nullptr, GetParam().type == TypeId::Boolean);
    EXPECT_EQ(As<Data>(value.get()) != nullptr, GetParam().type == TypeId::Data);
    EXPECT_EQ(As<Date>(value.get()) != nullptr, GetParam().type == TypeId::Date);
    EXPECT_EQ(As<Array>(value.get()) != nullptr, GetParam().type == TypeId::Array);
    EXPECT_EQ(As<Dictionary>(value.get()) != nullptr, GetParam().type == TypeId::Dictionary);
    EXPECT_EQ(As<URL>(value.get()) != nullptr, GetParam().type == TypeId::URL);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, TypeTest,
    ::testing::Values(TypeCase{"string", [] { return String::CreateWithCString("s"); }, TypeId::String},
                      TypeCase{"number", [] { return Number::CreateInt32(1); }, TypeId::Number},
                      TypeCase{"boolean", [] { return Boolean::Create(true); }, TypeId::Boolean},
                      TypeCase{"data", [] { return Data::Create("ab", 2); }, TypeId::Data},
                      TypeCase{"date", [] { return Date::Create(0.0); }, TypeId::Date},
                      TypeCase{"array", [] { return Array::CreateMutable(); }, TypeId::Array},
                      TypeCase{"dictionary", [] { return Dictionary::CreateMutable(); }, TypeId::Dictionary},
                      TypeCase{"url", [] { return URL::CreateWithString("http://a/"); }, TypeId::URL}),
    [](const auto& info) { return std::string(info.param.name); });

// Two factories, each returning a new reference, and whether their results should compare equal.
struct EqualCase {
    const char* name;
    std::function<ObjectRef()> a;
    std::function<ObjectRef()> b;
    bool equal;
};

void PrintTo(const EqualCase& c, std::ostream* os)
{
    *os << c.name;
}

class EqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(EqualTest, ComparesByValue)
{
    OwnedRef<const Object> a(GetParam().a());
    OwnedRef<const Object> b(GetParam().b());
    // Both orders are checked, so Equal must give the same answer whichever side holds the null,
    // the other type or the other numeric kind.
    EXPECT_EQ(Equal(a.get(), b.get()), GetParam().equal);
    EXPECT_EQ(Equal(b.get(), a.get()), GetParam().equal);
}

// Numbers compare by value across kinds. The unsigned 2^63 and the int64 minimum share bits but
// not value, so they differ. The two dates name one instant, once as absolute time and once as
// Unix time shifted by kAbsoluteTimeIntervalSince1970.
INSTANTIATE_TEST_SUITE_P(
    Values, EqualTest,
    ::testing::Values(
        EqualCase{"same_text", [] { return String::CreateWithCString("a"); }, [] { return String::CreateWithCString("a"); }, true},
        EqualCase{"other_text", [] { return String::CreateWithCString("a"); }, [] { return String::CreateWithCString("b"); }, false},
        EqualCase{"int_and_double", [] { return Number::CreateInt32(2); }, [] { return Number::CreateDouble(2.0); }, true},
        EqualCase{"int32_and_int64", [] { return Number::CreateInt32(-7); }, [] { return Number::CreateInt64(-7); }, true},
        EqualCase{"unsigned_and_signed_same_value", [] { return Number::CreateUInt64(7); }, [] { return Number::CreateInt64(7); }, true},
        EqualCase{"large_unsigned_and_negative_same_bits", [] { return Number::CreateUInt64(uint64_t(1) << 63); },
                  [] { return Number::CreateInt64(std::numeric_limits<int64_t>::min()); }, false},
        EqualCase{"number_and_string", [] { return Number::CreateInt32(1); }, [] { return String::CreateWithCString("1"); }, false},
        EqualCase{"booleans", [] { return Boolean::Create(true); }, [] { return Boolean::Create(false); }, false},
        EqualCase{"data", [] { return Data::Create("ab", 2); }, [] { return Data::Create("ab", 2); }, true},
        EqualCase{"dates", [] { return Date::Create(1.5); }, [] { return Date::CreateFromUnixTime(1.5 + kAbsoluteTimeIntervalSince1970); }, true},
        EqualCase{"nested",
                  [] {
                      // Set retains the number, so the entry outlives n's OwnedRef; the lambda
                      // hands its one reference to d to the caller.
                      auto* d = Dictionary::CreateMutable();
                      OwnedRef<const Number> n(Number::CreateInt32(1));
                      d->Set("k", n.get());
                      return d;
                  },
                  [] {
                      auto* d = Dictionary::CreateMutable();
                      // Int64 against the other side's Int32 checks that nested values follow the
                      // same numeric rule as top-level ones.
                      OwnedRef<const Number> n(Number::CreateInt64(1));
                      d->Set("k", n.get());
                      return d;
                  },
                  true},
        EqualCase{"value_and_null", [] { return String::CreateWithCString("a"); }, []() -> ObjectRef { return nullptr; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform::cf

/*
 * Checks Number conversions. A value keeps the kind it was made with. Each Get into another kind
 * writes the nearest value it can: it saturates at the range ends, truncates fractions toward zero
 * and gives 0 for NaN. Get returns true only when the conversion is exact. A table drives the
 * int32 reads, and separate tests cover int64 range, float precision, and unsigned values at and
 * above 2^63.
 */
#include "platform/cf/cf_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace platform::cf {
namespace {

// One int32 read: a factory for the Number, the value GetInt32 should leave behind, and whether it
// should report the read as exact.
struct Int32Case {
    const char* name;
    std::function<const Number*()> make;
    int32_t expected;
    bool exact;
};

// Lets gtest name each case in its output; the std::function member has no printable form.
void PrintTo(const Int32Case& c, std::ostream* os)
{
    *os << c.name;
}

class NumberInt32Test : public ::testing::TestWithParam<Int32Case> {};

TEST_P(NumberInt32Test, ReadsAsInt32)
{
    OwnedRef<const Number> number(GetParam().make());
    // 12345 appears in no case, so every case proves that GetInt32 writes its output even when it
    // returns false.
    int32_t value = 12345;
    EXPECT_EQ(number->GetInt32(value), GetParam().exact);
    EXPECT_EQ(value, GetParam().expected);
}

// Traces: 2^40 is above the int32 maximum, so it saturates to 2147483647 and reports inexact.
// -3.75 truncates toward zero to -3, not -4. 7.5f gives 7, inexact. NaN gives 0. Infinity
// saturates like an overflow.
INSTANTIATE_TEST_SUITE_P(
    Conversions, NumberInt32Test,
    ::testing::Values(
        Int32Case{"int32", [] { return Number::CreateInt32(-42); }, -42, true},
        Int32Case{"int64_in_range", [] { return Number::CreateInt64(70000); }, 70000, true},
        Int32Case{"int64_too_big", [] { return Number::CreateInt64(int64_t(1) << 40); }, std::numeric_limits<int32_t>::max(), false},
        Int32Case{"int64_too_small", [] { return Number::CreateInt64(-(int64_t(1) << 40)); }, std::numeric_limits<int32_t>::min(), false},
        Int32Case{"double_whole", [] { return Number::CreateDouble(3.0); }, 3, true},
        Int32Case{"double_fraction_truncates", [] { return Number::CreateDouble(-3.75); }, -3, false},
        Int32Case{"float", [] { return Number::CreateFloat(7.5f); }, 7, false},
        Int32Case{"nan", [] { return Number::CreateDouble(std::nan("")); }, 0, false},
        Int32Case{"infinity", [] { return Number::CreateDouble(HUGE_VAL); }, std::numeric_limits<int32_t>::max(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Number, KeepsItsKindAndFullRange)
{
    OwnedRef<const Number> big(Number::CreateInt64(std::numeric_limits<int64_t>::max()));
    int64_t wide = 0;
    EXPECT_TRUE(big->GetInt64(wide));
    EXPECT_EQ(wide, std::numeric_limits<int64_t>::max());
    double real = 0.0;
    EXPECT_FALSE(big->GetDouble(real)); // 2^63 - 1 has no exact double
    EXPECT_EQ(big->GetKind(), Number::Kind::Int64);

    OwnedRef<const Number> single(Number::CreateFloat(0.1f));
    EXPECT_EQ(single->GetKind(), Number::Kind::Float32);
    EXPECT_TRUE(single->IsFloatKind());
    float f = 0.0f;
    EXPECT_TRUE(single->GetFloat(f));
    EXPECT_EQ(f, 0.1f);

    OwnedRef<const Number> precise(Number::CreateDouble(0.1));
    EXPECT_FALSE(precise->GetFloat(f)); // 0.1 as a float loses digits
    EXPECT_TRUE(precise->GetDouble(real));
    EXPECT_EQ(real, 0.1);
}

TEST(Number, UnsignedValuesAbove2To63StayUnsigned)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    OwnedRef<const Number> largest(Number::CreateUInt64(kMax));
    EXPECT_EQ(largest->GetKind(), Number::Kind::UInt64);
    EXPECT_TRUE(largest->IsLargeUnsigned());
    uint64_t value = 0;
    EXPECT_TRUE(largest->GetUInt64(value));
    EXPECT_EQ(value, kMax);
    int64_t signedValue = 0;
    EXPECT_FALSE(largest->GetInt64(signedValue)) << "saturates instead of turning negative";
    EXPECT_EQ(signedValue, std::numeric_limits<int64_t>::max());
    double real = 0.0;
    EXPECT_FALSE(largest->GetDouble(real));
    // 2^64 - 1 rounds to 2^64, the nearest double, so GetDouble reports inexact but still writes
    // that value.
    EXPECT_EQ(real, 18446744073709551616.0);

    OwnedRef<const Number> small(Number::CreateUInt64(5));
    // 5 fits in int64, so it is not a large unsigned value and reads back exactly as signed.
    EXPECT_FALSE(small->IsLargeUnsigned());
    EXPECT_TRUE(small->GetInt64(signedValue));
    EXPECT_EQ(signedValue, 5);

    OwnedRef<const Number> negative(Number::CreateInt64(-1));
    EXPECT_FALSE(negative->GetUInt64(value));
    // A negative source saturates to 0 as an unsigned value.
    EXPECT_EQ(value, 0u);
    OwnedRef<const Number> real2To63(Number::CreateDouble(9223372036854775808.0));
    // 2^63 is exact as a double and fits in uint64, so this conversion is exact.
    EXPECT_TRUE(real2To63->GetUInt64(value));
    EXPECT_EQ(value, uint64_t(1) << 63);
}

} // namespace
} // namespace platform::cf

#pragma once
// The stored sample encodings. Each type is a plain value of exactly the
// stored width, so an array of them overlays the stored bytes; Get turns one
// stored sample into a float (full scale 1.0), Set (8-, 16- and 32-bit
// integers only) turns a float into a stored sample, and GetPeak names the
// peak that a source of that encoding reports.
//
// Set saturates at the stored range: a float beyond full scale is clipped
// rather than wrapped, and NaN stores silence.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sample_format_detail {

// 32767/32768: the 16-bit full scale, bits 0x3F7FFE00.
inline constexpr float kIntegerPeak = 0.999969482421875f;
// -12 dB, bits 0x3E809BCC.
inline float LawPeak() {
    const uint32_t bits = 0x3E809BCCu;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
inline constexpr float kFloatPeak = 16.0f;

// The G.711 expansions of every byte, divided by 32256.
extern const std::array<float, 256> kALawToFloat;
extern const std::array<float, 256> kULawToFloat;

// x truncated toward zero and held within [low, high]; NaN gives 0. Written
// as selects without branches, so that loops over it vectorise.
inline int32_t SaturateInt32(double x, int32_t low, int32_t high) {
    x = x == x ? x : 0.0;
    x = x < double(low) ? double(low) : x;
    x = x > double(high) ? double(high) : x;
    return static_cast<int32_t>(x);
}

}  // namespace sample_format_detail

struct LSFU8 {
    unsigned char value;
    float Get() const { return static_cast<float>(int(value) - 128) / 127.0f; }
    // x · 127 + 128 in single precision, truncated.
    void Set(float x) { value = static_cast<unsigned char>(sample_format_detail::SaturateInt32(x * 127.0f + 128.0f, 0, 255)); }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSFS8 {
    signed char value;
    float Get() const { return static_cast<float>(value) / 127.0f; }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSF16 {
    unsigned char bytes[2];
    int16_t Value() const { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }
    float Get() const { return static_cast<float>(Value()) / 32767.0f; }
    // Rounds half away from zero.
    void Set(float x) {
        const double scaled = static_cast<double>(x * 32767.0f);
        const int32_t v = sample_format_detail::SaturateInt32(scaled + (x >= 0.0f ? 0.5 : -0.5), -32768, 32767);
        bytes[0] = static_cast<unsigned char>(v & 0xFF);
        bytes[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSFBE16 {
    unsigned char bytes[2];
    float Get() const { return static_cast<float>(static_cast<int16_t>((bytes[0] << 8) | bytes[1])) / 32767.0f; }
    static float GetPeak() { return LSF16::GetPeak(); }
};

struct LSFLE24 {
    unsigned char bytes[3];
    float Get() const {
        const int32_t v = static_cast<int32_t>((uint32_t(bytes[2]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[0]) << 8));
        return static_cast<float>(static_cast<double>(v) / 2147483647.0);
    }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSFBE24 {
    unsigned char bytes[3];
    float Get() const {
        const int32_t v = static_cast<int32_t>((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8));
        return static_cast<float>(static_cast<double>(v) / 2147483647.0);
    }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSF32 {
    unsigned char bytes[4];
    int32_t Value() const {
        return static_cast<int32_t>(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                                    (uint32_t(bytes[3]) << 24));
    }
    float Get() const { return static_cast<float>(static_cast<double>(Value()) / 2147483647.0); }
    // Rounds half away from zero.
    void Set(float x) {
        const double scaled = static_cast<double>(x) * 2147483647.0;
        const int32_t v = sample_format_detail::SaturateInt32(scaled + (x >= 0.0f ? 0.5 : -0.5), INT32_MIN, INT32_MAX);
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
    }
    static float GetPeak() { return sample_format_detail::kIntegerPeak; }
};

struct LSFBE32 {
    unsigned char bytes[4];
    float Get() const {
        const int32_t v = static_cast<int32_t>((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                               (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]));
        return static_cast<float>(static_cast<double>(v) / 2147483647.0);
    }
    static float GetPeak() { return LSF32::GetPeak(); }
};

// A decoder's 20-bit sample held in a 32-bit integer; no file encoding.
struct LSF20 {
    int32_t value;
    float Get() const { return static_cast<float>(static_cast<double>(value) / 524287.0); }
};

struct LSFF32 {
    unsigned char bytes[4];
    float Get() const {
        const uint32_t u = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
        float value;
        memcpy(&value, &u, sizeof value);
        return value;
    }
    static float GetPeak() { return sample_format_detail::kFloatPeak; }
};

struct LSFFRE32 {
    unsigned char bytes[4];
    float Get() const {
        const uint32_t u = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
        float value;
        memcpy(&value, &u, sizeof value);
        return value;
    }
    static float GetPeak() { return sample_format_detail::kFloatPeak; }
};

struct LSFF64 {
    static float GetPeak() { return sample_format_detail::kFloatPeak; }
};

struct LSFFRE64 {
    unsigned char bytes[8];
    float Get() const {
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u = (u << 8) | bytes[i];
        double value;
        memcpy(&value, &u, sizeof value);
        return static_cast<float>(value);
    }
    static float GetPeak() { return LSFF64::GetPeak(); }
};

struct LSFALAW {
    unsigned char value;
    float Get() const { return sample_format_detail::kALawToFloat[value]; }
    static float GetPeak() { return sample_format_detail::LawPeak(); }
};

struct LSFULAW {
    unsigned char value;
    float Get() const { return sample_format_detail::kULawToFloat[value]; }
    // A-law sources report the same.
    static float GetPeak() { return sample_format_detail::LawPeak(); }
};

static_assert(sizeof(LSFU8) == 1 && sizeof(LSFS8) == 1 && sizeof(LSFALAW) == 1 && sizeof(LSFULAW) == 1);
static_assert(sizeof(LSF16) == 2 && sizeof(LSFBE16) == 2);
static_assert(sizeof(LSFLE24) == 3 && sizeof(LSFBE24) == 3);
static_assert(sizeof(LSF32) == 4 && sizeof(LSFBE32) == 4 && sizeof(LSF20) == 4);
static_assert(sizeof(LSFF32) == 4 && sizeof(LSFFRE32) == 4 && sizeof(LSFFRE64) == 8);

// count samples (not frames) with Get.
template <class T>
void ConvertSamplesIn(float* out, const T* in, long long count) {
    for (long long i = 0; i < count; ++i) out[i] = in[i].Get();
}

// count samples with Set; exists for LSFU8, LSF16 and LSF32.
template <class T>
void ConvertSamplesOut(T* out, const float* in, long long count) {
    for (long long i = 0; i < count; ++i) out[i].Set(in[i]);
}

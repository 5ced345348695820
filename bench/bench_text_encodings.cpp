// UTF-8 validation and UTF-8 <-> UTF-16 conversion beside glibc's iconv on the
// same 10 MB of mixed text. Compare each pair's rates, not absolute figures.
//
// Validation is measured as the checking decode to UTF-32 on both sides: our
// decoder rejects what the table of well-formed UTF-8 rejects, as iconv does.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "library/system/text_encodings.h"

namespace {

// Times our UTF-8 checking decode, and UTF-8 to and from UTF-16 conversion, against iconv on one
// generated text of about 10 MiB. Utf8Text builds the text once from a fixed seed through
// AppendUTF8. Utf16Text converts it once with our own converter, so both sides of each pair read
// identical input. The iconv side goes through IconvOnce, which resets the descriptor and converts
// the whole buffer on every pass. Every benchmark counts the UTF-8 byte length as bytes processed,
// whichever direction it converts.
constexpr size_t kTextBytes = 10 * 1024 * 1024;

// Encodes by range: for 0x4E00 the three-byte branch gives 0xE0|4 = E4, 0x80|0x38 = B8 and 0x80|0
// = 80. It encodes whatever it is given, so callers must pass scalar values; the ranges used below
// stay clear of the surrogates.
void AppendUTF8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Words of ASCII with accented Latin, Greek, CJK and emoji mixed in, from a
// fixed seed, so every run converts the same text.
const std::string& Utf8Text() {
    static const std::string text = [] {
        std::mt19937 generator(20240601);
        std::string out;
        // The last character may overshoot kTextBytes by up to three bytes, which the extra eight
        // reserved bytes cover.
        out.reserve(kTextBytes + 8);
        while (out.size() < kTextBytes) {
            // Out of 100: 70 lowercase letters, 10 spaces, 8 two-byte, 9 three-byte and 3
            // four-byte characters.
            const uint32_t pick = generator() % 100;
            if (pick < 70) {
                out += static_cast<char>('a' + generator() % 26);
            } else if (pick < 80) {
                out += ' ';
            } else if (pick < 88) {
                AppendUTF8(out, 0xC0 + generator() % 0x1B0);  // Latin and Greek, two bytes
            } else if (pick < 97) {
                AppendUTF8(out, 0x4E00 + generator() % 0x5000);  // CJK, three bytes
            } else {
                AppendUTF8(out, 0x1F600 + generator() % 0x50);  // emoji, four bytes
            }
        }
        return out;
    }();
    return text;
}

const std::vector<unsigned short>& Utf16Text() {
    static const std::vector<unsigned short> text = [] {
        const std::string& utf8 = Utf8Text();
        // One unit per UTF-8 byte always suffices, since no character needs more UTF-16 units than
        // UTF-8 bytes (four bytes make two units). The vector starts zeroed, so a zero unit
        // follows the text for Utf16Length to find.
        std::vector<unsigned short> out(utf8.size() + 1);
        LCopyUnicodeFromUTF8(out.data(), utf8.c_str(), out.size());
        return out;
    }();
    return text;
}

// Counts units up to the first zero. The generated text holds no zero characters, so this is its
// full length.
size_t Utf16Length(const std::vector<unsigned short>& text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Runs one whole conversion through iconv; answers the bytes written, or
// stops the benchmark when iconv fails.
size_t IconvOnce(benchmark::State& state, iconv_t cd, const void* in, size_t inBytes, void* out, size_t outBytes) {
    // The all-null call resets the descriptor's conversion state, so each pass starts afresh.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(static_cast<const char*>(in));
    char* outPtr = static_cast<char*>(out);
    // inBytes is a copy, so iconv consuming it leaves the caller's count alone. The bytes written
    // are outBytes minus what is left.
    size_t outLeft = outBytes;
    if (iconv(cd, &inPtr, &inBytes, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        state.SkipWithError("iconv failed");
        return 0;
    }
    return outBytes - outLeft;
}

void BM_Utf8Validate_Zephon(benchmark::State& state) {
    const std::string& text = Utf8Text();
    // One wchar_t per input byte, plus one for the terminator, covers any decode.
    std::vector<wchar_t> out(text.size() + 1);
    for (auto _ : state) {
        const int result = LCopyUTF32FromUTF8Native(out.data(), text.c_str(), out.size());
        // Any result other than completed ends the benchmark with an error rather than timing a
        // partial decode.
        if (result != kTextConversionCompleted) state.SkipWithError("text rejected");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Utf8Validate_Iconv(benchmark::State& state) {
    const std::string& text = Utf8Text();
    std::vector<wchar_t> out(text.size() + 1);
    // WCHAR_T targets the platform's wchar_t, the same element type our decoder fills.
    iconv_t cd = iconv_open("WCHAR_T", "UTF-8");
    for (auto _ : state) {
        benchmark::DoNotOptimize(IconvOnce(state, cd, text.data(), text.size(), out.data(), out.size() * sizeof(wchar_t)));
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Utf8ToUtf16_Zephon(benchmark::State& state) {
    const std::string& text = Utf8Text();
    std::vector<unsigned short> out(text.size() + 1);
    for (auto _ : state) {
        LCopyUnicodeFromUTF8(out.data(), text.c_str(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Utf8ToUtf16_Iconv(benchmark::State& state) {
    const std::string& text = Utf8Text();
    std::vector<unsigned short> out(text.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        benchmark::DoNotOptimize(IconvOnce(state, cd, text.data(), text.size(), out.data(), out.size() * 2));
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Utf16ToUtf8_Zephon(benchmark::State& state) {
    const std::vector<unsigned short>& text = Utf16Text();
    // Four bytes per unit is more than any unit can need, so the buffer cannot run short.
    std::vector<char> out(4 * text.size() + 1);
    for (auto _ : state) {
        LCopyUTF8FromUnicode(out.data(), text.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Utf8Text().size()));
}

void BM_Utf16ToUtf8_Iconv(benchmark::State& state) {
    const std::vector<unsigned short>& text = Utf16Text();
    // Counted once, outside the loop. iconv gets units × 2 bytes, which leaves the terminating
    // zero out of the conversion.
    const size_t units = Utf16Length(text);
    std::vector<char> out(4 * text.size() + 1);
    // UTF-16LE reads the unsigned short array byte for byte, which matches its memory layout on a
    // little-endian host.
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state) {
        benchmark::DoNotOptimize(IconvOnce(state, cd, text.data(), units * 2, out.data(), out.size()));
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Utf8Text().size()));
}

// Rates are given in bytes of UTF-8 text for every pair.
BENCHMARK(BM_Utf8Validate_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Validate_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToUtf16_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToUtf16_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToUtf8_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToUtf8_Iconv)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Fills the shared byte table once from LRandomInt. Each generator then turns table bytes into
 * samples through Next, which walks the table and re-keys itself from the table whenever it runs
 * off the end.
 */
#include "library/sound/conversion/white_noise.h"

#include <mutex>

#include "library/system/random.h"

unsigned char LWhiteNoise::uRandomBuffer[LWhiteNoise::kTableSize];

LWhiteNoise::LWhiteNoise() {
    static std::once_flag filled;
    std::call_once(filled, [] {
        for (unsigned char& byte : uRandomBuffer) byte = static_cast<unsigned char>(LRandomInt() & 0xFF);
    });
}

int LWhiteNoise::Next() {
    if (m_readIndex >= kTableSize) {
        m_key = uRandomBuffer[m_keyIndex];
        // A new run starts at an offset from 0 to 63, and the key index cycles through all 128
        // entries.
        m_readIndex = m_key & 63;
        m_keyIndex = (m_keyIndex + 1) & 127;
    }
    // Read as signed, the byte lies in -128 to 127, which the callers divide by 128.
    const int sample = static_cast<signed char>(uRandomBuffer[m_readIndex] ^ m_key);
    ++m_readIndex;
    return sample;
}

void LWhiteNoise::CreateWhiteNoise(float* out, long long n) {
    for (long long i = 0; i < n; ++i) out[i] = static_cast<float>(Next()) / 128.0f;
}

void LWhiteNoise::CreateWhiteNoise(double* out, long long n) {
    for (long long i = 0; i < n; ++i) out[i] = static_cast<double>(Next()) / 128.0;
}

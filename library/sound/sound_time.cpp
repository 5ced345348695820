#include "library/sound/sound_time.h"

#include <cstdio>

long long LSoundConvertSamplesToMS64(long long frames, int rate) {
    if (rate <= 0) return 0;
    return (frames / rate) * 1000 + (frames % rate) * 1000 / rate;
}

long long LSoundConvertMSToSamples64(long long milliseconds, int rate) {
    if (rate <= 0) return 0;
    return (milliseconds / 1000) * rate + static_cast<long long>(rate) * (milliseconds % 1000) / 1000;
}

char* LSoundTime::GetText2(char* buffer) const {
    // The magnitude in unsigned arithmetic, so the most negative time works too.
    unsigned long long t = m_milliseconds < 0 ? 0ULL - static_cast<unsigned long long>(m_milliseconds)
                                              : static_cast<unsigned long long>(m_milliseconds);
    t += 5;
    snprintf(buffer, kTextSize, "%s%llu:%.2d:%.2d.%.2d", m_milliseconds < 0 ? "-" : "", t / 3600000,
             static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 % 60), static_cast<int>(t % 1000 / 10));
    return buffer;
}

#pragma once
// Files for the effects that mix a sound under the stream: the installed
// program files' folder inside a temporary home, and sines written as WAV.

#include <filesystem>
#include <string>

#include "../../library/system/settings_home.h"
#include "engine_test_support.h"
#include "library/system/files/file.h"

namespace engine_test {

inline std::string InstalledFilesFolder() {
    char folder[kLPathSize];
    LFile::GetInstallFilesProgramFolder(folder);
    return folder;
}

// The same sine on every channel, a whole number of periods long.
inline std::vector<float> SineOnEveryChannel(long long frames, double frequency, double amplitude,
                                             unsigned char channels, int rate = 44100) {
    std::vector<double> frequencies(channels, frequency), amplitudes(channels, amplitude);
    return Sines(frames, frequencies, amplitudes, rate);
}

// RMS of (out - in) on one channel: what the effect added.
inline double AddedRms(const std::vector<float>& out, const std::vector<float>& in, int channels, int channel,
                       long long from, long long to) {
    double sum = 0.0;
    for (long long i = from; i < to; ++i) {
        const double d = double(out[size_t(i * channels + channel)]) - in[size_t(i * channels + channel)];
        sum += d * d;
    }
    return std::sqrt(sum / double(to - from));
}

}  // namespace engine_test

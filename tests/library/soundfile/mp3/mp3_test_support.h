#pragma once
// Fixture files, whole-source reads and byte files for the MP3 tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/sound/sound_source.h"
#include "tests/library/soundfile/soundfile_test_files.h"
#include "tests/test_folders.h"

namespace mp3_test {

using soundfile_test::Bytes;
using soundfile_test::ReadBytes;
using soundfile_test::WriteBytes;

inline std::string Fixture(const std::string& name) {
    return zephon_test::DataDir() + "/soundfile/mp3/" + name;
}

inline std::vector<float> ReadFloats(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    std::vector<float> values(bytes.size() / 4);
    memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// `frames` frames from the source's position, pulled in blocks of `block`.
inline std::vector<float> ReadFrames(LSoundSource& source, long long frames, long long block = 4096) {
    const int channels = source.GetChannels();
    std::vector<float> samples(size_t(frames * channels));
    for (long long done = 0; done < frames; done += block) {
        const long long n = frames - done < block ? frames - done : block;
        source.Read(samples.data() + done * channels, n);
    }
    return samples;
}

struct Difference {
    double rms = 0.0;
    double peak = 0.0;
};

inline Difference Compare(const float* a, const float* b, size_t count) {
    Difference d;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double e = double(a[i]) - double(b[i]);
        sum += e * e;
        d.peak = std::fabs(e) > d.peak ? std::fabs(e) : d.peak;
    }
    d.rms = count == 0 ? 0.0 : std::sqrt(sum / double(count));
    return d;
}

// ISO/IEC 11172-4 full accuracy: an RMS error below 2^-15 / sqrt(12) of
// full scale and no sample off by more than 2^-14.
inline constexpr double kIsoRmsBound = 8.8096659727e-06;
inline constexpr double kIsoPeakBound = 6.103515625e-05;

// Frame offsets of the frame headers in an MP3 file, found by walking the
// frames from the first one (which must start at `first`).
std::vector<size_t> FrameOffsets(const Bytes& file, size_t first);

}  // namespace mp3_test

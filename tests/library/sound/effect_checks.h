#pragma once
// Running an effect over samples and comparing effects' settings, shared by
// the tests of the delay and modulation effects.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "effect_streams.h"
#include "library/sound/sound_process_parameter.h"

namespace sound_test {

// Pulls `frames` frames of the effect's source over the input, in blocks of
// at most 8192 frames as consumers pull.
inline std::vector<float> RunEffect(LSoundProcess& process, const std::vector<float>& input, unsigned char channels,
                                    long long frames, int rate = 44100) {
    LSoundSource source(new VectorSource(input, channels, rate));
    LSoundSource output = process.OpenSource(source);
    std::vector<float> out(size_t(frames) * channels);
    for (long long done = 0; done < frames;) {
        const long long n = std::min<long long>(8192, frames - done);
        output.Read(out.data() + done * channels, n);
        done += n;
    }
    return out;
}

// As RunEffect, pulling `block` frames at a time (the last pull takes what
// is left), so that state carried between pulls is exercised.
inline std::vector<float> RunEffectInBlocks(LSoundProcess& process, const std::vector<float>& input,
                                            unsigned char channels, long long frames, long long block,
                                            int rate = 44100) {
    LSoundSource source(new VectorSource(input, channels, rate));
    LSoundSource output = process.OpenSource(source);
    std::vector<float> out(size_t(frames) * channels);
    for (long long done = 0; done < frames;) {
        const long long n = std::min(block, frames - done);
        output.Read(out.data() + done * channels, n);
        done += n;
    }
    return out;
}

// The largest difference between two equally long sample runs, in dB of full
// scale (-infinity when they are equal, +infinity when a sample is not finite).
inline double ResidualDB(const std::vector<float>& a, const std::vector<float>& b) {
    double largest = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = std::fabs(double(a[i]) - double(b[i]));
        if (!std::isfinite(d)) return INFINITY;
        largest = std::max(largest, d);
    }
    return a.size() != b.size() ? INFINITY : 20.0 * std::log10(largest);
}

// An impulse of `value` at frame 0 of `channel`, then silence.
inline std::vector<float> Impulse(unsigned char channels, unsigned char channel = 0, float value = 1.0f) {
    std::vector<float> out(channels, 0.0f);
    out[channel] = value;
    return out;
}

// Uniform noise at full scale.
inline std::vector<float> Noise(size_t samples, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> out(samples);
    for (float& v : out) v = value(generator);
    return out;
}

// The largest absolute sample, or infinity when any sample is not finite.
inline float LargestMagnitude(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (float v : samples) {
        if (!std::isfinite(v)) return INFINITY;
        largest = std::max(largest, std::fabs(v));
    }
    return largest;
}

// Each parameter's current value as raw bytes, for comparing two effects.
inline std::vector<std::vector<unsigned char>> ParameterValues(const LSoundProcess& process) {
    std::vector<std::vector<unsigned char>> values;
    for (int i = 0; i < process.GetNumParameters(); ++i) {
        LSoundProcessParameter parameter;
        process.GetParameterByIndex(i, &parameter);
        const auto* bytes = static_cast<const unsigned char*>(parameter.GetCurrentValueBytes());
        values.emplace_back(bytes, bytes + parameter.GetValueSize());
    }
    return values;
}

// Reads the older form (consecutive chunks from where the iterator stands)
// from a file whose top level holds these chunks.
template <class Stream>
bool LoadOlderEffect(const Bytes& chunks, LSoundProcess& process) {
    auto read = [&](auto&, auto& it) { process.LoadFromSDF(it); };
    if constexpr (std::is_same_v<Stream, LOutputStreamFile>) {
        return ReadFileStream(sdf_bytes::FileOf(chunks), read);
    } else {
        return ReadFile(sdf_bytes::FileOf(chunks), read);
    }
}

inline Bytes Int64Chunk(uint16_t id, int64_t value) {
    return sdf_bytes::Chunk(id, 3, sdf_bytes::U64(uint64_t(value)));
}

using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;

}  // namespace sound_test

#pragma once
// Helpers shared by the engine's tests: a chain's preset bytes, sine sources
// and level measurement.

#include <cmath>
#include <string>
#include <vector>

#include "../../library/sound/test_sources.h"
#include "../../library/system/sdf/sdf_bytes.h"
#include "app/engine/chain_data.h"

namespace engine_test {

using sound_test::Bytes;

inline Bytes PresetBytes(const ZPNChainData& chain) {
    LSizedArray<unsigned char> array;
    chain.SaveToSdf(array);
    return Bytes(array.get(), array.get() + array.GetSize());
}

inline bool LoadBytes(ZPNChainData& chain, const Bytes& bytes) {
    LSizedArray<unsigned char> array(bytes.size());
    if (!bytes.empty()) memcpy(array.get(), bytes.data(), bytes.size());
    return chain.LoadFromSdf(array);
}

// Interleaved sines: each channel its own frequency and amplitude.
inline std::vector<float> Sines(long long frames, const std::vector<double>& frequencies,
                                const std::vector<double>& amplitudes, int rate = 44100) {
    const size_t channels = frequencies.size();
    std::vector<float> out(size_t(frames) * channels);
    for (long long i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            out[size_t(i) * channels + c] =
                static_cast<float>(amplitudes[c] * std::sin(2.0 * M_PI * frequencies[c] * double(i) / rate));
        }
    }
    return out;
}

// RMS of one channel over frames [from, to).
inline double Rms(const std::vector<float>& samples, int channels, int channel, long long from, long long to) {
    double sum = 0.0;
    for (long long i = from; i < to; ++i) {
        const double v = samples[size_t(i * channels + channel)];
        sum += v * v;
    }
    return std::sqrt(sum / double(to - from));
}

inline double ToDB(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace engine_test

#include "library/soundfile/wav/wave_file.h"

namespace engine_test {

// A 16-bit WAV file of the given interleaved samples.
inline bool WriteWav(const std::string& path, const std::vector<float>& samples, unsigned char channels,
                     int rate = 44100) {
    LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), rate, channels, 16, 0);
    if (!sink.IsOpen()) return false;
    sink.Write(samples.data(), static_cast<long long>(samples.size() / channels));
    sink.Close();
    return true;
}

// The gain in dB of an effect for a sine at frequency, measured on the
// second half of one second of mono audio.
inline double GainAt(LSoundProcess& effect, double frequency, double amplitude = 0.1) {
    const long long frames = 44100;
    LSoundSource input(new sound_test::VectorSource(Sines(frames, {frequency}, {amplitude}), 1));
    LSoundSource out = effect.OpenSource(input);
    const std::vector<float> samples = sound_test::ReadAll(out, frames);
    return ToDB(Rms(samples, 1, 0, frames / 2, frames) / (amplitude / std::sqrt(2.0)));
}

}  // namespace engine_test

#pragma once
// Samples of a sound file as sox decodes them, and our reader's frames, for
// sample-exact comparisons against the same fixture.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/sound/sound_source.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace soundfile_test {

// sox's decode of the file as raw samples of `type` ("u8", "s8", "s16",
// "s32", "f32", "f64"), in the machine's order, widened to double; unsigned
// bytes are centred on 0.
inline std::vector<double> SoxSamples(const std::string& path, const char* type) {
    const std::string bytes = RunForOutput({"sox", path, "-t", type, "-"});
    std::vector<double> samples;
    const std::string kind = type;
    const size_t width = kind == "s8" || kind == "u8" ? 1 : kind == "s16" ? 2 : kind == "f64" ? 8 : 4;
    for (size_t i = 0; i + width <= bytes.size(); i += width) {
        const char* p = bytes.data() + i;
        if (kind == "u8") samples.push_back(int(uint8_t(p[0])) - 128);
        if (kind == "s8") samples.push_back(int8_t(p[0]));
        if (kind == "s16") { int16_t v; memcpy(&v, p, 2); samples.push_back(v); }
        if (kind == "s32") { int32_t v; memcpy(&v, p, 4); samples.push_back(v); }
        if (kind == "f32") { float v; memcpy(&v, p, 4); samples.push_back(v); }
        if (kind == "f64") { double v; memcpy(&v, p, 8); samples.push_back(v); }
    }
    return samples;
}

// The floats our sample formats make of sox's samples: integers divided by
// the format's full scale (127, 32767, 2^31 − 1), floats as they are.
inline std::vector<float> SoxExpected(const std::string& path, const char* type) {
    const std::vector<double> samples = SoxSamples(path, type);
    const std::string kind = type;
    const bool small = kind == "u8" || kind == "s8" || kind == "s16";
    const double scale = kind == "u8" || kind == "s8" ? 127.0 : kind == "s16" ? 32767.0 : kind == "s32" ? 2147483647.0 : 1.0;
    std::vector<float> out;
    for (double v : samples) out.push_back(small ? float(v) / float(scale) : float(v / scale));
    return out;
}

// Every frame up to the source's end, read in chunks of `chunk` frames.
inline std::vector<float> ReadAll(LSoundSource& source, long long chunk = 1000) {
    const long long end = source.GetEndSample();
    std::vector<float> out(size_t(end) * source.GetChannels());
    for (long long done = 0; done < end; done += chunk) {
        const long long n = end - done < chunk ? end - done : chunk;
        source.Read(out.data() + done * source.GetChannels(), n);
    }
    return out;
}

// A damaged or foreign file and the error code its reader must give.
struct ErrorCase {
    const char* name;
    Bytes file;
    int error;
};

// Opens each case's bytes as a file; a missing file must give error 4.
inline void ExpectErrorCodes(const std::vector<ErrorCase>& cases, LSoundSource (*open)(const char*)) {
    TempFolder folder;
    const std::string path = folder.Path("case");
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.file);
        EXPECT_EQ(open(path.c_str()).GetErrorCode(), c.error);
    }
    EXPECT_EQ(open(folder.Path("missing").c_str()).GetErrorCode(), 4);
}

// `frames` frames in one read, the buffer filled with -9 beforehand.
inline std::vector<float> ReadFrames(LSoundSource& source, long long frames) {
    std::vector<float> out(size_t(frames) * source.GetChannels(), -9.0f);
    source.Read(out.data(), frames);
    return out;
}

}  // namespace soundfile_test

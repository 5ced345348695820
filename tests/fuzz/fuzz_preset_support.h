#pragma once
// Shared by the fuzz targets over preset data: a scratch file of the
// process's own for the preset-file road, and a short stereo ramp to play
// loaded effects over.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "library/sound/sound_source.h"

namespace fuzz_preset {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// The name lives in a plain array, which outlasts every exit handler.
inline char gScratchPath[] = "/tmp/zephon_fuzz_presetXXXXXX";

// Made on first use and removed at exit.
inline const char* ScratchPath() {
    static const bool made = [] {
        const int fd = mkstemp(gScratchPath);
        Check(fd >= 0);
        close(fd);
        std::atexit([] { unlink(gScratchPath); });
        return true;
    }();
    (void)made;
    return gScratchPath;
}

// The scratch file holding exactly these bytes.
inline const char* WriteScratch(const uint8_t* data, size_t size) {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Check(bool(out));
    return ScratchPath();
}

// A short stereo ramp within full scale.
class Ramp : public LSoundSourceBase {
public:
    Ramp() : LSoundSourceBase(44100, 2, 1.0f) {}
    void Read(float* buffer, long long frames) override {
        for (long long i = 0; i < frames * 2; ++i) buffer[i] = static_cast<float>((m_position * 2 + i) % 200) / 200.0f;
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return 4096; }

private:
    long long m_position = 0;
};

}  // namespace fuzz_preset

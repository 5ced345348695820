#pragma once
// Cache folders, item files written byte by byte, and a progress interface
// that records what a job reports, for the cache tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/foundation/output_stream_file.h"
#include "library/sound/sound_source.h"
#include "library/soundfile/cache/sound_cache.h"
#include "library/system/sdf/sdf_writer.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace cache_test {

using soundfile_test::Bytes;
using soundfile_test::RecordingProcess;
using soundfile_test::TempFolder;
using soundfile_test::WriteBytes;

// Points the process-wide cache at a fresh folder for one test.
class GlobalCacheFolder {
public:
    GlobalCacheFolder() : m_folder(m_temp.Path("cache")) {
        LFile::CreateFolder(m_folder.c_str());
        gLSoundCache.WorkingFolderSet(m_folder.c_str());
    }
    ~GlobalCacheFolder() { gLSoundCache.WorkingFolderSet(""); }
    const std::string& Path() const { return m_folder; }
    std::string File(int n, const char* extension) const { return m_folder + "/" + std::to_string(n) + extension; }

private:
    TempFolder m_temp;
    std::string m_folder;
};

// The chunks of an info file beyond rate and channels.
struct InfoExtras {
    long long lastAccess = -1;        // chunk 87 when not negative
    std::vector<std::string> originals;  // one container 80 per path...
    std::vector<long long> originalTimes;
    std::vector<long long> originalSizes;
    std::vector<int> records;         // analysis chunk ids
};

inline void WriteInfo(const std::string& path, int rate, int channels, const InfoExtras& extras = {}) {
    LOutputStreamFile stream;
    ASSERT_TRUE(stream.Open(path.c_str()));
    LSDFWriter<LOutputStreamFile> writer;
    writer.Open(stream, kLSoundCacheInfoFileType, kLSoundCacheInfoFileVersion);
    if (rate != 0) writer.WriteInt(kLSoundCacheInfoSampleRate, rate);
    if (channels != 0) writer.WriteInt(kLSoundCacheInfoChannels, channels);
    if (extras.lastAccess >= 0) writer.WriteInt64(kLSoundCacheInfoLastAccess64, extras.lastAccess);
    for (size_t i = 0; i < extras.originals.size(); ++i) {
        writer.StartContainer(kLSoundCacheInfoOriginal);
        writer.WriteString(kLSoundCacheInfoOriginalPath, extras.originals[i].c_str());
        writer.WriteInt64(kLSoundCacheInfoOriginalSize, extras.originalSizes[i]);
        writer.WriteInt64(kLSoundCacheInfoOriginalTime64, extras.originalTimes[i]);
        writer.EndContainer(kLSoundCacheInfoOriginal);
    }
    for (int id : extras.records) writer.WriteInt(uint16_t(id), 1);
    ASSERT_TRUE(writer.Close());
}

// A whole, sound item of `frames` mono frames in folder.
inline void WriteItem(const std::string& folder, int n, long long frames, const InfoExtras& extras = {}) {
    const std::string base = folder + "/" + std::to_string(n);
    WriteBytes(base + ".aud", Bytes(size_t(frames) * 4, 0));
    WriteBytes(base + ".grf", Bytes(size_t((frames + 255) / 256) * 2, 0));
    WriteInfo(base + ".audinfo", 8000, 1, extras);
}

// Frames whose sample c of frame f is ((f * channels + c) mod 50000) / 100000,
// so that every sample tells where it came from, below half of full scale.
class RampSource : public LSoundSourceBase {
public:
    RampSource(int rate, unsigned char channels, long long end) : LSoundSourceBase(rate, channels, 0.5f), m_end(end) {}

    static float Sample(long long frame, int channel, int channels) {
        return float((frame * channels + channel) % 50000) / 100000.0f;
    }
    void Read(float* buffer, long long frames) override {
        const int channels = GetChannels();
        for (long long f = 0; f < frames; ++f, ++m_position) {
            for (int c = 0; c < channels; ++c) {
                *buffer++ = m_position < m_end ? Sample(m_position, c, channels) : 0.0f;
            }
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override { m_position = frame; }

private:
    long long m_end;
    long long m_position = 0;
};

}  // namespace cache_test

#pragma once
// What the fuzz targets of sound file readers share: the input as a file in
// memory, a check that aborts, a scratch folder for the run and a read that
// checks every sample.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/sound/sound_source.h"
#include "library/system/files/file.h"

namespace fuzz_sound_source {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// The input as a file, reachable by Path() while the object lives.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : m_descriptor(memfd_create("fuzz_input", MFD_CLOEXEC)) {
        Check(m_descriptor >= 0);
        Check(size == 0 || write(m_descriptor, data, size) == ssize_t(size));
        snprintf(m_path, sizeof m_path, "/proc/self/fd/%d", m_descriptor);
    }
    ~MemoryFile() { close(m_descriptor); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const char* Path() const { return m_path; }

private:
    int m_descriptor;
    char m_path[64];
};

// A private folder for the scratch files of the whole run, made at first use
// and removed with everything in it at exit.
class ScratchFolder {
public:
    static const std::string& Path() {
        static const ScratchFolder folder;
        return folder.m_path;
    }

private:
    ScratchFolder() {
        char pattern[] = "/tmp/zephon_fuzz_XXXXXX";
        Check(mkdtemp(pattern) != nullptr);
        m_path = pattern;
    }
    ~ScratchFolder() { LFile::DeleteFolderTree(m_path.c_str()); }

    std::string m_path;
};

// Reads frames in blocks of 4096, each sample passing accept; unless
// anyPosition, the position then stands `frames` further on.
template <class Accept>
void ReadChecked(LSoundSource& source, long long frames, Accept accept, bool anyPosition = false) {
    const size_t channels = source.GetChannels();
    std::vector<float> buffer(4096 * channels);
    const long long before = source.GetPositionSample();
    for (long long done = 0; done < frames; done += 4096) {
        const long long n = frames - done < 4096 ? frames - done : 4096;
        source.Read(buffer.data(), n);
        for (size_t i = 0; i < size_t(n) * channels; ++i) Check(accept(buffer[i]));
    }
    Check(anyPosition || source.GetPositionSample() == before + frames);
}

// The target of the sound file readers whose input is a seek byte and the
// file: opens the rest of the input with open, reads past the end, seeks to
// the byte's share of the end less 50 and reads on. Samples pass accept; a
// source in error, or one whose position stops at its end, skips the
// position checks. With framesPerByte given, the source may last no longer
// than that many frames for each byte of the file: what the bytes can
// honestly encode, whatever a header claims.
template <class Open, class Accept>
void OpenSeekAndRead(const uint8_t* data, size_t size, Open open, Accept accept, bool positionStops = false,
                     long long framesPerByte = -1) {
    if (size < 1) return;
    const MemoryFile file(data + 1, size - 1);
    LSoundSource source = open(file.Path());
    const bool anyPosition = positionStops || source.Error();
    const long long end = source.GetEndSample();
    Check(framesPerByte < 0 || end <= framesPerByte * (long long)(size - 1));
    ReadChecked(source, end < 20000 ? end + 100 : 20000, accept, anyPosition);
    const long long target = end * data[0] / 200 - 50;
    source.Seek(target);
    Check(anyPosition || source.GetPositionSample() == target || (target < 0 && source.GetPositionSample() == 0));
    ReadChecked(source, 1000, accept, anyPosition);
}

}  // namespace fuzz_sound_source

/*
 * Shared helpers for the sound tests: an in-memory source that plays interleaved samples and
 * silence around them, a silent source built on it, a one-call read into a vector, and round trips
 * through a chunked-data file of type 42. WriteFile and ReadFile keep the bytes in memory, while
 * WriteFileStream and ReadFileStream pass the same kind of bytes through a TempFile on disk, so
 * stored forms can be checked both ways. Writers return empty bytes when Close fails; readers
 * return false when the file cannot be opened or the reader is no longer valid after the callback.
 */
#pragma once
// Small sources and stored-form helpers shared by the sound tests.

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/sound/sound_source.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"

namespace sound_test {

// Plays the given interleaved samples, then silence; seeks anywhere.
class VectorSource : public LSoundSourceBase {
public:
    // Samples are interleaved by channel; the streaming flag is only reported back by IsStreaming.
    VectorSource(std::vector<float> samples, unsigned char channels, int rate = 44100, float peak = 1.0f,
                 bool streaming = false)
        : LSoundSourceBase(rate, channels, peak), m_samples(std::move(samples)), m_streaming(streaming) {}

    // Each output frame is taken at m_position, which advances once per frame; any index before 0
    // or past the vector gives 0. With 2 channels and 3 samples, frame 1 yields samples[2] and
    // then 0.
    void Read(float* buffer, long long frames) override {
        const long long channels = GetChannels();
        for (long long f = 0; f < frames; ++f, ++m_position) {
            for (long long c = 0; c < channels; ++c) {
                const long long index = m_position * channels + c;
                const bool inside = m_position >= 0 && index < static_cast<long long>(m_samples.size());
                buffer[f * channels + c] = inside ? m_samples[static_cast<size_t>(index)] : 0.0f;
            }
        }
    }
    long long GetPositionSample() const override { return m_position; }
    // Integer division drops a partial last frame: 3 samples in stereo give an end of 1, though
    // Read at frame 1 still returns the third sample.
    long long GetEndSample() const override { return static_cast<long long>(m_samples.size()) / GetChannels(); }
    // Any frame is accepted, negative or past the end; Read answers both with silence.
    void Seek(long long frame) override { m_position = frame; }
    bool IsStreaming() const override { return m_streaming; }

private:
    std::vector<float> m_samples;
    long long m_position = 0;
    bool m_streaming;
};

// A source that answers nothing but its format and silence.
inline LSoundSource Silence(unsigned char channels, int rate = 44100, float peak = 1.0f, bool streaming = false) {
    // An empty vector gives an end of 0 and zeros on every read.
    return LSoundSource(new VectorSource({}, channels, rate, peak, streaming));
}

inline std::vector<float> ReadAll(LSoundSource& source, long long frames) {
    // Prefilled with -99 so that any sample Read leaves untouched shows up as -99 rather than
    // passing for silence.
    std::vector<float> out(static_cast<size_t>(frames * source.GetChannels()), -99.0f);
    source.Read(out.data(), frames);
    return out;
}

using Bytes = std::vector<unsigned char>;
using ArrayWriter = LSDFWriter<LOutputStreamByteArray>;

// A whole chunked-data file (type 42) whose root holds what fill writes.
inline Bytes WriteFile(const std::function<void(ArrayWriter&)>& fill) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    ArrayWriter writer;
    writer.Open(stream, 42, 1);
    fill(writer);
    // Close is checked after fill has run, so a failure anywhere in the write surfaces as empty
    // bytes; the stream is closed either way.
    const bool closed = writer.Close();
    stream.Close();
    if (!closed) return {};
    return Bytes(array.get(), array.get() + array.GetSize());
}

// Opens the file and hands the iterator over the root's chunks to read;
// returns whether the reader is still sound afterwards.
inline bool ReadFile(const Bytes& bytes,
                     const std::function<void(LSDFReader<LInputStreamBuffer>&,
                                              LSDFReaderChunkIterator<LInputStreamBuffer>&)>& read) {
    LInputStreamBuffer stream;
    stream.Open(bytes.data(), bytes.size());
    LSDFReader<LInputStreamBuffer> reader;
    // Opening asks for file type 42; if that fails, read is never called.
    if (!reader.Open(stream, 42)) return false;
    LSDFReaderChunkIterator<LInputStreamBuffer> it(reader);
    read(reader, it);
    // The reader's state is taken after the callback, so a failure inside read also gives false.
    return reader.IsValid();
}

// The same two through a file on disk, as preset files are written and read
// (effects that store some chunks through file streams only).
class TempFile {
public:
    TempFile() {
        char pattern[] = "/tmp/zephon_sound_testXXXXXX";
        // mkstemp creates the file under a unique name; the descriptor is closed at once and only
        // the path is kept for the streams.
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        m_path = pattern;
    }
    // Copying is deleted so that only one object unlinks the file.
    ~TempFile() { unlink(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* path() const { return m_path.c_str(); }

    Bytes Contents() const {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void SetContents(const Bytes& bytes) const {
        // trunc drops whatever was in the file before writing the new bytes.
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string m_path;
};

using FileWriter = LSDFWriter<LOutputStreamFile>;

inline Bytes WriteFileStream(const std::function<void(FileWriter&)>& fill) {
    TempFile file;
    LOutputStreamFile stream;
    if (!stream.Open(file.path())) return {};
    FileWriter writer;
    writer.Open(stream, 42, 1);
    fill(writer);
    const bool closed = writer.Close();
    stream.Close();
    if (!closed) return {};
    // The contents are read only after both the writer and the stream are closed.
    return file.Contents();
}

inline bool ReadFileStream(const Bytes& bytes,
                           const std::function<void(LSDFReader<LInputStreamFile>&,
                                                    LSDFReaderChunkIterator<LInputStreamFile>&)>& read) {
    TempFile file;
    // The bytes are written to disk before the file stream opens them.
    file.SetContents(bytes);
    LInputStreamFile stream;
    if (!stream.Open(file.path())) return false;
    LSDFReader<LInputStreamFile> reader;
    if (!reader.Open(stream, 42)) return false;
    LSDFReaderChunkIterator<LInputStreamFile> it(reader);
    read(reader, it);
    return reader.IsValid();
}

}  // namespace sound_test

#include "library/soundfile/wav/pcm_file_source.h"

#include <algorithm>
#include <cstring>

#include "library/sound/sample_buffer.h"
#include "library/soundfile/wav/wave_file_format.h"

namespace {

// Reads until count bytes or the end of the file.
uint64_t ReadFully(LReadFileRef& file, unsigned char* out, uint64_t count) {
    uint64_t total = 0;
    while (total < count) {
        const size_t got = file.Read(out + total, size_t(count - total));
        if (got == 0) break;
        total += got;
    }
    return total;
}

// The size of a "data" chunk header at offset, or false when there is none.
bool ReadDataHeader(LReadFile& file, uint64_t offset, uint32_t& size) {
    unsigned char header[kLWavChunkHeaderSize];
    file.Seek64(offset);
    if (ReadFully(file, header, sizeof header) != sizeof header) return false;
    if (memcmp(header, "data", 4) != 0) return false;
    size = LWavGetUInt32(header + 4);
    return true;
}

}  // namespace

LSRCPCMFileBase::LSRCPCMFileBase(LReadFile& file, int sampleRate, unsigned char channels, float peak,
                                 unsigned bytesPerSample, uint32_t dataSize)
    : LSoundSourceBase(sampleRate, channels, peak), m_bytesPerSample(bytesPerSample) {
    m_file.AssignFileHandle(file);
    m_frameSize = uint64_t(bytesPerSample) * GetChannels();
    if (m_frameSize == 0) {
        SetError(kLSoundErrorFormat);
        m_frameSize = 2;
    }
    if (!m_file.IsOpen()) {
        SetError(kLSoundErrorOpenFile);
        return;
    }
    m_dataStart = m_file.Tell64();
    ReadChunkList(dataSize);
    m_file.Seek64(m_dataStart);
}

void LSRCPCMFileBase::AddChunk(uint64_t start, uint64_t end) const {
    uint64_t before = 0;
    if (!m_chunks.empty()) before = m_chunks.back().dataBefore + (m_chunks.back().end - m_chunks.back().start);
    m_chunks.push_back(LWavDataHeaderPosition{start, end, before});
}

bool LSRCPCMFileBase::IndexFurtherChunks() const {
    bool filling = false;
    uint64_t offset = m_chunks.back().end;
    uint32_t size = 0;
    while (ReadDataHeader(m_file, offset, size)) {
        const uint64_t start = offset + kLWavChunkHeaderSize;
        // A further chunk of size 0 is one the writer is still filling.
        if (size == 0) filling = true;
        offset = start + (size == 0 ? kLWavFurtherChunkMax : size);
        AddChunk(start, offset);
    }
    return filling;
}

void LSRCPCMFileBase::ReadChunkList(uint32_t firstSize) const {
    m_chunks.clear();
    m_indexedFirstSize = firstSize;
    // The writer never puts more than 0xFFFFFFD8 bytes into the first chunk;
    // sizes above that are provisional.
    const uint64_t first = firstSize >= kLWavStreamingMark ? kLWavFirstChunkMax : firstSize;
    AddChunk(m_dataStart, m_dataStart + first);
    bool streaming = IndexFurtherChunks();
    if (firstSize >= kLWavStreamingMark && m_chunks.size() == 1) streaming = true;
    if (streaming) {
        m_end = -1;
        return;
    }
    // Sizes that claim more than the file holds end at the file's end.
    const uint64_t fileSize = m_file.GetFileSizeBytes64();
    uint64_t total = 0;
    for (LWavDataHeaderPosition& chunk : m_chunks) {
        if (chunk.end > fileSize) chunk.end = fileSize < chunk.start ? chunk.start : fileSize;
        chunk.dataBefore = total;
        total += chunk.end - chunk.start;
    }
    m_end = (long long)(total / m_frameSize);
}

uint64_t LSRCPCMFileBase::StreamingDataBytes() const {
    // The writer stores the final sizes of every chunk, the first one's
    // among them, when it finishes: the chunks are then indexed again.
    // Until then it only adds chunks behind the last, so only those are read.
    uint32_t firstSize = kLWavProvisionalSize;
    unsigned char field[4];
    m_file.Seek64(m_dataStart - 4);
    if (ReadFully(m_file, field, 4) == 4) firstSize = LWavGetUInt32(field);
    const uint64_t fileSize = m_file.GetFileSizeBytes64();
    if (firstSize != m_indexedFirstSize) {
        ReadChunkList(firstSize);
    } else if (fileSize > m_chunks.back().end) {
        IndexFurtherChunks();
    }
    if (m_end >= 0) return uint64_t(m_end) * m_frameSize;
    // The chunk the file ends in, and the whole chunks before it.
    const LWavDataHeaderPosition& last = m_chunks[FindChunk(&LWavDataHeaderPosition::start, fileSize)];
    if (fileSize <= last.start) return last.dataBefore;
    return last.dataBefore + (fileSize < last.end ? fileSize : last.end) - last.start;
}

long long LSRCPCMFileBase::GetEndSample() const {
    if (m_end >= 0 || !m_file.IsOpen()) return m_end >= 0 ? m_end : 0;
    const uint64_t bytes = StreamingDataBytes();
    return m_end >= 0 ? m_end : (long long)(bytes / m_frameSize);
}

void LSRCPCMFileBase::Seek(long long frame) {
    // Every read places the file from the position, chunk headers skipped.
    m_position = frame;
}

size_t LSRCPCMFileBase::FindChunk(uint64_t LWavDataHeaderPosition::*field, uint64_t value) const {
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), value,
                                        [field](uint64_t v, const LWavDataHeaderPosition& chunk) {
                                            return v < chunk.*field;
                                        });
    return after == m_chunks.begin() ? 0 : size_t(after - m_chunks.begin()) - 1;
}

uint64_t LSRCPCMFileBase::ReadData(unsigned char* out, uint64_t from, uint64_t bytes) {
    uint64_t total = 0;
    for (size_t i = FindChunk(&LWavDataHeaderPosition::dataBefore, from); i < m_chunks.size() && total < bytes; ++i) {
        const LWavDataHeaderPosition& chunk = m_chunks[i];
        const uint64_t length = chunk.end - chunk.start;
        const uint64_t into = from + total - chunk.dataBefore;
        if (into >= length) continue;
        const uint64_t want = bytes - total < length - into ? bytes - total : length - into;
        m_file.Seek64(chunk.start + into);
        const uint64_t got = ReadFully(m_file, out + total, want);
        total += got;
        if (got < want) break;
    }
    return total;
}

void LSRCPCMFileBase::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    long long done = 0;
    if (m_position < 0) {
        done = -m_position < frames ? -m_position : frames;
        ClearAudioBuffer(buffer, done, channels);
        m_position += done;
    }
    const long long end = GetEndSample();
    while (done < frames) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        long long wanted = end - m_position < n ? end - m_position : n;
        if (wanted < 0) wanted = 0;
        long long samples = 0;
        if (wanted > 0 && m_file.IsOpen()) {
            const uint64_t got = ReadData(ConversionBuffer(), uint64_t(m_position) * m_frameSize,
                                          uint64_t(wanted) * m_frameSize);
            samples = (long long)(got / m_bytesPerSample);
            Convert(buffer + done * channels, samples);
        }
        // A short read, frames past the end and the missing samples of an
        // incomplete frame are silence.
        const long long restSamples = n * channels - samples;
        if (restSamples > 0) ClearAudioBuffer(buffer + done * channels + samples, restSamples);
        m_position += n;
        done += n;
    }
}

template class LSRCPCMFile<LSFU8>;
template class LSRCPCMFile<LSF16>;

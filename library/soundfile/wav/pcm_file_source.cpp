#include "library/soundfile/wav/pcm_file_source.h"

#include <cstring>

#include "library/foundation/list_iterators.h"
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

void LSRCPCMFileBase::ReadChunkList(uint32_t firstSize) const {
    m_chunks.Clear();
    // The writer never puts more than 0xFFFFFFD8 bytes into the first chunk;
    // sizes above that are provisional.
    const uint64_t first = firstSize >= kLWavStreamingMark ? kLWavFirstChunkMax : firstSize;
    m_chunks.AddBottom(new LWavDataHeaderPosition(m_dataStart, m_dataStart + first));
    bool streaming = false;
    uint64_t offset = m_dataStart + first;
    uint32_t size = 0;
    while (ReadDataHeader(m_file, offset, size)) {
        const uint64_t start = offset + kLWavChunkHeaderSize;
        // A further chunk of size 0 is one the writer is still filling.
        if (size == 0) streaming = true;
        offset = start + (size == 0 ? kLWavFurtherChunkMax : size);
        m_chunks.AddBottom(new LWavDataHeaderPosition(start, offset));
    }
    if (firstSize >= kLWavStreamingMark && m_chunks.GetTop() == m_chunks.GetBottom()) streaming = true;
    if (streaming) {
        m_end = -1;
        return;
    }
    // Sizes that claim more than the file holds end at the file's end.
    const uint64_t fileSize = m_file.GetFileSizeBytes64();
    uint64_t total = 0;
    for (LListIterator<LWavDataHeaderPosition> it(m_chunks); it.IsValid(); it.Next()) {
        if (it->end > fileSize) it->end = fileSize < it->start ? it->start : fileSize;
        total += it->end - it->start;
    }
    m_end = (long long)(total / m_frameSize);
}

uint64_t LSRCPCMFileBase::StreamingDataBytes() const {
    // The chunk list is read again: it takes in the headers written since,
    // and the final sizes once the writer has stored them.
    uint32_t firstSize = kLWavProvisionalSize;
    unsigned char field[4];
    m_file.Seek64(m_dataStart - 4);
    if (ReadFully(m_file, field, 4) == 4) firstSize = LWavGetUInt32(field);
    ReadChunkList(firstSize);
    if (m_end >= 0) return uint64_t(m_end) * m_frameSize;
    const uint64_t fileSize = m_file.GetFileSizeBytes64();
    uint64_t total = 0;
    for (LListIterator<LWavDataHeaderPosition> it(m_chunks); it.IsValid(); it.Next()) {
        if (fileSize <= it->start) break;
        total += (fileSize < it->end ? fileSize : it->end) - it->start;
    }
    return total;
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

uint64_t LSRCPCMFileBase::ReadData(unsigned char* out, uint64_t from, uint64_t bytes) {
    uint64_t total = 0;
    for (LListIterator<LWavDataHeaderPosition> it(m_chunks); it.IsValid() && total < bytes; it.Next()) {
        const uint64_t length = it->end - it->start;
        if (from >= length) {
            from -= length;
            continue;
        }
        const uint64_t want = bytes - total < length - from ? bytes - total : length - from;
        m_file.Seek64(it->start + from);
        const uint64_t got = ReadFully(m_file, out + total, want);
        total += got;
        if (got < want) break;
        from = 0;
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

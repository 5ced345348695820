/*
 * Writes 8- or 16-bit PCM WAV files as a growing recording. The constructor writes a provisional
 * header and places the file at the start frame. WriteConverted appends converted frames, putting
 * a further "data" header of size 0 wherever the data reaches the end of a chunk, and Seek cuts
 * the file back. m_position counts the frames written, and every file offset is derived from it
 * through GetPositionFileOffset. The destructor limits the count to the whole frames on disk,
 * rewrites the header with the final chunk sizes and adds a pad byte when needed.
 */
#include "library/soundfile/wav/pcm_file_sink.h"

#include <cstring>

namespace {

unsigned BitsOf(uint64_t bytesPerSample) {
    return unsigned(bytesPerSample * 8);
}

}  // namespace

LSNKPCMFileBase::LSNKPCMFileBase(const char* path, int sampleRate, unsigned char channels, unsigned bytesPerSample,
                                 long long startFrame)
    : LSoundSinkBase(sampleRate, channels, kLNoSpeakerLayout),
      m_file(path),
      m_bytesPerSample(bytesPerSample),
      m_frameSize(uint64_t(bytesPerSample) * GetChannels()) {
    if (!m_file.IsOpen()) {
        SetError();
        return;
    }
    m_position = startFrame > 0 ? startFrame : 0;
    // The size is taken before the provisional header is written, so it measures the existing
    // recording that a start frame above 0 keeps.
    const uint64_t fileSize = m_file.GetFileSizeBytes64();
    if (!WriteRIFF(false)) SetError();
    if (m_position > 0) {
        // A shorter file is appended to at its end, and the count starts at
        // the frames it holds, so the layout and the header stay true.
        const long long present = (long long)(LWavDataBytesBeforeOffset(fileSize) / m_frameSize);
        // Example: asked to start at frame 1000 when the file holds 600 whole frames, writing
        // resumes after frame 600.
        if (present < m_position) m_position = present;
        m_file.Seek64(GetPositionFileOffset(m_position));
    }
    // Whatever lies past the current file position is dropped, so frames of an old recording after
    // the kept ones never reappear under the new header.
    m_file.Truncate();
}

LWaveFileFormat LSNKPCMFileBase::Format() const {
    return LWaveFileFormat(GetSampleRate(), GetChannels(), static_cast<unsigned short>(BitsOf(m_bytesPerSample)));
}

uint64_t LSNKPCMFileBase::GetOffsetToNextHeader() const {
    const uint64_t bytes = uint64_t(m_position) * m_frameSize;
    // At exactly kLWavFirstChunkMax bytes this returns 0, so the next write begins with a further
    // chunk header.
    if (bytes <= kLWavFirstChunkMax) return kLWavFirstChunkMax - bytes;
    const uint64_t into = (bytes - kLWavFirstChunkMax) % kLWavFurtherChunkMax;
    // A remainder of 0 means the position sits on a chunk boundary and a header is due before any
    // more data.
    return into == 0 ? 0 : kLWavFurtherChunkMax - into;
}

bool LSNKPCMFileBase::WriteDataChunkHeader(uint32_t size) {
    unsigned char header[kLWavChunkHeaderSize];
    memcpy(header, "data", 4);
    // The size is stored little-endian, low byte first.
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<unsigned char>((size >> (8 * i)) & 0xFF);
    return m_file.Write(header, sizeof header) == sizeof header;
}

void LSNKPCMFileBase::WriteConverted(const unsigned char* bytes, long long frames) {
    const uint64_t total = uint64_t(frames) * m_frameSize;
    const uint64_t room = GetOffsetToNextHeader();
    // Only one chunk header is written per call, so a call's bytes must not cross more than one
    // chunk boundary.
    const uint64_t first = total < room ? total : room;
    uint64_t written = m_file.Write(bytes, size_t(first));
    bool complete = written == first;
    if (complete && total > first) {
        // A size of 0 marks a chunk still being filled; WriteExtraDataChunkHeaders puts the real
        // size there when the file is finished.
        complete = WriteDataChunkHeader(0);
        if (complete) {
            const uint64_t rest = total - first;
            const uint64_t more = m_file.Write(bytes + first, size_t(rest));
            written += more;
            complete = more == rest;
        }
    }
    if (complete) {
        m_position += frames;
        return;
    }
    // Count only the whole frames that reached the disk and drop the rest,
    // so that the next write and the header agree with the file.
    SetError();
    // written counts data bytes only, never the chunk header, so dividing by the frame size gives
    // the whole frames that reached the disk.
    m_position += (long long)(written / m_frameSize);
    m_file.Seek64(GetPositionFileOffset(m_position));
    m_file.Truncate();
}

void LSNKPCMFileBase::Seek(long long frame) {
    // Seeking forward is ignored: frames can only be cut, never skipped over.
    if (frame > m_position || !m_file.IsOpen()) return;
    if (frame < 0) frame = 0;
    m_position = frame;
    m_file.Seek64(GetPositionFileOffset(frame));
    m_file.Truncate();
}

long long LSNKPCMFileBase::FramesInFile() const {
    return (long long)(LWavDataBytesBeforeOffset(m_file.GetFileSizeBytes64()) / m_frameSize);
}

bool LSNKPCMFileBase::WriteExtraDataChunkHeaders(uint64_t bytes) {
    // Each pass writes one further chunk header at the current position and then skips that
    // chunk's data to the next header. Example: a full further chunk plus 10 bytes gives one
    // header of kLWavFurtherChunkMax and one of 10.
    while (bytes > 0) {
        const uint64_t size = bytes < kLWavFurtherChunkMax ? bytes : kLWavFurtherChunkMax;
        if (!WriteDataChunkHeader(uint32_t(size))) return false;
        bytes -= size;
        if (bytes == 0) break;
        m_file.SeekOffset64(int64_t(size));
    }
    return true;
}

bool LSNKPCMFileBase::WriteRIFF(bool final) {
    const LWaveFileFormat format = Format();
    if (!final) return format.WritePCMHeader(m_file);
    long long frames = m_position;
    const long long present = FramesInFile();
    // The header never counts frames whose bytes are not all in the file.
    if (present < frames) frames = present;
    const uint64_t total = uint64_t(frames) * m_frameSize;
    const uint64_t first = total < kLWavFirstChunkMax ? total : kLWavFirstChunkMax;
    // The first chunk's header records at most kLWavFirstChunkMax bytes; the rest go to the
    // further chunks.
    if (!format.WritePCMHeader(m_file, uint32_t(first))) return false;
    if (total == first) return true;
    // Moves past the first chunk's data to the second chunk's header.
    m_file.SeekOffset64(int64_t(first));
    return WriteExtraDataChunkHeaders(total - first);
}

LSNKPCMFileBase::~LSNKPCMFileBase() {
    if (!m_file.IsOpen()) return;
    // Frames past the last whole frame in the file are not counted; the pad
    // byte follows the counted data.
    const long long present = FramesInFile();
    if (present < m_position) m_position = present;
    // The final header is written over the provisional one at the start of the file.
    m_file.Seek64(0);
    WriteRIFF(true);
    const uint64_t total = uint64_t(m_position) * m_frameSize;
    if (LRiffDataNeedsPadByte(total)) {
        m_file.Seek64(GetPositionFileOffset(m_position));
        m_file.Truncate();
        m_file.WriteUInt8(0);
    }
    m_file.Close();
}

template class LSNKPCMFile<LSFU8>;
template class LSNKPCMFile<LSF16>;

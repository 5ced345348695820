/*
 * Decodes an MP3 file into interleaved integer samples and exposes them as a sound source with a
 * public position, length and seeking. Init reads the first header, any Xing, VBRI or Info tag and
 * a run of following headers. From these it fixes the sample rate, channels, frame count and
 * whether the bit rate varies, and then allocates the shared decoding state. Reading goes frame by
 * frame: BufferAudio decodes either into m_frameBuffer, for partial use, or straight into the
 * caller's buffer, and m_currentFrame with m_offsetInFrame track the internal position. Public
 * positions subtract the decoder delay and, optionally, the encoder delay from the LAME tag. For
 * variable bit rates, frame offsets go into the frame cache as frames are found, and the frame
 * count is re-estimated from the bytes consumed.
 */
#include "library/soundfile/mp3/mp3_source.h"

#include <cmath>
#include <cstring>

#include "library/sound/sample_buffer.h"
#include "library/soundfile/mp3/mp3_lookup_tables.h"
#include "library/soundfile/mp3/mp3_shared_data.h"

namespace {

// The largest frame length in samples; m_frameBuffer holds that many for two channels.
constexpr long long kMaxFrameSamples = 1152;

// Tag fields are stored most significant byte first.
uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Bytes per frame at a bit rate: 144 (MPEG-1) or 72 × rate ÷ sampling rate.
double BytesPerFrame(const LMP3Header& header, long long bitRate) {
    const int rate = header.GetSampleRate();
    if (rate <= 0) return 0.0;
    // A rate of 128000 at 44100 Hz in MPEG-1 gives 144 × 128000 / 44100 ≈ 417.96 bytes. A zero or
    // negative sample rate gives 0, which the callers turn into a frame count of -1.
    return double((header.IsMPEGVersion1() ? 144 : 72) * bitRate) / double(rate);
}

}  // namespace

LMP3Source::LMP3Source(const char* path, bool scanAllFrames, bool skipEncoderDelay)
    : LSoundSourceBase(44100, 1, kLSoundPeakUnbounded),
      m_frameBuffer(kMaxFrameSamples * 2),
      m_skipEncoderDelay(skipEncoderDelay) {
    // With no path nothing is opened, and Init then reports an open-file error.
    if (path != nullptr) m_file.Open(path);
    Init(scanAllFrames);
}

LMP3Source::LMP3Source(LSharedReadFile& file, bool scanAllFrames, bool skipEncoderDelay)
    : LSoundSourceBase(44100, 1, kLSoundPeakUnbounded),
      m_frameBuffer(kMaxFrameSamples * 2),
      m_skipEncoderDelay(skipEncoderDelay) {
    m_file.Assign(file);
    Init(scanAllFrames);
}

LMP3Source::~LMP3Source() {
    // m_shared stays null when Init failed before allocating it, and deleting null does nothing.
    delete m_shared;
}

// The order matters: the header scan fixes the rate, channels and bit-rate mode before the frame
// cache and shared state are built, and the priming seeks at the end need m_shared.
void LMP3Source::Init(bool scanAllFrames) {
    // The synthesis constructor also builds the tables; because call_once is used, the second call
    // does nothing.
    GetMp3LookUpTable().InitTables();
    memset(m_overlap, 0, sizeof m_overlap);
    m_file.Init();
    // On failure m_shared stays null, so reads give silence and both the position and the length
    // read as 0.
    if (!DecodeInitialHeader()) {
        SetError(m_file.IsOpen() ? kLSoundErrorFormat : kLSoundErrorOpenFile);
        return;
    }
    const LMP3Header& header = m_referenceHeader;
    // Only version and sample-rate indices up to 2 are accepted.
    if (header.version > 2 || header.sampleRateIndex > 2) {
        SetError(kLSoundErrorFormat);
        return;
    }
    m_stereo = header.IsStereo();
    SetSampleRate(header.GetSampleRate());
    SetChannels(m_stereo ? 2 : 1);
    m_samplesPerFrame = header.GetFrameLengthSamples();

    if (!m_variableBitRate) {
        double bytes = BytesPerFrame(header, header.bitRate);
        // Without padding in the scanned frames, the fractional part is dropped: 417.96 becomes
        // 417, and 4,170,000 audio bytes give exactly 10000 frames. With padding seen, 417.96 is
        // kept as the average frame size.
        if (!m_paddingSeen) bytes = std::floor(bytes);
        m_bytesPerFrame = bytes;
        m_frameCount = bytes > 0.0 ? std::llround(double(m_file.GetAudioLengthBytes()) / bytes) : -1;
    }
    // FrameFound re-estimates the variable-bit-rate frame count only once frames reach this index.
    m_nextReestimate = m_frameCount / kScanFrames;
    if (m_variableBitRate) {
        const long long end = GetEndSampleInternal();
        // A count from a tag is exact; an estimated end is doubled so that the cache still has
        // room if the estimate is low.
        m_frameCache.Init(m_lengthFromTag ? end : 2 * end, m_samplesPerFrame);
    }
    BuildReorderTables();

    // Reserving here spares Read an allocation; Read retries if this reservation failed.
    m_conversionBuffer.SetArrayCapacityLarge(uint64_t(GetChannels()) * kLMaxAudioBufferFrames);
    m_shared = new LMP3SharedData;
    m_shared->previousMainData = m_shared;
    // Starting with an empty reservoir makes the first frames behave as they do after a seek.
    m_shared->mainData.Reset();

    if (m_variableBitRate && scanAllFrames) {
        // A full scan walks every header to fill the frame cache; the failure at the end sets
        // m_frameCount to the frames found.
        while (SkipFrame()) {
        }
    }
    // Decoding the first frames once finds those whose reservoir is missing,
    // so the length is right before anyone reads.
    Seek(0);
    Seek(22 * m_samplesPerFrame);
    // The final return to 0 clears the state that the probe seek left behind.
    Seek(0);
}

bool LMP3Source::DecodeInitialHeader() {
    if (!m_file.IsOpen()) return false;
    uint64_t first = m_file.Tell();
    if (!m_referenceHeader.ReadHeader(m_file)) return false;
    // skipCount is the distance from where the search began to the header, the same way
    // DecodeHeader uses it.
    first += uint64_t(m_referenceHeader.skipCount);
    const LMP3Header& header = m_referenceHeader;

    // The array is zeroed so that bytes a short read does not reach count as zero.
    unsigned char sideInfo[LMP3SIBitStream::kMaxBytes] = {};
    const size_t sideInfoRead = m_file.Read(sideInfo, size_t(header.GetSideInfoLength()));
    m_positionAfterSideInfo = m_file.Tell();
    const int mainDataLength = header.GetMainDataLength() > 0 ? header.GetMainDataLength() : 0;
    const uint64_t firstFrameEnd = m_positionAfterSideInfo + uint64_t(mainDataLength);
    // Encoders put a tag where the side information of a frame without a CRC
    // ends, CRC or not; with a CRC the side information read above runs 2
    // bytes into the tag, so only the bytes before the tag tell audio from a
    // tag frame.
    const uint64_t tagStart = first + 4 + uint64_t(header.GetSideInfoLength());
    const size_t crcBytes = header.protectionBit == 0 ? 2 : 0;
    bool audio = false;
    // With a CRC and 32 bytes read, only bytes 0–29 are checked; any non-zero byte among them
    // marks the frame as audio.
    for (size_t i = 0; i + crcBytes < sideInfoRead; ++i) audio = audio || sideInfo[i] != 0;
    m_file.Seek(tagStart);

    unsigned char id[4];
    if (m_file.Read(id, 4) == 4) {
        if (memcmp(id, "Xing", 4) == 0) {
            unsigned char fields[8];
            if (m_file.Read(fields, 8) == 8) {
                // A Xing tag holds a 32-bit flags word, then a 32-bit frame count when bit 0 is
                // set.
                const uint32_t flags = BigEndian32(fields);
                if ((flags & 1) != 0) {
                    const long long count = BigEndian32(fields + 4);
                    m_frameCount = count;
                    // A count the file could not hold falls through to the header scan, whose
                    // estimate then replaces it.
                    if (FrameCountFits(header, count)) {
                        m_variableBitRate = true;
                        m_lengthFromTag = true;
                        // Audio begins after the tag frame, and the LAME tag lies 120 bytes past
                        // the tag identifier.
                        m_file.SetAudioStart(firstFrameEnd);
                        m_file.SetLameTagPosition(tagStart + 120);
                        DecodeLameTag();
                        m_file.Seek(firstFrameEnd);
                        return true;
                    }
                } else {
                    // A Xing tag without a count may still carry a LAME tag.
                    m_file.SetLameTagPosition(tagStart + 120);
                    DecodeLameTag();
                }
            }
        } else if (memcmp(id, "VBRI", 4) == 0) {
            // The VBRI frame count lies 14 bytes past the start of the identifier.
            m_file.SeekOffset(10);
            unsigned char count[4];
            // The count sizes the frame index: it must lie within what the
            // file can hold, as the Xing count must.
            if (m_file.Read(count, 4) == 4 && FrameCountFits(header, BigEndian32(count))) {
                m_frameCount = BigEndian32(count);
                m_variableBitRate = true;
                m_lengthFromTag = true;
                m_file.SetAudioStart(firstFrameEnd);
                m_file.Seek(firstFrameEnd);
                return true;
            }
        } else if (memcmp(id, "Info", 4) == 0) {
            // An Info tag gives no count here but may still hold the encoder delay and end
            // padding.
            m_file.SetLameTagPosition(tagStart + 120);
            DecodeLameTag();
        }
    }

    // An all-zero side information marks a tag frame, which is not decoded.
    m_file.Seek(firstFrameEnd);
    m_file.SetAudioStart(audio ? first : firstFrameEnd);

    long long bitRateSum = 0;
    int scanned = 0;
    int previousBitRate = 0;
    // The scan hops from header to header from the audio start, for at most kScanFrames frames;
    // only a failure on the very first header is fatal.
    for (int i = 0; i < kScanFrames; ++i) {
        const uint64_t at = m_file.Tell();
        LMP3Header scan;
        if (!scan.ReadHeader(m_file)) {
            if (i == 0) return false;
            break;
        }
        m_file.Seek(at + uint64_t(scan.skipCount) + uint64_t(scan.GetFrameLength()));
        bitRateSum += scan.bitRate;
        ++scanned;
        // Rate changes among the first four frames are ignored; from frame 4 on, any change marks
        // the file as variable bit rate.
        if (i >= 4 && scan.bitRate != previousBitRate) m_variableBitRate = true;
        if (scan.paddingBit != 0) m_paddingSeen = true;
        previousBitRate = scan.bitRate;
    }
    if (m_variableBitRate) {
        // Padding only affects the constant-rate rounding in Init, so it is dropped here.
        m_paddingSeen = false;
        // scanned is at least 1 here, because a failure on the first header already returned
        // false.
        const long long average = bitRateSum / scanned;
        m_referenceHeader.SetBitRate(int(average));
        // Rates of 128000 and 192000 average to 160000, which is about 522.45 bytes per MPEG-1
        // frame at 44100 Hz.
        m_bytesPerFrame = BytesPerFrame(header, average);
        m_frameCount =
            m_bytesPerFrame > 0.0 ? (long long)(double(m_file.GetAudioLengthBytes()) / m_bytesPerFrame) : -1;
    }
    // The file is left at the audio start, ready for decoding.
    m_file.Seek(m_file.GetAudioStart());
    return true;
}

bool LMP3Source::FrameCountFits(const LMP3Header& header, long long count) {
    const long long rate = header.GetSampleRate();
    const long long perFrame = header.GetFrameLengthSamples();
    const uint64_t at = m_file.Tell();
    const long long left = m_file.GetFileSize() > at ? (long long)(m_file.GetFileSize() - at) : 0;
    // The byte rates of 360 and 8 kbit/s bound what the file can hold.
    const long long lower = ((left / 45000) * rate) / perFrame;
    const long long upper = ((left / 1000) * rate) / perFrame;
    return lower <= count && count <= upper;
}

void LMP3Source::DecodeLameTag() {
    // The caller's file position is restored at the end, so the tag search does not disturb it.
    const uint64_t kept = m_file.Tell();
    m_file.Seek(m_file.GetLameTagPosition());
    unsigned char tag[28];
    if (m_file.Read(tag, sizeof tag) == sizeof tag && memcmp(tag, "LAME", 4) == 0) {
        // Two 12-bit fields: the encoder's delay, then its padding at the end.
        m_encoderDelay = tag[21] * 16 + (tag[22] >> 4);
        m_endPadding = (tag[22] & 0x0F) * 256 + tag[23];
    }
    m_file.Seek(kept);
}

bool LMP3Source::DecodeHeader(LMP3SharedData* shared) {
    LMP3Header& header = shared->header;
    const LMP3Header& reference = m_referenceHeader;
    // A rejected header resumes the search from wherever ReadHeader left the file, with at most
    // kHeaderTries headers in all.
    for (int tries = 0; tries < kHeaderTries; ++tries) {
        const uint64_t start = m_file.Tell();
        if (!header.ReadHeader(m_file)) return false;
        // A header of another stream (or a false sync) is passed over.
        if (header.version != reference.version || header.sampleRateIndex != reference.sampleRateIndex ||
            header.IsStereo() != reference.IsStereo()) {
            continue;
        }
        // The frame bounds exclude the skipped bytes, so frameStart is the header's own offset.
        shared->frameStart = start + uint64_t(header.skipCount);
        shared->frameEnd = shared->frameStart + uint64_t(header.GetFrameLength());
        return true;
    }
    return false;
}

bool LMP3Source::SkipFrame() {
    // The first header not found ends the stream: the count becomes the frames passed so far plus
    // the leading frames that were dropped.
    if (!DecodeHeader(m_shared)) {
        m_frameCount = m_currentFrame + m_droppedLeadingFrames;
        return false;
    }
    // The frame's offset is recorded and the frame is jumped over without decoding.
    FrameFound(m_currentFrame, m_shared->frameStart, m_shared->frameEnd);
    m_file.Seek(m_shared->frameEnd);
    ++m_currentFrame;
    return true;
}

bool LMP3Source::BufferAudio(int* target) {
    if (!DecodeFrame(target)) {
        // A failed decode fixes the length at the frames reached so far.
        m_frameCount = m_currentFrame + m_droppedLeadingFrames;
        return false;
    }
    const int consumed = m_shared->framesConsumed;
    // More than one frame consumed means consume − 1 frames were read without being output. Inside
    // the decoder delay they count as dropped leading frames; after it they advance
    // m_currentFrame.
    if (consumed > 1) {
        if (GetInternalPosition() > kDecoderDelay) {
            m_currentFrame += consumed - 1;
        } else {
            m_droppedLeadingFrames = consumed - 1;
        }
    }
    FrameFound(m_currentFrame, m_shared->frameStart, m_shared->frameEnd);
    // Samples count as buffered only when decoded into m_frameBuffer; a frame decoded into the
    // caller's buffer leaves nothing to copy.
    m_samplesBuffered = target == m_frameBuffer.get() ? m_samplesPerFrame : 0;
    return true;
}

void LMP3Source::FrameFound(long long frame, uint64_t start, uint64_t end) {
    if (!m_variableBitRate) return;
    // Estimating is skipped unless the cache accepts the frame, the length is only estimated, and
    // the re-estimate point is reached. It is also skipped when end equals the audio start,
    // because that would give 0 bytes per frame.
    if (!m_frameCache.FrameFound(frame, start)) return;
    if (m_lengthFromTag || frame < m_nextReestimate || end == m_file.GetAudioStart()) return;
    const long long known = frame + m_droppedLeadingFrames + 1;
    // Frame 99 ending 41,800 bytes past the audio start with nothing dropped gives 100 frames of
    // 418 bytes each. 418,000 bytes left then give a rest of 1000 and a count of 1100.
    m_bytesPerFrame = double((long long)(end - m_file.GetAudioStart())) / double(known);
    const long long audioEnd = (long long)m_file.GetAudioEnd();
    // A frame that runs past the audio's end is its last.
    long long rest = audioEnd > (long long)end ? (long long)(double(audioEnd - (long long)end) / m_bytesPerFrame) : 0;
    // A remainder smaller than one frame still counts as one frame.
    if (rest == 0 && (long long)end < audioEnd) rest = 1;
    m_frameCount = known + rest;
    // The estimate is repeated after another rest / kScanFrames frames.
    m_nextReestimate = frame + rest / kScanFrames;
}

bool LMP3Source::GetNearestPreviousFrame(long long frame, long long& found, uint64_t& offset) {
    if (frame == 0) {
        found = 0;
        offset = m_file.GetAudioStart();
        return true;
    }
    // For variable bit rates the cache may answer with an earlier frame than the one asked for.
    if (m_variableBitRate) return m_frameCache.GetNearestPreviousFrame(frame, found, offset);
    found = frame;
    // Frame 100 at 417.96 bytes per frame gives the audio start + 41796.
    offset = m_file.GetAudioStart() + uint64_t(double(frame) * m_bytesPerFrame);
    // The header search begins one byte early.
    if (offset != 0) --offset;
    return true;
}

// A source that failed to open has nothing: it stays at 0 of 0.
long long LMP3Source::GetPositionSample() const {
    if (m_shared == nullptr) return 0;
    // The result can be negative, for example right after a seek to 0; Read gives silence for that
    // stretch.
    return GetInternalPosition() - kDecoderDelay - (m_skipEncoderDelay ? m_encoderDelay : 0);
}

long long LMP3Source::GetEndSample() const {
    if (m_shared == nullptr) return 0;
    // An internal end of 1,000,000 with a delay of 576 and padding of 432 gives 998,992.
    return GetEndSampleInternal() - (m_skipEncoderDelay ? m_encoderDelay + m_endPadding : 0);
}

void LMP3Source::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const unsigned char channels = GetChannels();
    if (m_shared == nullptr) {
        ClearAudioBuffer(buffer, frames * channels);
        return;
    }
    // If the reservation in Init failed, it is tried again here; a second failure gives silence
    // and a memory error.
    if (!m_conversionBuffer.IsValid()) {
        m_conversionBuffer.SetArrayCapacityLarge(uint64_t(channels) * kLMaxAudioBufferFrames);
        if (!m_conversionBuffer.IsValid()) {
            SetError(kLSoundErrorMemory);
            ClearAudioBuffer(buffer, frames * channels);
            return;
        }
    }
    // Synthesis integers are samples × 2^19, so multiplying by 2^-19 restores the float values.
    constexpr float kScale = 1.0f / float(LMP3PolyphaseSynth::kScale);
    while (frames > 0) {
        // The conversion is done in chunks no larger than the conversion buffer can hold.
        const long long n = ConstrainSamplesToMaxAudBuf(frames);
        Read(m_conversionBuffer.get(), n);
        const int* samples = m_conversionBuffer.get();
        const long long count = n * channels;
        for (long long i = 0; i < count; ++i) buffer[i] = float(samples[i]) * kScale;
        buffer += count;
        frames -= n;
    }
}

void LMP3Source::ReadSilence(int*& buffer, long long& wanted, long long n) {
    if (n <= 0) return;
    const long long count = n * GetChannels();
    // Besides writing zeros, the position advances; whole frames carry into m_currentFrame. With
    // 1152 samples per frame, an offset of 1100 plus 100 gives frame + 1 and offset 48.
    memset(buffer, 0, size_t(count) * sizeof(int));
    buffer += count;
    wanted -= n;
    m_offsetInFrame += n;
    const long long carried = m_offsetInFrame / m_samplesPerFrame;
    if (carried != 0) {
        m_currentFrame += carried;
        m_offsetInFrame -= carried * m_samplesPerFrame;
        // A carry leaves the decoded frame behind, so nothing counts as buffered any more.
        m_samplesBuffered = 0;
    }
}

void LMP3Source::CopyBuffered(int*& buffer, long long n) {
    const int channels = GetChannels();
    // The caller keeps n within the frames buffered past the current offset.
    memcpy(buffer, m_frameBuffer.get() + m_offsetInFrame * channels, size_t(n * channels) * sizeof(int));
    buffer += n * channels;
    m_offsetInFrame += n;
    // Reaching the end of the frame moves on to the next frame and empties the buffer.
    if (m_offsetInFrame >= m_samplesPerFrame) {
        m_offsetInFrame = 0;
        m_samplesBuffered = 0;
        ++m_currentFrame;
    }
}

void LMP3Source::Read(int* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    long long wanted = frames;
    if (m_shared == nullptr) {
        ReadSilence(buffer, wanted, wanted);
        return;
    }
    const long long position = GetPositionSample();
    // A public position of -500 first gives min(500, wanted) frames of silence.
    if (position < 0) ReadSilence(buffer, wanted, -position < wanted ? -position : wanted);
    // The current frame is decoded ahead if it lies within the known count and nothing is buffered
    // at the current offset.
    if (m_currentFrame >= 0 && m_currentFrame < m_frameCount - m_droppedLeadingFrames &&
        m_offsetInFrame >= m_samplesBuffered && m_offsetInFrame >= 0) {
        BufferAudio(m_frameBuffer.get());
    }
    const int channels = GetChannels();
    while (wanted > 0) {
        // The encoder's padding behind the public end is not played.
        const long long toPublicEnd = GetEndSample() - GetPositionSample();
        const long long toEnd = GetToEndInternal();
        const long long left = toPublicEnd < toEnd ? toPublicEnd : toEnd;
        // The loop stops at whichever end comes first; the padding after the loop fills the rest.
        if (left <= 0) break;
        const long long n = left < wanted ? left : wanted;
        if (m_offsetInFrame < 0) {
            // Only after a seek that landed behind frames passed over: they give silence.
            ReadSilence(buffer, wanted, -m_offsetInFrame < n ? -m_offsetInFrame : n);
            continue;
        }
        if (m_samplesBuffered > m_offsetInFrame) {
            const long long held = m_samplesBuffered - m_offsetInFrame;
            const long long copied = n < held ? n : held;
            CopyBuffered(buffer, copied);
            wanted -= copied;
            continue;
        }
        // A partial frame, or a start in the middle of a frame, must go through m_frameBuffer so
        // that only part of it is copied.
        if (n < m_samplesPerFrame || m_offsetInFrame != 0) {
            BufferAudio(m_frameBuffer.get());
            continue;
        }
        // A whole frame is wanted: decode it straight into the caller's buffer.
        if (!BufferAudio(buffer)) continue;
        buffer += m_samplesPerFrame * channels;
        wanted -= m_samplesPerFrame;
        ++m_currentFrame;
        m_offsetInFrame = 0;
    }
    // Zeros fill whatever could not be decoded, so every requested frame is written.
    if (wanted > 0) ReadSilence(buffer, wanted, wanted);
}

void LMP3Source::Seek(long long position) {
    // Far beyond any sound, and far enough from the limits of the type that
    // adding the delays cannot overflow.
    constexpr long long kFarthest = 1LL << 60;
    if (position > kFarthest) position = kFarthest;
    if (position < -kFarthest) position = -kFarthest;
    SeekTo(position, 0);
}

void LMP3Source::SeekTo(long long position, int depth) {
    // A seek to the current position keeps the decoded frame and the buffered samples.
    if (position == GetPositionSample()) return;
    if (m_frameCount <= 0 || m_shared == nullptr) return;
    // All state carried from frame to frame is cleared, because the next frames decoded do not
    // follow the previous ones.
    m_offsetInFrame = 0;
    m_samplesBuffered = 0;
    memset(m_overlap, 0, sizeof m_overlap);
    m_synth.Reset();
    m_shared->mainData.Reset();

    // The target is in internal samples: the delays that GetPositionSample subtracts are added
    // back.
    const long long target = position + kDecoderDelay + (m_skipEncoderDelay ? m_encoderDelay : 0);
    // Past the end only the frame and offset are recorded; no frame is decoded.
    if (target >= GetEndSampleInternal()) {
        m_currentFrame = target / m_samplesPerFrame;
        m_offsetInFrame = target % m_samplesPerFrame;
        return;
    }
    // A target of -100 with 1152 samples per frame gives frame 0 and offset -100; Read fills that
    // with silence before decoding from the audio start.
    if (target <= 0) {
        m_currentFrame = target / m_samplesPerFrame;
        m_offsetInFrame = target % m_samplesPerFrame;
        m_file.Seek(m_file.GetAudioStart());
        return;
    }
    const long long goal = target / m_samplesPerFrame;
    // A target of 100000 gives goal 86. Decoding starts kPreRollFrames earlier, but never before
    // frame 0.
    const long long walkTo = goal - kPreRollFrames > 0 ? goal - kPreRollFrames : 0;
    long long found = 0;
    uint64_t offset = m_file.GetAudioStart();
    // A cache answer beyond walkTo would skip the pre-roll, so the seek falls back to the audio
    // start.
    if (!GetNearestPreviousFrame(walkTo, found, offset) || found > walkTo) {
        found = 0;
        offset = m_file.GetAudioStart();
    }
    m_file.Seek(offset);
    m_currentFrame = found;
    // A failure shortens the length; seeking again then lands past the end.
    bool failed = false;
    while (!failed && m_currentFrame < walkTo) failed = !SkipFrame();
    while (!failed && m_currentFrame < goal) {
        failed = !BufferAudio(m_frameBuffer.get());
        if (!failed) ++m_currentFrame;
    }
    if (failed) {
        // Only one retry is made, so a repeated failure cannot recurse.
        if (depth == 0) SeekTo(position, depth + 1);
        return;
    }
    // The pre-roll left an earlier frame in the buffer; the target's frame is next.
    m_samplesBuffered = 0;
    BufferAudio(m_frameBuffer.get());
    // For a target of 100000 at frame 86, the offset is 100000 − 99072 = 928.
    m_offsetInFrame = target - m_currentFrame * m_samplesPerFrame;
}

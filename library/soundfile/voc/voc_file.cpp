/*
 * Reads a voice file's header and block list into a list of playable block entries, then plays
 * them through LVocSource, which decodes 8- and 16-bit PCM, A-law, µ-law, three packed-byte ADPCM
 * kinds and one 16-bit-word kind into floats. Open checks the signature, walks the blocks by their
 * three-byte lengths and passes each sound, silence or format block to AddSoundDataBlock. That
 * call takes the rate and compression from the first block that gives them and records an entry
 * with the repeat count in force. Finish builds the source from the entries. The source keeps a
 * current block, an offset inside it and a repeat counter, which Seek sets from a frame and Read
 * advances while decoding.
 */
#include "library/soundfile/voc/voc_file.h"

#include <cstring>

#include "library/foundation/byte_order.h"

#include "library/sound/sample_buffer.h"
#include "library/soundfile/sample_formats.h"

namespace {

// Compared over its first 19 bytes only, so the terminating zero is not part of the check.
constexpr const char kSignature[] = "Creative Voice File";
// The other kind of file that uses the extension, at offset 6.
constexpr const char kOtherKind[] = "_VOC_File";
// Bytes read before the first block; the block list is taken to start right after them.
constexpr size_t kHeaderSize = 26;

// Values of the type byte that starts each block; any other value is skipped by its length.
enum VocBlockType : unsigned char {
    kEnd = 0,
    kSound = 1,
    kSoundContinued = 2,
    kSilence = 3,
    kRepeatStart = 6,
    kRepeatEnd = 7,
    kFormat = 8,
    kSoundWithFormat = 9,
};

// A short read counts as failure; Open treats it as a format error in the header and as the end of
// the list between blocks.
bool ReadExactly(LReadFileRef& file, unsigned char* bytes, size_t count) {
    return file.Read(bytes, count) == count;
}

// The fields of one byte of the three ADPCM kinds that pack bytes: the
// magnitude widths of its sign-and-magnitude fields, most significant first.
struct ADPCMKind {
    // Number of sign-and-magnitude fields packed into one byte; their widths plus one sign bit
    // each add up to 8.
    int fields;
    int magnitudeBits[4];
    // Added to the adaptive step to give the shift applied to a field's magnitude.
    int base;
    // A magnitude at or above this raises the step; a zero magnitude lowers it.
    int threshold;
};

const ADPCMKind& KindOf(unsigned short compression) {
    static const ADPCMKind kFour = {2, {3, 3}, 0, 5};
    static const ADPCMKind kTwoSix = {3, {2, 2, 1}, 0, 1};
    static const ADPCMKind kTwo = {4, {1, 1, 1, 1}, 2, 1};
    // Any compression other than the first two gets the four-field kind; only the three
    // packed-byte ADPCM compressions reach here.
    return compression == kLVocADPCM4 ? kFour : compression == kLVocADPCM26 ? kTwoSix : kTwo;
}

// Data bytes per channel that a decode of c frames reads.
long long ADPCMBytesPerChannel(unsigned short compression, long long c) {
    // Each formula gives at least enough whole bytes for c fields at 2, 3 or 4 per byte. Bytes
    // read beyond what is used do no harm, because every Read seeks again from the block offset.
    return compression == kLVocADPCM4 ? c / 2 + 1 : compression == kLVocADPCM26 ? c / 3 + 2 : c / 4 + 1;
}

// Multipliers of the step, over 256, chosen by a nibble's magnitude in DecodeADPCMStep.
constexpr int kStepTable[8] = {230, 230, 230, 230, 307, 409, 512, 614};

// Returns an int whatever T is, so 64-bit values must already lie in int range once clamped.
template <class T>
int Clamp(T value, T low, T high) {
    return int(value < low ? low : value > high ? high : value);
}

}  // namespace

const float LVocFile::iPeak = LSF16::GetPeak();

// Turns a block's data bytes into stored samples over all channels. For example, 100 bytes give
// 199 samples for kLVocADPCM4 and 50 for kLVocPCM16. A negative byte count, from a body shorter
// than its fields, ends at zero.
long long LVocFile::GetBlockLengthSamples(int bytes, unsigned short compression) {
    const long long b = bytes;
    long long samples;
    switch (compression) {
        case kLVocADPCM4: samples = 2 * b - 1; break;
        case kLVocADPCM26: samples = 3 * b - 2; break;
        case kLVocADPCM2: samples = 4 * b - 3; break;
        case kLVocPCM16: samples = b / 2; break;
        case kLVocADPCM4Step: samples = 2 * b; break;
        default: samples = b; break;
    }
    return samples > 0 ? samples : 0;
}

void LVocFile::AddSoundDataBlock(VocDataBlock block, LSharedReadFile& file) {
    if (block.type == kSound || block.type == kSoundContinued || block.type == kSoundWithFormat) {
        // A block that runs past the end of the file holds only what is there.
        const uint64_t size = file.GetFileSizeBytes64();
        const uint64_t held = size > block.filePosition ? size - block.filePosition : 0;
        if (block.bytes > 0 && uint64_t(block.bytes) > held) block.bytes = int32_t(held);
    }
    bool addEntry = true;
    switch (block.type) {
        case kSound:
            // The time constant is one byte, so the divisor is at least 1; 156 gives 1000000 / 100
            // = 10000.
            if (m_sampleRate == 0) m_sampleRate = 1000000 / (256 - block.timeConstant);
            // The first block to give a compression fixes it for the whole file; later blocks with
            // another value are still counted with the first.
            if (m_compression == kLVocNotSet) m_compression = block.compression;
            m_format = 8;
            break;
        case kSoundContinued: m_format = 8; break;
        case kSilence:
            if (m_sampleRate == 0) m_sampleRate = 1000000 / (256 - block.timeConstant);
            break;
        case kFormat:
            // Stored as the channel count minus one.
            m_channels = (unsigned char)(block.channels + 1);
            // A mode of 255 gives no channels, which the open refuses.
            if (m_sampleRate == 0 && m_channels != 0)
                m_sampleRate = int(256000000 / ((65536 - long(block.longTimeConstant)) * m_channels));
            if (m_compression == kLVocNotSet) m_compression = block.compression;
            // A format block only sets parameters and adds no entry of its own.
            addEntry = false;
            break;
        case kSoundWithFormat:
            m_channels = block.channels;
            if (m_sampleRate == 0) m_sampleRate = int(block.sampleRate);
            if (m_compression == kLVocNotSet) m_compression = block.compression;
            m_format = block.bits;
            m_peak = 524272.0f;
            break;
        default: addEntry = false; break;
    }
    if (!addEntry) return;
    VocSourceBlockDataNode node;
    node.filePosition = block.filePosition;
    node.bytes = block.bytes;
    node.silence = block.type == kSilence;
    // For silence the stored length is already a frame count, and BlockFrames does not divide it
    // by the channels.
    node.samples = node.silence ? block.bytes : GetBlockLengthSamples(block.bytes, m_compression);
    // Every entry added between a repeat start and end carries that start's count; afterwards it
    // is 0 again.
    node.repeatCount = m_repeatCount;
    m_blocks.push_back(node);
}

LSoundSource LVocFile::OpenSource(const char* path) {
    LVocFile parser;
    return parser.Open(path);
}

LSoundSource LVocFile::Open(const char* path) {
    LSharedReadFile file(path);
    if (!file.IsOpen()) return LSoundSource(kLSoundErrorOpenFile);
    unsigned char header[kHeaderSize];
    if (!ReadExactly(file, header, sizeof header)) return LSoundSource(kLSoundErrorFormat);
    // Checked before the signature, so that kind gets the codec error rather than the format
    // error.
    if (memcmp(header + 6, kOtherKind, 9) == 0) return LSoundSource(kLSoundErrorCodec);
    if (memcmp(header, kSignature, 19) != 0) return LSoundSource(kLSoundErrorFormat);

    for (;;) {
        // A list this long stops the open with an error instead of a truncated source.
        if (m_blocks.size() >= size_t(kMaxBlocks)) return LSoundSource(kLSoundErrorLoopRegion);
        unsigned char head[4];
        if (!ReadExactly(file, head, 1) || head[0] == kEnd) break;
        if (!ReadExactly(file, head + 1, 3)) break;
        // The three bytes are little-endian, at most 16777215, which fits int32_t.
        const int32_t length = int32_t(head[1] | (head[2] << 8) | (head[3] << 16));
        // A zero length would make no progress through the file, so it ends the list.
        if (length == 0) break;
        const uint64_t body = file.Tell64();
        unsigned char fields[12];
        VocDataBlock block;
        block.type = head[0];
        block.filePosition = uint32_t(body);
        block.bytes = length;
        switch (block.type) {
            case kSound:
                if (!ReadExactly(file, fields, 2)) return Finish(file);
                block.timeConstant = fields[0];
                block.compression = fields[1];
                // The two fields come first in the body, so the data starts after them and is two
                // bytes shorter.
                block.filePosition = uint32_t(body + 2);
                block.bytes = length - 2;
                AddSoundDataBlock(block, file);
                break;
            case kSoundContinued: AddSoundDataBlock(block, file); break;
            case kSilence:
                if (!ReadExactly(file, fields, 3)) return Finish(file);
                block.bytes = int32_t(LReadLittleEndian<uint16_t>(fields)) + 1;
                block.timeConstant = fields[2];
                AddSoundDataBlock(block, file);
                continue;  // the body is taken as exactly these bytes
            case kRepeatStart:
                if (!ReadExactly(file, fields, 2)) return Finish(file);
                // Applies to every data block added until a repeat end block.
                m_repeatCount = LReadLittleEndian<uint16_t>(fields);
                break;
            case kRepeatEnd: m_repeatCount = 0; break;
            case kFormat:
                if (!ReadExactly(file, fields, 4)) return Finish(file);
                block.longTimeConstant = LReadLittleEndian<uint16_t>(fields);
                block.compression = fields[2];
                block.channels = fields[3];
                AddSoundDataBlock(block, file);
                continue;  // likewise
            case kSoundWithFormat:
                if (!ReadExactly(file, fields, 12)) return Finish(file);
                block.sampleRate = LReadLittleEndian<uint32_t>(fields);
                block.bits = fields[4];
                block.channels = fields[5];
                block.compression = LReadLittleEndian<uint16_t>(fields + 6);
                block.filePosition = uint32_t(body + 12);
                block.bytes = length - 12;
                AddSoundDataBlock(block, file);
                break;
            default: break;  // markers, text and unknown blocks
        }
        // Seeking from the body start skips whatever part of the body the fields did not read,
        // including unknown blocks.
        file.Seek64(body + uint64_t(length));
    }
    return Finish(file);
}

LSoundSource LVocFile::Finish(LSharedReadFile& file) {
    // Needs at least one entry and a nonzero channel count; a format block with mode 255 ends
    // here.
    if (m_blocks.empty() || m_channels == 0) return LSoundSource(kLSoundErrorFormat);
    return LSoundSource(new LVocSource(file, m_sampleRate, m_channels, m_peak, m_compression, m_format, m_blocks));
}

LVocSource::LVocSource(LReadFile& file, int sampleRate, unsigned char channels, float peak,
                       unsigned short compression, int format, const std::vector<VocSourceBlockDataNode>& blocks)
    : LSoundSourceBase(sampleRate, channels, peak),
      m_compression(compression),
      m_format(format),
      m_blocks(blocks),
      m_predictor(GetChannels(), 0),
      m_step(GetChannels(), 0),
      // The widest decode: 16-bit samples of a whole block of frames, plus
      // the first decode's predictor words.
      m_bytes(size_t(2 * kLMaxAudioBufferFrames + 8) * GetChannels()),
      m_values(size_t(kLMaxAudioBufferFrames) * GetChannels()) {
    m_file.AssignFileHandle(file);
    // Each block counts once plus its repeats; a 1000-frame block with repeatCount 2 adds 3000
    // frames.
    for (const VocSourceBlockDataNode& block : m_blocks) m_end += BlockFrames(block) * (block.repeatCount + 1LL);
    // Places the cursor on the first block with a nonzero span; Finish guarantees at least one
    // entry.
    Seek(0);
}

long long LVocSource::BlockFrames(const VocSourceBlockDataNode& block) const {
    return block.silence ? block.samples : block.samples / GetChannels();
}

// Maps the offset in frames to a byte offset with the same per-sample sizes as
// GetBlockLengthSamples. For example, 10 stereo frames of kLVocADPCM4 give 20 samples and 10
// bytes. Silence blocks read nothing, so their own position is returned.
uint64_t LVocSource::GetFilePosition() const {
    const VocSourceBlockDataNode& block = m_blocks[m_block];
    if (block.silence) return block.filePosition;
    const uint64_t samples = uint64_t(m_offset) * GetChannels();
    uint64_t bytes = 0;
    switch (m_compression) {
        case kLVocPCM8:
        case kLVocALaw:
        case kLVocULaw: bytes = samples; break;
        case kLVocADPCM4:
        case kLVocADPCM4Step: bytes = samples / 2; break;
        case kLVocADPCM26: bytes = samples / 3; break;
        case kLVocADPCM2: bytes = samples / 4; break;
        case kLVocPCM16: bytes = samples * 2; break;
        default: break;
    }
    return block.filePosition + bytes;
}

void LVocSource::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    long long k = m_end - m_position;
    // k is the number of frames still before the end, within [0, frames]; the position still
    // advances by the whole request.
    k = k < 0 ? 0 : k < frames ? k : frames;
    m_position += frames;
    float* out = buffer;
    while (k > 0 && m_block < m_blocks.size()) {
        const VocSourceBlockDataNode& block = m_blocks[m_block];
        const long long blockFrames = BlockFrames(block);
        long long c = blockFrames - m_offset;
        c = c < k ? c : k;
        // A piece is never larger than the conversion buffers, so a long block is decoded in
        // several passes of this loop.
        c = ConstrainSamplesToMaxAudBuf(c);
        if (c > 0) {
            m_file.Seek64(GetFilePosition());
            Decode(out, c);
            out += c * channels;
            k -= c;
        }
        // A block of zero frames gives c = 0 and falls through to its repeats or the next block,
        // so the loop always moves on.
        if (m_offset + c < blockFrames) {
            m_offset += c;
        } else if (m_repeats < block.repeatCount) {
            m_offset = 0;
            ++m_repeats;
        } else {
            ++m_block;
            m_offset = 0;
            m_repeats = 0;
        }
    }
    const long long written = (out - buffer) / channels;
    // Frames past the end, or past the last block, are written as silence.
    ClearAudioBuffer(out, frames - written, channels);
}

void LVocSource::Seek(long long frame) {
    if (frame < 0) frame = 0;
    m_position = frame;
    long long before = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const long long blockFrames = BlockFrames(m_blocks[i]);
        const long long span = blockFrames * (m_blocks[i].repeatCount + 1LL);
        // A block with a zero span is never chosen, so the divisions below never see zero frames.
        if (before + span > frame) {
            const long long r = frame - before;
            m_block = i;
            m_repeats = int(r / blockFrames);
            m_offset = r % blockFrames;
            return;
        }
        before += span;
    }
    // At or past the end the last block stays chosen, used up.
    m_block = m_blocks.size() - 1;
    m_offset = BlockFrames(m_blocks[m_block]);
    m_repeats = m_blocks[m_block].repeatCount;
}

const unsigned char* LVocSource::ReadBytes(size_t count, size_t* got) {
    // The buffer holds up to 2 × kLMaxAudioBufferFrames + 8 bytes per channel, and count must not
    // exceed it.
    const size_t read = m_file.Read(m_bytes.data(), count);
    // Zero bytes fill the shortfall of a cut file, so ADPCM decoders read defined values; the next
    // call overwrites the returned data.
    memset(m_bytes.data() + read, 0, count - read);
    if (got != nullptr) *got = read;
    return m_bytes.data();
}

template <class T>
void LVocSource::DecodePCM(float* out, long long samples) {
    size_t got = 0;
    const T* stored = reinterpret_cast<const T*>(ReadBytes(size_t(samples) * sizeof(T), &got));
    // Samples missing from a cut file are silence.
    const long long complete = (long long)(got / sizeof(T));
    ConvertSamplesIn(out, stored, complete);
    // Cleared rather than decoded from the zero fill, because a zero byte of LSFU8 decodes to
    // about -1.0, not silence.
    ClearAudioBuffer(out + complete, samples - complete);
}

void LVocSource::Decode(float* out, long long c) {
    const long long v = c * GetChannels();
    // Silence blocks read nothing from the file.
    if (m_blocks[m_block].silence) {
        ClearAudioBuffer(out, v);
        return;
    }
    switch (m_compression) {
        case kLVocPCM8: DecodePCM<LSFU8>(out, v); return;
        case kLVocPCM16: DecodePCM<LSF16>(out, v); return;
        case kLVocALaw: DecodePCM<LSFALAW>(out, v); return;
        case kLVocULaw: DecodePCM<LSFULAW>(out, v); return;
        case kLVocADPCM4:
        case kLVocADPCM26:
        case kLVocADPCM2: DecodeADPCM(out, c); return;
        case kLVocADPCM4Step: DecodeADPCMStep(out, c); return;
        default: ClearAudioBuffer(out, v); return;  // a compression not decoded here
    }
}

void LVocSource::DecodeADPCM(float* out, long long c) {
    const unsigned char channels = GetChannels();
    // Only the first decode after construction reads one starting predictor byte per channel;
    // repeats and seeks keep the running state.
    if (!m_adpcmStarted) {
        const unsigned char* first = ReadBytes(channels);
        for (unsigned char ch = 0; ch < channels; ++ch) {
            m_predictor[ch] = first[ch];
            m_step[ch] = 0;
        }
    }
    const ADPCMKind& kind = KindOf(m_compression);
    const long long perChannel = ADPCMBytesPerChannel(m_compression, c);
    // Called after the predictors were copied out, because this ReadBytes reuses the same buffer.
    const unsigned char* bytes = ReadBytes(size_t(perChannel * channels));
    for (unsigned char ch = 0; ch < channels; ++ch) {
        int predictor = m_predictor[ch];
        int step = m_step[ch];
        long long produced = 0;
        for (long long j = 0; j < perChannel && produced < c; ++j) {
            // Data bytes are interleaved by channel, so byte j of this channel is at j × channels
            // + ch.
            const unsigned byte = bytes[j * channels + ch];
            int shift = 8;
            for (int f = 0; f < kind.fields && produced < c; ++f) {
                const int bits = kind.magnitudeBits[f];
                shift -= bits + 1;
                // For kLVocADPCM4 the byte 0xA3 gives field 0xA (negative, magnitude 2) and then
                // 0x3 (positive, magnitude 3). At step 0 the predictor moves by -2 and then +3,
                // and the step stays the same since 2 is below the threshold 5.
                const unsigned field = (byte >> shift) & ((2u << bits) - 1);
                const bool negative = (field >> bits) != 0;
                const int magnitude = int(field & ((1u << bits) - 1));
                predictor += (negative ? -1 : 1) * (magnitude << (step + kind.base));
                predictor = Clamp(predictor, 0, 255);
                // The predictor runs from 0 to 255; 255 gives 127 × 4096 = 520192, which LSF20
                // scales by 1/524287 to about 0.992.
                m_values[size_t(produced * channels + ch)] = (predictor - 128) * 4096;
                if (magnitude >= kind.threshold) ++step;
                else if (magnitude == 0) --step;
                step = Clamp(step, 0, 3);
                ++produced;
            }
        }
        // If the bytes run out before c frames, the rest hold the last predictor.
        for (; produced < c; ++produced) m_values[size_t(produced * channels + ch)] = (predictor - 128) * 4096;
        m_predictor[ch] = predictor;
        m_step[ch] = step;
    }
    m_adpcmStarted = true;
    ConvertSamplesIn(out, reinterpret_cast<const LSF20*>(m_values.data()), c * channels);
}

void LVocSource::DecodeADPCMStep(float* out, long long c) {
    const unsigned char channels = GetChannels();
    if (!m_adpcmStarted) {
        const unsigned char* first = ReadBytes(size_t(2) * channels);
        for (unsigned char ch = 0; ch < channels; ++ch) {
            m_predictor[ch] = LReadLittleEndian<uint16_t>(first + 2 * ch);
            m_step[ch] = 0;
        }
    }
    // c / 4 + 1 words of four nibbles give at least c values, so every frame is produced without a
    // fill.
    const long long perChannel = c / 4 + 1;
    const unsigned char* bytes = ReadBytes(size_t(2 * perChannel * channels));
    for (unsigned char ch = 0; ch < channels; ++ch) {
        int predictor = m_predictor[ch];
        int step = m_step[ch];
        long long produced = 0;
        for (long long j = 0; j < perChannel && produced < c; ++j) {
            // Words are interleaved by channel like the bytes of DecodeADPCM, and their nibbles
            // are used from most significant first.
            const unsigned word = LReadLittleEndian<uint16_t>(bytes + 2 * (j * channels + ch));
            for (int shift = 12; shift >= 0 && produced < c; shift -= 4) {
                const bool negative = ((word >> shift) & 8) != 0;
                const int magnitude = int((word >> shift) & 7);
                // At step 511 a magnitude of 7 gives 15 × 511 / 8 = 958.
                const int delta = int16_t(((2 * magnitude + 1) * int16_t(step)) / 8);
                predictor = predictor * 254 / 256 + (negative ? -delta : delta);
                // The step starts at 0 and so contributes no delta on the first nibble; this clamp
                // then lifts it to at least 511.
                step = Clamp((kStepTable[magnitude] * step) >> 8, 511, 32767);
                predictor = Clamp(predictor, -32769, 32767);
                // Scaled into the 20-bit range that LSF20 converts.
                m_values[size_t(produced * channels + ch)] = predictor * 16;
                ++produced;
            }
        }
        m_predictor[ch] = predictor;
        m_step[ch] = step;
    }
    m_adpcmStarted = true;
    ConvertSamplesIn(out, reinterpret_cast<const LSF20*>(m_values.data()), c * channels);
}

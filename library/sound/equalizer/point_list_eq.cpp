/*
 * Keeps a whole equalizer curve as an effect: it saves and loads the curve as SDF chunks and, when
 * a source is opened, builds an FFT equalizer from it at that source's sample rate. Save writes
 * the base block, then the counts and flags as single values and the pixels, points and bands as
 * fixed-size little-endian blobs. Load hands each chunk to one callback that updates the curve by
 * ID, so the chunks may come in any order and a later one overwrites an earlier one. The file and
 * byte-array overrides only forward to the Save and Load templates, so both stream kinds share one
 * layout.
 */
#include "library/sound/equalizer/point_list_eq.h"

#include <cstring>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/fft/fft_eq.h"

namespace {

// Little-endian fields of the stored blobs.
void PutU16(unsigned char*& out, uint16_t value) {
    *out++ = uint8_t(value);
    *out++ = uint8_t(value >> 8);
}
// Lowest byte first: 0x12345678 is written as 78 56 34 12.
void PutU32(unsigned char*& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) *out++ = uint8_t(value >> (8 * i));
}
// The float's bits are copied with memcpy rather than through a pointer cast and stored as a
// 32-bit field; GetFloat reverses this bit for bit.
void PutFloat(unsigned char*& out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    PutU32(out, bits);
}
uint16_t GetU16(const unsigned char*& in) {
    const uint16_t value = uint16_t(in[0] | (in[1] << 8));
    in += 2;
    return value;
}
// Each byte is widened to uint32_t before shifting, so the top byte's shift by 24 never lands in a
// signed int.
uint32_t GetU32(const unsigned char*& in) {
    const uint32_t value = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
    in += 4;
    return value;
}
float GetFloat(const unsigned char*& in) {
    const uint32_t bits = GetU32(in);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// The blob's bytes when the chunk holds exactly `size` of them; otherwise the
// chunk is skipped and the result is empty.
template <class S>
bool ReadFixedBlob(LSDFReaderChunk<S>& chunk, size_t size, LSizedArray<unsigned char>& data) {
    // The declared size is compared before reading, so a blob of another size is skipped instead
    // of reaching the fixed-length decode loops.
    if (chunk.GetDataSize() != size) return !chunk.Skip();
    // The read length is checked again, since the callers decode exactly size bytes from data.
    return chunk.ReadBlob(data) && data.GetSize() == size;
}

}  // namespace

LSPPointListEq::LSPPointListEq() {
    m_curve.LoadDefaultEq();
}

LSPPointListEq::LSPPointListEq(const LSPPointListEq& other) : LSoundProcess(), m_curve(other.m_curve) {}

LSPPointListEq::~LSPPointListEq() = default;

LSoundSource LSPPointListEq::OpenSource(LSoundSource& input) {
    LSPEq eq;
    // The gains are worked out anew on each open, for the rate of that particular input.
    MapPointListToEq(m_curve, eq, input.GetSampleRate());
    return eq.OpenSource(input);
}

char* LSPPointListEq::GetName(char* name) const {
    tlstrcpy(name, "Equalizer");
    return name;
}

LSoundProcess* LSPPointListEq::GetNewCopy() const {
    return new LSPPointListEq(*this);
}

int LSPPointListEq::GetNumParameters() const {
    return static_cast<int>(m_curve.GetNumberOfPoints());
}

void LSPPointListEq::GetEditorSize(int& width, int& height) const {
    width = 500;
    height = 250;
}

template <class S>
void LSPPointListEq::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kPointCountID, static_cast<int>(m_curve.GetNumberOfPoints()));
    // Every stored entry goes, whatever the counts.
    unsigned char pixels[kPixelsBytes];
    unsigned char* out = pixels;
    // 64 entries of two 16-bit fields make kPixelsBytes, 256 bytes.
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        PutU16(out, m_curve.GetPixel(i).x);
        PutU16(out, m_curve.GetPixel(i).y);
    }
    writer.WriteBlob(kPixelsID, pixels, sizeof(pixels));
    unsigned char points[kPointsBytes];
    out = points;
    // 64 entries of two floats make kPointsBytes, 512 bytes.
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        PutFloat(out, m_curve.GetPoint(i).frequency);
        PutFloat(out, m_curve.GetPoint(i).gain);
    }
    writer.WriteBlob(kPointsID, points, sizeof(points));
    writer.WriteBool(kLogScaleID, m_curve.IsLogScale());
    writer.WriteInt(kBandCountID, m_curve.GetNumberOfBands());
    unsigned char bands[kBandsBytes];
    out = bands;
    for (int i = 0; i < LPointList::kMaxBands; ++i) {
        const LPointListBand& band = m_curve.GetBand(i);
        // Signed fields go through uint32_t as their two's-complement bits: -12 dB is stored as F4
        // FF FF FF and read back as -12.
        PutU32(out, uint32_t(band.frequency));
        PutU32(out, uint32_t(band.gain));
        PutFloat(out, band.q);
    }
    writer.WriteBlob(kBandsID, bands, sizeof(bands));
    writer.WriteInt(kFirstReservedID, m_curve.GetReserved(0));
    writer.WriteInt(kSecondReservedID, m_curve.GetReserved(1));
    writer.WriteBool(kParametricID, m_curve.IsParametricMode());
}

template <class S>
void LSPPointListEq::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    using Chunk = LSDFReaderChunk<S>;
    // Every known ID returns true whether or not its value could be read, and a failed read leaves
    // the field unchanged; any other ID returns false to LoadEffectChunks.
    LoadEffectChunks(reader, it, [this](Chunk& chunk) {
        int value = 0;
        bool flag = false;
        LSizedArray<unsigned char> data;
        switch (chunk.GetChunkID()) {
            case kPointCountID:
                if (LSoundProcessReadInt(chunk, value))
                    m_curve.SetNumberOfPoints(value < 0 ? 0UL : static_cast<unsigned long>(value));
                return true;
            case kPixelsID:
                if (ReadFixedBlob(chunk, kPixelsBytes, data)) {
                    const unsigned char* in = data.get();
                    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
                        m_curve.GetPixel(i).x = GetU16(in);
                        m_curve.GetPixel(i).y = GetU16(in);
                    }
                }
                return true;
            case kPointsID:
                if (ReadFixedBlob(chunk, kPointsBytes, data)) {
                    const unsigned char* in = data.get();
                    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
                        m_curve.GetPoint(i).frequency = GetFloat(in);
                        m_curve.GetPoint(i).gain = GetFloat(in);
                    }
                }
                return true;
            case kLogScaleID:
                if (LSoundProcessReadBool(chunk, flag)) m_curve.SetLogScale(flag);
                return true;
            case kBandCountID:
                // SetNumberOfBands holds the value within 0..20.
                if (LSoundProcessReadInt(chunk, value)) m_curve.SetNumberOfBands(value);
                return true;
            case kBandsID:
                if (ReadFixedBlob(chunk, kBandsBytes, data)) {
                    const unsigned char* in = data.get();
                    for (int i = 0; i < LPointList::kMaxBands; ++i) {
                        LPointListBand& band = m_curve.GetBand(i);
                        band.frequency = int32_t(GetU32(in));
                        band.gain = int32_t(GetU32(in));
                        band.q = GetFloat(in);
                    }
                }
                return true;
            case kFirstReservedID:
            case kSecondReservedID:
                // The int is cut to 16 bits: 70000 becomes 4464.
                if (LSoundProcessReadInt(chunk, value)) {
                    m_curve.SetReserved(chunk.GetChunkID() == kFirstReservedID ? 0 : 1, uint16_t(value));
                }
                return true;
            case kParametricID:
                if (LSoundProcessReadBool(chunk, flag)) m_curve.SetParametricMode(flag);
                return true;
            default:
                return false;
        }
    });
}

void LSPPointListEq::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPPointListEq::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPPointListEq::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPPointListEq::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                 LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

// The chain's preset form: a chunked data file of type 42, version 1, whose
// root holds the effect list (container 1000) and the equalizer's chunks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/engine/chain_data.h"
#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/sound/sound_process_sdf.h"
#include "library/system/random.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"

namespace {

// reader.Open compares this type code. The version is written on save but not compared on load.
constexpr uint32_t kPresetFileType = 42;
constexpr uint16_t kPresetVersion = 1;

// Chunk ids of the root. An id the reader does not know is skipped, and reading goes on.
enum : uint16_t {
    kEffectsID = 1000,
    kLegacyID = 1001,
    kEqPositionID = 1002,
    kEqDisplayID = 1003,
    kPointCountID = 1004,
    kPixelsID = 1005,
    kPointsID = 1006,
    kLogScaleID = 1007,
    kBandCountID = 1008,
    kBandsID = 1009,
    kReserved0ID = 1010,
    kReserved1ID = 1011,
    kParametricID = 1012,
    kEqMutedID = 1013,
    kPresetIndexID = 1014,
};

// Fixed widths over every slot up to the maximum, not only the used ones: 4 bytes per pixel (two
// 16-bit values), 8 per point (two floats), 12 per band (two integers and a float).
constexpr size_t kPixelsSize = LPointList::kMaxPoints * 4;
constexpr size_t kPointsSize = LPointList::kMaxPoints * 8;
constexpr size_t kBandsSize = LPointList::kMaxBands * 12;

// The point-list equalizer of the sound library: the chain keeps its
// equalizer apart, so a stored one is dropped.
constexpr LSoundProcessType kPointListEqType = 9;

// Least significant byte first, whatever the host's order: 0x1234 is written as 0x34, then 0x12.
void PutU16(unsigned char* out, uint16_t v) {
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}
void PutU32(unsigned char* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
uint16_t GetU16(const unsigned char* in) {
    return uint16_t(in[0] | (in[1] << 8));
}
uint32_t GetU32(const unsigned char* in) {
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}
// The float's bits are copied with memcpy, so they pass into an integer unchanged, NaN and
// infinities included.
uint32_t FloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}
float BitsFloat(uint32_t bits) {
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

void EncodePixels(const LPointList& list, unsigned char* out) {
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        PutU16(out + i * 4, list.GetPixel(i).x);
        PutU16(out + i * 4 + 2, list.GetPixel(i).y);
    }
}
void DecodePixels(LPointList& list, const unsigned char* in) {
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        list.GetPixel(i).x = GetU16(in + i * 4);
        list.GetPixel(i).y = GetU16(in + i * 4 + 2);
    }
}
void EncodePoints(const LPointList& list, unsigned char* out) {
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        PutU32(out + i * 8, FloatBits(list.GetPoint(i).frequency));
        PutU32(out + i * 8 + 4, FloatBits(list.GetPoint(i).gain));
    }
}
void DecodePoints(LPointList& list, const unsigned char* in) {
    for (unsigned long i = 0; i < LPointList::kMaxPoints; ++i) {
        list.GetPoint(i).frequency = BitsFloat(GetU32(in + i * 8));
        list.GetPoint(i).gain = BitsFloat(GetU32(in + i * 8 + 4));
    }
}
void EncodeBands(const LPointList& list, unsigned char* out) {
    for (int i = 0; i < LPointList::kMaxBands; ++i) {
        const LPointListBand& band = list.GetBand(i);
        // The signed frequency and gain go as their 32-bit patterns, and DecodeBands casts them
        // back, so -15 comes back as -15.
        PutU32(out + i * 12, uint32_t(band.frequency));
        PutU32(out + i * 12 + 4, uint32_t(band.gain));
        PutU32(out + i * 12 + 8, FloatBits(band.q));
    }
}
void DecodeBands(LPointList& list, const unsigned char* in) {
    for (int i = 0; i < LPointList::kMaxBands; ++i) {
        LPointListBand& band = list.GetBand(i);
        band.frequency = int32_t(GetU32(in + i * 12));
        band.gain = int32_t(GetU32(in + i * 12 + 4));
        band.q = BitsFloat(GetU32(in + i * 12 + 8));
    }
}

}  // namespace

// Reads a preset into a staging copy of the chain's stored members; only a
// whole read is applied to the chain.
class ZPNChainPresetReader {
public:
    // The staging copy starts from the chain's current values, so a chunk the preset lacks leaves
    // that value as the chain had it.
    explicit ZPNChainPresetReader(const ZPNChainData& chain)
        : m_legacy(chain.m_legacy),
          m_points(chain.m_points),
          m_eqMuted(chain.m_eqMuted),
          m_eqPosition(chain.m_eqPosition),
          m_eqDisplay(chain.m_eqDisplay),
          m_presetIndex(chain.m_presetIndex) {}

    // False, with the reason, when the data are no preset or are damaged.
    template <class S>
    bool Read(S& stream, std::string& error) {
        LSDFReader<S> reader;
        if (!reader.Open(stream, kPresetFileType)) {
            error = "The file is not a Zephon preset file.";
            return false;
        }
        for (LSDFReaderChunkIterator<S> it(reader); it.IsValid(); it.Next()) {
            // A false from ReadChunk ends the walk early, and what was read so far is kept.
            if (!ReadChunk(reader, *it)) break;
        }
        // Damage is judged by the reader's own state after the walk, not by ReadChunk's result.
        if (!reader.IsValid()) {
            error = "The preset file is damaged.";
            return false;
        }
        return true;
    }

    void ApplyTo(ZPNChainData& chain) {
        chain.m_legacy = m_legacy;
        chain.m_points = m_points;
        chain.m_eqMuted = m_eqMuted;
        chain.m_eqPosition = m_eqPosition;
        chain.m_eqDisplay = m_eqDisplay;
        chain.m_presetIndex = m_presetIndex;
        // The effect list is replaced only when an effect container was read. A preset without one
        // leaves the chain's effects as they were.
        if (!m_effectsRead) return;
        LList<LSoundProcess>& effects = chain.GetEffects();
        effects.Clear();
        // MergeBottom moves the loaded effects into the chain's list once the old ones are
        // cleared.
        effects.MergeBottom(m_effects.GetProcessList());
    }

private:
    // Reads one chunk of the root; false when reading must stop there.
    template <class S>
    bool ReadChunk(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk) {
        switch (chunk.GetChunkID()) {
        case kEffectsID:
            return ReadEffects(reader, chunk);
        case kLegacyID:
            // Unlike the other values, a legacy chunk that cannot be read as a bool resets the
            // flag to false.
            if (!LSoundProcessReadBool(chunk, m_legacy)) m_legacy = false;
            return true;
        case kEqPositionID:
            // A chunk of the wrong width is skipped by the helper, and the staging value keeps
            // what it had.
            LSoundProcessReadInt(chunk, m_eqPosition);
            return true;
        case kEqDisplayID:
            LSoundProcessReadInt(chunk, m_eqDisplay);
            return true;
        case kEqMutedID:
            LSoundProcessReadBool(chunk, m_eqMuted);
            return true;
        case kPresetIndexID:
            LSoundProcessReadInt(chunk, m_presetIndex);
            return true;
        case kPointCountID: {
            // The current count is the fallback, and a negative stored count becomes 0.
            int count = int(m_points.GetNumberOfPoints());
            // Held within the 64 points the curve has.
            if (LSoundProcessReadInt(chunk, count)) m_points.SetNumberOfPoints(count < 0 ? 0 : (unsigned long)count);
            return true;
        }
        case kPixelsID:
            // Pixels, points and bands share ReadBlob. The current entries are encoded, the stored
            // bytes are laid over them, and the result is decoded back.
            ReadBlob(chunk, kPixelsSize, EncodePixels, DecodePixels);
            return true;
        case kPointsID:
            ReadBlob(chunk, kPointsSize, EncodePoints, DecodePoints);
            return true;
        case kLogScaleID: {
            bool value = m_points.IsLogScale();
            if (LSoundProcessReadBool(chunk, value)) m_points.SetLogScale(value);
            return true;
        }
        case kBandCountID: {
            int count = m_points.GetNumberOfBands();
            if (LSoundProcessReadInt(chunk, count)) m_points.SetNumberOfBands(count);
            return true;
        }
        case kBandsID:
            ReadBlob(chunk, kBandsSize, EncodeBands, DecodeBands);
            return true;
        case kReserved0ID:
        case kReserved1ID: {
            // One case serves both reserved ids, and the id picks slot 0 or 1.
            int value = m_points.GetReserved(chunk.GetChunkID() == kReserved0ID ? 0 : 1);
            if (LSoundProcessReadInt(chunk, value))
                m_points.SetReserved(chunk.GetChunkID() == kReserved0ID ? 0 : 1, static_cast<unsigned short>(value));
            return true;
        }
        case kParametricID: {
            bool value = m_points.IsParametricMode();
            if (LSoundProcessReadBool(chunk, value)) m_points.SetParametricMode(value);
            return true;
        }
        default:
            chunk.Skip();
            return true;
        }
    }

    template <class S>
    bool ReadEffects(LSDFReader<S>& reader, LSDFReaderChunk<S>& chunk) {
        // An effects id on a chunk that is not a container is skipped like an unknown chunk.
        if (chunk.GetChunkType() != kLSDFChunkContainer) {
            chunk.Skip();
            return true;
        }
        LSDFReaderChunkIterator<S> inner(reader, chunk);
        const LSoundProcessListLoad result = m_effects.LoadFromSDF(reader, inner, ZPNChainData::CreateAppEffect);
        // A failed effect list stops the walk, and Read then decides from the reader's state
        // whether the data count as damaged.
        if (result == LSoundProcessListLoad::kFailed) return false;
        m_effectsRead = true;
        // Point-list equalizers are dropped right after loading, because the chain's own curve
        // stands in for them.
        DropPointListEqualizers();
        // A container without a type code ends the file's reading here.
        return result == LSoundProcessListLoad::kLoaded;
    }

    void DropPointListEqualizers() {
        LList<LSoundProcess>& list = m_effects.GetProcessList();
        for (LListIterator<LSoundProcess> it(list); it.IsValid();) {
            // The iterator advances only past entries that stay.
            if (it->GetSoundProcessType() != kPointListEqType) {
                it.Next();
                continue;
            }
            delete list.Detach(it);
        }
    }

    // A blob of another width than its fixed one gives what it holds up to
    // that width; the entries it does not reach keep their values.
    template <class S, class Encode, class Decode>
    void ReadBlob(LSDFReaderChunk<S>& chunk, size_t width, Encode encode, Decode decode) {
        LSizedArray<unsigned char> data;
        if (!chunk.ReadBlob(data)) return;
        // Example, when the width is larger: a 100-byte points blob replaces both values of points
        // 0 to 11 and the frequency of point 12, and later points keep their current values. A
        // blob longer than the width has its tail ignored.
        std::string bytes(width, '\0');
        unsigned char* out = reinterpret_cast<unsigned char*>(bytes.data());
        encode(m_points, out);
        // An empty blob holds no block to copy from.
        if (data.GetSize() > 0) memcpy(out, data.get(), size_t(data.GetSize() < width ? data.GetSize() : width));
        // Decoding the whole buffer writes every slot back, the untouched ones with the values
        // just encoded.
        decode(m_points, out);
    }

    bool m_legacy;
    LPointList m_points;
    bool m_eqMuted;
    int m_eqPosition;
    int m_eqDisplay;
    int m_presetIndex;
    LSoundProcessMulti m_effects;
    bool m_effectsRead = false;
};

namespace {

// The effect container comes first, then the equalizer's chunks. The result is what the writer's
// Close reports.
template <class S>
bool WritePreset(const ZPNChainData& chain, LSDFWriter<S>& writer, S& stream) {
    const LPointList& points = chain.GetPointList();
    unsigned char pixels[kPixelsSize];
    unsigned char pointBytes[kPointsSize];
    unsigned char bands[kBandsSize];
    EncodePixels(points, pixels);
    EncodePoints(points, pointBytes);
    EncodeBands(points, bands);

    writer.Open(stream, kPresetFileType, kPresetVersion);
    writer.StartContainer(kEffectsID);
    chain.GetEffectChain().SaveToSDF(writer);
    writer.EndContainer(kEffectsID);
    writer.WriteInt(kEqPositionID, chain.GetEqBarPosition());
    writer.WriteInt(kEqDisplayID, chain.GetEqDisplay());
    writer.WriteBool(kEqMutedID, chain.GetIsEqMuted());
    writer.WriteInt(kPresetIndexID, chain.GetPresetIndex());
    writer.WriteInt(kPointCountID, int(points.GetNumberOfPoints()));
    writer.WriteBlob(kPixelsID, pixels, sizeof(pixels));
    writer.WriteBlob(kPointsID, pointBytes, sizeof(pointBytes));
    writer.WriteBool(kLogScaleID, points.IsLogScale());
    writer.WriteInt(kBandCountID, points.GetNumberOfBands());
    writer.WriteBlob(kBandsID, bands, sizeof(bands));
    writer.WriteInt(kReserved0ID, points.GetReserved(0));
    writer.WriteInt(kReserved1ID, points.GetReserved(1));
    writer.WriteBool(kParametricID, points.IsParametricMode());
    return writer.Close();
}

// A new file beside path for the next save: its name, and an open stream.
bool OpenSiblingTemp(const char* path, std::string& temp, LOutputStreamFile& stream) {
    // Up to 16 random names are tried. Only a name clash (EEXIST) leads to another try; any other
    // error ends the search.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        // The suffix is a dot, eight hex digits and ".tmp", for example "a.zpn.0000abcd.tmp".
        snprintf(suffix, sizeof(suffix), ".%08x.tmp", unsigned(LRandomInt()));
        temp = std::string(path) + suffix;
        if (stream.OpenNew(temp.c_str())) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool ZPNChainData::SaveToSdf(LSizedArray<unsigned char>& bytes) const {
    LOutputStreamByteArray stream;
    stream.Open(bytes);
    LSDFWriter<LOutputStreamByteArray> writer;
    const bool written = WritePreset(*this, writer, stream);
    stream.Close();
    if (!written) m_lastError = "The preset could not be written.";
    return written;
}

bool ZPNChainData::SaveToSdf(const char* path) const {
    if (path == nullptr || path[0] == 0) {
        m_lastError = "No file name was given for the preset.";
        return false;
    }
    std::string temp;
    LOutputStreamFile stream;
    if (!OpenSiblingTemp(path, temp, stream)) {
        m_lastError = std::string("The preset file cannot be created: ") + strerror(errno);
        return false;
    }
    LSDFWriter<LOutputStreamFile> writer;
    bool saved = WritePreset(*this, writer, stream);
    // Whatever mode the file had, or the usual one for a new file.
    struct stat old;
    // Only the old file's permission bits are kept. A path that does not exist yet gives 0644.
    const mode_t mode = stat(path, &old) == 0 ? (old.st_mode & 0777) : 0644;
    // Each step runs only when every step before it succeeded, so the first failure skips the
    // rest.
    saved = saved && fchmod(stream.GetFileHandle(), mode) == 0;
    // The data reach storage before the rename, so the renamed file holds the whole preset.
    saved = saved && fsync(stream.GetFileHandle()) == 0;
    // errno is saved before Close, which may change it, so a chmod or sync error can still be
    // reported.
    const int savedErrno = errno;
    stream.Close();
    // The old file is replaced only when writing, chmod and sync all succeeded.
    saved = saved && rename(temp.c_str(), path) == 0;
    if (!saved) {
        // The current errno is used, as after a failed rename. When it is 0, the errno saved
        // before Close is used instead.
        m_lastError = std::string("The preset file could not be written: ") + strerror(errno ? errno : savedErrno);
        // The temporary file is removed on any failure, and the old preset stays as it was.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ZPNChainData::LoadFromSdf(const LSizedArray<unsigned char>& bytes) {
    LInputStreamBuffer stream;
    // A buffer that cannot be opened is reported as an empty preset.
    if (!stream.Open(bytes.get(), bytes.GetSize())) {
        m_lastError = "The preset is empty.";
        return false;
    }
    ZPNChainPresetReader reader(*this);
    // On failure Read has already put the reason in m_lastError, and the chain is untouched.
    if (!reader.Read(stream, m_lastError)) return false;
    reader.ApplyTo(*this);
    return true;
}

bool ZPNChainData::LoadFromSdf(const char* path) {
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0) {
        // A null path is reported with ENOENT's text, because no stat ran to set errno.
        m_lastError = std::string("The preset file cannot be opened: ") + strerror(path ? errno : ENOENT);
        return false;
    }
    // Only a regular file: a device or a pipe named as a preset must not be read.
    if (!S_ISREG(info.st_mode)) {
        m_lastError = "The preset is not a file.";
        return false;
    }
    LInputStreamFile stream;
    if (!stream.Open(path)) {
        m_lastError = std::string("The preset file cannot be opened: ") + strerror(errno);
        return false;
    }
    ZPNChainPresetReader reader(*this);
    if (!reader.Read(stream, m_lastError)) return false;
    reader.ApplyTo(*this);
    return true;
}

/*
 * Connects the application's effects to the sound library's chunked data writer and reader. Two
 * adapter templates forward the ZPNStoredWriter and ZPNStoredChunk calls to the library's writer
 * or chunk iterator for either stream type, so each effect writes SaveOwn, LoadOwn and LoadOlder
 * only once. Saving writes the base block's container first and the effect's own chunks after it.
 * Loading hands each chunk to LoadOwn through LoadEffectChunks, or for the older form hands the
 * whole remaining run to LoadOlder. The free functions convert levels between decibels and the
 * stored float, hold a level in a range, describe a level parameter and copy a preset name.
 */
#include "app/engine/app_sound_process.h"

#include <cmath>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"
#include "library/sound/sound_process_sdf.h"

namespace {

// The factor a 0 dB level is stored as. ZPNLevelToStored and ZPNLevelFromStored both scale by it,
// so a level written by one reads back unchanged through the other.
constexpr double kLevelReference = 0.25118863582611084;

// Forwards each write to the library writer it holds by reference. It lives only for one SaveOwn
// call inside SaveToSDF.
template <class S>
class WriterOf : public ZPNStoredWriter {
public:
    explicit WriterOf(LSDFWriter<S>& writer) : m_writer(writer) {}
    void WriteFloat(uint16_t id, float value) override { m_writer.WriteFloat(id, value); }
    void WriteInt(uint16_t id, int value) override { m_writer.WriteInt(id, value); }
    void WriteBool(uint16_t id, bool value) override { m_writer.WriteBool(id, value); }
    void WriteString(uint16_t id, const char* text) override { m_writer.WriteString(id, text); }

private:
    LSDFWriter<S>& m_writer;
};

// Holds the caller's chunk iterator by reference, so every call reads the chunk the iterator
// stands on at that moment, and Next moves the caller's iterator too. Raw reads return false once
// the iterator is no longer valid, and that is how LoadOlder notices the end of the run.
template <class S>
class ChunkOf : public ZPNStoredChunk {
public:
    explicit ChunkOf(LSDFReaderChunkIterator<S>& it) : m_it(it) {}
    uint16_t GetChunkID() override { return m_it->GetChunkID(); }
    bool ReadFloat(float& value) override { return LSoundProcessReadFloat(*m_it, value); }
    bool ReadInt(int& value) override { return LSoundProcessReadInt(*m_it, value); }
    bool ReadBool(bool& value) override { return LSoundProcessReadBool(*m_it, value); }
    bool ReadString(char* text, size_t size) override { return m_it->ReadString(text, size); }
    bool ReadRawFloat(float& value) override { return m_it.IsValid() && m_it->ReadFloat(value); }
    bool ReadRawInt(int& value) override { return m_it.IsValid() && m_it->ReadInt(value); }
    bool ReadRawBool(bool& value) override { return m_it.IsValid() && m_it->ReadBool(value); }
    bool Next() override { return m_it.Next(); }

private:
    LSDFReaderChunkIterator<S>& m_it;
};

}  // namespace

void ZPNSoundProcess::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    // Matches the stored form: the base container comes first and the effect's own chunks after
    // it.
    WriteBaseBlockContainer(writer);
    WriterOf<LOutputStreamFile> own(writer);
    SaveOwn(own);
}

void ZPNSoundProcess::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    WriteBaseBlockContainer(writer);
    WriterOf<LOutputStreamByteArray> own(writer);
    SaveOwn(own);
}

void ZPNSoundProcess::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                  LSDFReaderChunkIterator<LInputStreamFile>& it) {
    ChunkOf<LInputStreamFile> chunk(it);
    // The lambda ignores the chunk that LoadEffectChunks passes and reads through the adapter
    // instead, which wraps the same iterator. LoadOwn's false result goes back to
    // LoadEffectChunks.
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<LInputStreamFile>&) { return LoadOwn(chunk); });
}

void ZPNSoundProcess::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                  LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    ChunkOf<LInputStreamBuffer> chunk(it);
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<LInputStreamBuffer>&) { return LoadOwn(chunk); });
}

void ZPNSoundProcess::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    ChunkOf<LInputStreamFile> chunk(it);
    // The form without a reader is the older positional one, so the whole remaining run goes to
    // LoadOlder.
    LoadOlder(chunk);
}

void ZPNSoundProcess::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    ChunkOf<LInputStreamBuffer> chunk(it);
    LoadOlder(chunk);
}

float ZPNLevelToStored(const LdB<signed char>& level) {
    // Example: 6 dB gives 10^0.3 ≈ 1.995, and times the reference that is ≈ 0.501. 0 dB gives the
    // reference itself.
    return static_cast<float>(std::pow(10.0, double(level.GetDB()) / 20.0) * kLevelReference);
}

LdB<signed char> ZPNLevelFromStored(float value) {
    // Zero, negatives and NaN all fail value > 0, because every comparison with NaN is false, and
    // all of them come back as off.
    if (!(value > 0.0f)) return LdB<signed char>::Off();
    // Positive infinity would make the logarithm infinite, so it is taken as 127 dB instead.
    if (std::isinf(value)) return LdB<signed char>(127);
    // Example: 0.501 divided by the reference ≈ 1.995, log10 of that ≈ 0.3, times 20 ≈ 6.0, which
    // rounds to 6 dB.
    return LdB<signed char>(std::round(20.0 * std::log10(double(value) / kLevelReference)));
}

LdB<signed char> ZPNClampLevel(const LdB<signed char>& level, int minimum, int maximum) {
    // Off is checked before the range, so it is never pulled up to the minimum.
    if (level == LdB<signed char>::Off()) return level;
    const int dB = level.GetDB();
    // Example with the range -20..12: 15 dB becomes 12, -30 dB becomes -20, and -8 dB stays as it
    // is.
    return LdB<signed char>(dB < minimum ? minimum : dB > maximum ? maximum : dB);
}

void ZPNDescribeLevel(LSoundProcessParameter* parameter, const char* name, int minimum, int maximum,
                      const LdB<signed char>& current) {
    if (parameter == nullptr) return;
    // Init sets the type, range, name and units before the current value is set.
    parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(minimum), LdB<signed char>(maximum), name,
                                      "dB");
    parameter->SetCurrentValue(current);
}

void ZPNCopyPresetName(char* buffer, int index, const char* const* names, int count) {
    if (buffer == nullptr) return;
    // An index of -1 or of count copies an empty text, so the buffer is always written.
    tlstrcpy(buffer, index >= 0 && index < count ? names[index] : "");
}

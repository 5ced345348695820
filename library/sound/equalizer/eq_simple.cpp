/*
 * Turns lists of equalizer bands into chains of peaking stages and stores them as chunks. Each
 * LSPEqBandInfo writes and reads itself as three chunks: frequency, gain and Q. LSPEqSimple writes
 * a band count and then the bands, and reads them back by finding each frequency chunk and letting
 * a new band consume the chunks that follow it. LSPEqSimple3Band treats its three gains as the
 * truth: it rebuilds the bands from them before playing and when saving, and after loading it
 * copies the bands read back into the gains.
 */
#include "library/sound/equalizer/eq_simple.h"

#include <cstdio>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/equalizer/parametric_eq.h"
#include "library/sound/sound_process_parameter.h"

LSPEqBandInfo::~LSPEqBandInfo() = default;

template <class S>
void LSPEqBandInfo::Save(LSDFWriter<S>& writer) const {
    writer.WriteInt(kFrequencyID, m_frequency);
    writer.WriteInt(kGainID, m_gain.GetDB());
    writer.WriteFloat(kQID, m_q);
}

void LSPEqBandInfo::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPEqBandInfo::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(it);
}

template <class S>
void LSPEqBandInfo::Load(LSDFReaderChunkIterator<S>& it) {
    if (!it.IsValid()) return;
    LSoundProcessReadInt(*it, m_frequency);
    // Each Next must succeed before the next field is read, so a band cut short keeps the values
    // it already had for its missing fields.
    if (!it.Next()) return;
    // Seeded with the current gain and written back only on a successful read, so a bad chunk
    // changes nothing.
    int gain = m_gain.GetDB();
    if (LSoundProcessReadInt(*it, gain)) m_gain.SetDB(gain);
    if (!it.Next()) return;
    LSoundProcessReadFloat(*it, m_q);
}

LSPEqSimple::LSPEqSimple(const LList<LSPEqBandInfo>& bands) {
    SetBandInfo(bands);
}

LSPEqSimple::~LSPEqSimple() = default;

void LSPEqSimple::SetBandInfo(const LList<LSPEqBandInfo>& bands) {
    // Copying a list onto itself would clear it before the copy and leave it empty.
    if (&bands == &m_bands) return;
    m_bands.Clear();
    LListCopy(m_bands, bands);
}

LSoundSource LSPEqSimple::OpenSource(LSoundSource& input) {
    LSoundSource handle = input;
    // Each stage wraps the previous handle, so bands [A, B] give the input, then A, then B.
    for (LListConstIterator<LSPEqBandInfo> it(m_bands); it.IsValid(); it.Next()) {
        LSPParametricEq stage(it->GetGain(), it->GetFrequency(), double(it->GetQ()));
        handle = stage.OpenSource(handle);
    }
    return handle;
}

LSoundProcess* LSPEqSimple::GetNewCopy() const {
    return new LSPEqSimple(m_bands);
}

int LSPEqSimple::GetNumParameters() const {
    return static_cast<int>(m_bands.GetSize());
}

template <class S>
void LSPEqSimple::SaveBands(LSDFWriter<S>& writer, const LList<LSPEqBandInfo>& bands) const {
    // The count chunk has kBandCountID, not the frequency id, so LoadBands' callback turns it down
    // and finds bands only by their frequency chunks.
    writer.WriteInt(kBandCountID, static_cast<int>(bands.GetSize()));
    for (LListConstIterator<LSPEqBandInfo> it(bands); it.IsValid(); it.Next()) it->Save(writer);
}

template <class S>
void LSPEqSimple::LoadBands(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it, bool reversed) {
    m_bands.Clear();
    LListAddIterator<LSPEqBandInfo> tail(m_bands);
    unsigned long count = 0;
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<S>& chunk) {
        // Only a frequency chunk starts a band; once 64 bands have been read, the callback
        // declines every further one.
        if (chunk.GetChunkID() != LSPEqBandInfo::kFrequencyID || count >= kMaxBands) return false;
        auto* band = new LSPEqBandInfo(0, LdB<signed char>(0), 0.0f);
        // Load reads from the shared iterator, which stands on this frequency chunk, and moves it
        // on over the gain and Q chunks.
        band->Load(it);
        // When reversed, stored bands of 2500, 900 and 100 Hz end up in list order 100, 900, 2500.
        if (reversed) {
            m_bands.Add(band);
        } else {
            tail.Add(band);
        }
        ++count;
        return true;
    });
}

void LSPEqSimple::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    WriteBaseBlockContainer(writer);
    SaveBands(writer, m_bands);
}

void LSPEqSimple::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadBands(reader, it, false);
}

void LSPEqSimple::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    WriteBaseBlockContainer(writer);
    SaveBands(writer, m_bands);
}

void LSPEqSimple::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                              LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    LoadBands(reader, it, false);
}

void LSPEqSimple::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    m_bands.Clear();
    if (!it.IsValid()) return;
    int count = 0;
    LSoundProcessReadInt(*it, count);
    // A stored count above 64 is cut to 64; a count of zero or less reads no bands.
    if (count > int(kMaxBands)) count = int(kMaxBands);
    // The count comes from a file: the bands end where the chunks do.
    for (int i = 0; i < count && it.Next(); ++i) {
        auto* band = new LSPEqBandInfo(0, LdB<signed char>(0), 0.0f);
        // Each band leaves the iterator on its Q chunk, so the next it.Next() lands on the
        // following band's frequency chunk.
        band->LoadFromSDF(it);
        m_bands.Add(band);
    }
}

LSPEqSimple3Band::LSPEqSimple3Band(const LdB<signed char>& low, const LdB<signed char>& mid,
                                   const LdB<signed char>& high)
    : m_low(low), m_mid(mid), m_high(high) {
    BuildBands(m_bands);
}

LSPEqSimple3Band::~LSPEqSimple3Band() = default;

void LSPEqSimple3Band::BuildBands(LList<LSPEqBandInfo>& bands) const {
    bands.Clear();
    bands.Add(new LSPEqBandInfo(kLowFrequency, m_low, kQ));
    bands.Add(new LSPEqBandInfo(kMidFrequency, m_mid, kQ));
    bands.Add(new LSPEqBandInfo(kHighFrequency, m_high, kQ));
}

LdB<signed char> LSPEqSimple3Band::ClampGain(const LdB<signed char>& gain) {
    const int dB = gain.GetDB();
    // Keeps a gain within -127..12 dB: 20 becomes 12 and -128 becomes -127.
    return LdB<signed char>(dB < kMinDB ? int(kMinDB) : dB > kMaxDB ? int(kMaxDB) : dB);
}

LSoundSource LSPEqSimple3Band::OpenSource(LSoundSource& input) {
    // SetParameterByIndex changes only the three gains, so the bands are rebuilt here for the
    // change to be heard.
    BuildBands(m_bands);
    return LSPEqSimple::OpenSource(input);
}

char* LSPEqSimple3Band::GetName(char* name) const {
    tlstrcpy(name, "3 Band Equalizer");
    return name;
}

LSoundProcess* LSPEqSimple3Band::GetNewCopy() const {
    return new LSPEqSimple3Band(m_low, m_mid, m_high);
}

void LSPEqSimple3Band::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    // The value is read even for an index outside 0..2, and such an index then changes nothing.
    const LdB<signed char> gain = ClampGain(LSoundProcessValue<LdB<signed char>>(value));
    if (index == 0) m_low = gain;
    if (index == 1) m_mid = gain;
    if (index == 2) m_high = gain;
}

void LSPEqSimple3Band::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    const int frequencies[] = {kLowFrequency, kMidFrequency, kHighFrequency};
    const LdB<signed char>* gains[] = {&m_low, &m_mid, &m_high};
    char name[kTextSize] = "";
    LdB<signed char> current(0);
    // Any other index still sets up a dB parameter, with no name text and a value of 0 dB.
    if (index >= 0 && index < 3) {
        snprintf(name, sizeof(name), "Gain (%d Hz)", frequencies[index]);
        current = *gains[index];
    }
    parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(int(kMinDB)), LdB<signed char>(int(kMaxDB)),
                                      name, "dB");
    parameter->SetCurrentValue(current);
}

template <class S>
void LSPEqSimple3Band::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    // A local list keeps the save const, and because it is built from the gains, m_bands need not
    // be current.
    LList<LSPEqBandInfo> bands;
    BuildBands(bands);
    SaveBands(writer, bands);
}

void LSPEqSimple3Band::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPEqSimple3Band::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                   LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadBands(reader, it, true);
    // The first three bands read set the three gains, each clamped, with the low band first after
    // the reversal.
    UpdateAttenuationValuesFromList();
}

void LSPEqSimple3Band::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPEqSimple3Band::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                   LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    LoadBands(reader, it, true);
    UpdateAttenuationValuesFromList();
}

void LSPEqSimple3Band::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LSPEqSimple::LoadFromSDF(it);
    UpdateAttenuationValuesFromList();
}

void LSPEqSimple3Band::ResetToDefault() {
    // Only the gains are reset; the bands follow at the next OpenSource or save.
    m_low = m_mid = m_high = LdB<signed char>(0);
}

void LSPEqSimple3Band::UpdateAttenuationValuesFromList() {
    LdB<signed char>* gains[] = {&m_low, &m_mid, &m_high};
    int i = 0;
    // Bands past the third are ignored.
    for (LListConstIterator<LSPEqBandInfo> it(m_bands); it.IsValid() && i < 3; it.Next(), ++i) {
        *gains[i] = ClampGain(it->GetGain());
    }
}

/*
 * Holds the band equalizers' shared behaviour: a list of bands whose frequencies SetupBandData
 * resets to the defaults for the band count after each resize. OpenSource sums each band's bell in
 * decibels into a fresh LSPEq curve, converts it to linear gain and opens the FFT equalizer on the
 * input. Save and Load are templates over the stream type, used by the four SDF entry points. The
 * stored form is one subclass-chosen container holding the base block, an optional band preset
 * index and one container per band.
 */
#include "library/sound/equalizer/eq_band.h"

#include "app/mainwindow/equalizer_axis/equalizer_band_frequencies.h"
#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/equalizer/eq_curve.h"
#include "library/sound/fft/fft_eq.h"

// The list is filled to the cap before SetupBandData, so the defaults are asked for 20
// frequencies.
LSPEqBand::LSPEqBand() {
    for (int i = 0; i < kMaxBands; ++i) m_bands.Add(new LEqBand());
    SetupBandData();
}

LSPEqBand::~LSPEqBand() = default;

void LSPEqBand::SetupBandData() {
    const unsigned long count = GetBandsCount();
    LArray<int> frequencies;
    LEqDisplayFreqsInitDefaults(frequencies, count);
    unsigned long i = 0;
    for (LListIterator<LEqBand> it(m_bands); it.IsValid(); it.Next(), ++i) it->SetFrequency(frequencies[i]);
}

unsigned long LSPEqBand::GetBandsCount() const {
    return static_cast<unsigned long>(m_bands.GetSize());
}

LEqBand* LSPEqBand::GetBand(unsigned long i) {
    return m_bands.GetItemAtIndex(i);
}

void LSPEqBand::AddBand(unsigned long k) {
    const unsigned long count = GetBandsCount();
    // The check before subtracting keeps the unsigned room from wrapping; with 18 bands and k = 5,
    // room is 2 and only 2 bands are appended.
    const unsigned long room = count < kMaxBands ? kMaxBands - count : 0;
    if (k > room) k = room;
    for (unsigned long i = 0; i < k; ++i) m_bands.AddBottom(new LEqBand());
    SetupBandData();
}

void LSPEqBand::DeleteBand(unsigned long k) {
    const unsigned long count = GetBandsCount();
    if (k > count) k = count;
    // Bands leave from the tail and are deleted here, since DetachBottom hands the band back; with
    // 3 bands and k = 7, all 3 go and SetupBandData runs on an empty list.
    for (unsigned long i = 0; i < k; ++i) delete m_bands.DetachBottom();
    SetupBandData();
}

void LSPEqBand::CopyBandsFrom(const LSPEqBand& other) {
    // Only the bands are taken; the band preset index stays as it is.
    m_bands.Clear();
    LListCopy(m_bands, other.m_bands);
}

LSoundSource LSPEqBand::OpenSource(LSoundSource& input) {
    LSPEq eq;
    double* curve = eq.GetCurve();
    // The curve starts at 0 dB everywhere, so an empty band list gives every entry 100 after
    // conversion, a flat unity gain; a lone band of +6 dB peaks near 100 * 10^0.3, about 199.5, at
    // its frequency.
    for (int j = 0; j < LSPEq::kCurveSize; ++j) curve[j] = 0.0;
    const double rate = input.GetSampleRate();
    for (LListConstIterator<LEqBand> it(m_bands); it.IsValid(); it.Next()) {
        LEqCurveAddBell(curve, it->GetGain(), it->GetFrequency(), it->GetQ(), rate);
    }
    LEqCurveFromDecibels(curve);
    return eq.OpenSource(input);
}

template <class S>
void LSPEqBand::Save(LSDFWriter<S>& writer) const {
    const uint16_t container = GetStoredContainerID();
    writer.StartContainer(container);
    WriteBaseBlockContainer(writer);
    if (m_bandPresetIndex != -1) {
        writer.StartContainer(kBandPresetID);
        writer.WriteInt(kBandPresetIndexID, m_bandPresetIndex);
        writer.EndContainer(kBandPresetID);
    }
    for (LListConstIterator<LEqBand> it(m_bands); it.IsValid(); it.Next()) {
        writer.StartContainer(kBandID);
        writer.WriteInt(kFrequencyID, it->GetFrequency());
        writer.WriteInt(kGainID, it->GetGain());
        writer.WriteFloat(kQID, it->GetQ());
        writer.EndContainer(kBandID);
    }
    writer.EndContainer(container);
}

template <class S>
void LSPEqBand::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Stored bands replace the current ones outright; their frequencies are taken as stored, not
    // reset by SetupBandData, and a band missing a field keeps 0 Hz, 0 dB or Q 5.
    m_bands.Clear();
    for (; it.IsValid(); it.Next()) {
        LSDFReaderChunk<S>& chunk = *it;
        // Only the container with this subclass's ID is entered, so a parametric equalizer skips a
        // graphic one's stored form and the reverse.
        if (chunk.GetChunkID() != GetStoredContainerID() || chunk.GetChunkType() != kLSDFChunkContainer) {
            chunk.Skip();
            continue;
        }
        LSDFReaderChunkIterator<S> inner(reader, chunk);
        LoadContents(reader, inner);
    }
}

template <class S>
void LSPEqBand::LoadContents(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LListAddIterator<LEqBand> tail(m_bands);
    // The lambda returns true for a chunk it has consumed and false to leave it to
    // LoadEffectChunks.
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<S>& chunk) {
        if (chunk.GetChunkType() != kLSDFChunkContainer) return false;
        if (chunk.GetChunkID() == kBandPresetID) {
            LSDFReaderChunkIterator<S> inner(reader, chunk);
            for (; inner.IsValid(); inner.Next()) {
                if (inner->GetChunkID() == kBandPresetIndexID) {
                    LSoundProcessReadInt(*inner, m_bandPresetIndex);
                } else {
                    inner->Skip();
                }
            }
            return true;
        }
        // Bands beyond the most an equalizer has are not read.
        if (chunk.GetChunkID() != kBandID || GetBandsCount() >= kMaxBands) return false;
        auto* band = new LEqBand();
        LSDFReaderChunkIterator<S> inner(reader, chunk);
        for (; inner.IsValid(); inner.Next()) {
            LSDFReaderChunk<S>& field = *inner;
            // Reset for each field; a value is applied only when its read succeeds, otherwise the
            // band keeps what it had.
            int value = 0;
            float q = 0.0f;
            switch (field.GetChunkID()) {
                case kFrequencyID:
                    if (LSoundProcessReadInt(field, value)) band->SetFrequency(value);
                    break;
                case kGainID:
                    if (LSoundProcessReadInt(field, value)) band->SetGain(value);
                    break;
                case kQID:
                    if (LSoundProcessReadFloat(field, q)) band->SetQ(q);
                    break;
                default:
                    field.Skip();
                    break;
            }
        }
        tail.Add(band);
        return true;
    });
}

// These four entry points instantiate Save and Load for file and in-memory streams.
void LSPEqBand::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPEqBand::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPEqBand::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPEqBand::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

LSPParametricEqBand::~LSPParametricEqBand() = default;

char* LSPParametricEqBand::GetName(char* name) const {
    tlstrcpy(name, "Parametric EQ");
    return name;
}

// The copy starts with the constructor's 20 default bands, which CopyBandsFrom clears first.
LSoundProcess* LSPParametricEqBand::GetNewCopy() const {
    auto* copy = new LSPParametricEqBand();
    copy->CopyBandsFrom(*this);
    return copy;
}

LSPGraphicEqBand::~LSPGraphicEqBand() = default;

char* LSPGraphicEqBand::GetName(char* name) const {
    tlstrcpy(name, "Graphic EQ");
    return name;
}

LSoundProcess* LSPGraphicEqBand::GetNewCopy() const {
    auto* copy = new LSPGraphicEqBand();
    copy->CopyBandsFrom(*this);
    return copy;
}

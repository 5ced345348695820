#pragma once
// The equalizer the application plays through: one peaking stage
// (LSPParametricEq) per band, in list order. LSPEqSimple (type 16) holds the
// bands; the engine builds one from the built-in equalizer's curve each time
// it opens the chain. LSPEqSimple3Band (type 17) is a tone control of three
// bands at 100, 900 and 2500 Hz built on it.
//
// Both store their bands the same way through both stream kinds, so an undo
// snapshot keeps them.

#include "library/foundation/list.h"
#include "library/sound/db.h"
#include "library/sound/sound_process.h"

class LSPEqBandInfo : public LListable {
public:
    static constexpr uint16_t kFrequencyID = 8194;
    static constexpr uint16_t kGainID = 8195;
    static constexpr uint16_t kQID = 8196;

    LSPEqBandInfo(int frequency, const LdB<signed char>& gain, float q)
        : m_frequency(frequency), m_gain(gain), m_q(q) {}
    LSPEqBandInfo(const LSPEqBandInfo& other)
        : LListable(), m_frequency(other.m_frequency), m_gain(other.m_gain), m_q(other.m_q) {}
    virtual ~LSPEqBandInfo();

    // Three chunks where the writer stands: frequency, gain in dB, Q.
    virtual void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const;
    // Three consecutive chunks whatever their ids; leaves the iterator on the
    // third (its caller advances past it). A chunk of the wrong width leaves
    // its value as it was.
    virtual void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it);

    // The same for either stream kind.
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReaderChunkIterator<S>& it);

    int GetFrequency() const { return m_frequency; }
    const LdB<signed char>& GetGain() const { return m_gain; }
    float GetQ() const { return m_q; }
    void SetFrequency(int frequency) { m_frequency = frequency; }
    void SetGain(const LdB<signed char>& gain) { m_gain = gain; }
    void SetQ(float q) { m_q = q; }

private:
    int m_frequency;
    LdB<signed char> m_gain;
    float m_q;
};

class LSPEqSimple : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 16;
    static constexpr uint16_t kBandCountID = 8192;
    // The built-in equalizer makes one band per point of its curve (at most
    // 64) or per parametric band (at most 20); stored lists are read up to this.
    static constexpr unsigned long kMaxBands = 64;

    LSPEqSimple() = default;
    explicit LSPEqSimple(const LList<LSPEqBandInfo>& bands);
    ~LSPEqSimple() override;

    // Replaces the bands with copies of the given ones, in their order.
    void SetBandInfo(const LList<LSPEqBandInfo>& bands);
    const LList<LSPEqBandInfo>& GetBandInfo() const { return m_bands; }

    // One peaking stage per band over the input; no bands give the input itself.
    LSoundSource OpenSource(LSoundSource& input) override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    // The number of bands, though no band is a parameter.
    int GetNumParameters() const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    // Bands come back in their stored order, at most kMaxBands, so that a
    // list written and read again (a preset, an undo step) is the same list.
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    // The older positional form: a band count, then the bands.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;

protected:
    // The stored form of a list of bands after the base block.
    template <class S>
    void SaveBands(LSDFWriter<S>& writer, const LList<LSPEqBandInfo>& bands) const;
    // Each band read goes to the bottom of the list, or with reversed to
    // its top.
    template <class S>
    void LoadBands(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it, bool reversed);

    LList<LSPEqBandInfo> m_bands;
};

class LSPEqSimple3Band : public LSPEqSimple {
public:
    static constexpr LSoundProcessType kType = 17;
    static constexpr int kLowFrequency = 100;
    static constexpr int kMidFrequency = 900;
    static constexpr int kHighFrequency = 2500;
    static constexpr float kQ = 10.4f;
    static constexpr signed char kMinDB = -127;
    static constexpr signed char kMaxDB = 12;

    LSPEqSimple3Band(const LdB<signed char>& low, const LdB<signed char>& mid, const LdB<signed char>& high);
    ~LSPEqSimple3Band() override;

    const LdB<signed char>& GetLowGain() const { return m_low; }
    const LdB<signed char>& GetMidGain() const { return m_mid; }
    const LdB<signed char>& GetHighGain() const { return m_high; }

    // Rebuilds the bands from the three gains first.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    // Index 0, 1, 2: the low, mid and high gain, an LdB within -127..12.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // Written from the bands rebuilt from the three gains (high first); read
    // back in reverse, so the first band read is the low one.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSPEqSimple::LoadFromSDF;
    void ResetToDefault() override;

    // The gains of the first, second and third bands, in list order, become
    // the low, mid and high gains; with fewer bands the rest stay.
    void UpdateAttenuationValuesFromList();

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    // Each band added at the head: 2500, 900, 100 Hz in list order.
    void BuildBands(LList<LSPEqBandInfo>& bands) const;
    static LdB<signed char> ClampGain(const LdB<signed char>& gain);

    LdB<signed char> m_low;
    LdB<signed char> m_mid;
    LdB<signed char> m_high;
};

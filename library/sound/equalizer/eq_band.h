#pragma once
// The band equalizers played through the FFT equalizer: Parametric EQ
// (LSPParametricEqBand, type 10) and Graphic EQ (LSPGraphicEqBand, type 11),
// both a list of bands, each a bell in decibels of its gain around its
// frequency with a width of frequency / Q. They differ in name, type and the
// container their stored form lives in, and the graphic one shows no
// bandwidth.

#include "library/foundation/list.h"
#include "library/sound/sound_process.h"

class LEqBand : public LListable {
public:
    LEqBand() = default;
    LEqBand(const LEqBand& other) : LListable(), m_gain(other.m_gain), m_frequency(other.m_frequency), m_q(other.m_q) {}

    int GetGain() const { return m_gain; }
    int GetFrequency() const { return m_frequency; }
    float GetQ() const { return m_q; }
    void SetGain(int gain) { m_gain = gain; }
    void SetFrequency(int frequency) { m_frequency = frequency; }
    void SetQ(float q) { m_q = q; }

private:
    int m_gain = 0;       // dB
    int m_frequency = 0;  // Hz
    float m_q = 5.0f;
};

class LSPEqBand : public LSoundProcess {
public:
    static constexpr int kMaxBands = 20;
    static constexpr uint16_t kBandPresetID = 4102;
    static constexpr uint16_t kBandPresetIndexID = 4103;
    static constexpr uint16_t kBandID = 2457;
    static constexpr uint16_t kFrequencyID = 4097;
    static constexpr uint16_t kGainID = 4098;
    static constexpr uint16_t kQID = 4099;

    // 20 bands of 0 dB and Q 5 at the default band frequencies.
    LSPEqBand();
    ~LSPEqBand() override;

    // Sets every band's frequency, in list order, to the default frequencies
    // for the number of bands; gains and Q stay.
    void SetupBandData();

    LSoundSource OpenSource(LSoundSource& input) override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    // At most 20 bands are read; the list is cleared first.
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;
    int GetEditorType() const override { return kLSoundEditorEqBand; }
    // The band preset index, apart from the base's preset index.
    void SetPreset(int index) override { m_bandPresetIndex = index; }
    int GetIndexInPreset() const override { return m_bandPresetIndex; }

    virtual unsigned long GetBandsCount() const;
    // The band at position i, or null past the end.
    virtual LEqBand* GetBand(unsigned long i);
    // Appends k bands of 0 dB and Q 5, k held within 0..20 - count, then
    // moves every band to the default frequencies for the new count.
    virtual void AddBand(unsigned long k);
    // Removes k bands from the tail, k held within 0..count, then moves every
    // band to the default frequencies for the new count.
    virtual void DeleteBand(unsigned long k);
    virtual bool IsShowBandWidth() const { return true; }

protected:
    // The container that holds the stored form: 4100 or 4101.
    virtual uint16_t GetStoredContainerID() const = 0;
    // The bands of another equalizer, copied in order, in place of these.
    void CopyBandsFrom(const LSPEqBand& other);

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadContents(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    LList<LEqBand> m_bands;
    int m_bandPresetIndex = -1;
};

class LSPParametricEqBand : public LSPEqBand {
public:
    static constexpr LSoundProcessType kType = 10;
    static constexpr uint16_t kContainerID = 4100;

    ~LSPParametricEqBand() override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    // The same bands in the same order; band preset index -1, base defaults.
    LSoundProcess* GetNewCopy() const override;

protected:
    uint16_t GetStoredContainerID() const override { return kContainerID; }
};

class LSPGraphicEqBand : public LSPEqBand {
public:
    static constexpr LSoundProcessType kType = 11;
    static constexpr uint16_t kContainerID = 4101;

    ~LSPGraphicEqBand() override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    bool IsShowBandWidth() const override { return false; }

protected:
    uint16_t GetStoredContainerID() const override { return kContainerID; }
};

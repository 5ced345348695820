#pragma once
// Amplify (LSPGain, type 1): one linear factor for every sample; Amplify
// Advanced (LSPGainMultiChannels, type 39): one factor per channel. Both
// multiply in place with no clipping; a factor of exactly 1.0 leaves the
// samples bit for bit as they came.

#include "library/sound/db.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_process_parameter.h"

class LSPGain : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 1;
    static constexpr uint16_t kGainID = 8193;
    static constexpr uint16_t kLegacyGainID = 8192;
    static constexpr short kMinPercent = 1;
    static constexpr short kMaxPercent = 400;
    static constexpr int kNumPresets = 4;

    static const int iAmplifyValues[kNumPresets];
    static const char* const szAdvancedAmplify[kNumPresets];

    LSPGain() = default;

    void SetGainFromZeroRelative(float factor) { m_gain = factor; }
    void SetGainFromDB(const LdB<signed char>& level) { m_gain = level.GetLin(); }
    void SetGainFromPercent(short percent);
    // The factor as a whole percentage, rounded up.
    int GetPercentFromGain() const;
    float GetGain() const { return m_gain; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes a short percentage, clamped to 1..400.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                     LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override { m_gain = 1.0f; }

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
    template <class S>
    void LoadOlder(LSDFReaderChunkIterator<S>& it);
    // Stored factors come from files: kept within the parameter's range.
    void SetStoredGain(float factor);

    float m_gain = 1.0f;
};

class LSRCGain : public LSoundProcessBase {
public:
    // A factor above 1.0 declares peak 16.0.
    LSRCGain(const LSoundSource& input, float factor);

    void Read(float* buffer, long long frames) override;
    float GetGain() const { return m_gain; }

private:
    float m_gain;
};

class LSPGainMultiChannels : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 39;
    static constexpr uint16_t kFirstGainID = 8448;
    static constexpr int kMaxChannels = 256;
    static constexpr signed char kMinDB = -40;
    static constexpr signed char kMaxDB = 12;

    explicit LSPGainMultiChannels(unsigned char channels);

    // Channels outside 0..255 are ignored.
    void SetGainFromDB(const LdB<signed char>& level, int channel);
    // The minimum for a channel outside 0..count-1.
    LdB<signed char> GetDBFromGain(int channel) const;
    float GetGain(int channel) const { return channel >= 0 && channel < kMaxChannels ? m_gains[channel] : 0.0f; }
    unsigned char GetChannelCount() const { return m_channels; }
    void SetChannelCount(unsigned char channels) { m_channels = channels; }

    // Takes the input's channel count first.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return m_channels; }
    // Takes an LdB, clamped to -40..12.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                     LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void ResetToDefault() override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    // The factors written back: those of the channels in use, and of every
    // channel a stored form held, so loading and saving before the effect is
    // opened on a source of that many channels loses none of them.
    int GetStoredChannels() const { return m_channels > m_loadedChannels ? m_channels : m_loadedChannels; }

    float m_gains[kMaxChannels];
    unsigned char m_channels;
    int m_loadedChannels = 0;
};

class LSRCGainMultiChannels : public LSoundProcessBase {
public:
    // Takes the first (input's channels) factors; the rest are 1.0. A mono
    // input sets error code 10 and is still multiplied.
    LSRCGainMultiChannels(const LSoundSource& input, const float* gains);

    void Read(float* buffer, long long frames) override;

private:
    float m_gains[LSPGainMultiChannels::kMaxChannels];
};

#pragma once
// Pitch Shifter (LSPPitchSpeed, type 13): changes pitch and speed together,
// like a record played at another speed, by resampling the stream to
// rate / pitch and playing the result at the input's rate.

#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSRCPitchSpeed : public LSoundProcessBase {
public:
    static constexpr double kMinPitch = 0.1;
    // Beyond an octave and a half above the parameter's range; keeps the
    // resampled rate a real rate.
    static constexpr double kMaxPitch = 8.0;

    // The pitch is kept within 0.1 .. 8 (NaN gives 0.1).
    LSRCPitchSpeed(LSoundSource& input, double pitch, bool exactRatio);
    ~LSRCPitchSpeed() override;

    void Read(float* buffer, long long frames) override;
    bool ControlMessage(int id, long* value) override;

    // The rate the stream is resampled to: input rate / pitch, truncated.
    static int ResampledRate(int inputRate, double pitch);
    static double SanePitch(double pitch);
};

// What the two pitch shifters (types 13 and 14) share: a pitch factor, set
// unchecked, stored as a float chunk, the same through both stream kinds.
class LSPPitchFactor : public LSoundProcess {
public:
    static constexpr uint16_t kPitchID = 8192;

    explicit LSPPitchFactor(double pitch) : m_pitch(pitch) {}
    ~LSPPitchFactor() override;

    double GetPitch() const { return m_pitch; }

    void SetParameterByIndex(int index, const void* value) override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;

protected:
    // Reads the pitch from the chunk the iterator stands on.
    void LoadPitchFrom(LSDFReaderChunkIterator<LInputStreamFile>& it);

    double m_pitch;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);
};

class LSPPitchSpeed : public LSPPitchFactor {
public:
    static constexpr LSoundProcessType kType = 13;

    LSPPitchSpeed(double pitch, bool exactRatio) : LSPPitchFactor(pitch), m_exactRatio(exactRatio) {}
    ~LSPPitchSpeed() override;

    bool GetExactRatio() const { return m_exactRatio; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // The older form: the pitch in the current chunk. The exact-ratio flag
    // is never stored.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    using LSPPitchFactor::LoadFromSDF;

private:
    bool m_exactRatio;
};

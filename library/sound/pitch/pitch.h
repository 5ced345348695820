#pragma once
// Pitch Shifter (LSPPitch, type 14): changes pitch and keeps the duration,
// by resampling by the pitch factor (LSPPitchSpeed) and time-stretching the
// result back by the inverse factor with the phase vocoder.

#include "library/sound/sound_process.h"

class LSPPitch : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 14;
    static constexpr uint16_t kPitchID = 8192;

    // Fast mode: the approximate resampling ratio and positions in the
    // stretched stream's own time.
    LSPPitch(double pitch, bool fastMode) : m_pitch(pitch), m_fastMode(fastMode) {}
    ~LSPPitch() override;

    double GetPitch() const { return m_pitch; }
    bool GetFastMode() const { return m_fastMode; }

    // A pitch of 0.1 or less (or NaN) becomes 0.1, also in the process.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // As type 13: the pitch through file streams only, the flag never.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    // The older form: the pitch in the chunk after the current one.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void ResetToDefault() override;

private:
    double m_pitch;
    bool m_fastMode;
};

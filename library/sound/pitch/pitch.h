#pragma once
// Pitch Shifter (LSPPitch, type 14): changes pitch and keeps the duration,
// by resampling by the pitch factor (LSPPitchSpeed) and time-stretching the
// result back by the inverse factor with the phase vocoder.

#include "library/sound/pitch/pitch_speed.h"

class LSPPitch : public LSPPitchFactor {
public:
    static constexpr LSoundProcessType kType = 14;

    // Fast mode: the approximate resampling ratio and positions in the
    // stretched stream's own time.
    LSPPitch(double pitch, bool fastMode) : LSPPitchFactor(pitch), m_fastMode(fastMode) {}
    ~LSPPitch() override;
    bool GetFastMode() const { return m_fastMode; }

    // A pitch of 0.1 or less (or NaN) becomes 0.1, also in the process.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // The older form: the pitch in the chunk after the current one. The
    // fast-mode flag is never stored.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    using LSPPitchFactor::LoadFromSDF;
    void ResetToDefault() override;

private:
    bool m_fastMode;
};

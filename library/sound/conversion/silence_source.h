#pragma once
// Silence of a given length (the gaps of cut lists). Reading past the end
// goes on delivering silence; the position passes the end.

#include "library/sound/sound_source.h"

class LSilenceSourceBase : public LSoundSourceBase {
public:
    LSilenceSourceBase(long long length, unsigned char channels, int rate);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override { m_position = frame; }

private:
    long long m_position = 0;
    long long m_end;
};

#pragma once
// Channel conversion between mono and stereo. LSPConvChannels opens a
// converter only for those two counts; any other pair of counts passes the
// source through unchanged, so callers must be ready for a source whose
// channel count is not the one they asked for (LCopyChannels helps there).

#include <memory>

#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPConvChannels : public LSoundProcess {
public:
    explicit LSPConvChannels(unsigned char channels) : m_channels(channels) {}

    // A new converter when the input is open and goes from 2 to 1 or from 1
    // to 2 channels; the input itself otherwise.
    LSoundSource OpenSource(LSoundSource& input) override;

private:
    unsigned char m_channels;
};

class LSRCConvChannels : public LSoundProcessBase {
public:
    explicit LSRCConvChannels(LSoundSource& input);

protected:
    // The input's frames go through this buffer in pieces of at most 8192.
    float* WorkBuffer() { return m_work.get(); }

private:
    std::unique_ptr<float[]> m_work;
};

// out[i] = left[i] + right[i]: the sum, as LSndConvertStereoToMono computes it.
class LSRCConvStereoMono : public LSRCConvChannels {
public:
    explicit LSRCConvStereoMono(LSoundSource& input);
    void Read(float* buffer, long long frames) override;
};

// Both channels of frame i are the input's sample i.
class LSRCConvMonoStereo : public LSRCConvChannels {
public:
    explicit LSRCConvMonoStereo(LSoundSource& input);
    void Read(float* buffer, long long frames) override;
};

// Copies frames from a buffer of inChannels to one of outChannels: channel c
// takes input channel c where it exists and silence otherwise; input channels
// beyond the output's are dropped.
void LCopyChannels(float* out, unsigned char outChannels, const float* in, unsigned char inChannels,
                   long long frames);

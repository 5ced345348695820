/*
 * Opens the mono and stereo converters and implements their reads, which pull the input in pieces
 * through a work buffer sized for 8192 frames of the input's channel count. LCopyChannels copies
 * frames between interleaved layouts of different widths.
 */
#include "library/sound/conversion/channel_conversion.h"

#include <cstring>

#include "library/sound/sample_buffer.h"

LSoundSource LSPConvChannels::OpenSource(LSoundSource& input) {
    const unsigned char from = input.GetChannels();
    // A closed input, a zero channel count on either side, or matching counts hand back the input
    // itself rather than a wrapper.
    if (!input.IsOpen() || from == 0 || m_channels == 0 || from == m_channels) return input;
    if (m_channels == 1 && from == 2) return LSoundSource(new LSRCConvStereoMono(input));
    if (m_channels == 2 && from == 1) return LSoundSource(new LSRCConvMonoStereo(input));
    return input;
}

LSRCConvChannels::LSRCConvChannels(LSoundSource& input)
    : LSoundProcessBase(input), m_work(new float[size_t(input.GetChannels()) * kLMaxAudioBufferFrames]()) {}

LSRCConvStereoMono::LSRCConvStereoMono(LSoundSource& input) : LSRCConvChannels(input) {
    SetChannels(1);
}

void LSRCConvStereoMono::Read(float* buffer, long long frames) {
    // Longer requests than the work buffer holds go in pieces.
    for (long long done = 0; done < frames;) {
        // Each piece is capped to the work buffer, so a request of 20000 frames goes as 8192, 8192
        // and 3616.
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_input.Read(WorkBuffer(), n);
        LSndConvertStereoToMono(WorkBuffer(), n, buffer + done);
        done += n;
    }
}

LSRCConvMonoStereo::LSRCConvMonoStereo(LSoundSource& input) : LSRCConvChannels(input) {
    SetChannels(2);
}

void LSRCConvMonoStereo::Read(float* buffer, long long frames) {
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_input.Read(WorkBuffer(), n);
        // The output holds two floats per frame, so each piece starts at twice the frames already
        // written.
        float* out = buffer + done * 2;
        const float* in = WorkBuffer();
        for (long long i = 0; i < n; ++i) {
            out[2 * i] = in[i];
            out[2 * i + 1] = in[i];
        }
        done += n;
    }
}

void LCopyChannels(float* out, unsigned char outChannels, const float* in, unsigned char inChannels,
                   long long frames) {
    if (outChannels == inChannels) {
        // Equal widths make one contiguous block, copied in a single call.
        memcpy(out, in, size_t(frames) * outChannels * sizeof(float));
        return;
    }
    // For 6 input and 2 output channels common is 2 and channels 2 to 5 are dropped; for 1 input
    // and 4 output channels, output channels 1 to 3 are zeroed.
    const unsigned char common = inChannels < outChannels ? inChannels : outChannels;
    for (long long f = 0; f < frames; ++f) {
        float* o = out + f * outChannels;
        const float* i = in + f * inChannels;
        for (unsigned char c = 0; c < common; ++c) o[c] = i[c];
        for (unsigned char c = common; c < outChannels; ++c) o[c] = 0.0f;
    }
}

/*
 * Builds the cross-mix source and produces its frames by position. The constructor precomputes two
 * ramps of length n. Read uses m_delivered as the position and splits each request into three
 * kinds of stretch: the opening fade, the plain middle and the closing fade. Fade stretches go
 * through Blend, which reads both sources into scratch arrays and sums them frame by frame with
 * the ramp weights. The middle copies the main source straight through while holding the other
 * source parked at the start of its last n frames.
 */
#include "library/sound/conversion/cross_mix.h"

#include "library/sound/sample_buffer.h"

LSoundSource LSPCrossMix::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCCrossMix(m_other, input, m_frames));
}

LSRCCrossMix::LSRCCrossMix(const LSoundSource& other, LSoundSource& main, long long frames)
    : LSoundProcessBase(main), m_other(other), m_fade(frames > 0 ? frames : 0) {
    m_fadeIn.SetArraySize(uint64_t(m_fade));
    m_fadeOut.SetArraySize(uint64_t(m_fade));
    for (long long i = 0; i < m_fade; ++i) {
        // Weights i/n rise from 0 toward 1 without reaching it: with n = 4 the fade-in is 0, 0.25,
        // 0.5, 0.75 and the fade-out is 1, 0.75, 0.5, 0.25.
        const float share = static_cast<float>(i) / static_cast<float>(m_fade);
        m_fadeIn[i] = share;
        m_fadeOut[i] = 1.0f - share;
    }
}

void LSRCCrossMix::Blend(float* out, long long frames, const float* mainWeights, const float* otherWeights) {
    const long long channels = GetChannels();
    const long long otherChannels = m_other.GetChannels();
    // The scratch arrays only grow, so repeated reads of the same size allocate once.
    if (m_mainScratch.size() < size_t(frames * channels)) m_mainScratch.resize(size_t(frames * channels));
    if (m_otherScratch.size() < size_t(frames * otherChannels)) m_otherScratch.resize(size_t(frames * otherChannels));
    m_input.Read(m_mainScratch.data(), frames);
    m_other.Read(m_otherScratch.data(), frames);
    // The other source may have another channel count: its missing channels are silence.
    for (long long k = 0; k < frames; ++k) {
        for (long long ch = 0; ch < channels; ++ch) {
            const float other = ch < otherChannels ? m_otherScratch[size_t(k * otherChannels + ch)] : 0.0f;
            out[k * channels + ch] = m_mainScratch[size_t(k * channels + ch)] * mainWeights[k] + other * otherWeights[k];
        }
    }
}

void LSRCCrossMix::Read(float* buffer, long long frames) {
    const long long channels = GetChannels();
    const long long mainEnd = m_input.GetEndSample();
    const long long otherEnd = m_other.GetEndSample();
    const long long endingFade = mainEnd - m_fade;
    long long written = 0;
    long long rest = frames;
    while (rest > 0) {
        const long long p = m_delivered;
        long long h = 0;
        float* out = buffer + written * channels;
        // Opening fade: the main weight climbs the fade-in ramp while the other source's weight
        // falls, both indexed from the current position.
        if (p < m_fade) {
            h = rest < m_fade - p ? rest : m_fade - p;
            Blend(out, h, m_fadeIn.get() + p, m_fadeOut.get() + p);
        } else if (p < endingFade) {
            // The other source waits at the start of its own last n frames.
            m_other.Seek(otherEnd - m_fade);
            h = rest < endingFade - p ? rest : endingFade - p;
            m_input.Read(out, h);
        } else {
            // Clamped at 0 once the position has reached the main end; h == 0 then stops the loop
            // and the rest of the request is cleared.
            h = mainEnd - p < rest ? mainEnd - p : rest;
            if (h < 0) h = 0;
            // The ramps are swapped and indexed from the start of the closing stretch, so at p =
            // endingFade the main weight is 1 and the other 0.
            if (h > 0) Blend(out, h, m_fadeOut.get() + (p - endingFade), m_fadeIn.get() + (p - endingFade));
        }
        written += h;
        rest -= h;
        m_delivered += h;
        if (h == 0) break;
    }
    if (rest > 0) ClearAudioBuffer(buffer + written * channels, rest, GetChannels());
}

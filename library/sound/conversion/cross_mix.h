#pragma once
// Cross-mix: the output starts as another source and turns linearly into the
// main source over the first n frames; over the main source's last n frames
// it turns back into the other source, whose own last n frames play against
// it. One pass from the start of the main source: seeking does not restart
// the fades.

#include <vector>

#include "library/foundation/array.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPCrossMix : public LSoundProcess {
public:
    LSPCrossMix(const LSoundSource& other, long long frames) : m_frames(frames), m_other(other) {}

    LSoundSource OpenSource(LSoundSource& input) override;

private:
    long long m_frames;
    LSoundSource m_other;
};

class LSRCCrossMix : public LSoundProcessBase {
public:
    // A negative fade length counts as 0.
    LSRCCrossMix(const LSoundSource& other, LSoundSource& main, long long frames);

    // Once the main source has ended, the frames not delivered are silence.
    void Read(float* buffer, long long frames) override;

    long long GetDeliveredCount() const { return m_delivered; }

private:
    // Both sources through the scratch arrays, weighted frame by frame.
    void Blend(float* out, long long frames, const float* mainWeights, const float* otherWeights);

    LSoundSource m_other;
    long long m_fade;
    LArray<float> m_fadeIn;
    LArray<float> m_fadeOut;
    // Frames delivered since construction: the main source's position, which
    // is taken to be 0 when the cross-mix is opened.
    long long m_delivered = 0;
    std::vector<float> m_mainScratch;
    std::vector<float> m_otherScratch;
};

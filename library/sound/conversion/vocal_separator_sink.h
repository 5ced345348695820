#pragma once
// The records that the engine's voice-removal worker exchanges: the two sinks
// that take the separated streams and the blocks separated so far. The worker
// is dormant in this system: nothing creates these records yet, but the
// engine owns at most one and deletes it when it stops the worker.

#include "library/foundation/array.h"
#include "library/foundation/list.h"
#include "library/sound/sound_sink.h"

// One block of separated samples.
class LVocalSeparatorSinkSamples : public LListable {
public:
    LArray<float> samples;
};

class LVocalSeparatorSinkParams {
public:
    // The worker's own settings; no code of this system sets or reads them.
    struct Settings {
        int mode = 0;
    };

    LVocalSeparatorSinkParams() = default;
    // Closes the first sink, then the second, so both writers finish before
    // the lists and the handles go.
    ~LVocalSeparatorSinkParams();
    LVocalSeparatorSinkParams(const LVocalSeparatorSinkParams&) = delete;
    LVocalSeparatorSinkParams& operator=(const LVocalSeparatorSinkParams&) = delete;

    Settings settings;
    LSoundSink first;
    LSoundSink second;
    LList<LVocalSeparatorSinkSamples> firstBlocks;
    LList<LVocalSeparatorSinkSamples> secondBlocks;
};

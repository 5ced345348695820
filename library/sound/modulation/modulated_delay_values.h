#pragma once
// The settings that chorus and flanger share, with their stored form: id
// 8192 int delay (ms), 8193 float modulation frequency (Hz), 8194 int depth
// (%), 8195 int gain (%). At an effect's level 8192 is free: the base
// block's 8192 lies inside its own container 4096.

#include <cstdint>

#include "library/sound/sound_process_stored.h"

struct LModulatedDelayValues {
    static constexpr uint16_t kDelayID = 8192;
    static constexpr uint16_t kFrequencyID = 8193;
    static constexpr uint16_t kDepthID = 8194;
    static constexpr uint16_t kGainID = 8195;

    int delay;
    double frequency;
    int depth;
    int gain;

    template <class S>
    void Write(LSDFWriter<S>& writer) const {
        writer.WriteInt(kDelayID, delay);
        writer.WriteFloat(kFrequencyID, static_cast<float>(frequency));
        writer.WriteInt(kDepthID, depth);
        writer.WriteInt(kGainID, gain);
    }

    // Reads the chunk when it is one of the four; false for any other id.
    template <class S>
    bool Read(LSDFReaderChunk<S>& chunk) {
        float value = 0.0f;
        switch (chunk.GetChunkID()) {
        case kDelayID:
            LSoundProcessReadInt(chunk, delay);
            return true;
        case kFrequencyID:
            if (LSoundProcessReadFloat(chunk, value)) frequency = value;
            return true;
        case kDepthID:
            LSoundProcessReadInt(chunk, depth);
            return true;
        case kGainID:
            LSoundProcessReadInt(chunk, gain);
            return true;
        default:
            return false;
        }
    }

    // The older form: the four from consecutive chunks, in the same order.
    template <class S>
    void ReadOlder(LSDFReaderChunkIterator<S>& it) {
        LSoundProcessOlderReader<S> older(it);
        float value = 0.0f;
        older.Int(delay);
        if (older.Float(value)) frequency = value;
        older.Int(depth);
        older.Int(gain);
    }
};

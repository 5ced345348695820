#pragma once
// The frame decoder of DS2 files: a CELP speech codec in two modes, standard
// (mode 0: 41-byte frames of 288 samples at 12000 Hz) and quality (mode 6:
// 56-byte frames of 256 samples at 16000 Hz). Each frame carries lattice
// coefficient indexes and, for four subframes, a pitch lag with its
// adaptive gain and a set of pulses; the excitation runs through the
// lattice filter and a de-emphasis into 16-bit samples. The excitation
// history, the filter state, the de-emphasis memory and a partial frame
// carry on from frame to frame for the whole file.

#include <cstdint>

#include "library/soundfile/ds2/ds2_tables.h"

class LDS2DataStep {
public:
    static constexpr int kMaxFrameBytes = 56;
    static constexpr int kMaxSamples = 512;
    static constexpr int kSubframes = 4;
    static constexpr int kHistoryLength = 300;

    struct Mode {
        int frameBytes;
        int samples;
        int sampleRate;
        int coefficients;
        const int* coefficientBits;
        int subframeLength;
        int lowestLag;
        int highestLag;  // also the history used
        int lagRange;    // of subframes 1 to 3
        int adaptiveGainBits;
        int positionBits;
        int pulses;
    };

    explicit LDS2DataStep(const LDS2LatticeTables& tables = LDS2KnownLatticeTables());

    // Mode 0 or 6; false (and nothing changed) for any other.
    bool SetType(char mode);
    int GetType() const { return m_type; }
    // The mode's parameters; null before SetType.
    const Mode* GetMode() const { return m_mode; }

    // A whole frame decodes at once; otherwise the bytes are kept as a
    // partial frame, which a later call completes. True when a frame was
    // decoded or bytes were kept; false for a frame that could not be
    // decoded and for lengths that fit nothing.
    bool Read(const unsigned char* bytes, int length);

    const int16_t* GetIntegers() const { return m_output; }
    int GetSamplesNumber() const { return m_mode != nullptr ? m_mode->samples : 0; }
    int GetSize() const { return m_mode != nullptr ? m_mode->frameBytes : 0; }
    int GetPartSize() const { return m_partSize; }
    void DiscardPart() { m_partSize = 0; }
    int GetFramesDecoded() const { return m_framesDecoded; }

    // A frame needed lattice coefficients that the tables do not know.
    bool IsUnsupported() const { return m_unsupported; }

    // The steps of a frame's decoding, for use on their own.
    // The lag of a later subframe from the previous one.
    static int NextLag(const Mode& mode, int previous, int index);
    // Pulse positions from their combined index (7 in standard mode, 11 in
    // quality mode).
    static void StandardPulsePositions(uint64_t index, int* positions);
    static void QualityPulsePositions(uint64_t index, int* positions);
    // The lattice synthesis filter over n samples in place.
    static void ApplyHeader(const double* k, int m, double* state, double* samples, int n);

    static const Mode& StandardMode();
    static const Mode& QualityMode();

private:
    unsigned GetBits(int n);
    bool DecodeFrame(const unsigned char* bytes);

    const LDS2LatticeTables& m_tables;
    const Mode* m_mode = nullptr;
    int m_type = -1;

    const unsigned char* m_bytes = nullptr;
    unsigned m_byte = 0;
    unsigned m_mask = 0;

    double m_history[kHistoryLength] = {};
    double m_filter[16] = {};
    double m_deemphasis = 0.0;
    unsigned char m_part[kMaxFrameBytes] = {};
    int m_partSize = 0;
    int16_t m_output[kMaxSamples] = {};
    int m_framesDecoded = 0;
    bool m_unsupported = false;
};

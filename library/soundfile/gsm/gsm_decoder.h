#pragma once
// GSM 06.10 full-rate (RPE-LTP) synthesis in 16-bit fixed point: long-term
// prediction and RPE pulses rebuild the residual, the interpolated log-area
// ratios drive the lattice synthesis filter, and de-emphasis gives samples
// scaled as the standard's 16-bit output ÷ 32768. Not bit-exact with the
// standard's reference decoder.

#include <cstdint>

#include "library/soundfile/gsm/gsm_frame.h"

class LGSMBase {
public:
    static const int16_t MIC[8];
    static const int16_t B[8];
    static const int16_t A[8];
    static const int16_t QLB[4];
    static const int32_t FAC[8];
    static const int16_t XMCD[8];

    // LARpp from the coded log-area ratios.
    static void DecodeCodedLogAreaRatios(const int16_t* LARc, int16_t* LARpp);
    // Log-area ratios into the lattice filter's reflection coefficients, in place.
    static void LogAreaRatiosToReflection(int16_t* LAR);
    // Adds the 13 pulses of a subframe to its 40 residual values.
    static void RPEGridReconstruction(int16_t xmaxc, int16_t Mc, const int16_t* xMc, int16_t* drp);

protected:
    int16_t m_LARpp[8] = {};
    int32_t m_deemphasis = 0;
    int16_t m_drp[280] = {};
};

class LGSMDecoder : public LGSMBase {
public:
    LGSMDecoder() { Reset(); }

    void Reset();
    void DecodeFrameNormal(const unsigned char* frame33, float* out160);
    void DecodeFrameWave(const unsigned char* block65, float* out320);
    void DecodeFrame(const LGSMFrame& frame, float* out160);
    // Rebuilds the 40 residual values at drp (with 120 of history before them).
    void DecodeSubFrame(const LGSMSubFrame& sub, int16_t* drp);
    // Filters count residual values with the coefficients r into out.
    void ShortTermSynthesisFilter(const int16_t* r, const int16_t* drp, int count, int16_t* out);

private:
    int16_t m_v[9] = {};
    int16_t m_lastLag = 40;
};

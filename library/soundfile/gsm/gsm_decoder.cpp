/*
 * Decodes GSM 06.10 full-rate frames. Each of the four subframes rebuilds 40 residual values by
 * long-term prediction from the 120 values before them, then adds RPE pulses. Four interpolated
 * sets of reflection coefficients then drive the lattice filter over all 160 values, and
 * de-emphasis turns the result into floats. m_drp holds 120 values of history followed by the
 * current frame's 160. It carries over from frame to frame, as do m_v, m_LARpp, m_deemphasis and
 * m_lastLag, until Reset.
 */
#include "library/soundfile/gsm/gsm_decoder.h"

#include <cstring>

const int16_t LGSMBase::MIC[8] = {-32, -32, -16, -16, -8, -8, -4, -4};
const int16_t LGSMBase::B[8] = {0, 0, 2048, -2560, 94, -1792, -341, -1144};
const int16_t LGSMBase::A[8] = {20480, 20480, 20480, 20480, 13964, 15360, 8534, 9036};
const int16_t LGSMBase::QLB[4] = {3277, 11469, 21299, 32767};
const int32_t LGSMBase::FAC[8] = {18432, 20480, 22528, 24576, 26624, 28672, 30720, 32768};
const int16_t LGSMBase::XMCD[8] = {-28672, -20480, -12288, -4096, 4096, 12288, 20480, 28672};

namespace {

// Arithmetic on the decoder's 16-bit values wraps.
inline int16_t Wrap(int32_t v) {
    return static_cast<int16_t>(v);
}

}  // namespace

void LGSMBase::DecodeCodedLogAreaRatios(const int16_t* LARc, int16_t* LARpp) {
    // The arithmetic runs in int with truncating division and is wrapped to 16 bits only at the
    // end.
    for (int i = 0; i < 8; ++i) LARpp[i] = Wrap((((LARc[i] + MIC[i]) * 512 - B[i]) * 32768) / A[i]);
}

void LGSMBase::LogAreaRatiosToReflection(int16_t* LAR) {
    for (int i = 0; i < 8; ++i) {
        const int32_t magnitude = LAR[i] < 0 ? -int32_t(LAR[i]) : LAR[i];
        int32_t r;
        // This is piecewise linear on the magnitude and mirrored for negative values: 5000 becomes
        // 10000, and 15000 becomes 26059.
        if (magnitude < 11059) r = magnitude * 2;
        else if (magnitude < 20070) r = magnitude + 11059;
        else r = (magnitude >> 2) + 26112;
        LAR[i] = Wrap(LAR[i] < 0 ? -r : r);
    }
}

void LGSMBase::RPEGridReconstruction(int16_t xmaxc, int16_t Mc, const int16_t* xMc, int16_t* drp) {
    // Splits xmaxc into an exponent and a mantissa, doubling small mantissas upward. For xmaxc 20:
    // exponent 1 and mantissa 12, which leaves 4 after the subtraction, so factor is (26624 >> 5)
    // - 1 = 831. For xmaxc 5: mantissa 11 and exponent -1, so factor is (24576 >> 7) - 1 = 191.
    int exponent = xmaxc > 15 ? (xmaxc >> 3) - 1 : 0;
    int mantissa = xmaxc - 8 * exponent;
    // A zero mantissa gives the smallest step: index 7 after the subtraction, and factor (32768 >>
    // 10) - 1 = 31.
    if (mantissa == 0) {
        exponent = -4;
        mantissa = 15;
    } else {
        for (int i = 0; i < 3 && mantissa < 8; ++i) {
            mantissa = mantissa * 2 + 1;
            --exponent;
        }
    }
    mantissa -= 8;
    if (mantissa < 0) mantissa = 0;
    const int32_t factor = (FAC[mantissa] >> (6 - exponent)) - 1;
    for (int i = 0; i < 13; ++i) {
        // Pulses sit at every third value from the grid offset Mc & 3, so the 13 of them reach at
        // most index 3 + 36 = 39, inside the subframe. Each pulse is added to the long-term
        // prediction already stored there.
        int16_t& d = drp[(Mc & 3) + 3 * i];
        d = Wrap(d + ((factor * XMCD[xMc[i] & 7] + 16384) >> 15));
    }
}

void LGSMDecoder::Reset() {
    memset(m_LARpp, 0, sizeof m_LARpp);
    // Only the 120 history values need clearing, because every subframe writes its own 40 values
    // before they are read.
    memset(m_drp, 0, 120 * sizeof(int16_t));
    m_deemphasis = 0;
    memset(m_v, 0, sizeof m_v);
    m_lastLag = 40;
}

void LGSMDecoder::DecodeSubFrame(const LGSMSubFrame& sub, int16_t* drp) {
    // A lag outside 40..120 reuses the previous lag. Every lag is at least 40 and k stays below
    // 40, so drp[k - lag] reads only earlier values, reaching back at most 120 into the history.
    const int16_t lag = (sub.Nc < 40 || sub.Nc > 120) ? m_lastLag : sub.Nc;
    m_lastLag = lag;
    const int32_t gain = QLB[sub.bc & 3];
    for (int k = 0; k < 40; ++k) drp[k] = Wrap((gain * drp[k - lag] + 16384) >> 15);
    RPEGridReconstruction(sub.xmaxc, sub.Mc, sub.xMc, drp);
}

void LGSMDecoder::ShortTermSynthesisFilter(const int16_t* r, const int16_t* drp, int count, int16_t* out) {
    for (int k = 0; k < count; ++k) {
        int16_t s = drp[k];
        for (int i = 1; i <= 8; ++i) {
            // The eight lattice stages run from the last coefficient to the first, each shifting
            // its state one place up. m_v carries over between segments and frames.
            s = Wrap(s - ((r[8 - i] * m_v[8 - i] + 16384) >> 15));
            m_v[9 - i] = Wrap(m_v[8 - i] + ((r[8 - i] * s + 16384) >> 15));
        }
        m_v[0] = s;
        out[k] = s;
    }
}

void LGSMDecoder::DecodeFrame(const LGSMFrame& frame, float* out160) {
    for (int j = 0; j < 4; ++j) DecodeSubFrame(frame.sub[j], m_drp + 120 + 40 * j);

    int16_t next[8];
    DecodeCodedLogAreaRatios(frame.LARc, next);
    int16_t filtered[160];
    struct Segment {
        int start, count;
    };
    // Values 0-12, 13-26 and 27-39 mix the previous frame's LARs with this frame's; values 40-159
    // use this frame's alone.
    const Segment segments[4] = {{0, 13}, {13, 14}, {27, 13}, {40, 120}};
    for (int s = 0; s < 4; ++s) {
        int16_t r[8];
        for (int i = 0; i < 8; ++i) {
            const int32_t old = m_LARpp[i], now = next[i];
            if (s == 0) r[i] = Wrap(((old + now) >> 2) + (old >> 1));
            else if (s == 1) r[i] = Wrap((old >> 1) + (now >> 1));
            else if (s == 2) r[i] = Wrap(((old + now) >> 2) + (now >> 1));
            else r[i] = now;
        }
        LogAreaRatiosToReflection(r);
        ShortTermSynthesisFilter(r, m_drp + 120 + segments[s].start, segments[s].count,
                                 filtered + segments[s].start);
    }
    // This frame's LARs become the old set for the next frame's interpolation.
    memcpy(m_LARpp, next, sizeof m_LARpp);

    for (int k = 0; k < 160; ++k) {
        // 64-bit product: the state reaches 2^23, beyond what 880 × it fits in 32 bits.
        const int64_t y = 32 * int64_t(filtered[k]) + ((880 * int64_t(m_deemphasis) + 512) >> 10);
        m_deemphasis = static_cast<int32_t>(y);
        // The output is the de-emphasised value divided by 2^19.
        out160[k] = static_cast<float>(double(y) / 524288.0);
    }
    // The last 120 residual values become the history for the next frame.
    memmove(m_drp, m_drp + 160, 120 * sizeof(int16_t));
}

void LGSMDecoder::DecodeFrameNormal(const unsigned char* frame33, float* out160) {
    LGSMFrame frame;
    frame.DecodeNormal(frame33);
    DecodeFrame(frame, out160);
}

void LGSMDecoder::DecodeFrameWave(const unsigned char* block65, float* out320) {
    LGSMFrame frame;
    frame.DecodeWave1(block65);
    DecodeFrame(frame, out320);
    // Both frames share one LGSMFrame and the decoder state, so the second frame continues from
    // the first.
    frame.DecodeWave2(block65);
    DecodeFrame(frame, out320 + 160);
}

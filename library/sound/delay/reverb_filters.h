#pragma once
// The two filters of the reverb: a feedback comb with a one-pole low-pass in
// its feedback path, and an all-pass. Both flush zeros and denormals read
// from their lines to 0, so that a decaying tail never slows the processor.

#include <bit>
#include <cstdint>

#include "library/foundation/array.h"

// True for a zero or a denormal: the exponent bits are all zero.
inline bool LReverbIsTiny(float value) {
    return (std::bit_cast<uint32_t>(value) & 0x7f800000u) == 0;
}

class CombFilter {
public:
    // Allocates size samples (at least one) and clears them.
    void Init(int size);
    // Zeros the line and starts it again; the low-pass store is kept.
    void ClearBuffer();
    void SetDamp(float damp) {
        m_damp1 = damp;
        m_damp2 = 1.0f - damp;
    }
    void SetFeedback(float feedback) { m_feedback = feedback; }
    int GetSize() const { return m_size; }

    float Compute(float input) {
        return Step(input, m_buffer.get(), m_size, m_index, m_store, m_damp1, m_damp2, m_feedback);
    }

    // Compute over n inputs, adding each output to sum[i].
    void ComputeAdd(const float* input, float* sum, long long n);

private:
    // One sample through the filter whose state is passed in, so that a loop
    // over a block can keep that state in locals.
    static float Step(float input, float* buffer, int size, int& index, float& store, float damp1, float damp2,
                      float feedback) {
        float out = buffer[index];
        if (LReverbIsTiny(out)) out = 0.0f;
        store = out * damp2 + store * damp1;
        if (LReverbIsTiny(store)) store = 0.0f;
        buffer[index] = input + store * feedback;
        if (++index >= size) index = 0;
        return out;
    }

    float m_feedback = 0.0f;
    float m_store = 0.0f;
    float m_damp1 = 0.0f;
    float m_damp2 = 0.0f;
    int m_size = 0;
    int m_index = 0;
    LArray<float> m_buffer;
};

class APFilter {
public:
    // Allocates size samples (at least one) and clears them.
    void Init(int size, float feedback);
    void ClearBuffer();
    int GetSize() const { return m_size; }

    float Compute(float input) { return Step(input, m_buffer.get(), m_size, m_index, m_feedback); }

    // Compute over n samples in place.
    void ComputeInPlace(float* samples, long long n);

private:
    static float Step(float input, float* buffer, int size, int& index, float feedback) {
        float b = buffer[index];
        if (LReverbIsTiny(b)) b = 0.0f;
        buffer[index] = input + b * feedback;
        if (++index >= size) index = 0;
        return b - input;
    }

    float m_feedback = 0.5f;
    LArray<float> m_buffer;
    int m_size = 0;
    int m_index = 0;
};

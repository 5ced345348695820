/*
 * Sizes, clears and runs the comb and all-pass lines over whole blocks. Init sets the size,
 * allocates the line and clears it. Each block loop copies the member state into locals, runs the
 * header's Step on every sample, and writes the index back; the comb also writes back its low-pass
 * store. Because that state is written back, block calls and single-sample Compute calls can be
 * mixed on one filter.
 */
#include "library/sound/delay/reverb_filters.h"

#include <cstring>

void CombFilter::Init(int size) {
    // A size of 0 or less becomes 1, so Step always has a sample to read and wrap on.
    m_size = size < 1 ? 1 : size;
    m_buffer.SetArraySize(static_cast<uint64_t>(m_size));
    ClearBuffer();
}

void CombFilter::ClearBuffer() {
    std::memset(m_buffer.get(), 0, static_cast<size_t>(m_size) * sizeof(float));
    m_index = 0;
}

void CombFilter::ComputeAdd(const float* input, float* sum, long long n) {
    float* buffer = m_buffer.get();
    float store = m_store;
    int index = m_index;
    const float damp1 = m_damp1, damp2 = m_damp2, feedback = m_feedback;
    const int size = m_size;
    for (long long i = 0; i < n; ++i) sum[i] += Step(input[i], buffer, size, index, store, damp1, damp2, feedback);
    m_store = store;
    m_index = index;
}

void APFilter::Init(int size, float feedback) {
    m_size = size < 1 ? 1 : size;
    m_feedback = feedback;
    m_buffer.SetArraySize(static_cast<uint64_t>(m_size));
    ClearBuffer();
}

void APFilter::ClearBuffer() {
    std::memset(m_buffer.get(), 0, static_cast<size_t>(m_size) * sizeof(float));
    m_index = 0;
}

void APFilter::ComputeInPlace(float* samples, long long n) {
    float* buffer = m_buffer.get();
    int index = m_index;
    const float feedback = m_feedback;
    const int size = m_size;
    for (long long i = 0; i < n; ++i) samples[i] = Step(samples[i], buffer, size, index, feedback);
    m_index = index;
}

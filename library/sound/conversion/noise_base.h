#pragma once
// A block of generated noise samples that the caller reads directly.

#include "library/foundation/array.h"

class LNoiseBase {
public:
    static constexpr long long kBufferSize = 8192;

    LNoiseBase();
    virtual ~LNoiseBase() = default;

    // Scales the valid samples so that the largest magnitude becomes 1.0;
    // silence stays silence.
    void Normalize();

    const double* GetBuffer() const { return m_buffer.get(); }
    long long GetCount() const { return m_count; }

protected:
    LArray<double> m_buffer;
    long long m_count = kBufferSize;
};

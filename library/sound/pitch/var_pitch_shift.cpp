/*
 * Resamples by a ratio that can change per output frame: each output frame advances a fractional
 * input position by the ratio and is interpolated there from four input frames with a cubic
 * Lagrange filter. The ratio comes from a caller's function or from a point list, interpolated
 * between the points around the position. The output length and every seek replay the ratios from
 * frame 0, and each block pre-reads the input span it needs into one buffer.
 */
#include "library/sound/pitch/var_pitch_shift.h"

#include <cmath>
#include <cstring>

#include "library/foundation/list_iterators.h"
#include "library/foundation/number_helpers.h"
#include "library/sound/pitch/read_blocks.h"

namespace {

// Frames read for one block: the largest advance of 8192 output frames, the
// interpolator's four points and one more for rounding up.
constexpr long long kBufferFrames = static_cast<long long>(8192 * LSRCVarPitchShift::kMaxRatio) + 8;

// Input frames are addressed as 64-bit integers; far beyond any real input.
constexpr double kMaxPosition = 9.0e15;

}  // namespace

// The built-in ratio function gets this object as its data and caches the pair of points around
// the last position.
LSRCVarPitchShift::LSRCVarPitchShift(LSoundSource& input, LList<LPSPoint>& points, long long quantum)
    : LSoundProcessBase(input), m_points(&points), m_quantum(quantum), m_function(GetPitchChangeRatio), m_data(this) {
    InitLagrangeCoeffs();
    Allocate();
    m_pointA = points.GetTop();
    m_pointB = points.GetItemAtIndex(1);
    // The output length is computed here only when the list has at least two points.
    if (m_pointB != nullptr) m_end = CalculateNewLength();
}

LSRCVarPitchShift::LSRCVarPitchShift(LSoundSource& input, LPitchRatioFunction function, void* data,
                                     LList<LPSPoint>& points)
    : LSoundProcessBase(input), m_points(&points), m_function(function), m_data(data) {
    InitLagrangeCoeffs();
    Allocate();
    m_end = CalculateNewLength();
}

LSRCVarPitchShift::~LSRCVarPitchShift() = default;

void LSRCVarPitchShift::Allocate() {
    m_buffer.SetArrayCapacityLarge(static_cast<uint64_t>(kBufferFrames) * GetChannels());
    if (!m_buffer.IsValid()) SetError(kLSoundErrorMemory);
}

void LSRCVarPitchShift::InitLagrangeCoeffs() {
    // Row m gives the coefficient of fraction^m for the cubic through s0..s3 at -1, 0, 1 and 2, so
    // fraction 0 yields s1 and fraction 1 yields s2.
    static constexpr double kRows[4][4] = {
        {0.0, 1.0, 0.0, 0.0},
        {-1.0 / 3.0, -1.0 / 2.0, 1.0, -1.0 / 6.0},
        {1.0 / 2.0, -1.0, 1.0 / 2.0, 0.0},
        {-1.0 / 6.0, 1.0 / 2.0, -1.0 / 2.0, 1.0 / 6.0},
    };
    memcpy(m_coefficients, kRows, sizeof(kRows));
}

double LSRCVarPitchShift::Ratio(long long outputFrame, double inputPosition) {
    const double ratio = m_function != nullptr ? m_function(outputFrame, inputPosition, m_data) : 1.0;
    // clamp() gives the lower bound for NaN.
    return clamp(ratio, kMinRatio, kMaxRatio);
}

double LSRCVarPitchShift::GetPitchChangeRatio(long long, double x, void* data) {
    auto* self = static_cast<LSRCVarPitchShift*>(data);
    if (x < 0.0 || self == nullptr || self->m_points == nullptr) return 1.0;
    if (self->m_quantum > 1) {
        // Quantizing snaps x down to a multiple of the quantum: quantum 100 at x = 257.3 uses 200.
        const long long whole = static_cast<long long>(min(x, kMaxPosition));
        x = static_cast<double>((whole / self->m_quantum) * self->m_quantum);
    }
    LPSPoint* a = self->m_pointA;
    LPSPoint* b = self->m_pointB;
    // The cached pair is reused while x stays in [A, B).
    const bool inside = a != nullptr && b != nullptr && double(a->m_position) <= x && x < double(b->m_position);
    if (!inside) {
        // A: the last point at or before x; B: the point after A.
        a = nullptr;
        b = nullptr;
        bool takeNext = false;
        for (LListIterator<LPSPoint> it(*self->m_points); it.IsValid(); it.Next()) {
            LPSPoint* point = it.GetPtr();
            if (takeNext) b = point;
            takeNext = double(point->m_position) <= x;
            if (takeNext) {
                a = point;
                b = nullptr;
            }
        }
        if (b == nullptr) b = a;
        self->m_pointA = a;
        self->m_pointB = b;
    }
    // A ratio of 0 counts as 1, and with no point at or before x the ratio is 1.
    const double rA = (a == nullptr || a->m_ratio == 0.0) ? 1.0 : a->m_ratio;
    const double pA = a != nullptr ? double(a->m_position) : 0.0;
    if (b == nullptr || b == a) return rA;
    const double rB = b->m_ratio == 0.0 ? 1.0 : b->m_ratio;
    const double pB = double(b->m_position);
    // Example: A at 0 with ratio 1 and B at 1000 with ratio 2 give 1.25 at x = 250.
    if (pA < pB) return rA + (x - pA) * (rB - rA) / (pB - pA);
    return rA;
}

long long LSRCVarPitchShift::CalculateNewLength() {
    const long long end = m_input.GetEndSample();
    double x = 0.0;
    long long n = 0;
    // A constant ratio 2 over 10 input frames visits 0, 2, 4, 6 and 8, a length of 5.
    while (x < double(end)) {
        x += Ratio(n, x);
        ++n;
    }
    return n;
}

float LSRCVarPitchShift::FarrowFilter(long long index, double fraction, long long channels, long long channel) const {
    const float* s = m_buffer.get() + index * channels + channel;
    double c[4];
    for (int m = 0; m < 4; ++m) {
        c[m] = m_coefficients[m][0] * s[0] + m_coefficients[m][1] * s[channels] +
               m_coefficients[m][2] * s[2 * channels] + m_coefficients[m][3] * s[3 * channels];
    }
    return static_cast<float>(((c[3] * fraction + c[2]) * fraction + c[1]) * fraction + c[0]);
}

void LSRCVarPitchShift::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const long long channels = GetChannels();
    long long written = 0;
    while (written < frames && m_end > m_outputPosition && m_buffer.IsValid()) {
        // Blocks stop at the output end and at 8192 frames, the most the buffer is sized for.
        const long long count = min(m_end - m_outputPosition, min(frames - written, kLMaxAudioBufferFrames));
        ReadBlock(buffer + written * channels, count);
        written += count;
    }
    // Past the end, or with no buffer, the rest is silence and the output position still advances.
    if (written < frames) {
        memset(buffer + written * channels, 0, static_cast<size_t>((frames - written) * channels) * sizeof(float));
        m_outputPosition += frames - written;
    }
}

void LSRCVarPitchShift::ReadBlock(float* buffer, long long count) {
    const long long channels = GetChannels();
    double sum = 0.0;
    double x = m_inputPosition;
    for (long long i = 0; i < count; ++i) {
        // A first pass sums the block's ratios to learn how many input frames it spans.
        const double r = Ratio(m_outputPosition + i, x);
        sum += r;
        x += r;
    }
    const long long n = static_cast<long long>(std::ceil(sum));
    // Buffer frame j holds input frame m - 1 + j, m being the input frame
    // under the first output frame.
    const long long m =
        static_cast<long long>(min(m_inputPosition + Ratio(m_outputPosition, m_inputPosition), kMaxPosition));
    // When m is 0, frame -1 is supplied as silence and the input is read from its start into
    // buffer frame 1.
    if (m >= 1) {
        m_input.Seek(m - 1);
        ReadSourceInBlocks(m_input, m_buffer.get(), n + 4);
    } else {
        for (long long k = 0; k < channels; ++k) m_buffer[k] = 0.0f;
        m_input.Seek(0);
        ReadSourceInBlocks(m_input, m_buffer.get() + channels, n + 3);
    }
    for (long long j = 0; j < count; ++j) {
        m_inputPosition += Ratio(m_outputPosition, m_inputPosition);
        const long long ip = static_cast<long long>(m_inputPosition);
        const double fraction = m_inputPosition - double(ip);
        // Buffer frame ip - m holds input frame ip - 1, so the filter sees frames ip - 1 .. ip + 2
        // with the fraction past ip.
        for (long long k = 0; k < channels; ++k) buffer[j * channels + k] = FarrowFilter(ip - m, fraction, channels, k);
        ++m_outputPosition;
    }
    m_input.Seek(static_cast<long long>(m_inputPosition));
}

void LSRCVarPitchShift::Seek(long long frame) {
    if (frame < 0) frame = 0;
    m_outputPosition = frame;
    m_inputPosition = 0.0;
    // Seeking replays every ratio from frame 0, so its cost grows with the frame.
    for (long long i = 0; i < frame; ++i) m_inputPosition += Ratio(i, m_inputPosition);
    m_input.Seek(static_cast<long long>(min(m_inputPosition, kMaxPosition)));
}

LSPVarPitchShift::~LSPVarPitchShift() = default;

LSoundSource LSPVarPitchShift::OpenSource(LSoundSource& input) {
    // A caller's function takes precedence over the point list and quantum.
    if (m_function != nullptr) return LSoundSource(new LSRCVarPitchShift(input, m_function, m_data, *m_points));
    return LSoundSource(new LSRCVarPitchShift(input, *m_points, m_quantum));
}

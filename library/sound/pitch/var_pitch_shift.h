#pragma once
// Variable pitch shift: reads the input at a rate that may change from one
// output frame to the next. For every output frame a ratio function gives the
// input advance (1.0 unchanged, 1.02 two per cent faster and higher); the
// frame is interpolated at the fractional input position with a four-point
// cubic Lagrange interpolator in Farrow form. Without a function of its own
// the source follows a list of (input position, ratio) points, linear
// between them.

#include "library/foundation/array.h"
#include "library/foundation/list.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

// One point of a ratio curve; a ratio of 0 counts as 1.
class LPSPoint : public LListable {
public:
    LPSPoint(long long position, double ratio) : m_position(position), m_ratio(ratio) {}

    long long m_position;
    double m_ratio;
};

// The input advance for an output frame, given the input position reached.
using LPitchRatioFunction = double (*)(long long outputFrame, double inputPosition, void* data);

class LSRCVarPitchShift : public LSoundProcessBase {
public:
    // Every ratio is kept within these bounds, so lengths stay finite and the
    // frames read for one block stay bounded.
    static constexpr double kMinRatio = 1.0 / 16.0;
    static constexpr double kMaxRatio = 16.0;

    // The built-in ratio curve over the points (not owned); the end is known
    // only with two points or more, else it is 0 and the source is silent.
    LSRCVarPitchShift(LSoundSource& input, LList<LPSPoint>& points, long long quantum);
    // The given function, called with data; the end is always computed.
    LSRCVarPitchShift(LSoundSource& input, LPitchRatioFunction function, void* data, LList<LPSPoint>& points);
    ~LSRCVarPitchShift() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_outputPosition; }
    long long GetEndSample() const override { return m_end; }
    // Sums the ratios from the start up to the frame: one call per frame.
    void Seek(long long frame) override;

    static double GetPitchChangeRatio(long long outputFrame, double inputPosition, void* data);
    long long CalculateNewLength();
    // One interpolated sample from buffer frames index .. index + 3.
    float FarrowFilter(long long index, double fraction, long long channels, long long channel) const;

    double GetInputPosition() const { return m_inputPosition; }

private:
    void InitLagrangeCoeffs();
    void Allocate();
    // One block of at most 8192 output frames.
    void ReadBlock(float* buffer, long long count);
    // The ratio function's answer kept within kMinRatio .. kMaxRatio.
    double Ratio(long long outputFrame, double inputPosition);

    LPSPoint* m_pointA = nullptr;
    LPSPoint* m_pointB = nullptr;
    double m_inputPosition = 0.0;
    long long m_outputPosition = 0;
    long long m_end = 0;
    LArray<float> m_buffer;
    LList<LPSPoint>* m_points;
    long long m_quantum = 0;
    double m_coefficients[4][4];
    LPitchRatioFunction m_function;
    void* m_data;
};

class LSPVarPitchShift : public LSoundProcess {
public:
    // Without a function (null) the source follows the points.
    LSPVarPitchShift(LPitchRatioFunction function, void* data, LList<LPSPoint>& points)
        : m_points(&points), m_function(function), m_data(data) {}
    ~LSPVarPitchShift() override;

    LSoundSource OpenSource(LSoundSource& input) override;

private:
    LList<LPSPoint>* m_points;
    long long m_quantum = 0;
    LPitchRatioFunction m_function;
    void* m_data;
};

#pragma once
// The sine of an angle that grows by a fixed step each frame, got by turning
// a unit vector by the step instead of calling sin for every frame. Started
// from the sine and cosine of an exact angle, it drifts from sin(angle + n
// step) by about n roundings of one turn; callers start it afresh from their
// own angle at least every kRestart frames, so the drift stays near 1e-13.

#include <cmath>

class LSineRotation {
public:
    static constexpr long long kRestart = 1024;

    LSineRotation() = default;
    explicit LSineRotation(double step) { SetStep(step); }

    void SetStep(double step) {
        m_cosStep = std::cos(step);
        m_sinStep = std::sin(step);
    }
    void Start(double angle) {
        m_sin = std::sin(angle);
        m_cos = std::cos(angle);
    }
    double Sin() const { return m_sin; }
    // On to the next frame's angle.
    void Turn() {
        const double s = m_sin;
        m_sin = s * m_cosStep + m_cos * m_sinStep;
        m_cos = m_cos * m_cosStep - s * m_sinStep;
    }

private:
    double m_cosStep = 1.0;
    double m_sinStep = 0.0;
    double m_sin = 0.0;
    double m_cos = 1.0;
};

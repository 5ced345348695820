#pragma once
// Progress of a decoder or encoder that moves in small steps: it reports at
// most once per hundredth, asking whether to stop before each report.

#include "library/system/threads/process_interface.h"

class LCodecProgress {
public:
    LCodecProgress(LProcessInterface& process, double step) : m_process(process), m_step(step) {}

    // Adds one step; true when the interface asked to stop.
    bool Advance() { return AdvanceTo(m_progress + m_step); }

    bool AdvanceTo(double progress) {
        m_progress = progress;
        if (m_progress - m_reported < 0.01) return false;
        if (m_process.IsToStop()) return true;
        m_process.SetProgress(m_progress);
        m_reported = m_progress;
        return false;
    }

private:
    LProcessInterface& m_process;
    double m_step;
    double m_progress = 0;
    double m_reported = 0;
};

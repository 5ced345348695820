#pragma once
// A snapshot of an effect's parameter list and name, with which the effect
// panels copy the settings of the effect a panel edits into the chain's
// effect of the same type code.

#include <memory>

#include "library/sound/sound_process_parameter.h"

class LSoundProcessState {
public:
    static constexpr int kTextSize = 260;

    LSoundProcessState() = default;
    explicit LSoundProcessState(int count);
    LSoundProcessState(const LSoundProcessState& other) { *this = other; }
    LSoundProcessState& operator=(const LSoundProcessState& other);
    LSoundProcessState(LSoundProcessState&&) = default;
    LSoundProcessState& operator=(LSoundProcessState&&) = default;

    int GetCount() const { return count; }
    LSoundProcessParameter& operator[](int index) { return parameters[index]; }
    const LSoundProcessParameter& operator[](int index) const { return parameters[index]; }

    int count = 0;
    std::unique_ptr<LSoundProcessParameter[]> parameters;
    char name[kTextSize] = {};
};

#pragma once
// AM Radio (LSPAMRadio, type 28): a high pass at 100 Hz, a low pass at
// 5000 Hz, then a lighter distortion than the telephone's.

#include "library/sound/modulation/fixed_effect.h"

class LSPAMRadio : public LSPFixedEffect {
public:
    static constexpr LSoundProcessType kType = 28;

    LSPAMRadio() = default;
    ~LSPAMRadio() override;

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override { return new LSPAMRadio(); }
};

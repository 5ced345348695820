#pragma once
// The top table of a native window. In its responsive mode 1 (the only one
// the system uses) it takes the scale from the width like every cell; in any
// other mode it always lays out at full scale.

#include "library/view/layout/layout_table.h"

template <class H>
class LGUILayoutRootTableTemplate : public LGUILayoutTableTemplate<H> {
public:
    explicit LGUILayoutRootTableTemplate(H* host) : LGUILayoutTableTemplate<H>(host) {}

    double GetDefaultResponsiveWidthScale(H& host, int width) override {
        if (responsiveMode == 1) return LGUILayoutTableTemplate<H>::GetDefaultResponsiveWidthScale(host, width);
        return 2.0;
    }

    int GetResponsiveMode() const { return responsiveMode; }

private:
    int responsiveMode = 1;
};

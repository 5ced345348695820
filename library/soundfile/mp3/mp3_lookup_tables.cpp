/*
 * Fills the three decoder tables exactly once under std::call_once, then sets a flag with a
 * release store that IsBuilt reads with an acquire load. GetMp3LookUpTable hands out a single
 * function-local static instance.
 */
#include "library/soundfile/mp3/mp3_lookup_tables.h"

#include <cmath>

void LMP3LookupTables::InitTables() {
    std::call_once(m_once, [this] {
        // g = 210 gives 2^0 = 1, and every 4 steps of g double the gain.
        for (int g = 0; g < 256; ++g) globalGain[g] = float(std::pow(2.0, (g - 210) / 4.0));
        for (int i = 0; i < kMultiplierEntries; ++i) scaleFactorMultiplier[i] = float(std::pow(2.0, -i / 2.0));
        for (int n = 0; n < kPowerEntries; ++n) powerTable[n] = float(std::pow(double(n), 4.0 / 3.0));
        m_built.store(true, std::memory_order_release);
    });
}

LMP3LookupTables& GetMp3LookUpTable() {
    static LMP3LookupTables tables;
    return tables;
}

#pragma once
// The MP3 decoder's process-wide lookup tables: built once, by the first
// source that needs them, and only read afterwards.

#include <atomic>
#include <mutex>

class LMP3LookupTables {
public:
    static constexpr int kPowerEntries = 8207;  // 15 + 8191: the largest value with 13 escape bits
    static constexpr int kMultiplierEntries = 65;

    // Fills the tables once; later calls, also from other threads at the same
    // moment, return when they are built.
    void InitTables();
    bool IsBuilt() const { return m_built.load(std::memory_order_acquire); }

    // 2^((g - 210) / 4)
    float globalGain[256];
    // 2^(-i / 2)
    float scaleFactorMultiplier[kMultiplierEntries];
    // n^(4 / 3)
    float powerTable[kPowerEntries];

private:
    std::once_flag m_once;
    std::atomic<bool> m_built{false};
};

// The one instance, created on the first call and destroyed at exit.
LMP3LookupTables& GetMp3LookUpTable();

#pragma once
// What the engine's process thread hands to the main thread, and the one
// receiver of the engine's reports (the main window).

#include <cstdint>

#include "library/sound/db_multi_channel.h"

// The stream's state; also the id of every notification the process thread
// posts.
enum ZpnStreamState : int32_t {
    kZpnStreamNone = 0,
    kZpnStreamIdle = 1,
    kZpnStreamActive = 2,
};

// Ids the engine's dispatch knows beyond the two states; nothing posts them.
constexpr unsigned int kZpnNotifyStreamChanged = 3;
constexpr unsigned int kZpnNotifyKaraokeProcessing = 4;
// The process thread asks the main thread, which owns the player, to start
// or stop it as the stream wants.
constexpr unsigned int kZpnNotifyPlayer = 5;

// Posted by value: the sender copies its bytes. A kind-1 record carries a
// heap copy of the block that the receiving side frees (delete[]).
struct ZPNNotifyData {
    static constexpr int32_t kKindBlock = 1;
    static constexpr int32_t kKindLevels = 2;

    ZPNNotifyData(int32_t kind, float* samples, uint64_t sampleCount, bool levelsValid,
                  const LDBMultiChannel<>& levels, int32_t frames, int32_t channels, int32_t reserved)
        : kind(kind),
          samples(samples),
          sampleCount(sampleCount),
          levelsValid(levelsValid),
          levels(levels),
          frames(frames),
          channels(channels),
          reserved(reserved) {}
    ZPNNotifyData(int32_t kind, bool levelsValid, const LDBMultiChannel<>& levels)
        : ZPNNotifyData(kind, nullptr, 0, levelsValid, levels, 0, 0, 0) {}

    int32_t kind;
    float* samples;
    uint64_t sampleCount;
    bool levelsValid;
    LDBMultiChannel<> levels;
    int32_t frames;
    int32_t channels;
    int32_t reserved;
};

// Every call comes on the main thread. Samples may be used only during the
// call.
class ZPNEngineNotify {
public:
    virtual ~ZPNEngineNotify() = default;
    virtual void dentfLevel(const LDBMultiChannel<>& levels) = 0;
    virtual void dentfIdle() = 0;
    virtual void dentfActive() = 0;
    virtual void dentfKaraokeProcessing() = 0;
    virtual void dentfKaraokeError() = 0;
    virtual void dentfBufferDataAvailable(float* samples, unsigned long sampleCount, long long frames,
                                          unsigned char channels) = 0;
};

#pragma once
// The engine's vocal-separation worker. Nothing in the application gives it a
// separator or starts it; the engine only stops it when it goes.

#include <memory>

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/signal_object.h"
#include "library/system/threads/thread.h"

// One block of interleaved samples in the worker's queues.
class ZPNSampleBufferListable : public LListable {
public:
    explicit ZPNSampleBufferListable(uint64_t samples) : samples(samples) {}
    LSizedArray<float> samples;
};

// What separates a block; owned by whoever sets it.
class ZPNVocalSeparator {
public:
    virtual ~ZPNVocalSeparator() = default;
    virtual void Process(const float* samples, long long frames) = 0;
};

// The object that gathers the separator's output blocks.
class ZPNVoiceRemovalReceiver {
public:
    virtual ~ZPNVoiceRemovalReceiver() = default;
    LList<ZPNSampleBufferListable> results;
};

class ZPNMLVoiceRemovalThread : public LThread {
public:
    ZPNMLVoiceRemovalThread() : LThread("ZPNMLVoiceRemovalThread") {}
    ~ZPNMLVoiceRemovalThread() override;
    void ThreadFunction() override;

    unsigned char channels = 0;
    ZPNVocalSeparator* separator = nullptr;
    LSignalObject signal;
    ZPNVoiceRemovalReceiver* receiver = nullptr;
    LLockObject resultLock;
    LList<ZPNSampleBufferListable> resultList;
    LLockObject inputLock;
    LList<ZPNSampleBufferListable> inputList;
};

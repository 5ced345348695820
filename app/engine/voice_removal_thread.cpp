/*
 * Runs the separation worker: it takes blocks from inputList under inputLock, passes each to the
 * separator, then moves the receiver's results into resultList under resultLock.
 */
#include "app/engine/voice_removal_thread.h"

ZPNMLVoiceRemovalThread::~ZPNMLVoiceRemovalThread() { StopThreadNow(); }

void ZPNMLVoiceRemovalThread::ThreadFunction() {
    if (separator == nullptr || receiver == nullptr || channels == 0) return;
    while (!IsToStop()) {
        if (ProcessWaitSignal(signal, 1000) != LProcessResult(0)) continue;
        ZPNSampleBufferListable* buffer = nullptr;
        {
            LLockScope lock(inputLock);
            buffer = inputList.DetachTop();
            if (buffer == nullptr) {
                // An empty queue resets the signal so the next wait blocks until new input.
                signal.Reset();
                continue;
            }
        }
        separator->Process(buffer->samples.get(), static_cast<long long>(buffer->samples.GetSize() / channels));
        delete buffer;
        LLockScope lock(resultLock);
        while (ZPNSampleBufferListable* result = receiver->results.DetachTop()) resultList.AddBottom(result);
    }
}

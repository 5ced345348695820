#pragma once
// A worker thread whose error, status and progress reports reach a progress
// interface that lives on the main thread (a progress display, say), as
// queued notifications. The worker's reports never touch the receiver
// directly; the main thread hands each one on when it runs.
//
// Notifications: 0 error (the text and its zero), 1 and 2 status line 0 or 1
// changed (the text is read when the notification is handled, so several
// changes in between show only the last), 3 progress in whole percent, 4 and
// 5 indeterminate progress on and off.

#include <mutex>

#include "library/system/threads/queued_notify_data_sender.h"
#include "library/system/threads/thread.h"

class LThreadNotifyInterface : public LThread, public LQueuedNotifyDataHandler {
public:
    // Made on the main thread; the receiver must outlive the object.
    explicit LThreadNotifyInterface(LProcessInterface& receiver);
    // A derived class stops the thread in its own destructor; this one stops
    // it too and ends delivery, on the main thread.
    ~LThreadNotifyInterface() override;

    // The worker's side.
    void SetError(const char* text) override;
    // Lines 0 and 1 keep the text (cut at 259 bytes); others are ignored.
    void SetStatus(const char* text, int line) override;
    // Below 0 counts as 0.
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

    // The main thread's side: hands a notification on to the receiver.
    virtual void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long value);

    enum : unsigned int {
        kNotifyError = 0,
        kNotifyStatus0 = 1,
        kNotifyStatus1 = 2,
        kNotifyProgress = 3,
        kNotifyIndeterminateOn = 4,
        kNotifyIndeterminateOff = 5,
    };

private:
    void EvNotify(unsigned int id, const void* data, unsigned long length) override {
        EvQueuedNotifyData(id, data, length);
    }

    LQueuedNotifyDataSender sender;
    LProcessInterface& receiver;
    std::mutex statusLock;
    char status[2][260] = {};
};

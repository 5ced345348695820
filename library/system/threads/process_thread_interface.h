#pragma once
// The interface of a job that runs on a worker thread: waits and stop
// requests go to the thread's own interface (its parent); every report goes
// to the parent and is then posted to the main thread, where whoever started
// the job replays it on its own interface, in posting order.

#include <cstdint>

#include "library/system/threads/process_interface.h"
#include "library/system/threads/queued_notify_data_sender.h"

// Ids of the posted reports.
enum LProcessThreadNotifyId : unsigned int {
    kLProcessThreadNotifyError = 0,                // the text with its zero
    kLProcessThreadNotifyStatus = 1,               // an LProcessThreadStatusRecord
    kLProcessThreadNotifyProgress = 2,             // the fraction, a double
    kLProcessThreadNotifyIndeterminateOn = 3,      // no data
    kLProcessThreadNotifyIndeterminateOff = 4,     // no data
};

// A posted status line: the text cut at 259 characters, then its line.
struct LProcessThreadStatusRecord {
    char text[260];
    int32_t line;
};
static_assert(sizeof(LProcessThreadStatusRecord) == 264);

class LProcessThreadInterface : public LProcessInterfaceNested {
public:
    explicit LProcessThreadInterface(LProcessInterface& parent) : LProcessInterfaceNested(parent) {}

    // Pair the sender with the main thread's receiver before the job starts.
    LQueuedNotifyDataSender& GetNotifySender() { return m_sender; }

    void SetError(const char* text) override;
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

private:
    LQueuedNotifyDataSender m_sender;
};

/*
 * Carries a worker thread's error, status and progress reports to a receiver on the main thread as
 * queued notifications with small numeric ids. Error text travels with its notification, and
 * progress travels as a whole percent. Status text is kept in two buffers under statusLock and is
 * copied out only when the notification is handled. The destructor stops the thread first and then
 * ends delivery.
 */
#include "library/system/threads/thread_notify_interface.h"

#include <cstring>

#include "library/foundation/string_helpers.h"

LThreadNotifyInterface::LThreadNotifyInterface(LProcessInterface& receiver) : receiver(receiver) {
    sender.SetNotifyHandler(*this);
}

LThreadNotifyInterface::~LThreadNotifyInterface() {
    StopThreadNow();
    sender.InvalidateNotifyHandler();
    QueuedNotifyDataHandlerDestroy();
}

void LThreadNotifyInterface::SetError(const char* text) {
    if (text == nullptr) return;
    // Adding 1 to strlen sends the terminating zero too, so the receiver gets a complete C string.
    sender.NotifyData(kNotifyError, text, strlen(text) + 1);
}

void LThreadNotifyInterface::SetStatus(const char* text, int line) {
    if (line != 0 && line != 1) return;
    {
        std::lock_guard<std::mutex> scope(statusLock);
        // Only the latest text is kept, because the notification carries no text and the handler
        // reads the buffer when it runs.
        tlstrcpy(status[line], text != nullptr ? text : "");
    }
    sender.NotifyData(line == 0 ? kNotifyStatus0 : kNotifyStatus1);
}

void LThreadNotifyInterface::SetProgress(double fraction) {
    // Whole percent, cut; out-of-range values cannot be converted.
    double percent = fraction * 100;
    // The test !(percent > 0) also catches NaN, so negative values and NaN both become 0. Example:
    // 0.256 gives 25.6, which is cut to 25.
    if (!(percent > 0)) percent = 0;
    if (percent > 1e9) percent = 1e9;
    sender.NotifyData(kNotifyProgress, static_cast<unsigned long>(percent));
}

void LThreadNotifyInterface::SetProgressIndeterminateOn() {
    sender.NotifyData(kNotifyIndeterminateOn);
}

void LThreadNotifyInterface::SetProgressIndeterminateOff() {
    sender.NotifyData(kNotifyIndeterminateOff);
}

void LThreadNotifyInterface::EvQueuedNotifyData(unsigned int id, const void* data, unsigned long value) {
    switch (id) {
        case kNotifyError:
            if (data != nullptr) receiver.SetError(static_cast<const char*>(data));
            break;
        case kNotifyStatus0:
        case kNotifyStatus1: {
            const int line = id == kNotifyStatus0 ? 0 : 1;
            char text[260];
            {
                std::lock_guard<std::mutex> scope(statusLock);
                // The copy is taken under the lock so that a worker writing the same line cannot
                // tear it; the receiver is then called outside the lock.
                memcpy(text, status[line], sizeof text);
            }
            receiver.SetStatus(text, line);
            break;
        }
        case kNotifyProgress:
            // This turns the whole percent back into a fraction, so 25 becomes 0.25.
            receiver.SetProgress(value * 0.01);
            break;
        case kNotifyIndeterminateOn:
            receiver.SetProgressIndeterminateOn();
            break;
        case kNotifyIndeterminateOff:
            receiver.SetProgressIndeterminateOff();
            break;
        default:
            break;
    }
}

/*
 * Each report reaches the parent first and is then posted for the main thread as an id with a copy
 * of its bytes.
 */
#include "library/system/threads/process_thread_interface.h"

#include <cstring>

#include "library/foundation/string_helpers.h"

void LProcessThreadInterface::SetError(const char* text) {
    m_parent.SetError(text);
    // The length includes the terminating zero, so the receiver gets a complete string.
    m_sender.NotifyData(kLProcessThreadNotifyError, text, std::strlen(text) + 1);
}

void LProcessThreadInterface::SetStatus(const char* text, int line) {
    m_parent.SetStatus(text, line);
    // Zero-initialised, so the bytes after the cut text are zeros and the same text and line
    // always post the same record.
    LProcessThreadStatusRecord record{};
    tstrlcpy(record.text, text, sizeof record.text);
    record.line = int32_t(line);
    m_sender.NotifyData(kLProcessThreadNotifyStatus, &record, sizeof record);
}

void LProcessThreadInterface::SetProgress(double fraction) {
    m_parent.SetProgress(fraction);
    m_sender.NotifyData(kLProcessThreadNotifyProgress, &fraction, sizeof fraction);
}

void LProcessThreadInterface::SetProgressIndeterminateOn() {
    m_parent.SetProgressIndeterminateOn();
    m_sender.NotifyData(kLProcessThreadNotifyIndeterminateOn);
}

void LProcessThreadInterface::SetProgressIndeterminateOff() {
    m_parent.SetProgressIndeterminateOff();
    m_sender.NotifyData(kLProcessThreadNotifyIndeterminateOff);
}

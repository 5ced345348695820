/*
 * Carries out the job side of running a job as its own process. LMainHandleExeMode recognises
 * "-exe name", and LProcessAsExeRun finds the registered job and runs it with an
 * LProcessAsExeInterface over standard output and input. The interface writes each report as a
 * one-byte record code with its payload. It polls standard input without blocking to find stop
 * requests. Waits are cut into slices, so IsToStop runs between them and sends keep-alives as it
 * does.
 */
#include "library/system/process/sub_process_job.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "library/foundation/debug.h"
#include "library/foundation/list_iterators.h"
#include "library/system/threads/thread.h"
#include "library/system/threads/tick_count.h"

namespace {

constexpr uint32_t kKeepAliveIntervalMs = 1000;
constexpr uint32_t kProgressIntervalMs = 250;
constexpr unsigned int kWaitSliceMs = 300;

bool IsReadable(FILE* stream) {
    // A timeout of 0 makes poll answer at once; a poll broken by a signal is tried again.
    pollfd entry{fileno(stream), POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // Hang-up and error states count as readable, so a parent that closed or lost the pipe stops
    // the job just as sent data does.
    return ready > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void RestoreDefaultAction(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    if (sigaction(signalNumber, &action, nullptr) != 0) LTRACEUNIXERRORMSG("sigaction: ");
}

}  // namespace

LProcessAsExeInterface::LProcessAsExeInterface() : LProcessAsExeInterface(stdout, stdin) {}

LProcessAsExeInterface::LProcessAsExeInterface(FILE* output, FILE* input) : output(output), input(input) {
    // setvbuf has to come before any other I/O on a stream, so it is done in the constructor.
    setvbuf(output, nullptr, _IONBF, 0);
    setvbuf(input, nullptr, _IONBF, 0);
}

uint32_t LProcessAsExeInterface::GetTickCount() const { return LGetTickCountMS(); }

void LProcessAsExeInterface::WriteBytes(const void* data, unsigned long size) {
    if (size == 0 || data == nullptr) return;
    fwrite(data, 1, size, output);
}

void LProcessAsExeInterface::WriteCode(unsigned char code) { WriteBytes(&code, 1); }

void LProcessAsExeInterface::WriteText(unsigned char code, const char* text) {
    if (text == nullptr) text = "";
    const unsigned long length = std::min<unsigned long>(strlen(text), kLProcessAsExeMaxText);
    // Low byte first: a length of 300 becomes {0x2C, 0x01}.
    const unsigned char lengthBytes[2] = {static_cast<unsigned char>(length & 0xFF),
                                          static_cast<unsigned char>(length >> 8)};
    WriteCode(code);
    WriteBytes(lengthBytes, 2);
    WriteBytes(text, length);
}

bool LProcessAsExeInterface::IsToStop() {
    const uint32_t now = GetTickCount();
    // Unsigned subtraction keeps the one-second spacing right when the tick count wraps.
    if (!keepAliveSent || now - lastKeepAliveTick >= kKeepAliveIntervalMs) {
        WriteCode(kLProcessAsExeRecordKeepAlive);
        lastKeepAliveTick = now;
        keepAliveSent = true;
    }
    // Nothing is read here, so the data that signalled a stop stays in the input for ReadData.
    return IsReadable(input);
}

LProcessResult LProcessAsExeInterface::ProcessWait(unsigned int ms) {
    for (;;) {
        if (IsToStop()) return 1;
        // A wait of 700 ms runs as slices of 300, 300 and 100 ms. A wait of 0 checks IsToStop once
        // and ends.
        const unsigned int slice = std::min(ms, kWaitSliceMs);
        Sleep(slice);
        ms -= slice;
        // For a plain wait, running out of time is the normal end and gives 0, while the signal
        // waits below give 2.
        if (ms == 0) return 0;
    }
}

LProcessResult LProcessAsExeInterface::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) {
    for (;;) {
        if (IsToStop()) return 1;
        const unsigned int slice = std::min(ms, kWaitSliceMs);
        if (signal.WaitSignal(slice)) return 0;
        ms -= slice;
        if (ms == 0) return 2;
    }
}

LProcessResult LProcessAsExeInterface::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) {
    for (;;) {
        if (IsToStop()) return 1;
        const unsigned int slice = std::min(ms, kWaitSliceMs);
        if (group.WaitSignalGroup(slice)) return 0;
        ms -= slice;
        if (ms == 0) return 2;
    }
}

void LProcessAsExeInterface::SetError(const char* text) { WriteText(kLProcessAsExeRecordError, text); }

void LProcessAsExeInterface::SetStatus(const char* text, int line) {
    if (line < 0 || line > 2) return;
    WriteText(static_cast<unsigned char>(kLProcessAsExeRecordStatus0 + line), text);
}

void LProcessAsExeInterface::SetProgress(double fraction) {
    const uint32_t now = GetTickCount();
    // The signed difference keeps the limit right across the tick's wrap.
    const bool due = !progressSent || int32_t(now - nextProgressTick) >= 0;
    // A fraction of 1.0 or more bypasses the limit, so the final progress is never dropped.
    if (fraction < 1.0 && !due) return;
    uint64_t bits;
    memcpy(&bits, &fraction, sizeof bits);
    unsigned char record[9];
    record[0] = kLProcessAsExeRecordProgress;
    // The double's bits go out low byte first, so the payload is little-endian on any host.
    for (int i = 0; i < 8; ++i) record[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
    WriteBytes(record, sizeof record);
    nextProgressTick = now + kProgressIntervalMs;
    progressSent = true;
}

void LProcessAsExeInterface::SetProgressIndeterminateOn() { WriteCode(kLProcessAsExeRecordIndeterminateOn); }

void LProcessAsExeInterface::SetProgressIndeterminateOff() { WriteCode(kLProcessAsExeRecordIndeterminateOff); }

bool LProcessAsExeInterface::ReadData(void* buffer, unsigned long size) {
    if (size == 0) return true;
    // A short read, at the end of input or on an error, gives false.
    return fread(buffer, 1, size, input) == size;
}

void LProcessAsExeInterface::SetResultCode(LProcessResult result, void* data, unsigned long size) {
    if (result == 0) {
        WriteCode(kLProcessAsExeRecordResultSucceeded);
        WriteBytes(data, size);
        return;
    }
    if (result == 1) {
        WriteCode(kLProcessAsExeRecordResultStopped);
        return;
    }
    // Every result other than 0 and 1 is reported as failed, with its data.
    WriteCode(kLProcessAsExeRecordResultFailed);
    WriteBytes(data, size);
}

LProcessAsExeBase& LProcessAsExeBase::GetInstance() {
    static LProcessAsExeBase instance;
    return instance;
}

LProcessAsExeRegisteredItemBase* LProcessAsExeBase::Find(const char* name) {
    for (LListIterator<LProcessAsExeRegisteredItemBase> it(items); it.IsValid(); it.Next()) {
        // The match is exact and case-sensitive.
        if (strcmp(it->GetName(), name) == 0) return it.GetPtr();
    }
    return nullptr;
}

LProcessResult LProcessAsExeRun(const char* name) {
    LDEBUGTHREADSETNAME(name);
    // These faults get their default action again, so a crash ends the job process whatever
    // disposition was in place before.
    for (const int signalNumber : {SIGQUIT, SIGILL, SIGFPE, SIGSEGV, SIGBUS}) RestoreDefaultAction(signalNumber);
    LProcessAsExeRegisteredItemBase* item = LProcessAsExeBase::GetInstance().Find(name);
    if (item == nullptr) return 2;
    LProcessAsExeInterface progress;
    return item->ProcessAsExe(progress);
}

bool LMainHandleExeMode(int argc, char** argv, int& exitStatus) {
    if (argc <= 2 || strcmp(argv[1], "-exe") != 0) return false;
    // Every result but 0 gives exit status 1, a stopped job included.
    exitStatus = LProcessAsExeRun(argv[2]) == 0 ? 0 : 1;
    return true;
}

#pragma once
// Running one of the program's own jobs as a separate process. Started with
// the arguments "-exe" and a job name, the program runs the job registered
// under that name. The job's reports go to standard output as control
// records; its parent asks it to stop by writing to its standard input or
// closing it. The exit status says whether the job succeeded.
//
// Control records (numbers little-endian, no framing beyond this):
//   0 result failed      + the job's result data, raw
//   1 result succeeded   + the job's result data, raw
//   2 result stopped
//  16 progress           + the fraction as an 8-byte IEEE double
//  17 progress indeterminate on
//  18 progress indeterminate off
//  19 keep-alive
// 128 error text         + 16-bit length n, then n bytes of text (no zero)
// 129..131 status line 0..2, as 128
// Texts longer than 65535 bytes are cut to 65535. Parent and job agree on
// the size of each job's result data.

#include <cstdint>
#include <cstdio>

#include "library/foundation/list.h"
#include "library/system/threads/process_interface.h"

enum : unsigned char {
    kLProcessAsExeRecordResultFailed = 0,
    kLProcessAsExeRecordResultSucceeded = 1,
    kLProcessAsExeRecordResultStopped = 2,
    kLProcessAsExeRecordProgress = 16,
    kLProcessAsExeRecordIndeterminateOn = 17,
    kLProcessAsExeRecordIndeterminateOff = 18,
    kLProcessAsExeRecordKeepAlive = 19,
    kLProcessAsExeRecordError = 128,
    kLProcessAsExeRecordStatus0 = 129,
    kLProcessAsExeRecordStatus1 = 130,
    kLProcessAsExeRecordStatus2 = 131,
};

// The longest text a record carries.
constexpr unsigned long kLProcessAsExeMaxText = 65535;

class LProcessAsExeInterfaceBase : public LProcessInterface {
public:
    // Reads exactly size bytes that the parent sent; true when all arrived.
    virtual bool ReadData(void* buffer, unsigned long size) = 0;
    // Sends the job's result: 0 succeeded with its data, 1 stopped (no
    // data), anything else failed with its data.
    virtual void SetResultCode(LProcessResult result, void* data, unsigned long size) = 0;

protected:
    ~LProcessAsExeInterfaceBase() = default;
};

// Reports to the parent through the process's standard output and takes
// stop requests and data from its standard input. Keep-alive records go out
// at most once a second, and only while the job asks IsToStop (directly or
// through the waits); progress records at most every 250 ms, except that a
// progress of 1.0 or more is always sent. Every wait runs in slices of at
// most 300 ms with an IsToStop between them. Write failures are ignored: the
// parent may have gone, and then the job stops at its next IsToStop, since
// its input has ended.
class LProcessAsExeInterface : public LProcessAsExeInterfaceBase {
public:
    // Standard output and input; both are made unbuffered, so each record
    // reaches the parent at once and no input waits unseen in a buffer.
    LProcessAsExeInterface();
    // The same over other streams.
    LProcessAsExeInterface(FILE* output, FILE* input);
    virtual ~LProcessAsExeInterface() = default;

    // True when the input is readable: the parent sent data or closed it.
    bool IsToStop() override;
    LProcessResult ProcessWait(unsigned int ms) override;
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;
    void SetError(const char* text) override;
    // Lines 0, 1 and 2 are sent; other lines are not.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

    bool ReadData(void* buffer, unsigned long size) override;
    void SetResultCode(LProcessResult result, void* data, unsigned long size) override;

protected:
    // The clock of the rate limits.
    virtual uint32_t GetTickCount() const;

private:
    void WriteCode(unsigned char code);
    void WriteBytes(const void* data, unsigned long size);
    void WriteText(unsigned char code, const char* text);

    FILE* output;
    FILE* input;
    uint32_t lastKeepAliveTick = 0;
    uint32_t nextProgressTick = 0;
    // Nothing sent yet: the first record of each kind is due at once.
    bool keepAliveSent = false;
    bool progressSent = false;
};

// A job that can run as its own process; registered under its name.
class LProcessAsExeRegisteredItemBase : public LListable {
public:
    // The name is kept, not copied.
    explicit LProcessAsExeRegisteredItemBase(const char* name) : name(name) {}
    virtual ~LProcessAsExeRegisteredItemBase() = default;

    virtual LProcessResult ProcessAsExe(LProcessAsExeInterface& progress) = 0;

    const char* GetName() const { return name; }

private:
    const char* name;
};

// The process-wide list of jobs, made on first use and destroyed at exit.
class LProcessAsExeBase {
public:
    static LProcessAsExeBase& GetInstance();

    // Takes the item; items are looked up in the order they were added.
    void Register(LProcessAsExeRegisteredItemBase* item) { items.AddBottom(item); }
    // The first item of exactly that name; null when there is none.
    LProcessAsExeRegisteredItemBase* Find(const char* name);

private:
    LProcessAsExeBase() = default;

    LList<LProcessAsExeRegisteredItemBase> items;
};

// Runs the job registered under name with an interface over standard output
// and input, after restoring the default action of SIGQUIT, SIGILL, SIGFPE,
// SIGSEGV and SIGBUS. 2, with nothing written, when no job has the name.
LProcessResult LProcessAsExeRun(const char* name);

// The "-exe" start mode: when argv holds more than two arguments and
// argument 1 is "-exe", runs the job named by argument 2 and answers true
// with exitStatus 0 when it succeeded and 1 otherwise; else false, and the
// program starts as usual.
bool LMainHandleExeMode(int argc, char** argv, int& exitStatus);

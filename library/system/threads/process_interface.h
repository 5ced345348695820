#pragma once
// The link between a long operation and whoever runs it: the operation asks
// whether to stop, waits in ways a stop request cuts short, and reports an
// error, status lines and progress through it. It returns an LProcessResult.

#include <cstdint>

#include "library/system/threads/signal_object.h"

// 0 succeeded, 1 stopped on request, 2 failed (also the default).
class LProcessResult {
public:
    LProcessResult() = default;
    LProcessResult(int code) : m_code(int32_t(code)) {}

    bool operator==(const LProcessResult& other) const { return m_code == other.m_code; }
    bool operator!=(const LProcessResult& other) const { return m_code != other.m_code; }

private:
    int32_t m_code = 2;
};

// Waits on signals and groups answer 0 when the signal (or a member) is set,
// 1 when a stop was requested (also when both are there), 2 on time-out or
// failure. ProcessWait answers 0 when the time has passed, 1 on a stop.
// Status line 0 is the main line, line 1 the detail line; progress runs 0..1.
class LProcessInterface {
public:
    virtual bool IsToStop() = 0;
    virtual LProcessResult ProcessWait(unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) = 0;
    virtual LProcessResult ProcessWaitUntilStopped() { return ProcessWait(kLWaitForever); }
    virtual LProcessResult ProcessWaitSignalForever(LSignalObjectRef signal) {
        return ProcessWaitSignal(signal, kLWaitForever);
    }
    virtual LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) {
        return ProcessWaitSignalObjectGroup(group, kLWaitForever);
    }
    virtual void SetError(const char*) {}
    virtual void SetStatus(const char*, int) {}
    virtual void SetProgress(double) {}
    virtual void SetProgressIndeterminateOn() {}
    virtual void SetProgressIndeterminateOff() {}

    void SetStatus1(const char* text) { SetStatus(text, 0); }
    void SetStatus2(const char* text) { SetStatus(text, 1); }
    // printf formatting into 8192 characters; longer text is cut to 8191.
    void SetErrorF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetStatusF(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

protected:
    // Interfaces are never deleted through this base.
    ~LProcessInterface() = default;
};

// For an operation nobody watches: never stops, reports go nowhere.
class LProcessInterfaceVoid : public LProcessInterface {
public:
    bool IsToStop() override { return false; }
    LProcessResult ProcessWait(unsigned int ms) override;
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;
};

// Forwards everything but the indeterminate-progress switches to a parent
// that outlives it.
class LProcessInterfaceNested : public LProcessInterface {
public:
    explicit LProcessInterfaceNested(LProcessInterface& parent) : m_parent(parent) {}

    bool IsToStop() override { return m_parent.IsToStop(); }
    LProcessResult ProcessWait(unsigned int ms) override { return m_parent.ProcessWait(ms); }
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override {
        return m_parent.ProcessWaitSignal(signal, ms);
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override {
        return m_parent.ProcessWaitSignalObjectGroup(group, ms);
    }
    LProcessResult ProcessWaitUntilStopped() override { return m_parent.ProcessWaitUntilStopped(); }
    LProcessResult ProcessWaitSignalForever(LSignalObjectRef signal) override {
        return m_parent.ProcessWaitSignalForever(signal);
    }
    LProcessResult ProcessWaitSignalObjectGroupForever(LSignalObjectGroup& group) override {
        return m_parent.ProcessWaitSignalObjectGroupForever(group);
    }
    void SetError(const char* text) override { m_parent.SetError(text); }
    void SetStatus(const char* text, int line) override { m_parent.SetStatus(text, line); }
    void SetProgress(double fraction) override { m_parent.SetProgress(fraction); }

protected:
    LProcessInterface& m_parent;
};

// One step of a larger operation: the step reports progress 0..1 and the
// parent sees start..start + size; the step's main line is the parent's
// detail line.
class LProcessInterfaceSubProcess : public LProcessInterfaceNested {
public:
    LProcessInterfaceSubProcess(LProcessInterface& parent, double start, double size)
        : LProcessInterfaceNested(parent), m_start(start), m_size(size) {}

    void SetProgress(double fraction) override { m_parent.SetProgress(m_start + fraction * m_size); }
    void SetStatus(const char* text, int line) override { m_parent.SetStatus(text, line + 1); }
    void SetProgressIndeterminateOn() override {}
    void SetProgressIndeterminateOff() override {}

private:
    double m_start;
    double m_size;
};

// A step that reports nothing of its own: status and progress go nowhere,
// while stop requests, waits and errors reach the parent.
class LProcessInterfaceSubProcessNoProgress : public LProcessInterfaceNested {
public:
    explicit LProcessInterfaceSubProcessNoProgress(LProcessInterface& parent) : LProcessInterfaceNested(parent) {}

    void SetStatus(const char*, int) override {}
    void SetProgress(double) override {}
    void SetProgressIndeterminateOn() override {}
    void SetProgressIndeterminateOff() override {}
};

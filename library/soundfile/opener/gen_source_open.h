#pragma once
// Opening any supported sound file as a source, by its extension: the
// format's own reader first, then the platform's reader, then the formats
// that are first decoded into a temporary file (dictation formats and the
// external decoders). Runs as a long operation so that decoding jobs can
// report progress and be stopped.

#include "library/sound/sound_source.h"
#include "library/system/threads/process_interface.h"

class LNativeView;

// The process interface the opener works under: the caller's, and whether
// settings dialogs may be shown (over parent).
class LGenSourceOpenInterfaceProcess : public LProcessInterface {
public:
    LGenSourceOpenInterfaceProcess(LProcessInterface& outer, bool interactive, LNativeView* parent)
        : m_outer(outer), m_interactive(interactive), m_parent(parent) {}

    bool IsToStop() override { return m_outer.IsToStop(); }
    LProcessResult ProcessWait(unsigned int ms) override { return m_outer.ProcessWait(ms); }
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override {
        return m_outer.ProcessWaitSignal(signal, ms);
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override {
        return m_outer.ProcessWaitSignalObjectGroup(group, ms);
    }
    void SetError(const char* text) override { m_outer.SetError(text); }
    void SetStatus(const char* text, int line) override { m_outer.SetStatus(text, line); }
    void SetProgress(double fraction) override { m_outer.SetProgress(fraction); }
    void SetProgressIndeterminateOn() override { m_outer.SetProgressIndeterminateOn(); }
    void SetProgressIndeterminateOff() override { m_outer.SetProgressIndeterminateOff(); }

    bool IsInteractive() const { return m_interactive; }
    LNativeView* GetParentWindow() const { return m_parent; }

private:
    LProcessInterface& m_outer;
    bool m_interactive;
    LNativeView* m_parent;
};

// Runs a decoding job on the opener's interface; the title is not shown here.
template <class T>
LProcessResult Process(LGenSourceOpenInterfaceProcess& process, T& job, const char*) {
    return Process(static_cast<LProcessInterface&>(process), job);
}

// 0 opened (source holds it), 1 stopped or cancelled, 2 failed (source holds
// the last attempt's error source). A quiet call reports no message of its
// own; the external decoders still report a missing decoder. Temporary files
// go to the opener's private folder (see LGenSourceTempWav); the folder hint
// is kept for callers and plays no part in where they go.
template <class T>
LProcessResult ProcessGenSourceOpenSource(LSoundSource& source, const char* path, T& process, bool quiet,
                                          const char* folderHint);

// A quiet, non-interactive opening under the caller's interface.
LProcessResult LGenSourceOpenProcess(LProcessInterface& process, LSoundSource& source, const char* path,
                                     const char* folderHint);

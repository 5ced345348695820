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
class LGenSourceOpenInterfaceProcess : public LProcessInterfaceNested {
public:
    LGenSourceOpenInterfaceProcess(LProcessInterface& outer, bool interactive, LNativeView* parent)
        : LProcessInterfaceNested(outer), m_interactive(interactive), m_parentWindow(parent) {}

    void SetProgressIndeterminateOn() override { m_parent.SetProgressIndeterminateOn(); }
    void SetProgressIndeterminateOff() override { m_parent.SetProgressIndeterminateOff(); }

    bool IsInteractive() const { return m_interactive; }
    LNativeView* GetParentWindow() const { return m_parentWindow; }

private:
    bool m_interactive;
    LNativeView* m_parentWindow;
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

#pragma once
// Waiting until a launched application shows itself. The launcher gives the
// program a startup id (DESKTOP_STARTUP_ID); the window layer, when there is
// one, installs a maker of watches that set the launched signal once the
// program announces that its start is complete for that id, or once a
// toplevel window of the program's process maps. Without a window layer no
// watch is made and the launch counts as done once the program runs.

#include <memory>

#include "library/system/threads/signal_object.h"

class LWaitApplicationToLaunch {
public:
    virtual ~LWaitApplicationToLaunch() = default;

    // Any thread. The watch lives until it is destroyed; the signal must
    // outlive it.
    using Maker = std::unique_ptr<LWaitApplicationToLaunch> (*)(const char* startupId, int pid,
                                                                LSignalObjectRef launched);
    static void SetMaker(Maker maker);
    // Null while no window layer watches.
    static std::unique_ptr<LWaitApplicationToLaunch> Make(const char* startupId, int pid, LSignalObjectRef launched);
};

#pragma once
// The application's process-wide state and the few services around the
// application object: the start flags, the modal window, bringing the
// application forward, the bundle's referral text.

#include "library/system/threads/signal_object.h"

class LNativeView;

// Set when the main window has closed; made before main runs.
extern LSignalObject soApplicationEventLoopFinished;

class LApplication {
public:
    static bool IsLaunchedFromScheduler() { return launchedFromScheduler; }
    static void SetLaunchedFromScheduler() { launchedFromScheduler = true; }
    static bool IsPrimaryInstance() { return primaryInstance; }
    static void SetPrimaryInstance(bool primary) { primaryInstance = primary; }
    // Nothing in this system raises the don't-quit count.
    static bool IsOkToQuit() { return dontQuitCount == 0; }
    static void SetApplicationEventLoopFinished() { soApplicationEventLoopFinished.Signal(); }

    // The exit status of the windowed run: 0 unless something that ends the
    // run failed (such as handing the command line to the running instance).
    static int GetExitStatus() { return exitStatus; }
    static void SetExitStatus(int status) { exitStatus = status; }

    // The content view of the current modal window; null outside a modal run.
    static LNativeView* GetFrontMostModalWindow();
    // view is exactly that content view (null with no modal run counts too).
    static bool IsModalWindowAvailable(LNativeView* view);
    // Unhides the application when it is hidden and brings it forward.
    static void ShowApplication();
    // The first line of the bundle's "resources/ref.txt" as UTF-8 into out
    // (260 bytes); empty when there is no such file.
    static void GetRefFromBundleRefTxt(char* out);

private:
    static inline bool launchedFromScheduler = false;
    static inline bool primaryInstance = true;
    static inline int dontQuitCount = 0;
    static inline int exitStatus = 0;
};

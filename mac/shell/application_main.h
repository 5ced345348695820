#pragma once
// The start of the application's process: the common start of every run,
// the modes that run without a window, and the windowed run on the
// application object. The program's main is one call of LApplicationMain,
// so a test program (with jobs of its own) starts the same way.
//
// Windowless modes, chosen by argument 1 of the kept command line:
//   -exe <job>                 runs the registered job; 0 when it succeeded, else 1
//   -call_launchctl_script <f> runs nothing (no launchd here); 1
//   -elevated <x>              runs nothing; 1
//   -installrelated[...] [hex] installs the related programs of the bit set,
//                              in a window of its progress when a display
//                              opens; 0
//   -crashhandler              (alone) reports the previous run's crash; 0
//   -installtoapplications     (alone, with administrator rights) copies this
//                              bundle into the system's applications folder
// "-installer" marks that the installer must run and starts windowed.

class LNativeApplicationDelegate;

// What the start calls of the parts that come later: the installer, the
// crash report and the delegate of the windowed run. Unset hooks do nothing
// (without a delegate the windowed run ends at once).
struct LApplicationStartHooks {
    void (*installSetInstallerShouldRun)() = nullptr;
    // The hexadecimal bit set of the related programs to install: shown
    // with the display open, else unseen.
    void (*installRelatedChainShow)(const char* bits) = nullptr;
    void (*installRelatedChainHandle)(const char* bits) = nullptr;
    void (*crashHandlerBugReport)() = nullptr;
    // The interface's own set-up once the display is open (image codecs,
    // the painting layer); false ends the start with status 1.
    bool (*interfaceInit)() = nullptr;
    // The application's delegate, owned by the caller of run.
    LNativeApplicationDelegate* (*makeDelegate)() = nullptr;
};
void LSetApplicationStartHooks(const LApplicationStartHooks& hooks);

// Names the main thread "MAIN" for the diagnostics, keeps the command line,
// sets the C locale from the user's and raises the open-files limit. The
// file-creation mask is left as inherited. Always true.
bool LUnixAppInitCommon(int argc, char** argv);

// The record of which program installed this one holds for one version:
// "Software"/"InstalledByVersion" empty with "InstalledBy" set gets the
// program's version; any other version deletes both.
void LApplicationInstalledByBookkeeping();

// The program's version text.
constexpr const char* kApplicationVersionText = "7.03";

// The whole process; its result is the exit status.
int LApplicationMain(int argc, char** argv);

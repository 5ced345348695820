#pragma once
// Starting other programs and applications, waiting for them, and asking
// which programs run. An application is a folder laid out as a bundle
// ("Name.app/Contents/MacOS/..." with "Contents/Info.plist"); launching it
// starts its executable as a new process in its own session. Nothing runs
// through a shell.

#include <cstdint>

#include "library/foundation/string_long.h"
#include "library/system/threads/process_interface.h"

// A running process as the process list names it: its id; 0 for none.
struct ProcessSerialNumber {
    int32_t pid = 0;
};

// The job of Process: a command line (not owned) whose first part is the
// program or bundle path and the rest its arguments, and whether to wait
// until the program has ended.
struct LProcessRunExternalExeData {
    const char* commandLine = nullptr;
    bool wait = false;
};

// Starts the program of the command line (see Process), without waiting for
// its end, respectively waiting until it has ended.
LProcessResult ProcessRunExternalApplication(LProcessInterface& progress, const char* commandLine);
LProcessResult ProcessRunExternalApplicationWaitToFinish(LProcessInterface& progress, const char* commandLine);

// A missing program: "%s doesn't exist" and 2. A bundle is launched
// (LLaunchApplicationWithCocoa; it counts as the maker's own when its
// identifier holds "com.trelmsoftware." or "com.Trelm Software.") and, when
// asked, waited for until its process has ended; a bundle without an
// identifier gives 2 with an error text. Any other program runs as a command
// (ProcessRunCommandLineProcess) and, when asked, is waited for up to two
// hours; a program that fails is not a success.
LProcessResult Process(LProcessInterface& progress, const LProcessRunExternalExeData& data);

// Launches a bundle's executable (or an executable file itself) with the
// arguments, split by the library's argument expander, and reports 0 once it
// runs, 1 when a stop was requested, 2 when it could not be launched. The
// launched program runs in its own session with /dev/null as its input.
// Every launch starts a new instance; ownMaker has no further effect here.
LProcessResult LLaunchApplicationWithCocoa(LProcessInterface& progress, const char* appPath, const char* arguments,
                                           bool ownMaker);

// A process of this user or another whose command name is name, cut to the
// 15 characters the kernel keeps of it.
bool LIsApplicationRunning(const char* name);

// The application of that name ("Name.app") is installed: in the user's
// applications folder or the system's.
bool LIsApplicationInstalled(const char* name);
// The executable inside the installed application's bundle into a 260-byte
// buffer; empty when it is not installed or its path is no ".app" bundle.
void LGetApplicationPath(const char* name, char* path);
// The program runs from a bundle: false when it was started through a link
// (the stand-in of an alias file); otherwise true when its bundle's location
// is a folder.
bool LIsApplicationBundled();
// Opens the address book application "/Applications/Address Book.app" where
// one is installed; nothing otherwise.
void LOpenAddressBook();
// The first running process whose bundle declares that creator signature
// (CFBundleSignature) and package type (CFBundlePackageType), four
// characters each, given as their 32-bit codes; false, with psn cleared,
// when none runs.
bool LGetPSNFromSignature(uint32_t signature, uint32_t type, ProcessSerialNumber& psn);

// The path's extension is exactly ".app" (case counts).
bool LIsDotAppFile(const char* path);
// out (260 bytes) = the first entry of the bundle's "Contents/MacOS" folder;
// empty when it has none.
void LExpandDotAppToPointToExecutable(char* out, const char* appPath);

// The first running process whose executable lies in the bundle at
// bundlePath (or, for a program outside any bundle, in that folder). False,
// with psn cleared, when there is none or a stop was requested at the start.
bool LGetProcessSerialNumber(LProcessInterface& progress, ProcessSerialNumber& psn, const char* bundlePath);

// Watches one running process until it ends. When the process cannot be
// watched (it runs no more), the error "%s is not running." with the file
// name of path goes to the interface and the observer is marked failed.
class LMacApplicationObserver {
public:
    LMacApplicationObserver(LProcessInterface& progress, const char* path, const ProcessSerialNumber& psn);
    ~LMacApplicationObserver();
    LMacApplicationObserver(const LMacApplicationObserver&) = delete;
    LMacApplicationObserver& operator=(const LMacApplicationObserver&) = delete;

    // 0 when the process has ended, 1 when a stop was requested, 2 when the
    // observer failed. No time limit.
    LProcessResult WaitForeverForApplicationToExit();

private:
    LProcessInterface& progress;
    int exitedFd = -1;  // polls readable once the process has ended
    char fileName[260];
    bool failed = false;
};

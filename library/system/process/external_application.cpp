/*
 * Launches programs and bundles and finds running ones by reading the /proc process list. Process
 * splits a command line into the program and its arguments. A bundle goes through
 * LLaunchApplicationWithCocoa and, when waiting, an observer of the process's exit; any other
 * program goes through the command-line runner. Launching sets a new DESKTOP_STARTUP_ID, starts
 * the program detached and waits until the kernel shows it under its name. It then waits for the
 * window layer's launch watch or for the program's end. Lookups by name, bundle path or bundle
 * signature each walk /proc and stop at the first match.
 */
#include "library/system/process/external_application.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/foundation/string_list.h"
#include "library/system/cf/cf_url.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/process/command_line_process.h"
#include "library/system/files/file.h"
#include "library/system/process/process.h"
#include "library/system/process/wait_application_to_launch.h"

namespace {

// 7,200,000 ms is two hours: the limit on a wait through the command-line runner, after which the
// runner reports a time-out and the program runs on.
constexpr unsigned int kWaitToFinishMs = 7200000;
// The kernel keeps this many characters of a command name.
constexpr size_t kCommandNameLength = 15;

// Only all-digit names are process folders; other entries in /proc, such as self, are skipped.
bool IsProcessId(const char* name) {
    if (name[0] == 0) return false;
    for (const char* c = name; *c != 0; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// Calls visit(pid) for each process in the process list until it answers
// true; false when the list cannot be read or no call answered true.
template <class Visit>
bool ForEachProcess(Visit visit) {
    DIR* folder = opendir("/proc");
    if (folder == nullptr) return false;
    bool found = false;
    // The first true answer stops the walk, so later processes are never visited.
    while (!found) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (!IsProcessId(entry->d_name)) continue;
        found = visit(int32_t(atoi(entry->d_name)));
    }
    closedir(folder);
    return found;
}

std::string ReadProcessFile(int32_t pid, const char* file) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[256];
    // At most 255 bytes are kept, which is enough for the short comm file; one trailing newline,
    // as the kernel writes it, is dropped.
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return {};
    std::string result(text, size_t(got));
    if (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

std::string ProcessCommandName(int32_t pid) { return ReadProcessFile(pid, "comm"); }

std::string ProcessExecutable(int32_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    // readlink does not terminate the text, so got sets the length; a failure, e.g. a process that
    // has ended, gives an empty string, which callers treat as no match.
    const ssize_t got = readlink(link.c_str(), target, sizeof target - 1);
    if (got <= 0) return {};
    return std::string(target, size_t(got));
}

// The bundle that holds an executable: the folder above "Contents/MacOS",
// or the executable's own folder outside a bundle.
std::string BundleOfExecutable(const std::string& executable) {
    const size_t slash = executable.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::string folder = executable.substr(0, slash);
    const std::string inside = "/Contents/MacOS";
    // Example: /a/X.app/Contents/MacOS/x gives the folder /a/X.app/Contents/MacOS, then /a/X.app;
    // /usr/bin/x gives /usr/bin.
    if (folder.size() > inside.size() && folder.compare(folder.size() - inside.size(), inside.size(), inside) == 0) {
        folder.resize(folder.size() - inside.size());
    }
    return folder;
}

std::string CanonicalPath(const char* path) {
    char resolved[PATH_MAX];
    // A path that cannot be resolved, e.g. one that no longer exists, is compared as written,
    // minus trailing slashes but never shorter than "/".
    if (realpath(path, resolved) != nullptr) return resolved;
    std::string kept = path;
    while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
    return kept;
}

// The program to start for a launch: a bundle's executable, or the path
// itself when it is an executable file.
std::string LaunchExecutable(const char* appPath) {
    // A path that is neither a bundle nor an existing file gives an empty string, which the launch
    // treats as failure.
    if (LIsDotAppFile(appPath)) {
        platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(appPath));
        if (!bundle) return {};
        return bundle->ExecutablePath();
    }
    return LFile::IsFile(appPath) ? std::string(appPath) : std::string();
}

bool IsOwnExecutable(const char* appPath) {
    CFBundleRef own = LCFURL::GetAppBundle();
    // The paths are compared as exact strings, so a path that names the same file differently is
    // not taken as this program.
    return own != nullptr && !own->ExecutablePath().empty() && own->ExecutablePath() == appPath;
}

bool IsOwnMakerIdentifier(const char* identifier) {
    // True when the identifier holds either maker prefix anywhere in it.
    return strstr(identifier, "com.trelmsoftware.") != nullptr || strstr(identifier, "com.Trelm Software.") != nullptr;
}

LProcessResult RunBundle(LProcessInterface& progress, const char* path, const char* arguments, bool wait) {
    platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(path));
    const platform::cf::String* identifier = bundle ? bundle->Identifier() : nullptr;
    // A bundle that cannot be read, or that has no identifier, fails before anything is started.
    if (identifier == nullptr) {
        progress.SetErrorF("Failed to get bundle identifier for application \"%s\"", path);
        return 2;
    }
    LProcessResult result =
        LLaunchApplicationWithCocoa(progress, path, arguments, IsOwnMakerIdentifier(identifier->CString()));
    // A failed launch, or one that is not waited for, ends here; only a waited launch goes on to
    // look for the process.
    if (result != 0 || !wait) return result;
    char name[kLPathSize];
    LFile::GetFileFromPath(name, path);
    progress.SetStatusF(0, "Waiting for %s", name);
    progress.SetStatusF(1, "%s will resume when %s has exited.", "Zephon", name);
    ProcessSerialNumber psn;
    // The process is found by the bundle its executable lies in; pid stays 0 when none is running,
    // e.g. when it has already ended.
    LGetProcessSerialNumber(progress, psn, path);
    if (psn.pid == 0) return 2;
    LMacApplicationObserver observer(progress, path, psn);
    // Waits without limit for the process's exit descriptor; only a stop request ends the wait
    // early.
    return observer.WaitForeverForApplicationToExit();
}

}  // namespace

LProcessResult ProcessRunExternalApplication(LProcessInterface& progress, const char* commandLine) {
    LProcessRunExternalExeData data;
    data.commandLine = commandLine;
    data.wait = false;
    return Process(progress, data);
}

LProcessResult ProcessRunExternalApplicationWaitToFinish(LProcessInterface& progress, const char* commandLine) {
    LProcessRunExternalExeData data;
    data.commandLine = commandLine;
    data.wait = true;
    return Process(progress, data);
}

LProcessResult Process(LProcessInterface& progress, const LProcessRunExternalExeData& data) {
    // 0 makes the runner return at once without waiting for the program.
    const unsigned int ms = data.wait ? kWaitToFinishMs : 0;
    char exe[kLPathSize];
    LStringLongTemplate<char> arguments;
    if (!LSplitExecutableAndArguments(exe, arguments, data.commandLine)) {
        // A line that cannot be split (empty, a lone quote, or a program path over 259 bytes) is
        // handed whole to the runner, which splits it by the expander's rules.
        return ProcessRunCommandLineProcess(progress, data.commandLine, ms);
    }
    if (!LFile::TestFileExists(exe)) {
        progress.SetErrorF("%s doesn't exist", exe);
        return 2;
    }
    // The bundle launch gets the arguments as one text and splits them itself.
    if (LIsDotAppFile(exe)) return RunBundle(progress, exe, arguments.c_str(), data.wait);
    // The program keeps the path it was split off as; only the rest is split.
    LStringListTemplate<char> argv;
    LCommandLineArgumentsToList(arguments.c_str(), argv);
    LStringListTemplate<char> command;
    // Example: "/opt/x" -a "b c" gives exe /opt/x, and the command becomes {/opt/x, -a, b c}.
    command.Add(exe);
    for (size_t i = 0; i < argv.GetItemCount(); ++i) command.Add(argv.GetItem(i));
    return ProcessRunCommandLineProcess(progress, command, ms);
}

namespace {

// The spawn returns as soon as the new program has its memory, a moment
// before the kernel gives the process the program's name: until then a
// look for the program by name right after its launch would miss it.
void WaitUntilRunningUnderItsName(pid_t pid, const std::string& executable, int endedFd) {
    const size_t slash = executable.find_last_of('/');
    const std::string base = executable.substr(slash == std::string::npos ? 0 : slash + 1);
    // The comm text holds at most 15 characters, so only that prefix of the file name can be
    // compared.
    const std::string name = base.substr(0, kCommandNameLength);
    // Up to 1000 tries a millisecond apart, roughly a second; the loop also ends once the program
    // has ended, which makes its pidfd readable.
    for (int tries = 0; tries < 1000; ++tries) {
        if (ProcessCommandName(pid) == name) return;
        if (endedFd >= 0) {
            pollfd ended{endedFd, POLLIN, 0};
            // A zero timeout makes this a check that does not block.
            if (poll(&ended, 1, 0) > 0) return;
        }
        usleep(1000);
    }
}

}  // namespace

LProcessResult LLaunchApplicationWithCocoa(LProcessInterface& progress, const char* appPath, const char* arguments,
                                           bool) {
    char name[kLPathSize];
    LFile::GetFileFromPath(name, appPath);
    progress.SetStatusF(0, "Launching %s", name);
    const std::string executable = LaunchExecutable(appPath);
    if (executable.empty()) return 2;
    LStringListTemplate<char> argv;
    argv.Add(executable.c_str());
    if (arguments != nullptr && arguments[0] != 0) {
        LStringListTemplate<char> split;
        LCommandLineArgumentsToList(arguments, split);
        for (size_t i = 0; i < split.GetItemCount(); ++i) argv.Add(split.GetItem(i));
    }
    // The program's startup id, for the window layer's watch of its start.
    static std::atomic<unsigned> launches{0};
    // The pid and a counter make the id differ from any other launch, here or in another process;
    // the atomic keeps two threads from taking the same number.
    const std::string startupId = "zephon-" + std::to_string(getpid()) + "-" + std::to_string(++launches);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // Any inherited DESKTOP_STARTUP_ID is dropped, so the child sees only the new one; 19 is
        // the length of that prefix.
        if (strncmp(*variable, "DESKTOP_STARTUP_ID=", 19) != 0) environment.push_back(*variable);
    }
    environment.push_back("DESKTOP_STARTUP_ID=" + startupId);
    // envp points into environment, which must stay alive and unchanged until Start has used it.
    std::vector<const char*> envp;
    for (const std::string& variable : environment) envp.push_back(variable.c_str());
    envp.push_back(nullptr);

    LSignalObject launched;
    LChildProcess child;
    if (!child.Start(argv, -1, -1, true, envp.data())) return 2;
    // Readable once the program has ended, also after it was reaped.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child.GetPid(), 0));
    WaitUntilRunningUnderItsName(child.GetPid(), executable, ended);
    std::unique_ptr<LWaitApplicationToLaunch> watch =
        LWaitApplicationToLaunch::Make(startupId.c_str(), child.GetPid(), launched);
    // The program is left to run on its own; the watch was made first, so it already follows that
    // pid.
    child.Detach();
    // When this program launches itself, the call returns at once without waiting for it to show.
    if (IsOwnExecutable(appPath)) {
        if (ended >= 0) close(ended);
        return 0;
    }
    if (watch == nullptr) {
        if (ended >= 0) close(ended);
        // The program runs once it is started; the wait only lets a stop
        // request that came meanwhile be seen.
        launched.Signal();
        return progress.ProcessWaitSignalForever(launched);
    }
    // A program that ends before it showed itself never will: waiting on
    // would last for ever.
    LSignalObjectGroup group;
    group.Add(launched);
    if (ended >= 0) group.Add(LSignalObjectRef(ended));
    LProcessResult result = progress.ProcessWaitSignalObjectGroupForever(group);
    // The group also wakes when the program ends; a 0 without the launch signal means the program
    // ended first, which counts as failure.
    if (result == 0 && !launched.IsSignaled()) result = 2;
    watch.reset();
    if (ended >= 0) close(ended);
    return result;
}

bool LIsApplicationRunning(const char* name) {
    // Only the first 15 characters are compared, as the kernel keeps no more, so a longer name
    // also matches other programs that share that prefix.
    const std::string wanted(name, strnlen(name, kCommandNameLength));
    return ForEachProcess([&](int32_t pid) { return ProcessCommandName(pid) == wanted; });
}

bool LIsDotAppFile(const char* path) {
    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, path);
    // strcmp is exact and case-sensitive, so ".APP" does not count as a bundle.
    return strcmp(extension, ".app") == 0;
}

void LExpandDotAppToPointToExecutable(char* out, const char* appPath) {
    out[0] = 0;
    char folder[kLPathSize];
    // A folder path that would be cut leaves out empty rather than naming another folder.
    if (snprintf(folder, sizeof folder, "%s/Contents/MacOS", appPath) >= int(sizeof folder)) return;
    LFile::FolderIterator entries(folder);
    // Takes the full path of the first entry the iterator gives; an invalid iterator leaves out
    // empty.
    if (entries.IsValid()) entries.GetFullPath(out);
}

bool LGetProcessSerialNumber(LProcessInterface& progress, ProcessSerialNumber& psn, const char* bundlePath) {
    psn.pid = 0;
    // A pending stop request skips the search, and pid stays 0.
    if (progress.IsToStop()) return false;
    // Both sides are compared as resolved paths, because the /proc exe link gives the real path of
    // the executable.
    const std::string wanted = CanonicalPath(bundlePath);
    return ForEachProcess([&](int32_t pid) {
        const std::string executable = ProcessExecutable(pid);
        if (executable.empty() || BundleOfExecutable(executable) != wanted) return false;
        psn.pid = pid;
        return true;
    });
}

LMacApplicationObserver::LMacApplicationObserver(LProcessInterface& progress, const char* path,
                                                 const ProcessSerialNumber& psn)
    : progress(progress) {
    LFile::GetFileFromPath(fileName, path);
    // The comm check confirms that the process still exists once the descriptor has been opened.
    if (psn.pid > 0) exitedFd = LOpenProcessWaitDescriptor(psn.pid);
    if (exitedFd < 0 || ProcessCommandName(psn.pid).empty()) {
        progress.SetErrorF("%s is not running.", fileName);
        failed = true;
    }
}

LMacApplicationObserver::~LMacApplicationObserver() {
    if (exitedFd >= 0) close(exitedFd);
}

LProcessResult LMacApplicationObserver::WaitForeverForApplicationToExit() {
    if (failed) return 2;
    // The exit descriptor is waited on like a signal object and becomes ready when the process
    // ends.
    return progress.ProcessWaitSignalForever(LSignalObjectRef(exitedFd));
}

bool LIsApplicationInstalled(const char* name) {
    char path[kLPathSize];
    return LFile::GetInstalledApplicationExePath(path, name);
}

void LGetApplicationPath(const char* name, char* path) {
    char installed[kLPathSize];
    path[0] = 0;
    if (!LFile::GetInstalledApplicationExePath(installed, name)) return;
    // Only a bundle holds an executable to point to; an installed plain program gives an empty
    // path.
    if (!LIsDotAppFile(installed)) return;
    LExpandDotAppToPointToExecutable(path, installed);
}

bool LIsApplicationBundled() {
    const char* started = LGetCommandLineArgumentCount() > 0 ? LGetCommandLineArgument(0) : nullptr;
    struct stat status;
    // A program started through a symbolic link is treated as not bundled, whatever the bundle
    // says.
    if (started != nullptr && lstat(started, &status) == 0 && S_ISLNK(status.st_mode)) return false;
    CFBundleRef bundle = LCFURL::GetAppBundle();
    return bundle != nullptr && LFile::TestFolderExists(bundle->BundlePath().c_str()) &&
           stat(bundle->BundlePath().c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void LOpenAddressBook() {
    constexpr const char* kAddressBook = "/Applications/Address Book.app";
    if (!LFile::TestFolderExists(kAddressBook)) return;
    LProcessInterfaceVoid progress;
    // Empty arguments, so the program is started with its executable only.
    LLaunchApplicationWithCocoa(progress, kAddressBook, "", false);
}

namespace {

// The four characters of a code, first character in the top byte.
std::string FourCharacters(uint32_t code) {
    std::string text(4, ' ');
    // Example: 0x41424344 gives "ABCD"; char() keeps only the low eight bits of each shift.
    for (int i = 0; i < 4; ++i) text[size_t(i)] = char(code >> (24 - 8 * i));
    return text;
}

bool InfoTextIs(const platform::cf::Bundle& bundle, const char* key, const std::string& expected) {
    // A value that is missing or is not a string fails the match.
    const platform::cf::String* text = platform::cf::As<platform::cf::String>(bundle.GetValueForInfoDictionaryKey(key));
    return text != nullptr && text->UTF8() == expected;
}

}  // namespace

bool LGetPSNFromSignature(uint32_t signature, uint32_t type, ProcessSerialNumber& psn) {
    // psn is reset first, so a pid of 0 means no match.
    psn = ProcessSerialNumber{};
    const std::string wantedSignature = FourCharacters(signature);
    const std::string wantedType = FourCharacters(type);
    return ForEachProcess([&](int32_t pid) {
        const std::string executable = ProcessExecutable(pid);
        if (executable.empty()) return false;
        // Each running process's executable is checked for a bundle whose Info values hold both
        // four-character codes; the first such process wins.
        platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateForExecutable(executable));
        if (!bundle || !InfoTextIs(*bundle.get(), "CFBundleSignature", wantedSignature) ||
            !InfoTextIs(*bundle.get(), "CFBundlePackageType", wantedType)) {
            return false;
        }
        psn.pid = pid;
        return true;
    });
}

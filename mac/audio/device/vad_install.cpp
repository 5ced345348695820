/*
 * Installs and removes the virtual device's helper and driver with administrator rights, and
 * reports whether they are in place. LVADLoad first checks the helper's version, then unloads any
 * earlier install and creates the plug-in folder. It then installs and starts the helper, through
 * systemd units when systemd serves the real root and as a directly started process otherwise,
 * copies the driver, and restarts the audio server. LVADUnload stops the helper, removes the files
 * and restarts the server. Every privileged step goes through Run, whose 0/1/2 result lets a
 * refusal of rights stop the sequence at once.
 */
#include "mac/audio/device/vad_install.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "mac/audio/device/embedded_property_list.h"
#include "mac/audio/output/sound_play_device.h"
#include "mac/audio/xpc/vad_commands.h"
#include "mac/audio/xpc/vad_locations.h"
#include "platform/cf/bundle.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/plist_file.h"

namespace cf = platform::cf;

namespace {

// The mutex and the folder are function statics, built on the first call.
std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& ApplicationFolder() {
    static std::string folder;
    return folder;
}

// lstat is used, so a symbolic link counts as existing even when its target is missing.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string PlugInFolder() {
    return LVADInstallPath(kVADPlugInFolder);
}
std::string InstalledDriver() {
    return PlugInFolder() + "/" + kVADDriverBundleName;
}
std::string InstalledHelper() {
    return LVADInstallPath(kVADHelperToolFolder) + "/" + kVADHelperLabel;
}
std::string JobList() {
    return LVADInstallPath(kVADLaunchDaemonsFolder) + "/" + kVADHelperLabel + ".plist";
}
std::string SocketUnitName() {
    return std::string(kVADHelperLabel) + ".socket";
}
std::string ServiceUnitName() {
    return std::string(kVADHelperLabel) + ".service";
}

// systemd serves the helper only for the real root; an install root of its
// own (tests) starts the helper directly.
bool UseSystemd() {
    return LVADGetInstallRoot().empty() && LIsSystemdRunning();
}

// Runs one command with the rights; 0 done, 1 the user refused, 2 failed.
// Failures are reported with the command and its exit status.
int Run(LProcessInterface& progress, LAuthorization& authorization, const std::vector<std::string>& command,
        const char* prompt, bool wait = true) {
    // The argument list skips command[0], which is resolved to a tool path below, and ends in a
    // null. Its pointers borrow command's strings, which outlive the call.
    std::vector<const char*> arguments;
    for (size_t i = 1; i < command.size(); ++i) arguments.push_back(command[i].c_str());
    arguments.push_back(nullptr);
    // The tools are the system's own, never found on the user's search path.
    char tool[260];
    LAuthorizationFindSystemTool(tool, command[0].c_str());
    int status = -1;
    const LProcessResult result =
        authorization.RunCommandWithPrivilege(progress, tool, arguments.data(), wait, prompt, status);
    // A result of 1 is taken as the user refusing the rights and 0 as a run that happened. Any
    // other result means the command could not be run.
    if (result == LProcessResult(1)) {
        progress.SetErrorF("%s: administrator rights were refused", command[0].c_str());
        return 1;
    }
    if (result != LProcessResult(0)) {
        progress.SetErrorF("%s: cannot be run with administrator rights", command[0].c_str());
        return 2;
    }
    // The exit status is only known when waiting, so a run without waiting counts as done once
    // started. The words are joined with spaces for the message, for example "systemctl
    // daemon-reload: exit status 1".
    if (wait && status != 0) {
        std::string line;
        for (const std::string& word : command) line += (line.empty() ? "" : " ") + word;
        progress.SetErrorF("%s: exit status %d", line.c_str(), status);
        return 2;
    }
    return 0;
}

// A private folder for the files that are installed with the rights.
class StagingFolder {
public:
    // mkdtemp replaces the six X characters in place and creates the folder with owner-only
    // rights. On failure the path stays empty, which callers check through Path().
    StagingFolder() {
        char pattern[] = "/tmp/zephon-install-XXXXXX";
        if (mkdtemp(pattern) != nullptr) m_path = pattern;
    }
    // Removes the folder with everything staged in it. Errors are ignored so the destructor never
    // throws.
    ~StagingFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A short write or a failing close both count as failure, since fclose flushes the buffered text.
bool WriteText(const std::string& path, const std::string& text) {
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

// The job list: what launchd would run, and what a direct start runs.
cf::OwnedRef<cf::Dictionary> MakeJobList(const std::string& helper, const std::string& applicationFolder) {
    // Each object is held by an OwnedRef while it is set into the dictionary. ProgramArguments
    // holds the helper path alone, and MachServices maps the helper label to true.
    cf::OwnedRef<cf::Dictionary> job(cf::Dictionary::CreateMutable());
    cf::OwnedRef<const cf::String> label(cf::String::CreateWithCString(kVADHelperLabel));
    job->Set("Label", label.get());
    cf::OwnedRef<const cf::String> program(cf::String::CreateWithCString(helper.c_str()));
    cf::ObjectRef programs[] = {program.get()};
    cf::OwnedRef<const cf::Array> arguments(cf::Array::Create(programs, 1));
    job->Set("ProgramArguments", arguments.get());
    cf::OwnedRef<cf::Dictionary> services(cf::Dictionary::CreateMutable());
    cf::OwnedRef<const cf::Boolean> yes(cf::Boolean::Create(true));
    services->Set(kVADHelperLabel, yes.get());
    job->Set("MachServices", services.get());
    cf::OwnedRef<cf::Dictionary> environment(cf::Dictionary::CreateMutable());
    cf::OwnedRef<const cf::String> folder(cf::String::CreateWithCString(applicationFolder.c_str()));
    environment->Set(kVADApplicationFolderVariable, folder.get());
    const std::string root = LVADGetInstallRoot();
    cf::OwnedRef<const cf::String> rootValue(cf::String::CreateWithCString(root.c_str()));
    // The install-root variable is set only for a non-empty root, as in the direct start in
    // BlessHelper.
    if (!root.empty()) environment->Set(kVADInstallRootVariable, rootValue.get());
    job->Set("EnvironmentVariables", environment.get());
    return job;
}

// A value for a unit file's quoted assignment: systemd's escapes for the
// backslash, the quote and its own '%' specifiers.
std::string UnitQuoted(const std::string& text) {
    // For example, a"b%c becomes "a\"b%%c", including the surrounding quotes.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

bool HasControlCharacters(const std::string& text) {
    for (unsigned char c : text) {
        // Bytes below 0x20 and DEL count as control characters. Bytes of 0x80 and above, as in
        // UTF-8 names, pass because c is unsigned.
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// Stops a helper that runs for the job, however it was started.
int StopHelper(LProcessInterface& progress, LAuthorization& authorization, const char* prompt) {
    // With systemd, a missing socket unit means nothing was installed, so there is nothing to stop
    // and the result is 0.
    if (UseSystemd()) {
        if (!Exists(std::string(kVADSystemdUnitFolder) + "/" + SocketUnitName())) return 0;
        return Run(progress, authorization,
                   {"systemctl", "disable", "--now", SocketUnitName(), ServiceUnitName()}, prompt);
    }
    // Only the process that runs exactly the installed helper; status 1
    // means there was none.
    std::vector<const char*> arguments = {"-x", "-f", nullptr, nullptr};
    const std::string helper = InstalledHelper();
    // arguments[2] borrows helper's buffer, which lives until the call returns.
    arguments[2] = helper.c_str();
    char pkill[260];
    LAuthorizationFindSystemTool(pkill, "pkill");
    int status = -1;
    const LProcessResult result =
        authorization.RunCommandWithPrivilege(progress, pkill, arguments.data(), true, prompt, status);
    // A refusal returns 1 and, unlike Run, sets no error text.
    if (result == LProcessResult(1)) return 1;
    // A status of 1 from pkill means that no process matched, so it counts as done, like 0.
    if (result != LProcessResult(0) || (status != 0 && status != 1)) {
        progress.SetErrorF("pkill %s: exit status %d", helper.c_str(), status);
        return 2;
    }
    return 0;
}

// Installs the helper, its job list and (with systemd) its units, and
// starts it.
int BlessHelper(LProcessInterface& progress, LAuthorization& authorization, const std::string& applicationFolder) {
    const std::string source = applicationFolder + kVADHelperInBundle;
    if (!Exists(source)) {
        progress.SetErrorF("%s: the helper is missing", source.c_str());
        return 2;
    }
    // The folder goes into the service unit's Environment line and the job list. A newline or
    // other control character would split a unit file line, and UnitQuoted does not escape these.
    if (HasControlCharacters(applicationFolder)) {
        progress.SetErrorF("%s: the application's folder name cannot be served", applicationFolder.c_str());
        return 2;
    }
    // A helper still running from before would keep the service.
    if (const int result = StopHelper(progress, authorization, kVADInstallPrompt)) return result;
    StagingFolder staging;
    const std::string jobFile = staging.Path() + "/job.plist";
    const std::string helper = InstalledHelper();
    // The empty path is checked first, because with a failed mkdtemp the job file would be written
    // to /job.plist.
    if (staging.Path().empty() ||
        !cf::WritePropertyListToFile(MakeJobList(helper, applicationFolder).get(), jobFile)) {
        progress.SetError("the helper's job list cannot be written");
        return 2;
    }
    // The folders are created first, since installing a single file does not create its parent.
    // The loop stops at the first refusal or failure.
    const std::vector<std::vector<std::string>> commands = {
        {"install", "-d", "-m", "0755", LVADInstallPath(kVADHelperToolFolder), LVADInstallPath(kVADLaunchDaemonsFolder)},
        {"install", "-m", "0755", source, helper},
        {"install", "-m", "0644", jobFile, JobList()},
    };
    for (const auto& command : commands) {
        if (const int result = Run(progress, authorization, command, kVADInstallPrompt)) return result;
    }
    // The units are staged like the job list and installed into the unit folder. daemon-reload
    // must come before enable --now so that systemd reads the new files before it starts the
    // socket.
    if (UseSystemd()) {
        const std::string socketFile = staging.Path() + "/" + SocketUnitName();
        const std::string serviceFile = staging.Path() + "/" + ServiceUnitName();
        if (!WriteText(socketFile, LVADMakeSocketUnit()) ||
            !WriteText(serviceFile, LVADMakeServiceUnit(helper, applicationFolder))) {
            progress.SetError("the helper's units cannot be written");
            return 2;
        }
        const std::string units = kVADSystemdUnitFolder;
        const std::vector<std::vector<std::string>> systemd = {
            {"install", "-m", "0644", socketFile, serviceFile, units},
            {"systemctl", "daemon-reload"},
            {"systemctl", "enable", "--now", SocketUnitName()},
        };
        for (const auto& command : systemd) {
            if (const int result = Run(progress, authorization, command, kVADInstallPrompt)) return result;
        }
        return 0;
    }
    // Without systemd the helper starts now, in a session of its own, with
    // the environment its job list gives it.
    std::vector<std::string> start = {"env", std::string(kVADApplicationFolderVariable) + "=" + applicationFolder};
    if (!LVADGetInstallRoot().empty()) {
        start.push_back(std::string(kVADInstallRootVariable) + "=" + LVADGetInstallRoot());
    }
    start.push_back(helper);
    return Run(progress, authorization, start, kVADInstallPrompt, false);
}

// Copies the application's driver beside the installed place and renames
// it into place.
int CopyDriver(LProcessInterface& progress, LAuthorization& authorization, const std::string& applicationFolder) {
    const std::string source = applicationFolder + kVADDriverInBundle;
    if (!Exists(source)) {
        progress.SetErrorF("%s: the driver is missing", source.c_str());
        return 2;
    }
    // The copy is staged as a hidden sibling inside the plug-in folder, so the final mv is a
    // rename within one file system. rm -rf first clears anything left by an interrupted copy. The
    // -- stops option parsing for paths that begin with '-'. --no-dereference copies links as
    // links. -T makes mv rename onto the destination instead of moving into it when that is a
    // directory.
    const std::string staging = PlugInFolder() + "/." + kVADDriverBundleName + ".new";
    const std::vector<std::vector<std::string>> commands = {
        {"rm", "-rf", "--", staging},
        {"cp", "-R", "--no-dereference", "--", source, staging},
        {"chmod", "-R", "go-w", "--", staging},
        {"mv", "-T", "--", staging, InstalledDriver()},
    };
    for (const auto& command : commands) {
        if (const int result = Run(progress, authorization, command, kVADInstallPrompt)) return result;
    }
    return 0;
}

}  // namespace

// A folder set through LVADSetApplicationFolder wins. The lock is released before the fallback,
// and without a main bundle the result is an empty string.
std::string LVADGetApplicationFolder() {
    {
        std::lock_guard<std::mutex> lock(FolderMutex());
        if (!ApplicationFolder().empty()) return ApplicationFolder();
    }
    const cf::Bundle* bundle = cf::Bundle::Main();
    return bundle != nullptr ? bundle->BundlePath() : std::string();
}

void LVADSetApplicationFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    // A null pointer clears the override, so later lookups fall back to the main bundle's path.
    ApplicationFolder() = folder != nullptr ? folder : "";
}

std::string LVADMakeSocketUnit() {
    // The socket lies in the service folder under the helper label. SocketMode 0666 lets every
    // user read and write it, and FileDescriptorName gives the passed descriptor the label's name.
    const std::string socket = LVADInstallPath(kVADServiceFolder) + "/" + kVADHelperLabel;
    return "[Unit]\n"
           "Description=Zephon virtual device helper socket\n\n"
           "[Socket]\n"
           "ListenSequentialPacket=" + socket + "\n"
           "SocketMode=0666\n"
           "DirectoryMode=0755\n"
           "FileDescriptorName=" + kVADHelperLabel + "\n\n"
           "[Install]\n"
           "WantedBy=sockets.target\n";
}

std::string LVADMakeServiceUnit(const std::string& helper, const std::string& applicationFolder) {
    // Requires ties the service to the socket unit. Only ExecStart and Environment carry paths, so
    // only those values are quoted.
    std::string unit = "[Unit]\n"
                       "Description=Zephon virtual device helper\n"
                       "Requires=" + SocketUnitName() + "\n\n"
                       "[Service]\n"
                       "ExecStart=" + UnitQuoted(helper) + "\n"
                       "Environment=" + UnitQuoted(std::string(kVADApplicationFolderVariable) + "=" + applicationFolder) + "\n";
    // Each peer's socket and the descriptors it may have in flight.
    unit += "LimitNOFILE=" + std::to_string(kVADHelperDescriptorLimit) + "\n";
    // NoNewPrivileges keeps the helper and its children from gaining rights through set-user-ID
    // programs.
    unit += "NoNewPrivileges=yes\n";
    return unit;
}

bool LVADIsLoaded() {
    // Loaded means that all three installed files exist and that the device list returns an index
    // above 0 for the virtual device.
    return Exists(InstalledDriver()) && Exists(InstalledHelper()) && Exists(JobList()) &&
           LSoundPlayDevice::GetListDeviceIndex(kLVirtualDeviceName) > 0;
}

bool LVADShouldInstallHelperTool() {
    // A missing part of the install, or a job list that cannot be read, always asks for an
    // install.
    if (!LVADIsLoaded()) return true;
    cf::OwnedRef<const cf::Dictionary> job(cf::CreateDictionaryFromFile(JobList()));
    if (!job) return true;
    const auto* programs = cf::As<cf::Array>(job->Get("ProgramArguments"));
    const auto* program = programs != nullptr && programs->Count() > 0 ? cf::As<cf::String>(programs->Get(0)) : nullptr;
    // The installed version is read from the executable that the job list names. Without such an
    // executable the installed version is "0".
    const std::string installed = program != nullptr ? LGetExecutableBundleVersion(program->UTF8()) : "0";
    const std::string offered = LGetExecutableBundleVersion(LVADGetApplicationFolder() + kVADHelperInBundle);
    // The install goes ahead only when the application's helper is strictly newer, so an equal
    // version keeps the current install.
    return LVADCompareVersions(offered.c_str(), installed.c_str()) > 0;
}

bool LVADLoad(LProcessInterface& progress) {
    // An up-to-date install returns true without asking for rights.
    if (!LVADShouldInstallHelperTool()) return true;
    LAuthorization authorization;
    if (!authorization.IsValid()) {
        progress.SetError("administrator rights cannot be asked for: pkexec is not installed");
        return false;
    }
    const std::string applicationFolder = LVADGetApplicationFolder();
    if (applicationFolder.empty()) {
        progress.SetError("the application's folder is not known");
        return false;
    }
    // LVADUnload returns true at once when nothing is loaded. Otherwise it removes the earlier
    // install and restarts the audio server before the new files are placed.
    if (!LVADUnload(progress, authorization)) return false;
    // Progress moves in quarters: after the unload, after the plug-in folder, after the helper,
    // and at the end.
    progress.SetProgress(0.25);
    if (!Exists(PlugInFolder()) &&
        Run(progress, authorization, {"install", "-d", "-m", "0755", PlugInFolder()}, "") != 0) {
        return false;
    }
    progress.SetProgress(0.5);
    if (BlessHelper(progress, authorization, applicationFolder) != 0) return false;
    progress.SetProgress(0.75);
    // The driver is copied only when no bundle is at the installed path. The unload above removes
    // that bundle when the earlier install was complete.
    if (!Exists(InstalledDriver()) && CopyDriver(progress, authorization, applicationFolder) != 0) return false;
    // The audio server is restarted after the driver is in place.
    if (!LVADRestartCoreAudioService(progress, authorization)) return false;
    progress.SetProgress(1.0);
    return true;
}

bool LVADUnload(LAuthorization& authorization) {
    LProcessInterfaceVoid progress;
    return LVADUnload(progress, authorization);
}

bool LVADUnload(LProcessInterface& progress, LAuthorization& authorization) {
    // When any part of the install is missing, nothing is removed and true is returned without
    // asking for rights.
    if (!LVADIsLoaded()) return true;
    bool ok = true;
    // A refusal stops at once: nothing more is removed and nothing restarted.
    switch (StopHelper(progress, authorization, kVADUninstallPrompt)) {
    case 1: return false;
    case 2: ok = false; break;
    default: break;
    }
    // The removals go on after a failure so that as much as possible is removed. ok records each
    // failure, while a refusal still stops everything at once.
    std::vector<std::vector<std::string>> commands = {
        {"rm", "-rf", "--", InstalledDriver()},
        {"rm", "-f", "--", InstalledHelper()},
        {"rm", "-f", "--", JobList()},
    };
    // The unit files are removed before daemon-reload so that systemd drops them.
    if (UseSystemd()) {
        const std::string units = kVADSystemdUnitFolder;
        commands.push_back({"rm", "-f", "--", units + "/" + SocketUnitName(), units + "/" + ServiceUnitName()});
        commands.push_back({"systemctl", "daemon-reload"});
    }
    for (const auto& command : commands) {
        switch (Run(progress, authorization, command, kVADUninstallPrompt)) {
        case 1: return false;
        case 2: ok = false; break;
        default: break;
        }
    }
    // The audio server is restarted even after a failed removal, and the result is false when
    // either step went wrong.
    return LVADRestartCoreAudioService(progress, authorization) && ok;
}

bool LVADUnload() {
    LAuthorization authorization;
    return LVADUnload(authorization);
}

bool LVADRestartCoreAudioService(LProcessInterface& progress, LAuthorization&) {
    // The audio-server host runs for this user: restarting it needs no
    // other rights.
    std::string reason;
    // The host is restarted for the calling user's id. On failure, reason carries the description
    // into the error text.
    if (LRestartCoreAudio(getuid(), reason)) return true;
    progress.SetErrorF("restarting the audio server failed: %s", reason.c_str());
    return false;
}

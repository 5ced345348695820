/*
 * Manages an autostart desktop entry that runs the program when the user logs in. The entry lives
 * in the user's config folder, and its Exec runs the path this run was started by, built with
 * LDesktopEntryExecValue. Checking reads the entry back with the desktop_entry parser and compares
 * its first Exec argument with that same path. Removing the entry sets
 * Settings/DisableLaunchAtLogin and writing it deletes that setting, so the setting is true only
 * from a successful removal until the next write.
 */
#include "library/online/launch/launch_at_login.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "library/online/launch/desktop_entry.h"
#include "library/online/launch/user_tools.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/settings/user_settings.h"

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kDisableSetting = "DisableLaunchAtLogin";
// The program path is compared as the desktop reads it, cut where a
// 260-byte buffer ends.
constexpr size_t kProgramPathSize = 259;

std::string RunProgram() {
    const char* program = LGetCommandLineRunExe();
    // A null path becomes empty, and LIsLaunchAtLogin then never matches.
    return program != nullptr ? program : "";
}

bool ReadText(const char* path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    // An unopenable file is reported as false, which keeps it apart from an empty one.
    if (!file) return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

bool HasValue(const std::string& text, const char* key, const char* expected) {
    std::string value;
    // The comparison is exact, so "True" does not match "true".
    return LDesktopEntryGetValue(text, key, value) && value == expected;
}

// The desktop would skip the entry.
bool IsSkipped(const std::string& text) {
    return HasValue(text, "Hidden", "true") || HasValue(text, "X-GNOME-Autostart-enabled", "false");
}

}  // namespace

std::string LLaunchAtLoginFolder() {
    const std::string config = LUserToolsConfigFolder();
    // An empty config folder gives an empty result, so callers test a single string.
    return config.empty() ? config : config + "/autostart";
}

std::string LLaunchAtLoginPath() {
    const std::string folder = LLaunchAtLoginFolder();
    return folder.empty() ? folder : folder + "/" + kLLaunchAtLoginLabel + ".desktop";
}

std::string LLaunchAtLoginEntryText(const char* program) {
    return std::string("[Desktop Entry]\n") +
           "Type=Application\n"
           "Name=Zephon Audio Effect Processor\n"
           "Exec=" + LDesktopEntryExecValue({program}) + "\n"
           "X-GNOME-Autostart-enabled=true\n"
           "Hidden=false\n"
           "NoDisplay=false\n";
}

bool LIsLaunchAtLogin(const char* path) {
    std::string text;
    if (path == nullptr || !ReadText(path, text)) return false;
    // All three keys must be present with exactly these values; an entry without a Hidden line,
    // for example, is false.
    if (!HasValue(text, "Type", "Application") || !HasValue(text, "X-GNOME-Autostart-enabled", "true") ||
        !HasValue(text, "Hidden", "false")) {
        return false;
    }
    std::string exec;
    if (!LDesktopEntryGetValue(text, "Exec", exec)) return false;
    const std::vector<std::string> arguments = LDesktopEntryExecArguments(exec);
    if (arguments.empty()) return false;
    const std::string program = RunProgram();
    // Only the first argument is compared; any further arguments are ignored.
    return !program.empty() && arguments[0].substr(0, kProgramPathSize) == program.substr(0, kProgramPathSize);
}

bool LIsLaunchAtLoginUser() {
    const std::string path = LLaunchAtLoginPath();
    std::string text;
    if (path.empty() || !ReadText(path.c_str(), text)) return false;
    if (IsSkipped(text)) {
        // The removal also sets the disable setting.
        LLaunchAtLoginUserRemove();
        return false;
    }
    return LIsLaunchAtLogin(path.c_str());
}

bool LLaunchAtLoginUser() {
    // The setting is deleted before the write, whether or not the write succeeds.
    LUserSettingDeleteItem(kSettingsSection, kDisableSetting);
    return LCreateLaunchAtLoginPlist(LLaunchAtLoginFolder().c_str(), LLaunchAtLoginPath().c_str());
}

bool LLaunchAtLoginUserRemove() {
    const std::string path = LLaunchAtLoginPath();
    // A missing entry answers false and leaves the setting untouched.
    if (path.empty() || unlink(path.c_str()) != 0) return false;
    LUserSettingSetBool(kSettingsSection, kDisableSetting, true);
    return true;
}

bool LCreateLaunchAtLoginPlist(const char* folder, const char* path) {
    if (folder == nullptr || path == nullptr || path[0] == 0) return false;
    if (!LUserToolsMakeFolders(folder)) return false;
    // Exec always names this run's program, whatever path is given.
    return LUserToolsWriteFile(path, LLaunchAtLoginEntryText(RunProgram().c_str()), 0644);
}

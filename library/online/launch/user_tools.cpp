/*
 * Runs the session's tools and writes the files they read: each run goes to the installed runner
 * when there is one, else to a child process of the tool found by its bare name; folder lookups
 * follow the XDG variables, and files are written whole through a temporary file renamed over the
 * target.
 */
#include "library/online/launch/user_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "library/system/files/file.h"
#include "library/system/process/authorization.h"
#include "library/system/process/process.h"

namespace {

std::atomic<LUserToolRunner> gRunner{nullptr};

int SpawnTool(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    char tool[260];
    LAuthorizationFindSystemTool(tool, argv[0].c_str());
    if (tool[0] == 0) return -1;
    // The bare name in argv[0] is replaced by the tool's found path, and the list ends with the
    // null that the start call needs.
    std::vector<const char*> arguments{tool};
    for (size_t i = 1; i < argv.size(); ++i) arguments.push_back(argv[i].c_str());
    arguments.push_back(nullptr);
    LChildProcess child;
    if (!child.Start(arguments.data()) || !child.Wait() || !child.HasExitedNormally()) return -1;
    return child.GetExitCode();
}

std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    // Only an absolute value counts; an empty or relative one falls back to the home folder, and
    // an unknown home folder gives an empty string.
    if (value != nullptr && value[0] == '/') return value;
    char home[260];
    LFile::GetUserFolder(home);
    return home[0] != 0 ? std::string(home) + "/" + fallback : std::string();
}

}  // namespace

void LUserToolSetRunner(LUserToolRunner runner) { gRunner.store(runner); }

int LUserToolRun(const std::vector<std::string>& argv) {
    const LUserToolRunner runner = gRunner.load();
    return runner != nullptr ? runner(argv) : SpawnTool(argv);
}

std::string LUserToolsConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string LUserToolsDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

bool LUserToolsMakeFolders(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    // For "/a/b" the first pass makes "/a", and the second finds no slash, makes "/a/b" from
    // substr(0, npos) and stops.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    // EEXIST also comes back for an existing file, so the end checks that the path really is a
    // folder.
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LUserToolsWriteFile(const std::string& path, const std::string& text, unsigned mode) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file with mode 0600, so the wanted mode is set before any text goes in.
    bool written = fchmod(fd, mode) == 0;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        written = put > 0;
        if (written) done += size_t(put);
    }
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

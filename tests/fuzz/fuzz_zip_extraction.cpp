// Zip archives from outside: extraction must never crash, and whatever it
// does, nothing may appear outside the target folder and no link inside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/online/zip_file.h"

namespace {

// On the first call, makes one private folder for the whole process, with mkdtemp filling in the
// XXXXXX, and returns it for every later input. If the folder cannot be made, the run aborts.
const std::string& Root() {
    static const std::string root = [] {
        char pattern[] = "/tmp/zephon-fuzz-zip-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) abort();
        return std::string(made);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = Root() + "/archive.zip";
    const std::string target = Root() + "/target";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    mkdir(target.c_str(), 0700);

    LZipFileExtractAllFiles(archive.c_str(), target.c_str());

    // After extraction the root may hold only the archive and the target. Any other name means an
    // entry landed outside the target folder.
    for (const auto& entry : std::filesystem::directory_iterator(Root())) {
        const std::string name = entry.path().filename();
        if (name != "archive.zip" && name != "target") abort();
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(target)) {
        if (entry.is_symlink()) abort();
    }
    // Removing both leaves the root empty for the next input, so the check above sees only this
    // run's output.
    std::filesystem::remove_all(target);
    unlink(archive.c_str());
    return 0;
}

// The folders the tests read: the source tree (its tests/data) and the build
// folder (the programs and files the build makes). CTest passes both in the
// environment, so neither path is compiled in and every checkout compiles the
// same text; a test program started by hand finds the build folder above
// itself and the source tree in that folder's CMakeCache.txt.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zephon_test {

namespace folders_detail {

inline std::string BuildFolderAboveProgram() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string folder(self, static_cast<size_t>(length));
    for (size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/')) {
        folder.resize(slash);
        if (access((folder + "/CMakeCache.txt").c_str(), F_OK) == 0) return folder;
    }
    return {};
}

inline std::string SourceFolderOfBuild(const std::string& build) {
    std::ifstream cache(build + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    }
    return {};
}

}  // namespace folders_detail

inline const std::string& BinaryDir() {
    static const std::string folder = [] {
        const char* set = std::getenv("ZEPHON_BINARY_DIR");
        return set != nullptr ? std::string(set) : folders_detail::BuildFolderAboveProgram();
    }();
    return folder;
}

inline const std::string& SourceDir() {
    static const std::string folder = [] {
        const char* set = std::getenv("ZEPHON_SOURCE_DIR");
        return set != nullptr ? std::string(set) : folders_detail::SourceFolderOfBuild(BinaryDir());
    }();
    return folder;
}

// The tests' own files (fixtures, fonts, corpora).
inline std::string DataDir() { return SourceDir() + "/tests/data"; }

// A program or library the tests start or load (stand-ins, peers, children).
inline std::string Program(const std::string& name) { return BinaryDir() + "/tests/fakes/" + name; }

}  // namespace zephon_test

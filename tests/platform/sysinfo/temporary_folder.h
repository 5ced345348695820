#pragma once
// A temporary folder for one test, removed with everything in it afterwards,
// and small helpers to lay out files under it like /sys does.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/zephon-sysinfo-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path; }

    // Writes a file at a path relative to the folder, making its folders.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    void Folder(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(path) / relative);
    }

    void Link(const std::string& target, const std::string& relative) const {
        const std::filesystem::path link = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_directory_symlink(target, link);
    }

private:
    std::string path;
};

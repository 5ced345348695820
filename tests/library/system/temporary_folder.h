/*
 * A test fixture base that makes a unique folder under TMPDIR (or under /tmp when TMPDIR is unset
 * or empty) in SetUp and deletes it in TearDown. Helpers write, read and inspect files below it.
 * Exists and Mode use lstat, so they describe a link itself, not its target.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards
// (links inside are removed, never followed).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

class TemporaryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/zephon-test-XXXXXX";
        // mkdtemp fills in the XXXXXX in the string's own buffer, so afterwards pattern holds the
        // created path; if creation fails, the assertion ends the test and root stays empty.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }

    void TearDown() override {
        std::error_code error;
        // Tests may leave read-only folders behind; open them up first.
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Links are skipped so that chmod never reaches outside root; 0700 lets remove_all
            // list and delete inside each folder.
            if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
        }
        // The error code overload keeps cleanup from throwing.
        std::filesystem::remove_all(root, error);
    }

    // root joined with a relative path.
    std::string Path(const std::string& relative) const { return root + "/" + relative; }

    void WriteFile(const std::string& path, const std::string& contents) const {
        std::ofstream out(path, std::ios::binary);
        out << contents;
    }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void MakeFolder(const std::string& path) const { std::filesystem::create_directories(path); }

    static bool Exists(const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0;
    }

    static mode_t Mode(const std::string& path) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) return 0;
        // Keeps the permission bits and the setuid, setgid and sticky bits, dropping the file
        // type; a missing path gives 0.
        return info.st_mode & 07777;
    }

    std::string root;
};

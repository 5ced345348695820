#pragma once
// What the tests of the external decoders and of the opener share: a private
// home and cache for each test, and stand-in decoders put in place of a
// component's program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/soundfile/decoders/decoder_components.h"
#include "library/system/threads/process_interface.h"
#include "tests/library/soundfile/soundfile_test_files.h"
#include "tests/library/system/settings_home.h"
#include "tests/test_folders.h"

namespace decoder_test {

using soundfile_test::RecordingProcess;

// HOME, the settings and the cache (so the temporary folder) in one fresh
// folder for the test.
class PrivateHome {
public:
    std::string Cache() const { return m_home.Folder() + "/cache"; }
    std::string Folder() const { return m_home.Folder(); }

private:
    TemporarySettingsHome m_home;
    soundfile_test::CacheHome m_cache{Cache()};
};

// The stand-in decoder program, linked into folder under a name that says
// what it does ("wav", "raw", "empty", "fail"), and made the component's
// program until the object goes.
class FakeDecoder {
public:
    FakeDecoder(const std::string& folder, const std::string& mode, const char* component)
        : m_path(folder + "/" + mode + "-decoder"), m_component(component) {
        const std::string program = zephon_test::Program("soundfile_fake_decoder");
        EXPECT_EQ(symlink(program.c_str(), m_path.c_str()), 0) << m_path;
        LDecoderComponentSetPath(m_component, m_path.c_str());
    }
    ~FakeDecoder() {
        LDecoderComponentSetPath(m_component, nullptr);
        unlink(m_path.c_str());
        unlink((m_path + ".args").c_str());
    }
    FakeDecoder(const FakeDecoder&) = delete;
    FakeDecoder& operator=(const FakeDecoder&) = delete;

    const std::string& Path() const { return m_path; }

    // The arguments of its last run after the program, one a line.
    std::vector<std::string> Arguments() const {
        std::ifstream in(m_path + ".args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::string m_path;
    const char* m_component;
};

// No file named PWNED anywhere below the folders: no shell ran the text
// of a file name.
inline void ExpectNothingPlanted(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            EXPECT_NE(entry.path().filename(), "PWNED") << entry.path();
        }
    }
}

}  // namespace decoder_test

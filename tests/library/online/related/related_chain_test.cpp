// The hand-over of the chosen related programs to a second copy of the
// program, seen from that copy's command line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/library/system/settings_home.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> WaitForLines(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The program lies in a folder whose name a shell would split and run: the
// copy still starts, with "-installrelated" and the mask as two arguments.
TEST(RelatedChain, TheSecondCopyGetsTheModeAndTheMaskAsSeparateArguments) {
    struct Case {
        const char* mask;  // decimal, as the stand-in reads it
        const char* hex;
    };
    TemporarySettingsHome home;
    const std::string folder = home.Folder() + "/a b's \"c\" $(touch PWNED)";
    fs::create_directories(folder);
    const std::string program = folder + "/related_chain_app";
    fs::copy_file(zephon_test::Program("related_chain_app"), program);
    for (const Case c : {Case{"5", "5"}, Case{"31", "1f"}, Case{"2684354560", "a0000000"}}) {
        const std::string log = home.Folder() + "/argv-" + c.hex + ".txt";
        std::string errors;
        EXPECT_EQ(shell_test::RunProgram({program},
                                         {{"ZEPHON_TEST_MASK", c.mask},
                                          {"ZEPHON_TEST_LOG", log},
                                          {"ASAN_OPTIONS", "detect_leaks=0"}},
                                         &errors),
                  0)
            << errors;
        EXPECT_EQ(WaitForLines(log), (std::vector<std::string>{"-installrelated", c.hex})) << c.mask;
    }
    EXPECT_FALSE(fs::exists(home.Folder() + "/PWNED"));
    EXPECT_FALSE(fs::exists("PWNED"));
}

}  // namespace

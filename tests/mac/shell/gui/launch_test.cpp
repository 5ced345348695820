// Launching an application waits until it shows itself on the display.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gui_fixture.h"
#include "library/system/process/external_application.h"
#include "tests/test_folders.h"

namespace {

class LaunchTest : public GuiTest {
protected:
    // Launches Fake.app with the arguments on a worker, as a job does, while
    // the main loop runs; the result and how long the launch took.
    static LProcessResult Launch(const char* arguments, std::chrono::milliseconds& took) {
        const std::string bundle = zephon_test::BinaryDir() + "/tests/fakes/Fake.app";
        std::atomic<bool> done{false};
        LProcessResult result;
        const auto start = std::chrono::steady_clock::now();
        std::thread worker([&] {
            LProcessInterfaceVoid job;
            result = LLaunchApplicationWithCocoa(job, bundle.c_str(), arguments, false);
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            done = true;
        });
        const bool ended = WaitFor([&] { return done.load(); }, 20000);
        worker.join();
        EXPECT_TRUE(ended);
        return result;
    }
};

TEST_F(LaunchTest, WaitsUntilTheApplicationMaps) {
    std::chrono::milliseconds took{0};
    EXPECT_EQ(Launch("500", took), 0);
    EXPECT_GE(took.count(), 500) << "the launch counted before the window mapped";
    // Let the fake end on its own.
    Pump(200);
}

TEST_F(LaunchTest, AnApplicationThatEndsAtOnceFails) {
    std::chrono::milliseconds took{0};
    EXPECT_EQ(Launch("exit", took), 2);
}

}  // namespace

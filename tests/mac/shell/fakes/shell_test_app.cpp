// The application's start with jobs of the tests' own, and the roles of an
// instance around the single-instance pipe (ZEPHON_TEST_ROLE):
//   pipe-instance  decides whether it is the primary instance with the
//                  arguments it was given; a second instance hands them
//                  over and exits with 10 + its exit status; the primary
//                  one listens and writes each record it gets to
//                  ZEPHON_TEST_OUT (the count, then each argument's length
//                  and text, one a line) until ZEPHON_TEST_RECORDS records
//                  came or ZEPHON_TEST_WAIT_MS passed, and exits 0.
// Without a role it is the application (LApplicationMain), whose start
// hooks write what they were asked to standard error ("hook installer",
// "hook related <bits>", with a display "hook related shown <bits>",
// "hook crash").

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "library/system/process/command_line_arguments.h"
#include "library/system/process/sub_process_job.h"
#include "library/system/threads/copy_data.h"
#include "mac/shell/application.h"
#include "mac/shell/application_main.h"
#include "mac/shell/main_window_link.h"
#include "mac/shell/main_window_pipe.h"
#include "platform/runloop/main_loop.h"

namespace {

class FixedJob : public LProcessAsExeRegisteredItemBase {
public:
    FixedJob(const char* name, int result) : LProcessAsExeRegisteredItemBase(name), result(result) {}
    LProcessResult ProcessAsExe(LProcessAsExeInterface&) override { return result; }

private:
    int result;
};

class RecordWriter : public LMainWindowLink {
public:
    explicit RecordWriter(FILE* out) : out(out) {}
    bool IsMainWindowValid() const override { return true; }
    void MainWindowReceivedArguments(const CopyData& record) override {
        std::fprintf(out, "%d\n", record.count);
        for (int i = 0; i < record.count; ++i)
            std::fprintf(out, "%zu %s\n", std::strlen(record.arguments[i]), record.arguments[i]);
        std::fflush(out);
        ++records;
    }
    void EvNotifyBubbleLeftClicked() override {}
    void EvNotifyBubbleClosed() override {}
    FILE* out;
    int records = 0;
};

void HookInstaller() { std::fprintf(stderr, "hook installer\n"); }
void HookRelated(const char* bits) { std::fprintf(stderr, "hook related %s\n", bits); }
void HookRelatedShown(const char* bits) { std::fprintf(stderr, "hook related shown %s\n", bits); }
void HookCrash() { std::fprintf(stderr, "hook crash\n"); }

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : fallback;
}

int PipeInstance(int argc, char** argv) {
    LUnixAppCopyCommandLineArguments(argc, argv);
    if (IsApplicationInstanceAlreadyRunning()) return 10 + LApplication::GetExitStatus();
    const char* outPath = std::getenv("ZEPHON_TEST_OUT");
    FILE* out = std::fopen(outPath != nullptr ? outPath : "/dev/null", "w");
    if (out == nullptr) return 3;
    RecordWriter writer(out);
    LSetMainWindowLink(&writer);
    LMainWindowPipeListener listener;
    listener.Start(kMainWindowPipeName, false);
    const int wanted = EnvNumber("ZEPHON_TEST_RECORDS", 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EnvNumber("ZEPHON_TEST_WAIT_MS", 10000));
    while (writer.records < wanted && std::chrono::steady_clock::now() < deadline) {
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    listener.Stop();
    LSetMainWindowLink(nullptr);
    std::fclose(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* role = std::getenv("ZEPHON_TEST_ROLE");
    if (role != nullptr && std::strcmp(role, "pipe-instance") == 0) return PipeInstance(argc, argv);
    LProcessAsExeBase::GetInstance().Register(new FixedJob("succeed", 0));
    LProcessAsExeBase::GetInstance().Register(new FixedJob("fail", 2));
    LApplicationStartHooks hooks;
    hooks.installSetInstallerShouldRun = HookInstaller;
    hooks.installRelatedChainShow = HookRelatedShown;
    hooks.installRelatedChainHandle = HookRelated;
    hooks.crashHandlerBugReport = HookCrash;
    LSetApplicationStartHooks(hooks);
    return LApplicationMain(argc, argv);
}

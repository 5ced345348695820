/*
 * Tests the crash handler in four areas: converting epoch seconds to calendar fields, refusing
 * setups that cannot be installed, and checking that each fault signal leaves exactly one report
 * and still kills the process by that signal. Faults are run in a forked child so the test process
 * survives. Each test then inspects the child's wait status and the report folder.
 */
#include "platform/crash/crash_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace crash = platform::crash;

class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/zephon-crash-XXXXXX";
        // mkdtemp fills the pattern in place; path copies the result before the array goes out of
        // scope.
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Sanitizers are disabled and inlining prevented so the store through null reaches the hardware as
// a real SIGSEGV instead of being caught by a sanitizer check.
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteToNull(volatile int* nowhere) {
    *nowhere = 1;
}

// Runs body in a child and returns its wait status.
template <class Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips the atexit handlers and stdio flushing inherited from the test process; a
        // child that reaches here was not killed.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(CrashCivilTimeTest, SecondsBecomeDates) {
    struct Case {
        long long seconds;
        crash::CivilTime time;
    };
    // Cases include the epoch, a leap day, the last second of 2099, and -1. The -1 case must fall
    // back to the previous day rather than round toward zero.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {1700000000, {2023, 11, 14, 22, 13, 20}},
        {951782400, {2000, 2, 29, 0, 0, 0}},
        {4102444799, {2099, 12, 31, 23, 59, 59}},
        {-1, {1969, 12, 31, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const crash::CivilTime t = crash::CivilTimeFromSeconds(c.seconds);
        EXPECT_EQ(t.year, c.time.year);
        EXPECT_EQ(t.month, c.time.month);
        EXPECT_EQ(t.day, c.time.day);
        EXPECT_EQ(t.hour, c.time.hour);
        EXPECT_EQ(t.minute, c.time.minute);
        EXPECT_EQ(t.second, c.time.second);
    }
}

TEST(CrashHandlerInstallTest, ASetupThatDoesNotFitInstallsNothing) {
    Folder folder;
    // A 5000-character header is expected not to fit, so installation must fail even with a valid
    // folder.
    const std::string longHeader(5000, 'x');
    crash::CrashHandlerSetup setup;
    setup.namePrefix = "Zephon";
    EXPECT_FALSE(crash::InstallCrashHandler(setup));  // no folder
    setup.folder = folder.path.c_str();
    setup.headerLines = longHeader.c_str();
    EXPECT_FALSE(crash::InstallCrashHandler(setup));
    // The SIGSEGV action is checked to lack SA_RESETHAND, as a sign that the failed installs left
    // no handler behind.
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    EXPECT_NE(current.sa_flags & SA_RESETHAND, SA_RESETHAND);
}

TEST(CrashHandlerInstallTest, EachFaultSignalWritesAReportAndEndsTheProcessBySignal) {
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        SCOPED_TRACE(signal);
        Folder folder;
        const int status = InChild([&] {
            crash::CrashHandlerSetup setup;
            setup.folder = folder.path.c_str();
            setup.namePrefix = "Zephon";
            setup.headerLines = "Process: Zephon [1]\n";
            // Exit code 3 marks an install failure, which the WIFSIGNALED assert then reports.
            if (!crash::InstallCrashHandler(setup)) _exit(3);
            // SIGSEGV comes from a real bad store; the other signals are raised directly.
            if (signal == SIGSEGV) WriteToNull(nullptr);
            raise(signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        int reports = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            ++reports;
            const std::string name = entry.path().filename().string();
            // The name is the prefix, a date, a six-digit time, a number and the .crash extension.
            EXPECT_TRUE(std::regex_match(name, std::regex(R"(Zephon_\d{4}-\d\d-\d\d-\d{6}_\d+\.crash)"))) << name;
            const std::string text = Read(entry.path());
            // The setup's header lines must come first, followed directly by a Date/Time line.
            EXPECT_TRUE(std::regex_search(
                text, std::regex(R"(^Process: Zephon \[1\]\nDate/Time: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)")))
                << text;
            EXPECT_NE(text.find("Exception Type: SIG"), std::string::npos);
        }
        EXPECT_EQ(reports, 1);
    }
}

TEST(CrashHandlerInstallTest, AFailedStartEndsTheCopyWithoutRunningExitHandlers) {
    Folder folder;
    const std::string exitMark = folder.path + "/exit-ran";
    const std::string reports = folder.path + "/reports";
    const int status = InChild([&] {
        static std::string mark;
        mark = exitMark;
        // The atexit hook writes a marker file. Its absence shows that the child ended without
        // running exit handlers, even though starting the handler program failed.
        atexit([] { std::ofstream(mark) << "ran"; });
        crash::CrashHandlerSetup setup;
        setup.folder = reports.c_str();
        setup.namePrefix = "Zephon";
        setup.headerLines = "";
        // A handler program that does not exist forces the failed start.
        setup.handlerProgram = "/nonexistent/zephon";
        setup.handlerArgument = "-crashhandler";
        if (!crash::InstallCrashHandler(setup)) _exit(3);
        WriteToNull(nullptr);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // The pause leaves time for any process started by the handler to write the marker or a report
    // before they are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(exitMark));
    // The test never creates the reports folder, and is_empty throws on a missing path. Passing
    // therefore means the handler made the folder and wrote a report there.
    EXPECT_FALSE(std::filesystem::is_empty(reports));
}

}  // namespace

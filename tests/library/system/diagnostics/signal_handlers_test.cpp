/*
 * Runs a helper program with a report path and an action name and checks how it ends. A fatal
 * signal must be noted in the report and end the child by _exit with kLDebugSignalExitCode,
 * without running exit handlers. SIGTERM and SIGINT must end it with 0, also without exit
 * handlers. Other signals return from the handler, so the child ends by its own exit and its exit
 * handlers run. RunChild gives each run its own temporary folder and removes it afterwards.
 */
#include "library/system/diagnostics/signal_handlers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "library/system/process/process.h"
#include "tests/test_folders.h"

namespace {

struct Outcome {
    bool exitedNormally;
    int code;
    std::string report;
};

// Runs the crash child with what it should do; its standard error is the
// report.
Outcome RunChild(const char* what) {
    // mkdtemp replaces the six X's in place with a unique name and creates the folder, so each run
    // gets its own report path.
    char folder[] = "/tmp/zephon-crash-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    const std::string report = std::string(folder) + "/report";
    const std::string program = zephon_test::Program("system_test_crash_child");
    const char* argv[] = {program.c_str(), report.c_str(), what, nullptr};
    LChildProcess child;
    // Returned unchanged when the child cannot be started or waited for, so the checks fail rather
    // than read a report that was never written.
    Outcome outcome{false, -1, ""};
    if (!child.Start(argv) || !child.Wait()) return outcome;
    outcome.exitedNormally = child.HasExitedNormally();
    outcome.code = child.GetExitCode();
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    outcome.report = text.str();
    // The report goes first because rmdir only removes an empty folder.
    unlink(report.c_str());
    rmdir(folder);
    return outcome;
}

TEST(SignalHandlers, AFatalSignalIsNotedAndEndsTheProcessWithItsCode) {
    struct Case {
        const char* what;
        const char* signalName;
    };
    // For abort, the action name and the expected signal name differ because abort raises SIGABRT;
    // usr1-then-SIGSEGV shows that an earlier non-fatal signal does not keep a later fatal one
    // from being handled.
    const Case cases[] = {
        {"SIGSEGV", "SIGSEGV"}, {"SIGBUS", "SIGBUS"},           {"SIGFPE", "SIGFPE"},
        {"abort", "SIGABRT"},   {"usr1-then-SIGSEGV", "SIGSEGV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = RunChild(c.what);
        // A normal exit status, rather than death by the signal, shows that the handler ended the
        // child itself.
        EXPECT_TRUE(outcome.exitedNormally) << "ended by _exit, not by the signal";
        EXPECT_EQ(outcome.code, kLDebugSignalExitCode);
        EXPECT_NE(outcome.report.find(std::string("Zephon: fatal signal ")), std::string::npos) << outcome.report;
        EXPECT_NE(outcome.report.find(std::string("(") + c.signalName + ") in thread "), std::string::npos)
            << outcome.report;
        EXPECT_EQ(outcome.report.find("exit handler ran"), std::string::npos) << "no exit handler runs in a crash";
    }
}

TEST(SignalHandlers, OnceAFatalSignalWasTakenTheHandlerReturnsAtOnce) {
    // Code 4 with no fatal line in the report means the handler returned without writing or
    // exiting, and the child then ended with its own code.
    const Outcome outcome = RunChild("twice");
    EXPECT_TRUE(outcome.exitedNormally);
    EXPECT_EQ(outcome.code, 4);
    EXPECT_EQ(outcome.report.find("fatal signal"), std::string::npos);
}

TEST(SignalHandlers, TerminateAndInterruptEndTheProcessWithZero) {
    for (const char* what : {"SIGTERM", "SIGINT"}) {
        SCOPED_TRACE(what);
        const Outcome outcome = RunChild(what);
        EXPECT_TRUE(outcome.exitedNormally);
        EXPECT_EQ(outcome.code, 0);
        // No exit handler output, so these signals also bypass the normal exit path, but they end
        // with code 0.
        EXPECT_EQ(outcome.report.find("exit handler ran"), std::string::npos);
    }
    // Other signals return from the handler.
    const Outcome other = RunChild("SIGUSR1");
    EXPECT_TRUE(other.exitedNormally);
    // Code 3 is the child's own exit, reached after the handler returned.
    EXPECT_EQ(other.code, 3);
    EXPECT_NE(other.report.find("exit handler ran"), std::string::npos) << "a normal exit runs its handlers";
}

}  // namespace

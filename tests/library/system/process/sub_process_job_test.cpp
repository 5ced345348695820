/*
 * Checks the child's side of a job protocol. LProcessAsExeInterface writes byte records to an
 * output stream, and a byte or end-of-file on its input means stop. The helpers below build each
 * record's expected bytes. The fixture writes output to a temporary file, which the test reads
 * back by offset. Input is a pipe the test can write to or close, and a subclass fixes the clock
 * so time-based limits can be tested. Later tests check the job registry and how the command line
 * is parsed. They also run the real "system_test_job_child" program over pipes.
 */
#include "library/system/process/sub_process_job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "library/system/process/process.h"
#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

// --- The bytes of the records ----------------------------------------------------

std::string Code(unsigned char code) { return std::string(1, char(code)); }

// The record is a code byte, then the text length in two bytes (low byte first), then the text.
// For example, code 128 with "bad" gives 0x80 0x03 0x00 'b' 'a' 'd'. Bits above 16 of the length
// are dropped here.
std::string TextRecord(unsigned char code, const std::string& text) {
    std::string record = Code(code);
    record += char(text.size() & 0xFF);
    record += char(text.size() >> 8);
    return record + text;
}

// The record is code 16 followed by the 8 bytes of the double's bit pattern, low byte first.
// Shifting the integer gives this order whatever the host's byte order is.
std::string ProgressRecord(double fraction) {
    uint64_t bits;
    memcpy(&bits, &fraction, sizeof bits);
    std::string record = Code(16);
    for (int i = 0; i < 8; ++i) record += char((bits >> (8 * i)) & 0xFF);
    return record;
}

const std::string kKeepAlive = Code(19);

// --- The interface over a file and a pipe, with a clock the test sets ---------------

class ClockedInterface : public LProcessAsExeInterface {
public:
    ClockedInterface(FILE* output, FILE* input) : LProcessAsExeInterface(output, input) {}
    // The clock reading, in ms, that the interface sees. It is unsigned 32-bit, so it can wrap
    // past 0xFFFFFFFF.
    uint32_t now = 5000;

protected:
    uint32_t GetTickCount() const override { return now; }
};

class ExeInterface : public testing::Test {
protected:
    // The output goes to a temporary file. The input is a pipe opened with O_CLOEXEC, so programs
    // started from this process do not inherit it. The read end is wrapped as a FILE for the
    // interface, and the write end stays a raw descriptor for Send and CloseInput. The interface
    // is made last, once both streams exist.
    void SetUp() override {
        output = tmpfile();
        ASSERT_NE(output, nullptr);
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        input = fdopen(ends[0], "r");
        inputWriter = ends[1];
        progress = std::make_unique<ClockedInterface>(output, input);
    }

    // The interface goes first, while the streams it was given are still open. CloseInput allows
    // the write end to be closed already.
    void TearDown() override {
        progress.reset();
        fclose(output);
        fclose(input);
        CloseInput();
    }

    // What was written since the last call.
    std::string Written() {
        // pread reads at an offset without moving the file position the interface writes at. Reads
        // continue until one returns 0 at the end of the data.
        std::string all;
        char block[65536];
        for (;;) {
            const ssize_t got = pread(fileno(output), block, sizeof block, off_t(read + all.size()));
            if (got <= 0) break;
            all.append(block, size_t(got));
        }
        // Advancing the offset means the next call returns only newer bytes.
        read += all.size();
        return all;
    }

    void Send(const std::string& bytes) { ASSERT_EQ(write(inputWriter, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Closing the write end gives the reader end-of-file, which the interface treats as a stop.
    // Setting -1 makes a second call, as in TearDown, do nothing.
    void CloseInput() {
        if (inputWriter >= 0) close(inputWriter);
        inputWriter = -1;
    }

    FILE* output = nullptr;
    FILE* input = nullptr;
    int inputWriter = -1;
    size_t read = 0;
    std::unique_ptr<ClockedInterface> progress;
};

struct RecordCase {
    std::string name;
    std::function<void(LProcessAsExeInterface&)> report;
    std::string expected;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.name; }

// Eight letters and a terminator. The cases below pass 8, 4 or 2 of them.
char kData[] = "ABCDEFGH";

// Each case makes one call and gives the exact bytes expected. Status levels 0 to 2 map to codes
// 129 to 131, and levels outside that range write nothing. Result 0 writes code 1 followed by the
// data. Result 1 writes code 2 with no data, even when 8 bytes are given. Any other result writes
// code 0 followed by the data.
const RecordCase kRecordCases[] = {
    {"error", [](LProcessAsExeInterface& p) { p.SetError("bad"); }, TextRecord(128, "bad")},
    {"empty_error", [](LProcessAsExeInterface& p) { p.SetError(""); }, TextRecord(128, "")},
    {"status_0", [](LProcessAsExeInterface& p) { p.SetStatus("zero", 0); }, TextRecord(129, "zero")},
    {"status_1", [](LProcessAsExeInterface& p) { p.SetStatus("one", 1); }, TextRecord(130, "one")},
    {"status_2", [](LProcessAsExeInterface& p) { p.SetStatus("two", 2); }, TextRecord(131, "two")},
    {"status_3_not_sent", [](LProcessAsExeInterface& p) { p.SetStatus("three", 3); }, ""},
    {"status_negative_not_sent", [](LProcessAsExeInterface& p) { p.SetStatus("minus", -1); }, ""},
    {"formatted_status", [](LProcessAsExeInterface& p) { p.SetStatusF(1, "%d%%", 50); }, TextRecord(130, "50%")},
    {"utf8_status", [](LProcessAsExeInterface& p) { p.SetStatus("\xC3\xA9t\xC3\xA9", 0); },
     TextRecord(129, "\xC3\xA9t\xC3\xA9")},
    {"indeterminate_on", [](LProcessAsExeInterface& p) { p.SetProgressIndeterminateOn(); }, Code(17)},
    {"indeterminate_off", [](LProcessAsExeInterface& p) { p.SetProgressIndeterminateOff(); }, Code(18)},
    {"first_progress", [](LProcessAsExeInterface& p) { p.SetProgress(0.5); }, ProgressRecord(0.5)},
    {"succeeded_with_data", [](LProcessAsExeInterface& p) { p.SetResultCode(0, kData, 8); }, Code(1) + "ABCDEFGH"},
    {"stopped_without_data", [](LProcessAsExeInterface& p) { p.SetResultCode(1, kData, 8); }, Code(2)},
    {"failed_with_data", [](LProcessAsExeInterface& p) { p.SetResultCode(2, kData, 4); }, Code(0) + "ABCD"},
    {"other_result_fails", [](LProcessAsExeInterface& p) { p.SetResultCode(7, kData, 2); }, Code(0) + "AB"},
    {"succeeded_without_data", [](LProcessAsExeInterface& p) { p.SetResultCode(0, nullptr, 0); }, Code(1)},
};

class ExeRecords : public ExeInterface, public testing::WithParamInterface<RecordCase> {};

TEST_P(ExeRecords, WritesTheRecordByteForByte) {
    GetParam().report(*progress);
    EXPECT_EQ(Written(), GetParam().expected);
}

// The generator turns each case name into the test name, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reports, ExeRecords, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Texts are cut to 65535 bytes, the most a two-byte length can hold. So 65536 and 70000 both send
// 65535.
TEST_F(ExeInterface, CutsLongTextsTo65535Bytes) {
    const struct {
        size_t length;
        size_t sent;
    } cases[] = {{65535, 65535}, {65536, 65535}, {70000, 65535}};
    for (const auto& c : cases) {
        progress->SetError(std::string(c.length, 'x').c_str());
        EXPECT_EQ(Written(), TextRecord(128, std::string(c.sent, 'x'))) << c.length;
    }
}

// With fractions under 1, a record is sent only when 250 ms or more have passed since the last one
// sent. At 5349 only 249 ms have passed, and at 5350 it is exactly 250. A fraction of 1 or more,
// such as 2.0, is always sent. So is the first record.
TEST_F(ExeInterface, SendsProgressAtMostEvery250Ms) {
    const struct {
        uint32_t now;
        double fraction;
        bool sent;
    } steps[] = {
        {5000, 0.5, true},   // the first is always sent
        {5100, 0.5, false},  // 100 ms later
        {5100, 1.0, true},   // complete is always sent, and starts a new interval
        {5349, 0.6, false}, {5350, 0.6, true}, {5351, 2.0, true}, {5352, 0.7, false},
    };
    for (const auto& s : steps) {
        progress->now = s.now;
        progress->SetProgress(s.fraction);
        EXPECT_EQ(Written(), s.sent ? ProgressRecord(s.fraction) : "") << s.now << " " << s.fraction;
    }
}

// Elapsed time is counted with unsigned wrap. From 0xFFFFFFC0 it is 64 ms to the wrap, so 0xB9 is
// 64 + 185 = 249 ms later (not sent) and 0xBA is 250 ms later (sent).
TEST_F(ExeInterface, KeepsTheProgressIntervalAcrossTheTickWrap) {
    const struct {
        uint32_t now;
        bool sent;
    } steps[] = {{0xFFFFFFC0u, true}, {0xFFFFFFF0u, false}, {0x000000B9u, false}, {0x000000BAu, true}};
    for (const auto& s : steps) {
        progress->now = s.now;
        progress->SetProgress(0.25);
        EXPECT_EQ(Written(), s.sent ? ProgressRecord(0.25) : "") << s.now;
    }
}

// The first IsToStop writes a keep-alive. A byte waiting on the input means stop until ReadData
// takes it. After that, a closed input means stop on every call. The clock never moves here, so no
// second keep-alive is written.
TEST_F(ExeInterface, StopsWhenTheParentWritesOrClosesTheInput) {
    EXPECT_FALSE(progress->IsToStop());
    EXPECT_EQ(Written(), kKeepAlive);  // the first question sends one
    Send("x");
    EXPECT_TRUE(progress->IsToStop());
    char byte;
    EXPECT_TRUE(progress->ReadData(&byte, 1));
    EXPECT_FALSE(progress->IsToStop());  // nothing is left waiting unseen
    CloseInput();
    EXPECT_TRUE(progress->IsToStop());
    EXPECT_TRUE(progress->IsToStop());
    EXPECT_EQ(Written(), "");  // no keep-alive within the second
}

// Keep-alives are sent at least 1000 ms apart, counted from the last one sent. So 6000 sends one
// and 6500 does not.
TEST_F(ExeInterface, SendsAKeepAliveAtMostOnceASecond) {
    const struct {
        uint32_t now;
        bool sent;
    } steps[] = {{5000, true}, {5000, false}, {5999, false}, {6000, true}, {6500, false}, {7000, true}};
    for (const auto& s : steps) {
        progress->now = s.now;
        EXPECT_FALSE(progress->IsToStop());
        EXPECT_EQ(Written(), s.sent ? kKeepAlive : "") << s.now;
    }
}

// ProcessWait gives result 1 when the input is closed. Even so, it writes a keep-alive.
TEST_F(ExeInterface, AWaitWithTheInputAtItsEndStopsAtOnce) {
    CloseInput();
    EXPECT_EQ(progress->ProcessWait(5000), LProcessResult(1));
    EXPECT_EQ(Written(), kKeepAlive);
    // A keep-alive sent less than a second ago is not repeated.
    progress->now += 500;
    EXPECT_EQ(progress->ProcessWait(5000), LProcessResult(1));
    EXPECT_EQ(Written(), "");
}

// Result 0 means the time passed or the signal was set, 2 means the wait for a signal timed out,
// and 1 means a stop. An empty group always times out. The signal stays set across waits, so the
// second and third waits also give 0.
TEST_F(ExeInterface, WaitsForTheTimeOrTheSignal) {
    EXPECT_EQ(progress->ProcessWait(0), LProcessResult(0));
    EXPECT_EQ(progress->ProcessWait(1), LProcessResult(0));

    LSignalObject signal;
    EXPECT_EQ(progress->ProcessWaitSignal(signal, 10), LProcessResult(2));
    signal.Signal();
    EXPECT_EQ(progress->ProcessWaitSignal(signal, 10), LProcessResult(0));
    EXPECT_EQ(progress->ProcessWaitSignalForever(signal), LProcessResult(0));

    LSignalObjectGroup empty;
    EXPECT_EQ(progress->ProcessWaitSignalObjectGroup(empty, 10), LProcessResult(2));
    LSignalObject other;
    LSignalObjectGroup group;
    group.Add(other);
    group.Add(signal);
    EXPECT_EQ(progress->ProcessWaitSignalObjectGroup(group, 10), LProcessResult(0));

    // A stop wins over a set signal.
    CloseInput();
    EXPECT_EQ(progress->ProcessWaitSignal(signal, 10), LProcessResult(1));
    EXPECT_EQ(progress->ProcessWaitSignalObjectGroup(group, 10), LProcessResult(1));
    EXPECT_EQ(progress->ProcessWaitUntilStopped(), LProcessResult(1));
}

// A zero-byte read succeeds with no input. When only 3 of the 8 bytes asked for arrive before
// end-of-file, the read fails.
TEST_F(ExeInterface, ReadsExactlyTheBytesAsked) {
    char data[8] = {};
    EXPECT_TRUE(progress->ReadData(data, 0));
    Send("12345678");
    EXPECT_TRUE(progress->ReadData(data, 8));
    EXPECT_EQ(std::string(data, 8), "12345678");
    Send("abc");
    CloseInput();
    EXPECT_FALSE(progress->ReadData(data, 8));
}

// --- The registry and the start mode ---------------------------------------------------

// The registry keeps the name's pointer: the job holds the text itself.
struct JobName {
    std::string text;
};

// Base classes are built in the order listed. JobName comes first so its string exists before the
// registered base receives its c_str pointer; swapping them would pass a pointer into an unbuilt
// string.
class NamedJob : private JobName, public LProcessAsExeRegisteredItemBase {
public:
    NamedJob(const char* name, int result)
        : JobName{name}, LProcessAsExeRegisteredItemBase(JobName::text.c_str()), result(result) {}
    LProcessResult ProcessAsExe(LProcessAsExeInterface&) override { return result; }
    int result;
};

// The registry is one instance for the whole process. Find returns the first job registered under
// an exact name, so the second job named "name" is never returned. A prefix of the name, or the
// name in other letter case, finds nothing.
TEST(ExeRegistry, FindsTheFirstJobOfAName) {
    LProcessAsExeBase& registry = LProcessAsExeBase::GetInstance();
    EXPECT_EQ(&registry, &LProcessAsExeBase::GetInstance());
    // The registry lives as long as the process: names of their own per run.
    static int run = 0;
    const std::string name = "registry-test" + std::to_string(++run);
    const std::string other = name + "-other";
    auto* first = new NamedJob(name.c_str(), 0);
    registry.Register(first);
    registry.Register(new NamedJob(name.c_str(), 2));
    registry.Register(new NamedJob(other.c_str(), 2));
    EXPECT_EQ(registry.Find(name.c_str()), first);
    EXPECT_EQ(registry.Find(name.substr(0, name.size() - 1).c_str()), nullptr);
    EXPECT_EQ(registry.Find(("REGISTRY-TEST" + std::to_string(run)).c_str()), nullptr);
    EXPECT_STREQ(registry.Find(other.c_str())->GetName(), other.c_str());
}

// None of these command lines starts a job: one has no job name, one has "-logon", one has "-exe"
// after another argument, and one writes "-EXE" in capitals. The call returns false and leaves the
// exit status at its sentinel 99.
TEST(ExeMode, OtherCommandLinesAreLeftToTheApplication) {
    const std::vector<std::vector<std::string>> cases = {
        {"prog"}, {"prog", "-exe"}, {"prog", "-logon", "job"}, {"prog", "preset.zpn", "-exe"}, {"prog", "-EXE", "job"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        // argv must be char**. The strings outlive the call, so the pointers stay valid.
        for (const std::string& a : c) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int exitStatus = 99;
        EXPECT_FALSE(LMainHandleExeMode(int(c.size()), argv.data(), exitStatus)) << c.size();
        EXPECT_EQ(exitStatus, 99);
    }
}

// --- A real child process in "-exe" mode ------------------------------------------------------

// The child's whole output and exit status. The parent writes input to the
// child; without stopAfter it then closes the child's input. With it, the
// parent waits until the output holds stopAfter, then writes stopBytes, or
// closes the child's input when there are none.
struct JobRun {
    std::string output;
    int exitStatus = -2;
};

// Starts the child with pipes for its input and output, feeds it input, optionally stops it, and
// collects all output until end-of-file. exitStatus stays -2 if a pipe cannot be made, the start
// fails, or Wait fails.
JobRun RunJob(const std::vector<std::string>& arguments, const std::string& input = "",
              const std::string& stopAfter = "", const std::string& stopBytes = "") {
    const std::string program = zephon_test::Program("system_test_job_child");
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int in[2];
    int out[2];
    JobRun run;
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return run;
    LChildProcess child;
    const bool started = child.Start(argv.data(), in[0], out[1]);
    // The parent must close its copies of the child's ends. Otherwise out[0] would never reach
    // end-of-file, because the parent would still hold a write end.
    close(in[0]);
    close(out[1]);
    if (!started) {
        close(in[1]);
        close(out[0]);
        return run;
    }
    // The write's result is ignored; (void)! silences the unused-result warning.
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    int writer = in[1];
    if (stopAfter.empty()) {
        close(writer);
        writer = -1;
    }
    char block[4096];
    for (;;) {
        // This check runs before every read, so the stop goes out as soon as the collected output
        // holds stopAfter. writer is -1 once the stop has been sent.
        if (writer >= 0 && !stopAfter.empty() && run.output.find(stopAfter) != std::string::npos) {
            if (!stopBytes.empty()) (void)!write(writer, stopBytes.data(), stopBytes.size());
            close(writer);
            writer = -1;
        }
        const ssize_t got = read(out[0], block, sizeof block);
        if (got <= 0) break;
        run.output.append(block, size_t(got));
    }
    if (writer >= 0) close(writer);
    close(out[0]);
    // The exit code is read only when Wait succeeds.
    if (child.Wait()) run.exitStatus = child.GetExitCode();
    return run;
}

// The "report" job writes one record of each kind in order. Progress 0.25 is the first progress
// record, and 1.0 is complete, so both are sent.
TEST(ExeChild, ReportsEveryRecordInOrder) {
    const JobRun run = RunJob({"-exe", "report"});
    EXPECT_EQ(run.output, TextRecord(129, "first") + TextRecord(130, "second") + TextRecord(131, "third") +
                              TextRecord(128, "bad") + Code(17) + Code(18) + ProgressRecord(0.25) +
                              ProgressRecord(1.0) + Code(1) + "RESULT!!");
    EXPECT_EQ(run.exitStatus, 0);
}

// A job that succeeds exits 0, and anything else exits 1. echo-data given only 3 of its 8 bytes
// writes a bare failure record. long-error's text arrives cut to 65535 bytes. An unknown job
// writes nothing.
TEST(ExeChild, EndsWithTheJobsResult) {
    const struct {
        std::string job;
        std::string input;
        std::string output;
        int exitStatus;
    } cases[] = {
        {"echo-data", "12345678", Code(1) + "12345678", 0},
        {"echo-data", "123", Code(0), 1},  // the input ended early
        {"fail", "", Code(0) + "FAIL", 1},
        {"long-error", "", TextRecord(128, std::string(65535, 'x')), 1},
        {"signal-defaults", "", Code(1) + std::string(5, '\x01'), 0},
        {"no-such-job", "", "", 1},
    };
    for (const auto& c : cases) {
        const JobRun run = RunJob({"-exe", c.job}, c.input, "", "");
        EXPECT_EQ(run.output, c.output) << c.job;
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.job;
    }
}

// The first keep-alive shows the job is waiting, and then the parent stops it. The test expects
// only keep-alives, then result code 2 (stopped), and exit status 1.
TEST(ExeChild, StopsWhenTheParentAsks) {
    const struct {
        std::string name;
        std::string stopBytes;
    } cases[] = {{"closing_the_input", ""}, {"writing_to_the_input", "x"}};
    for (const auto& c : cases) {
        // Stop once the job is waiting: its first keep-alive says so.
        const JobRun run = RunJob({"-exe", "wait-for-stop"}, "", kKeepAlive, c.stopBytes);
        ASSERT_GE(run.output.size(), 2u) << c.name;
        EXPECT_EQ(run.output.back(), char(2)) << c.name;  // result: stopped
        EXPECT_EQ(run.output.substr(0, run.output.size() - 1), std::string(run.output.size() - 1, char(19)))
            << c.name;
        EXPECT_EQ(run.exitStatus, 1) << c.name;
    }
}

// Without the job mode, the child writes no records and exits with 100.
TEST(ExeChild, WithoutTheModeTheApplicationStarts) {
    const std::vector<std::vector<std::string>> cases = {{}, {"-exe"}, {"-logon", "report"}};
    for (const auto& arguments : cases) {
        const JobRun run = RunJob(arguments);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.exitStatus, 100);
    }
}

}  // namespace

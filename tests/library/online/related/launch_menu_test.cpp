// The Launch menu's rows and its one program that takes a restore request.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/online/online_user_interface.h"
#include "library/online/related/application_properties.h"
#include "library/online/related/launch_menu.h"
#include "library/system/process/external_application.h"
#include "library/system/threads/named_pipe.h"
#include "tests/library/system/settings_home.h"

namespace {

namespace fs = std::filesystem;

// Counts the progress dialogs and answers without running their work.
class RecordingDialogs : public LOnlineUserInterface {
public:
    // Installs itself as the online user interface and keeps the one it replaced, which the
    // destructor puts back. Nested instances must therefore end in the reverse order of their
    // start, as scopes do.
    RecordingDialogs() { previous = LOnlineSetUserInterface(this); }
    ~RecordingDialogs() override { LOnlineSetUserInterface(previous); }
    // Records the title and answers 0 without calling the work function. A launch that reaches its
    // dialog therefore counts as a success while nothing is started.
    LProcessResult RunProgressDialog(LWindow*, const char* title,
                                     const std::function<LProcessResult(LProcessInterface&)>&) override {
        titles.push_back(title);
        return 0;
    }
    std::vector<std::string> titles;
    LOnlineUserInterface* previous = nullptr;
};

// Returns the first row marked restoreWhenRunning, or row 0 if none is marked; the row test below
// catches that case by its count of restore rows.
const LLaunchMenuRow& RestoreRow() {
    for (const LLaunchMenuRow& row : kLLaunchMenuRows) {
        if (row.restoreWhenRunning) return row;
    }
    return kLLaunchMenuRows[0];
}

// Each row's key must be a key of applicationProperties, and LLaunchMenuFind must return that very
// row by address. The set ending up as large as the row count proves the commands distinct.
// Command 1 finds no row, so running it fails.
TEST(LaunchMenuTest, ElevenProgramsOneCommandEachAndOneRestoreRow) {
    std::set<int> commands;
    int restoreRows = 0;
    for (const LLaunchMenuRow& row : kLLaunchMenuRows) {
        commands.insert(row.command);
        restoreRows += row.restoreWhenRunning ? 1 : 0;
        bool known = false;
        for (const LApplicationProperties& program : applicationProperties)
            known = known || std::strcmp(program.applicationKey, row.key) == 0;
        EXPECT_TRUE(known) << row.key;
        EXPECT_EQ(LLaunchMenuFind(row.command), &row);
    }
    EXPECT_EQ(commands.size(), size_t(kLLaunchMenuRowCount));
    EXPECT_EQ(restoreRows, 1);
    EXPECT_EQ(LLaunchMenuFind(1), nullptr);
    EXPECT_FALSE(LLaunchMenuRun(nullptr, 1));
}

TEST(LaunchMenuTest, TheRestoreJobCarriesTheArgumentOnlyWhenTheInstanceWasUnreachable) {
    // With true the job carries the quoted argument "-restore", with false no argument; the
    // referrer stays empty in both.
    const LLaunchApplication unreachable = LLaunchRestoreJob("TrelmProgram09", true);
    EXPECT_STREQ(unreachable.GetArguments(), "\"-restore\"");
    EXPECT_STREQ(unreachable.GetReferrer(), "");
    const LLaunchApplication plain = LLaunchRestoreJob("TrelmProgram09", false);
    EXPECT_STREQ(plain.GetArguments(), "");
    EXPECT_STREQ(plain.GetReferrer(), "");
    EXPECT_STREQ(plain.GetKey(), "TrelmProgram09");
}

// Each row, none of them running, opens exactly one dialog titled "Run " followed by its key; the
// final count rules out a row that opened two.
TEST(LaunchMenuTest, EveryRowNotRunningStartsUnderItsRunDialog) {
    RecordingDialogs dialogs;
    for (const LLaunchMenuRow& row : kLLaunchMenuRows) {
        EXPECT_TRUE(LLaunchMenuRun(nullptr, row.command)) << row.key;
        ASSERT_FALSE(dialogs.titles.empty());
        EXPECT_EQ(dialogs.titles.back(), std::string("Run ") + row.key);
    }
    EXPECT_EQ(dialogs.titles.size(), size_t(kLLaunchMenuRowCount));
}

// A process of the restore program's name with its single-instance pipe.
TEST(LaunchMenuTest, ARunningRestoreProgramGetsTheRequestOverItsPipeAndNoDialog) {
    TemporarySettingsHome home;
    const char* key = RestoreRow().key;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const std::string previousRuntime = runtime != nullptr ? runtime : "";
    // Points the runtime folder at the test's home, so that the pipe path made below lies there;
    // the previous value is put back at the end.
    setenv("XDG_RUNTIME_DIR", home.Folder().c_str(), 1);
    const std::string program = home.Folder() + "/" + key;
    // A copy of sleep under the key's name, started with the key as its first argument, is what
    // LIsApplicationRunning has to find; it would end by itself after 30 seconds.
    fs::copy_file("/bin/sleep", program);
    const pid_t running = fork();
    if (running == 0) {
        execl(program.c_str(), key, "30", static_cast<char*>(nullptr));
        // Reached only when execl failed; _exit leaves the child without running the test
        // framework's exit work.
        _exit(127);
    }
    ASSERT_GT(running, 0);

    char path[260];
    LNamedPipeRef::MakeFilePath(path, key, nullptr);
    ASSERT_NE(path[0], 0);
    fs::create_directories(fs::path(path).parent_path());
    // The test plays the running instance by listening, with a backlog of one, on the path
    // MakeFilePath gives for the key.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ASSERT_EQ(listen(listener, 1), 0);
    std::vector<unsigned char> received;
    // Accepts one connection and reads until the sender closes, so received holds everything sent;
    // a failed accept leaves it empty.
    std::thread reader([&] {
        const int peer = accept(listener, nullptr, nullptr);
        if (peer < 0) return;
        unsigned char chunk[4096];
        for (ssize_t got; (got = read(peer, chunk, sizeof chunk)) > 0;) received.insert(received.end(), chunk, chunk + got);
        close(peer);
    });
    // The process is seen under its name once it has replaced itself.
    for (int i = 0; i < 200 && !LIsApplicationRunning(key); ++i) usleep(10000);

    RecordingDialogs dialogs;
    EXPECT_TRUE(LLaunchMenuRun(nullptr, RestoreRow().command));
    // Wakes the reader when nothing connected.
    shutdown(listener, SHUT_RDWR);
    reader.join();
    close(listener);
    // Kills and reaps the sleeper before the environment is restored and the checks run.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    if (runtime != nullptr) {
        setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_TRUE(dialogs.titles.empty());
    // The record has the fixed size, with the key at offset 4 and the argument 260 bytes further
    // on, the same layout related_test checks over a socket pair.
    ASSERT_EQ(received.size(), kLLaunchInstanceRecordSize);
    EXPECT_STREQ(reinterpret_cast<const char*>(received.data() + 4), key);
    EXPECT_STREQ(reinterpret_cast<const char*>(received.data() + 4 + 260), "-restore");
}

}  // namespace

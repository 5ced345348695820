/*
 * Exercises starting, launching and watching external programs, using .app bundle folders built on
 * the fly around a copy of the test child program. MakeBundle and MakeSignedBundle write
 * Contents/MacOS/child and, when asked, an Info.plist. Tests then start them with
 * ProcessRunExternalApplication, its wait-to-finish variant or LLaunchApplicationWithCocoa, and
 * find the started process with LGetProcessSerialNumber or LGetPSNFromSignature, watching it with
 * LMacApplicationObserver. Children that must stay alive block on a FIFO until the test releases
 * it, then create a done file that proves they ran to the end. As the cases use LProcessResult, 0
 * means success, 1 a requested stop and 2 failure.
 */
#include "library/system/process/external_application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "library/system/process/command_line_arguments.h"
#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

using child_test::TempFolder;

// Each bundle gets its own copy of this program as its executable.
const std::string kChild = zephon_test::Program("system_test_child");

// A bundle folder name.app whose executable is a copy of the test child.
// Without an identifier it has no Info.plist.
std::string MakeBundle(const TempFolder& folder, const std::string& name, const char* identifier) {
    // The executable is always named child, matching the CFBundleExecutable key, and the tests
    // expect resolved paths ending in Contents/MacOS/child.
    const std::string bundle = folder.Path(name);
    const std::string macos = bundle + "/Contents/MacOS";
    std::filesystem::create_directories(macos);
    std::filesystem::copy_file(kChild, macos + "/child");
    if (identifier != nullptr) {
        std::ofstream(bundle + "/Contents/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>"
            << identifier
            << "</string>"
               "<key>CFBundleExecutable</key><string>child</string>"
               "</dict></plist>\n";
    }
    return bundle;
}

// Only a lowercase .app at the very end of the whole path counts: .APP, .app.zip and a .app folder
// in the middle are rejected, while a bare relative name qualifies and an empty path does not.
TEST(DotAppFile, TellsABundlePathByItsExactExtension) {
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"/Applications/Zephon.app", true}, {"Zephon.app", true},       {"/Applications/Zephon.APP", false},
        {"/x/Zephon.app.zip", false},       {"/x/Zephon", false},       {"", false},
        {"/x.app/Zephon", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LIsDotAppFile(c.path), c.expected) << c.path;
}

TEST(DotAppFile, PointsIntoTheBundlesExecutableFolder) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Tool.app", nullptr);
    std::filesystem::create_directories(folder.Path("Empty.app/Contents/MacOS"));
    // Prefilled so the empty results below prove failure writes an empty string instead of leaving
    // the buffer as it was.
    char out[260] = "stale";
    LExpandDotAppToPointToExecutable(out, bundle.c_str());
    EXPECT_EQ(std::string(out), bundle + "/Contents/MacOS/child");
    // A bundle whose MacOS folder is empty and one that does not exist both give an empty string.
    LExpandDotAppToPointToExecutable(out, folder.Path("Empty.app").c_str());
    EXPECT_STREQ(out, "");
    LExpandDotAppToPointToExecutable(out, folder.Path("Missing.app").c_str());
    EXPECT_STREQ(out, "");
}

TEST(RunExternal, AMissingProgramIsNamedInTheError) {
    TempFolder folder;
    const std::string missing = folder.Path("missing");
    child_test::Recording progress;
    // The command line is split at the blank, so only the program part is named in the error; a
    // missing program gives 2 with exactly one message.
    EXPECT_EQ(ProcessRunExternalApplication(progress, (missing + " -x").c_str()), LProcessResult(2));
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0], missing + " doesn't exist");
}

TEST(RunExternal, ABundleWithoutIdentifierIsRefused) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Plain.app", nullptr);
    child_test::Recording progress;
    // A bundle without Info.plist is refused with 2 and one message quoting its path.
    EXPECT_EQ(ProcessRunExternalApplication(progress, ("\"" + bundle + "\"").c_str()), LProcessResult(2));
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0], "Failed to get bundle identifier for application \"" + bundle + "\"");
}

TEST(RunExternal, AProgramRunsWithItsArgumentsAndFailureIsNoSuccess) {
    TempFolder folder;
    // A folder name with a blank checks that the quoted program path stays one word.
    const std::string spaced = folder.Path("with blank");
    std::filesystem::create_directories(spaced);
    const std::string program = spaced + "/child";
    std::filesystem::copy_file(kChild, program);
    const std::string out = folder.Path("args");
    // When waited for, a non-zero exit and death by signal both map to 2 rather than to the
    // child's own code.
    const struct {
        std::string arguments;
        bool wait;
        int result;
    } cases[] = {
        {"exit 0", true, 0},
        {"exit 3", true, 2},
        {"kill-self", true, 2},
        {"exit 3", false, 0},  // not waited for: started is all that is known
    };
    for (const auto& c : cases) {
        child_test::Recording progress;
        const std::string line = "\"" + program + "\" " + c.arguments;
        const LProcessResult result = c.wait ? ProcessRunExternalApplicationWaitToFinish(progress, line.c_str())
                                             : ProcessRunExternalApplication(progress, line.c_str());
        EXPECT_EQ(result, LProcessResult(c.result)) << c.arguments;
    }
    child_test::Recording progress;
    // The child writes each argument on its own line: the quoted "a b" arrives as one argument and
    // $(id) arrives literally, so no shell expands the line.
    const std::string line = "\"" + program + "\" args-to-file " + out + " \"a b\" $(id)";
    EXPECT_EQ(ProcessRunExternalApplicationWaitToFinish(progress, line.c_str()), LProcessResult(0));
    EXPECT_EQ(child_test::ReadFile(out), "a b\n$(id)\n");
}

TEST(LaunchApplication, LaunchesTheBundlesExecutableWithItsArguments) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Tool.app", "org.example.tool");
    const std::string fifo = folder.Path("fifo");
    const std::string done = folder.Path("done");
    // The FIFO keeps the child alive until ReleaseFifo, so LIsApplicationRunning can see it by its
    // executable name child.
    ASSERT_TRUE(child_test::MakeFifo(fifo));
    child_test::Recording progress;
    EXPECT_EQ(LLaunchApplicationWithCocoa(progress, bundle.c_str(), ("wait-fifo " + fifo + " " + done).c_str(), false),
              LProcessResult(0));
    // The status message names the bundle by its last path component only.
    EXPECT_EQ(progress.status[0], "Launching Tool.app");
    EXPECT_TRUE(LIsApplicationRunning("child"));
    ASSERT_TRUE(child_test::ReleaseFifo(fifo));
    EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::FileExists(done); }));
}

TEST(LaunchApplication, AStopRequestIsSeenUnlessItIsThisProgram) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Tool.app", "org.example.tool");
    child_test::StopRequested progress;
    // With a stop already requested, launching the bundle gives 1.
    EXPECT_EQ(LLaunchApplicationWithCocoa(progress, bundle.c_str(), "exit 0", false), LProcessResult(1));
    // This program itself is not waited for at all.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(LLaunchApplicationWithCocoa(progress, self.c_str(), "--gtest_list_tests --gtest_filter=None", false),
              LProcessResult(0));
}

TEST(LaunchApplication, NothingToLaunchFails) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("Empty.app"));
    child_test::Recording progress;
    const std::string cases[] = {folder.Path("Missing.app"), folder.Path("Empty.app"), folder.Path("missing")};
    for (const std::string& path : cases) {
        // A missing bundle, a bundle without Contents and a missing plain file all give 2, and
        // none of them records an error message.
        EXPECT_EQ(LLaunchApplicationWithCocoa(progress, path.c_str(), "", true), LProcessResult(2)) << path;
    }
    EXPECT_TRUE(progress.errors.empty());
}

TEST(RunExternal, WaitsUntilTheLaunchedBundleHasEnded) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Tool.app", "com.trelmsoftware.tool");
    const std::string fifo = folder.Path("fifo");
    const std::string done = folder.Path("done");
    ASSERT_TRUE(child_test::MakeFifo(fifo));
    child_test::Recording progress;
    // Starts at 2 so a waiter that never assigns shows as failure.
    LProcessResult result = 2;
    // The wait blocks until the child ends, so it runs on its own thread while the main thread
    // releases the FIFO.
    std::thread waiter([&] {
        const std::string line = "\"" + bundle + "\" wait-fifo " + fifo + " " + done;
        result = ProcessRunExternalApplicationWaitToFinish(progress, line.c_str());
    });
    // The second wait is the one for the program's end: the program was found
    // and is watched, so it may end now.
    EXPECT_TRUE(child_test::WaitUntil([&] { return progress.signalWaits.load() >= 2; }));
    EXPECT_TRUE(child_test::ReleaseFifo(fifo));
    waiter.join();
    // It returned only after the program had ended, so its file is there.
    EXPECT_EQ(result, LProcessResult(0));
    EXPECT_TRUE(child_test::FileExists(done));
    // The waiting message comes first and the resume notice second.
    EXPECT_EQ(progress.status[0], "Waiting for Tool.app");
    EXPECT_EQ(progress.status[1], "Zephon will resume when Tool.app has exited.");
    EXPECT_TRUE(progress.errors.empty());
}

TEST(RunningProcesses, FindsAProcessByTheBundleOfItsExecutable) {
    TempFolder folder;
    const std::string bundle = MakeBundle(folder, "Tool.app", "org.example.tool");
    const std::string fifo = folder.Path("fifo");
    const std::string done = folder.Path("done");
    ASSERT_TRUE(child_test::MakeFifo(fifo));
    child_test::Recording progress;
    ASSERT_EQ(LLaunchApplicationWithCocoa(progress, bundle.c_str(), ("wait-fifo " + fifo + " " + done).c_str(), false),
              LProcessResult(0));
    ProcessSerialNumber psn;
    EXPECT_TRUE(LGetProcessSerialNumber(progress, psn, bundle.c_str()));
    EXPECT_GT(psn.pid, 0);
    // A trailing slash on the bundle path still matches the same process.
    EXPECT_TRUE(LGetProcessSerialNumber(progress, psn, (bundle + "/").c_str()));

    // The observer sees it end.
    LMacApplicationObserver observer(progress, bundle.c_str(), psn);
    // The observer is built before the release, so it watches a live process and its wait returns
    // 0 when the child ends.
    ASSERT_TRUE(child_test::ReleaseFifo(fifo));
    EXPECT_EQ(observer.WaitForeverForApplicationToExit(), LProcessResult(0));
    EXPECT_TRUE(progress.errors.empty());

    ProcessSerialNumber none;
    // Preset to 5 so the 0 afterwards shows a failed lookup clears the pid.
    none.pid = 5;
    EXPECT_FALSE(LGetProcessSerialNumber(progress, none, folder.Path("Other.app").c_str()));
    EXPECT_EQ(none.pid, 0);
    // Even for the running bundle, a requested stop makes the lookup fail and clear the pid.
    child_test::StopRequested stopped;
    none.pid = 5;
    EXPECT_FALSE(LGetProcessSerialNumber(stopped, none, bundle.c_str()));
    EXPECT_EQ(none.pid, 0);
}

TEST(RunningProcesses, AnObserverOfNoProcessFails) {
    child_test::Recording progress;
    ProcessSerialNumber psn;  // no process
    // A default ProcessSerialNumber stands for no process here: the wait gives 2 with one error
    // naming the bundle's last component.
    LMacApplicationObserver observer(progress, "/Applications/Gone.app", psn);
    EXPECT_EQ(observer.WaitForeverForApplicationToExit(), LProcessResult(2));
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0], "Gone.app is not running.");
}

TEST(RunningProcesses, TellsWhetherAProgramOfThatNameRuns) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename();
    // The 15-character prefix matches because Linux keeps at most 15 characters of a command name;
    // a 5-character prefix matches only if the whole name is no longer, so a shorter partial name
    // is not accepted.
    const struct {
        std::string name;
        bool expected;
    } cases[] = {
        {self, true},  // names longer than the kernel keeps are cut alike
        {self.substr(0, 15), true},
        {"zephon-no-such-program", false},
        {self.substr(0, 5), self.size() <= 5},
    };
    for (const auto& c : cases) EXPECT_EQ(LIsApplicationRunning(c.name.c_str()), c.expected) << c.name;
}

}  // namespace

namespace {

// A bundle whose Info.plist also declares a creator signature and a package
// type.
std::string MakeSignedBundle(const TempFolder& folder, const std::string& name, const char* signature,
                             const char* type) {
    // Unlike MakeBundle it always writes Info.plist, with a fixed identifier plus the given
    // signature and package type.
    const std::string bundle = folder.Path(name);
    std::filesystem::create_directories(bundle + "/Contents/MacOS");
    std::filesystem::copy_file(kChild, bundle + "/Contents/MacOS/child");
    std::ofstream(bundle + "/Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>org.example.signed</string>"
           "<key>CFBundleExecutable</key><string>child</string>"
           "<key>CFBundleSignature</key><string>"
        << signature << "</string><key>CFBundlePackageType</key><string>" << type
        << "</string></dict></plist>\n";
    return bundle;
}

// Packs four characters big-endian with the first in the top byte, so "ABCD" gives 0x41424344;
// going through uint8_t stops characters above 127 from sign-extending into the higher bytes.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Points HOME at a folder for one test.
class HomeFolder {
public:
    // Records whether HOME was set at all, so the destructor can unset it instead of setting an
    // empty value.
    explicit HomeFolder(const std::string& path) {
        const char* old = getenv("HOME");
        hadHome = old != nullptr;
        if (hadHome) oldHome = old;
        setenv("HOME", path.c_str(), 1);
    }
    ~HomeFolder() {
        if (hadHome) {
            setenv("HOME", oldHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

private:
    bool hadHome = false;
    std::string oldHome;
};

}  // namespace

TEST(InstalledApplications, FoundInTheUsersApplicationsFolder) {
    TempFolder folder;
    // With HOME pointing at the temporary folder, its Applications subfolder plays the user's
    // applications folder.
    HomeFolder home(folder.path);
    std::filesystem::create_directories(folder.Path("Applications"));
    MakeBundle(folder, "Applications/Tool.app", "org.example.tool");
    EXPECT_TRUE(LIsApplicationInstalled("Tool.app"));
    EXPECT_FALSE(LIsApplicationInstalled("Missing.app"));

    // Prefilled so the empty result for the missing bundle shows the buffer is cleared.
    char path[260] = "stale";
    LGetApplicationPath("Tool.app", path);
    EXPECT_EQ(std::string(path), folder.Path("Applications/Tool.app/Contents/MacOS/child"));
    LGetApplicationPath("Missing.app", path);
    EXPECT_STREQ(path, "");

    LOpenAddressBook();  // none is installed here: nothing happens
}

TEST(InstalledApplications, ARunningApplicationIsFoundByItsSignatureAndType) {
    TempFolder folder;
    const std::string bundle = MakeSignedBundle(folder, "Signed.app", "ZtSt", "APPL");
    const std::string fifo = folder.Path("fifo");
    ASSERT_TRUE(child_test::MakeFifo(fifo));
    ProcessSerialNumber psn;
    psn.pid = 5;
    // Before the launch nothing with this signature runs, and the preset pid is reset to 0.
    EXPECT_FALSE(LGetPSNFromSignature(FourCharCode("ZtSt"), FourCharCode("APPL"), psn));
    EXPECT_EQ(psn.pid, 0);

    child_test::Recording progress;
    ASSERT_EQ(LLaunchApplicationWithCocoa(progress, bundle.c_str(), ("wait-fifo " + fifo + " " + folder.Path("done")).c_str(),
                                          false),
              LProcessResult(0));
    EXPECT_TRUE(LGetPSNFromSignature(FourCharCode("ZtSt"), FourCharCode("APPL"), psn));
    EXPECT_GT(psn.pid, 0);
    ProcessSerialNumber byBundle;
    LGetProcessSerialNumber(progress, byBundle, bundle.c_str());
    // The signature lookup and the bundle lookup must find the same process.
    EXPECT_EQ(psn.pid, byBundle.pid);
    EXPECT_FALSE(LGetPSNFromSignature(FourCharCode("ZtSt"), FourCharCode("FNDR"), psn)) << "another type";
    EXPECT_FALSE(LGetPSNFromSignature(FourCharCode("ztst"), FourCharCode("APPL"), psn)) << "signatures match exactly";

    LMacApplicationObserver observer(progress, bundle.c_str(), byBundle);
    ASSERT_TRUE(child_test::ReleaseFifo(fifo));
    EXPECT_EQ(observer.WaitForeverForApplicationToExit(), LProcessResult(0));
}

TEST(InstalledApplications, AProgramStartedThroughALinkIsNotBundled) {
    // The test program itself: its bundle is the folder it lies in.
    EXPECT_TRUE(LIsApplicationBundled());
    // readlink does not terminate its result, so one byte is kept free for the 0 written below.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = 0;
    char* direct[] = {self, nullptr};
    // With argv[0] being the real executable path the program counts as bundled; an argv[0] that
    // is a link elsewhere makes it unbundled.
    LUnixAppCopyCommandLineArguments(1, direct);
    EXPECT_TRUE(LIsApplicationBundled());

    TempFolder folder;
    std::string link = folder.Path("alias");
    std::filesystem::create_symlink(self, link);
    char* throughLink[] = {link.data(), nullptr};
    LUnixAppCopyCommandLineArguments(1, throughLink);
    EXPECT_FALSE(LIsApplicationBundled());
}

/*
 * Tests the bug-report and crash-upload paths against a loopback TLS server and a page recorder.
 * The pure text builders come first: upload names, machine data, bug page addresses and the fault
 * record. Then uploads of a single report, the hang detector's bug report and the crash handler's
 * asking and waiting loop. Last, a forked child really crashes under the installed handler. Later
 * steps pick up the report that crash left and upload it. Each test starts from a fresh
 * DiagnosticsHome; tests that change the crash handler's wait put kLCrashHandlerWaitMs and
 * kLCrashHandlerLooks back before they end.
 */
#include "library/online/diagnostics/bug_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "library/online/diagnostics/crash_report_search.h"
#include "library/online/diagnostics/exception_handler_installer.h"
#include "library/online/http_client.h"
#include "library/online/maker_hosts.h"
#include "library/system/info/crash_report_data.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/online/diagnostics/diagnostics_test_support.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"

namespace {

using diagnostics_test::DiagnosticsHome;
using diagnostics_test::PageRecorder;
using diagnostics_test::ScriptedInterface;
using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::ReadFile;
using online_test::TemporaryFolder;
using online_test::TestInterface;
using online_test::TrustTestAuthority;
using online_test::WriteFile;

// Formats the current local time with strftime into a 64-byte buffer; the formats used here are
// far shorter than that.
std::string Today(const char* format) {
    char text[64];
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(text, sizeof text, format, &local);
    return text;
}

// The sanitizers would catch the store themselves and end the process
// their own way.
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteToNull(volatile int* nowhere) {
    *nowhere = 1;
}

// A report of this program in its reports folder, dated now.
std::string WriteOwnReport(const std::string& name) {
    // The report goes into the folder LCrashReportGetFolder names, with a header from
    // MakeReportHeader for this program's executable path. The Date/Time line holds local time
    // now, so the search counts it as fresh. The path is returned so a test can check whether the
    // report was kept or deleted.
    char folder[260];
    LCrashReportGetFolder(folder);
    LCrashReportIdentity identity;
    LCrashReportGetIdentity(identity);
    const std::string path = std::string(folder) + "/" + name;
    WriteFile(path, LExceptionHandlerInstaller::MakeReportHeader(kLZephonCrashHandlerIdentity, 1, identity.exePath) +
                        "Date/Time: " + Today("%Y-%m-%d %H:%M:%S") + "\n");
    return path;
}

TEST(BugReportTextTest, TheUploadNameIsInUTC) {
    char name[260];
    LDebugMakeCrashUploadName(name, sizeof name, 1700000000, 42);  // 2023-11-14 22:13:20 UTC
    EXPECT_STREQ(name, "Mac_Zephon_2023-11-14-22-13-20-0042.crash");
    // Time zero gives the epoch itself, and 9999 shows the counter fills exactly four digits.
    LDebugMakeCrashUploadName(name, sizeof name, 0, 9999);
    EXPECT_STREQ(name, "Mac_Zephon_1970-01-01-00-00-00-9999.crash");
}

// With a dump name the data starts with dump=name; with an empty name the dump key is left out
// entirely and the data starts at memfrhp. The doubled ampersand before memphys is expected
// literally.
TEST(BugReportTextTest, TheMachineDataNamesTheDumpFirst) {
    char text[8194];
    {
        // Each writer lives in its own block, so the second call gets a fresh writer at the start
        // of the buffer and neither is alive when text is read.
        LFixedLengthStringWriterTemplate<char> writer(text, sizeof text);
        LDebugGetMachineDataForCrashReport(writer, "Mac_Zephon_x.crash", 12, 34);
    }
    EXPECT_EQ(std::string(text).rfind("dump=Mac_Zephon_x.crash&memfrhp=12&memfrlg=34&&memphys=", 0), 0u) << text;
    {
        LFixedLengthStringWriterTemplate<char> writer(text, sizeof text);
        LDebugGetMachineDataForCrashReport(writer, "", 12, 34);
    }
    EXPECT_EQ(std::string(text).rfind("memfrhp=12&memfrlg=34&&memphys=", 0), 0u) << text;
}

// The iid is percent-encoded: in the second case '+', '/', '=' and '&' become %2B, %2F, %3D and
// %26, while letters, digits, '-' and '_' pass unchanged. The OS version becomes four digits with
// the minor padded to two, so 11 and 2 give 1102. An empty iid still yields "iid=".
TEST(BugReportTextTest, ThePageAddressEncodesTheId) {
    DiagnosticsHome home;
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    struct Case {
        const char* iid;
        int major, minor;
        const char* tail;
    };
    const Case cases[] = {
        {"AbC-9_x", 10, 15, "xi=AbTermOrHang-Mac1015&iid=AbC-9_x&data=D&rdf=R"},
        {"a+b/c=&x", 11, 2, "xi=AbTermOrHang-Mac1102&iid=a%2Bb%2Fc%3D%26x&data=D&rdf=R"},
        {"", 12, 0, "xi=AbTermOrHang-Mac1200&iid=&data=D&rdf=R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iid);
        char url[8194];
        LDebugMakeBugReportURL(url, sizeof url, c.iid, "D", "R", c.major, c.minor);
        EXPECT_EQ(std::string(url),
                  std::string("https://www.maker.test/software/bug.html?software=Zephon&version=7.03&") + c.tail);
    }
    char shortUrl[20];
    LDebugMakeBugReportURL(shortUrl, sizeof shortUrl, "x", "D", "R", 10, 15);
    EXPECT_STREQ(shortUrl, "https://www.maker.t");
}

// Starting from "old" shows the record is overwritten with an empty string when nothing is stored
// and also when Time is 0. With a real time, id, th and cs are joined as a query and encoded
// again. A space becomes %20 and then %2520, and the '&' inside a value becomes %2526. The joining
// '=' and '&' are encoded once, as %3D and %26. The cs field is empty because no setting for it
// was written.
TEST(BugReportTextTest, TheFaultRecordIsEncodedTwice) {
    DiagnosticsHome home;
    char record[260] = "old";
    LRDFaultGetLatest(record);
    EXPECT_STREQ(record, "");
    LUserSettingSetString("RDF", "ID", "a b");
    LUserSettingSetString("RDF", "Thread", "MAIN&1");
    LUserSettingSetInt("RDF", "Time", 0);
    LRDFaultGetLatest(record);
    EXPECT_STREQ(record, "");
    LUserSettingSetInt("RDF", "Time", 1700000000);
    LRDFaultGetLatest(record);
    EXPECT_STREQ(record, "id%3Da%2520b%26th%3DMAIN%25261%26cs%3D");
}

class CrashUploadTest : public testing::Test {
protected:
    // Starts a TLS loopback server that answers exactly one request with the given response, and
    // points the crash upload host at it.
    void Serve(const std::string& response) {
        ServerOptions options;
        options.tls = true;
        server = std::make_unique<LoopbackServer>(std::vector<Exchange>{Exchange::Answer(response)}, options);
        LMakerHosts::Set(LMakerHostRole::CrashUploadServer, server->Host().c_str());
    }

    DiagnosticsHome home;
    TrustTestAuthority trust;
    TemporaryFolder folder;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(CrashUploadTest, ATakenReportIsSentWholeAndDeleted) {
    const std::string report = folder.Path("Zephon_1.crash");
    // The explicit 19 covers the 16-character process line plus three raw bytes, so the body check
    // proves non-text bytes travel unchanged.
    const std::string bytes = std::string("Process: Zephon\n\x01\x02\xff", 19) + "end";
    WriteFile(report, bytes);
    Serve("HTTP/1.0 200 OK\r\n\r\n");
    TestInterface iface;
    int status = 0;
    // A return of 0 with status 200 means the upload succeeded; the body must be a single
    // multipart part named "file", carrying the upload name as its filename.
    EXPECT_EQ(LDebugUploadCrashReport(iface, report.c_str(), "Mac_Zephon_a.crash", status), 0);
    EXPECT_EQ(status, 200);
    ASSERT_TRUE(server->WaitUntilDone());
    const std::string request = server->Requests().at(0);
    EXPECT_EQ(request.rfind("POST /minidumpupload HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find(std::string("Content-Type: multipart/form-data; boundary=") + kLHTTPFormBoundary),
              std::string::npos);
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    EXPECT_EQ(body, std::string("--") + kLHTTPFormBoundary +
                        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Mac_Zephon_a.crash\"\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n" +
                        bytes + "\r\n--" + kLHTTPFormBoundary + "--\r\n");
    EXPECT_FALSE(std::filesystem::exists(report));
}

TEST_F(CrashUploadTest, AFailedUploadKeepsTheReport) {
    const std::string report = folder.Path("Zephon_1.crash");
    WriteFile(report, "report");
    Serve("HTTP/1.0 500 Internal Server Error\r\n\r\n");
    TestInterface iface;
    int status = 0;
    // A server error returns 2 with the HTTP status passed back, and the report stays on disk for
    // a later try.
    EXPECT_EQ(LDebugUploadCrashReport(iface, report.c_str(), "Mac_Zephon_a.crash", status), 2);
    EXPECT_EQ(status, 500);
    EXPECT_TRUE(std::filesystem::exists(report));
    // Nobody listening.
    LMakerHosts::Set(LMakerHostRole::CrashUploadServer,
                     ("127.0.0.1:" + std::to_string(loopback::ClosedPort())).c_str());
    // With a closed port no status comes back; the call only has to fail and keep the report.
    EXPECT_NE(LDebugUploadCrashReport(iface, report.c_str(), "Mac_Zephon_a.crash", status), 0);
    EXPECT_TRUE(std::filesystem::exists(report));
}

TEST_F(CrashUploadTest, TheBugReportOpensThePageAndUploadsTheNewestReport) {
    PageRecorder pages;
    ScriptedInterface ui({});
    LUserSettingSetString("Software", "IID", "AAECAwQFBgc");
    // The report is written before Serve, so the bug report finds it on its first search.
    const std::string report = WriteOwnReport("Zephon_1.crash");
    Serve("HTTP/1.0 200 OK\r\n\r\n");
    // One page opens with the iid from settings, and its data begins with the encoded dump name.
    // The upload shows one progress title, and the uploaded report is deleted afterwards.
    LDebugHangDetectorBugReport(true, nullptr);
    ASSERT_EQ(PageRecorder::Pages().size(), 1u);
    const std::string page = PageRecorder::Pages()[0];
    EXPECT_NE(page.find("/software/bug.html?software=Zephon&version=7.03&xi=AbTermOrHang-Mac"), std::string::npos);
    EXPECT_NE(page.find("&iid=AAECAwQFBgc&data=dump%3DMac_Zephon_"), std::string::npos) << page;
    EXPECT_NE(page.find("%26%26memphys%3D"), std::string::npos) << page;
    EXPECT_EQ(ui.progressTitles, std::vector<std::string>{"Uploading Crash Dump File"});
    ASSERT_TRUE(server->WaitUntilDone());
    EXPECT_NE(server->Requests().at(0).find("filename=\"Mac_Zephon_"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(report));
}

TEST_F(CrashUploadTest, WithoutAReportOnlyThePageOpens) {
    PageRecorder pages;
    ScriptedInterface ui({});
    // With no report of this program, the data starts at memfrhp, no upload is tried and no
    // progress dialog appears.
    LDebugHangDetectorBugReport(true, nullptr);
    ASSERT_EQ(PageRecorder::Pages().size(), 1u);
    EXPECT_EQ(PageRecorder::Pages()[0].find("dump%3D"), std::string::npos);
    EXPECT_NE(PageRecorder::Pages()[0].find("&data=memfrhp%3D"), std::string::npos);
    EXPECT_TRUE(ui.progressTitles.empty());
}

TEST(CrashHandlerRunTest, ItAsksWhetherOrNotAReportCame) {
    DiagnosticsHome home;
    PageRecorder pages;
    // Ten milliseconds and three looks keep the search short; at least two waits must pass, hence
    // the 20 ms bound below.
    LDebugSetCrashHandlerWait(10, 3);
    {
        // The scripted answer false declines the question, so no page opens.
        ScriptedInterface ui({false});
        const auto start = std::chrono::steady_clock::now();
        LDebugCrashHandlerBugReport();
        // Three looks, with a wait between each two.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].rfind("Abnormal Termination Detected|Report Bug|No|Oops!", 0), 0u);
        EXPECT_TRUE(PageRecorder::Pages().empty());
    }
    {
        // A report of an hour ago is not this crash's: the page opens
        // without it.
        ScriptedInterface ui({true});
        const std::string old = WriteOwnReport("Zephon_old.crash");
        std::string text = ReadFile(old);
        const size_t date = text.find("Date/Time: ");
        const time_t hourAgo = time(nullptr) - 3600;
        tm local{};
        localtime_r(&hourAgo, &local);
        char stamp[64];
        strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        // Only the Date/Time line is rewritten to an hour ago; the header before it is kept, so
        // the report still names this program but is too old.
        WriteFile(old, text.substr(0, date) + "Date/Time: " + stamp + "\n");
        LDebugCrashHandlerBugReport();
        ASSERT_EQ(PageRecorder::Pages().size(), 1u);
        EXPECT_EQ(PageRecorder::Pages()[0].find("dump%3D"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(old));
    }
    // Puts the default wait back so later tests search as the program does.
    LDebugSetCrashHandlerWait(kLCrashHandlerWaitMs, kLCrashHandlerLooks);
}

// The handler for real: a child installs it and dereferences null.
TEST(CrashHandlerTest, ACrashingChildLeavesAReportAndStartsTheHandlerOnce) {
    DiagnosticsHome home;
    TemporaryFolder folder;
    const std::string ran = folder.Path("ran");
    const std::string program = folder.Path("handler.sh");
    // The handler program is a shell script that appends its arguments to "ran", so the test can
    // count how often it started and with what.
    WriteFile(program, "#!/bin/sh\necho \"$@\" >> " + ran + "\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    char reports[260];
    LCrashReportGetFolder(reports);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LExceptionHandlerInstaller installer;
        // Exit code 3 or 4 means Install failed or the store did not crash; either way WIFSIGNALED
        // is false and the test stops.
        if (!installer.Install(kLZephonCrashHandlerIdentity, reports, program.c_str())) _exit(3);
        WriteToNull(nullptr);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    char path[260];
    time_t when = 0;
    ASSERT_TRUE(LMacGetLatestCrashReport(path, &when));
    EXPECT_LE(time(nullptr) - when, 10);
    const std::string report = ReadFile(path);
    EXPECT_NE(report.find("Process: Zephon [" + std::to_string(child) + "]\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Exception Type: SIGSEGV\nException Address: 0x0000000000000000\n"), std::string::npos);
    EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
    // The report must be readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Polls for up to 200 times 50 ms, ten seconds in all, for the script to run. Then it waits
    // 200 ms more so a second start would also show up before the single line is checked.
    for (int i = 0; i < 200 && ReadFile(ran).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ReadFile(ran), "-crashhandler\n");

    // The "-crashhandler" run finds that report at its first look and
    // uploads it.
    TrustTestAuthority trust;
    ServerOptions options;
    options.tls = true;
    LoopbackServer server({Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n")}, options);
    LMakerHosts::Set(LMakerHostRole::CrashUploadServer, server.Host().c_str());
    PageRecorder pages;
    ScriptedInterface ui({true});
    // One look suffices, since the crash report already exists.
    LDebugSetCrashHandlerWait(10, 1);
    LDebugCrashHandlerBugReport();
    LDebugSetCrashHandlerWait(kLCrashHandlerWaitMs, kLCrashHandlerLooks);
    ASSERT_EQ(PageRecorder::Pages().size(), 1u);
    EXPECT_NE(PageRecorder::Pages()[0].find("data=dump%3DMac_Zephon_"), std::string::npos);
    ASSERT_TRUE(server.WaitUntilDone());
    // The request carries the report's full text, and the report is deleted once the upload
    // succeeds.
    EXPECT_NE(server.Requests().at(0).find(report), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

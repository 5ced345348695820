// The debug-thread table as threads come and go, and the texts that bug
// reports build from it. A test program of its own, so that the table starts
// empty.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "library/system/info/os_version.h"
#include "library/system/threads/debug_thread_names.h"
#include "library/system/threads/thread.h"
#include "platform/runloop/main_thread.h"

namespace {

// Runs body on a fresh thread and waits for it, so the body starts without a record and ends
// before the next line.
void OnNewThread(const std::function<void()>& body) {
    std::thread(body).join();
}

// Builds the system part of an identification text from LGetOSVersion, with the minor number
// padded to two digits: major 10 with minor 5 ends the text in "1005".
std::string SystemPart() {
    unsigned char major = 0;
    unsigned char minor = 0;
    LGetOSVersion(major, minor);
    char text[64];
    snprintf(text, sizeof text, "MacIntel%d%02d", major, minor);
    return text;
}

// The 260-byte buffer holds the 259 characters plus terminator checked at the end of
// IdentificationTexts.
std::string XIString(const char* prefix, const char* text) {
    char result[260];
    LDebugGenerateXIString(result, prefix, text);
    return result;
}

TEST(DebugThreadData, RecordsOfFinishedThreadsAreFreed) {
    // The count is read instead of assumed, so the checks hold whatever earlier tests in this
    // program left.
    const int before = gnDebugThreads;
    // A hundred threads, more than the table holds, each registering and
    // leaving, eight at a time.
    for (int batch = 0; batch < 100 / 8 + 1; ++batch) {
        // 13 batches of 8 make 104 threads; joining each batch before the next keeps at most eight
        // records live, so all 104 get a record only if stopped records are reused.
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([] {
                LDebugThreadDataStartThread("Tmp");
                char name[8];
                LDebugThreadGetName(name);
                EXPECT_STREQ(name, "Tmp");
                LDebugThreadDataStopThread();
                // After the stop the name reads empty, so the record is gone and not just renamed.
                LDebugThreadGetName(name);
                EXPECT_STREQ(name, "");
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(gnDebugThreads, before);
    bool registered = false;
    // A thread after all the others still gets a record, so freed slots return to use.
    OnNewThread([&] {
        LDebugThreadDataStartThread("Late");
        registered = LDebugThreadFindData() != nullptr;
        LDebugThreadDataStopThread();
    });
    EXPECT_TRUE(registered) << "the table still takes threads";
}

TEST(DebugThreadData, StoppingLowersTheCountPastFreeRecordsAtTheEnd) {
    const int before = gnDebugThreads;
    // Three threads hold records in order until told to stop.
    struct Holder {
        std::thread thread;
        LSignalObject stop;
        LSignalObject registered;
        LSignalObject stopped;
    };
    Holder holders[3];
    for (Holder& holder : holders) {
        holder.thread = std::thread([&holder] {
            LDebugThreadDataStartThread("Hold");
            holder.registered.Signal();
            holder.stop.WaitSignalForever();
            LDebugThreadDataStopThread();
            holder.stopped.Signal();
        });
        // Waiting for each registration before starting the next fixes the order of the three
        // records, which the count checks below depend on.
        holder.registered.WaitSignalForever();
    }
    EXPECT_EQ(gnDebugThreads, before + 3);
    holders[1].stop.Signal();
    holders[1].stopped.WaitSignalForever();
    // The count marks the end of the used records, so freeing the middle one leaves it unchanged.
    EXPECT_EQ(gnDebugThreads, before + 3) << "a record in the middle leaves the count";
    holders[2].stop.Signal();
    holders[2].stopped.WaitSignalForever();
    // Freeing the last record lowers the count past it and past the free middle one before it:
    // from before + 3 to before + 1.
    EXPECT_EQ(gnDebugThreads, before + 1) << "past the last and the free one before it";
    holders[0].stop.Signal();
    for (Holder& holder : holders) holder.thread.join();
    EXPECT_EQ(gnDebugThreads, before);

    // A thread without a record changes nothing.
    OnNewThread([] { LDebugThreadDataStopThread(); });
    EXPECT_EQ(gnDebugThreads, before);
}

TEST(DebugThreadData, TheCallingThreadsRecord) {
    OnNewThread([] {
        EXPECT_EQ(LDebugThreadFindData(), nullptr);
        // The stale text shows that the call empties the buffer when there is no record, instead
        // of leaving it as it was.
        char name[8] = "stale";
        LDebugThreadGetName(name);
        EXPECT_STREQ(name, "");
        LDebugThreadGetName(static_cast<char*>(nullptr));
        LDebugThreadSetLastDialog("Options");  // no record: nothing happens

        LDebugThreadDataStartThread("Rec");
        LDebugThreadData* record = LDebugThreadFindData();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->threadId, int64_t(GetCurrentThreadId()));
        LDebugThreadSetLastDialog("Options");
        const uint32_t id = GetCurrentThreadId();
        // The id's last three digits follow the dialog, lowest first: id 4567 appends "765".
        const std::string digits = std::to_string(id % 10) + std::to_string(id / 10 % 10) + std::to_string(id / 100 % 10);
        EXPECT_EQ(std::string(record->lastDialog), "Options" + digits);
        LDebugThreadSetLastDialog(std::string(40, 'd').c_str());
        // A 40-character text is kept as its first 31 characters, with no id digits after it.
        EXPECT_EQ(std::string(record->lastDialog), std::string(31, 'd'));
        LDebugThreadDataStopThread();
    });
}

TEST(DebugThreadData, BlockScopesNameTheThreadAndGiveItsNameBack) {
    OnNewThread([] {
        LDebugThreadDataStartThread("Own");
        char name[8];
        {
            LBugReportBlockScope outer("Load");
            LDebugThreadGetName(name);
            EXPECT_STREQ(name, "Load");
            {
                // The scope's name is cut to four characters, and leaving the scope gives the
                // outer name back.
                LBugReportBlockScope inner("Parse a file");
                LDebugThreadGetName(name);
                EXPECT_STREQ(name, "Pars");
            }
            LDebugThreadGetName(name);
            EXPECT_STREQ(name, "Load");
        }
        LDebugThreadGetName(name);
        EXPECT_STREQ(name, "Own");
        LDebugThreadDataStopThread();
    });
    OnNewThread([] {
        // A scope on a thread without a record does not create one.
        LBugReportBlockScope scope("None");
        EXPECT_EQ(LDebugThreadFindData(), nullptr);
    });
}

TEST(DebugThreadData, IdentificationTexts) {
    std::string unregistered;
    std::string named;
    std::string numbered;
    OnNewThread([&] {
        unregistered = XIString("Crash", "7.03");
        LDebugThreadDataStartThread("Work");
        LDebugThreadSetLastDialog("Prefs");
        named = XIString("Hang", "x");
        LDebugThreadDataStopThread();
        // A null name makes the record's name out of the thread id.
        LDebugThreadDataStartThread(nullptr);
        numbered = XIString("Hang", "x");
        LDebugThreadDataStopThread();
    });
    EXPECT_EQ(unregistered, "Crash-" + SystemPart() + "-7.03-Unknown");
    EXPECT_EQ(named.rfind("Hang-" + SystemPart() + "-x-WorkPrefs", 0), 0u) << named;
    // The 3 extra characters are the id digits that follow the last dialog.
    EXPECT_EQ(named.size(), ("Hang-" + SystemPart() + "-x-WorkPrefs").size() + 3) << "the id's digits follow";
    EXPECT_EQ(numbered, "Hang-" + SystemPart() + "-x-") << "a name made of the id is left out";

    // Marks the test thread as the main thread, so the texts made on it carry a command ending
    // after "Unknown".
    zephon::runloop::RecordMainThread();
    struct Case {
        int command;
        int last;
        const char* ending;
    };
    // Commands 1 to 4 give fixed words with their number, command 5 with last command 12 gives
    // "Ukn0(LstCmd12)", and 7 and 0 fall back to "(CmdN)".
    const Case cases[] = {{1, 0, "GloIni1"}, {2, 0, "GuiIni2"}, {3, 0, "GuiDes3"}, {4, 0, "GloDes4"},
                          {5, 12, "Ukn0(LstCmd12)"}, {7, 0, "(Cmd7)"}, {0, 0, "(Cmd0)"}};
    for (const Case& c : cases) {
        gwDebugCurrentCommand = c.command;
        gwDebugLastCommand = c.last;
        EXPECT_EQ(XIString("P", "t"), "P-" + SystemPart() + "-t-Unknown" + c.ending);
    }
    // Both globals are reset, so texts made after this test carry no command.
    gwDebugCurrentCommand = 0;
    gwDebugLastCommand = 0;

    const std::string longText(400, 'l');
    // A 400-character text makes the whole result stop at 259 characters.
    EXPECT_EQ(XIString("P", longText.c_str()).size(), 259u);
}

}  // namespace

/*
 * Tests that only threads registered with LDebugThreadDataStartThread get a name in the
 * debug-thread table, looked up by thread id. Each case runs on a fresh thread and reads the name
 * back on that same thread. A name longer than four characters keeps four, a missing name becomes
 * the id's last four digits, and once the table is full a further thread gets no record.
 */
#include "library/system/threads/debug_thread_names.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/thread.h"

namespace {

std::string NameOf(uint32_t id) {
    char name[8] = {};
    if (!LDebugThreadGetName(id, name)) return "<none>";
    return std::string(name);
}

std::string OnNewThread(void (*body)()) {
    std::string name;
    std::thread worker([&] {
        body();
        name = NameOf(GetCurrentThreadId());
    });
    worker.join();
    return name;
}

TEST(DebugThreadNames, RecordsNamesOfRegisteredThreadsOnly) {
    struct Case {
        const char* what;
        void (*body)();
        const char* expected;
    };
    const Case cases[] = {
        {"unknown thread is left alone", [] { LDebugThreadSetName("Work"); }, "<none>"},
        {"registered under a name", [] { LDebugThreadDataStartThread("Pipe"); }, "Pipe"},
        {"long names keep four characters", [] { LDebugThreadDataStartThread("Listener"); }, "List"},
        {"renamed", [] {
             LDebugThreadDataStartThread("Old");
             LDEBUGTHREADSETNAME("NewName");
         }, "NewN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnNewThread(c.body), c.expected);
    }
}

TEST(DebugThreadNames, WithoutANameTheIdNamesTheThread) {
    std::string name;
    uint32_t id = 0;
    std::thread worker([&] {
        LDebugThreadDataStartThread(nullptr);
        id = GetCurrentThreadId();
        name = NameOf(id);
    });
    worker.join();
    char expected[16];
    // "%.4u" pads to four digits, so id 123 gives "0123" and id 98765 gives "8765".
    std::snprintf(expected, sizeof expected, "%.4u", id % 10000);
    EXPECT_EQ(name, expected);
}

TEST(DebugThreadNames, AFullTableTakesNoMoreThreads) {
    std::vector<std::string> names;
    for (int i = 0; i < kLDebugThreadDataMax + 4; ++i) {
        // None of these threads stops its record, so each one keeps its slot and the table fills
        // up across the loop.
        names.push_back(OnNewThread([] { LDebugThreadDataStartThread("Many"); }));
    }
    // Earlier tests may have used records; past the end nobody gets one.
    EXPECT_EQ(names.front(), "Many");
    EXPECT_EQ(names.back(), "<none>");
}

}  // namespace

/*
 * Checks that LStackWalker writes one line per frame, starting at the caller of LDebugDumpStack
 * and leaving that function and everything below it out. With a header, the frames are wrapped in
 * banners that name the thread. LDebugDumpStack is defined here under that name and kept as a
 * frame of its own, so the skipping can be seen. The header names the recorded main thread MAIN, a
 * named thread by its name and any other thread by its numeric id.
 */
#include "library/system/diagnostics/stack_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "library/system/threads/debug_thread_names.h"
#include "library/system/threads/thread.h"
#include "platform/runloop/main_thread.h"

// Exported (the test is linked with its symbols visible), so that the symbol
// lines name it; kept out of line, so that it is a frame of its own.
__attribute__((noinline)) std::string LDebugDumpStack(unsigned int frames, bool header) {
    // Starting non-empty shows that GetCallStackString replaces the text rather than appending to
    // it.
    LStringLongTemplate<char> text("stale");
    // 0 asks for every frame; a positive count caps the lines written, as the cases with 1 and 2
    // show.
    LStackWalker walker(frames);
    EXPECT_TRUE(walker.GetCallStackString(text, 0, nullptr, header));
    return text.c_str();
}

__attribute__((noinline)) std::string DumpFromCaller() {
    return LDebugDumpStack(0, false);
}

namespace {

int CountLines(const std::string& text) {
    // Non-empty text has one more line than it has newlines, so a one-frame dump without a header,
    // counted as 1, has no trailing newline.
    int lines = text.empty() ? 0 : 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

TEST(StackWalker, WritesTheFramesThatLedHere) {
    const std::string all = DumpFromCaller();
    EXPECT_GT(CountLines(all), 2);
    EXPECT_EQ(all.find("LDebugDumpStack"), std::string::npos) << "the diagnostics that led here are left out";
    // Equal first and last positions mean the caller's name appears exactly once.
    EXPECT_EQ(all.rfind("DumpFromCaller"), all.find("DumpFromCaller")) << "the diagnostics that led here are left out";
    EXPECT_LT(all.find("DumpFromCaller"), all.find('\n')) << "the first frame written is the caller's";

    // Two frames and one frame give exactly two lines and one line.
    EXPECT_EQ(CountLines(LDebugDumpStack(2, false)), 2);
    EXPECT_EQ(CountLines(LDebugDumpStack(1, false)), 1);
}

TEST(StackWalker, AHeaderNamesTheThread) {
    // Marks this thread as the main one, so its header reads MAIN.
    zephon::runloop::RecordMainThread();
    const std::string main = LDebugDumpStack(1, true);
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // the banner.
    EXPECT_EQ(main.rfind("\n---------------------------------------------\nStack Dump Begin for Thread: MAIN\n"
                         "---------------------------------------------\n",
                         0),
              0u)
        << main;
    const std::string end = "\n---------------------------------------------\nStack Dump Complete\n"
                            "---------------------------------------------\n";
    EXPECT_EQ(main.substr(main.size() - end.size()), end);

    std::string named;
    std::string unnamed;
    uint32_t id = 0;
    // The dump taken before naming shows the id-only header; the id is read on the same thread, so
    // it matches the one the walker printed.
    std::thread([&] {
        unnamed = LDebugDumpStack(1, true);
        id = GetCurrentThreadId();
        LDebugThreadDataStartThread("Walk");
        named = LDebugDumpStack(1, true);
        LDebugThreadDataStopThread();
    }).join();
    EXPECT_NE(named.find("Stack Dump Begin for Thread: Walk\n"), std::string::npos) << named;
    EXPECT_NE(unnamed.find("Stack Dump Begin for Thread ID: " + std::to_string(id) + "\n"), std::string::npos)
        << unnamed;
}

}  // namespace

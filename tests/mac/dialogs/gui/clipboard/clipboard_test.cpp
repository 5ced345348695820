// Text on the X clipboard: round trips inside the process, and with xclip as
// the other program, both ways; the flavours as others see them (no NUL,
// ISO-8859-1 for STRING); changes by another program told once.
#include "mac/dialogs/clipboard/clipboard.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/dialogs/clipboard/cocoa_paste_board.h"

namespace {

// n receives the number of 16-bit units without the terminator, so the result has no trailing NUL.
std::u16string U16(const char* utf8) {
    std::u16string out;
    glong n = 0;
    gunichar2* units = g_utf8_to_utf16(utf8, -1, nullptr, &n, nullptr);
    out.assign(reinterpret_cast<char16_t*>(units), size_t(n));
    g_free(units);
    return out;
}

// The temporary u16string lives until the end of the full expression, so c_str stays valid for the
// whole call.
void Copy(const char* utf8) { LClipboardCopyText(reinterpret_cast<const unsigned short*>(U16(utf8).c_str())); }

// Built from the stored length, so any bytes after an embedded NUL are kept as well.
std::string PasteUTF8() {
    LStringLongTemplate<char> text;
    LClipboardPasteText(text);
    return std::string(text.c_str(), text.GetLength());
}

std::u16string PasteUTF16() {
    LStringLongTemplate<unsigned short> text;
    LClipboardPasteText(text);
    return std::u16string(reinterpret_cast<const char16_t*>(text.c_str()), text.GetLength());
}

std::string Flavour(const char* type) {
    LSizedArray<unsigned char> bytes;
    if (!gClipboardPasteboard.PasteAppleFormat(LCFString(type), &bytes)) return "<none>";
    return std::string(reinterpret_cast<const char*>(bytes.get()), bytes.GetSize());
}

class ClipboardTest : public GuiTest {
protected:
    // Stops any xclip still serving before the base teardown, so no child process or input file
    // outlives the test.
    void TearDown() override {
        StopServer();
        GuiTest::TearDown();
    }

    // Runs xclip with the arguments, the main loop turning (we may be the
    // clipboard's owner it reads from); its standard output.
    std::string RunXclip(std::vector<std::string> args) {
        // mkstemp fills in the XXXXXX and opens the file; it becomes xclip's standard output.
        char path[] = "/tmp/zephon-xclip-XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        // The pointers point into args, which is held by value and lives until after the spawn.
        std::vector<char*> argv{const_cast<char*>("xclip")};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        GPid pid = 0;
        GError* error = nullptr;
        // Standard input and error are given as -1 and stay shared with this process; without
        // G_SPAWN_DO_NOT_REAP_CHILD, waitpid below could not collect the child.
        const bool started = g_spawn_async_with_fds(nullptr, argv.data(), nullptr,
                                                    GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                                    nullptr, nullptr, &pid, -1, fd, -1, &error);
        // The child holds its own copy of the descriptor, so closing ours does not cut xclip's
        // output.
        close(fd);
        if (!started) {
            ADD_FAILURE() << "xclip: " << (error != nullptr ? error->message : "?");
            g_clear_error(&error);
            unlink(path);
            return {};
        }
        int status = 0;
        // Polls with WNOHANG inside WaitFor so the loop keeps serving our own clipboard while
        // xclip reads it; a blocking wait would stall both processes.
        const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
        if (!ended) {
            // After 10 s the child is killed and then reaped, so it does not linger.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "xclip did not end";
        }
        std::ifstream in(path, std::ios::binary);
        std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unlink(path);
        return out;
    }

    // xclip owns the clipboard with the bytes under one target until it
    // loses it (or is stopped).
    void ServeWithXclip(const std::string& bytes, const char* target) {
        char path[] = "/tmp/zephon-xclip-in-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        input_ = path;
        // With -quiet, xclip stays in the foreground serving the file until another owner takes
        // the clipboard or it gets SIGTERM.
        const char* argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", path, nullptr};
        GError* error = nullptr;
        ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &server_, &error));
    }

    // Called by the test and again by TearDown; with server_ reset to 0 and input_ cleared, a
    // second call does nothing.
    void StopServer() {
        if (server_ != 0) {
            kill(server_, SIGTERM);
            int status = 0;
            waitpid(server_, &status, 0);
            server_ = 0;
        }
        if (!input_.empty()) unlink(input_.c_str());
        input_.clear();
    }

    GPid server_ = 0;
    std::string input_;
};

TEST_F(ClipboardTest, TextMakesTheRoundTripInsideTheProcess) {
    // Plain ASCII, non-ASCII UTF-8, and a newline, each checked through both paste widths.
    for (const char* text : {"abc", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", "line\none"}) {
        SCOPED_TRACE(text);
        Copy(text);
        EXPECT_TRUE(LClipboardHasText());
        EXPECT_EQ(PasteUTF8(), text);
        EXPECT_EQ(PasteUTF16(), U16(text));
    }
}

TEST_F(ClipboardTest, EveryFlavourHoldsTheTextWithoutATerminator) {
    Copy("abc");
    EXPECT_EQ(Flavour(kLFlavourUTF8PlainText), "abc");
    EXPECT_EQ(Flavour(kLFlavourUTF8PlainTextMime), "abc");
    // The UTF-16 flavour holds one low byte and one zero byte per character, six bytes for three,
    // with no terminator.
    EXPECT_EQ(Flavour(kLFlavourUTF16PlainText), std::string("a\0b\0c\0", 6));
    EXPECT_EQ(Flavour(kLFlavourTraditionalText), "abc");

    Copy("caf\xC3\xA9 \xE2\x82\xAC");
    // A character with a one-byte ISO-8859-1 form becomes that byte, and one without becomes '?'.
    EXPECT_EQ(Flavour(kLFlavourTraditionalText), "caf\xE9 ?") << "converted to ISO-8859-1, not relabelled";

    // An empty copy leaves the flavours present but empty, while the text paste still reports
    // failure.
    Copy("");
    EXPECT_EQ(Flavour(kLFlavourUTF8PlainText), "");
    EXPECT_EQ(Flavour(kLFlavourUTF16PlainText), "");
    LStringLongTemplate<char> pasted;
    EXPECT_FALSE(LClipboardPasteText(pasted)) << "an empty text pastes as nothing";
}

TEST_F(ClipboardTest, AStartedCopyClearsTheClipboardOnlyOnce) {
    Copy("first");
    LClipboard clipboard(nullptr);
    clipboard.StartCopyOperation();
    // Starting a copy empties the clipboard at once, before anything is rendered.
    EXPECT_FALSE(LClipboardHasText()) << "the first start empties the clipboard";
    LClipboardRenderText("kept");
    // The second start inside the same operation must not throw away the text rendered after the
    // first.
    clipboard.StartCopyOperation();
    EXPECT_EQ(PasteUTF8(), "kept");
}

TEST_F(ClipboardTest, AnotherProgramPastesWhatWeCopied) {
    Copy("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}), "Gr\xC3\xBC\xC3\x9F" "e")
        << "no trailing NUL";
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "text/plain;charset=utf-8"}), "Gr\xC3\xBC\xC3\x9F" "e");
    // STRING gets ISO-8859-1 bytes, one per character, not the UTF-8 bytes.
    EXPECT_EQ(RunXclip({"-o", "-selection", "clipboard", "-t", "STRING"}), "Gr\xFC\xDF" "e");
    // The TARGETS answer lists every offered flavour; the check looks only for each name, not for
    // their order.
    const std::string targets = RunXclip({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain;charset=utf-16", "STRING"})
        EXPECT_NE(targets.find(t), std::string::npos) << t;
}

TEST_F(ClipboardTest, WePasteWhatAnotherProgramCopiedAndHearOfItOnce) {
    struct Receiver : LClipboardChangeReceiver {
        void EvClipboardChanged() override { ++changes; }
        int changes = 0;
    } window;
    Copy("ours");
    LCocoaPasteBoard watcher(&window);
    // Scheduled twice on purpose; the single change expected below shows that a repeat does not
    // double the notices.
    watcher.scheduleEventMonitorHandle();
    watcher.scheduleEventMonitorHandle();
    Pump(100);
    // Reset after pumping, so changes from our own copy are not counted.
    window.changes = 0;

    ServeWithXclip("h\xC3\xA9llo", "UTF8_STRING");
    ASSERT_TRUE(WaitFor([&] { return window.changes > 0; })) << "xclip took the clipboard";
    Pump(300);
    EXPECT_EQ(window.changes, 1) << "one change, told once";
    EXPECT_TRUE(LClipboardHasText());
    EXPECT_EQ(PasteUTF8(), "h\xC3\xA9llo");
    EXPECT_EQ(PasteUTF16(), U16("h\xC3\xA9llo"));
    // Once xclip leaves, the clipboard has no owner, which counts as the second change.
    StopServer();
    ASSERT_TRUE(WaitFor([&] { return window.changes == 2; })) << "the owner left: the clipboard is empty";

    // Legacy text from another program is ISO-8859-1.
    ServeWithXclip("h\xE9llo", "STRING");
    ASSERT_TRUE(WaitFor([&] { return window.changes == 3; }));
    // ISO-8859-1 input comes back converted to UTF-8 and UTF-16.
    EXPECT_EQ(PasteUTF8(), "h\xC3\xA9llo");
    EXPECT_EQ(PasteUTF16(), U16("h\xC3\xA9llo"));
}

}  // namespace

// The settings window of raw and VOX files in a real window: an interactive
// opening of a .raw file asks for its settings, the user types the rate and
// presses OK (or Cancel), and the file's samples are read at that rate.
#include "mac/dialogs/raw_settings_window.h"

#include <gdk/gdkkeysyms.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/soundfile/opener/gen_source_open.h"
#include "library/soundfile/raw/raw_settings.h"
#include "library/system/threads/process_interface.h"
#include "platform/runloop/timer.h"
#include "test_window.h"
#include "tests/library/system/settings_home.h"

namespace {

// The window the factory made last; its dialog runs while the opener waits.
LRawSettingsWindow* gShown = nullptr;

// Records the window before ownership passes to the caller, so the timers can reach the dialog
// while the opener waits on it.
std::unique_ptr<LRawSettingsDialogWindow> MakeWindow(LNativeView* parent) {
    auto window = std::make_unique<LRawSettingsWindow>(parent);
    gShown = window.get();
    return window;
}

// Six 16-bit samples, including both extremes of the range.
const std::vector<int16_t> kSamples = {0, 16384, -16384, 32767, -32768, 1000};

class RawSettingsWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        gShown = nullptr;
        // The file is written in the temporary settings home, which the fixture owns.
        path = home.Folder() + "/tone.raw";
        std::ofstream out(path, std::ios::binary);
        for (int16_t s : kSamples) {
            // Each sample is written low byte first; for example, 16384 (0x4000) gives 0x00 then
            // 0x40, and -16384 gives 0x00 then 0xC0.
            const unsigned char bytes[2] = {static_cast<unsigned char>(s & 0xFF),
                                            static_cast<unsigned char>((s >> 8) & 0xFF)};
            out.write(reinterpret_cast<const char*>(bytes), 2);
        }
        // Every raw settings dialog now builds its window through MakeWindow, until TearDown
        // resets the factory to nullptr.
        LRawSettingsDialog::SetWindowFactory(MakeWindow);
    }
    void TearDown() override {
        LRawSettingsDialog::SetWindowFactory(nullptr);
        GuiTest::TearDown();
    }

    LProcessResult OpenInteractively(RecordingWindow& parent, LSoundSource& source) {
        LProcessInterfaceVoid process;
        // Passes true and the parent's handle to the opener; the tests expect the settings dialog
        // to appear during the open that follows.
        LGenSourceOpenInterfaceProcess opener(process, true, parent.GetWindowHandle());
        // The open blocks while the dialog runs, so all input comes from the timers.
        return ProcessGenSourceOpenSource(source, path.c_str(), opener, false, "");
    }

    static void ClickButton(int id) {
        LNativeView* button = gShown->GetControlHandle(id);
        ASSERT_NE(button, nullptr);
        const LNativeRect f = button->frame();
        Click(*button, f.size.width / 2, f.size.height / 2);
    }

    TemporarySettingsHome home;
    std::string path;
};

TEST_F(RawSettingsWindowTest, TheUserTypesTheRateAndTheSamplesAreReadAtIt) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 400, 300);
    zephon::runloop::Timer typing, pressing;
    std::string caption, shownRate, typedRate;
    int format = -2, channels = -2;
    std::vector<int> missing;
    // Fires 400 ms into the open, while the dialog is up; it records the caption, any missing
    // controls and the shown values.
    typing.Start(400, [&] {
        if (gShown == nullptr || !gShown->IsWindowValid()) return;
        caption = gShown->GetCaptionText();
        for (int id : {101, 102, 103, 104, 105, 106, 107, 9501, kCmdOk, kCmdCancel, kCmdHelp}) {
            if (!gShown->IsControlValid(id)) missing.push_back(id);
        }
        format = gShown->PDLGetCurSel(101);
        channels = gShown->PDLGetCurSel(105);
        char text[260] = {};
        shownRate = gShown->CBGetText(103, text);
        // Into the rate's field, clear it, type the new rate.
        LNativeView* combo = gShown->GetControlHandle(103);
        // The click lands 20 px into the rate field to focus its text; End followed by 12
        // backspaces clears "44100 Hz", which has 8 characters.
        Click(*combo, 20, combo->frame().size.height / 2);
        Type(GDK_KEY_End);
        for (int i = 0; i < 12; ++i) Type(GDK_KEY_BackSpace);
        for (unsigned key : {GDK_KEY_2, GDK_KEY_2, GDK_KEY_0, GDK_KEY_5, GDK_KEY_0}) Type(key);
        // 800 ms later, the typed rate is read back and OK is pressed, which ends the open.
        pressing.Start(800, [&] {
            if (gShown == nullptr || !gShown->IsWindowValid()) return;
            char text[260] = {};
            typedRate = gShown->CBGetText(103, text);
            ClickButton(kCmdOk);
        });
    });
    LSoundSource source;
    // The open succeeds with 0 once OK is pressed.
    EXPECT_EQ(OpenInteractively(w, source), 0);
    EXPECT_EQ(caption, "Raw Encoder Options");
    EXPECT_TRUE(missing.empty()) << "first missing control: " << (missing.empty() ? 0 : missing.front());
    EXPECT_EQ(format, kLRawCodecPCM16) << "the stored codec selected";
    EXPECT_EQ(channels, 1) << "mono";
    EXPECT_EQ(shownRate, "44100 Hz");
    // The list may complete the typed number to its own entry.
    EXPECT_EQ(typedRate.rfind("22050", 0), 0u) << typedRate;
    EXPECT_EQ(source.GetSampleRate(), 22050);
    EXPECT_EQ(source.GetChannels(), 1);
    ASSERT_EQ(source.GetEndSample(), static_cast<long long>(kSamples.size()));
    std::vector<float> read(kSamples.size());
    source.Read(read.data(), static_cast<long long>(read.size()));
    // Samples are scaled by 1/32768: for example, 16384 reads 0.5, -32768 reads -1.0, and 32767
    // reads about 0.99997.
    for (size_t i = 0; i < kSamples.size(); ++i) EXPECT_NEAR(read[i], kSamples[i] / 32768.0, 1e-4) << i;
    // Built with 44100 as its rate, yet the test expects 22050, because the rate the user chose
    // was stored and is read back.
    const LRawSettings stored(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    EXPECT_EQ(stored.sampleRate, 22050) << "kept for the next opening";
    EXPECT_FALSE(stored.matchSourceSampleRate);
    source.Close();
    w.Close();
}

TEST_F(RawSettingsWindowTest, CancelOpensNothing) {
    RecordingWindow w;
    ShowAt(w, 60, 60, 400, 300);
    zephon::runloop::Timer pressing;
    pressing.Start(400, [&] {
        if (gShown != nullptr && gShown->IsWindowValid()) ClickButton(kCmdCancel);
    });
    LSoundSource source;
    // Cancel ends the open with 1 and leaves the source closed.
    EXPECT_EQ(OpenInteractively(w, source), 1);
    EXPECT_FALSE(source.IsOpen());
    w.Close();
}

}  // namespace

// The about box in a real window: its pages, the size it takes on each, and
// what each page shows.
#include "mac/dialogs/about/about_box.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "gui_fixture.h"
#include "mac/paint/gui_resources.h"
#include "mac/shell/native_view.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "test_window.h"
#include "tests/test_folders.h"

namespace {

class AboutBoxTest : public GuiTest {
protected:
    // Loads the GUI resources from the build folder and shows a recording parent window at 400 by
    // 300; a skipped environment returns before touching the window.
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        LGuiSetResourcesFolder((zephon_test::BinaryDir() + "/resources").c_str());
        ShowAt(w, 100, 100, 400, 300);
    }
    void TearDown() override {
        // Closes the parent only if it still has a handle, then lets the base fixture finish.
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    // Opens the box; once it is drawn, look() runs, and the box is closed.
    void OpenAndLook(LAboutBox& box, const std::function<void()>& look) {
        // poll retries every 50 ms until the box has a valid, visible platform window, then waits
        // 300 ms more before calling look() and CloseCancel; guard cancels the box after 15 s and
        // records a failure. Both start before Open because look() and the closing run from these
        // timers while the box is open.
        zephon::runloop::Timer poll, guard;
        std::function<void()> waitShown = [&] {
            LNativeWindow* window = box.GetPlatformWindow();
            if (window == nullptr || !box.IsWindowValid() || !box.IsWindowVisible()) {
                poll.Start(50, waitShown);
                return;
            }
            poll.Start(300, [&] {
                look();
                box.CloseCancel();
            });
        };
        poll.Start(50, waitShown);
        guard.Start(15000, [&] {
            ADD_FAILURE() << "the about box did not close";
            box.CloseCancel();
        });
        box.Open(w.GetWindowHandle());
    }
    // The client size once the animated sizing has ended.
    static bool WaitForSize(LAboutBox& box, int width, int height) {
        // Polls until the client size is within one pixel of the target in each direction, since
        // the sizing is animated.
        return WaitFor([&] {
            int cw = 0, ch = 0;
            box.GetClientSize(cw, ch);
            return std::abs(cw - width) <= 1 && std::abs(ch - height) <= 1;
        });
    }

    RecordingWindow w;
};

TEST_F(AboutBoxTest, LicenseTermsGrowTheBoxAndAboutShrinksItBack) {
    LAboutBox box;
    OpenAndLook(box, [&] {
        // Expected sizes come from character units: 42.5 by 15 for the about page and 62.5 by 35.3
        // for the license text.
        const int aboutW = box.MapCharacterUnitsToPixelsX(42.5f), aboutH = box.MapCharacterUnitsToPixelsY(15.0f);
        const int textW = box.MapCharacterUnitsToPixelsX(62.5f), textH = box.MapCharacterUnitsToPixelsY(35.3f);
        EXPECT_TRUE(WaitForSize(box, aboutW, aboutH));
        EXPECT_TRUE(box.IsAboutPageShown());
        SaveScreenshot("AboutBoxAbout");
        EXPECT_TRUE(box.GetControlHandle(LAboutBox::kTextId)->isHidden());
        ASSERT_NE(box.GetControlHandle(LAboutBox::kIconId), nullptr);
        EXPECT_FALSE(box.GetControlHandle(LAboutBox::kIconId)->isHidden());

        // No credits are registered: "About" and "License Terms" alone.
        EXPECT_EQ(box.TABGetCount(LAboutBox::kTabsId), 2);
        char label[260] = {};
        EXPECT_STREQ(box.TABGetText(LAboutBox::kTabsId, 1, label), "License Terms");

        // The page is switched by selecting tab 1 and then sending the tab control's command; the
        // box then resizes to the license size.
        box.TABSetCurSel(LAboutBox::kTabsId, 1);
        box.SendCommand(LAboutBox::kTabsId);
        EXPECT_TRUE(WaitForSize(box, textW, textH));
        // Extra pumping after the size has settled lets the page draw before the screenshot.
        Pump(300);
        SaveScreenshot("AboutBoxLicenseTerms");
        EXPECT_FALSE(box.IsAboutPageShown());
        EXPECT_FALSE(box.GetControlHandle(LAboutBox::kTextId)->isHidden());
        EXPECT_TRUE(box.GetControlHandle(LAboutBox::kIconId)->isHidden());
        char text[260] = {};
        box.GetText(LAboutBox::kTextId, text);
        // Only the first 24 characters are compared, the length of the agreement's title.
        EXPECT_EQ(std::strncmp(text, "Zephon License Agreement", 24), 0) << text;
        // The optional components' notices follow the agreement.
        const std::string_view terms = box.GetLicenseTerms().c_str();
        EXPECT_NE(terms.find("This application may use the FFmpeg component."), std::string_view::npos);

        // Back on tab 0 the box returns to the about size, hides the text and shows the name
        // again.
        box.TABSetCurSel(LAboutBox::kTabsId, 0);
        box.SendCommand(LAboutBox::kTabsId);
        EXPECT_TRUE(WaitForSize(box, aboutW, aboutH));
        EXPECT_TRUE(box.GetControlHandle(LAboutBox::kTextId)->isHidden());
        EXPECT_FALSE(box.GetControlHandle(LAboutBox::kNameId)->isHidden());
    });
}

}  // namespace

// The popup menu in a real window with real input: a click on an item posts
// its command to the window; a submenu opens once the pointer has rested on
// its item; a press outside or Escape posts the closed command.
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "library/viewcontrols/view_popup_menu_open.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace view_popup_menu_gui {
namespace {

constexpr int kSurfaceControl = 54;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Point = LPointTemplate<float>;

class ViewPopupMenuGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void SetUp() override {
        GuiTest::SetUp();
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, kWidth, kHeight), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, kWidth, kHeight);
        Pump(150);
        menu.AppendMenuItem(8000, "Play");
        menu.AppendMenuItem(8001, "Open in Folder");
        menu.AppendMenuItem(8002, "Delete");
        menu.SetClosedCommand(8006);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // The menu opens at (40, 30) points of the view; while it runs, step
    // acts after 300 ms, and a guard ends a run that does not close.
    void Run(LViewPopupMenuModal& modal, const std::function<void()>& step) {
        const Box origin = surface.ScreenRectGet();
        zephon::runloop::Timer act, guard;
        act.Start(300, step);
        guard.Start(8000, [&] {
            ADD_FAILURE() << "the menu did not close";
            modal.Close(kViewCommandCancel);
        });
        modal.Open(surface, Point(origin.GetLeft() + 40 * Scale(), origin.GetTop() + 30 * Scale()));
        act.Cancel();
        guard.Cancel();
    }
    // A point of the open menu, in the view's points.
    void ClickMenu(double x, double rows) { Click(*view, 40 + x, 30 + rows * Row()); }
    double Row() const { return surface.MapCharacterUnitsToPixelsY(2.0f) / double(Scale()); }
    bool Posted(int id) {
        for (int c : w.commands)
            if (c == id) return true;
        return false;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 260;
    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    std::shared_ptr<LCocoaPaintControlImpl> view;
    LViewPopupMenu menu;
};

TEST_F(ViewPopupMenuGuiTest, AClickOnAnItemPostsItsCommand) {
    LViewPopupMenuModal modal(menu);
    Run(modal, [&] {
        SaveScreenshot("view-popup-menu-open");
        ClickMenu(10, 2.5);
    });
    ASSERT_TRUE(WaitFor([&] { return Posted(8002); }));
    Pump(100);
    EXPECT_FALSE(Posted(8006)) << "a choice is no close without one";
}

TEST_F(ViewPopupMenuGuiTest, APressOutsidePostsTheClosedCommand) {
    LViewPopupMenuModal modal(menu);
    Run(modal, [&] { Click(*view, kWidth - 10, kHeight - 10); });
    ASSERT_TRUE(WaitFor([&] { return Posted(8006); }));
    EXPECT_FALSE(Posted(8000) || Posted(8001) || Posted(8002));
}

// The menu's window never takes the keyboard: the key goes to the window it
// was opened from, and must still close the menu, and only the menu.
TEST_F(ViewPopupMenuGuiTest, EscapeAndReturnPostTheClosedCommand) {
    for (unsigned key : {XK_Escape, XK_Return}) {
        w.commands.clear();
        LViewPopupMenuModal modal(menu);
        Run(modal, [&] { Type(key); });
        ASSERT_TRUE(WaitFor([&] { return Posted(8006); })) << key;
        EXPECT_FALSE(Posted(8000) || Posted(8001) || Posted(8002)) << key;
        EXPECT_TRUE(w.IsShown()) << "the window below kept the menu's key";
    }
}

TEST_F(ViewPopupMenuGuiTest, ASubmenuOpensAfterThePointerRestsOnItsItem) {
    LViewPopupMenu inner;
    inner.AppendMenuItem(9000, "Inner");
    menu.AppendSubmenu(inner, "More");
    LViewPopupMenuModal modal(menu);
    bool openEarly = true;
    bool openLater = false;
    zephon::runloop::Timer early, later;
    Run(modal, [&] {
        MovePointerTo(*view, 40 + 10, 30 + 3.5 * Row());
        early.Start(100, [&] { openEarly = modal.GetSubmenu() != nullptr; });
        later.Start(500, [&] {
            openLater = modal.GetSubmenu() != nullptr && modal.GetSubmenu()->IsOpen();
            SaveScreenshot("view-popup-submenu-open");
            ClickMenu(10, 0.5);
        });
    });
    EXPECT_FALSE(openEarly) << "not before 200 ms";
    EXPECT_TRUE(openLater);
    ASSERT_TRUE(WaitFor([&] { return Posted(8000); }));
}

}  // namespace
}  // namespace view_popup_menu_gui

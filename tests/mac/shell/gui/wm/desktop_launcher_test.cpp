// A web page opened from the program brings its handler to the front: the
// handler here is Fake.app, named by a desktop file of a private data folder.
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/system/process/shell_services.h"
#include "tests/library/system/settings_home.h"
#include "tests/mac/shell/gui/gui_fixture.h"
#include "tests/mac/shell/gui/test_window.h"
#include "tests/test_folders.h"

// Last: the X11 names must not reach the headers above.
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// One property of a window as bytes; empty when it has none.
std::string WindowProperty(Display* display, ::Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr)
        value.assign(reinterpret_cast<char*>(data), format == 32 ? count * sizeof(long) : count);
    if (data != nullptr) XFree(data);
    return value;
}

// The title of the window manager's active window, empty when none.
std::string ActiveWindowTitle() {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    const std::string active = WindowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    std::string title;
    if (active.size() >= sizeof(long)) {
        const ::Window window = ::Window(*reinterpret_cast<const unsigned long*>(active.data()));
        if (window != 0)
            title = WindowProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return title;
}

// The desktop's folders are read once per process, at the display's start:
// the private ones are set before it.
class DesktopLauncherTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        home = new TemporarySettingsHome;
        GuiTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        delete home;
        home = nullptr;
    }
    static inline TemporarySettingsHome* home = nullptr;
};

TEST_F(DesktopLauncherTest, TheHandlerOfAWebPageBecomesTheActiveWindow) {
    const std::string data = home->Folder() + "/data";
    std::filesystem::create_directories(data + "/applications");
    std::filesystem::create_directories(home->Folder() + "/config");
    const std::string fake = zephon_test::BinaryDir() + "/tests/fakes/Fake.app/Contents/MacOS/Fake";
    std::ofstream(data + "/applications/zephon-fake-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=" << fake
        << " 0 FakeBrowser %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nStartupNotify=true\n";
    std::ofstream(home->Folder() + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=zephon-fake-browser.desktop\n"
           "x-scheme-handler/https=zephon-fake-browser.desktop\n";

    RecordingWindow w;
    ShowAt(w, 100, 100, 300, 200);
    ASSERT_TRUE(WaitFor([&] { return ActiveWindowTitle() != "FakeBrowser"; }));
    LOpenWebPage("www.example.org");
    EXPECT_TRUE(WaitFor([] { return ActiveWindowTitle() == "FakeBrowser"; }, 10000)) << ActiveWindowTitle();
}

}  // namespace

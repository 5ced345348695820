/*
 * Gives each window test a display, bounded turns of the main loop, screen pictures and faked X
 * input. Before main, a static initializer points DISPLAY and XDG_RUNTIME_DIR at the display CTest
 * handed out. SetUpTestSuite then starts the shell once and records whether a display came up, and
 * SetUp skips or fails a test without one. WaitFor is where the fixture turns the loop (Pump and
 * ShowAt go through it), so input faked through XTest and flushed with XSync is handled while a
 * test waits. Picture grabs the root window once and maps device-pixel or point coordinates onto
 * that grab through the scale.
 */
#include "gui_fixture.h"

// Before the X11 headers, whose macros clash with the library's names.
#include "test_window.h"

#include <cstdlib>
#include <string>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "library/system/threads/tick_count.h"
#include "mac/shell/native_view.h"
#include "mac/shell/shell_init.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"
#include "tests/test_folders.h"

namespace {
// Set once by SetUpTestSuite and read by each SetUp and TearDown; false means LShellInit found no
// display.
bool gDisplay = false;

// scripts/gui-tests runs the window tests of a scale on several displays at
// once and lets CTest hand each test one of them, as the resource "display"
// ("CTEST_RESOURCE_GROUP_0_DISPLAY=id:<number>,slots:1"). The test then runs
// on that display, with that display's own runtime folder below
// ZEPHON_GUI_RUNTIME_ROOT, set before anything opens a display or starts a
// program that inherits them.
bool UseAllocatedDisplay() {
    const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (given == nullptr) return false;
    const std::string text(given);
    // Only a value beginning with "id:" counts; anything else leaves the environment as it was.
    if (text.rfind("id:", 0) != 0) return false;
    // Example: "id:3,slots:1" gives "3", so DISPLAY becomes ":3" and the runtime folder root/3;
    // with no comma, all of the rest after "id:" is taken.
    const std::string number = text.substr(3, text.find(',') - 3);
    // The last argument 1 overwrites a DISPLAY the environment already had.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (const char* root = std::getenv("ZEPHON_GUI_RUNTIME_ROOT")) {
        setenv("XDG_RUNTIME_DIR", (std::string(root) + "/" + number).c_str(), 1);
    }
    return true;
}

// A namespace-scope initializer runs before main, so the environment is set before SetUpTestSuite
// opens the display; only its side effect matters.
[[maybe_unused]] const bool gAllocatedDisplay = UseAllocatedDisplay();
}  // namespace

void GuiTest::SetUpTestSuite() { gDisplay = LShellInit(); }

void GuiTest::SetUp() {
    if (gDisplay) return;
    // Under CI a missing display is a failure; elsewhere the test is skipped.
    if (std::getenv("CI") != nullptr) FAIL() << "CI runs the window tests on a display (scripts/gui-tests)";
    GTEST_SKIP() << "no display";
}

void GuiTest::TearDown() {
    // Only a failing test on a live display saves a picture, named suite.test.
    if (HasFailure() && gDisplay) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        SaveScreenshot(std::string(info->test_suite_name()) + "." + info->name());
    }
    // A short pump so events left by this test are handled before the next one starts.
    Pump(20);
}

bool GuiTest::WaitFor(const std::function<bool()>& done, unsigned timeoutMs) {
    // Unsigned differences of the tick count stay right across a wrap of the 32-bit counter.
    const uint32_t start = LGetTickCountMS();
    zephon::runloop::Timer tick;
    while (!done()) {
        // At the time-out done() is asked once more, so a condition met on the last turn still
        // counts.
        if (LGetTickCountMS() - start >= timeoutMs) return done();
        // The 20 ms timer gives each loop turn something to wake for, so done() and the clock are
        // checked at least that often even with no other events.
        tick.Start(20, [] {});
        zephon::runloop::MainLoop::Iterate(true);
    }
    return true;
}

void GuiTest::ShowAt(RecordingWindow& w, int x, int y, int width, int height) {
    const int s = Scale();
    // The window is made only if it has no handle yet, so a caller may make it first with other
    // options.
    if (w.GetWindowHandle() == nullptr) {
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(width * s, height * s, nullptr));
    }
    // All four arguments are points times the scale, and the title bar is added to the outer
    // height so the client keeps the asked height.
    w.MoveWindowPixels(x * s, y * s, width * s, height * s + w.GetTitleBarHeightPixels(), false);
    w.InitCommon(0, true);
    // Key as well as shown, since faked keys go to the window with the focus.
    ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
    Pump(100);
}

void GuiTest::Pump(unsigned ms) {
    const uint32_t start = LGetTickCountMS();
    // The time-out is ms plus 100, so the elapsed-time predicate ends the wait, not the time-out.
    WaitFor([&] { return LGetTickCountMS() - start >= ms; }, ms + 100);
}

GuiTest::Picture::Picture() {
    // Flushes pending requests so the picture holds what was drawn before it.
    gdk_display_sync(gdk_display_get_default());
    GdkWindow* root = gdk_get_default_root_window();
    const int width = gdk_window_get_width(root), height = gdk_window_get_height(root);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
    pixbuf_ = shot;
    // The picture may be in device pixels or in points.
    if (shot != nullptr) perPixel_ = double(gdk_pixbuf_get_width(shot)) / (width * Scale());
}

GuiTest::Picture::~Picture() {
    if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
}

Rgb GuiTest::Picture::At(int x, int y) const {
    Rgb rgb;
    auto* shot = static_cast<GdkPixbuf*>(pixbuf_);
    if (shot == nullptr) return rgb;
    // Scaled coordinates are truncated, so at 0.5 both 6 and 7 read picture pixel 3.
    const int px = int(x * perPixel_), py = int(y * perPixel_);
    if (px >= 0 && py >= 0 && px < gdk_pixbuf_get_width(shot) && py < gdk_pixbuf_get_height(shot)) {
        const guchar* p = gdk_pixbuf_get_pixels(shot) + py * gdk_pixbuf_get_rowstride(shot) +
                          px * gdk_pixbuf_get_n_channels(shot);
        // Only the first three channels are read, so an alpha channel is ignored.
        rgb = Rgb{p[0], p[1], p[2]};
    }
    return rgb;
}

Rgb GuiTest::Picture::AtView(LNativeView& view, double x, double y) const {
    zephon::ui::Point origin;
    if (!view.rootOrigin(origin)) {
        ADD_FAILURE() << "the view is not on screen";
        return Rgb{};
    }
    const int s = Scale();
    // rootOrigin is in points; adding the view's point and scaling gives the device pixels that At
    // expects.
    return At(int((origin.x + x) * s), int((origin.y + y) * s));
}

// Each call takes a whole new grab of the screen; Picture serves many checks from one.
Rgb GuiTest::ScreenPixel(int x, int y) { return Picture().At(x, y); }

Rgb GuiTest::ViewPixel(LNativeView& view, double x, double y) { return Picture().AtView(view, x, y); }

void GuiTest::SaveScreenshot(const std::string& name) {
    const char* folder = std::getenv("ZEPHON_GUI_ARTIFACTS");
    const std::string dir = folder != nullptr ? folder : zephon_test::BinaryDir() + "/Testing/Temporary";
    g_mkdir_with_parents(dir.c_str(), 0755);
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (shot == nullptr) return;
    // The scale suffix keeps the pictures of runs at scale 1 and 2 from overwriting each other.
    const std::string path = dir + "/" + name + (Scale() > 1 ? ".scale2" : "") + ".png";
    gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
    std::fprintf(stderr, "screenshot: %s\n", path.c_str());
}

// The root window's scale, read again on every call.
int GuiTest::Scale() { return gdk_window_get_scale_factor(gdk_get_default_root_window()); }

namespace {

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Waits until the server has made the faked input into events and they are in
// our queue: a wait measured in time alone misses them on a busy machine.
void SyncInput() { XSync(XDisplay(), False); }

}  // namespace

void GuiTest::MovePointerTo(LNativeView& view, double x, double y) {
    zephon::ui::Point origin;
    ASSERT_TRUE(view.rootOrigin(origin)) << "the view is not on screen";
    // The X server works in device pixels.
    const int s = Scale();
    // A screen number of -1 keeps the pointer on its current screen; the view's points are scaled
    // to the device pixels the server uses.
    XTestFakeMotionEvent(XDisplay(), -1, int((origin.x + x) * s), int((origin.y + y) * s), CurrentTime);
    SyncInput();
}

void GuiTest::ClickAtRoot(double x, double y, int button) {
    const int s = Scale();
    XTestFakeMotionEvent(XDisplay(), -1, int(x * s), int(y * s), CurrentTime);
    SyncInput();
    Button(button, true);
    Button(button, false);
}

void GuiTest::ClickWidgetCentre(void* gtkWidget) {
    GtkWidget* widget = GTK_WIDGET(gtkWidget);
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    // The toplevel's origin on the root, plus the widget's offset within it, plus half its
    // allocation gives the widget's middle in root points; ClickAtRoot scales that to pixels.
    ClickAtRoot(ox + x + a.width / 2.0, oy + y + a.height / 2.0);
}

void GuiTest::Button(int button, bool down) {
    XTestFakeButtonEvent(XDisplay(), unsigned(button), down ? True : False, CurrentTime);
    SyncInput();
}

void GuiTest::Click(LNativeView& view, double x, double y, int button) {
    MovePointerTo(view, x, y);
    Button(button, true);
    Button(button, false);
}

void GuiTest::Key(unsigned keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(XDisplay(), keysym);
    // A keysym that no key of the layout types fails the test and sends nothing.
    ASSERT_NE(code, 0) << "no key types " << keysym;
    XTestFakeKeyEvent(XDisplay(), code, down ? True : False, CurrentTime);
    SyncInput();
}

void GuiTest::Type(unsigned keysym, std::initializer_list<unsigned> modifiers) {
    // Modifiers go down in the given order, the key goes down and up, and then the modifiers are
    // released in that same order.
    for (unsigned m : modifiers) Key(m, true);
    Key(keysym, true);
    Key(keysym, false);
    for (unsigned m : modifiers) Key(m, false);
}

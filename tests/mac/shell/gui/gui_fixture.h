#pragma once
// A display for the window tests, bounded waits on the main loop, and
// screenshots: a test whose pixel check fails saves the screen beside its log.

#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

class LNativeView;
class RecordingWindow;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until done() or the time-out; the answer is done().
    static bool WaitFor(const std::function<bool()>& done, unsigned timeoutMs = 5000);
    static void Pump(unsigned ms);
    // A titled window of the client size at the place, both in points, made
    // (unless it has its handle already), shown, key and settled.
    static void ShowAt(RecordingWindow& w, int x, int y, int width, int height);
    // A pixel of the screen, in device pixels.
    static Rgb ScreenPixel(int x, int y);
    // One picture of the whole screen, for many pixel checks at once.
    class Picture {
    public:
        Picture();
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        // In device pixels; black outside the screen.
        Rgb At(int x, int y) const;
        // Under a point of a view, in the view's points.
        Rgb AtView(LNativeView& view, double x, double y) const;

    private:
        void* pixbuf_ = nullptr;
        double perPixel_ = 1;
    };
    // The pixel of the screen under a point of a view (in the view's points).
    static Rgb ViewPixel(LNativeView& view, double x, double y);
    void SaveScreenshot(const std::string& name);
    static int Scale();

    // Real input through the X server (XTest), as a user's: the pointer
    // moves to a point of a view, given in the view's points, and buttons go
    // down and up there. Events arrive as the main loop turns.
    static void MovePointerTo(LNativeView& view, double x, double y);
    static void Button(int button, bool down);
    static void Click(LNativeView& view, double x, double y, int button = 1);
    // The same at a point of the root space, in points (GTK's own windows:
    // menus, lists).
    static void ClickAtRoot(double x, double y, int button = 1);
    // A left click in the middle of a GtkWidget of any window, ours or
    // GTK's own.
    static void ClickWidgetCentre(void* gtkWidget);
    // A key of the keyboard (an X key symbol) goes down or up through the
    // X server, to the window that has the focus.
    static void Key(unsigned keysym, bool down);
    // Down and up, with the modifier keys (X key symbols) held around it.
    static void Type(unsigned keysym, std::initializer_list<unsigned> modifiers = {});
};

#pragma once
// A key code the keyboard leaves free, made to type one key symbol for the
// length of a test: the way to type a character no key of the test
// display's layout has.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

class SpareKey {
public:
    explicit SpareKey(KeySym symbol) {
        int low = 0, high = 0;
        XDisplayKeycodes(Dpy(), &low, &high);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(Dpy(), KeyCode(low), high - low + 1, &perCode);
        for (int code = high; code >= low && keycode == 0; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - low) * perCode + i] == NoSymbol;
            if (empty) keycode = code;
        }
        XFree(map);
        if (keycode == 0) return;
        XChangeKeyboardMapping(Dpy(), keycode, 1, &symbol, 1);
        XSync(Dpy(), False);
    }
    ~SpareKey() {
        if (keycode == 0) return;
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(Dpy(), keycode, 1, &none, 1);
        XSync(Dpy(), False);
    }
    SpareKey(const SpareKey&) = delete;
    SpareKey& operator=(const SpareKey&) = delete;

    // 0 when no key code was free.
    int Code() const { return keycode; }

private:
    static Display* Dpy() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
    int keycode = 0;
};

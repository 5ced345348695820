#pragma once
// LGuiCursor: the application's one mouse cursor (the last call wins): the
// theme's arrow, hands and I-beam, or a cursor made from an image resource
// of the application with its hot spot read from the resource's cursor
// file. Every cursor object puts the arrow back when it goes; LGuiHourGlass
// shows the busy cursor (resource 383) while it lives. Main thread only.

class LGuiCursor {
public:
    LGuiCursor() = default;
    virtual ~LGuiCursor() { Restore(); }
    LGuiCursor(const LGuiCursor&) = delete;
    LGuiCursor& operator=(const LGuiCursor&) = delete;

    static void SetArrow();
    static void Restore() { SetArrow(); }
    static void SetHand();
    static void SetHandOpen();
    static void SetHandClosed();
    static void SetIBeam();
    // The cursor does not change.
    static void SetSizeAll() {}
    static void SetSizeNWSE() {}
    static void SetSizeNESW() {}
    static void SetWaiting() { SetResource(383, -1, -1); }
    // The cursor of image resource `number`, made once and kept: a negative
    // hot-spot coordinate reads the hot spot from "cur/<number>.cur", and
    // without one the image's middle serves. A missing image leaves the
    // cursor as it is.
    static void SetResource(int number, int hotX, int hotY);
    // The hot spot of a Windows cursor file (type 2, at least one image).
    static bool GetCursorFileHotspot(const char* path, int& x, int& y);
    static void ShowCursor();

    static bool bHidden;
};

class LGuiHourGlass : public LGuiCursor {
public:
    LGuiHourGlass() { SetWaiting(); }
};

#pragma once
// One input event of the window system as the layers above see it: which
// physical keys and buttons, where in the root space, for which toplevel.
// Modifier bits name the physical keys; the layer above decides what they
// mean (Ctrl stands for the Command key of the Parts).

#include <cstdint>
#include <string>

#include "platform/ui/geometry.h"

namespace zephon::ui {

class Window;

enum class EventType {
    kNone,
    kLeftMouseDown,
    kLeftMouseUp,
    kRightMouseDown,
    kRightMouseUp,
    kOtherMouseDown,
    kOtherMouseUp,
    kMouseMoved,
    kLeftMouseDragged,
    kRightMouseDragged,
    kOtherMouseDragged,
    kMouseEntered,
    kMouseExited,
    kScrollWheel,
    kKeyDown,
    kKeyUp,
    kFlagsChanged,  // a modifier key went down or up; modifiers hold the new state
};

enum Modifier : unsigned {
    kModShift = 1u << 0,
    kModCapsLock = 1u << 1,
    kModControl = 1u << 2,
    kModAlt = 1u << 3,
    kModSuper = 1u << 4,
    kModButton1 = 1u << 8,
    kModButton2 = 1u << 9,
    kModButton3 = 1u << 10,
};

struct Event {
    EventType type = EventType::kNone;
    // The toplevel the event is for; null for events outside our windows.
    Window* window = nullptr;
    // The GtkWindow the event is for, ours or GTK's own (a menu, a dialog),
    // as an opaque pointer; null for none.
    void* toplevel = nullptr;
    // The GtkWidget the event was sent to, as an opaque pointer.
    void* widget = nullptr;
    Point root;  // pointer position in the root space
    unsigned modifiers = 0;
    uint32_t time = 0;
    // Mouse: 1 left, 2 middle, 3 right; presses in a series count 1, 2, 3 ...
    int button = 0;
    int clickCount = 0;
    // Scroll: lines for a wheel (precise false), points for a touchpad.
    double deltaX = 0;
    double deltaY = 0;
    bool precise = false;
    // Keys: the X key code (evdev code + 8), the key symbol, the text typed
    // with and without the modifiers, and whether the key was already down.
    unsigned hardwareKeycode = 0;
    unsigned keyval = 0;
    std::string characters;
    std::string charactersIgnoringModifiers;
    bool isRepeat = false;
    bool isModifierKey = false;
    // The crossing event of a grab or ungrab, not of the pointer moving.
    bool isGrabCrossing = false;
};

bool IsMouseEvent(EventType type);
bool IsKeyEvent(EventType type);

}  // namespace zephon::ui

/*
 * Routes every GDK event through one handler. The handler translates the event into Event, offers
 * it to the registered monitors in order, and passes it to GTK only when none consumed it.
 * Translation keeps process-wide state for click series and held keys, and only events under
 * dispatch update it. The translated event sits on a stack during dispatch, so Translate and
 * CurrentEvent return to widgets the same value the monitors saw, nested modal loops included.
 * Monitor registration and the modifier mapping used by other files also live here.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "platform/ui/event_monitor.h"
#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"
#include "platform/ui/window.h"

namespace zephon::ui {

// Crossing and scroll events count as mouse events alongside buttons and motion.
bool IsMouseEvent(EventType type) {
    switch (type) {
        case EventType::kLeftMouseDown:
        case EventType::kLeftMouseUp:
        case EventType::kRightMouseDown:
        case EventType::kRightMouseUp:
        case EventType::kOtherMouseDown:
        case EventType::kOtherMouseUp:
        case EventType::kMouseMoved:
        case EventType::kLeftMouseDragged:
        case EventType::kRightMouseDragged:
        case EventType::kOtherMouseDragged:
        case EventType::kMouseEntered:
        case EventType::kMouseExited:
        case EventType::kScrollWheel:
            return true;
        default:
            return false;
    }
}

bool IsKeyEvent(EventType type) {
    // kFlagsChanged counts as a key event too.
    return type == EventType::kKeyDown || type == EventType::kKeyUp || type == EventType::kFlagsChanged;
}

namespace {

struct MonitorEntry {
    int id;
    // Held by shared_ptr so that the copy in RunMonitors keeps a monitor alive even when it is
    // removed while running.
    std::shared_ptr<EventMonitor> monitor;
};

std::vector<MonitorEntry> gMonitors;
// Ids start at 1 and increase with each addition, so 0 is never handed out.
int gNextMonitorId = 1;

// The event under dispatch, nested dispatches (a modal loop run from a
// handler) stacked.
struct Dispatching {
    const GdkEvent* gdk;
    Event event;
};
// Points to locals of HandleEvent, each popped before its frame returns. The back entry is
// therefore always the innermost dispatch.
std::vector<Dispatching*> gDispatching;

// Keys that are down, to tell auto-repeat presses from first presses.
std::set<unsigned> gKeysDown;

// The last plain press. The next press must match it in button, GDK window, time and distance to
// continue the series.
struct LastPress {
    int button = 0;
    uint32_t time = 0;
    Point root;
    GdkWindow* window = nullptr;
    int count = 0;
};
LastPress gLastPress;

// The GtkWindow of a GDK window's toplevel, null for none.
void* ToplevelOf(GdkWindow* gdkWindow) {
    if (gdkWindow == nullptr) return nullptr;
    GdkWindow* top = gdk_window_get_toplevel(gdkWindow);
    gpointer data = nullptr;
    gdk_window_get_user_data(top, &data);
    // Only toplevels whose user data is a GtkWindow count; any other GDK window yields null.
    return data != nullptr && GTK_IS_WINDOW(data) ? data : nullptr;
}

void* WidgetOf(GdkWindow* gdkWindow) {
    if (gdkWindow == nullptr) return nullptr;
    gpointer data = nullptr;
    gdk_window_get_user_data(gdkWindow, &data);
    return data;
}

// Maps a modifier key's own keyval to the bit it changes. AltGr (ISO Level3 Shift) and Meta count
// as Alt, Hyper as Super, and keys that are not modifiers give 0.
unsigned ModifierOfKey(unsigned keyval) {
    switch (keyval) {
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
            return kModShift;
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
            return kModControl;
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
        case GDK_KEY_Meta_L:
        case GDK_KEY_Meta_R:
        case GDK_KEY_ISO_Level3_Shift:
            return kModAlt;
        case GDK_KEY_Super_L:
        case GDK_KEY_Super_R:
        case GDK_KEY_Hyper_L:
        case GDK_KEY_Hyper_R:
            return kModSuper;
        case GDK_KEY_Caps_Lock:
            return kModCapsLock;
        default:
            return 0;
    }
}

// Keys without a character, such as arrows, give an empty string.
std::string Utf8Of(unsigned keyval) {
    const gunichar c = gdk_keyval_to_unicode(keyval);
    if (c == 0) return std::string();
    char buffer[8] = {};
    const int n = g_unichar_to_utf8(c, buffer);
    return std::string(buffer, size_t(n));
}

int ClickCount(const GdkEventButton& b, Point root) {
    // Distance is checked per axis, a box rather than a circle. For example, a second left press
    // 300 ms after the first, in the same GDK window and within the distance on both axes, gives 2
    // when the double-click time is at least 300. A different button starts again at 1.
    const bool continues = gLastPress.count > 0 && gLastPress.button == int(b.button) &&
                           gLastPress.window == b.window && b.time - gLastPress.time <= DoubleClickTimeMs() &&
                           std::fabs(root.x - gLastPress.root.x) <= DoubleClickDistance() &&
                           std::fabs(root.y - gLastPress.root.y) <= DoubleClickDistance();
    // A press that breaks the series starts a new one at 1 and becomes the reference for the next
    // press.
    gLastPress.count = continues ? gLastPress.count + 1 : 1;
    gLastPress.button = int(b.button);
    gLastPress.time = b.time;
    gLastPress.root = root;
    gLastPress.window = b.window;
    return gLastPress.count;
}

EventType ButtonType(unsigned button, bool press) {
    // The middle button and any button above 3 map to the other-mouse types.
    if (button == 1) return press ? EventType::kLeftMouseDown : EventType::kLeftMouseUp;
    if (button == 3) return press ? EventType::kRightMouseDown : EventType::kRightMouseUp;
    return press ? EventType::kOtherMouseDown : EventType::kOtherMouseUp;
}

EventType MotionType(unsigned state) {
    // When several buttons are held, left outranks right and right outranks middle.
    if (state & GDK_BUTTON1_MASK) return EventType::kLeftMouseDragged;
    if (state & GDK_BUTTON3_MASK) return EventType::kRightMouseDragged;
    if (state & GDK_BUTTON2_MASK) return EventType::kOtherMouseDragged;
    return EventType::kMouseMoved;
}

// Translates; stateful (click series, keys down) only when record is true.
Event TranslateNow(const GdkEvent* gdk, bool record) {
    // With record false, the translation reads the click count and the keys-down set without
    // changing them. Translating an event a second time therefore leaves the series intact.
    Event e;
    e.toplevel = ToplevelOf(gdk->any.window);
    e.window = Window::FromNative(e.toplevel);
    e.widget = WidgetOf(gdk->any.window);
    e.time = gdk_event_get_time(gdk);
    GdkModifierType state = GdkModifierType(0);
    if (gdk_event_get_state(gdk, &state)) e.modifiers = detail::ModifiersFromState(state);
    double rx = 0, ry = 0;
    // Events without root coordinates, such as key events, leave root at (0, 0).
    if (gdk_event_get_root_coords(gdk, &rx, &ry)) e.root = Point{rx, ry};

    switch (gdk->type) {
        case GDK_BUTTON_PRESS:
            e.type = ButtonType(gdk->button.button, true);
            e.button = int(gdk->button.button);
            // Only a recorded press advances the series; an unrecorded translation reports the
            // current count.
            e.clickCount = record ? ClickCount(gdk->button, e.root) : gLastPress.count;
            break;
        case GDK_BUTTON_RELEASE:
            e.type = ButtonType(gdk->button.button, false);
            e.button = int(gdk->button.button);
            // A release reports the count of the series its press belonged to, read from the last
            // press.
            e.clickCount = gLastPress.count;
            break;
        case GDK_MOTION_NOTIFY:
            e.type = MotionType(gdk->motion.state);
            break;
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
            e.type = gdk->type == GDK_ENTER_NOTIFY ? EventType::kMouseEntered : EventType::kMouseExited;
            // Crossings caused by grabs, ungrabs and other non-normal modes are flagged, so they
            // can be told apart from real pointer movement.
            e.isGrabCrossing = gdk->crossing.mode != GDK_CROSSING_NORMAL;
            break;
        case GDK_SCROLL: {
            e.type = EventType::kScrollWheel;
            const GdkEventScroll& s = gdk->scroll;
            switch (s.direction) {
                // Discrete wheel steps give one line per event: up is +1 on y and left is +1 on x.
                case GDK_SCROLL_UP: e.deltaY = 1; break;
                case GDK_SCROLL_DOWN: e.deltaY = -1; break;
                case GDK_SCROLL_LEFT: e.deltaX = 1; break;
                case GDK_SCROLL_RIGHT: e.deltaX = -1; break;
                case GDK_SCROLL_SMOOTH:
                    // Upward and leftward motion count positive, as a wheel's lines do.
                    e.deltaX = -s.delta_x;
                    e.deltaY = -s.delta_y;
                    // Only touchpad deltas are marked precise; smooth scrolling from any other
                    // device keeps precise false.
                    e.precise = gdk_event_get_source_device(gdk) != nullptr &&
                                gdk_device_get_source(gdk_event_get_source_device(gdk)) == GDK_SOURCE_TOUCHPAD;
                    break;
            }
            break;
        }
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE: {
            const GdkEventKey& k = gdk->key;
            const bool press = gdk->type == GDK_KEY_PRESS;
            e.hardwareKeycode = k.hardware_keycode;
            e.keyval = k.keyval;
            e.characters = Utf8Of(k.keyval);
            guint plain = 0;
            // Looks the key up again with Shift as the only modifier, so Control or Alt cannot
            // change the character. For example, Ctrl+Shift+a gives A while Ctrl+a gives a.
            gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_window_get_display(k.window)),
                                                k.hardware_keycode, GdkModifierType(k.state & GDK_SHIFT_MASK),
                                                k.group, &plain, nullptr, nullptr, nullptr);
            // Falls back to the event's keyval when the lookup finds nothing.
            e.charactersIgnoringModifiers = Utf8Of(plain != 0 ? plain : k.keyval);
            const unsigned modifier = ModifierOfKey(k.keyval);
            // A key counts as a modifier either by its keyval or by GDK's flag. A key known only
            // by the flag gives modifier 0, so the bits stay as GDK reported them.
            e.isModifierKey = modifier != 0 || k.is_modifier;
            if (e.isModifierKey) {
                e.type = EventType::kFlagsChanged;
                // GDK reports the state before the key; the flags change reports the state after it.
                if (modifier == kModCapsLock) {
                    // Caps Lock toggles on press and leaves the bits alone on release. For
                    // example, a state without Caps Lock plus a Caps press reports kModCapsLock
                    // set.
                    if (press) e.modifiers ^= kModCapsLock;
                } else if (press) {
                    e.modifiers |= modifier;
                } else {
                    e.modifiers &= ~modifier;
                }
            } else {
                e.type = press ? EventType::kKeyDown : EventType::kKeyUp;
            }
            if (press) {
                // A press of a keycode already in the set is an auto-repeat. The set is keyed by
                // hardware code, so the layout does not affect it.
                e.isRepeat = gKeysDown.count(k.hardware_keycode) != 0;
                if (record) gKeysDown.insert(k.hardware_keycode);
            } else if (record) {
                gKeysDown.erase(k.hardware_keycode);
            }
            break;
        }
        default:
            break;
    }
    return e;
}

bool RunMonitors(const Event& event) {
    // A copy: monitors may add or remove monitors.
    const std::vector<MonitorEntry> monitors = gMonitors;
    for (const MonitorEntry& entry : monitors) {
        // A monitor removed by an earlier monitor during this event is skipped. Monitors added
        // during the event are not in the copy, so they wait for the next one.
        const bool stillThere = std::any_of(gMonitors.begin(), gMonitors.end(),
                                            [&](const MonitorEntry& m) { return m.id == entry.id; });
        if (!stillThere) continue;
        // The first monitor that answers true stops both the remaining monitors and GTK.
        if ((*entry.monitor)(event)) return true;
    }
    return false;
}

// Whether GTK was given the last plain press.
bool gLastPressDelivered = true;

void HandleEvent(GdkEvent* gdk, gpointer) {
    // GDK reports the second and third press of a series again, as events
    // of their own, right after the plain press. The monitors and the views
    // count a series on the plain presses; GTK's widgets (a list's row
    // activation, a word selected in a text field) get the extra event too,
    // unless the press before it was kept from them.
    if (gdk->type == GDK_2BUTTON_PRESS || gdk->type == GDK_3BUTTON_PRESS) {
        if (gLastPressDelivered) gtk_main_do_event(gdk);
        return;
    }
    // The one place that translates with record true, and so the only one that updates the click
    // and key state.
    Dispatching current{gdk, TranslateNow(gdk, true)};
    gDispatching.push_back(&current);
    // Events of types not translated (kNone) skip the monitors and go straight to GTK.
    const bool consumed = current.event.type != EventType::kNone && RunMonitors(current.event);
    // Only plain presses set the flag, and it decides whether the double and triple press events
    // that follow reach GTK.
    if (gdk->type == GDK_BUTTON_PRESS) gLastPressDelivered = !consumed;
    if (!consumed) gtk_main_do_event(gdk);
    // Popped only after GTK returns, so handlers called from gtk_main_do_event still find this
    // event through CurrentEvent.
    gDispatching.pop_back();
}

}  // namespace

namespace detail {

void InstallEventHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // This replaces GTK's own handler, so every event reaches GTK only through the
    // gtk_main_do_event calls in HandleEvent.
    gdk_event_handler_set(HandleEvent, nullptr, nullptr);
}

Event Translate(const GdkEvent* event) {
    // Searches innermost first, so in a nested dispatch the newest matching entry wins. An event
    // not under dispatch is translated fresh without recording.
    for (auto it = gDispatching.rbegin(); it != gDispatching.rend(); ++it) {
        if ((*it)->gdk == event) return (*it)->event;
    }
    return TranslateNow(event, false);
}

unsigned ModifiersFromState(unsigned state) {
    unsigned m = 0;
    if (state & GDK_SHIFT_MASK) m |= kModShift;
    if (state & GDK_LOCK_MASK) m |= kModCapsLock;
    if (state & GDK_CONTROL_MASK) m |= kModControl;
    if (state & GDK_MOD1_MASK) m |= kModAlt;
    // Super may arrive as the Super bit or as Mod4, and either gives kModSuper.
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) m |= kModSuper;
    if (state & GDK_BUTTON1_MASK) m |= kModButton1;
    if (state & GDK_BUTTON2_MASK) m |= kModButton2;
    if (state & GDK_BUTTON3_MASK) m |= kModButton3;
    return m;
}

}  // namespace detail

int AddEventMonitor(EventMonitor monitor) {
    AssertMainThread();
    const int id = gNextMonitorId++;
    // Appended at the end, which is why monitors run in the order they were added.
    gMonitors.push_back(MonitorEntry{id, std::make_shared<EventMonitor>(std::move(monitor))});
    return id;
}

void RemoveEventMonitor(int id) {
    AssertMainThread();
    // An unknown id removes nothing.
    std::erase_if(gMonitors, [id](const MonitorEntry& m) { return m.id == id; });
}

const Event* CurrentEvent() {
    AssertMainThread();
    // The innermost dispatch's event, valid only until that dispatch returns.
    return gDispatching.empty() ? nullptr : &gDispatching.back()->event;
}

}  // namespace zephon::ui

/*
 * Tracks launched applications until they show up, using a GDK filter on all X events. Watches are
 * registered by startup ID and by process ID. A startup-notification "remove" message naming the
 * ID, or the mapping of a toplevel whose window or a direct child carries the PID, runs the
 * watch's callback once and drops it. The watch table is guarded by a mutex, so watches can be
 * added and cancelled from any thread, while message reassembly happens inside the filter.
 * InstallLaunchWatch must run first, otherwise WatchLaunch returns 0.
 */
#include "platform/ui/launch_watch.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

struct LaunchEntry {
    std::string startupId;
    int pid = 0;
    std::function<void()> done;
};

std::mutex gLaunchLock;
std::map<unsigned, LaunchEntry>& Launches() {
    // Allocated once and never freed, so the table has no destructor to run at exit.
    static auto* launches = new std::map<unsigned, LaunchEntry>;
    return *launches;
}
// Watch ids start at 1, leaving 0 to mean that no watch was made.
unsigned gNextLaunch = 1;
// Atomic because WatchLaunch reads it without the lock.
std::atomic<bool> gLaunchWatchInstalled{false};

Atom gStartupBegin = None;
Atom gStartupMore = None;
Atom gWindowPid = None;
// Messages under way, by the window that sends them (20 bytes a message).
std::map<::Window, std::string>& PartialMessages() {
    static auto* partial = new std::map<::Window, std::string>;
    return *partial;
}

// Runs the done of every watch that the test matches, under the lock, so
// that a watch cancelled meanwhile (and what its done touches) is never
// reached.
template <class Test>
void Complete(Test matches) {
    std::lock_guard<std::mutex> hold(gLaunchLock);
    for (auto it = Launches().begin(); it != Launches().end();) {
        if (matches(it->second)) {
            // done runs with the lock held, so it must not call WatchLaunch or CancelLaunchWatch,
            // which would lock the same mutex again.
            it->second.done();
            it = Launches().erase(it);
        } else {
            ++it;
        }
    }
}

// The ID value of a startup message "remove: ID=... KEY=..."; values may be
// quoted and hold backslash escapes.
std::string StartupMessageId(const std::string& message) {
    // Accepts ID either after a space or right after the colon. For example, remove: ID="a b"
    // SCREEN=0 gives a b, because the space inside the quotes is kept.
    size_t at = message.find(" ID=");
    if (at == std::string::npos) at = message.find(":ID=");
    if (at == std::string::npos) return {};
    std::string id;
    bool quoted = false;
    for (size_t i = at + 4; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < message.size()) {
            id += message[++i];
        } else if (c == ' ' && !quoted) {
            break;
        } else {
            id += c;
        }
    }
    return id;
}

void StartupMessage(const std::string& message) {
    // Only removal messages complete a watch; all other messages are ignored.
    if (message.compare(0, 7, "remove:") != 0) return;
    const std::string id = StartupMessageId(message);
    if (id.empty()) return;
    Complete([&](const LaunchEntry& e) { return e.startupId == id; });
}

int WindowPid(Display* display, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    // Reads one 32-bit CARDINAL. Xlib returns format-32 items as longs, which is why the value is
    // read as an unsigned long.
    if (XGetWindowProperty(display, window, gWindowPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = int(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return pid;
}

// A mapped toplevel, or the frame a window manager put around one.
void ToplevelMapped(Display* display, ::Window window) {
    // The window may already be gone by the time it is queried. The trap swallows the resulting X
    // errors, and the pid simply stays 0.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    int pid = WindowPid(display, window);
    // A window manager's frame carries no PID itself, so its direct children are searched and the
    // first one with a PID is used.
    if (pid == 0) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && pid == 0; ++i) pid = WindowPid(display, children[i]);
            if (children != nullptr) XFree(children);
        }
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    if (pid != 0) Complete([&](const LaunchEntry& e) { return e.pid == pid; });
}

GdkFilterReturn LaunchFilter(GdkXEvent* native, GdkEvent*, gpointer) {
    XEvent* event = static_cast<XEvent*>(native);
    {
        std::lock_guard<std::mutex> hold(gLaunchLock);
        // With no watches pending, every event passes untouched. The lock is released before the
        // handling below, which takes it again inside Complete.
        if (Launches().empty()) return GDK_FILTER_CONTINUE;
    }
    if (event->type == ClientMessage && event->xclient.format == 8 &&
        (event->xclient.message_type == gStartupBegin || event->xclient.message_type == gStartupMore)) {
        // Messages arrive in 20-byte pieces per sending window. A BEGIN piece starts the message
        // over, and a piece shorter than 20 bytes ends it. For example, a 45-byte message comes as
        // pieces of 20, 20 and 5.
        std::string& partial = PartialMessages()[event->xclient.window];
        if (event->xclient.message_type == gStartupBegin) partial.clear();
        const char* bytes = event->xclient.data.b;
        const size_t length = strnlen(bytes, 20);
        partial.append(bytes, length);
        if (length < 20) {
            const std::string message = partial;
            PartialMessages().erase(event->xclient.window);
            StartupMessage(message);
        }
    } else if (event->type == MapNotify && event->xmap.event != event->xmap.window) {
        ToplevelMapped(event->xmap.display, event->xmap.window);
    }
    // Events always continue on to GDK; the filter only observes them.
    return GDK_FILTER_CONTINUE;
}

}  // namespace

void InstallLaunchWatch() {
    AssertMainThread();
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || gLaunchWatchInstalled.load()) return;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    gStartupBegin = XInternAtom(x, "_NET_STARTUP_INFO_BEGIN", False);
    gStartupMore = XInternAtom(x, "_NET_STARTUP_INFO", False);
    gWindowPid = XInternAtom(x, "_NET_WM_PID", False);
    // Startup messages go to the root window's property listeners; maps of
    // toplevels are the root's substructure.
    const ::Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    long mask = 0;
    // Keeps the mask this client already selected on the root, since XSelectInput replaces it.
    if (XGetWindowAttributes(x, root, &attributes) != 0) mask = attributes.your_event_mask;
    XSelectInput(x, root, mask | PropertyChangeMask | SubstructureNotifyMask);
    // A null window installs the filter for the events of every GDK window.
    gdk_window_add_filter(nullptr, LaunchFilter, nullptr);
    gLaunchWatchInstalled.store(true);
}

unsigned WatchLaunch(const char* startupId, int pid, std::function<void()> done) {
    if (!gLaunchWatchInstalled.load()) return 0;
    std::lock_guard<std::mutex> hold(gLaunchLock);
    const unsigned watch = gNextLaunch++;
    // A null startup ID is stored as empty, which no removal message matches because empty IDs are
    // discarded. A pid of 0 likewise never matches a map.
    Launches()[watch] = LaunchEntry{startupId != nullptr ? startupId : "", pid, std::move(done)};
    return watch;
}

void CancelLaunchWatch(unsigned watch) {
    std::lock_guard<std::mutex> hold(gLaunchLock);
    // Unknown or already completed watches are ignored. Completion also holds the lock, so once
    // this returns, the watch's done will not run.
    Launches().erase(watch);
}

}  // namespace zephon::ui

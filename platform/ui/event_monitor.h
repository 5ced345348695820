#pragma once
// Every event of the window system passes here before GTK dispatches it.
// Monitors see each event first and may consume it (like the local event
// monitors of the Parts); the event being dispatched is the current event.

#include <functional>

#include "platform/ui/events.h"

namespace zephon::ui {

// The monitor answers true to consume the event: GTK never sees it.
using EventMonitor = std::function<bool(const Event&)>;

// Monitors run in the order they were added. Adding or removing a monitor
// while events are dispatched takes effect from the next event. Main thread.
int AddEventMonitor(EventMonitor monitor);
void RemoveEventMonitor(int id);

// The event whose dispatch is under way (also inside the widgets' own
// handlers); null between events.
const Event* CurrentEvent();

}  // namespace zephon::ui

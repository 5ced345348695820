#pragma once
// Which toplevels belong to a nested run (a modal run, a popup's loop): the
// windows made since the run began and those that stand in front of the
// run's window (transient for it, or a menu of one of its widgets). A run
// keeps its input to these.
//
// Toplevels (ours and GTK's own: menus, dialogs, combo-box lists) are
// stamped in the order they are first noticed; the stamp lives on the
// toplevel itself, so a window made later at the address of a closed one is
// never taken for it. Main thread only.

#include <cstdint>

namespace zephon::ui {

class Window;

// Stamps every toplevel there is now and returns a mark that every
// toplevel noticed later lies beyond.
uint64_t MarkToplevels();

// Whether the toplevel (a GtkWindow, as Event::toplevel gives it) came
// after the mark, is the run's window, or stands in front of it.
bool BelongsToRun(void* toplevel, uint64_t mark, const Window* runWindow);

}  // namespace zephon::ui

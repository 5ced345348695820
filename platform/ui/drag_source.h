#pragma once
// Drags that start on one of our widgets: the widget offers a list of
// targets, and when a receiver asks for one, the provider puts its bytes on
// the pasteboard it is handed. The drag's end reaches the widget's owner as
// a source-ended drag step (widget.h). Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/pasteboard.h"

namespace zephon::ui {

// Puts the data of the target on the pasteboard (item 1); false when it
// has none.
using DragDataProvider = std::function<bool(Pasteboard& pasteboard, const std::string& target)>;

// Starts a drag from the widget (a GtkWidget*) offering the targets to copy,
// from the pointer's place and the event being handled (the motion that
// moved with a button held). Answers the drag (its GdkDragContext*), null
// when none could start. The provider lives as long as the drag.
void* BeginDrag(void* gtkWidget, const std::vector<std::string>& targets, DragDataProvider provide);

}  // namespace zephon::ui

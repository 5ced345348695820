#pragma once
// Internal to platform/ui: GDK events turned into Event, once per event.

#include <gdk/gdk.h>

#include "platform/ui/events.h"

namespace zephon::ui::detail {

// Installs the GDK event handler (once).
void InstallEventHook();

// The translated form of a GDK event: the current event when it is the one
// under dispatch, else a translation made now.
Event Translate(const GdkEvent* event);

unsigned ModifiersFromState(unsigned state);

// The pointer of the display's default seat; null before the toolkit has
// started or when the seat has none.
GdkDevice* DefaultPointer();
// The buttons and modifiers held now, asked of the server, so that a press
// a moment ago counts already; false without a pointer.
bool ServerPointerState(GdkModifierType& state);

}  // namespace zephon::ui::detail

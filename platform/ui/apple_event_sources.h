#pragma once
// Where application events come from on this desktop:
// - 'oapp' once, in the first turn of the main loop after the sources start;
// - the session bus: the primary instance owns a well-known name and serves
//   org.freedesktop.Application at an object path: Activate gives 'rapp',
//   Open 'odoc' with its URIs, ActivateAction("quit") 'quit';
// - SIGTERM and SIGHUP give 'quit' with the log-out reason: the login ends.
// Events reach the handler on the main thread. Without a session bus the
// bus part is left out quietly.

#include <functional>

#include "platform/ui/apple_event.h"

namespace zephon::ui {

using AppleEventHandler = std::function<void(const AppleEvent&)>;

// Main thread; a second start replaces the first.
void StartAppleEventSources(const char* busName, const char* objectPath, AppleEventHandler handler);
// Lets the name go and removes the signal sources.
void StopAppleEventSources();
// Whether this process owns the bus name now.
bool AppleEventBusNameOwned();

}  // namespace zephon::ui

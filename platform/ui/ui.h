#pragma once
// Start of the toolkit on the main thread. Everything else of platform/ui
// runs on the main thread after Init has answered true.

namespace zephon::ui {

// Opens the display (GTK 3 on X11) once, installs the event hook and the
// application's style sheet. False without a display; later calls answer
// the first call's result.
bool Init();

bool IsInitialized();

// Makes GTK's theme prefer its dark variant (the dark theme of the Parts).
void SetPreferDarkTheme(bool dark);
// The style class of widgets under a dark appearance: the dark palette's
// rules of the application's style sheet apply to them.
inline constexpr char kDarkAppearanceClass[] = "zephon-dark-appearance";

// Sends every request to the X server and waits until it has handled them,
// so geometry read afterwards is the server's.
void Sync();

// The time of the double click and the distance in points within which a
// press continues a click series.
unsigned DoubleClickTimeMs();
double DoubleClickDistance();

}  // namespace zephon::ui

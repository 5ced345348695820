#pragma once
// Menu items of the toolkit show the shortcut of their command at their
// right end, as the text the window layer gives (the key's description),
// without binding the key: shortcuts are matched only in the window layer's
// one route (a window's key equivalents and the application's main menu),
// so the toolkit never runs an item for a key and no command runs twice.

#include <string>

namespace zephon::ui {

// An empty text takes the shortcut away.
void SetMenuItemShortcut(void* gtkMenuItem, const std::string& text);
std::string MenuItemShortcut(void* gtkMenuItem);

}  // namespace zephon::ui

#pragma once
// Hands web addresses, files and folders to the user's desktop: the default
// application of a URI (GIO) and the file manager's "show these items"
// request (org.freedesktop.FileManager1 over the session bus). No shell is
// involved anywhere.

#include <functional>
#include <string>
#include <vector>

namespace platform::shell {

// What reaches the desktop. The built-in one talks to GIO and D-Bus; tests
// install their own to see what would have been opened, without a desktop.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // Opens the URI with the default handler of its scheme.
    virtual bool LaunchDefaultForUri(const std::string& uri) = 0;
    // Asks a file manager to show the items (file URIs) selected and
    // returns at once; done runs later, on the main context, with whether a
    // file manager took the request.
    virtual void ShowItems(const std::vector<std::string>& uris, std::function<void(bool shown)> done) = 0;
};

// The launcher that talks to GIO and D-Bus, also while another is installed.
DesktopLauncher& BuiltInDesktopLauncher();

// Installs a launcher (not owned; it must outlive its use) and returns the
// one installed before; null puts the built-in one back (and is returned
// while the built-in one is in use).
DesktopLauncher* SetDesktopLauncher(DesktopLauncher* launcher);

// The "file://" URI of a path, escaped; a relative path is taken from the
// current folder. Empty for an empty path.
std::string FileUriFromPath(const std::string& path);

// Opens the URI in its default application (a web page in the browser).
bool OpenUri(const std::string& uri);

// Opens a file in its default application, or a folder in the file manager.
bool OpenPath(const std::string& path);

// Shows the items selected in the file manager, or, when no file manager
// takes them, opens the folder that holds the first item. The file manager
// answers later: the call never waits for it. False for an empty list.
bool RevealItems(const std::vector<std::string>& paths);

} // namespace platform::shell

#pragma once
// Hands web addresses, files and folders to the user's desktop: the default
// application of a URI (GIO) and the file manager's "show these items"
// request (org.freedesktop.FileManager1 over the session bus). No shell is
// involved anywhere.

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
    // Shows the items (file URIs) selected in a file-manager window.
    virtual bool ShowItems(const std::vector<std::string>& uris) = 0;
};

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

// Shows the items selected in the file manager; when that cannot be done,
// opens the folder that holds the first item. False for an empty list or
// when neither worked.
bool RevealItems(const std::vector<std::string>& paths);

} // namespace platform::shell

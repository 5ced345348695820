#pragma once
// The user's standard folders, after the XDG base-directory and user-dirs
// conventions. Every lookup reads the environment afresh.

#include <string>

namespace platform::cf {

enum class StandardFolder {
    Home,              // $HOME, else the password database
    ApplicationSupport, // $XDG_DATA_HOME, else ~/.local/share (created)
    Caches,            // $XDG_CACHE_HOME/Zephon, else ~/.cache/Zephon (created)
    Preferences,       // $XDG_CONFIG_HOME/zephon, else ~/.config/zephon (created)
    Documents,         // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents (created)
    Downloads,         // XDG_DOWNLOAD_DIR, else ~/Downloads (created)
    Music,             // XDG_MUSIC_DIR, else ~/Music (created)
    Desktop,           // XDG_DESKTOP_DIR, else ~/Desktop (created)
    UserApplications,  // ~/Applications (not created)
    LocalApplications, // /opt
    Runtime,           // $XDG_RUNTIME_DIR/zephon, else zephon-<uid> in $TMPDIR or /tmp (created)
};

// The folder's path, without a trailing '/'. Folders marked "created" are
// made when missing, each new level with mode 0700. The runtime folder is
// used only when it is a real folder (not a link) owned by this user and
// closed to others. Empty when the folder cannot be had.
std::string FindStandardFolder(StandardFolder folder);

// The root that the system's own folders ("/Library/...") lie under: "" for
// "/", else the absolute folder that ZEPHON_INSTALL_ROOT names, without a
// trailing '/' (tests install into a root of their own). Only the starter of
// a process sets its environment, so a root service takes it from whoever
// defined the service, never from a client.
constexpr const char kInstallRootVariable[] = "ZEPHON_INSTALL_ROOT";
std::string GetInstallRoot();

} // namespace platform::cf

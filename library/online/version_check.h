#pragma once
// Whether the maker's version server offers a newer version of the program:
// the menu command's check, which always asks the server and answers in
// alerts, and the start-up check, which decides from the settings, the dates
// and the platform version whether to ask at all, may advise getting the new
// version, and decides whether the start goes on. The version file comes
// over HTTPS from the version server of the maker's hosts; the page address
// it names opens only when it is an https page on one of the maker's web
// hosts.

#include "library/online/online_user_interface.h"
#include "library/system/info/date_time.h"
#include "library/system/threads/process_interface.h"

// The program's own version, compared as a number, and its full name.
inline constexpr const char* kLApplicationVersionText = "7.03";
inline constexpr const char* kLApplicationFullName = "Zephon Audio Effect Processor";
// Where the version file lies on the version server.
inline constexpr const char* kLVersionFilePath = "/versions/zephon_mac.txt";
inline constexpr unsigned kLVersionFileTimeOutMs = 17048;

// One check: the newest version the server offers, the address of the page
// about it and its download address (kept; nothing opens it).
struct LProcessCheckForVersionUpdates {
    double version = 0;
    char info[260] = {};
    char download[260] = {};
};

// atof's reading of a version number, kept finite, not negative and at most
// 1e6, so that it can be stored and compared.
double LVersionNumberFromText(const char* text);

// Reads "version=", "info=" and "download=" in this order from text, each
// after the end of the previous value; a value runs to the next '&' or the
// end and is cut at 259 characters. False when a key is missing or found
// only at the very end. A version that is no number reads as 0.
bool LVersionFileParse(const char* text, LProcessCheckForVersionUpdates& record);

// Reads the version file into the record.
LProcessResult Process(LProcessInterface& iface, LProcessCheckForVersionUpdates& record);

// Runs the check in a progress dialog over parent (over the front-most modal
// window without one).
template <class T>
LProcessResult ProcessRunAsDialog(LWindow* parent, const char* title, T& record) {
    return LOnlineGetUserInterface().RunProgressDialog(
        parent, title, [&record](LProcessInterface& iface) { return Process(iface, record); });
}

// The menu command: asks the server and tells the user what it found.
void LAboutCheckForVersionUpdate(LWindow& window);

// The newest known version: from "NewerVersion" when that is newer than the
// program, else from the server (quietly, or in a progress dialog), which is
// then stored. newerVersion is 0 when none is known.
LProcessResult LAboutAppUpdateVersionGet(double& newerVersion, bool quiet);

// The start-up check: false when the start is to end.
bool LAboutCheckOSVersion(bool osCheckRequired);

// A page address of the version file opens only as https on one of the
// maker's web hosts.
bool LVersionInfoPageIsAllowed(const char* url);

// The world the start-up check looks at. Tests install their own clock,
// build date and platform version.
class LVersionCheckEnvironment {
public:
    virtual ~LVersionCheckEnvironment() = default;
    virtual LDateTime Now() const;
    virtual LDateTime BuildDate() const;
    // major × 100 + minor.
    virtual int PlatformVersion() const;
    virtual bool IsPlatformLaterThanSupported() const;
    virtual LDateTime PlatformReleaseDate() const;
    virtual bool IsLaunchedAtLogin() const;
};

// Installs one (not owned) and returns the one before; null puts back the
// system's.
const LVersionCheckEnvironment* LVersionCheckSetEnvironment(const LVersionCheckEnvironment* environment);

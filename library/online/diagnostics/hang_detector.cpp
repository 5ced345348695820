/*
 * Keeps one marker file per login in the temporary folder to tell whether the previous run ended
 * abnormally. The constructor only computes the path. InitAndTest either creates the marker
 * exclusively and keeps it open and locked for this run, or, when one already exists, reads its 16
 * bytes, deletes it and asks about a crash when it was written during this boot. Reset and the
 * destructor close and delete the marker, and Reset also removes the dump files. The global
 * detector is driven by the two free functions at the end.
 */
#include "library/online/diagnostics/hang_detector.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "library/online/diagnostics/bug_report.h"
#include "library/online/online_user_interface.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"

namespace {

constexpr const char* kAskText =
    "Did Zephon hang or crash when last run?\r\n\r\nClick 'It Crashed' if Zephon failed. Click 'Something Else' "
    "if it was because of something else (a hard logoff for example) or if you did not notice anything wrong "
    "or don't remember.";

// The login name of the user running the process, from the user database:
// the environment can name anybody.
void GetLoginName(char* out, size_t size) {
    out[0] = 0;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        snprintf(out, size, "%s", found->pw_name);
}

// Removes "<folder>/<stem>_<kind>_<build>.dmp"; a file that is not there is simply left alone.
void DeleteDump(const char* folder, const LHangDetectorNames& names, const char* kind) {
    char path[600];
    snprintf(path, sizeof path, "%s/%s_%s_%s.dmp", folder, names.dumpStem, kind, names.build);
    unlink(path);
}

}  // namespace

LHangDetector gLHangDetector;

LHangDetector::LHangDetector(const LHangDetectorNames& names) : names(names) {
    char folder[260];
    LFile::GetTempFolder(folder);
    char login[128];
    GetLoginName(login, sizeof login);
    char name[260];
    snprintf(name, sizeof name, names.markerFormat, login);
    // An empty temporary folder also leaves markerPath empty, which makes InitAndTest and Reset
    // skip the marker.
    std::string path = std::string(folder) + "/" + name;
    // A path that does not fit leaves the detector without a marker.
    if (folder[0] != 0 && path.size() < sizeof markerPath) memcpy(markerPath, path.c_str(), path.size() + 1);
}

// Reset clears wroteMarker, so after Reset the destructor deletes nothing.
LHangDetector::~LHangDetector() {
    CloseMarker();
    if (wroteMarker) unlink(markerPath);
}

void LHangDetector::CloseMarker() {
    if (marker < 0) return;
    close(marker);
    marker = -1;
}

// CLOCK_BOOTTIME keeps running through suspend, so it advances together with the wall clock.
// Example: 12 s and 345678901 ns give 12345 ms.
uint64_t LHangDetector::GetBootMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// Little-endian: byte i holds bits 8i to 8i+7. For example, seconds 0x0102 gives bytes[0] = 0x02
// and bytes[1] = 0x01. A negative seconds value passes through its unsigned bit pattern and comes
// back unchanged in DecodeMarker.
void LHangDetector::EncodeMarker(uint8_t bytes[16], int64_t seconds, uint64_t bootMs) {
    const uint64_t first = static_cast<uint64_t>(seconds);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(first >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(bootMs >> (8 * i));
    }
}

void LHangDetector::DecodeMarker(const uint8_t bytes[16], int64_t& seconds, uint64_t& bootMs) {
    uint64_t first = 0;
    bootMs = 0;
    for (int i = 7; i >= 0; --i) {
        first = first << 8 | bytes[i];
        bootMs = bootMs << 8 | bytes[8 + i];
    }
    seconds = static_cast<int64_t>(first);
}

// The boot clock at the new start is predicted from the marker's boot clock plus the wall-clock
// seconds since. Example: a marker at (1000 s, 5000 ms) and a start at (1060 s, 65300 ms) give
// expected 65000 and now 65300, so the same boot. After a reboot the boot clock restarts near zero
// and falls outside the 2000 ms window, and so does a large wall-clock change.
bool LHangDetector::IsSameBoot(int64_t seconds0, uint64_t bootMs0, int64_t seconds, uint64_t bootMs) {
    // Unsigned arithmetic wraps instead of overflowing on a damaged marker.
    const int64_t expected = static_cast<int64_t>(bootMs0 + static_cast<uint64_t>(seconds - seconds0) * 1000);
    const int64_t now = static_cast<int64_t>(bootMs);
    return expected - 2000 < now && now < expected + 2000;
}

void LHangDetector::InitAndTest(LWindow* parent) {
    // Without a marker path there is nothing to test.
    if (markerPath[0] == 0) return;
    const int64_t seconds = static_cast<int64_t>(time(nullptr));
    const uint64_t bootMs = GetBootMs();
    CloseMarker();
    // O_EXCL makes creation succeed only when no marker is left, that is, when the last run
    // deleted its own or never wrote one.
    const int created = open(markerPath, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        // The descriptor stays open and locked until Reset or the destructor closes it.
        flock(created, LOCK_EX | LOCK_NB);
        uint8_t bytes[16];
        EncodeMarker(bytes, seconds, bootMs);
        if (write(created, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) {
            // A marker that cannot be read back would hide the next crash.
            close(created);
            unlink(markerPath);
            return;
        }
        marker = created;
        wroteMarker = true;
        return;
    }
    // A marker already there is read and deleted before any question, so it is asked about at most
    // once; this run then writes no marker of its own.
    const int old = open(markerPath, O_RDONLY | O_CLOEXEC);
    if (old < 0) return;
    uint8_t bytes[16];
    const ssize_t got = read(old, bytes, sizeof bytes);
    close(old);
    unlink(markerPath);
    // A short or unreadable marker is dropped without a question.
    if (got != static_cast<ssize_t>(sizeof bytes)) return;
    int64_t seconds0 = 0;
    uint64_t bootMs0 = 0;
    DecodeMarker(bytes, seconds0, bootMs0);
    if (!IsSameBoot(seconds0, bootMs0, seconds, bootMs)) return;

    // A false answer to the first question ends the test. Otherwise, after a 600 ms pause, a true
    // answer to the second starts the bug report over parent.
    LOnlineUserInterface& ui = LOnlineGetUserInterface();
    if (!ui.DisplayOkCancel(nullptr, kAskText, kLAbnormalTerminationTitle, "It Crashed", "Something Else")) return;
    usleep(600 * 1000);
    if (ui.DisplayOkCancel(nullptr, kLAbnormalTerminationReportText, kLAbnormalTerminationTitle, "Report Bug", "No"))
        LDebugHangDetectorBugReport(true, parent);
}

// Deletes whatever marker is at the path, then the two dump files in the application support
// folder when that folder is found.
void LHangDetector::Reset() {
    CloseMarker();
    wroteMarker = false;
    if (markerPath[0] != 0) unlink(markerPath);
    char folder[260];
    GetUserSpecialFolder(folder, kLApplicationSupportDirectory, "Library/Application Support");
    if (folder[0] == 0) return;
    DeleteDump(folder, names, "IP");
    DeleteDump(folder, names, "HM");
}

void LDebugHangDetectorInit(LWindow* parent) { gLHangDetector.InitAndTest(parent); }

void LDebugHangDetectorDestroy() { gLHangDetector.Reset(); }

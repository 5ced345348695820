#pragma once
// Tells at start-up whether the previous run ended abnormally: each run that
// reaches its main window holds a marker file open and deletes it when it
// ends normally. A marker found at start that was written during the same
// boot means the run before crashed or hung, and the user is asked whether
// to report it. The marker holds the start's wall-clock seconds and the
// milliseconds since boot (both 64-bit little-endian), so a marker left by a
// run before a reboot is dropped without a question.

#include <cstdint>

class LWindow;

// The names of one program's marker ("%s" is the login name) and of the two
// dump files Reset removes ("<stem>_IP_<build>.dmp", "<stem>_HM_<build>.dmp").
struct LHangDetectorNames {
    const char* markerFormat;
    const char* dumpStem;
    const char* build;
};

inline constexpr LHangDetectorNames kLZephonHangDetectorNames = {"_zephon_rl_%s", "Zephon", "840182"};

class LHangDetector {
public:
    // Computes the marker path in the caches folder; opens nothing.
    explicit LHangDetector(const LHangDetectorNames& names = kLZephonHangDetectorNames);
    // Closes the marker and deletes it when this run wrote it (another run's
    // marker, a sub-process's say, stays).
    ~LHangDetector();
    LHangDetector(const LHangDetector&) = delete;
    LHangDetector& operator=(const LHangDetector&) = delete;

    // The start-up test: writes a new marker, or reads the one left behind,
    // deletes it and, when it is of this boot, asks about the previous run.
    void InitAndTest(LWindow* parent);
    // The main window's end: closes the marker and deletes it and the dumps.
    void Reset();

    const char* GetMarkerPath() const { return markerPath; }
    // Whether a marker of this run is open.
    bool HoldsMarker() const { return marker >= 0; }

    // The marker's 16 bytes for a start at wall-clock seconds and
    // milliseconds since boot, and their reading.
    static void EncodeMarker(uint8_t bytes[16], int64_t seconds, uint64_t bootMs);
    static void DecodeMarker(const uint8_t bytes[16], int64_t& seconds, uint64_t& bootMs);
    // Whether a marker written at (seconds0, bootMs0) comes from the same
    // boot as a start at (seconds, bootMs): within 2000 ms of the expected
    // boot clock.
    static bool IsSameBoot(int64_t seconds0, uint64_t bootMs0, int64_t seconds, uint64_t bootMs);
    // Milliseconds since the system booted (sleep included).
    static uint64_t GetBootMs();

private:
    void CloseMarker();

    LHangDetectorNames names;
    char markerPath[260] = {};
    int marker = -1;
    bool wroteMarker = false;
};

extern LHangDetector gLHangDetector;

// The main window's start and end.
void LDebugHangDetectorInit(LWindow* parent);
void LDebugHangDetectorDestroy();

// The question after a crash, shared with the "-crashhandler" run.
inline constexpr const char* kLAbnormalTerminationTitle = "Abnormal Termination Detected";
inline constexpr const char* kLAbnormalTerminationReportText =
    "Oops! Zephon had an abnormal termination. Help us fix this problem by clicking 'Report Bug' below and "
    "entering a bug report for our developers.\r\n\r\nWe appreciate your help!";

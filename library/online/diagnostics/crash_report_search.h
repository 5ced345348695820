#pragma once
// Finding the newest crash report of this program among the reports in the
// diagnostic-reports folder. A ".ips" report is known by its name, which
// carries its date; any other report is a text whose header lines say which
// program crashed and when ("Process:", "Path:", "Identifier:", "Version:",
// "Date/Time:").

#include <cstddef>
#include <ctime>

// What a report must name to be this program's.
struct LCrashReportIdentity {
    // The report's name begins with it and "Process:" contains it.
    const char* product;
    const char* identifier;
    const char* version;
    // The last component of the bundle's path ("" when there is none) and
    // the program's executable path: "Path:" matches when its text from the
    // bundle's name on equals the executable's from the same point.
    const char* bundleName;
    const char* exePath;
};

struct LCrashReportVerdict {
    bool matches = false;
    // Whether a date was read, and the report's time (local time).
    bool dated = false;
    time_t time = 0;
};

// Judges a ".ips" report by its file name alone.
LCrashReportVerdict LCrashReportJudgeIPSName(const char* name, const LCrashReportIdentity& identity);
// Judges a text report by its header lines; each kind of line counts the
// first time it is seen. Lines are cut at 260 characters.
LCrashReportVerdict LCrashReportJudgeText(const char* text, size_t length, const LCrashReportIdentity& identity);

// The newest report in folder that matches, into path (260 bytes) with its
// time; of matching reports with equal times the one later in name order.
// False when none matches. Only the first 64 KiB of a report are read.
bool LCrashReportFindLatest(const char* folder, const LCrashReportIdentity& identity, char* path, time_t* time);

// This program's identity and its reports' folder (260 bytes): the
// application data folder's "DiagnosticReports", where the crash handler
// writes them.
void LCrashReportGetFolder(char* folder);
// Fills identity with texts that live as long as the process.
void LCrashReportGetIdentity(LCrashReportIdentity& identity);

// The newest report of this program; time may be null.
bool LMacGetLatestCrashReport(char* path, time_t* time = nullptr);

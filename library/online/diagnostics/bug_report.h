#pragma once
// The bug report after a crash or hang: the maker's bug-report page opened
// with the machine data and the fault record, and the crash report uploaded
// over HTTPS to the crash-upload host. A report is deleted only once the
// server has taken it.

#include <cstddef>
#include <ctime>

#include "library/system/threads/process_interface.h"

class LWindow;

// The whole "-crashhandler" run: looks for the crashed run's report (made at
// most 10 s before), then asks whether to report the bug.
void LDebugCrashHandlerBugReport();

// Opens the bug-report page and, when withCrashReport and one is found,
// uploads the newest crash report under a progress dialog over parent.
void LDebugHangDetectorBugReport(bool withCrashReport, LWindow* parent);

// The fault record ("RDF" settings), URI-encoded twice, into out (260
// bytes); empty when "RDF"/"Time" is unset or 0.
void LRDFaultGetLatest(char* out);

// The bug-report machine text, URI-encoded as one value, into out (8194 bytes).
void LDebugGetMachineDataForBugReport(char* out);

// "Mac_Zephon_YYYY-MM-DD-HH-MM-SS-NNNN.crash" of the UTC time and a number
// 0-9999.
void LDebugMakeCrashUploadName(char* out, size_t size, time_t now, int number);

// "https://<web site>/software/bug.html?software=Zephon&version=7.03&xi=
// AbTermOrHang-Mac<major><minor, 2 digits>&iid=<id>&data=<data>&rdf=<rdf>"
// into out, cut to size - 1; the id is URI-encoded, data and rdf are
// already.
void LDebugMakeBugReportURL(char* out, size_t size, const char* iid, const char* data, const char* rdf,
                            int osMajor, int osMinor);

// Posts the report at path as the multipart form field "file" named
// uploadName (application/octet-stream) to https://<crash-upload host>/
// minidumpupload, and deletes it once the answer is 2xx. 0 when the server
// took it; status receives the answer's status (0 without one).
LProcessResult LDebugUploadCrashReport(LProcessInterface& iface, const char* path, const char* uploadName,
                                       int& status);

// The crash handler's wait after a look that found no report and the number
// of looks. The crashed process writes its report before it starts the
// "-crashhandler" copy, so one look is enough (the default: 5000 ms, 1).
inline constexpr unsigned kLCrashHandlerWaitMs = 5000;
inline constexpr int kLCrashHandlerLooks = 1;
void LDebugSetCrashHandlerWait(unsigned ms, int looks);

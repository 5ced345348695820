/*
 * Builds the bug-report page address from stored settings and machine data, opens it, and
 * optionally uploads the newest crash report. The crash-handler run first looks for a recent
 * report, then asks the user and hands over to the hang-detector path. That path assembles the URL
 * from LRDFaultGetLatest, the encoded machine text and LDebugMakeBugReportURL before any upload
 * starts. An upload reads the whole report into memory, posts it as multipart form data and
 * deletes the file only after a 2xx reply. The crash handler's wait and look count are file-level
 * state set through LDebugSetCrashHandlerWait.
 */
#include "library/online/diagnostics/bug_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/online/diagnostics/crash_report_search.h"
#include "library/online/diagnostics/hang_detector.h"
#include "library/online/http_client.h"
#include "library/online/http_text.h"
#include "library/online/maker_hosts.h"
#include "library/online/online_user_interface.h"
#include "library/online/version_check.h"
#include "library/online/web/web_pages.h"
#include "library/system/info/crash_report_data.h"
#include "library/system/info/memory_sizes.h"
#include "library/system/info/os_version.h"
#include "library/system/settings/user_settings.h"

namespace {

// Size of the machine-text, encoded-data and URL buffers.
constexpr size_t kTextSize = 8194;
// Size of settings strings and of the encoded fault record.
constexpr size_t kRecordSize = 260;
// Passed as both timeouts of the HTTPS request, one minute each.
constexpr unsigned kUploadMs = 60000;
// Reports are a few kilobytes; a larger file is no report of ours.
constexpr size_t kUploadLimit = 16 * 1024 * 1024;

// Read by LDebugCrashHandlerBugReport; they keep the header's defaults until
// LDebugSetCrashHandlerWait replaces them.
unsigned gWaitMs = kLCrashHandlerWaitMs;
int gLooks = kLCrashHandlerLooks;

// Reads the file in 64 KiB chunks into data. It gives false when the file cannot be opened, when a
// read fails, or when the total passes kUploadLimit, so an oversized file is rejected at most one
// chunk past the limit. The descriptor is closed on every exit.
bool ReadWhole(const char* path, std::string& data) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            close(fd);
            return false;
        }
        if (got == 0) break;
        data.append(chunk, static_cast<size_t>(got));
        if (data.size() > kUploadLimit) {
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

}  // namespace

void LDebugSetCrashHandlerWait(unsigned ms, int looks) {
    gWaitMs = ms;
    gLooks = looks;
}

void LRDFaultGetLatest(char* out) {
    out[0] = 0;
    // An unset or zero time means no fault is recorded, and out stays empty.
    if (LUserSettingGetInt("RDF", "Time", 0) == 0) return;
    char id[kRecordSize];
    char thread[kRecordSize];
    LUserSettingGetString("RDF", "ID", "", id);
    LUserSettingGetString("RDF", "Thread", "", thread);
    char record[kRecordSize];
    {
        // The block ends the writer's life before record is handed to the encoder below.
        LFixedLengthStringWriterTemplate<char> writer(record, sizeof record);
        writer.AddCharacters("id=", 3);
        LURIEncodeToWriter(writer, id);
        writer.AddCharacters("&th=", 4);
        LURIEncodeToWriter(writer, thread);
        // No call stack is recorded.
        writer.AddCharacters("&cs=", 4);
    }
    // Encoding the finished record as a whole escapes its "=" and "&", so the record travels as
    // the single rdf value of the bug-report URL; id and thread are therefore encoded twice.
    LDebugURIEncodeWhole(out, kRecordSize, record);
}

void LDebugGetMachineDataForBugReport(char* out) {
    char text[kTextSize];
    {
        // The writer's scope closes before the text is encoded, and its limit is two bytes below
        // the buffer size.
        LFixedLengthStringWriterTemplate<char> writer(text, sizeof text - 2);
        LDebugGetMachineDataForBugReport(writer);
    }
    LDebugURIEncodeWhole(out, kTextSize, text);
}

// The remainder keeps at most four digits and %04d pads them, so 12345 gives "2345" and 7 gives
// "0007". The fields come from gmtime_r, so the name shows UTC whatever the local zone.
void LDebugMakeCrashUploadName(char* out, size_t size, time_t now, int number) {
    tm utc{};
    gmtime_r(&now, &utc);
    snprintf(out, size, "Mac_Zephon_%.4d-%.2d-%.2d-%.2d-%.2d-%.2d-%04d.crash", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, number % 10000);
}

void LDebugMakeBugReportURL(char* out, size_t size, const char* iid, const char* data, const char* rdf,
                            int osMajor, int osMinor) {
    // Three bytes per input byte leave room for an id of kRecordSize bytes with every byte escaped
    // as a three-character sequence.
    char encodedId[kRecordSize * 3];
    LDebugURIEncodeWhole(encodedId, sizeof encodedId, iid);
    char site[600];
    // When no site address can be made, the URL starts with the query alone.
    if (!LMakerHosts::MakeURL(site, sizeof site, LMakerHostRole::WebSite, "/software/bug.html")) site[0] = 0;
    std::string url = site;
    char query[200];
    // The minor number is padded to two digits, so major 10 and minor 5 end the xi value with
    // "1005".
    snprintf(query, sizeof query, "?software=Zephon&version=%s&xi=AbTermOrHang-Mac%d%02d&iid=",
             kLApplicationVersionText, osMajor, osMinor);
    url += query;
    url += encodedId;
    url += "&data=";
    url += data;
    url += "&rdf=";
    url += rdf;
    // With size 0 nothing is written; otherwise the URL is cut to size - 1 bytes and always
    // terminated.
    if (size == 0) return;
    const size_t length = url.size() < size - 1 ? url.size() : size - 1;
    memcpy(out, url.data(), length);
    out[length] = 0;
}

LProcessResult LDebugUploadCrashReport(LProcessInterface& iface, const char* path, const char* uploadName,
                                       int& status) {
    // Zeroed first, so that early failures report no answer.
    status = 0;
    std::string file;
    // A file that cannot be read, or that exceeds the limit, gives 2 before any network use and
    // stays in place.
    if (!ReadWhole(path, file)) return 2;
    char url[600];
    if (!LMakerHosts::MakeURL(url, sizeof url, LMakerHostRole::CrashUploadServer, "/minidumpupload")) return 2;
    char escapedName[1024];
    LHTTPEscapeFormFileName(escapedName, sizeof escapedName, uploadName);
    // The body is one form part: the boundary line, the disposition with the escaped file name,
    // the content type, a blank line, the raw file bytes, then the closing boundary with its
    // trailing "--". The same boundary goes into the Content-Type header.
    std::string body = std::string("--") + kLHTTPFormBoundary +
                       "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + escapedName +
                       "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    body += file;
    body += std::string("\r\n--") + kLHTTPFormBoundary + "--\r\n";
    const std::string headers = std::string("Content-Type: multipart/form-data; boundary=") + kLHTTPFormBoundary;
    LVector<unsigned char> response;
    const LProcessResult result =
        ProcessHTTPSRequest(iface, "POST", url, headers.c_str(), reinterpret_cast<const unsigned char*>(body.data()),
                            body.size(), status, response, kUploadMs, kUploadMs);
    // A non-zero request result is passed through unchanged, and status holds whatever the request
    // set.
    if (result != 0) return result;
    // Kept until the server has it, so a failed upload can be tried again.
    if (status < 200 || status > 299) return 2;
    // The report is deleted only here, after a 2xx answer.
    unlink(path);
    return 0;
}

void LDebugHangDetectorBugReport(bool withCrashReport, LWindow* parent) {
    char iid[kRecordSize];
    LUserSettingGetString("Software", "IID", "", iid);
    // Shifting by 20 gives mebibytes, so 3 GiB free reports as 3072.
    const int freeHeap = static_cast<int>(LMemoryGetFreeHeapSize() >> 20);
    const int freeMemory = static_cast<int>(LMemoryGetAvailableVirtualMemoryBytes() >> 20);

    char report[260] = {};
    // Short-circuit: with withCrashReport false no search runs, and report stays empty.
    const bool found = withCrashReport && LMacGetLatestCrashReport(report);
    char uploadName[260] = {};
    if (found) {
        // The static flag seeds rand only for the first report in the process; later reports
        // continue the same sequence.
        static bool seeded = false;
        if (!seeded) {
            srand(static_cast<unsigned>(time(nullptr)));
            seeded = true;
        }
        LDebugMakeCrashUploadName(uploadName, sizeof uploadName, time(nullptr), rand() % 10000);
    }
    // Without a report, uploadName stays empty and the machine text is built with it empty.
    std::string machine(kTextSize, '\0');
    {
        LFixedLengthStringWriterTemplate<char> writer(machine.data(), kTextSize - 2);
        LDebugGetMachineDataForCrashReport(writer, uploadName, freeHeap, freeMemory);
    }
    std::string data(kTextSize, '\0');
    // Encoded as one value, so it can follow "&data=" in the URL without further escaping.
    LDebugURIEncodeWhole(data.data(), kTextSize, machine.c_str());
    char rdf[kRecordSize];
    LRDFaultGetLatest(rdf);
    unsigned char major = 0;
    unsigned char minor = 0;
    LGetOSVersion(major, minor);
    std::string url(kTextSize, '\0');
    LDebugMakeBugReportURL(url.data(), kTextSize, iid, data.c_str(), rdf, major, minor);
    // The page opens before the upload, whether or not a report was found; the upload runs only
    // when one was.
    LOpenWebPage(nullptr, url.c_str());

    if (!found) return;
    // The task returns LDebugUploadCrashReport's result; the answer's status is not used beyond
    // the lambda.
    LOnlineGetUserInterface().RunProgressDialog(parent, "Uploading Crash Dump File",
                                                [&](LProcessInterface& iface) -> LProcessResult {
                                                    iface.SetStatus1("Uploading crash dump file");
                                                    int status = 0;
                                                    return LDebugUploadCrashReport(iface, report, uploadName,
                                                                                   status);
                                                });
}

void LDebugCrashHandlerBugReport() {
    // Taken once, before any wait, so the age limit below is measured from the handler's start.
    const time_t start = time(nullptr);
    bool found = false;
    for (int look = 0; look < gLooks; ++look) {
        char path[260];
        time_t created = 0;
        // A report qualifies only if it was created less than 11 seconds before start. One made 12
        // seconds earlier is passed over, and the loop looks again.
        if (LMacGetLatestCrashReport(path, &created) && start - created < 11) {
            found = true;
            break;
        }
        // There is no sleep after the last look, so the default single look never waits. With
        // gLooks 0 no look runs and found stays false.
        if (look + 1 < gLooks) usleep(gWaitMs * 1000);
    }
    // Only the "Report Bug" answer goes on. The path found above is not passed along;
    // LDebugHangDetectorBugReport searches again and uploads only when found is true.
    if (LOnlineGetUserInterface().DisplayOkCancel(nullptr, kLAbnormalTerminationReportText,
                                                  kLAbnormalTerminationTitle, "Report Bug", "No"))
        LDebugHangDetectorBugReport(found, nullptr);
}

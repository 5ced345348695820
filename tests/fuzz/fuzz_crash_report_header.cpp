// The crash reports in the reports folder: any file there whose name begins
// with the product's name is read for its header lines. Nothing may crash;
// a report that matches has a date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/online/diagnostics/crash_report_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const LCrashReportIdentity identity = {"Zephon", "com.trelmsoftware.zephon", "7.03", "Zephon.app",
                                                  "/opt/Zephon.app/Contents/MacOS/Zephon"};
    const LCrashReportVerdict verdict =
        LCrashReportJudgeText(reinterpret_cast<const char*>(data), size, identity);
    if (verdict.matches && !verdict.dated) abort();
    // The same bytes as a file name.
    const std::string name(reinterpret_cast<const char*>(data), size);
    const LCrashReportVerdict byName = LCrashReportJudgeIPSName(name.c_str(), identity);
    if (byName.matches != byName.dated) abort();
    return 0;
}

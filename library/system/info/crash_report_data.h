#pragma once
// The machine data that bug and crash reports carry, as one query text of
// name=value pairs.

#include "library/foundation/string_writers.h"

// "&memphys=%lu&cpu=%s&disp=%s": the physical memory in MiB, the processor's
// brand text and count ("%s (%d CPUs)"), and each graphics adapter as
// "GPU%zu:%s" (its index from 0 and its name), run together.
void LDebugGetMachineDataForBugReport(LFixedLengthStringWriterTemplate<char>& writer);

// "memfrhp=%d&memfrlg=%d" of the caller's free-heap and largest-free-region
// figures, one '&' when there is room, then the bug-report data, which begins
// with its own '&'; the writer cuts what does not fit.
void LDebugGetMachineDataForCrashReport(LFixedLengthStringWriterTemplate<char>& writer, int memfrhp, int memfrlg);
// The same preceded by "dump=<name>&" when dumpName is not empty: the name
// the crash report is uploaded under.
void LDebugGetMachineDataForCrashReport(LFixedLengthStringWriterTemplate<char>& writer, const char* dumpName,
                                        int memfrhp, int memfrlg);
// The same text, built in 8192 characters, URI-encoded as one value into a
// buffer of 8194: letters, digits and ! - . _ ~ stay, every other byte
// becomes '%' and two upper-case hexadecimal digits. At most 8193 characters
// are written; the text ends before an escape that would not fit whole.
void LDebugGetMachineDataForCrashReport(char* text, int memfrhp, int memfrlg);

// The encoding step alone, into a buffer of size bytes.
void LDebugURIEncodeWhole(char* out, size_t size, const char* text);

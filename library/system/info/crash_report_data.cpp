/*
 * Builds the machine part of bug and crash report queries into a fixed-length writer and, for the
 * plain-buffer form, percent-encodes it. The crash forms nest: the dump name prefix, then the
 * memory figures, then the bug-report data with memory, processor and graphics adapters. The char*
 * form renders into an 8192-byte stack buffer and encodes into the caller's text, which must hold
 * kEncodedSize (8194) bytes.
 */
#include "library/system/info/crash_report_data.h"

#include <cstdio>
#include <cstring>

#include "library/foundation/string_list.h"
#include "library/foundation/text_encoders.h"
#include "library/system/info/machine_information.h"
#include "library/system/info/memory_sizes.h"

namespace {

constexpr size_t kMachineTextSize = 8192;
constexpr size_t kEncodedSize = 8194;

void AddText(LFixedLengthStringWriterTemplate<char>& writer, const char* text) {
    writer.AddCharacters(text, strlen(text));
}

}  // namespace

void LDebugGetMachineDataForBugReport(LFixedLengthStringWriterTemplate<char>& writer) {
    char text[600];
    char cpu[260];
    LMachineGetCPUDescription(cpu);
    // The shift by 20 gives whole MiB: 17179869184 bytes give 16384. snprintf cuts a processor
    // text that does not fit the 600 bytes.
    snprintf(text, sizeof text, "&memphys=%lu&cpu=%s (%d CPUs)&disp=",
             static_cast<unsigned long>(LMemoryGetPhysicalMemorySize() >> 20), cpu, LGetNumberProcessors());
    AddText(writer, text);
    LStringListTemplate<char> adapters;
    LMachineGetGPUDescriptions(adapters);
    for (size_t i = 0; i < adapters.GetItemCount(); ++i) {
        // Adapters follow one another with no separator: two give GPU0:<name>GPU1:<name>.
        snprintf(text, sizeof text, "GPU%zu:%s", i, adapters.GetItem(i));
        AddText(writer, text);
    }
}

void LDebugGetMachineDataForCrashReport(LFixedLengthStringWriterTemplate<char>& writer, int memfrhp, int memfrlg) {
    char text[64];
    snprintf(text, sizeof text, "memfrhp=%d&memfrlg=%d", memfrhp, memfrlg);
    AddText(writer, text);
    writer.AddChar('&');
    LDebugGetMachineDataForBugReport(writer);
}

void LDebugGetMachineDataForCrashReport(LFixedLengthStringWriterTemplate<char>& writer, const char* dumpName,
                                        int memfrhp, int memfrlg) {
    if (dumpName != nullptr && dumpName[0] != 0) {
        AddText(writer, "dump=");
        AddText(writer, dumpName);
        writer.AddChar('&');
    }
    LDebugGetMachineDataForCrashReport(writer, memfrhp, memfrlg);
}

void LDebugGetMachineDataForCrashReport(char* text, int memfrhp, int memfrlg) {
    char machine[kMachineTextSize];
    {
        // The block ends the writer's life before machine is encoded.
        LFixedLengthStringWriterTemplate<char> writer(machine, sizeof machine);
        LDebugGetMachineDataForCrashReport(writer, memfrhp, memfrlg);
    }
    LDebugURIEncodeWhole(text, kEncodedSize, machine);
}

void LDebugURIEncodeWhole(char* out, size_t size, const char* text) {
    // A zero size writes nothing, not even the terminator.
    if (size == 0) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The last byte of the buffer holds the zero.
    const size_t limit = size - 1;
    size_t length = 0;
    for (; *text != 0; ++text) {
        const unsigned char byte = static_cast<unsigned char>(*text);
        if (LURIIsUnreserved(*text)) {
            if (length + 1 > limit) break;
            out[length++] = *text;
            continue;
        }
        // Each byte goes whole or not at all: an escape needs three places. Example: size 8 gives
        // limit 7; after 5 plain characters an escape needs 8 > 7, so output stops at 5.
        if (length + 3 > limit) break;
        out[length++] = '%';
        // High nibble first: '&' (0x26) becomes %26.
        out[length++] = kHex[byte >> 4];
        out[length++] = kHex[byte & 15];
    }
    out[length] = 0;
}

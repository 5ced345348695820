/*
 * Gathers hardware and operating-system descriptions from the sysinfo readers and copies them as
 * UTF-8 into the caller's 260-byte buffers or a string list. The functions share no state. Where a
 * read can fail, the output is emptied first, so a failure leaves an empty text.
 */
#include "library/system/info/machine_information.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/debug.h"
#include "library/system/text_encodings.h"
#include "platform/sysinfo/machine_info.h"
#include "platform/sysinfo/os_release.h"

void LMachineGetCPUDescription(char* text) {
    text[0] = 0;
    std::string brand;
    if (!sysinfo::ReadCpuBrand(brand)) {
        // The Unix error of the failed read is traced, and the text stays empty.
        LTRACEUNIXERRORMSG("/proc/cpuinfo: ");
        return;
    }
    utf8strlcpy(text, brand.c_str(), 260);
}

void LMachineGetGPUDescriptions(LStringListTemplate<char>& list) {
    list.Clear();
    for (const std::string& adapter : sysinfo::ReadDisplayAdapters()) {
        char text[260];
        utf8strlcpy(text, adapter.c_str(), sizeof text);
        list.Add(text);
    }
}

int LGetNumberProcessors() {
    return sysinfo::ProcessorCount();
}

void LGetComputerName(char* name) {
    name[0] = 0;
    std::string host;
    if (!sysinfo::ReadHostName(host)) return;
    utf8strlcpy(name, host.c_str(), 260);
}

bool LIsOS64Bit() {
    sysinfo::KernelInfo kernel;
    // False when the kernel information cannot be read.
    return sysinfo::ReadKernelInfo(kernel) && sysinfo::IsMachine64Bit(kernel.machine);
}

void LMachineGetDeviceModel(char* model) {
    utf8strlcpy(model, sysinfo::ReadDmiField("product_name").c_str(), 260);
}

void LMachineGetDeviceManufacturer(char* maker) {
    utf8strlcpy(maker, sysinfo::ReadDmiField("sys_vendor").c_str(), 260);
}

void LGetOSFamily(char* family) {
    utf8strlcpy(family, "Linux", 260);
}

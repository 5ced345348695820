// Stands in for the program that hands the chosen related programs to a
// second copy of itself. Started plainly, it starts that copy with the mask
// of ZEPHON_TEST_MASK and ends with 0 when the start succeeded, else 1. The
// copy writes its arguments, one a line, to ZEPHON_TEST_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/online/related/related_programs.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const char* logPath = std::getenv("ZEPHON_TEST_LOG");
        // Written aside and renamed, so that the reader never sees half a record.
        const std::string partial = std::string(logPath != nullptr ? logPath : "/dev/null") + ".part";
        FILE* log = std::fopen(partial.c_str(), "w");
        if (log == nullptr) return 3;
        for (int i = 1; i < argc; ++i) std::fprintf(log, "%s\n", argv[i]);
        std::fclose(log);
        return logPath != nullptr && std::rename(partial.c_str(), logPath) == 0 ? 0 : 3;
    }
    const char* mask = std::getenv("ZEPHON_TEST_MASK");
    return LInstallRelatedChain(unsigned(std::strtoul(mask != nullptr ? mask : "0", nullptr, 10))) ? 0 : 1;
}

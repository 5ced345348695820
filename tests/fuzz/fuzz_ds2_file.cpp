// DS2 files from anywhere: the block reader and the frame decoder must cope
// with any bytes without crashing, hanging or touching memory outside their
// buffers. With the built-in tables no frame decodes; with complete made-up
// tables every frame runs through the whole synthesis, and the output holds
// whole 16-bit samples of whole frames.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "library/soundfile/ds2/ds2_data_block.h"
#include "tests/fuzz/fuzz_sound_source.h"
#include "tests/library/soundfile/ds2/ds2_test_support.h"

using namespace fuzz_sound_source;

namespace {

const std::string& OutputPath() {
    static const std::string path = ScratchFolder::Path() + "/out.raw";
    return path;
}

long OutputSize() {
    FILE* file = fopen(OutputPath().c_str(), "rb");
    Check(file != nullptr);
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fclose(file);
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ds2_test::FullTables tables;
    const MemoryFile file(data, size);
    LProcessInterfaceVoid process;

    LDS2DataBlock known;
    const int knownBlocks = known.Convert(process, file.Path(), OutputPath().c_str());
    // Frames it cannot decode end the conversion: no samples follow them.
    Check(knownBlocks >= 0 && (!known.IsUnsupported() || OutputSize() == 0));

    LDS2DataBlock full(tables.Get());
    const int blocks = full.Convert(process, file.Path(), OutputPath().c_str());
    Check(blocks >= 0 && size_t(blocks) * 512 <= size);
    const long bytes = OutputSize();
    Check(bytes % 2 == 0);
    // At most 506 / 41 + 1 frames of 288 samples start or end in a block.
    Check(bytes <= long(blocks + 1) * 14 * 288 * 2);

    // The same bytes as frames of either mode, whole and in two parts.
    for (char mode : {char(0), char(6)}) {
        LDS2DataStep step(tables.Get());
        Check(step.SetType(mode));
        const int frame = step.GetSize();
        for (size_t at = 0; at + size_t(frame) <= size; at += size_t(frame)) {
            Check(step.Read(data + at, 7));
            Check(step.Read(data + at + 7, frame - 7));
        }
    }
    return 0;
}

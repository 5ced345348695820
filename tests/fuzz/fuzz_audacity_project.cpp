// Audio project files: any document must open and play without crashing,
// hanging, touching memory outside the buffers or opening anything outside
// its data folder; samples are finite and seeks land where asked.
//
// The input is the project's XML, and, after a line "--block--" when it has
// one, the bytes of a fourth block file that each input gives anew. Its data
// folder "d" holds e0000a.au (float mono), e0000b.au (16-bit stereo),
// e0000c.au (damaged) and that one, e0000d.au (empty without the line). The
// cache works in a private folder of the run.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "library/soundfile/cache/sound_cache.h"
#include "library/soundfile/project/audacity_project_file.h"
#include "library/system/files/file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    Check(file != nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::string BlockHeader(uint32_t size, uint32_t encoding, uint32_t channels) {
    std::string bytes = "dns.";
    for (uint32_t v : {44u, size, encoding, 8000u, channels})
        for (int i = 0; i < 4; ++i) bytes += char(v >> (8 * i));
    return bytes + "AudacityBlockFile112";
}

// The project folder in the run's scratch folder, made once; the cache lets
// go of it before it goes.
struct ProjectFolder {
    ProjectFolder();
    ~ProjectFolder() { gLSoundCache.WorkingFolderSet(""); }
    std::string path;
};

const std::string& Folder() {
    static const ProjectFolder folder;
    return folder.path;
}

ProjectFolder::ProjectFolder() : path(ScratchFolder::Path()) {
    LFile::CreateFolderTree((path + "/d/e00/d00").c_str());
    LFile::CreateFolderTree((path + "/cache").c_str());
    std::string floats;
    for (int i = 0; i < 64; ++i) {
        const float v = float(i) / 64.0f;
        floats.append(reinterpret_cast<const char*>(&v), 4);
    }
    WriteFile(path + "/d/e00/d00/e0000a.au", BlockHeader(256, 6, 1) + floats);
    WriteFile(path + "/d/e00/d00/e0000b.au", BlockHeader(64, 3, 2) + std::string(64, '\x11'));
    WriteFile(path + "/d/e00/d00/e0000c.au", "dns.\x01");
    gLSoundCache.WorkingFolderSet((path + "/cache").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string mark = "\n--block--\n";
    const size_t split = input.find(mark);
    const std::string path = Folder() + "/p.aup";
    WriteFile(path, input.substr(0, split));
    WriteFile(Folder() + "/d/e00/d00/e0000d.au", split == std::string::npos ? "" : input.substr(split + mark.size()));
    LProcessInterfaceVoid process;
    LSoundSource source = LAudacityProjectFile::OpenSource(process, path.c_str());
    const auto finite = [](float v) { return std::isfinite(v); };
    const long long end = source.GetEndSample();
    ReadChecked(source, end < 20000 ? end + 100 : 20000, finite, true);
    source.Seek(end / 2);
    ReadChecked(source, 1000, finite, true);
    return 0;
}

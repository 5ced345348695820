#pragma once
// Audio project folders written file by file: float block files and the
// project document.

#include <string>
#include <utility>
#include <vector>

#include "library/soundfile/au/au_file.h"
#include "library/system/files/file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace project_test {

using namespace soundfile_test;

// A project folder with its data folder "song_data".
class ProjectFolder {
public:
    ProjectFolder() {
        LFile::CreateFolder(m_temp.Path("song_data").c_str());
    }

    // A little-endian float block file of the given frames (interleaved).
    void AddBlock(const char* name, const std::vector<float>& samples, uint32_t channels = 1, uint32_t rate = 8000) {
        const unsigned char* data = reinterpret_cast<const unsigned char*>(samples.data());
        AddBlockBytes(name, BlockFile(6, uint32_t(samples.size() * 4), Bytes(data, data + samples.size() * 4),
                                      channels, rate));
    }

    // A block file of any bytes, in its folder of the data folder.
    void AddBlockBytes(const char* name, const Bytes& bytes) {
        const std::string folder = m_temp.Path("song_data") + "/e" + std::string(name + 1, 2) + "/d" + std::string(name + 3, 2);
        LFile::CreateFolderTree(folder.c_str());
        WriteBytes(folder + "/" + name, bytes);
    }

    // A block file's bytes: its header declares `declared` data bytes.
    static Bytes BlockFile(uint32_t encoding, uint32_t declared, const Bytes& data, uint32_t channels = 1,
                           uint32_t rate = 8000) {
        Bytes bytes;
        PutId(bytes, "dns.");
        for (uint32_t v : {44u, declared, encoding, rate, channels}) Put32(bytes, v);
        const char* tag = LAuFile::kBlockFileTag;
        bytes.insert(bytes.end(), tag, tag + 20);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }

    // Writes the project; tracks are given as their inner XML.
    std::string Write(const std::vector<std::string>& tracks, const char* projname = "song_data", int rate = 8000,
                      const char* name = "song.aup") {
        std::string xml = "<?xml version=\"1.0\"?>\n<project projname=\"" + std::string(projname) + "\">\n";
        for (const std::string& track : tracks)
            xml += "<wavetrack rate=\"" + std::to_string(rate) + ".0\">" + track + "</wavetrack>\n";
        xml += "</project>\n";
        const std::string path = m_temp.Path(name);
        WriteBytes(path, Bytes(xml.begin(), xml.end()));
        return path;
    }

private:
    TempFolder m_temp;
};

inline std::string Clip(const std::vector<std::pair<long long, const char*>>& blocks) {
    std::string xml = "<waveclip offset=\"0\"><sequence>";
    for (const auto& [start, file] : blocks)
        xml += "<waveblock start=\"" + std::to_string(start) + "\"><simpleblockfile filename=\"" + file +
               "\" len=\"0\"/></waveblock>";
    return xml + "</sequence></waveclip>";
}

}  // namespace project_test

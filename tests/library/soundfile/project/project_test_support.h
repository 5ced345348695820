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
        const std::string folder = m_temp.Path("song_data") + "/e" + std::string(name + 1, 2) + "/d" + std::string(name + 3, 2);
        LFile::CreateFolderTree(folder.c_str());
        Bytes bytes;
        PutId(bytes, "dns.");
        for (uint32_t v : {44u, uint32_t(samples.size() * 4), 6u, rate, channels}) Put32(bytes, v);
        const char* tag = LAuFile::kBlockFileTag;
        bytes.insert(bytes.end(), tag, tag + 20);
        const unsigned char* data = reinterpret_cast<const unsigned char*>(samples.data());
        bytes.insert(bytes.end(), data, data + samples.size() * 4);
        WriteBytes(folder + "/" + name, bytes);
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

#pragma once
// Image and cursor resources made by hand in a temporary folder that the
// resource loaders read for the life of the scope.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mac/paint/gui_resources.h"
#include "platform/imageio/image_io.h"

namespace resource_fixtures {

using Bytes = std::vector<unsigned char>;

// A width x height picture of one B, G, R, A colour, encoded as PNG or TIFF.
inline Bytes Encoded(const char* type, int width, int height, const unsigned char bgra[4]) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) std::copy(bgra, bgra + 4, pixels.begin() + long(i));
    platform::imageio::CGImage image{pixels.data(), width, height, size_t(width) * 4, false};
    Bytes bytes;
    platform::imageio::CGImageDestinationEncode(type, image, {}, bytes);
    return bytes;
}

inline void PutLe16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void PutLe32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A Windows cursor (type 2) or icon (type 1) file of `count` directory
// entries, each a side x side 32-bit picture of one B, G, R, A colour, with
// the hot spot in the first entry.
inline Bytes CursorFile(unsigned type, unsigned count, int side, unsigned hotX, unsigned hotY,
                        const unsigned char bgra[4]) {
    const uint32_t maskRow = uint32_t((side + 31) / 32 * 4);
    const uint32_t imageBytes = 40 + uint32_t(side * side * 4) + maskRow * uint32_t(side);
    Bytes b;
    PutLe16(b, 0);
    PutLe16(b, type);
    PutLe16(b, count);
    for (unsigned i = 0; i < count; ++i) {
        b.push_back(uint8_t(side & 0xFF));
        b.push_back(uint8_t(side & 0xFF));
        b.push_back(0);
        b.push_back(0);
        PutLe16(b, hotX);
        PutLe16(b, hotY);
        PutLe32(b, imageBytes);
        PutLe32(b, 6 + 16 * count + i * imageBytes);
    }
    for (unsigned i = 0; i < count; ++i) {
        PutLe32(b, 40);
        PutLe32(b, uint32_t(side));
        PutLe32(b, uint32_t(side * 2));
        PutLe16(b, 1);
        PutLe16(b, 32);
        for (int k = 0; k < 6; ++k) PutLe32(b, 0);
        for (int p = 0; p < side * side; ++p) b.insert(b.end(), bgra, bgra + 4);
        b.insert(b.end(), size_t(maskRow) * size_t(side), 0);
    }
    return b;
}

class TemporaryResources {
public:
    TemporaryResources() {
        char pattern[] = "/tmp/zephon-resources-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
        LGuiSetResourcesFolder(path.c_str());
    }
    ~TemporaryResources() {
        LGuiSetResourcesFolder(nullptr);
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TemporaryResources(const TemporaryResources&) = delete;
    TemporaryResources& operator=(const TemporaryResources&) = delete;

    // "<type>/<name>.<type>" with the bytes.
    void Put(const std::string& type, const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path file = std::filesystem::path(path) / type / (name + "." + type);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    std::string File(const std::string& type, const std::string& name) const {
        return path + "/" + type + "/" + name + "." + type;
    }
    const std::string& Path() const { return path; }

private:
    std::string path;
};

}  // namespace resource_fixtures

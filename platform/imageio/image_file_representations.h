#pragma once
// A picture file read whole, the way the platform's image object opens a
// file: every size the file holds as one representation. PNG, JPEG, TIFF and
// HEIF go through the decoders here (the first image); Windows cursors and
// icons (.cur, .ico) and Apple icon files (.icns) through gdk-pixbuf's
// loaders, one representation for each image of the file's directory.

#include <cstdint>
#include <vector>

namespace platform::imageio {

// Rows of 4 * width bytes of B, G, R, A with straight alpha.
struct ImageRepresentation {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;
};

// Empty when the file cannot be read or holds no picture any reader knows.
std::vector<ImageRepresentation> ReadImageFileRepresentations(const char* path);
// The same from bytes in memory.
std::vector<ImageRepresentation> ReadImageRepresentations(const unsigned char* data, size_t size);

}  // namespace platform::imageio

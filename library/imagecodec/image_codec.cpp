/*
 * Finds a path's codec id by matching its extension, folded to lower case, against a fixed table
 * in which several extensions share one id, such as .jpg, .jpeg, .jpe and .jfif for 4.
 */
#include "library/imagecodec/image_codec.h"

#include <cstring>

const LImageCodecFileExtInfo arImageCodecFileExtInfo[40] = {
    {".bmp", 0},  {".dng", 1},  {".heic", 3}, {".heif", 3}, {".jpg", 4},  {".jpeg", 4}, {".jpe", 4},  {".jfif", 4},
    {".pcx", 6},  {".png", 8},  {".pnm", 9},  {".pbm", 10}, {".pgm", 11}, {".ppm", 12}, {".psd", 13}, {".ras", 14},
    {".raw", 15}, {".cr2", 16}, {".crw", 16}, {".erf", 17}, {".raf", 18}, {".dcr", 19}, {".kdc", 19}, {".mos", 20},
    {".mrw", 21}, {".nef", 22}, {".nrw", 22}, {".orf", 23}, {".rw2", 24}, {".pef", 25}, {".ptx", 25}, {".srw", 26},
    {".arw", 27}, {".srf", 27}, {".sr2", 27}, {".svg", 28}, {".tga", 29}, {".tif", 30}, {".tiff", 30}, {".wbmp", 31},
};

bool LImageCodec::InitFromFilePath(const char* path) {
    // Cleared first, so each false return leaves the id invalid.
    m_codec = kLImageCodecNone;
    if (path == nullptr) return false;
    // The extension runs from the last dot after the last separator.
    const char* dot = nullptr;
    for (const char* p = path; *p != 0; ++p) {
        // A separator forgets any earlier dot: "a.b/c" has no extension, while "dir/.png" gives
        // ".png".
        if (*p == '/' || *p == '\\') dot = nullptr;
        else if (*p == '.') dot = p;
    }
    if (dot == nullptr) return false;
    char extension[260];
    size_t n = 0;
    for (; dot[n] != 0 && n < sizeof extension - 1; ++n) {
        const char c = dot[n];
        // Only ASCII A to Z are folded; an extension longer than 259 bytes is cut there.
        extension[n] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    extension[n] = 0;
    for (const LImageCodecFileExtInfo& row : arImageCodecFileExtInfo) {
        if (strcmp(row.extension, extension) == 0) {
            m_codec = row.codec;
            return true;
        }
    }
    return false;
}

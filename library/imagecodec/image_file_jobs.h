#pragma once
// Loading and saving image files by path: the format follows the path's
// extension, the file is read under a shared lock, and a save goes into a
// new file beside the target that replaces it only once the whole image is
// written and on disk.

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/imagecodec/image_codec.h"
#include "library/system/threads/process_interface.h"

class LProcessImageLoadFile {
public:
    // The path is cut at 259 bytes; vetoer may be null.
    LProcessImageLoadFile(const char* path, unsigned int lockWaitMs, LImageCodecVetoer* vetoer, LImageBuffer& image);

    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    char m_path[260];
    unsigned int m_lockWaitMs;
    LImageCodecVetoer* m_vetoer;
    LImageBuffer& m_image;
    int m_bitsPerPixel = 0;
};

class LProcessImageSaveFile {
public:
    LProcessImageSaveFile(const LImageBuffer& image, const char* path, const LImageEncodeSettings& settings,
                          unsigned int lockWaitMs, LImageCodecVetoer* vetoer);

    const LImageBuffer& m_image;
    char m_path[260];
    const LImageEncodeSettings& m_settings;
    unsigned int m_lockWaitMs;
    LImageCodecVetoer* m_vetoer;
};

LProcessResult Process(LProcessInterface& process, LProcessImageLoadFile& job);
// A failed or stopped save leaves the target as it was and no file beside it.
LProcessResult Process(LProcessInterface& process, LProcessImageSaveFile& job);

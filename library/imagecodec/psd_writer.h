#pragma once
// PSD files of 8-bit RGB with alpha: any number of named layers and the
// composite image (the final render). The caller reserves the final render
// and every layer first, so every length is known and the file is written
// front to back without a seek; then it writes the layers and the final
// render in the same order.

#include <cstdint>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/imagecodec/psd_reader.h"
#include "library/system/threads/process_interface.h"

struct LReservedPSDLayer {
    int sizes[4] = {};  // stored bytes of red, green, blue, alpha
    int width = 0;
    int height = 0;
    char name[260] = {};
};

// Every operation answers 0 done, 1 stopped, 2 failed (also when called out
// of order) and reports its own progress 0 to 1.
template <class Stream>
class LLayeredPSDSave {
public:
    explicit LLayeredPSDSave(Stream& stream) : m_stream(stream) {}

    LProcessResult ReserveFinalRender(LProcessInterface& process, const LImageBuffer& image);
    // A null name becomes "Layer N", N the layers reserved before; names are
    // cut to 255 bytes, whole characters.
    LProcessResult ReserveLayer(LProcessInterface& process, const LImageBuffer& image, const char* name);
    LProcessResult WriteLayer(LProcessInterface& process, const LImageBuffer& image);
    LProcessResult WriteFinalRender(LProcessInterface& process, const LImageBuffer& image);

    // The four planes (red, green, blue, alpha) and each packed at the same
    // offset, with the stored sizes.
    LProcessResult PopulateChannels(LProcessInterface& process, const LImageBuffer& image,
                                    std::vector<unsigned char>& planes, std::vector<unsigned char>& packed, int& s0,
                                    int& s1, int& s2, int& s3);
    // PackBits within a budget below the raw size: 2 when it does not pack
    // smaller, or when a row's count does not fit its 16 bits.
    static LProcessResult CompressChannel(LProcessInterface& process, const unsigned char* source, int width, int rows,
                                          unsigned char* destination, int& size);
    LProcessResult WriteHeaderInfo(LProcessInterface& process);
    LProcessResult HeaderSave(const LCODEC_PSD_Header& header);

private:
    LProcessResult SplitPlanes(LProcessInterface& process, const LImageBuffer& image,
                               std::vector<unsigned char>& planes);

    Stream& m_stream;
    std::vector<LReservedPSDLayer> m_layers;
    uint32_t m_written = 0;
    bool m_headerWritten = false;
    bool m_finalWritten = false;
    int m_finalWidth = -1;
    int m_finalHeight = -1;
};

// One image as a file with one layer, "Layer 0", and the image as the final
// render.
template <class Stream>
class LProcessPSDSave {
public:
    LProcessPSDSave(const LImageBuffer& image, Stream& stream) : m_image(image), m_stream(stream) {}

    const LImageBuffer& m_image;
    Stream& m_stream;
};

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPSDSave<Stream>& job);

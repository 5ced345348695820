/*
 * Tells camera raw data from ordinary TIFF and develops raw data through LibRaw. IsRawTIFF walks
 * the TIFF directory structure with TiffWalker. It looks for the DNG version tag or a sensor
 * photometric value, in the first directory or one level of sub-directories. DecodeRaw reads the
 * whole file into memory, opens LibRaw on that buffer, unpacks and processes it with the camera's
 * white balance, and copies the 8-bit bitmap LibRaw makes into the sink as B, G, R, A. RawObjects
 * releases whatever was allocated on every return path.
 */
#include "platform/imageio/raw_io.h"

#include <libraw/libraw.h>

#include <cstdlib>
#include <cstring>

namespace platform::imageio {
namespace {

constexpr uint16_t kTagPhotometric = 262;
constexpr uint16_t kTagSubIFDs = 330;
constexpr uint16_t kTagDNGVersion = 50706;
// Photometric values for colour-filter-array and linear raw data.
constexpr uint16_t kPhotometricCFA = 32803;
constexpr uint16_t kPhotometricLinearRaw = 34892;

// Reads TIFF directory entries through ReadAt, in the byte order that Start finds. Start must
// succeed before IsRawDirectory is called.
class TiffWalker {
public:
    explicit TiffWalker(const DataReader& reader) : m_reader(reader) {}

    // "II" sets little-endian, "MM" big-endian, anything else fails. first receives the 32-bit
    // offset of the first directory at bytes 4 to 7.
    bool Start(uint64_t& first) {
        unsigned char head[8];
        if (m_reader.ReadAt(0, head, 8) != 8) return false;
        if (head[0] == 'I' && head[1] == 'I') m_little = true;
        else if (head[0] != 'M' || head[1] != 'M') return false;
        first = U32(head + 4);
        return true;
    }

    // Whether the directory at offset (or, one level down, one of its
    // sub-directories) describes raw sensor data.
    bool IsRawDirectory(uint64_t offset, int depth) const {
        unsigned char count[2];
        if (m_reader.ReadAt(offset, count, 2) != 2) return false;
        const unsigned n = U16(count);
        // At most 512 entries are examined, whatever the stored count says. Any entry that cannot
        // be read ends the walk with false.
        for (unsigned i = 0; i < n && i < 512; ++i) {
            unsigned char entry[12];
            if (m_reader.ReadAt(offset + 2 + 12 * uint64_t(i), entry, 12) != 12) return false;
            const uint16_t tag = U16(entry);
            const uint16_t type = U16(entry + 2);
            const uint32_t values = U32(entry + 4);
            // The presence of the tag alone marks the data as raw; its value is not read.
            if (tag == kTagDNGVersion) return true;
            if (tag == kTagPhotometric) {
                // A SHORT value sits in the first two bytes of the 4-byte value field in either
                // byte order. Other types are read as 32 bits and truncated.
                const uint16_t photometric = type == 3 ? U16(entry + 8) : uint16_t(U32(entry + 8));
                if (photometric == kPhotometricCFA || photometric == kPhotometricLinearRaw) return true;
            }
            // Only LONG sub-directory offsets are followed, only from the top directory, and at
            // most 8 of them.
            if (tag == kTagSubIFDs && depth == 0 && type == 4) {
                for (uint32_t k = 0; k < values && k < 8; ++k) {
                    uint64_t sub = U32(entry + 8);
                    // One offset fits in the entry itself. With more, the value field is the
                    // offset of an array of 4-byte offsets, and entry k is read from there.
                    if (values > 1) {
                        unsigned char at[4];
                        if (m_reader.ReadAt(U32(entry + 8) + 4 * uint64_t(k), at, 4) != 4) break;
                        sub = U32(at);
                    }
                    if (IsRawDirectory(sub, 1)) return true;
                }
            }
        }
        return false;
    }

private:
    uint16_t U16(const unsigned char* p) const { return m_little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]); }
    uint32_t U32(const unsigned char* p) const {
        return m_little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                        : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }

    const DataReader& m_reader;
    bool m_little = false;
};

// A nonzero answer asks LibRaw to cancel, which unpack and process report as
// LIBRAW_CANCELLED_BY_CALLBACK.
int Progress(void* data, LibRaw_progress, int, int) { return static_cast<CGImageSink*>(data)->KeepGoing() ? 0 : 1; }

// The destructor frees the processed image, then closes the handle, then frees data, so the buffer
// the handle was opened on outlives it.
struct RawObjects {
    libraw_data_t* raw = nullptr;
    libraw_processed_image_t* image = nullptr;
    unsigned char* data = nullptr;
    ~RawObjects() {
        if (image != nullptr) libraw_dcraw_clear_mem(image);
        if (raw != nullptr) libraw_close(raw);
        std::free(data);
    }
};

}  // namespace

bool IsRawTIFF(const DataReader& reader) {
    unsigned char marker[2];
    // Data with "CR" at offset 8 counts as raw without any directory walk.
    if (reader.ReadAt(8, marker, 2) == 2 && marker[0] == 'C' && marker[1] == 'R') return true;
    TiffWalker walker(reader);
    uint64_t first = 0;
    return walker.Start(first) && walker.IsRawDirectory(first, 0);
}

CGImageResult DecodeRaw(DataReader& reader, CGImageSink& sink, CGImageProperties&) {
    RawObjects r;
    const uint64_t size = reader.Size();
    // The size must fit size_t for the single in-memory copy, which matters where size_t is 32
    // bits.
    if (size == 0 || size > SIZE_MAX) return CGImageResult::kNoImage;
    r.data = static_cast<unsigned char*>(std::malloc(size_t(size)));
    if (r.data == nullptr || reader.ReadAt(0, r.data, size_t(size)) != size) return CGImageResult::kNoImage;
    r.raw = libraw_init(0);
    if (r.raw == nullptr) return CGImageResult::kNoImage;
    // The sink is passed as the callback data, so its KeepGoing can stop long unpack and process
    // steps.
    libraw_set_progress_handler(r.raw, Progress, &sink);
    if (libraw_open_buffer(r.raw, r.data, size_t(size)) != LIBRAW_SUCCESS) return CGImageResult::kNoImage;
    // Parameters are set after opening and before unpack and process, which use them.
    r.raw->params.output_bps = 8;
    r.raw->params.use_camera_wb = 1;
    const int unpacked = libraw_unpack(r.raw);
    // Cancellation maps to kRefused; any other failure to kNoImage.
    if (unpacked == LIBRAW_CANCELLED_BY_CALLBACK) return CGImageResult::kRefused;
    if (unpacked != LIBRAW_SUCCESS) return CGImageResult::kNoImage;
    const int processed = libraw_dcraw_process(r.raw);
    if (processed == LIBRAW_CANCELLED_BY_CALLBACK) return CGImageResult::kRefused;
    if (processed != LIBRAW_SUCCESS) return CGImageResult::kNoImage;
    int error = 0;
    r.image = libraw_dcraw_make_mem_image(r.raw, &error);
    // Only an 8-bit bitmap with 1 or 3 colours is copied; anything else LibRaw makes gives
    // kNoImage. The resolution stays the 0 it was reset to.
    if (r.image == nullptr || r.image->type != LIBRAW_IMAGE_BITMAP || r.image->bits != 8 ||
        (r.image->colors != 1 && r.image->colors != 3)) {
        return CGImageResult::kNoImage;
    }
    size_t stride = 0;
    // 8 * colors as bits per pixel: 24 for RGB, 8 for grey.
    unsigned char* rows = sink.Begin(r.image->width, r.image->height, 8 * r.image->colors, stride);
    if (rows == nullptr) return CGImageResult::kRefused;
    const int colours = r.image->colors;
    for (int y = 0; y < r.image->height; ++y) {
        // LibRaw's rows are packed, width * colours bytes each, unlike the sink's stride.
        const unsigned char* in = r.image->data + size_t(y) * r.image->width * colours;
        unsigned char* out = rows + size_t(y) * stride;
        for (int x = 0; x < r.image->width; ++x, in += colours, out += 4) {
            // For RGB, in[2] becomes B, in[1] G, in[0] R. For one colour all three take in[0]:
            // grey 90 gives 90, 90, 90, 255.
            out[0] = in[colours - 1];
            out[1] = in[colours == 3 ? 1 : 0];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return CGImageResult::kDecoded;
}

}  // namespace platform::imageio

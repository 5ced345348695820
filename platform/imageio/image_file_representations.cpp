/*
 * Turns an image file, read whole up to 256 MiB, into a list of bitmaps in B, G, R, A with packed
 * rows. An Apple icon file yields one bitmap per icon size, and an icon or cursor directory one
 * bitmap per entry. Each element or entry is rebuilt as a separate one-image file and decoded by
 * gdk-pixbuf's icns or ico loader, and failures are skipped. Any other data goes through
 * CGImageSourceDecodeFirstImage over an in-memory provider into RepresentationSink, giving at most
 * one bitmap.
 */
#include "platform/imageio/image_file_representations.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/imageio/image_io.h"

namespace platform::imageio {

namespace {

// Files beyond this are no pictures of an application.
constexpr std::streamoff kMaxFileBytes = 256 << 20;

// No bounds checks: callers must already have the bytes in range.
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }
void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (8 * i));
}
void PutBe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (24 - 8 * i));
}

struct Memory {
    const unsigned char* data;
    size_t size;
};

// Provider callback over a Memory: copies up to count bytes, and returns 0 at or beyond the end.
size_t MemoryBytes(void* info, void* buffer, uint64_t position, size_t count) {
    const auto* memory = static_cast<const Memory*>(info);
    if (position >= memory->size) return 0;
    const size_t n = std::min(count, size_t(memory->size - position));
    std::memcpy(buffer, memory->data + position, n);
    return n;
}

class RepresentationSink : public CGImageSink {
public:
    // The bits-per-pixel argument is ignored: rows are always packed at 4 bytes per pixel and
    // zero-filled.
    unsigned char* Begin(int width, int height, int, size_t& stride) override {
        rep.width = width;
        rep.height = height;
        rep.bgra.assign(size_t(width) * size_t(height) * 4, 0);
        stride = size_t(width) * 4;
        return rep.bgra.data();
    }
    ImageRepresentation rep;
};

// A pixbuf (R, G, B or R, G, B, A rows) as B, G, R, A.
bool FromPixbuf(GdkPixbuf* pixbuf, ImageRepresentation& out) {
    if (pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) return false;
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    // Alpha is read only from 4-channel pixbufs that report having it; otherwise every pixel gets
    // 255.
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    out.width = width;
    out.height = height;
    out.bgra.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const guchar* in = pixels + size_t(y) * size_t(stride);
        unsigned char* o = out.bgra.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += channels, o += 4) {
            o[0] = in[2];
            o[1] = in[1];
            o[2] = in[0];
            o[3] = alpha ? in[3] : 255;
        }
    }
    return true;
}

bool LoadWithPixbuf(const char* type, const std::vector<unsigned char>& bytes, ImageRepresentation& out) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (loader == nullptr) return false;
    bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
    // close runs even after a failed write so the loader is finished, and both steps must succeed.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    if (ok) ok = FromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader), out);
    // The pixbuf was only borrowed from the loader and goes with it.
    g_object_unref(loader);
    return ok;
}

// Each image of an icon or cursor directory, as a file of its own.
std::vector<ImageRepresentation> ReadIconDirectory(const unsigned char* data, size_t size) {
    std::vector<ImageRepresentation> reps;
    // The count sits at byte 4, and the 16-byte entries follow from byte 6; the buffer must hold
    // every entry.
    const unsigned count = Le16(data + 4);
    if (size < 6 + 16 * size_t(count)) return reps;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = data + 6 + 16 * size_t(i);
        const uint32_t bytes = Le32(entry + 8), offset = Le32(entry + 12);
        // Skips empty entries and images outside the data; comparing against size - offset avoids
        // overflow.
        if (bytes == 0 || offset > size || bytes > size - offset) continue;
        // The single file has a 6-byte header with count 1 and one 16-byte entry whose offset is
        // patched to 22, then the image. A 1000-byte image gives a 1022-byte file.
        std::vector<unsigned char> single(22 + size_t(bytes));
        std::memcpy(single.data(), data, 4);
        single[4] = 1;
        single[5] = 0;
        std::memcpy(single.data() + 6, entry, 12);
        PutLe32(single.data() + 18, 22);
        std::memcpy(single.data() + 22, data + offset, bytes);
        ImageRepresentation rep;
        if (LoadWithPixbuf("ico", single, rep)) reps.push_back(std::move(rep));
    }
    return reps;
}

// The mask element that goes with a run-length-coded colour element.
const char* MaskOf(const std::string& type) {
    if (type == "is32") return "s8mk";
    if (type == "il32") return "l8mk";
    if (type == "ih32") return "h8mk";
    if (type == "it32") return "t8mk";
    return nullptr;
}

bool IsIconElement(const std::string& type) {
    static const char* const kTypes[] = {"is32", "il32", "ih32", "it32", "icp4", "icp5", "icp6", "ic07", "ic08",
                                         "ic09", "ic10", "ic11", "ic12", "ic13", "ic14"};
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

// Each icon element of an Apple icon file (with its mask), as a file of its own.
std::vector<ImageRepresentation> ReadIcns(const unsigned char* data, size_t size) {
    struct Element {
        std::string type;
        size_t offset, length;
    };
    std::vector<Element> elements;
    // The header's length is clamped to the buffer, so a larger claim only bounds the walk.
    const size_t total = std::min(size_t(Be32(data + 4)), size);
    for (size_t at = 8; at + 8 <= total;) {
        const size_t length = Be32(data + at + 4);
        // The walk stops at the first element shorter than its own 8-byte header or running past
        // the end.
        if (length < 8 || length > total - at) break;
        elements.push_back({std::string(reinterpret_cast<const char*>(data + at), 4), at, length});
        at += length;
    }
    std::vector<ImageRepresentation> reps;
    for (const Element& e : elements) {
        if (!IsIconElement(e.type)) continue;
        std::vector<unsigned char> single(8);
        std::memcpy(single.data(), "icns", 4);
        single.insert(single.end(), data + e.offset, data + e.offset + e.length);
        // The four run-length-coded colour types get every element of their matching mask type
        // appended.
        if (const char* mask = MaskOf(e.type)) {
            for (const Element& m : elements)
                if (m.type == mask) single.insert(single.end(), data + m.offset, data + m.offset + m.length);
        }
        // The rebuilt header's total length is written once all parts are in.
        PutBe32(single.data() + 4, uint32_t(single.size()));
        ImageRepresentation rep;
        if (!LoadWithPixbuf("icns", single, rep)) continue;
        bool known = false;
        // Only the first decoded bitmap of each width and height is kept.
        for (const ImageRepresentation& r : reps) known = known || (r.width == rep.width && r.height == rep.height);
        if (!known) reps.push_back(std::move(rep));
    }
    return reps;
}

}  // namespace

std::vector<ImageRepresentation> ReadImageRepresentations(const unsigned char* data, size_t size) {
    std::vector<ImageRepresentation> reps;
    if (data == nullptr || size < 8) return reps;
    if (std::memcmp(data, "icns", 4) == 0) return ReadIcns(data, size);
    const uint16_t type = Le16(data + 2);
    // An icon or cursor directory has reserved 0, type 1 or 2, and a nonzero count.
    if (Le16(data) == 0 && (type == 1 || type == 2) && Le16(data + 4) != 0) return ReadIconDirectory(data, size);
    Memory memory{data, size};
    const CGDataProvider provider{size, &memory, &MemoryBytes};
    RepresentationSink sink;
    CGImageProperties properties;
    if (CGImageSourceDecodeFirstImage(provider, sink, properties) == CGImageResult::kDecoded)
        reps.push_back(std::move(sink.rep));
    return reps;
}

std::vector<ImageRepresentation> ReadImageFileRepresentations(const char* path) {
    if (path == nullptr || path[0] == 0) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    // An empty file, an unknown length of -1, or a file over 256 MiB gives an empty list.
    if (length <= 0 || length > kMaxFileBytes) return {};
    file.seekg(0);
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return {};
    return ReadImageRepresentations(bytes.data(), bytes.size());
}

}  // namespace platform::imageio

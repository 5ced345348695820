/*
 * Provides the four vImage-style conversions between three-plane YpCbCr 4:2:0 and ARGB8888. Each
 * public entry fills a table of function pointers on first use, looking each function up by name
 * through the in-memory library loader and falling back to a local function when the lookup fails.
 * The local generate functions pack the caller's matrix and pixel range into the opaque bytes of
 * the conversion record. The local converters read those bytes back in the same layout, pass the
 * picture through internal YUV420P and B8G8R8A8 buffers with the library's conversion, and apply
 * the permute map. The four atomic entries are the only shared state.
 */
#include "mac/paint/vimage_10_10_and_later_only.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "library/image/convert/yuv_matrix_conversion.h"
#include "mac/paint/dll_load_in_memory.h"

namespace vimage_detail {

using Self = LvImage_10_10_AndLaterOnly;

// What a generated conversion holds.
struct ToARGBInfo {
    LYpCbCrToRGBMatrix matrix;
    LYpCbCrPixelRange range;
};
struct FromARGBInfo {
    LRGBToYpCbCrMatrix matrix;
    LYpCbCrPixelRange range;
};
// The generators memcpy these records into the 128-byte opaque arrays and the converters memcpy
// them back out, so neither record may grow past that array.
static_assert(sizeof(ToARGBInfo) <= sizeof(vImage_YpCbCrToARGB));
static_assert(sizeof(FromARGBInfo) <= sizeof(vImage_ARGBToYpCbCr));

// The permute map used when the caller passes null: output byte i takes channel i, giving A, R, G,
// B order.
constexpr uint8_t kIdentity[4] = {0, 1, 2, 3};

// Copies the eight range fields in declaration order, so the brace list relies on
// LYpCbCrPixelRange declaring its members in this same order.
LYpCbCrPixelRange Range(const vImage_YpCbCrPixelRange& r) {
    return {r.Yp_bias, r.CbCr_bias, r.YpRangeMax, r.CbCrRangeMax, r.YpMax, r.YpMin, r.CbCrMax, r.CbCrMin};
}

// True when the buffer can hold a width x height picture of bytesPerPixel-sized pixels. Larger
// buffers pass, and only their top-left part is used.
bool Usable(const vImage_Buffer* b, size_t width, size_t height, size_t bytesPerPixel) {
    return b != nullptr && b->data != nullptr && b->width >= width && b->height >= height &&
           b->rowBytes >= width * bytesPerPixel;
}

bool PlanesUsable(const vImage_Buffer* yp, const vImage_Buffer* cb, const vImage_Buffer* cr, size_t w, size_t h) {
    // Chroma planes are half size rounded up so odd sizes still cover the last column and row: a 5
    // x 3 picture needs 3 x 2 Cb and Cr planes.
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    return Usable(yp, w, h, 1) && Usable(cb, cw, ch, 1) && Usable(cr, cw, ch, 1);
}

// Copies w bytes from each of h rows, stepping each side by its own stride, so padding at the end
// of either side's rows is neither read nor written.
void CopyPlane(unsigned char* to, size_t toRow, const unsigned char* from, size_t fromRow, size_t w, size_t h) {
    for (size_t y = 0; y < h; ++y) std::memcpy(to + y * toRow, from + y * fromRow, w);
}

// Accepts only three-plane 4:2:0 input with ARGB8888 output and stores the matrix and range in the
// record; the flags are ignored.
vImage_Error OwnToARGBGenerate(const vImage_YpCbCrToARGBMatrix* matrix, const vImage_YpCbCrPixelRange* range,
                               vImage_YpCbCrToARGB* info, vImageYpCbCrType inType, vImageARGBType outType,
                               vImage_Flags) {
    if (matrix == nullptr || range == nullptr || info == nullptr || inType != kvImage420Yp8_Cb8_Cr8 ||
        outType != kvImageARGB8888)
        return kvImageInvalidParameter;
    const ToARGBInfo made{{matrix->Yp, matrix->Cr_R, matrix->Cr_G, matrix->Cb_G, matrix->Cb_B}, Range(*range)};
    // Zeroing first leaves the opaque bytes after the stored record in a known state.
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->opaque, &made, sizeof(made));
    return kvImageNoError;
}

// The reverse of OwnToARGBGenerate: it accepts only ARGB8888 in and three-plane 4:2:0 out.
vImage_Error OwnFromARGBGenerate(const vImage_ARGBToYpCbCrMatrix* matrix, const vImage_YpCbCrPixelRange* range,
                                 vImage_ARGBToYpCbCr* info, vImageARGBType inType, vImageYpCbCrType outType,
                                 vImage_Flags) {
    if (matrix == nullptr || range == nullptr || info == nullptr || inType != kvImageARGB8888 ||
        outType != kvImage420Yp8_Cb8_Cr8)
        return kvImageInvalidParameter;
    // The eight coefficients go in declaration order into the library's matrix type.
    const FromARGBInfo made{{matrix->R_Yp, matrix->G_Yp, matrix->B_Yp, matrix->R_Cb, matrix->G_Cb, matrix->B_Cb_R_Cr,
                             matrix->G_Cr, matrix->B_Cr},
                            Range(*range)};
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->opaque, &made, sizeof(made));
    return kvImageNoError;
}

// What both directions check first: a conversion record, an ARGB buffer and
// planes that fit its size, a permute map naming bytes 0 to 3. The map to
// use (the identity for none), or null when a check fails.
const uint8_t* ConversionMap(const void* info, const vImage_Buffer* argb, const vImage_Buffer* yp,
                             const vImage_Buffer* cb, const vImage_Buffer* cr, const uint8_t permuteMap[4]) {
    if (info == nullptr || argb == nullptr) return nullptr;
    // The size comes from the ARGB buffer, and the planes are checked against it, so planes larger
    // than the picture are accepted.
    const size_t w = argb->width, h = argb->height;
    // A zero width or height is refused rather than treated as an empty success.
    if (w == 0 || h == 0 || !Usable(argb, w, h, 4) || !PlanesUsable(yp, cb, cr, w, h)) return nullptr;
    const uint8_t* map = permuteMap != nullptr ? permuteMap : kIdentity;
    // Entries above 3 would index past the four channel bytes, so such a map is refused. Repeated
    // entries are allowed: {1,1,1,1} puts R in every byte.
    for (int i = 0; i < 4; ++i)
        if (map[i] > 3) return nullptr;
    return map;
}

// The planes and the B8G8R8A8 picture a conversion goes through.
struct ConversionBuffers {
    ConversionBuffers(size_t w, size_t h)
        : planes(LImageFormat(kPixelFormatYUV420P, int(w), int(h)), true),
          bgra(LImageFormat(kPixelFormatB8G8R8A8, int(w), int(h)), true) {}
    bool Valid() const { return planes.IsDataValid() && bgra.IsDataValid(); }
    LImageBuffer planes;
    LImageBuffer bgra;
};

// Copies the caller's planes into one internal YUV420P buffer and converts it to B8G8R8A8 with the
// matrix and range read back from info. Each pixel is then written out through the permute map,
// with the alpha the caller gives.
vImage_Error OwnToARGB(const vImage_Buffer* yp, const vImage_Buffer* cb, const vImage_Buffer* cr,
                       const vImage_Buffer* dest, const vImage_YpCbCrToARGB* info, const uint8_t permuteMap[4],
                       uint8_t alpha, vImage_Flags) {
    const uint8_t* map = ConversionMap(info, dest, yp, cb, cr, permuteMap);
    if (map == nullptr) return kvImageInvalidParameter;
    const size_t w = dest->width, h = dest->height;
    ToARGBInfo conversion;
    // The record is read back in the layout OwnToARGBGenerate wrote; copying it avoids reading the
    // byte array through a struct pointer.
    std::memcpy(&conversion, info->opaque, sizeof(conversion));
    ConversionBuffers buffers(w, h);
    // Both internal buffers must have data before any copy touches them.
    if (!buffers.Valid()) return kvImageInvalidParameter;
    LImageBuffer& planes = buffers.planes;
    LImageBuffer& bgra = buffers.bgra;
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    CopyPlane(planes.GetData(), planes.GetWidthBytes(), static_cast<const unsigned char*>(yp->data), yp->rowBytes, w, h);
    CopyPlane(planes.GetFirstScanLineU(), planes.GetWidthBytesPlanarU(), static_cast<const unsigned char*>(cb->data),
              cb->rowBytes, cw, ch);
    CopyPlane(planes.GetFirstScanLineV(), planes.GetWidthBytesPlanarV(), static_cast<const unsigned char*>(cr->data),
              cr->rowBytes, cw, ch);
    // On failure the caller's dest is left unwritten.
    if (!LYpCbCrConvertToBGRA(bgra, planes, conversion.matrix, conversion.range)) return kvImageInvalidParameter;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* in = bgra.GetData() + y * bgra.GetWidthBytes();
        unsigned char* out = static_cast<unsigned char*>(dest->data) + y * dest->rowBytes;
        for (size_t x = 0; x < w; ++x, in += 4, out += 4) {
            // Turns BGRA into A, R, G, B with the caller's alpha, and map[i] picks which of these
            // lands in output byte i. With map {3,2,1,0}, a pixel with B=10, G=20, R=30 is written
            // as 10, 20, 30, alpha.
            const unsigned char argb[4] = {alpha, in[2], in[1], in[0]};
            for (int i = 0; i < 4; ++i) out[i] = argb[map[i]];
        }
    }
    return kvImageNoError;
}

// Writes the caller's pixels into the internal B8G8R8A8 picture, converts that into planes, and
// copies the planes row by row to the caller's strides.
vImage_Error OwnFromARGB(const vImage_Buffer* src, const vImage_Buffer* yp, const vImage_Buffer* cb,
                         const vImage_Buffer* cr, const vImage_ARGBToYpCbCr* info, const uint8_t permuteMap[4],
                         vImage_Flags) {
    const uint8_t* map = ConversionMap(info, src, yp, cb, cr, permuteMap);
    if (map == nullptr) return kvImageInvalidParameter;
    const size_t w = src->width, h = src->height;
    FromARGBInfo conversion;
    std::memcpy(&conversion, info->opaque, sizeof(conversion));
    ConversionBuffers buffers(w, h);
    if (!buffers.Valid()) return kvImageInvalidParameter;
    LImageBuffer& planes = buffers.planes;
    LImageBuffer& bgra = buffers.bgra;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* in = static_cast<const unsigned char*>(src->data) + y * src->rowBytes;
        unsigned char* out = bgra.GetData() + y * bgra.GetWidthBytes();
        // The map names which source byte holds A, R, G and B.
        for (size_t x = 0; x < w; ++x, in += 4, out += 4) {
            // For input in B, G, R, A byte order the map is {3,2,1,0}, so out[0] takes in[0].
            // Source alpha is never read; the intermediate alpha is always 255.
            out[0] = in[map[3]];
            out[1] = in[map[2]];
            out[2] = in[map[1]];
            out[3] = 255;
        }
    }
    // The caller's planes are written only after this succeeds, so a failure leaves them
    // untouched.
    if (!LYpCbCrConvertFromBGRA(planes, bgra, conversion.matrix, conversion.range)) return kvImageInvalidParameter;
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    CopyPlane(static_cast<unsigned char*>(yp->data), yp->rowBytes, planes.GetData(), planes.GetWidthBytes(), w, h);
    CopyPlane(static_cast<unsigned char*>(cb->data), cb->rowBytes, planes.GetFirstScanLineU(),
              planes.GetWidthBytesPlanarU(), cw, ch);
    CopyPlane(static_cast<unsigned char*>(cr->data), cr->rowBytes, planes.GetFirstScanLineV(),
              planes.GetWidthBytesPlanarV(), cw, ch);
    return kvImageNoError;
}

// Each entry is null until Fill stores into it; the release store in Fill pairs with the acquire
// load there.
std::atomic<Self::ToARGB_t*> gToARGB{nullptr};
std::atomic<Self::ToARGBGenerate_t*> gToARGBGenerate{nullptr};
std::atomic<Self::FromARGB_t*> gFromARGB{nullptr};
std::atomic<Self::FromARGBGenerate_t*> gFromARGBGenerate{nullptr};

// Stores into one entry while it is still null: the function found by name, or own when the lookup
// fails. Once the entry is non-null, later calls return at the first check.
template <class F>
void Fill(std::atomic<F*>& entry, const char* name, F* own) {
    if (entry.load(std::memory_order_acquire) != nullptr) return;
    F* found = nullptr;
    if (!LDLLLoadFunctionFromLibraryInMemory(name, &found)) found = own;
    entry.store(found, std::memory_order_release);
}

}  // namespace vimage_detail

using namespace vimage_detail;

// Each entry is filled on its own, so the lookup can succeed for one entry while another takes the
// local function.
void LvImage_10_10_AndLaterOnly::LoadFunctionsIfNotAlready() {
    Fill(gToARGB, "vImageConvert_420Yp8_Cb8_Cr8ToARGB8888", &OwnToARGB);
    Fill(gToARGBGenerate, "vImageConvert_YpCbCrToARGB_GenerateConversion", &OwnToARGBGenerate);
    Fill(gFromARGB, "vImageConvert_ARGB8888To420Yp8_Cb8_Cr8", &OwnFromARGB);
    Fill(gFromARGBGenerate, "vImageConvert_ARGBToYpCbCr_GenerateConversion", &OwnFromARGBGenerate);
}

// True only when all four entries hold a pointer.
bool LvImage_10_10_AndLaterOnly::IsLoaded() {
    return gToARGB.load() != nullptr && gToARGBGenerate.load() != nullptr && gFromARGB.load() != nullptr &&
           gFromARGBGenerate.load() != nullptr;
}

vImage_Error LvImage_10_10_AndLaterOnly::vImageConvert_420Yp8_Cb8_Cr8ToARGB8888(
    const vImage_Buffer* yp, const vImage_Buffer* cb, const vImage_Buffer* cr, const vImage_Buffer* dest,
    const vImage_YpCbCrToARGB* info, const uint8_t permuteMap[4], uint8_t alpha, vImage_Flags flags) {
    // Every public entry fills the table first, so callers need no separate set-up call; IsLoaded
    // then refuses the call if an entry is still null.
    LoadFunctionsIfNotAlready();
    if (!IsLoaded()) return kvImageInvalidParameter;
    return gToARGB.load()(yp, cb, cr, dest, info, permuteMap, alpha, flags);
}

vImage_Error LvImage_10_10_AndLaterOnly::vImageConvert_YpCbCrToARGB_GenerateConversion(
    const vImage_YpCbCrToARGBMatrix* matrix, const vImage_YpCbCrPixelRange* range, vImage_YpCbCrToARGB* info,
    vImageYpCbCrType inType, vImageARGBType outType, vImage_Flags flags) {
    LoadFunctionsIfNotAlready();
    if (!IsLoaded()) return kvImageInvalidParameter;
    return gToARGBGenerate.load()(matrix, range, info, inType, outType, flags);
}

vImage_Error LvImage_10_10_AndLaterOnly::vImageConvert_ARGB8888To420Yp8_Cb8_Cr8(
    const vImage_Buffer* src, const vImage_Buffer* yp, const vImage_Buffer* cb, const vImage_Buffer* cr,
    const vImage_ARGBToYpCbCr* info, const uint8_t permuteMap[4], vImage_Flags flags) {
    LoadFunctionsIfNotAlready();
    if (!IsLoaded()) return kvImageInvalidParameter;
    return gFromARGB.load()(src, yp, cb, cr, info, permuteMap, flags);
}

vImage_Error LvImage_10_10_AndLaterOnly::vImageConvert_ARGBToYpCbCr_GenerateConversion(
    const vImage_ARGBToYpCbCrMatrix* matrix, const vImage_YpCbCrPixelRange* range, vImage_ARGBToYpCbCr* info,
    vImageARGBType inType, vImageYpCbCrType outType, vImage_Flags flags) {
    LoadFunctionsIfNotAlready();
    if (!IsLoaded()) return kvImageInvalidParameter;
    return gFromARGBGenerate.load()(matrix, range, info, inType, outType, flags);
}

// The data is released with std::free and reset to null, so a second call on the same buffer does
// nothing.
void vImageBuffer_Free(vImage_Buffer* buffer) {
    if (buffer == nullptr || buffer->data == nullptr) return;
    std::free(buffer->data);
    buffer->data = nullptr;
}

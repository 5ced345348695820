/*
 * Decodes and encodes JPEG with libjpeg, whose errors end in longjmp. DecodeJPEG and EncodeJPEG
 * set up the error manager, call a Jumping function that holds the one setjmp, and then destroy
 * the library state and free each malloc'd buffer, whichever way that function returned. Input
 * comes through a source manager that refills a fixed block from the DataReader. Output goes to
 * libjpeg's memory destination and is copied into the caller's vector only once compression has
 * finished. A decode's result stays kNoImage unless the sink refuses or decoding reaches
 * jpeg_finish_decompress.
 */
#include "platform/imageio/jpeg_io.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace platform::imageio {
namespace {

// Bytes pulled from the DataReader on each refill of the source block.
constexpr size_t kInputBlock = 65536;
// Cap on libjpeg's memory manager: 1 << 30 bytes, 1 GiB.
constexpr long kMostMemory = 1L << 30;

// The manager comes first, so the err pointer libjpeg holds can be cast back to JpegError to reach
// the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Replaces libjpeg's exit on error with a jump back to the setjmp in DecodeJumping or
// EncodeJumping.
void ErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OutputMessage(j_common_ptr) {}

// The manager comes first for the same cast from info->src that the callbacks use.
struct JpegSource {
    jpeg_source_mgr manager;
    DataReader* reader;
    unsigned char* block;
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    // Reads sequentially from the reader's current position; libjpeg never seeks, so nothing else
    // moves it.
    size_t got = source->reader->Read(source->block, kInputBlock);
    if (got == 0) {
        // A cut file ends as if its end marker came: the rows so far stay.
        source->block[0] = 0xFF;
        source->block[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->block;
    source->manager.bytes_in_buffer = got;
    // Always TRUE: this source never suspends, and libjpeg always gets at least two bytes.
    return TRUE;
}

// Skips across refills. With 30000 bytes buffered and count 100000, count drops to 70000 and a
// 65536-byte block is read, then to 4464, which is skipped inside that block. Past the end, each
// refill yields the two-byte end marker, so the loop still ends.
void SkipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    while (count > 0) {
        if (size_t(count) <= source->manager.bytes_in_buffer) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(source->manager.bytes_in_buffer);
        FillInputBuffer(info);
    }
}

void TermSource(j_decompress_ptr) {}

// State shared with the jumping decode. result starts at kNoImage, so any jump out leaves kNoImage
// unless kRefused was already set.
struct JpegRead {
    jpeg_decompress_struct info;
    JpegError error;
    JpegSource source;
    CGImageSink* sink = nullptr;
    CGImageProperties* properties = nullptr;
    unsigned char* cmykRow = nullptr;
    CGImageResult result = CGImageResult::kNoImage;
};

// CMYK as the Adobe files store it (inverted ink) to B, G, R, A.
void CMYKToBGRA(const unsigned char* in, unsigned char* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        // Example: C 200, M 100, Y 50, K 128 gives B 50*128/255 = 25, G 100*128/255 = 50 and R
        // 200*128/255 = 100, with alpha 255.
        const unsigned k = in[3];
        out[0] = static_cast<unsigned char>(in[2] * k / 255);
        out[1] = static_cast<unsigned char>(in[1] * k / 255);
        out[2] = static_cast<unsigned char>(in[0] * k / 255);
        out[3] = 255;
    }
}

// libjpeg leaves by longjmp: nothing here has a destructor.
void DecodeJumping(JpegRead* s) {
    // setjmp returns nonzero when ErrorExit jumps. The function then returns at once and
    // DecodeJPEG does the cleanup.
    if (setjmp(s->error.jump)) return;
    jpeg_create_decompress(&s->info);
    s->info.mem->max_memory_to_use = kMostMemory;
    s->info.src = &s->source.manager;
    if (jpeg_read_header(&s->info, TRUE) != JPEG_HEADER_OK) return;
    // Bits of the stored layout, for the sink: 3 * 8 = 24 for YCbCr, 4 * 8 = 32 for CMYK or YCCK.
    const int bitsPerPixel = s->info.num_components * s->info.data_precision;
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    // Every other colour space is decoded straight into the sink's rows as libjpeg-turbo's B, G,
    // R, A with opaque alpha. CMYK goes through cmykRow and CMYKToBGRA.
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // JFIF unit 1 is dots per inch. Unit 2 is dots per centimetre: 118 * 2.54 + 0.5 = 300.22 gives
    // 300. Any other case leaves the reset 0.
    if (s->info.saw_JFIF_marker && s->info.density_unit == 1) {
        s->properties->dpiWidth = s->info.X_density;
        s->properties->dpiHeight = s->info.Y_density;
    } else if (s->info.saw_JFIF_marker && s->info.density_unit == 2) {
        s->properties->dpiWidth = int(s->info.X_density * 2.54 + 0.5);
        s->properties->dpiHeight = int(s->info.Y_density * 2.54 + 0.5);
    }
    // Output dimensions must be known before Begin is asked for rows of that size.
    jpeg_calc_output_dimensions(&s->info);
    size_t stride = 0;
    // The sink is asked before jpeg_start_decompress, so a refusal costs no decoding.
    unsigned char* rows = s->sink->Begin(int(s->info.output_width), int(s->info.output_height), bitsPerPixel, stride);
    if (rows == nullptr) {
        s->result = CGImageResult::kRefused;
        return;
    }
    if (cmyk) {
        s->cmykRow = static_cast<unsigned char*>(std::malloc(size_t(s->info.output_width) * 4));
        if (s->cmykRow == nullptr) {
            s->result = CGImageResult::kRefused;
            return;
        }
    }
    jpeg_start_decompress(&s->info);
    while (s->info.output_scanline < s->info.output_height) {
        unsigned char* row = rows + size_t(s->info.output_scanline) * stride;
        JSAMPROW target = cmyk ? s->cmykRow : row;
        // A short read returns with result still kNoImage. Rows already written stay in the sink.
        if (jpeg_read_scanlines(&s->info, &target, 1) != 1) return;
        if (cmyk) CMYKToBGRA(s->cmykRow, row, s->info.output_width);
    }
    jpeg_finish_decompress(&s->info);
    s->result = CGImageResult::kDecoded;
}

struct JpegWrite {
    jpeg_compress_struct info;
    JpegError error;
    const CGImage* image = nullptr;
    const CGImageDestinationProperties* properties = nullptr;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool done = false;
};

// Same longjmp pattern as DecodeJumping; done is set only after jpeg_finish_compress returns.
void EncodeJumping(JpegWrite* s) {
    if (setjmp(s->error.jump)) return;
    jpeg_create_compress(&s->info);
    // libjpeg allocates and grows buffer and size itself; EncodeJPEG frees buffer afterwards.
    jpeg_mem_dest(&s->info, &s->buffer, &s->size);
    const CGImage& image = *s->image;
    s->info.image_width = JDIMENSION(image.width);
    s->info.image_height = JDIMENSION(image.height);
    s->info.input_components = 4;
    // BGRX reads four bytes per pixel and ignores the fourth, so alpha is dropped whatever
    // ignoreAlpha says.
    s->info.in_color_space = JCS_EXT_BGRX;
    // Defaults depend on in_color_space, so they come after it and before the quality and density
    // overrides.
    jpeg_set_defaults(&s->info);
    // The library keeps quality within 1 to 100.
    if (s->properties->quality >= 0) jpeg_set_quality(&s->info, int(s->properties->quality * 100 + 0.5), TRUE);
    if (s->properties->dpiWidth > 0 && s->properties->dpiHeight > 0) {
        // Unit 1 writes dots per inch; 299.6 dpi is stored as 300.
        s->info.density_unit = 1;
        s->info.X_density = UINT16(s->properties->dpiWidth + 0.5f);
        s->info.Y_density = UINT16(s->properties->dpiHeight + 0.5f);
    }
    jpeg_start_compress(&s->info, TRUE);
    while (s->info.next_scanline < s->info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.data + size_t(s->info.next_scanline) * image.stride);
        jpeg_write_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_compress(&s->info);
    s->done = true;
}

}  // namespace

CGImageResult DecodeJPEG(DataReader& reader, CGImageSink& sink, CGImageProperties& properties) {
    // Zero-initialised, so the struct has known contents even when the block allocation fails and
    // only destroy runs.
    JpegRead s{};
    // The error manager is installed before DecodeJumping, because jpeg_create_decompress can
    // already fail.
    s.info.err = jpeg_std_error(&s.error.manager);
    s.error.manager.error_exit = ErrorExit;
    s.error.manager.output_message = OutputMessage;
    s.source.manager.init_source = InitSource;
    s.source.manager.fill_input_buffer = FillInputBuffer;
    s.source.manager.skip_input_data = SkipInputData;
    s.source.manager.resync_to_restart = jpeg_resync_to_restart;
    s.source.manager.term_source = TermSource;
    // An empty buffer makes libjpeg call FillInputBuffer for its first bytes.
    s.source.manager.bytes_in_buffer = 0;
    s.source.manager.next_input_byte = nullptr;
    s.source.reader = &reader;
    s.source.block = static_cast<unsigned char*>(std::malloc(kInputBlock));
    s.sink = &sink;
    s.properties = &properties;
    // When the block cannot be allocated, the result stays kNoImage.
    if (s.source.block != nullptr) DecodeJumping(&s);
    jpeg_destroy_decompress(&s.info);
    std::free(s.source.block);
    std::free(s.cmykRow);
    return s.result;
}

bool EncodeJPEG(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes) {
    JpegWrite s{};
    s.info.err = jpeg_std_error(&s.error.manager);
    s.error.manager.error_exit = ErrorExit;
    s.error.manager.output_message = OutputMessage;
    s.image = &image;
    s.properties = &properties;
    EncodeJumping(&s);
    jpeg_destroy_compress(&s.info);
    // On failure bytes is left untouched; CGImageDestinationEncode has already cleared it.
    if (s.done) bytes.assign(s.buffer, s.buffer + s.size);
    std::free(s.buffer);
    return s.done;
}

}  // namespace platform::imageio

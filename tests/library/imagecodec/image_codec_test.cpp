/*
 * Checks how LImageCodec turns file paths and numeric ids into codec ids, and how the generic Load
 * and Save helpers behave in three situations: ids that have no job, a format job that fails, and
 * a stop request. Results are compared as plain numbers. The cases below show that 0 is success, 1
 * means the process asked to stop, and 2 is failure.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/foundation/input_stream_buffer.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/image_load_job.h"

namespace {

using namespace codec_test;

TEST(ImageCodec, ExtensionsGiveTheirFormat) {
    // Only the part after the last dot of the last path component counts, and case is ignored. So
    // 'dir.bmp/file' and 'c:\x.y\z' give -1, 'a.bmp ' fails because of its trailing space, 'a.'
    // and '' fail, and a bare '.wbmp' still names a format.
    const std::pair<const char*, int> cases[] = {
        {"PHOTO.JPG", 4},       {"photo.Jpeg", 4},     {"a.jfif", 4},     {"/x/y/a.jpe", 4},   {"a.tar.gz", -1},
        {"name", -1},           {"dir.bmp/file", -1},  {"a.bmp ", -1},    {"a.tif", 30},       {"a.TIFF", 30},
        {"a.heic", 3},          {"a.heif", 3},         {"a.svg", 28},     {"c:\\x.y\\z", -1},  {"c:\\dir\\p.pcx", 6},
        {".wbmp", 31},          {"a.sr2", 27},         {"a.", -1},        {"", -1},
    };
    for (const auto& [path, id] : cases) {
        LImageCodec codec(path);
        EXPECT_EQ(codec.GetID(), id) << path;
        EXPECT_EQ(codec.IsValid(), id >= 0) << path;
    }
    // Every row of the extension table must round-trip through a path, so a row whose codec
    // disagrees with path parsing fails here.
    for (const LImageCodecFileExtInfo& row : arImageCodecFileExtInfo) {
        EXPECT_EQ(LImageCodec((std::string("file") + row.extension).c_str()).GetID(), row.codec) << row.extension;
    }
    // Id 32 is out of range and comes back as -1. Id 2 is valid, even though the load and save
    // tests below show it has no job.
    EXPECT_EQ(LImageCodec(LImageCodecID(32)).GetID(), -1);
    EXPECT_TRUE(LImageCodec(LImageCodecID(2)).IsValid());
}

TEST(ImageLoadJob, IdsWithoutAJobFailWithoutAText) {
    const Bytes bytes = {1, 2, 3, 4};
    // Ids that are invalid or have no load job return 2 and add no error text, unlike a format job
    // that runs and fails.
    for (int id : {-1, 2, 5, 7, 32, 1000}) {
        LImageBuffer image;
        RecordingProcess process;
        EXPECT_EQ(Load(bytes, id, image, nullptr, &process), 2) << id;
        EXPECT_TRUE(process.errors.empty()) << id;
    }
}

TEST(ImageLoadJob, AFailedFormatJobAddsTheLoadError) {
    LImageBuffer image;
    RecordingProcess process;
    // A BMP signature plus one byte lets the BMP job start, with its status line at depth 0, but
    // the data is too short and the job fails with the generic load error.
    EXPECT_EQ(Load({'B', 'M', 0}, kLImageCodecBMP, image, nullptr, &process), 2);
    EXPECT_EQ(process.errors, std::vector<std::string>{"The image could not be loaded."});
    EXPECT_EQ(process.status, std::vector<std::string>{"0 Decoding BMP image"});
}

TEST(ImageLoadJob, SVGHasNoLoader) {
    LImageBuffer empty;
    RecordingProcess process;
    EXPECT_EQ(Load({'<'}, kLImageCodecSVG, empty, nullptr, &process), 2);
    EXPECT_EQ(process.errors, std::vector<std::string>{"The image could not be loaded."});
    // The SVG id has no decoder. With an empty buffer the load fails, but with a buffer that
    // already holds an image it returns 0, reports 0 bits and leaves the pixel as it was.
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFF123456u; });
    int bits = -1;
    EXPECT_EQ(Load({'<'}, kLImageCodecSVG, image, &bits), 0);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF123456u);
}

TEST(ImageLoadJob, AStopComesFirstAndAClosedStreamFails) {
    LImageBuffer image;
    RecordingProcess process;
    // With stopAfter 0 the stop wins, and the result is 1 rather than the 2 these two bytes would
    // otherwise give.
    process.stopAfter = 0;
    EXPECT_EQ(Load({'B', 'M'}, kLImageCodecBMP, image, nullptr, &process), 1);
    // An input stream that was never opened makes the job fail with 2, even under a process that
    // records nothing.
    LInputStreamBuffer closed;
    LProcessInterfaceVoid quiet;
    LProcessImageLoad<LInputStreamBuffer> job(closed, kLImageCodecBMP, image);
    EXPECT_EQ(Process(quiet, job), 2);
}

TEST(ImageSaveJob, IdsWithoutASaveJobFailWithoutAText) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0u; });
    // None of these ids has a save job. Each one gives empty bytes, result 2 and no error text.
    for (int id : {-1, 1, 2, 5, 7, 15, 16, 27, 32}) {
        RecordingProcess process;
        LProcessResult result;
        EXPECT_TRUE(Save(image, id, &result, LImageEncodeSettings(), &process).empty()) << id;
        EXPECT_EQ(result, 2) << id;
        EXPECT_TRUE(process.errors.empty()) << id;
    }
    RecordingProcess process;
    LImageEncodeSettings settings;
    // An unsupported pixel code makes the BMP save job itself fail, and that does add the save
    // error. Note that this text has no final period, unlike the load error.
    settings.bmp.pixelCode = 7;
    LProcessResult result;
    Save(image, kLImageCodecBMP, &result, settings, &process);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(process.errors, std::vector<std::string>{"The image could not be saved"});
    // A default-constructed buffer holds no image, and saving it fails too.
    const LImageBuffer invalid;
    Save(invalid, kLImageCodecBMP, &result);
    EXPECT_EQ(result, 2);
}

}  // namespace

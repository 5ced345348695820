/*
 * Checks the SVG writer. The output must be eleven CR LF lines around one image element whose href
 * carries the picture as a base64 PNG, and that PNG must decode back to the same pixels, alpha
 * included. A stop while the PNG is being made must leave the output empty with result 1.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/image/image.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/image_codecs_install.h"
#include "library/system/base64.h"

namespace {

using namespace codec_test;

// Splits on CR LF only; any text after the last CR LF fails the check, so the file must end with
// one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(SVGSave, ElevenLinesEmbeddingThePNG) {
    LImageCodecsInstall();
    LImageBuffer image;
    // The first pixel has alpha 0x40, so a PNG written without alpha would fail the final
    // comparison.
    MakeImage(image, kPixelFormatB8G8R8A8, 2, 1, [](int x, int) { return x == 0 ? 0x40FF0000u : 0xFF0000FFu; });
    const Bytes file = Save(image, kLImageCodecSVG);
    const std::vector<std::string> lines = Lines(std::string(file.begin(), file.end()));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "<svg");
    EXPECT_EQ(lines[1], " xmlns=\"http://www.w3.org/2000/svg\"");
    EXPECT_EQ(lines[2], " xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    EXPECT_EQ(lines[3], " version=\"1.1\"");
    EXPECT_EQ(lines[4], " width=\"2\"");
    EXPECT_EQ(lines[5], " height=\"1\">");
    EXPECT_EQ(lines[6], " <g>");
    EXPECT_EQ(lines[7], "    <image x=\"0\" y=\"0\" width=\"2\" height=\"1\"");
    EXPECT_EQ(lines[9], " </g>");
    EXPECT_EQ(lines[10], "</svg>");
    const std::string prefix = "       xlink:href=\"data:image/png;base64,";
    ASSERT_EQ(lines[8].compare(0, prefix.size(), prefix), 0);
    ASSERT_EQ(lines[8].substr(lines[8].size() - 3), "\"/>");
    // The payload lies between the prefix and the closing quote, slash and bracket.
    const std::string base64 = lines[8].substr(prefix.size(), lines[8].size() - prefix.size() - 3);
    EXPECT_EQ(base64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    LSizedArray<unsigned char> decoded;
    LBase64Decode(base64.c_str(), base64.size(), decoded);
    const Bytes png(decoded.get(), decoded.get() + decoded.GetSize());
    // A PNG whose length is not a multiple of three leaves a short last group, which base64 pads
    // with =.
    if (png.size() % 3 != 0) {
        EXPECT_EQ(base64.back(), '=');
    }
    LImageBuffer back;
    ASSERT_EQ(LImage::Load(back, png.data(), png.size(), LImage::kEncodingPNG), 32);
    EXPECT_EQ(Pixels(back), Pixels(image));  // alpha kept
}

TEST(SVGSave, AStopWhileThePNGIsMadeWritesNothing) {
    LImageCodecsInstall();
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 2, 2, [](int, int) { return 0xFF000000u; });
    RecordingProcess process;
    process.stopAfter = 0;
    LProcessResult result;
    EXPECT_TRUE(Save(image, kLImageCodecSVG, &result, LImageEncodeSettings(), &process).empty());
    EXPECT_EQ(result, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/soundfile/mp3/mp3_source.h"
#include "tests/library/soundfile/mp3/mp3_frame_writer.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using mp3_test::Bytes;
using mp3_test::FrameSpec;
using mp3_test::GranuleSpec;

constexpr int kFrames = 12;
// Two units of the decoder's integer output: what truncation toward zero can
// make of a product taken before or after the synthesis.
constexpr double kTolerance = 2.0 / 524288.0;

std::vector<int> Lines(std::initializer_list<std::pair<int, int>> nonZero) {
    std::vector<int> lines(576, 0);
    for (const auto& [line, value] : nonZero) lines[size_t(line)] = value;
    return lines;
}

// Scale factors all of one bit count.
void SetScaleFactors(GranuleSpec& granule, std::vector<int> values, int bits) {
    granule.scaleFactorBits.assign(values.size(), bits);
    granule.scaleFactors = std::move(values);
}

// Both granules of every channel alike.
void SetGranules(FrameSpec& spec, int channel, const GranuleSpec& granule) {
    spec.granules[0][channel] = granule;
    spec.granules[1][channel] = granule;
}

class MP3FrameDecoding : public TemporaryFolderTest {
protected:
    struct Decoded {
        std::vector<float> samples;
        long long end = 0;
        int dropped = 0;
        int channels = 0;
    };

    Decoded Decode(const Bytes& file) {
        const std::string path = Path("frames" + std::to_string(m_files++) + ".mp3");
        mp3_test::WriteBytes(path, file);
        LSoundSource source(new LMP3Source(path.c_str(), false, true));
        EXPECT_EQ(source.GetErrorCode(), 0);
        Decoded decoded;
        decoded.end = source.GetEndSample();
        decoded.dropped = dynamic_cast<LMP3Source*>(source.get())->GetDroppedLeadingFrames();
        decoded.channels = source.GetChannels();
        decoded.samples = mp3_test::ReadFrames(source, decoded.end);
        return decoded;
    }

    Decoded Decode(const FrameSpec& spec) { return Decode(mp3_test::RepeatFrame(spec, kFrames)); }

    // One channel of a decode, scaled.
    static std::vector<float> Channel(const Decoded& decoded, int channel, float gain = 1.0f) {
        std::vector<float> samples;
        for (size_t i = size_t(channel); i < decoded.samples.size(); i += size_t(decoded.channels)) {
            samples.push_back(decoded.samples[i] * gain);
        }
        return samples;
    }

    static void ExpectNear(const std::vector<float>& a, const std::vector<float>& b) {
        ASSERT_EQ(a.size(), b.size());
        double largest = 0.0;
        for (size_t i = 0; i < a.size(); ++i) largest = std::fmax(largest, std::fabs(double(a[i]) - double(b[i])));
        EXPECT_LE(largest, kTolerance);
    }

    static bool Silent(const std::vector<float>& samples) {
        for (float v : samples) {
            if (v != 0.0f) return false;
        }
        return true;
    }

private:
    int m_files = 0;
};

// MPEG-1 mono at 44.1 kHz with a few lines in every granule.
FrameSpec MonoFrame() {
    FrameSpec spec;
    spec.mode = 3;
    GranuleSpec granule;
    granule.table = 7;
    granule.lines = Lines({{2, 3}, {7, -2}, {20, 5}, {41, 1}, {90, -4}});
    granule.bigValues = 46;
    SetGranules(spec, 0, granule);
    return spec;
}

TEST_F(MP3FrameDecoding, PassesOverAFirstFrameWhoseReservoirIsMissing) {
    const FrameSpec spec = MonoFrame();
    const Decoded whole = Decode(spec);
    EXPECT_EQ(whole.end, kFrames * 1152);
    EXPECT_EQ(whole.dropped, 0);
    EXPECT_FALSE(Silent(whole.samples));

    FrameSpec first = spec;
    first.mainDataBegin = 10;
    Bytes file = mp3_test::WriteFrame(first);
    const Bytes rest = mp3_test::RepeatFrame(spec, kFrames - 1);
    file.insert(file.end(), rest.begin(), rest.end());
    const Decoded passed = Decode(file);
    // The frame that could not decode is not part of the sound.
    EXPECT_EQ(passed.dropped, 1);
    EXPECT_EQ(passed.end, (kFrames - 1) * 1152);
    // The sound starts with the second frame; once the first one's overlap
    // and synthesis history are gone, the two decodes agree.
    ASSERT_EQ(passed.samples.size(), whole.samples.size() - 1152);
    EXPECT_TRUE(std::equal(passed.samples.begin() + 2304, passed.samples.end(), whole.samples.begin() + 3456));
}

TEST_F(MP3FrameDecoding, DecodesNoMoreThan576LinesOfBigValues) {
    FrameSpec spec = MonoFrame();
    GranuleSpec granule = spec.granules[0][0];
    granule.table = 1;
    granule.lines.assign(576, 0);
    for (size_t i = 0; i < 576; i += 7) granule.lines[i] = 1;
    granule.bigValues = 288;
    SetGranules(spec, 0, granule);
    const Decoded exact = Decode(spec);

    granule.bigValuesField = 300;
    SetGranules(spec, 0, granule);
    EXPECT_EQ(Decode(spec).samples, exact.samples);
}

TEST_F(MP3FrameDecoding, DropsACount1QuadrupleThatRunsPastTheGranule) {
    FrameSpec spec = MonoFrame();
    GranuleSpec granule = spec.granules[0][0];
    granule.lines = Lines({{2, 3}, {7, -2}, {20, 5}, {41, 1}, {92, 1}, {97, -1}});
    granule.count1Lines = 4;
    SetGranules(spec, 0, granule);
    const Decoded one = Decode(spec);

    // In the frame's last granule (so that no granule follows it in the
    // bits), a second quadruple whose last bit lies beyond part2_3_length.
    granule.count1Lines = 8;
    granule.part23Shortfall = 1;
    spec.granules[1][0] = granule;
    EXPECT_EQ(Decode(spec).samples, one.samples);
}

TEST_F(MP3FrameDecoding, MixedBlocksTreatTheirFirstBandsAsLong) {
    // Scale factors with 2 bits each (scalefac_compress 9).
    FrameSpec spec = MonoFrame();
    GranuleSpec granule;
    granule.table = 13;
    granule.scalefacCompress = 9;
    granule.lines = Lines({{5, 7}});
    granule.bigValues = 3;
    std::vector<int> longFactors(21, 0);
    longFactors[1] = 3;
    SetScaleFactors(granule, longFactors, 2);
    SetGranules(spec, 0, granule);
    const Decoded plainLong = Decode(spec);

    granule.blockType = 2;
    granule.mixed = 1;
    std::vector<int> mixedFactors(35, 0);  // 8 long bands, then short bands 3..11 by window
    mixedFactors[1] = 3;
    SetScaleFactors(granule, mixedFactors, 2);
    SetGranules(spec, 0, granule);
    const Decoded mixedLong = Decode(spec);
    EXPECT_FALSE(Silent(mixedLong.samples));
    EXPECT_EQ(mixedLong.samples, plainLong.samples);

    // A line of short band 5, window 1 has the scale factor at 8 + 2 × 3 + 1
    // in a mixed granule and at 5 × 3 + 1 in a short one.
    granule.lines = Lines({{66 + 8, 6}});
    granule.bigValues = 38;
    mixedFactors.assign(35, 0);
    mixedFactors[15] = 2;
    SetScaleFactors(granule, mixedFactors, 2);
    SetGranules(spec, 0, granule);
    const Decoded mixedShort = Decode(spec);

    granule.mixed = 0;
    std::vector<int> shortFactors(36, 0);
    shortFactors[16] = 2;
    SetScaleFactors(granule, shortFactors, 2);
    SetGranules(spec, 0, granule);
    const Decoded pureShort = Decode(spec);
    EXPECT_FALSE(Silent(pureShort.samples));
    EXPECT_EQ(mixedShort.samples, pureShort.samples);
}

// Joint stereo frames: the left channel carries lines, the right one only
// its scale factors, which give the intensity positions.
FrameSpec StereoFrame(bool mpeg1) {
    FrameSpec spec;
    spec.mpeg1 = mpeg1;
    spec.mode = 0;
    GranuleSpec left;
    left.table = 7;
    left.lines = Lines({{1, 2}, {9, -3}, {17, 1}, {30, 4}, {50, -1}});
    left.bigValues = 26;
    SetGranules(spec, 0, left);
    SetGranules(spec, 1, GranuleSpec());
    return spec;
}

TEST_F(MP3FrameDecoding, IntensityStereoInMpeg1FollowsTheTangentPositions) {
    const Decoded reference = Decode(StereoFrame(true));
    const std::vector<float> left = Channel(reference, 0);
    const std::vector<float> silence(left.size(), 0.0f);
    ASSERT_FALSE(Silent(left));
    struct Case {
        int position;
        float leftGain;
        float rightGain;
    };
    // tan(p pi / 12): 0 puts everything right, 3 halves both, 6 keeps it
    // left; 7 is not intensity coded, nor (being past it) is 9.
    const Case cases[] = {{0, 0.0f, 1.0f}, {3, 0.5f, 0.5f}, {6, 1.0f, 0.0f}, {7, 1.0f, 0.0f}, {9, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        FrameSpec spec = StereoFrame(true);
        spec.mode = 1;
        spec.modeExtension = 1;
        GranuleSpec right;
        right.scalefacCompress = 15;  // 4 bits for bands 0..10, 3 for 11..20
        std::vector<int> positions(21, c.position);
        right.scaleFactors = positions;
        right.scaleFactorBits.assign(21, 4);
        for (int band = 11; band < 21; ++band) {
            right.scaleFactorBits[size_t(band)] = 3;
            right.scaleFactors[size_t(band)] = c.position < 7 ? c.position : 7;
        }
        SetGranules(spec, 1, right);
        const Decoded decoded = Decode(spec);
        ExpectNear(Channel(decoded, 0), Channel(reference, 0, c.leftGain));
        ExpectNear(Channel(decoded, 1), Channel(reference, 0, c.rightGain));
    }
}

// MPEG-2 at 22.05 kHz: the intensity-coded right channel's 8-bit
// scalefac_compress 129 gives three bits to each of its 21 long bands.
constexpr int kIntensityCompress = 129;

TEST_F(MP3FrameDecoding, IntensityStereoInMpeg2ScalesByItsOwnFactors) {
    const Decoded reference = Decode(StereoFrame(false));
    ASSERT_FALSE(Silent(Channel(reference, 0)));
    // Odd position 1 with intensity scale 0: left × 2^-1/4, right unchanged.
    FrameSpec spec = StereoFrame(false);
    spec.mode = 1;
    spec.modeExtension = 1;
    GranuleSpec right;
    right.scalefacCompress = kIntensityCompress;
    right.intensityScale = 0;
    SetScaleFactors(right, std::vector<int>(21, 1), 3);
    spec.granules[0][1] = right;
    const Decoded decoded = Decode(spec);
    ExpectNear(Channel(decoded, 0), Channel(reference, 0, float(std::pow(2.0, -0.25))));
    ExpectNear(Channel(decoded, 1), Channel(reference, 0));
}

TEST_F(MP3FrameDecoding, IllegalIntensityPositionFallsBackToMiddleSide) {
    // The right channel codes a side signal in band 0, so intensity would
    // start at band 1; position 7 there means middle/side instead.
    FrameSpec spec = StereoFrame(false);
    spec.mode = 1;
    spec.modeExtension = 3;
    GranuleSpec right;
    right.table = 7;
    right.lines = Lines({{0, -2}, {1, 1}});
    right.bigValues = 1;
    right.scalefacCompress = kIntensityCompress;
    std::vector<int> factors(21, 7);
    factors[0] = 0;
    SetScaleFactors(right, factors, 3);
    spec.granules[0][1] = right;
    const Decoded intensityThree = Decode(spec);

    // The same lines as plain middle/side (scalefac_compress 303: three bits
    // for every partition).
    FrameSpec middleSide = spec;
    middleSide.modeExtension = 2;
    middleSide.granules[0][1].scalefacCompress = 303;
    const Decoded expected = Decode(middleSide);
    EXPECT_FALSE(Silent(Channel(expected, 1)));
    EXPECT_EQ(intensityThree.samples, expected.samples);

    // A legal position there does change the sound.
    factors.assign(21, 1);
    factors[0] = 0;
    SetScaleFactors(spec.granules[0][1], factors, 3);
    EXPECT_NE(Decode(spec).samples, expected.samples);
}

}  // namespace

// The seed inputs of the preset loader's fuzz target are made here with the
// chain's own writer, so each one is a preset the program itself would write
// (or one damaged in a known way). The test checks that the committed files
// are exactly these; run it with ZEPHON_WRITE_PRESET_CORPUS=1 to write them
// anew after a deliberate change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "../../library/system/settings_home.h"
#include "app/engine/background_loop.h"
#include "app/engine/bass_boost.h"
#include "app/engine/live_karaoke.h"
#include "app/engine/mask.h"
#include "app/engine/noise_generator.h"
#include "engine_test_support.h"
#include "library/sound/gain.h"
#include "library/sound/sound_process_unknown.h"
#include "tests/test_folders.h"

namespace {

namespace sb = sdf_bytes;
using engine_test::PresetBytes;
using sound_test::Bytes;

// Everything after the last '/' of DataDir is dropped and the corpus path is built under the
// folder that is left. With no '/', rfind's npos plus one wraps to 0 and the folder becomes
// relative.
std::string CorpusFolder() {
    std::string tests = zephon_test::DataDir();
    tests.resize(tests.rfind('/') + 1);
    return tests + "fuzz/corpus/fuzz_preset_loader/";
}

// One chain holds each of the five app effects and a three-band parametric EQ. The loop's file
// path names a file that does not exist.
Bytes AppEffects() {
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(9)));
    auto* mask = new ZPNSPMask(LdB<signed char>(-6), LdB<signed char>(-12));
    mask->SetVocalEnable(true);
    chain.GetEffects().AddBottom(mask);
    auto* loop = new ZPNSPBackgroundLoop(LdB<signed char>(-4));
    loop->SetBackgroundFilePath("/nonexistent/loop.wav");
    chain.GetEffects().AddBottom(loop);
    chain.GetEffects().AddBottom(new ZPNSPNoiseGenerator(LdB<signed char>(-20), kZPNNoiseBrown));
    chain.GetEffects().AddBottom(new ZPNSPLiveKaraoke(0));
    chain.SetEqBarPosition(2);
    LPointList& points = chain.GetPointList();
    points.SetParametricMode(true);
    points.SetNumberOfBands(3);
    points.GetBand(0) = {100, 6, 1.0f};
    points.GetBand(1) = {1000, -6, 2.0f};
    points.GetBand(2) = {8000, 3, 0.7f};
    return PresetBytes(chain);
}

// Mixes a library gain, an LSPUnknown of type 4321 and a noise generator, with the EQ muted and
// three points in point mode.
Bytes Mixed() {
    ZPNChainData chain;
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(2.0f);
    chain.GetEffects().AddBottom(gain);
    chain.GetEffects().AddBottom(new LSPUnknown(4321));
    chain.GetEffects().AddBottom(new ZPNSPNoiseGenerator(LdB<signed char>(0), kZPNNoiseWhite));
    chain.SetIsEqMuted(true);
    LPointList& points = chain.GetPointList();
    points.SetNumberOfPoints(3);
    points.GetPoint(1) = {700.0f, -9.0f};
    return PresetBytes(chain);
}

// An effect record: chunk 8192 tagged 2 with the type as a 32-bit value, then chunk 4096 tagged 0
// wrapping the body.
Bytes Effect(int32_t type, const Bytes& body) {
    return sb::Join({sb::Chunk(8192, 2, sb::U32(uint32_t(type))), sb::Chunk(4096, 0, body)});
}

// memcpy takes the float's bit pattern unchanged, so NaN and infinity are written as they are.
Bytes FloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return sb::U32(bits);
}

// Stored values no writer makes: levels far out of range or not numbers, an
// overlong path, an unknown karaoke level, chunks of the wrong width.
Bytes Hostile() {
    // The base block's one-byte chunk 8192 is 1; the bass boost loaded from it is expected to be
    // muted.
    const Bytes base = sb::Chunk(4096, 0, sb::Chunk(8192, 1, {1}));
    return sb::FileOf(sb::Join({
        sb::Chunk(1000, 0,
                  sb::Join({
                      Effect(38, sb::Join({base, sb::Chunk(20480, 4, FloatBits(1e30f))})),
                      Effect(35, sb::Join({sb::Chunk(12288, 4, FloatBits(std::numeric_limits<float>::quiet_NaN())),
                                           sb::Chunk(12289, 4, FloatBits(-1.0f)), sb::Chunk(12290, 1, {1, 2})})),
                      Effect(36, sb::Join({sb::Chunk(16384, 4, FloatBits(std::numeric_limits<float>::infinity())),
                                           sb::Chunk(16385, 6, Bytes(2000, 'a'))})),
                      Effect(37, sb::Join({sb::Chunk(8192, 4, {1, 2}), sb::Chunk(8193, 2, sb::U32(7))})),
                      Effect(41, sb::Chunk(8193, 2, sb::U32(99))),
                      Effect(9, base),
                  })),
        sb::Chunk(1002, 2, sb::U32(uint32_t(-5))),
        sb::Chunk(1004, 2, sb::U32(100000)),
        sb::Chunk(1005, 7, Bytes(3, 1)),
        sb::Chunk(1006, 7, Bytes(1000, 0x7f)),
        sb::Chunk(1008, 2, sb::U32(uint32_t(-20))),
        sb::Chunk(1009, 7, Bytes(17, 0xff)),
        sb::Chunk(1010, 2, sb::U32(0x12345678)),
        sb::Chunk(1012, 1, {1}),
    }));
}

// A corpus file's name and the exact bytes it must hold.
struct Seed {
    const char* name;
    Bytes bytes;
};

// The app bytes are made once so that cut_short is exactly the first two thirds of app_effects,
// truncated by integer division.
std::vector<Seed> Seeds() {
    const Bytes app = AppEffects();
    return {
        {"empty.zpn", PresetBytes(ZPNChainData())},
        {"app_effects.zpn", app},
        {"mixed.zpn", Mixed()},
        {"no_code.zpn", sb::FileOf(sb::Join({sb::Chunk(1000, 0, sb::Join({sb::Chunk(4096, 0, {}), Effect(38, {})})),
                                             sb::Chunk(1002, 2, sb::U32(1))}))},
        {"cut_short.zpn", Bytes(app.begin(), app.begin() + long(app.size() * 2 / 3))},
        {"hostile.zpn", Hostile()},
    };
}

// With the variable set, each file is truncated and rewritten, then read back like any other.
// Without it, a missing file reads as empty and the comparison fails.
TEST(PresetFuzzCorpusTest, CommittedSeedsAreWhatTheWriterMakes) {
    TemporarySettingsHome home;
    const bool write = std::getenv("ZEPHON_WRITE_PRESET_CORPUS") != nullptr;
    for (const Seed& seed : Seeds()) {
        const std::string path = CorpusFolder() + seed.name;
        if (write) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        const Bytes committed{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(committed, seed.bytes) << seed.name;
    }
}

// Hostile values must load and end up within range. For example, a 1e30 boost becomes 20, a NaN or
// -1 mask level becomes Off, a bool chunk of two bytes leaves vocal off, and karaoke level 99
// becomes 2.
TEST(PresetFuzzCorpusTest, HostileValuesLoadWithinTheirRanges) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    ASSERT_TRUE(engine_test::LoadBytes(chain, Hostile()));
    // Six effect records are given but five are expected; the type 9 record is not among them.
    ASSERT_EQ(chain.GetEffects().GetSize(), 5u);
    LListIterator<LSoundProcess> it(chain.GetEffects());
    // The casts rely on the effects keeping the order they were written in.
    EXPECT_EQ(static_cast<ZPNSPBassBoost&>(*it).GetBoost().GetDB(), 20);
    EXPECT_TRUE(it->IsMute());
    it.Next();
    auto& mask = static_cast<ZPNSPMask&>(*it);
    EXPECT_EQ(mask.GetMaskLevel(), LdB<signed char>::Off());
    EXPECT_EQ(mask.GetMurmurLevel(), LdB<signed char>::Off());
    EXPECT_FALSE(mask.GetVocalEnable());
    it.Next();
    char path[260];
    static_cast<ZPNSPBackgroundLoop&>(*it).GetBackgroundFilePath(path);
    // The 2000-byte path comes back as 259 characters, which fits the 260-byte buffer with its
    // terminator.
    EXPECT_EQ(strlen(path), 259u);
    EXPECT_EQ(static_cast<ZPNSPBackgroundLoop&>(*it).GetLevel().GetDB(), 12);
    it.Next();
    // A level chunk only two bytes wide leaves the level at -8, the value ResetToDefault gives the
    // noise generator.
    EXPECT_EQ(static_cast<ZPNSPNoiseGenerator&>(*it).GetLevel().GetDB(), -8);
    it.Next();
    EXPECT_EQ(static_cast<ZPNSPLiveKaraoke&>(*it).GetLevel(), 2);
    // The stored point count of 100000 is held at 64, and the band count of -20 becomes 0.
    EXPECT_EQ(chain.GetPointList().GetNumberOfPoints(), 64u);
    EXPECT_EQ(chain.GetPointList().GetNumberOfBands(), 0);
    // The 32-bit value 0x12345678 comes back as its low 16 bits.
    EXPECT_EQ(chain.GetPointList().GetReserved(0), 0x5678);
}

}  // namespace

/*
 * Tests how ZPNChainData saves and loads its preset, a chunked file of a 12-byte header, a root
 * container and a 4-byte trailer. FillEveryEffect builds a chain of every factory effect plus the
 * application's own, each set away from its defaults. Round trips through files (SaveToSdf,
 * LoadFromSdf) and through bytes (PresetBytes, LoadBytes) are then compared byte for byte.
 * Hand-built files then check how reading treats missing types, files of only effects, and legacy,
 * curve and damaged data; a failed load must leave the chain unchanged and set GetLastError.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../../library/system/settings_home.h"
#include "app/engine/background_loop.h"
#include "app/engine/bass_boost.h"
#include "app/engine/chain_data.h"
#include "app/engine/live_karaoke.h"
#include "app/engine/mask.h"
#include "app/engine/noise_generator.h"
#include "engine_test_support.h"
#include "library/sound/gain.h"
#include "library/sound/sound_process_factory.h"
#include "library/sound/sound_process_unknown.h"

namespace {

namespace sb = sdf_bytes;
using engine_test::LoadBytes;
using engine_test::PresetBytes;
using sound_test::Bytes;
using sound_test::TempFile;

// A chain with every effect the program can make, each away from its
// defaults where it has settings of its own, and an equalizer curve.
void FillEveryEffect(ZPNChainData& chain) {
    // Only table entries with a make function are added.
    size_t count = 0;
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    for (size_t i = 0; i < count; ++i) {
        if (table[i].make != nullptr) chain.GetEffects().AddBottom(table[i].make());
    }
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(15)));
    auto* mask = new ZPNSPMask(LdB<signed char>(-3), LdB<signed char>(-11));
    mask->SetVocalEnable(true);
    mask->SetMute(true);
    chain.GetEffects().AddBottom(mask);
    auto* loop = new ZPNSPBackgroundLoop(LdB<signed char>(4));
    // A path with multibyte characters, expected back byte for byte.
    loop->SetBackgroundFilePath("/music/rain \xc3\xa9t\xc3\xa9.wav");
    chain.GetEffects().AddBottom(loop);
    chain.GetEffects().AddBottom(new ZPNSPNoiseGenerator(LdB<signed char>(-17), kZPNNoiseBrown));
    auto* karaoke = new ZPNSPLiveKaraoke(2);
    karaoke->SetPresetIndex(5);
    chain.GetEffects().AddBottom(karaoke);
    // An effect of unknown type 777, which must survive a round trip.
    chain.GetEffects().AddBottom(new LSPUnknown(777));

    chain.SetEqBarPosition(3);
    chain.SetIsEqMuted(true);
    chain.SetPresetIndex(6);
    chain.SetEqDisplay(2);
    LPointList& points = chain.GetPointList();
    points.SetNumberOfPoints(3);
    points.GetPoint(1) = {640.0f, -4.5f};
    points.GetPixel(1) = {120, 77};
    points.SetNumberOfBands(2);
    points.GetBand(1) = {2500, 7, 2.5f};
    // The reserved fields and display flags are set too, so they must round-trip as well.
    points.SetReserved(0, 65535);
    points.SetReserved(1, 3);
    points.SetParametricMode(true);
    points.SetLogScale(false);
}

TEST(ChainPresetTest, EmptyChainWritesEveryChunk) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    const Bytes bytes = PresetBytes(chain);
    // 12 bytes of file header, the root's 12-byte header, its 1207-byte body and the 4-byte
    // trailer: 12 + 12 + 1207 + 4 = 1235.
    ASSERT_EQ(bytes.size(), 1235u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), sb::FileHeader());
    // The root's header, then chunk 1000's.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 24), sb::Header(0, 0, 1207));
    // Chunk 1000 opens the root's body and holds the effects; with no effects its length is 0.
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 36), sb::Header(1000, 0, 0));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{'l', 's', 'd', 'f'}));
}

TEST(ChainPresetTest, EveryEffectSavedLoadedAndSavedAgainIsByteIdentical) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    FillEveryEffect(chain);
    const size_t effects = chain.GetEffects().GetSize();

    // Through files, as presets travel.
    TempFile first, second;
    // GetLastError is printed on failure.
    ASSERT_TRUE(chain.SaveToSdf(first.path())) << chain.GetLastError();
    ZPNChainData loaded;
    ASSERT_TRUE(loaded.LoadFromSdf(first.path())) << loaded.GetLastError();
    ASSERT_TRUE(loaded.SaveToSdf(second.path()));
    // One effect fewer: the factory's point-list equalizer is dropped on loading.
    EXPECT_EQ(loaded.GetEffects().GetSize(), effects - 1);  // the point-list equalizer is dropped
    ZPNChainData again;
    ASSERT_TRUE(again.LoadFromSdf(second.path()));
    TempFile third;
    ASSERT_TRUE(again.SaveToSdf(third.path()));
    // The second and third saves are compared, not the first, since the first still held the
    // dropped equalizer.
    EXPECT_EQ(second.Contents(), third.Contents());

    // Through bytes, as undo snapshots travel.
    const Bytes bytes = PresetBytes(loaded);
    ZPNChainData fromBytes;
    ASSERT_TRUE(LoadBytes(fromBytes, bytes));
    // Bytes loaded and saved again give the same bytes.
    EXPECT_EQ(PresetBytes(fromBytes), bytes);

    // The application's own effects came back with their settings.
    bool seen[5] = {};
    for (LListIterator<LSoundProcess> it(again.GetEffects()); it.IsValid(); it.Next()) {
        switch (it->GetSoundProcessType()) {
        case ZPNSPBassBoost::kType:
            EXPECT_EQ(static_cast<ZPNSPBassBoost&>(*it).GetBoost().GetDB(), 15);
            seen[0] = true;
            break;
        case ZPNSPMask::kType: {
            auto& mask = static_cast<ZPNSPMask&>(*it);
            EXPECT_EQ(mask.GetMaskLevel().GetDB(), -3);
            EXPECT_EQ(mask.GetMurmurLevel().GetDB(), -11);
            EXPECT_TRUE(mask.GetVocalEnable());
            EXPECT_TRUE(mask.IsMute());
            seen[1] = true;
            break;
        }
        case ZPNSPBackgroundLoop::kType: {
            char path[260];
            static_cast<ZPNSPBackgroundLoop&>(*it).GetBackgroundFilePath(path);
            EXPECT_STREQ(path, "/music/rain \xc3\xa9t\xc3\xa9.wav");
            seen[2] = true;
            break;
        }
        case ZPNSPNoiseGenerator::kType:
            EXPECT_EQ(static_cast<ZPNSPNoiseGenerator&>(*it).GetLevel().GetDB(), -17);
            EXPECT_EQ(static_cast<ZPNSPNoiseGenerator&>(*it).GetNoiseType(), kZPNNoiseBrown);
            seen[3] = true;
            break;
        case ZPNSPLiveKaraoke::kType:
            EXPECT_EQ(static_cast<ZPNSPLiveKaraoke&>(*it).GetLevel(), 2);
            EXPECT_EQ(it->GetPresetIndex(), 5);
            seen[4] = true;
            break;
        }
    }
    for (bool s : seen) EXPECT_TRUE(s);
    // The unknown effect stays last, with its type 777.
    EXPECT_EQ(again.GetEffects().GetBottom()->GetSoundProcessType(), 777);
    EXPECT_EQ(again.GetEqBarPosition(), 3);
    EXPECT_TRUE(again.GetIsEqMuted());
    EXPECT_EQ(again.GetPresetIndex(), 6);
    EXPECT_EQ(again.GetEqDisplay(), 2);
    const LPointList& points = again.GetPointList();
    EXPECT_EQ(points.GetNumberOfPoints(), 3u);
    EXPECT_FLOAT_EQ(points.GetPoint(1).gain, -4.5f);
    EXPECT_EQ(points.GetPixel(1).y, 77);
    EXPECT_EQ(points.GetBand(1).frequency, 2500);
    EXPECT_FLOAT_EQ(points.GetBand(1).q, 2.5f);
    EXPECT_EQ(points.GetReserved(0), 65535);
    EXPECT_TRUE(points.IsParametricMode());
    EXPECT_FALSE(points.IsLogScale());
}

// The root's chunks of a preset, to build variants from.
Bytes Effect(int32_t type, const Bytes& body = sb::Chunk(4096, 0, {})) {
    // A type chunk holding the 32-bit code, then the effect's own container; the body defaults to
    // an empty 4096 chunk.
    return sb::Join({sb::Chunk(8192, 2, sb::U32(uint32_t(type))), sb::Chunk(4096, 0, body)});
}

TEST(ChainPresetTest, ContainerWithoutTypeStopsTheReading) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.GetEffects().AddBottom(new LSPGain());
    // The effect list opens with a container that has no type chunk before it.
    const Bytes file = sb::FileOf(sb::Join({
        sb::Chunk(1000, 0, sb::Join({sb::Chunk(4096, 0, {}), Effect(38)})),
        sb::Chunk(1002, 2, sb::U32(1)),
        sb::Chunk(1013, 1, {1}),
    }));
    ASSERT_TRUE(LoadBytes(chain, file));
    // The load still succeeds: the earlier gain effect is gone and nothing from the list is kept.
    EXPECT_TRUE(chain.GetEffects().IsEmpty());
    // Chunks 1002 and 1013 after the list are not applied, so the position and the mute flag keep
    // their defaults.
    EXPECT_EQ(chain.GetEqBarPosition(), 0);
    EXPECT_FALSE(chain.GetIsEqMuted());
}

TEST(ChainPresetTest, FileOfOnlyEffectsKeepsTheEqualizer) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.SetEqBarPosition(1);
    chain.GetPointList().GetPoint(0).gain = 3.0f;
    chain.GetEffects().AddBottom(new LSPGain());
    // A point-list equalizer (9) is dropped; an unknown code is kept.
    const Bytes file = sb::FileOf(sb::Chunk(1000, 0, sb::Join({Effect(38), Effect(9), Effect(555)})));
    ASSERT_TRUE(LoadBytes(chain, file));
    ASSERT_EQ(chain.GetEffects().GetSize(), 2u);
    EXPECT_EQ(chain.GetEffects().GetTop()->GetSoundProcessType(), 38);
    EXPECT_EQ(chain.GetEffects().GetBottom()->GetSoundProcessType(), 555);
    // The equalizer's place and curve, set before loading, stay as they were.
    EXPECT_EQ(chain.GetEqBarPosition(), 1);
    EXPECT_FLOAT_EQ(chain.GetPointList().GetPoint(0).gain, 3.0f);
}

TEST(ChainPresetTest, AppEffectsMadeByTypeCarryTheirDefaults) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    // Empty containers for types 35, 36, 37, 38 and 41, loaded in that order.
    const Bytes file = sb::FileOf(sb::Chunk(1000, 0, sb::Join({Effect(35), Effect(36), Effect(37), Effect(38), Effect(41)})));
    ASSERT_TRUE(LoadBytes(chain, file));
    LListIterator<LSoundProcess> it(chain.GetEffects());
    auto& mask = static_cast<ZPNSPMask&>(*it);
    // With empty containers each effect has the defaults checked here: −8 dB for mask, loop and
    // noise, white noise, a 3 dB boost and karaoke level 1.
    EXPECT_EQ(mask.GetMaskLevel().GetDB(), -8);
    EXPECT_EQ(mask.GetMurmurLevel().GetDB(), -8);
    it.Next();
    EXPECT_EQ(static_cast<ZPNSPBackgroundLoop&>(*it).GetLevel().GetDB(), -8);
    it.Next();
    EXPECT_EQ(static_cast<ZPNSPNoiseGenerator&>(*it).GetLevel().GetDB(), -8);
    EXPECT_EQ(static_cast<ZPNSPNoiseGenerator&>(*it).GetNoiseType(), kZPNNoiseWhite);
    it.Next();
    EXPECT_EQ(static_cast<ZPNSPBassBoost&>(*it).GetBoost().GetDB(), 3);
    it.Next();
    EXPECT_EQ(static_cast<ZPNSPLiveKaraoke&>(*it).GetLevel(), 1);
}

TEST(ChainPresetTest, LegacyFlagIsReadAndNeverWritten) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    // A chunk holding the single byte 1.
    ASSERT_TRUE(LoadBytes(chain, sb::FileOf(sb::Chunk(1001, 1, {1}))));
    EXPECT_TRUE(chain.GetLegacyFlag());
    // A chunk that does not hold one bool reads false.
    ASSERT_TRUE(LoadBytes(chain, sb::FileOf(sb::Chunk(1001, 1, {1, 1}))));
    EXPECT_FALSE(chain.GetLegacyFlag());
    // The chain saves to the same 1235 bytes as an empty one, so no chunk is written for the flag.
    EXPECT_EQ(PresetBytes(chain).size(), 1235u);
}

struct CurveCase {
    const char* name;
    Bytes chunk;
    unsigned long points;
    int bands;
    unsigned short pixelX;   // of pixel 0
    unsigned short lastPixelX;  // of pixel 63
};

TEST(ChainPresetTest, CurveChunksNeverReachBeyondTheCurve) {
    TemporarySettingsHome home;
    Bytes shortPixels;
    // 25 pixels, each two 16-bit values of 9: 100 bytes, enough for pixels 0 to 24 only.
    for (int i = 0; i < 25; ++i) shortPixels = sb::Join({shortPixels, sb::U16(9), sb::U16(9)});
    // 300 bytes of 0x11, more than the 256 bytes that 64 pixels of 4 bytes take.
    Bytes longPixels(300, 0x11);
    // Counts are held to 0..64 points and 0..20 bands; a point count that is not 4 bytes wide is
    // ignored, as is every band count case, leaving the default 2 points; a pixel blob fills as
    // many pixels as it holds and no more.
    const CurveCase cases[] = {
        {"point count above 64", sb::Chunk(1004, 2, sb::U32(1000)), 64, 0, 0, 0},
        {"negative point count", sb::Chunk(1004, 2, sb::U32(uint32_t(-3))), 0, 0, 0, 0},
        {"band count above 20", sb::Chunk(1008, 2, sb::U32(21)), 2, 20, 0, 0},
        {"negative band count", sb::Chunk(1008, 2, sb::U32(uint32_t(-1))), 2, 0, 0, 0},
        {"short pixel blob", sb::Chunk(1005, 7, shortPixels), 2, 0, 9, 0},
        {"long pixel blob", sb::Chunk(1005, 7, longPixels), 2, 0, 0x1111, 0x1111},
        {"count of the wrong width", sb::Chunk(1004, 2, {5}), 2, 0, 0, 0},
    };
    for (const CurveCase& c : cases) {
        ZPNChainData chain;
        // Each file holds nothing but this one chunk.
        ASSERT_TRUE(LoadBytes(chain, sb::FileOf(c.chunk))) << c.name;
        const LPointList& points = chain.GetPointList();
        EXPECT_EQ(points.GetNumberOfPoints(), c.points) << c.name;
        EXPECT_EQ(points.GetNumberOfBands(), c.bands) << c.name;
        EXPECT_EQ(points.GetPixel(0).x, c.pixelX) << c.name;
        EXPECT_EQ(points.GetPixel(63).x, c.lastPixelX) << c.name;
    }
}

TEST(ChainPresetTest, DamagedDataLeaveTheChainAsItWas) {
    TemporarySettingsHome home;
    ZPNChainData source;
    FillEveryEffect(source);
    const Bytes whole = PresetBytes(source);

    ZPNChainData chain;
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(9)));
    chain.SetEqBarPosition(1);
    const Bytes before = PresetBytes(chain);

    // Every cut of the file: either it fails and nothing changed, or only the
    // trailer is missing and all of it loads.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // The first cut bytes of the whole file.
        const Bytes part(whole.begin(), whole.begin() + long(cut));
        if (LoadBytes(chain, part)) {
            // A load that succeeds must have lost only trailer bytes, the last 4.
            EXPECT_GE(cut, whole.size() - 4) << "cut at " << cut;
            // Puts the chain back so the next cut starts from the same state.
            ASSERT_TRUE(LoadBytes(chain, before));
            continue;
        }
        EXPECT_STRNE(chain.GetLastError(), "") << "cut at " << cut;
        // A failed load leaves the chain's saved bytes exactly as before.
        ASSERT_EQ(PresetBytes(chain), before) << "cut at " << cut;
    }

    // Files damaged in one way each, with the error each must set.
    const struct {
        const char* name;
        Bytes file;
        const char* error;
    } damaged[] = {
        {"another file type", sb::FileOf(sb::Chunk(1002, 2, sb::U32(2)), 43), "The file is not a Zephon preset file."},
        {"no magic", Bytes(40, 'x'), "The file is not a Zephon preset file."},
        {"empty", Bytes(), "The preset is empty."},
        {"chunk longer than its container",
         sb::FileOf(sb::Join({sb::Chunk(1002, 2, sb::U32(2)), sb::Header(1000, 0, 1000), Effect(38)})),
         "The preset file is damaged."},
        {"effect longer than the list",
         sb::FileOf(sb::Chunk(1000, 0, sb::Join({sb::Chunk(8192, 2, sb::U32(38)), sb::Header(4096, 0, 50)}))),
         "The preset file is damaged."},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(LoadBytes(chain, d.file)) << d.name;
        EXPECT_STREQ(chain.GetLastError(), d.error) << d.name;
        EXPECT_EQ(PresetBytes(chain), before) << d.name;
    }
}

TEST(ChainPresetTest, FilesThatCannotBeReadAreRefused) {
    TemporarySettingsHome home;
    ZPNChainData chain;
    chain.SetEqBarPosition(4);
    // A missing file's message includes the words "cannot be opened".
    EXPECT_FALSE(chain.LoadFromSdf((home.Folder() + "/missing.zpn").c_str()));
    EXPECT_NE(std::string(chain.GetLastError()).find("cannot be opened"), std::string::npos);
    // A folder is refused with its own message.
    EXPECT_FALSE(chain.LoadFromSdf(home.Folder().c_str()));
    EXPECT_STREQ(chain.GetLastError(), "The preset is not a file.");
    // /dev/zero is refused too, and none of the three loads moves the equalizer from position 4.
    EXPECT_FALSE(chain.LoadFromSdf("/dev/zero"));
    EXPECT_EQ(chain.GetEqBarPosition(), 4);
}

TEST(ChainPresetTest, SaveReplacesTheFileWholeAndLeavesNothingBeside) {
    TemporarySettingsHome home;
    const std::string folder = home.Folder() + "/presets";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/mine.zpn";
    ZPNChainData chain;
    FillEveryEffect(chain);
    ASSERT_TRUE(chain.SaveToSdf(path.c_str()));
    // Permissions set on the saved file, to see whether the next save keeps them.
    chmod(path.c_str(), 0640);
    ZPNChainData other;
    // A save over an existing file.
    ASSERT_TRUE(other.SaveToSdf(path.c_str()));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The replaced file keeps 0640 and holds exactly the new preset.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(size_t(info.st_size), PresetBytes(other).size());
    // Only mine.zpn is in the folder: the save leaves no other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A save that cannot finish keeps what stood there.
    const std::string taken = folder + "/taken.zpn";
    std::filesystem::create_directory(taken);
    // Saving onto a folder's path fails and sets an error.
    EXPECT_FALSE(chain.SaveToSdf(taken.c_str()));
    EXPECT_NE(std::string(chain.GetLastError()), "");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_FALSE(chain.SaveToSdf((folder + "/no/such/folder.zpn").c_str()));
    // mine.zpn and the taken folder: the failed saves added nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

}  // namespace

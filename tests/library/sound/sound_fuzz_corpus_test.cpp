// The seed inputs of the effect-list fuzz target are made here with the
// library's writer, so each one is a list the program itself would write (or
// such a list damaged in one known way). The test checks that the committed
// files are exactly these; run it with ZEPHON_WRITE_SOUND_CORPUS=1 to write
// them anew after a deliberate change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "library/sound/equalizer/eq_band.h"
#include "library/sound/equalizer/eq_point_line.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/equalizer/high_pass.h"
#include "library/sound/equalizer/low_pass.h"
#include "library/sound/equalizer/point_list_eq.h"
#include "library/sound/gain.h"
#include "library/sound/sound_process_multi.h"
#include "library/sound/sound_process_unknown.h"
#include "test_sources.h"
#include "tests/test_folders.h"

namespace {

using sound_test::Bytes;
using sound_test::ArrayWriter;

// Keeps DataDir up to and including its last '/', dropping the final component. With no slash,
// rfind gives npos and npos + 1 wraps to 0, leaving only the relative suffix.
std::string CorpusFolder() {
    std::string tests = zephon_test::DataDir();
    tests.resize(tests.rfind('/') + 1);
    return tests + "fuzz/corpus/fuzz_sound_process_list/";
}

// Every seed is a single container 1000 holding the effect entries.
Bytes ListOf(const std::function<void(ArrayWriter&)>& fill) {
    return sound_test::WriteFile([&](ArrayWriter& writer) {
        writer.StartContainer(1000);
        fill(writer);
        writer.EndContainer(1000);
    });
}

// Each effect entry is an int code in chunk 8192 followed by a 4096 container. The list writes its
// own entries; the last one is written by hand with nested containers and a string.
void EveryKind(ArrayWriter& writer) {
    LSoundProcessMulti list;
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(1.5f);
    gain->SetMute(true);
    list.GetProcessList().AddBottom(gain);
    auto* perChannel = new LSPGainMultiChannels(2);
    perChannel->SetGainFromDB(LdB<signed char>(-6), 1);
    list.GetProcessList().AddBottom(perChannel);
    list.SaveToSDF(writer);
    // An effect of a code this program does not know.
    writer.WriteInt(8192, 18);
    writer.StartContainer(4096);
    writer.StartContainer(4096);
    writer.WriteBool(8192, false);
    writer.WriteInt(12288, 2);
    writer.EndContainer(4096);
    writer.WriteString(9000, "kept as it is");
    writer.EndContainer(4096);
}

// Two hand-written entries, codes 1 and 39, whose chunks hold extreme floats such as 1e30 and 1e9
// and negative ints.
void OutOfRange(ArrayWriter& writer) {
    writer.WriteInt(8192, 1);
    writer.StartContainer(4096);
    writer.WriteFloat(8193, 1e30f);
    writer.WriteInt(8192, -5);
    writer.EndContainer(4096);
    writer.WriteInt(8192, 39);
    writer.StartContainer(4096);
    writer.WriteFloat(8448, -3.0f);
    writer.WriteFloat(8703, 1e9f);
    writer.WriteInt(8449, 7);
    writer.EndContainer(4096);
}

// Written through a file stream, as preset files are, so the effects that
// keep some settings to files write them too.
Bytes FileListOf(const std::function<void(sound_test::FileWriter&)>& fill) {
    // Same wrapper as ListOf, but written through the file-stream writer.
    return sound_test::WriteFileStream([&](sound_test::FileWriter& writer) {
        writer.StartContainer(1000);
        fill(writer);
        writer.EndContainer(1000);
    });
}

void Equalizers(sound_test::FileWriter& writer) {
    LSoundProcessMulti list;
    LList<LSoundProcess>& effects = list.GetProcessList();
    auto* highPass = new LSPHighPass(50, 100);
    highPass->SetPreset(0);
    effects.AddBottom(highPass);
    effects.AddBottom(new LSPLowPass(5000));
    auto* curve = new LSPPointListEq();
    LPointList& points = curve->GetPointList();
    points.GetPoint(1) = {1000.0f, -6.0f};
    points.GetPoint(2) = {20000.0f, 3.0f};
    // Points 1 and 2 are set before the count becomes 3; point 0 keeps its default.
    points.SetNumberOfPoints(3);
    points.MapEqUnitsToPixels(400, 160, 10);
    points.SetNumberOfBands(3);
    points.GetBand(0) = {100, 4, 2.0f};
    points.GetBand(1) = {1000, -3, 5.0f};
    points.GetBand(2) = {8000, 6, 1.0f};
    points.SetParametricMode(true);
    effects.AddBottom(curve);
    auto* parametric = new LSPParametricEqBand();
    parametric->DeleteBand(15);
    parametric->GetBand(2)->SetGain(-9);
    parametric->GetBand(2)->SetQ(0.5f);
    parametric->SetPreset(2);
    effects.AddBottom(parametric);
    auto* graphic = new LSPGraphicEqBand();
    graphic->DeleteBand(10);
    graphic->GetBand(0)->SetGain(5);
    effects.AddBottom(graphic);
    auto* visual = new LSPEqPointLine();
    visual->GetLine().InsertPoint(440.0f, 9.0f);
    visual->SetFlag(true);
    effects.AddBottom(visual);
    LList<LSPEqBandInfo> bands;
    bands.AddBottom(new LSPEqBandInfo(250, LdB<signed char>(-4), 3.0f));
    bands.AddBottom(new LSPEqBandInfo(4000, LdB<signed char>(2), 0.7f));
    effects.AddBottom(new LSPEqSimple(bands));
    effects.AddBottom(new LSPEqSimple3Band(LdB<signed char>(3), LdB<signed char>(-2), LdB<signed char>(6)));
    list.SaveToSDF(writer);
}

// Counts beyond the storage, blobs of the wrong size, bands and points that
// cannot be filters, cut-offs far outside their range.
void EqualizersOutOfRange(sound_test::FileWriter& writer) {
    // Writes one effect entry: the code chunk, then the given chunks inside a 4096 container.
    auto effect = [&](int code, const std::function<void()>& chunks) {
        writer.WriteInt(8192, code);
        writer.StartContainer(4096);
        chunks();
        writer.EndContainer(4096);
    };
    // The count of 1000 sits beside a 5-byte blob and a 16-byte float blob, so the sizes disagree.
    // The last chunk is the largest int.
    effect(9, [&] {
        writer.WriteInt(8192, 1000);
        writer.WriteBlob(8193, "short", 5);
        const float points[4] = {1e30f, 1e30f, -5.0f, 1e6f};
        writer.WriteBlob(8194, points, sizeof(points));
        writer.WriteInt(8196, 99);
        writer.WriteBool(8200, true);
        writer.WriteInt(8198, 0x7fffffff);
    });
    effect(10, [&] {
        writer.StartContainer(4100);
        // 25 entries with varied bad values: chunk 4097 is 0 on every third entry, else 1000 * i.
        // Chunk 4098 alternates 2000000000 and -7, and 4099 is 0 on every fourth entry, else -1.
        // For example, i = 0 gives 0, 2000000000 and 0.0.
        for (int i = 0; i < 25; ++i) {
            writer.StartContainer(2457);
            writer.WriteInt(4097, i % 3 == 0 ? 0 : 1000 * i);
            writer.WriteInt(4098, i % 2 == 0 ? 2000000000 : -7);
            writer.WriteFloat(4099, i % 4 == 0 ? 0.0f : -1.0f);
            writer.EndContainer(2457);
        }
        writer.EndContainer(4100);
    });
    effect(12, [&] {
        writer.StartContainer(8192);
        // A NaN float, beside 1e30 and a second container holding an int only.
        writer.WriteFloat(4097, std::nanf(""));
        writer.WriteFloat(4098, 1e30f);
        writer.EndContainer(8192);
        writer.StartContainer(8192);
        writer.WriteInt(4097, 5);
        writer.EndContainer(8192);
    });
    effect(16, [&] {
        // A count of 3, then three groups with values 0, 30000 and 1000; the last one gets 0.0
        // instead of 5.0.
        writer.WriteInt(8192, 3);
        for (int frequency : {0, 30000, 1000}) {
            writer.WriteInt(8194, frequency);
            writer.WriteInt(8195, 400);
            writer.WriteFloat(8196, frequency == 1000 ? 0.0f : 5.0f);
        }
    });
    effect(15, [&] { writer.WriteInt(8192, -5); });
    effect(6, [&] { writer.WriteInt(8192, 1000000000); });
}

struct Seed {
    const char* name;
    std::function<Bytes()> make;
};

// Each seed names its corpus file and the function that builds its bytes.
const Seed kSeeds[] = {
    {"every_kind.zpn", [] { return ListOf(EveryKind); }},
    {"empty_list.zpn", [] { return ListOf([](ArrayWriter&) {}); }},
    {"out_of_range.zpn", [] { return ListOf(OutOfRange); }},
    {"no_code.zpn",
     [] {
         return ListOf([](ArrayWriter& writer) {
             writer.StartContainer(4096);
             writer.EndContainer(4096);
         });
     }},
    {"equalizers.zpn", [] { return FileListOf(Equalizers); }},
    {"equalizers_out_of_range.zpn", [] { return FileListOf(EqualizersOutOfRange); }},
    {"cut_short.zpn",
     [] {
         Bytes bytes = ListOf(EveryKind);
         // Keeps two thirds by integer division (300 bytes become 200), cutting the list
         // mid-entry.
         bytes.resize(bytes.size() * 2 / 3);
         return bytes;
     }},
};

TEST(SoundFuzzCorpus, CommittedSeedsAreWhatTheWriterMakes) {
    // Only presence counts: any value, even an empty one, turns writing on.
    const bool write = getenv("ZEPHON_WRITE_SOUND_CORPUS") != nullptr;
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        const Bytes bytes = seed.make();
        // A missing file reads as empty, so this check keeps it from ever matching.
        ASSERT_FALSE(bytes.empty());
        const std::string path = CorpusFolder() + seed.name;
        if (write) {
            // Writing comes before reading, so after a rewrite the comparison below checks the
            // file just written.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), bytes);
    }
}

}  // namespace

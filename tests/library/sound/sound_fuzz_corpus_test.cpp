// The seed inputs of the effect-list fuzz target are made here with the
// library's writer, so each one is a list the program itself would write (or
// such a list damaged in one known way). The test checks that the committed
// files are exactly these; run it with ZEPHON_WRITE_SOUND_CORPUS=1 to write
// them anew after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "library/sound/gain.h"
#include "library/sound/sound_process_multi.h"
#include "library/sound/sound_process_unknown.h"
#include "test_sources.h"

namespace {

using sound_test::Bytes;
using sound_test::ArrayWriter;

std::string CorpusFolder() {
    std::string tests = ZEPHON_TEST_DATA_DIR;
    tests.resize(tests.rfind('/') + 1);
    return tests + "fuzz/corpus/fuzz_sound_process_list/";
}

Bytes ListOf(const std::function<void(ArrayWriter&)>& fill) {
    return sound_test::WriteFile([&](ArrayWriter& writer) {
        writer.StartContainer(1000);
        fill(writer);
        writer.EndContainer(1000);
    });
}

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

struct Seed {
    const char* name;
    std::function<Bytes()> make;
};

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
    {"cut_short.zpn",
     [] {
         Bytes bytes = ListOf(EveryKind);
         bytes.resize(bytes.size() * 2 / 3);
         return bytes;
     }},
};

TEST(SoundFuzzCorpus, CommittedSeedsAreWhatTheWriterMakes) {
    const bool write = getenv("ZEPHON_WRITE_SOUND_CORPUS") != nullptr;
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        const Bytes bytes = seed.make();
        ASSERT_FALSE(bytes.empty());
        const std::string path = CorpusFolder() + seed.name;
        if (write) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), bytes);
    }
}

}  // namespace

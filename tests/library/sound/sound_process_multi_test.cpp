// Effect lists: their stored form, the reading rules, the factory and the
// stand-in for unknown effects, over both stream kinds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_file.h"
#include "library/sound/gain.h"
#include "library/sound/sound_process_factory.h"
#include "library/sound/sound_process_multi.h"
#include "library/sound/sound_process_unknown.h"
#include "effect_settings.h"
#include "effect_streams.h"
#include "test_sources.h"
#include "../system/sdf/sdf_bytes.h"

namespace {

using sound_test::Bytes;
namespace sb = sdf_bytes;

// Container ID the save helpers wrap each list in and the one LoadListFrom looks for. ListFile
// builds the same container by hand, so expected bytes only match while the two agree.
constexpr uint16_t kListID = 1000;

// A file of its own for each use, removed when done.
class TempFile {
public:
    // mkstemp fills in the Xs and creates the file. The descriptor is closed at once because the
    // stream classes and fstreams reopen the file by its path.
    TempFile() {
        char pattern[] = "/tmp/zephon_sound_listXXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        m_path = pattern;
    }
    // The file is removed together with this object, so SaveList must read Contents() before its
    // TempFile goes out of scope.
    ~TempFile() { unlink(m_path.c_str()); }
    const char* path() const { return m_path.c_str(); }

    // Binary mode and istreambuf_iterator give the stored bytes unchanged, with no newline
    // translation and no skipped whitespace.
    Bytes Contents() const {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Truncation matters when a TempFile is reused: a shorter write must not leave old bytes
    // behind.
    void SetContents(const Bytes& bytes) const {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string m_path;
};

// The list inside container 1000 of a file, as a preset holds it.
template <class Stream>
Bytes SaveList(const LSoundProcessMulti& list);

// The byte-array form: sound_test::WriteFile supplies the writer and returns its bytes. The list
// is saved inside container kListID, as a preset would hold it.
template <>
Bytes SaveList<LOutputStreamByteArray>(const LSoundProcessMulti& list) {
    return sound_test::WriteFile([&](sound_test::ArrayWriter& writer) {
        writer.StartContainer(kListID);
        list.SaveToSDF(writer);
        writer.EndContainer(kListID);
    });
}

// The file form writes the same container through LSDFWriter on a real file.
// EmptyListWritesNothingInItsContainer compares both kinds with ListFile, so the 42 and 1 given to
// Open must yield the header that path expects.
template <>
Bytes SaveList<LOutputStreamFile>(const LSoundProcessMulti& list) {
    TempFile file;
    LOutputStreamFile stream;
    EXPECT_TRUE(stream.Open(file.path()));
    LSDFWriter<LOutputStreamFile> writer;
    writer.Open(stream, 42, 1);
    writer.StartContainer(kListID);
    list.SaveToSDF(writer);
    writer.EndContainer(kListID);
    // The writer is closed while its stream is still open, and only then the stream. The bytes are
    // read back before TempFile removes the file.
    EXPECT_TRUE(writer.Close());
    stream.Close();
    return file.Contents();
}

// Opens a reader that expects 42, walks the top-level chunks, and hands each kListID container's
// inner chunks to LoadFromSDF with the optional maker. If Open fails or no such container exists,
// the result stays kFailed.
template <class S>
LSoundProcessListLoad LoadListFrom(S& stream, LSoundProcessMulti& list, const LSoundProcessMaker& maker) {
    LSDFReader<S> reader;
    if (!reader.Open(stream, 42)) return LSoundProcessListLoad::kFailed;
    // Starting from kFailed means a file with no container 1000 reports a failure rather than an
    // empty success.
    LSoundProcessListLoad result = LSoundProcessListLoad::kFailed;
    for (LSDFReaderChunkIterator<S> it(reader); it.IsValid(); it.Next()) {
        if (it->GetChunkID() != kListID) {
            // Other top-level chunks are skipped so the iterator lands on the next chunk header.
            it->Skip();
            continue;
        }
        // The inner iterator walks only the chunks of this container, so LoadFromSDF cannot read
        // past the list.
        LSDFReaderChunkIterator<S> inner(reader, *it);
        result = list.LoadFromSDF(reader, inner, maker);
        // The first result that is not kLoaded ends the walk. Otherwise a later container could
        // overwrite a kStopped or kFailed result.
        if (result != LSoundProcessListLoad::kLoaded) break;
    }
    return result;
}

// Keyed on the output stream type so that a typed test's TypeParam selects the matching input
// stream. A null maker leaves every code to the factory.
template <class Stream>
LSoundProcessListLoad LoadList(const Bytes& bytes, LSoundProcessMulti& list, const LSoundProcessMaker& maker = nullptr);

// The buffer stream reads from bytes in place, and bytes stays alive until LoadListFrom returns.
template <>
LSoundProcessListLoad LoadList<LOutputStreamByteArray>(const Bytes& bytes, LSoundProcessMulti& list,
                                                       const LSoundProcessMaker& maker) {
    LInputStreamBuffer stream;
    stream.Open(bytes.data(), bytes.size());
    return LoadListFrom(stream, list, maker);
}

// The bytes are written to a temporary file and read back through the file stream, so loading is
// tested on both kinds.
template <>
LSoundProcessListLoad LoadList<LOutputStreamFile>(const Bytes& bytes, LSoundProcessMulti& list,
                                                  const LSoundProcessMaker& maker) {
    TempFile file;
    file.SetContents(bytes);
    LInputStreamFile stream;
    EXPECT_TRUE(stream.Open(file.path()));
    return LoadListFrom(stream, list, maker);
}

// An effect list file whose container 1000 holds these chunks.
Bytes ListFile(const Bytes& chunks) {
    // Chunk type 0 is the container form in these builders, as for the 4096 effect blocks.
    // ListFile({}) therefore gives the stored form of an empty list.
    return sb::FileOf(sb::Chunk(kListID, 0, chunks));
}
// The effect's code, stored as a four-byte type-2 chunk with ID 8192 beside its 4096 block. The
// cast keeps the bit pattern, so -1 would be stored as 0xFFFFFFFF.
Bytes TypeChunk(int32_t code) {
    return sb::Chunk(8192, 2, sb::U32(static_cast<uint32_t>(code)));
}
// The base block as LSoundProcess writes it: mute as a one-byte type-1 chunk 8192 and the preset
// index as a four-byte type-2 chunk 12288. ID 8192 means the mute flag here, but the code one
// level up.
Bytes BaseBlock(bool mute, int32_t presetIndex) {
    return sb::Chunk(4096, 0, sb::Join({sb::Chunk(8192, 1, {uint8_t(mute)}), sb::Chunk(12288, 2, sb::U32(uint32_t(presetIndex)))}));
}
// memcpy copies the float's bit pattern, avoiding a numeric conversion. For example, 1.5f becomes
// 0x3FC00000 before U32 lays it out.
Bytes FloatBytes(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return sb::U32(bits);
}

// Collects the codes top to bottom, so two lists can be compared by kind and order without
// comparing their settings.
std::vector<LSoundProcessType> Codes(const LSoundProcessMulti& list) {
    std::vector<LSoundProcessType> codes;
    for (LListConstIterator<LSoundProcess> it(list.GetProcessList()); it.IsValid(); it.Next()) {
        codes.push_back(it->GetSoundProcessType());
    }
    return codes;
}

// Every effect the factory can make, with settings off
// their defaults where the effect has any, then an unknown code whose chunks
// include an empty one and a nested container.
void FillWithEveryEffect(LSoundProcessMulti& list, LSoundProcessMulti& unknownSource) {
    // n counts only the effects actually made. Mute therefore alternates (false, true, false, …)
    // and the preset indexes run 0, 1, 2, … over them.
    size_t count = 0;
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    int n = 0;
    for (size_t i = 0; i < count; ++i) {
        // Entries without a make function are skipped; for those codes the factory gives an
        // LSPUnknown (see CodesAndTheirClasses).
        if (table[i].make == nullptr) continue;
        LSoundProcess* process = table[i].make();
        process->SetMute(n % 2 == 1);
        process->SetPresetIndex(n++);
        // SetPreset(1) is used only when a second preset exists, as a way to move the settings off
        // their defaults.
        if (process->GetNumPresets() > 1) process->SetPreset(1);
        list.GetProcessList().AddBottom(process);
    }
    // The list takes the raw pointer, as with every AddBottom here; nothing deletes it in this
    // function.
    auto* gains = new LSPGainMultiChannels(6);
    gains->SetGainFromDB(LdB<signed char>(-7), 4);
    list.GetProcessList().AddBottom(gains);

    // Builds a code-18 effect by hand. Its 4096 block holds a muted base block with preset 3, a
    // three-byte type-6 chunk, an empty type-7 chunk and a nested container with a float. Reading
    // it through the list gives an LSPUnknown that keeps these chunks.
    const Bytes unknown = ListFile(sb::Join({
        TypeChunk(18),
        sb::Chunk(4096, 0, sb::Join({BaseBlock(true, 3), sb::Chunk(9001, 6, {'h', 'i', 0}), sb::Chunk(9002, 7, {}),
                                     sb::Chunk(9003, 0, sb::Chunk(1, 4, FloatBytes(0.25f)))})),
    }));
    EXPECT_EQ(LoadList<LOutputStreamByteArray>(unknown, unknownSource), LSoundProcessListLoad::kLoaded);
    // The loaded original stays owned by unknownSource, and the list gets its own copy made by
    // GetNewCopy. The copy must carry every chunk for the later byte comparison to hold.
    LSoundProcess* kept = unknownSource.GetProcessList().GetTop();
    ASSERT_NE(kept, nullptr);
    list.GetProcessList().AddBottom(kept->GetNewCopy());
}

// Each typed test runs once per output stream kind. The helpers above map that kind to the
// matching input stream.
template <class Stream>
class SoundProcessListStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(SoundProcessListStreams, StreamKinds);

TYPED_TEST(SoundProcessListStreams, WriteReadWriteIsByteIdentical) {
    LSoundProcessMulti list;
    LSoundProcessMulti unknownSource;
    FillWithEveryEffect(list, unknownSource);
    // The first save must not be empty; otherwise the byte comparison below would pass trivially.
    const Bytes first = SaveList<TypeParam>(list);
    ASSERT_FALSE(first.empty());

    LSoundProcessMulti loaded;
    ASSERT_EQ(LoadList<TypeParam>(first, loaded), LSoundProcessListLoad::kLoaded);
    // Equal codes show that each entry, the code-18 unknown included, was read back as the same
    // kind in the same order.
    EXPECT_EQ(Codes(loaded), Codes(list));
    const Bytes second = SaveList<TypeParam>(loaded);
    EXPECT_EQ(second, first);

    // Through the other stream kind and back, too: every effect stores the
    // same on both kinds, so an undo snapshot loses nothing.
    LSoundProcessMulti again;
    // This load always uses the byte-array reader, whatever TypeParam is, and the result is then
    // saved with TypeParam.
    ASSERT_EQ(LoadList<LOutputStreamByteArray>(first, again), LSoundProcessListLoad::kLoaded);
    EXPECT_EQ(SaveList<TypeParam>(again), first);
}

// Each effect of the factory, with settings off its defaults, keeps its
// whole stored form through an undo snapshot (a byte array): the preset
// written after an undo is the one written before.
class EveryEffectThroughASnapshot : public ::testing::TestWithParam<LSoundProcessType> {};

// defaults is made from the same code and saved first so the test stops if SetOffDefaults changed
// nothing in the stored form. It is then overwritten by the snapshot and saved again through the
// file kind.
TEST_P(EveryEffectThroughASnapshot, KeepsItsWholeStoredForm) {
    LSoundProcessType type = GetParam();
    std::unique_ptr<LSoundProcess> effect(LSoundProcessMulti::CreateSoundProcessByType(type));
    ASSERT_NE(effect, nullptr);
    std::unique_ptr<LSoundProcess> defaults(LSoundProcessMulti::CreateSoundProcessByType(type));
    sound_test::SetOffDefaults(*effect);
    const Bytes file = sound_test::SaveEffect<LOutputStreamFile>(*effect);
    ASSERT_NE(file, sound_test::SaveEffect<LOutputStreamFile>(*defaults)) << "the settings stay at their defaults";

    const Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(*effect);
    // Both stream kinds must produce the same bytes for a single effect, not just for whole lists.
    EXPECT_EQ(snapshot, file);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, *defaults));
    EXPECT_EQ(sound_test::SaveEffect<LOutputStreamFile>(*defaults), file);
}

// Only the codes with a make function are listed; entries without one would only produce an
// LSPUnknown.
std::vector<LSoundProcessType> FactoryTypes() {
    size_t count = 0;
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    std::vector<LSoundProcessType> types;
    for (size_t i = 0; i < count; ++i) {
        if (table[i].make != nullptr) types.push_back(table[i].type);
    }
    return types;
}

// Each case is named after its entry's className. gtest requires these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Factory, EveryEffectThroughASnapshot, ::testing::ValuesIn(FactoryTypes()),
                         [](const ::testing::TestParamInfo<LSoundProcessType>& info) {
                             return LFindSoundProcessFactoryEntry(info.param)->className;
                         });

// The container is written even when empty. Reading it back gives kLoaded and an empty list,
// unlike a file with no container 1000, which gives kFailed.
TYPED_TEST(SoundProcessListStreams, EmptyListWritesNothingInItsContainer) {
    LSoundProcessMulti list;
    const Bytes bytes = SaveList<TypeParam>(list);
    EXPECT_EQ(bytes, ListFile({}));
    LSoundProcessMulti loaded;
    EXPECT_EQ(LoadList<TypeParam>(bytes, loaded), LSoundProcessListLoad::kLoaded);
    EXPECT_TRUE(loaded.GetProcessList().IsEmpty());
}

// Each effect is stored as its code chunk followed by its 4096 block. For the gain, the base block
// comes first and then the float chunk 8193. An LSPUnknown built with no chunks writes an empty
// block, with no base block of its own.
TEST(SoundProcessList, StoredLayoutOfGainThenAnUnknownEffect) {
    LSoundProcessMulti list;
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(1.5f);
    list.GetProcessList().AddBottom(gain);
    list.GetProcessList().AddBottom(new LSPUnknown(77));
    const Bytes expected = ListFile(sb::Join({
        TypeChunk(1),
        sb::Chunk(4096, 0, sb::Join({BaseBlock(false, 0), sb::Chunk(8193, 4, FloatBytes(1.5f))})),
        TypeChunk(77),
        sb::Chunk(4096, 0, {}),
    }));
    EXPECT_EQ(SaveList<LOutputStreamByteArray>(list), expected);
}

// gain is a muted block with preset 2 and gain 0.5. The cases feed it after various code chunks to
// pin down how codes pair with blocks.
TEST(SoundProcessList, ReadingRules) {
    const Bytes gain = sb::Chunk(4096, 0, sb::Join({BaseBlock(true, 2), sb::Chunk(8193, 4, FloatBytes(0.5f))}));
    struct Case {
        const char* what;
        Bytes chunks;
        LSoundProcessListLoad result;
        std::vector<LSoundProcessType> codes;
    };
    // A code is used by one block. In the first case, the second gain block has no code left, so
    // reading stops with kStopped while the effect already read stays in the list. Code 0x4000
    // stops at once. Misshapen code or block chunks are passed over, and the last code seen before
    // a block is the one used.
    const Case cases[] = {
        {"a container without a code stops the reading", sb::Join({TypeChunk(1), gain, gain, TypeChunk(1), gain}),
         LSoundProcessListLoad::kStopped, {1}},
        {"the later of two codes counts", sb::Join({TypeChunk(39), TypeChunk(1), gain}), LSoundProcessListLoad::kLoaded,
         {1}},
        {"code 0x4000 stops the reading", sb::Join({TypeChunk(0x4000), gain, TypeChunk(1), gain}),
         LSoundProcessListLoad::kStopped, {}},
        {"other chunks are skipped", sb::Join({sb::Chunk(5, 2, sb::U32(9)), TypeChunk(1), sb::Chunk(4097, 0, {}), gain}),
         LSoundProcessListLoad::kLoaded, {1}},
        {"a code of the wrong width is skipped", sb::Join({TypeChunk(1), sb::Chunk(8192, 2, {3, 0}), gain}),
         LSoundProcessListLoad::kLoaded, {1}},
        {"a 4096 that is no container is skipped", sb::Join({TypeChunk(1), sb::Chunk(4096, 2, sb::U32(1)), gain}),
         LSoundProcessListLoad::kLoaded, {1}},
        {"an unknown code is kept", sb::Join({TypeChunk(250), gain, TypeChunk(1), gain}), LSoundProcessListLoad::kLoaded,
         {250, 1}},
    };
    // Each case reads into a fresh list, so its codes show exactly what that case added.
    for (const Case& c : cases) {
        LSoundProcessMulti list;
        EXPECT_EQ(LoadList<LOutputStreamByteArray>(ListFile(c.chunks), list), c.result) << c.what;
        EXPECT_EQ(Codes(list), c.codes) << c.what;
    }
    // A separate load checks that the block's contents reach the effect, not just its kind.
    LSoundProcessMulti list;
    ASSERT_EQ(LoadList<LOutputStreamByteArray>(ListFile(sb::Join({TypeChunk(1), gain})), list),
              LSoundProcessListLoad::kLoaded);
    const LSoundProcess* loaded = list.GetProcessList().GetTop();
    EXPECT_TRUE(loaded->IsMute());
    EXPECT_EQ(loaded->GetPresetIndex(), 2);
    // The cast relies on code 1 making an LSPGain, as the factory test also assumes.
    EXPECT_FLOAT_EQ(static_cast<const LSPGain*>(loaded)->GetGain(), 0.5f);
}

TEST(SoundProcessList, OwnersMakeTheirOwnCodesFirst) {
    const Bytes gain = sb::Chunk(4096, 0, BaseBlock(false, 0));
    LSoundProcessMulti list;
    int asked = 0;
    // The maker is asked first for each code. Returning nullptr for code 1 lets the factory make
    // the gain. For 35 it returns an effect whose own type, 3500, is what the list then reports.
    const LSoundProcessMaker maker = [&](LSoundProcessType type) -> LSoundProcess* {
        ++asked;
        return type == 35 ? new LSPUnknown(3500) : nullptr;
    };
    EXPECT_EQ(LoadList<LOutputStreamByteArray>(ListFile(sb::Join({TypeChunk(35), gain, TypeChunk(1), gain})), list,
                                               maker),
              LSoundProcessListLoad::kLoaded);
    EXPECT_EQ(Codes(list), (std::vector<LSoundProcessType>{3500, 1}));
    // Two blocks give two calls: the maker is consulted once per effect, including when it
    // declines.
    EXPECT_EQ(asked, 2);
}

// Damaged data fail the load and leave the list that is running as it was.
TEST(SoundProcessList, DamagedDataLeaveTheListAlone) {
    // One code chunk plus a bare base block is the smallest complete effect, and whole holds two
    // of them.
    const Bytes good = sb::Join({TypeChunk(1), sb::Chunk(4096, 0, BaseBlock(false, 0))});
    const Bytes whole = ListFile(sb::Join({good, good}));
    struct Case {
        const char* what;
        Bytes file;
    };
    // The header claims a 4096 block of 4000 bytes, which runs past the end of the list container.
    Bytes overlong = ListFile(sb::Join({good, TypeChunk(1), sb::Header(4096, 0, 4000), BaseBlock(false, 0)}));
    const Case cases[] = {
        {"an effect longer than its list", overlong},
        {"a file cut inside the second effect", Bytes(whole.begin(), whole.end() - 20)},
        {"a kept chunk cut short", Bytes(whole.begin(), whole.begin() + 12 + 12 + 12 + 16 + 5)},
    };
    for (const Case& c : cases) {
        LSoundProcessMulti list;
        // The list starts with a marker effect so that any change made by a failed load would show
        // in its codes.
        list.GetProcessList().AddBottom(new LSPUnknown(99));
        // The test expects kFailed and an unchanged list, so a load must not replace or add to the
        // list unless the whole input reads.
        EXPECT_EQ(LoadList<LOutputStreamByteArray>(c.file, list), LSoundProcessListLoad::kFailed) << c.what;
        EXPECT_EQ(Codes(list), (std::vector<LSoundProcessType>{99})) << c.what;
    }
}

TEST(SoundProcessFactory, CodesAndTheirClasses) {
    // Code 0 and the stop code 0x4000 make no effect at all, rather than an LSPUnknown.
    for (LSoundProcessType code : {0, 0x4000}) {
        LSoundProcessType type = code;
        EXPECT_EQ(LSoundProcessMulti::CreateSoundProcessByType(type), nullptr) << code;
    }
    size_t count = 0;
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    // The table has 30 entries in strictly ascending type order, so no code appears twice.
    EXPECT_EQ(count, 30u);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_LT(table[i - 1].type, table[i].type);
        }
        LSoundProcessType type = table[i].type;
        std::unique_ptr<LSoundProcess> process(LSoundProcessMulti::CreateSoundProcessByType(type));
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetSoundProcessType(), table[i].type) << table[i].className;
        // An entry without a make function still answers with an effect of its own type, an
        // LSPUnknown. Entries with make must not give an LSPUnknown.
        EXPECT_EQ(dynamic_cast<LSPUnknown*>(process.get()) != nullptr, table[i].make == nullptr) << table[i].className;
        EXPECT_FALSE(process->IsMute());
        EXPECT_EQ(process->GetPresetIndex(), 0);
    }
    // Codes of no class here, and those the application's chain makes itself.
    for (LSoundProcessType code : {18, 25, 26, 32, 33, 34, 35, 36, 37, 38, 41, -1, 100000}) {
        LSoundProcessType type = code;
        std::unique_ptr<LSoundProcess> process(LSoundProcessMulti::CreateSoundProcessByType(type));
        ASSERT_NE(dynamic_cast<LSPUnknown*>(process.get()), nullptr) << code;
        EXPECT_EQ(process->GetSoundProcessType(), code);
        char name[LSoundProcess::kTextSize];
        EXPECT_STREQ(process->GetName(name), "Unknown");
    }
    // A fresh gain starts at 1.0, and code 39 exposes exactly two parameters.
    LSoundProcessType gain = 1;
    std::unique_ptr<LSoundProcess> amplify(LSoundProcessMulti::CreateSoundProcessByType(gain));
    EXPECT_FLOAT_EQ(static_cast<LSPGain*>(amplify.get())->GetGain(), 1.0f);
    LSoundProcessType perChannel = 39;
    std::unique_ptr<LSoundProcess> advanced(LSoundProcessMulti::CreateSoundProcessByType(perChannel));
    EXPECT_EQ(advanced->GetNumParameters(), 2);
}

TEST(UnknownEffect, PassesAudioAndReportsNothing) {
    LSPUnknown unknown(18);
    LSoundSource input = sound_test::Silence(2);
    LSoundSource output = unknown.OpenSource(input);
    // The output handle refers to the very source given, so the effect passes audio through
    // untouched.
    EXPECT_EQ(output.get(), input.get());
    EXPECT_EQ(unknown.GetNumParameters(), 0);
    EXPECT_EQ(unknown.GetNumPresets(), 0);
    EXPECT_EQ(unknown.GetIndexInPreset(), -1);
    char name[LSoundProcess::kTextSize] = "x";
    // Unlike the base class, which leaves the buffer as it was, the unknown effect writes an empty
    // name.
    unknown.GetPresetsName(0, name);
    EXPECT_STREQ(name, "");
}

// An undo snapshot (byte array) of an unknown effect keeps its chunks, so the
// preset file written after an undo still holds them.
TEST(UnknownEffect, KeepsItsChunksThroughAnUndoSnapshot) {
    // A code-18 effect whose block holds a muted base block with preset 4 and one extra chunk 7.
    const Bytes file = ListFile(sb::Join({TypeChunk(18), sb::Chunk(4096, 0, sb::Join({BaseBlock(true, 4), sb::Chunk(7, 2, sb::U32(5))}))}));
    LSoundProcessMulti fromFile;
    ASSERT_EQ(LoadList<LOutputStreamFile>(file, fromFile), LSoundProcessListLoad::kLoaded);
    const auto* unknown = static_cast<const LSPUnknown*>(fromFile.GetProcessList().GetTop());
    // Both chunks of the block are kept, base block included. The base block is not applied, which
    // is why the effect reads as unmuted.
    EXPECT_EQ(unknown->GetChunks().GetSize(), 2u);
    EXPECT_FALSE(unknown->IsMute());

    const Bytes snapshot = SaveList<LOutputStreamByteArray>(fromFile);
    LSoundProcessMulti restored;
    ASSERT_EQ(LoadList<LOutputStreamByteArray>(snapshot, restored), LSoundProcessListLoad::kLoaded);
    // Saving after a byte-array snapshot and restore must reproduce the original file byte for
    // byte.
    EXPECT_EQ(SaveList<LOutputStreamFile>(restored), file);
}

}  // namespace

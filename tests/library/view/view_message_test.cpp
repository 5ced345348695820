/*
 * Tests how LViewMessage and LViewEvent read and write their payloads. Messages are built from raw
 * ids, a data word and a second word, and the class decides kind and direction from the id alone.
 * Each accessor leaves its outcome in result: kResultNew on success, kResultWrongKind or
 * kResultWrongSize otherwise, and defaults or untouched buffers on failure. Further tests cover
 * text cut at 259 bytes on UTF-8 boundaries, UTF-16 round trips, null-terminated arrays,
 * size-checked data records, and event positions and wheel records.
 */
#include "library/view/view_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/foundation/bounding_box.h"
#include "library/view/view_event.h"
#include "library/view/view_ids.h"
#include "tests/library/view/view_fakes.h"

namespace {

// Packs a pointer into the data word so tests can pass the sender's buffers. For data records
// data2 carries the record size.
LViewMessage Msg(int id, const void* data, int64_t data2 = 0) { return LViewMessage(id, LViewPointerWord(data), data2); }

TEST(ViewMessage, KindAndDirectionTogetherNameTheMessage) {
    struct Case {
        int id;
        int kind;
        int direction;
        bool valid;
    };
    // Rows that share an id show that a wrong kind alone, or a wrong direction alone, makes the
    // same id invalid.
    const Case cases[] = {
        {0x0E000401, LViewMessage::kKindInt, LViewMessage::kDirectionSet, true},
        {0x0A000401, LViewMessage::kKindInt, LViewMessage::kDirectionSet, false},  // same number, text kind
        {0x0A000401, LViewMessage::kKindText, LViewMessage::kDirectionSet, true},
        {0x08000402, LViewMessage::kKindText, LViewMessage::kDirectionSet, false},  // a get
        {0x08000402, LViewMessage::kKindText, LViewMessage::kDirectionGet, true},
        {0x12000101, LViewMessage::kKindData, LViewMessage::kDirectionSet, true},
        {0x36000001, LViewMessage::kKindTextArray, LViewMessage::kDirectionSet, true},
        {0x2A000401, LViewMessage::kKindDouble, LViewMessage::kDirectionSet, true},
    };
    for (const Case& c : cases) {
        // std::hex makes a failure report show the id in hex.
        EXPECT_EQ(LViewMessage(c.id, 0, 0).IsValidMessage(c.kind, c.direction), c.valid) << std::hex << c.id;
    }
}

TEST(ViewMessage, SetValuesAreReadByTheirKind) {
    // Any non-zero word reads as true, here 5.
    LViewMessage boolMsg(0x1A000001, 5, 0);
    EXPECT_TRUE(boolMsg.BoolGet());
    LViewMessage intMsg(0x0E000001, -7, 0);
    EXPECT_EQ(intMsg.IntGet(), -7);
    const float f = 2.5f;
    int32_t bits;
    // The float travels as its raw bits in the int word, and memcpy copies them without breaking
    // aliasing rules.
    memcpy(&bits, &f, sizeof(bits));
    LViewMessage floatMsg(0x22000001, bits, 0);
    EXPECT_EQ(floatMsg.FloatGet(), 2.5f);
    const float pos = 12.25f;
    EXPECT_EQ(Msg(0x1E000001, &pos).ViewPosGet(), 12.25f);
    const double d = -3.75;
    EXPECT_EQ(Msg(0x2A000001, &d).DoubleGet(), -3.75);
    // With no pointer, the double reads as 0.0 instead of being read through null.
    EXPECT_EQ(LViewMessage(0x2A000001, 0, 0).DoubleGet(), 0.0);
    EXPECT_STREQ(Msg(0x0A000001, "caption").StringGet(), "caption");
    // A null text reads as an empty string, never as a null pointer.
    EXPECT_STREQ(LViewMessage(0x0A000001, 0, 0).StringGet(), "");
    // Each successful read leaves the record at kResultNew.
    for (LViewMessage m : {boolMsg, intMsg, floatMsg}) EXPECT_EQ(m.result, LViewMessage::kResultNew);
}

TEST(ViewMessage, WrongKindMarksTheRecordAndGivesDefaults) {
    // Bool, int and float still answer the data word.
    LViewMessage asBool(0x0E000001, 3, 0);
    // An int message read as bool still returns the word, with 3 giving true, but marks the
    // record.
    EXPECT_TRUE(asBool.BoolGet());
    EXPECT_EQ(asBool.result, LViewMessage::kResultWrongKind);
    LViewMessage asInt(0x1A000001, 9, 0);
    EXPECT_EQ(asInt.IntGet(), 9);
    EXPECT_EQ(asInt.result, LViewMessage::kResultWrongKind);
    const double d = 4;
    LViewMessage asDouble = Msg(0x0A000001, &d);
    // Double and text reads of the wrong kind do not touch the pointer. They return defaults.
    EXPECT_EQ(asDouble.DoubleGet(), 0.0);
    EXPECT_EQ(asDouble.result, LViewMessage::kResultWrongKind);
    LViewMessage asText = Msg(0x0E000001, "text");
    EXPECT_STREQ(asText.StringGet(), "");
    EXPECT_EQ(asText.result, LViewMessage::kResultWrongKind);
    // A get writer on a set message writes nothing.
    int buffer = 77;
    LViewMessage setInt = Msg(0x0E000001, &buffer);
    // IntSet on a set-direction message leaves the buffer at 77.
    setInt.IntSet(5);
    EXPECT_EQ(buffer, 77);
    EXPECT_EQ(setInt.result, LViewMessage::kResultWrongKind);
}

TEST(ViewMessage, AnswersAreWrittenIntoTheSendersBuffer) {
    bool b = false;
    Msg(0x18000001, &b).BoolSet(true);
    EXPECT_TRUE(b);
    int i = 0;
    Msg(0x0C000001, &i).IntSet(42);
    EXPECT_EQ(i, 42);
    // The id is of the bool kind, yet the int is still written.
    Msg(0x1A000001, &i)._IntSet(43);  // no kind check
    EXPECT_EQ(i, 43);
    float f = 0;
    Msg(0x20000001, &f).FloatSet(1.5f);
    EXPECT_EQ(f, 1.5f);
    float pos = 0;
    Msg(0x1C000001, &pos).ViewPosSet(7.5f);
    EXPECT_EQ(pos, 7.5f);
    LViewMessage(0x1C000001, 0, 0).ViewPosSet(7.5f);  // no buffer: nothing
    double d = 0;
    Msg(0x28000001, &d).DoubleSet(0.125);
    EXPECT_EQ(d, 0.125);
    char text[kViewTextSize] = "old";
    Msg(0x08000001, text).StringSet("new");
    EXPECT_STREQ(text, "new");
}

// A read or write of text keeps at most 259 bytes, and a multi-byte character that would cross
// that limit is dropped whole.
TEST(ViewMessage, TextsAreCutAt259BytesOnACharacterBoundary) {
    struct Case {
        std::string text;
        size_t kept;
    };
    const std::string e = "\xC3\xA9";  // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    // Worked: 258 x plus two-byte é is 260 bytes, so é goes and 258 stay; 257 plus é is exactly
    // 259; 257 plus the three-byte euro is 260, so 257 stay; 256 plus euro is 259, so only the y
    // is cut.
    const Case cases[] = {
        {std::string(300, 'x'), 259},
        {std::string(259, 'x'), 259},
        {std::string(258, 'x') + e, 258},  // é would end at byte 260
        {std::string(257, 'x') + e, 259},
        {std::string(257, 'x') + euro, 257},
        {std::string(256, 'x') + euro + "y", 259},
    };
    for (const Case& c : cases) {
        char answer[kViewTextSize];
        // Filling with '#' makes a missing terminator or leftover bytes show up in the compared
        // string.
        memset(answer, '#', sizeof(answer));
        Msg(0x08000001, answer).StringSet(c.text.c_str());
        EXPECT_EQ(std::string(answer), c.text.substr(0, c.kept));

        char read[kViewTextSize];
        // Reading into the caller's buffer applies the same cut as writing.
        Msg(0x0A000001, c.text.c_str()).StringGet(read);
        EXPECT_EQ(std::string(read), c.text.substr(0, c.kept));

        // Each element of a text array is cut by the same rule.
        const char* list[] = {c.text.c_str(), nullptr};
        LArray<LStringShortTemplate<char>> texts;
        ASSERT_EQ(Msg(0x36000001, list).StringArrNullTermGet(texts), 1);
        EXPECT_EQ(std::string(texts[0].c_str()), c.text.substr(0, c.kept));
    }
}

TEST(ViewMessage, LongTextsCrossBetweenUtf8AndUtf16Whole) {
    // Long texts are not cut: 400 'a' plus two-byte é become 401 UTF-16 units, the last being
    // 0xE9.
    const std::string long8 = std::string(400, 'a') + "\xC3\xA9";
    LStringLongTemplate<unsigned short> utf16;
    Msg(0x26000401, long8.c_str()).StringLongGet(utf16);
    ASSERT_EQ(utf16.GetLength(), 401u);
    EXPECT_EQ(utf16.c_str()[400], 0xE9);

    LStringLongTemplate<char> back;
    Msg(0x24000401, &back).StringLongSet(utf16);
    EXPECT_EQ(std::string(back.c_str()), long8);

    char shortText[kViewTextSize];
    // Writing the 401 units into a short text cuts them back to 259 bytes.
    Msg(0x08000001, shortText).StringSet(utf16);
    EXPECT_EQ(strlen(shortText), 259u);

    // A wrong-kind read empties the target instead of leaving the 401 units from before.
    Msg(0x0A000001, "wrong kind").StringLongGet(utf16);
    EXPECT_EQ(utf16.GetLength(), 0u);
}

TEST(ViewMessage, TextArraysAreCountedUpToTheNull) {
    const char* three[] = {"a", "bb", "ccc", nullptr};
    LArray<LStringShortTemplate<char>> texts;
    // The count stops at the first null, and entries keep their order.
    EXPECT_EQ(Msg(0x36000001, three).StringArrNullTermGet(texts), 3);
    EXPECT_STREQ(texts[2].c_str(), "ccc");
    const char* none[] = {nullptr};
    // An empty list gives 0 and leaves the array invalid, and a missing list also gives 0.
    EXPECT_EQ(Msg(0x36000001, none).StringArrNullTermGet(texts), 0);
    EXPECT_FALSE(texts.IsValid());
    EXPECT_EQ(LViewMessage(0x36000001, 0, 0).StringArrNullTermGet(texts), 0);
}

TEST(ViewMessage, ColourWithoutAPointerIsWhite) {
    FakeColor colour(1, 2, 3);
    // With no pointer the output becomes white, overwriting (1,2,3).
    LViewMessage(0x16000101, 0, 0).ColorGet(colour);
    EXPECT_EQ(colour, FakeColor(255, 255, 255));
    const FakeColor red(255, 0, 0);
    Msg(0x16000101, &red).ColorGet(colour);
    EXPECT_EQ(colour, red);
    colour = FakeColor(1, 2, 3);
    Msg(0x0E000101, &red).ColorGet(colour);  // not a colour message
    // A non-colour message also gives white rather than leaving the old value.
    EXPECT_EQ(colour, FakeColor(255, 255, 255));
}

TEST(ViewMessage, SecondWordCarriesAnIndexOrNothing) {
    // A zero second word reads as -1. Otherwise Int2Get reads the int it points to, and Data2Get
    // returns that pointer.
    EXPECT_EQ(LViewMessage(0x0A000001, 0, 0).Int2Get(), -1);
    const int index = 4;
    LViewMessage withIndex(0x0A000001, 0, LViewPointerWord(&index));
    EXPECT_EQ(withIndex.Int2Get(), 4);
    EXPECT_EQ(withIndex.Data2Get<const int>(), &index);
}

TEST(ViewMessage, DataRecordsAreCheckedBySizeThenKind) {
    using Box = LBoundingBox2T<float>;
    const Box box(1, 2, 3, 4);
    {
        // The size in data2 is checked before the kind: a wrong size fails as WrongSize, and a
        // right-sized get read as a set fails as WrongKind.
        LViewMessage m = Msg(0x12000101, &box, sizeof(Box));
        ASSERT_NE(m.DataGet<const Box>(), nullptr);
        EXPECT_EQ(*m.DataGet<const Box>(), box);
    }
    {
        LViewMessage m = Msg(0x12000101, &box, 8);  // wrong size
        EXPECT_EQ(m.DataGet<const Box>(), nullptr);
        EXPECT_EQ(m.result, LViewMessage::kResultWrongSize);
    }
    {
        LViewMessage m = Msg(0x10000102, &box, sizeof(Box));  // a get, read as a set
        EXPECT_EQ(m.DataGet<const Box>(), nullptr);
        EXPECT_EQ(m.result, LViewMessage::kResultWrongKind);
        // The direct getter skips the size check but still refuses the wrong kind.
        EXPECT_EQ(m.DataGetDirect<const Box>(), nullptr);
    }
    Box answer;
    // DataSet copies the record into the sender's buffer and returns kResultNew.
    EXPECT_EQ(Msg(0x10000102, &answer, sizeof(Box)).DataSet(box), LViewMessage::kResultNew);
    EXPECT_EQ(answer, box);
    Box untouched;
    EXPECT_EQ(Msg(0x10000102, &untouched, 4).DataSet(box), LViewMessage::kResultWrongSize);
    EXPECT_EQ(Msg(0x12000102, &untouched, sizeof(Box)).DataSet(box), LViewMessage::kResultWrongKind);
    // Failed writes leave the buffer default-constructed.
    EXPECT_EQ(untouched, Box());
    // Without the size check, for records that carry no size.
    EXPECT_EQ(Msg(0x10000102, &untouched, 0).DataSetDirect(box), LViewMessage::kResultNew);
    EXPECT_EQ(untouched, box);
    // The templated DataSet returns the sender's own record for writing in place.
    Box* writable = Msg(0x10000102, &answer, sizeof(Box)).DataSet<Box>();
    EXPECT_EQ(writable, &answer);
}

TEST(ViewEvent, PositionsComeFromTheWordsOrTheRecord) {
    // A click carries its position in the two words. Offsets and setters change those words.
    LViewEvent click(kViewEvLButtonDown, 10, 20);
    EXPECT_EQ(click.PosXGet(), 10);
    EXPECT_EQ(click.PosYGet(), 20);
    click.PosXOffset(-4);
    click.PosYSet(3);
    EXPECT_EQ(click.PosXGet(), 6);
    EXPECT_EQ(click.PosYGet(), 3);

    LViewEventMouseWheelData wheel(-120);
    wheel.pos.Set(30, 40);
    // A wheel event carries a pointer to its record and the record's size. Its position lives in
    // the record.
    LViewEvent scroll(kViewEvMouseWheel, LViewPointerWord(&wheel), sizeof(wheel));
    EXPECT_EQ(scroll.PosXGet(), 30);
    scroll.PosXOffset(-5);
    scroll.PosYOffset(-5);
    EXPECT_EQ(wheel.pos.x, 25) << "offsets move the record itself";
    EXPECT_EQ(wheel.pos.y, 35);
    ASSERT_NE(scroll.DataGet<LViewEventMouseWheelData>(), nullptr);
    EXPECT_EQ(scroll.DataGet<LViewEventMouseWheelData>()->delta, -120);
    EXPECT_EQ(scroll.DataGet<LViewEventMouseHWheelData>()->delta, -120) << "same size, same record";
    // With no pointer, the position reads as 0.
    EXPECT_EQ(LViewEvent(kViewEvMouseWheel, 0, sizeof(wheel)).PosXGet(), 0);
    LViewEvent wrongSize(kViewEvMouseWheel, LViewPointerWord(&wheel), 4);
    EXPECT_EQ(wrongSize.DataGet<LViewEventMouseWheelData>(), nullptr);
    EXPECT_EQ(wrongSize.result, LViewMessage::kResultWrongSize);
}

TEST(ViewEvent, WheelRecordsStartAtTheOriginAndTheHorizontalDeltaIsNegated) {
    const LViewEventMouseWheelData vertical(15);
    const LViewEventMouseHWheelData horizontal(15);
    EXPECT_EQ(vertical.delta, 15);
    EXPECT_EQ(horizontal.delta, -15);
    EXPECT_EQ(vertical.pos.x, 0);
    EXPECT_EQ(horizontal.pos.y, 0);
}

TEST(ViewEvent, AccessorsThatDoNotFitThePayloadAnswerZero) {
    // A position read on a key event answers 0 and marks the record WrongKind.
    LViewEvent key(kViewEvKeyDown, 0x24000000, 1);
    EXPECT_EQ(key.PosXGet(), 0);
    EXPECT_EQ(key.result, LViewMessage::kResultWrongKind);
    // A fresh event is used so the result starts at kResultNew, unmarked by the failed read above.
    LViewEvent key2(kViewEvKeyDown, 0x24000000, 1);
    const LKey got = key2.KeyGet();
    EXPECT_EQ(static_cast<unsigned>(got), 0x24000000u);
    EXPECT_TRUE(got.HasCapsLock());
    EXPECT_EQ(key2.result, LViewMessage::kResultNew);

    // A size event holds width and height in its two words.
    LViewEvent size(kViewEvSize, 400, 300);
    EXPECT_EQ(size.WidthGet(), 400);
    EXPECT_EQ(size.HeightGet(), 300);
    EXPECT_EQ(static_cast<unsigned>(size.KeyGet()), 0u);
    EXPECT_EQ(size.result, LViewMessage::kResultWrongKind);

    LViewEvent click(kViewEvLButtonDown, 1, 2);
    EXPECT_EQ(click.WidthGet(), 0);
    EXPECT_EQ(click.DataGet<int>(), nullptr);
    EXPECT_EQ(click.result, LViewMessage::kResultWrongKind);
    // Mouse-out goes only to the view itself, and char events follow the keyboard.
    EXPECT_EQ(LViewEvent(kViewEvMouseOut, 0, 0).PropagationModeGet(), LViewEvent::kPropagationSelf);
    EXPECT_EQ(LViewEvent(kViewEvChar, 0, 0).PropagationModeGet(), LViewEvent::kPropagationKeyboard);
}

}  // namespace

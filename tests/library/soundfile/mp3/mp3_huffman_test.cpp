/*
 * Checks the decoder's Huffman lookup tables against the published code tables. Each code table
 * must be a complete prefix code, and walking its lookup table over every code word, whatever bits
 * follow, must give that code's value and length. The escape tables must share the lookup tables
 * of table 16 or 24 and carry their linbits.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "library/soundfile/mp3/mp3_huffman.h"
#include "library/soundfile/mp3/mp3_source.h"

namespace {

// Walks a lookup table over the bits of `code` (left-aligned in 32 bits,
// then zeros): the value and the bits it took.
struct Decoded {
    int value;
    int bits;
};

// A negative entry points to a subtable. The low 4 bits of the negated entry say how many more
// bits index it, and the rest gives where it starts, so an entry of -0x53 would mean 3 more bits
// into a subtable at 5. A non-negative entry holds the value in its low 8 bits and, above them,
// the bits used at this last level, which are added to those consumed by earlier levels.
Decoded Walk(const LMP3HuffmanTable& table, uint32_t stream) {
    int consumed = 0;
    int levelBits = table.rootBits;
    int entry = table.entries[stream >> (32 - levelBits)];
    while (entry < 0) {
        consumed += levelBits;
        stream <<= levelBits;
        levelBits = (-entry) & 15;
        entry = table.entries[((-entry) >> 4) + int(stream >> (32 - levelBits))];
    }
    return {entry & 0xFF, consumed + (entry >> 8)};
}

// Each published code table must be a complete prefix code (as the
// standard's are), so a mistyped code word or length shows here.
void ExpectCompletePrefixCode(const LMP3HuffmanCodeTable& codes) {
    double kraft = 0.0;
    for (int i = 0; i < codes.count; ++i) {
        // A complete code has a Kraft sum of exactly 1: lengths 1, 2 and 2 give 1/2 + 1/4 + 1/4.
        kraft += 1.0 / double(1u << codes.lengths[i]);
        for (int j = 0; j < codes.count; ++j) {
            if (i == j || codes.lengths[j] > codes.lengths[i]) continue;
            // Code i is cut to code j's length. For code 1011 of 4 bits and code 10 of 2 bits, the
            // shift by 2 gives 10 and the check fails. Equal lengths compare whole codes, so
            // duplicates are caught too.
            const uint32_t prefix = uint32_t(codes.codes[i]) >> (codes.lengths[i] - codes.lengths[j]);
            EXPECT_NE(prefix, codes.codes[j]) << "code " << i << " starts with code " << j;
        }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
}

void ExpectDecodesEveryCode(const LMP3HuffmanTable& table, const LMP3HuffmanCodeTable& codes, bool pairs) {
    int columns = 1;
    while (columns * columns < codes.count) ++columns;
    for (int i = 0; i < codes.count; ++i) {
        SCOPED_TRACE(i);
        const int expected = pairs ? (i / columns) * 16 + i % columns : i;
        const uint32_t left = uint32_t(codes.codes[i]) << (32 - codes.lengths[i]);
        // The bits after the code must not matter.
        for (uint32_t tail : {0u, 0xFFFFFFFFu >> codes.lengths[i], 0x55555555u >> codes.lengths[i]}) {
            const Decoded decoded = Walk(table, left | tail);
            EXPECT_EQ(decoded.value, expected);
            EXPECT_EQ(decoded.bits, codes.lengths[i]);
        }
    }
}

TEST(MP3Huffman, PublishedTablesArePrefixCodesAndDecodeEveryValue) {
    for (int select = 0; select < 32; ++select) {
        SCOPED_TRACE(select);
        const LMP3HuffmanCodeTable codes = LMP3GetPublishedHuffmanCodes(select);
        const LMP3HuffmanTable& table = HuffmanCodeTableIndex[select];
        if (codes.count == 0) {
            // Tables 0, 4 and 14 code nothing: every value is 0.
            EXPECT_EQ(table.entries, nullptr);
            continue;
        }
        ExpectCompletePrefixCode(codes);
        ExpectDecodesEveryCode(table, codes, true);
    }
    for (int table = 0; table < 2; ++table) {
        SCOPED_TRACE(table == 0 ? "count1 A" : "count1 B");
        const LMP3HuffmanCodeTable codes = LMP3GetPublishedCount1Codes(table);
        ExpectCompletePrefixCode(codes);
        ExpectDecodesEveryCode(table == 0 ? HuffmanCodeTableA : HuffmanCodeTableB, codes, false);
    }
}

TEST(MP3Huffman, EscapeTablesShareTheirCodes) {
    for (int select = 16; select < 32; ++select) {
        SCOPED_TRACE(select);
        const int first = select < 24 ? 16 : 24;
        EXPECT_EQ(HuffmanCodeTableIndex[select].entries, HuffmanCodeTableIndex[first].entries);
    }
    const int linbits[16] = {1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    for (int select = 0; select < 32; ++select) {
        EXPECT_EQ(LMP3Source::linbits_table[select], select < 16 ? 0 : linbits[select - 16]) << select;
    }
}

}  // namespace

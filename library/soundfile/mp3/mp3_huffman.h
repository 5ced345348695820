#pragma once
// The Huffman tables of layer III: the 32 big-value tables (pairs x, y with
// their escape bits) and the two count1 tables A and B (quadruples v w x y).
//
// The published code tables (code word and length of every value) are
// turned at compile time into lookup tables: the next `rootBits` bits of the
// stream index the first level; an entry of 0 or more is a value, holding the
// bits it consumes in its upper byte and the value (x × 16 + y, or v w x y)
// in its lower byte; a negative entry -e leads to a further level of
// 2^(e & 15) entries at offset e >> 4 of the same table, after the bits of
// the current level are consumed.

#include <cstdint>

struct LMP3HuffmanTable {
    const int16_t* entries;  // null: every value is 0 and no bit is read
    int rootBits;
};

// By table_select 0..31: tables 4 and 14 read as table 0, tables 16 to 23
// share one code and tables 24 to 31 another (their escape bits are
// LMP3Source::linbits_table).
extern const LMP3HuffmanTable HuffmanCodeTableIndex[32];
extern const LMP3HuffmanTable HuffmanCodeTableA;
extern const LMP3HuffmanTable HuffmanCodeTableB;

// One published code: `length` bits of `code`, the value being its index.
struct LMP3HuffmanCode {
    uint16_t code;
    uint8_t length;
};

// The published codes of one table, for tests: count = 4, 9, 16, 36, 64 or
// 256 values in x-major order (for A and B: 16 values v w x y); null for
// tables without codes (0, 4, 14).
struct LMP3HuffmanCodeTable {
    const uint16_t* codes;
    const uint8_t* lengths;
    int count;
};
LMP3HuffmanCodeTable LMP3GetPublishedHuffmanCodes(int tableSelect);
LMP3HuffmanCodeTable LMP3GetPublishedCount1Codes(int table);

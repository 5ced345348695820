/*
 * Builds MPEG audio layer III frames bit by bit from a FrameSpec so that decoder tests control
 * every field. WriteFrame first packs each granule's scale factors and Huffman-coded lines into
 * one main-data bit stream, noting each granule's bit count. It then writes the header and side
 * information with those counts and appends the main data directly after them. Finally it pads the
 * frame with zeros to its nominal length. BitWriter packs bits most significant first, and
 * FrameOffsets walks the headers of an existing file.
 */
#include "tests/library/soundfile/mp3/mp3_frame_writer.h"

#include <cstdlib>

#include "library/soundfile/mp3/mp3_huffman.h"

namespace mp3_test {

namespace {

// Rates in kbit/s, indexed by the header's 4-bit field; indexes 0 and 15 have no rate.
constexpr int kBitRatesMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kBitRatesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// MPEG-1 sampling rates by the 2-bit index; MPEG-2 halves them.
constexpr int kRates[3] = {44100, 48000, 32000};
// Escape bit counts for each big-value table; tables 0 to 15 have none.
constexpr int kLinbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};

// Integer length without a padding byte: MPEG-1, index 9, 44100 Hz gives 144 × 128000 / 44100 =
// 417.
int FrameLength(bool mpeg1, int bitRateIndex, int sampleRateIndex) {
    const int rate = kRates[sampleRateIndex] >> (mpeg1 ? 0 : 1);
    const int bitRate = 1000 * (mpeg1 ? kBitRatesMpeg1 : kBitRatesMpeg2)[bitRateIndex];
    return (mpeg1 ? 144 : 72) * bitRate / rate;
}

void PutCode(BitWriter& out, const LMP3HuffmanCodeTable& table, int index) {
    out.Put(table.codes[index], table.lengths[index]);
}

// One pair of big values with its escape and sign bits.
void PutPair(BitWriter& out, int table, int x, int y) {
    // Tables are square, so the column count is the smallest square root that covers the code
    // count: 256 codes give 16 columns.
    const LMP3HuffmanCodeTable codes = LMP3GetPublishedHuffmanCodes(table);
    int columns = 1;
    while (columns * columns < codes.count) ++columns;
    const int linbits = kLinbits[table];
    const int ax = std::abs(x);
    const int ay = std::abs(y);
    // With escape bits a value of 15 or more is coded as 15, and the remainder follows in linbits
    // bits. In table 24 (4 linbits), x = -20 gives column 15, then 5 in 4 bits, then a sign bit of
    // 1.
    const int cx = linbits != 0 && ax >= 15 ? 15 : ax;
    const int cy = linbits != 0 && ay >= 15 ? 15 : ay;
    EXPECT_LT(cx, columns) << "value too large for table " << table;
    EXPECT_LT(cy, columns) << "value too large for table " << table;
    PutCode(out, codes, cx * columns + cy);
    // Order is x's escape, x's sign, y's escape, y's sign; zero values get no sign bit.
    if (cx == 15 && linbits != 0) out.Put(unsigned(ax - 15), linbits);
    if (ax != 0) out.Put(x < 0 ? 1 : 0, 1);
    if (cy == 15 && linbits != 0) out.Put(unsigned(ay - 15), linbits);
    if (ay != 0) out.Put(y < 0 ? 1 : 0, 1);
}

void PutQuadruple(BitWriter& out, int table, const int* values) {
    const LMP3HuffmanCodeTable codes = LMP3GetPublishedCount1Codes(table);
    int index = 0;
    // The code index takes one bit per nonzero value, first value highest. Only signs follow, so
    // each count1 line decodes as -1, 0 or +1.
    for (int i = 0; i < 4; ++i) index = (index << 1) | (values[i] != 0 ? 1 : 0);
    PutCode(out, codes, index);
    for (int i = 0; i < 4; ++i) {
        if (values[i] != 0) out.Put(values[i] < 0 ? 1 : 0, 1);
    }
}

// The granule's part 2 (scale factors) and part 3 (Huffman data).
BitWriter GranuleBits(const GranuleSpec& granule) {
    BitWriter out;
    // Each factor is written with its own width; a width of 0 writes nothing.
    for (size_t i = 0; i < granule.scaleFactors.size(); ++i) {
        out.Put(unsigned(granule.scaleFactors[i]), granule.scaleFactorBits[i]);
    }
    // Lines past the end of the vector are written as zero.
    auto line = [&](int i) { return size_t(i) < granule.lines.size() ? granule.lines[size_t(i)] : 0; };
    int i = 0;
    for (; i < 2 * granule.bigValues; i += 2) PutPair(out, granule.table, line(i), line(i + 1));
    // Count1 quadruples follow the big values in steps of 4, so a count that is not a multiple of
    // 4 still writes a whole quadruple.
    for (; i < 2 * granule.bigValues + granule.count1Lines; i += 4) {
        const int quadruple[4] = {line(i), line(i + 1), line(i + 2), line(i + 3)};
        PutQuadruple(out, granule.count1Table, quadruple);
    }
    return out;
}

void PutSideInfo(BitWriter& out, const FrameSpec& spec, const GranuleSpec& granule, int channel, int part23) {
    out.Put(unsigned(part23), 12);
    // A nonnegative bigValuesField is written in place of the real pair count, so the side
    // information can disagree with the coded data.
    out.Put(unsigned(granule.bigValuesField >= 0 ? granule.bigValuesField : granule.bigValues), 9);
    out.Put(unsigned(granule.globalGain), 8);
    // Only the right channel of MPEG-2 intensity stereo splits the 9 bits into an 8-bit
    // scalefac_compress and an intensity-scale bit. MPEG-1 uses 4 bits.
    const bool intensityRight = !spec.mpeg1 && spec.mode == 1 && (spec.modeExtension & 1) != 0 && channel == 1;
    if (spec.mpeg1) {
        out.Put(unsigned(granule.scalefacCompress), 4);
    } else if (intensityRight) {
        out.Put(unsigned(granule.scalefacCompress), 8);
        out.Put(unsigned(granule.intensityScale), 1);
    } else {
        out.Put(unsigned(granule.scalefacCompress), 9);
    }
    // With window switching the side information carries block type, mixed flag, two table selects
    // and three subblock gains, and no region counts. Otherwise it carries three table selects and
    // two region counts.
    if (granule.blockType != 0) {
        out.Put(1, 1);
        out.Put(unsigned(granule.blockType), 2);
        out.Put(unsigned(granule.mixed), 1);
        out.Put(unsigned(granule.table), 5);
        out.Put(unsigned(granule.table), 5);
        for (int window = 0; window < 3; ++window) out.Put(unsigned(granule.subblockGain[window]), 3);
    } else {
        out.Put(0, 1);
        for (int region = 0; region < 3; ++region) out.Put(unsigned(granule.table), 5);
        out.Put(unsigned(granule.region0Count), 4);
        out.Put(unsigned(granule.region1Count), 3);
    }
    // Only MPEG-1 has a preflag bit.
    if (spec.mpeg1) out.Put(unsigned(granule.preflag), 1);
    out.Put(unsigned(granule.scalefacScale), 1);
    out.Put(unsigned(granule.count1Table), 1);
}

}  // namespace

void BitWriter::Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        // A fresh zero byte starts at every multiple of 8 bits. Put(5, 3) on an empty writer gives
        // 0xA0.
        if (m_bits % 8 == 0) m_bytes.push_back(0);
        if (((value >> i) & 1) != 0) m_bytes.back() |= (unsigned char)(0x80 >> (m_bits % 8));
        ++m_bits;
    }
}

Bytes WriteFrame(const FrameSpec& spec) {
    const int channels = spec.mode == 3 ? 1 : 2;
    const int granules = spec.mpeg1 ? 2 : 1;
    BitWriter mainData;
    int part23[2][2] = {};
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            const BitWriter bits = GranuleBits(spec.granules[granule][channel]);
            // Subtracting the shortfall makes the side information claim fewer bits than were
            // written, leaving the last ones outside part2_3_length.
            part23[granule][channel] = bits.GetBitCount() - spec.granules[granule][channel].part23Shortfall;
            const Bytes& bytes = bits.GetBytes();
            // Copies bit by bit because granules end in mid-byte and follow one another without
            // alignment.
            for (int i = 0; i < bits.GetBitCount(); ++i) {
                mainData.Put((bytes[size_t(i / 8)] >> (7 - i % 8)) & 1, 1);
            }
        }
    }

    BitWriter frame;
    frame.Put(0xFFF, 12);
    frame.Put(spec.mpeg1 ? 1 : 0, 1);  // version: 1 MPEG-1, 0 MPEG-2
    frame.Put(1, 2);                   // layer III
    frame.Put(1, 1);                   // no CRC
    frame.Put(unsigned(spec.bitRateIndex), 4);
    frame.Put(unsigned(spec.sampleRateIndex), 2);
    frame.Put(0, 2);  // no padding, private bit
    frame.Put(unsigned(spec.mode), 2);
    frame.Put(unsigned(spec.modeExtension), 2);
    frame.Put(0, 4);  // copyright, original, emphasis

    // main_data_begin is 9 bits in MPEG-1 and 8 in MPEG-2. Since the main data is placed in this
    // frame, 0 is the consistent value, and larger ones point back into the previous frame.
    frame.Put(unsigned(spec.mainDataBegin), spec.mpeg1 ? 9 : 8);
    // Private bits: 5 or 3 in MPEG-1, 1 or 2 in MPEG-2, for mono or stereo.
    frame.Put(0, spec.mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
    if (spec.mpeg1) frame.Put(0, 4 * channels);  // no scale-factor selection
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            PutSideInfo(frame, spec, spec.granules[granule][channel], channel, part23[granule][channel]);
        }
    }
    Bytes bytes = frame.GetBytes();
    const Bytes& data = mainData.GetBytes();
    bytes.insert(bytes.end(), data.begin(), data.end());
    const size_t length = size_t(FrameLength(spec.mpeg1, spec.bitRateIndex, spec.sampleRateIndex));
    EXPECT_LE(bytes.size(), length) << "main data does not fit the frame";
    // Zero padding to the length from FrameLength; since the padding bit is never set, every frame
    // of one spec has the same size.
    bytes.resize(length, 0);
    return bytes;
}

Bytes RepeatFrame(const FrameSpec& spec, int count) {
    const Bytes frame = WriteFrame(spec);
    Bytes file;
    for (int i = 0; i < count; ++i) file.insert(file.end(), frame.begin(), frame.end());
    return file;
}

// Follows headers from first while each begins with the sync bits. It stops at a reserved sampling
// rate, a free-format rate or bit-rate index 15. The padding bit adds one byte, so 128 kbit/s
// frames at 44.1 kHz step by 417 or 418.
std::vector<size_t> FrameOffsets(const Bytes& file, size_t first) {
    std::vector<size_t> offsets;
    size_t at = first;
    while (at + 4 <= file.size() && file[at] == 0xFF && (file[at + 1] & 0xE0) == 0xE0) {
        const bool mpeg1 = (file[at + 1] & 0x08) != 0;
        const bool mpeg25 = (file[at + 1] & 0x18) == 0;
        const int bitRateIndex = file[at + 2] >> 4;
        const int rateIndex = (file[at + 2] >> 2) & 3;
        if (rateIndex == 3 || bitRateIndex == 0 || bitRateIndex == 15) break;
        // MPEG-2.5 quarters the rate, MPEG-2 halves it.
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : (mpeg25 ? 2 : 1));
        const int bitRate = 1000 * (mpeg1 ? kBitRatesMpeg1 : kBitRatesMpeg2)[bitRateIndex];
        const size_t length = size_t((mpeg1 ? 144 : 72) * bitRate / rate + ((file[at + 2] >> 1) & 1));
        offsets.push_back(at);
        // Only the 4 header bytes are checked against the file size, so the last offset may start
        // a frame that is cut short.
        at += length;
    }
    return offsets;
}

}  // namespace mp3_test

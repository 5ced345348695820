/*
 * Checks a Blowfish cipher class and the Base64 helpers it relies on, against published
 * electronic-codebook vectors and against its own round trips. Helpers turn hex strings into
 * 8-byte blocks and split them into two big-endian 32-bit halves for the word-level
 * Blowfish_encipher and Blowfish_decipher calls. They then print the halves back as uppercase hex,
 * so each result compares directly with a vector string. The buffer-level Encode and Decode read
 * each half little-endian, so tests flip the bytes of each half with ReverseHalves before and
 * after. Keys go in either as zero-terminated text through SetKey or as raw bytes through
 * SetKeyBytes, which a small subclass exposes.
 */
#include "library/system/blowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "library/foundation/sized_array.h"
#include "library/foundation/text_encoders.h"
#include "library/system/base64.h"

namespace {

using Block = std::array<unsigned char, 8>;

// Turns each pair of hex digits into one byte, e.g. "0AFF" into 0x0A and 0xFF; a trailing odd
// digit is dropped because the loop needs two characters left.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Gives the tests the byte form of the key schedule, for keys with zero bytes.
class BytesKeyedBlowFish : public LBlowFish {
public:
    using LBlowFish::SetKeyBytes;
    // Lets a vector key with zero bytes, such as the all-zero one, reach the key schedule whole,
    // where the text form would end at its first zero.
    void SetKeyHex(const std::string& hex) {
        const std::string bytes = FromHex(hex);
        SetKeyBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
};

// Callers pass at least 16 hex digits; the first eight decoded bytes fill the block in order.
Block BlockFromHex(const std::string& hex) {
    const std::string bytes = FromHex(hex);
    Block block{};
    memcpy(block.data(), bytes.data(), block.size());
    return block;
}

// The published vectors write each half big-endian; buffers hold them
// little-endian.
Block ReverseHalves(Block block) {
    // Swapping bytes 0 with 3 and 1 with 2 in each half reverses it, so 01 23 45 67 becomes 67 45
    // 23 01; applying it twice restores the block, so one helper converts in both directions.
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
    return block;
}

// Reads four bytes from first as one big-endian word, e.g. 01 23 45 67 gives 0x01234567, the order
// the vector strings use.
unsigned int BigEndianHalf(const Block& block, int first) {
    return (unsigned(block[first]) << 24) | (unsigned(block[first + 1]) << 16) | (unsigned(block[first + 2]) << 8) |
           unsigned(block[first + 3]);
}

// Sixteen uppercase hex digits plus the terminating zero fill the 17 chars; uppercase lets results
// compare as text with the vector strings.
std::string HexOfHalves(unsigned int left, unsigned int right) {
    char text[17];
    snprintf(text, sizeof(text), "%08X%08X", left, right);
    return text;
}

// Works on the two words directly, bypassing the byte order of Encode, so the hex result equals a
// vector's cipher string when the key schedule is right.
std::string Encipher(LBlowFish& cipher, const std::string& plainHex) {
    const Block plain = BlockFromHex(plainHex);
    unsigned int left = BigEndianHalf(plain, 0);
    unsigned int right = BigEndianHalf(plain, 4);
    cipher.Blowfish_encipher(left, right);
    return HexOfHalves(left, right);
}

// Takes a const cipher, so it compiles only while Blowfish_decipher is a const member.
std::string Decipher(const LBlowFish& cipher, const std::string& cipherHex) {
    const Block block = BlockFromHex(cipherHex);
    unsigned int left = BigEndianHalf(block, 0);
    unsigned int right = BigEndianHalf(block, 4);
    cipher.Blowfish_decipher(left, right);
    return HexOfHalves(left, right);
}

// Copies the first eight bytes of a larger buffer so one block of it can be compared with ==.
Block FirstBlock(const unsigned char* bytes) {
    Block block;
    memcpy(block.data(), bytes, block.size());
    return block;
}

TEST(BlowFish, RequiredBufferLengthIsTheNextMultipleOfEight) {
    struct Case {
        unsigned long size, required;
    };
    // Sizes round up to the next multiple of 8 and zero stays zero; the last case shows the result
    // is not cut to 32 bits.
    const Case cases[] = {
        {0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {15, 16}, {16, 16}, {17, 24}, {0xFFFFFFFFUL, 0x100000000UL},
    };
    for (const Case& c : cases) EXPECT_EQ(LBlowFish::GetRequiredBufferLengthBytes(c.size), c.required) << c.size;
}

// One vector: key, plain block and cipher block, each as 16 hex digits.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The published electronic-codebook test vectors of the cipher, each half
// written big-endian.
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

TEST(BlowFish, PublishedVectorsEncipherAndDecipher) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
        // A fresh cipher per vector, so no schedule carries over from the previous key.
        BytesKeyedBlowFish cipher;
        cipher.SetKeyHex(v.key);
        EXPECT_EQ(Encipher(cipher, v.plain), v.cipher);
        // Checking both directions means a decipher that merely undid a wrong encipher still
        // fails.
        EXPECT_EQ(Decipher(cipher, v.cipher), v.plain);
    }
}

TEST(BlowFish, DecodeReadsEachHalfLittleEndian) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
        BytesKeyedBlowFish cipher;
        cipher.SetKeyHex(v.key);
        // Decode is called through a const reference, so it must not change the cipher.
        const LBlowFish& keyed = cipher;
        // Decode reads each 4-byte half little-endian, so the big-endian vector bytes are reversed
        // per half going in, and the expected plain bytes likewise.
        Block buffer = ReverseHalves(BlockFromHex(v.cipher));
        keyed.Decode(buffer.data(), buffer.size());
        EXPECT_EQ(buffer, ReverseHalves(BlockFromHex(v.plain)));
    }
    // Read big-endian, the same bytes are another block altogether.
    BytesKeyedBlowFish cipher;
    cipher.SetKeyHex(kVectors[0].key);
    Block buffer = BlockFromHex(kVectors[0].cipher);
    // Without reversing, the same bytes are read as a different pair of words, so the output
    // differs from the plain bytes.
    cipher.Decode(buffer.data(), buffer.size());
    EXPECT_NE(buffer, BlockFromHex(kVectors[0].plain));
}

// Keys of 1 to 24 bytes, all beginnings of one key, on one plain block.
TEST(BlowFish, KeysOfEveryLengthUpToTwentyFourBytes) {
    // The byte at index 16 is zero, so only prefixes of 1 to 16 bytes can also be given as text;
    // longer ones are checked through SetKeyBytes alone.
    const std::string fullKey = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    struct Case {
        size_t length;
        const char* cipher;
    };
    const Case cases[] = {
        {1, "F9AD597C49DB005E"},
        {2, "E91D21C1D961A6D6"},
        {3, "E9C2B70A1BC65CF3"},
        {4, "BE1E639408640F05"},
        {5, "B39E44481BDB1E6E"},
        {6, "9457AA83B1928C0D"},
        {7, "8BB77032F960629D"},
        {8, "E87A244E2CC85E82"},
        {9, "15750E7A4F4EC577"},
        {10, "122BA70B3AB64AE0"},
        {11, "3A833C9AFFC537F6"},
        {12, "9409DA87A90F6BF2"},
        {13, "884F80625060B8B4"},
        {14, "1F85031C19E11968"},
        {15, "79D9373A714CA34F"},
        {16, "93142887EE3BE15C"},
        {17, "03429E838CE2D14B"},
        {18, "A4299E27469FF67B"},
        {19, "AFD5AED1C1BC96A8"},
        {20, "10851C0E3858DA9F"},
        {21, "E6F51ED79B9DB21F"},
        {22, "64A6E14AFD36B46F"},
        {23, "80C7D7D45A5479AD"},
        {24, "05044B62FA52D080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        BytesKeyedBlowFish bytesKeyed;
        // The length is passed apart from the bytes, so each prefix is keyed from the same string
        // without copying.
        bytesKeyed.SetKeyBytes(reinterpret_cast<const unsigned char*>(fullKey.data()), c.length);
        EXPECT_EQ(Encipher(bytesKeyed, "FEDCBA9876543210"), c.cipher);
        // Up to its first zero byte the key can also be given as text.
        const std::string text = fullKey.substr(0, c.length);
        // c_str would end the text key at the zero byte, giving a shorter, different key.
        if (text.find('\0') != std::string::npos) continue;
        LBlowFish textKeyed;
        textKeyed.SetKey(text.c_str());
        EXPECT_EQ(Encipher(textKeyed, "FEDCBA9876543210"), c.cipher);
    }
}

TEST(BlowFish, TextKeysRoundTrip) {
    const std::string longKey(100, 'k');
    // Keys cover one byte, UTF-8 bytes above 0x7F, spaces, and 100 characters, more than the 72
    // bytes the schedule uses.
    const char* keys[] = {"a", "password", "Gr\xC3\xBC\xC3\x9F" "e", "a key with spaces", longKey.c_str()};
    const char* blocks[] = {"0000000000000000", "FFFFFFFFFFFFFFFF", "0123456789ABCDEF", "8000000000000001"};
    for (const char* key : keys) {
        LBlowFish cipher;
        cipher.SetKey(key);
        for (const char* block : blocks) {
            SCOPED_TRACE(std::string(key) + " " + block);
            const std::string enciphered = Encipher(cipher, block);
            // A cipher that returned its input would still round-trip, so the output must also
            // differ from the block.
            EXPECT_NE(enciphered, block);
            EXPECT_EQ(Decipher(cipher, enciphered), block);
        }
    }
}

TEST(BlowFish, EmptyKeyLeavesTheStateAsItWas) {
    LBlowFish cipher;
    cipher.SetKey("secret");
    const std::string before = Encipher(cipher, "0123456789ABCDEF");
    // An empty text key and, below, a zero-length byte key both keep the previous schedule, so
    // enciphering still matches the result under "secret".
    cipher.SetKey("");
    EXPECT_EQ(Encipher(cipher, "0123456789ABCDEF"), before);

    BytesKeyedBlowFish bytes;
    bytes.SetKey("secret");
    bytes.SetKeyBytes(reinterpret_cast<const unsigned char*>("ignored"), 0);
    EXPECT_EQ(Encipher(bytes, "0123456789ABCDEF"), before);
}

TEST(BlowFish, OnlyTheFirstSeventyTwoKeyBytesCount) {
    std::string key;
    // 72 distinct nonzero characters, '!' through 'h', so c_str passes every one of them.
    for (int i = 0; i < 72; ++i) key.push_back(static_cast<char>('!' + i));
    LBlowFish exact;
    exact.SetKey(key.c_str());
    LBlowFish longer;
    longer.SetKey((key + "and more bytes after them").c_str());
    LBlowFish shorter;
    shorter.SetKey(key.substr(0, 71).c_str());
    const char* blocks[] = {"0000000000000000", "0123456789ABCDEF", "FFFFFFFFFFFFFFFF"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        // Bytes after the 72nd change nothing, while dropping the 72nd changes the result, so
        // exactly 72 bytes count.
        EXPECT_EQ(Encipher(longer, block), Encipher(exact, block));
        EXPECT_NE(Encipher(shorter, block), Encipher(exact, block));
    }
}

TEST(BlowFish, DecodeDeciphersEachBlockOnItsOwn) {
    BytesKeyedBlowFish cipher;
    cipher.SetKeyHex("0123456789ABCDEF");
    // Under this key the vectors give 245946885754369A for the all-zero plain block and
    // 61F9C3802281B096 for 1111111111111111; both are reversed per half for Decode.
    const Block zeroEnciphered = ReverseHalves(BlockFromHex("245946885754369A"));
    const Block other = ReverseHalves(BlockFromHex("61F9C3802281B096"));

    unsigned char same[16];
    memcpy(same, zeroEnciphered.data(), 8);
    memcpy(same + 8, zeroEnciphered.data(), 8);
    // Two equal enciphered blocks both come back as zeros, since each block is deciphered alone.
    cipher.Decode(same, sizeof(same));
    EXPECT_EQ(FirstBlock(same), Block{});
    EXPECT_EQ(FirstBlock(same + 8), Block{}) << "equal blocks decipher alike: no chaining";

    // Another first block leaves the second one's plain text as it was.
    unsigned char changed[16];
    memcpy(changed, other.data(), 8);
    memcpy(changed + 8, zeroEnciphered.data(), 8);
    cipher.Decode(changed, sizeof(changed));
    EXPECT_NE(FirstBlock(changed), Block{});
    EXPECT_EQ(FirstBlock(changed + 8), Block{});
}

TEST(BlowFish, DecodeTakesWholeBlocksUpToTheRoundedSize) {
    BytesKeyedBlowFish cipher;
    cipher.SetKeyHex("0123456789ABCDEF");
    const Block zeroEnciphered = ReverseHalves(BlockFromHex("245946885754369A"));
    struct Case {
        unsigned long size;
        int blocksDeciphered;
    };
    // Decode rounds the size up to whole blocks: 1 and 7 still decipher the first block, 9
    // deciphers two, and 0 none.
    const Case cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 1}, {9, 2}, {16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        unsigned char buffer[16];
        memcpy(buffer, zeroEnciphered.data(), 8);
        memcpy(buffer + 8, zeroEnciphered.data(), 8);
        // The buffer must hold the rounded size, because Decode writes whole blocks past a smaller
        // size.
        ASSERT_LE(LBlowFish::GetRequiredBufferLengthBytes(c.size), sizeof(buffer));
        cipher.Decode(buffer, c.size);
        // A deciphered block reads all zeros; an untouched one keeps its enciphered bytes.
        EXPECT_EQ(FirstBlock(buffer) == Block{}, c.blocksDeciphered >= 1);
        EXPECT_EQ(FirstBlock(buffer + 8) == Block{}, c.blocksDeciphered >= 2);
    }
}

}  // namespace

TEST(BlowFish, EncodeReadsEachHalfLittleEndianAndUndoesDecode) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
        BytesKeyedBlowFish cipher;
        cipher.SetKeyHex(v.key);
        // Encode reads and writes each half little-endian, the mirror of Decode, so vector bytes
        // are reversed per half here too.
        Block buffer = ReverseHalves(BlockFromHex(v.plain));
        cipher.Encode(buffer.data(), buffer.size());
        EXPECT_EQ(buffer, ReverseHalves(BlockFromHex(v.cipher)));
    }
    // The block of the bytes 0 to 7: the left word is 0x03020100.
    BytesKeyedBlowFish cipher;
    cipher.SetKeyHex("0123456789ABCDEF");
    // Bytes 0 to 7 read little-endian give left 0x03020100 and right 0x07060504; enciphering those
    // words directly and writing them back little-endian must equal what Encode leaves in the
    // buffer.
    Block counting = {0, 1, 2, 3, 4, 5, 6, 7};
    unsigned int left = 0x03020100;
    unsigned int right = 0x07060504;
    cipher.Blowfish_encipher(left, right);
    cipher.Encode(counting.data(), counting.size());
    EXPECT_EQ(counting, ReverseHalves(BlockFromHex(HexOfHalves(left, right))));
}

TEST(BlowFish, EncodeTakesBlocksThatStartBelowTheSize) {
    LBlowFish cipher;
    cipher.SetKey("key");
    struct Case {
        unsigned long size;
        int blocksEnciphered;
    };
    // The buffer starts zeroed, so an enciphered block is nonzero and an untouched one stays zero;
    // the third block shows nothing past the rounded size is written.
    const Case cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        unsigned char buffer[24] = {};
        cipher.Encode(buffer, c.size);
        EXPECT_EQ(FirstBlock(buffer) != Block{}, c.blocksEnciphered >= 1);
        EXPECT_EQ(FirstBlock(buffer + 8) != Block{}, c.blocksEnciphered >= 2);
        EXPECT_EQ(FirstBlock(buffer + 16), Block{});
        // Decode with the same size brings every enciphered block back to zeros.
        cipher.Decode(buffer, c.size);
        EXPECT_EQ(FirstBlock(buffer), Block{});
        EXPECT_EQ(FirstBlock(buffer + 8), Block{});
    }
}

TEST(BlowFish, TextsEncipherIntoBlocksThatHoldTheirZero) {
    struct Case {
        size_t length;
        size_t base64Length;
        const char* ending;
    };
    // 8 bytes give 12 characters ending in one '=', 16 bytes 24 with "==".
    const Case cases[] = {{0, 12, "="}, {6, 12, "="}, {7, 12, "="}, {8, 24, "=="}, {15, 24, "=="}, {16, 32, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        LBlowFish cipher;
        cipher.SetKey("cobaltriverjam604");
        LStringLongTemplate<char> encoded;
        // Length plus the terminating zero is rounded up to whole blocks, so 7 characters still
        // fit one block and 8 already need two.
        cipher.StringEncodeBase64(encoded, std::string(c.length, 'p').c_str());
        EXPECT_EQ(encoded.GetLength(), c.base64Length);
        const std::string text = encoded.c_str();
        EXPECT_EQ(text.substr(text.size() - strlen(c.ending)), c.ending);
        // Padding appears only at the end: the count of '=' equals the ending's length.
        EXPECT_EQ(std::count(text.begin(), text.end(), '='), std::ptrdiff_t(strlen(c.ending))) << text;
    }
}

TEST(BlowFish, TextsOfUpTo259CharactersComeBackAndEncipherAlike) {
    LBlowFish cipher;
    cipher.SetKey("another key");
    for (size_t length = 0; length <= 259; ++length) {
        SCOPED_TRACE(length);
        std::string text;
        for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('!' + (i * 7) % 90));
        LStringLongTemplate<char> encoded;
        cipher.StringEncodeBase64(encoded, text.c_str());
        // Length plus the zero is rounded up to a multiple of 8, then four characters per three
        // bytes and one padded group for a remainder; 10 characters give 16 bytes, 5 full groups
        // and one padded, so 24.
        EXPECT_EQ(encoded.GetLength(), (length + 8) / 8 * 8 / 3 * 4 + ((length + 8) / 8 * 8 % 3 != 0 ? 4 : 0));
        // The whole output equals its prefix before any '\r', so no carriage return appears.
        EXPECT_EQ(encoded.c_str(), std::string(encoded.c_str()).substr(0, std::string(encoded.c_str()).find('\r')))
            << "no line breaks";

        // 353 chars: 259 characters and the zero round to 264 bytes, 352 Base64 characters, plus
        // the terminator.
        char buffer[353];
        cipher.StringEncodeBase64(buffer, text.c_str());
        EXPECT_STREQ(buffer, encoded.c_str()) << "both forms and every call encipher alike";

        LStringLongTemplate<char> decoded;
        cipher.StringDecodeBase64(decoded, encoded.c_str());
        EXPECT_EQ(decoded.c_str(), text);
        // 260 chars hold the longest text, 259 characters, and its zero.
        char small[260];
        cipher.StringDecodeBase64(small, encoded.c_str());
        EXPECT_EQ(std::string(small), text);
    }
}

TEST(BlowFish, BufferFormsCutTheirTexts) {
    LBlowFish cipher;
    cipher.SetKey("key");
    const std::string longText(300, 'x');
    char encoded[353];
    cipher.StringEncodeBase64(encoded, longText.c_str());
    EXPECT_EQ(strlen(encoded), 352u) << "263 characters and the zero: 264 bytes";
    LStringLongTemplate<char> whole;
    cipher.StringDecodeBase64(whole, encoded);
    // The string decoder returns every one of the 263 characters the buffer encoder kept.
    EXPECT_EQ(whole.c_str(), longText.substr(0, 263));
    char cut[260];
    cipher.StringDecodeBase64(cut, encoded);
    // The buffer decoder keeps at most 259 characters, which with the zero fill the 260 chars of
    // cut.
    EXPECT_EQ(std::string(cut), longText.substr(0, 259));
}

TEST(BlowFish, DecodingKeepsALastPartialBlockAsDecoded) {
    LBlowFish cipher;
    cipher.SetKey("key");
    // Twelve bytes: one whole block and four bytes that are not enciphered.
    const unsigned char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 'a', 'b', 'c', 'd'};
    unsigned char enciphered[12];
    memcpy(enciphered, bytes, sizeof bytes);
    // Only the first block is enciphered; decoding deciphers whole blocks and passes the last four
    // bytes through as they were.
    cipher.Encode(enciphered, 8);
    LStringLongTemplate<char> base64;
    LBase64Encode(enciphered, sizeof enciphered, base64, kBase64NoLineBreaks);
    LStringLongTemplate<char> decoded;
    cipher.StringDecodeBase64(decoded, base64.c_str());
    EXPECT_EQ(std::string(decoded.c_str()), std::string("\x01\x02\x03\x04\x05\x06\x07\x08" "abcd"));
}

TEST(Base64Decode, CharactersOfTheAlphabet) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Each alphabet character maps to its position, 0 to 63.
    for (size_t i = 0; i < alphabet.size(); ++i) EXPECT_EQ(DecodeBase64Char(alphabet[i]), int(i)) << alphabet[i];
    // Padding, line breaks, space, URL-safe characters, zero and bytes from 0x80 all map to -1.
    for (int c : {int('='), int('\r'), int('\n'), int(' '), int('-'), int('_'), int('.'), 0, 0x80, 0xFF}) EXPECT_EQ(DecodeBase64Char(c), -1) << c;
}

TEST(Base64Decode, SkipsWhatIsOutsideTheAlphabet) {
    struct Case {
        const char* text;
        size_t length;
        std::string bytes;
    };
    const std::string four("\xDE\xAD\xBE\xEF", 4);
    // Characters outside the alphabet are skipped, padding is optional, a lone character yields no
    // byte, the length limits how far it reads, and a zero character ends the text even within the
    // length.
    const Case cases[] = {
        {"3q2+7w==", 8, four},
        {"3q2+7w", 6, four},
        {"3q\r\n2+7w==", 10, four},
        {" 3 q 2 + 7 w ", 13, four},
        {"TWFu", 4, "Man"},
        {"TWE=", 4, "Ma"},
        {"TQ==", 4, "M"},
        {"T", 1, ""},
        {"TWFuTQ", 6, "ManM"},
        {"TWFuTWFu", 4, "Man"},
        {"TWFu\0TWFu", 9, "Man"},
        {"", 0, ""},
        {"====", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LSizedArray<unsigned char> bytes;
        LBase64Decode(c.text, c.length, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), bytes.GetSize()), c.bytes);
    }
    LSizedArray<unsigned char> none;
    // A null text with a nonzero length yields no bytes.
    LBase64Decode<char>(nullptr, 10, none);
    EXPECT_EQ(none.GetSize(), 0u);
    const wchar_t wide[] = L"TWFu";
    // Wide characters decode the same way as narrow ones.
    LBase64Decode(wide, 4, none);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(none.get()), none.GetSize()), "Man");
}

TEST(Base64Decode, UndoesTheEncoderForEveryLength) {
    // Plain, no-line-break and no-padding encodings all come back, so the decoder needs neither
    // line breaks nor padding.
    for (unsigned int flags : {0u, kBase64NoLineBreaks, kBase64NoFill}) {
        for (size_t size = 0; size < 200; ++size) {
            SCOPED_TRACE(std::to_string(flags) + " " + std::to_string(size));
            std::string bytes;
            // Sizes 0 to 199 cover every remainder modulo 3, and i*37+11 spreads the bytes over
            // many values.
            for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
            LStringLongTemplate<char> text;
            LBase64Encode(bytes.data(), bytes.size(), text, flags);
            LSizedArray<unsigned char> decoded;
            LBase64Decode(text.c_str(), text.GetLength(), decoded);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.get()), decoded.GetSize()), bytes);
        }
    }
}

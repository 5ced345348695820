#pragma once
// What a DCT dictation file holds besides its header: creator strings, a
// date, a text, attachments and the audio blocks (each a complete WAV file).
// The metadata and the audio may be enciphered with Blowfish under a
// password, whose 8-bit checksum the header stores.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"
#include "library/foundation/string_long.h"
#include "library/system/files/file.h"
#include "library/system/info/date_time.h"

class LDCTByteArray : public LListable {
public:
    LSizedArray<unsigned char> data;
};

// One audio block: the bytes of a WAV file.
class LDCTAudioData : public LDCTByteArray {};

class LDCTMetaDataWrite {
public:
    class Attachment : public LDCTByteArray {
    public:
        char name[kLPathSize] = {};
    };

    struct Creator {
        static constexpr int kCount = 10;
        char strings[kCount][kLPathSize] = {};
    };

    LDCTMetaDataWrite();
    virtual ~LDCTMetaDataWrite() = default;
    LDCTMetaDataWrite(const LDCTMetaDataWrite&) = delete;
    LDCTMetaDataWrite& operator=(const LDCTMetaDataWrite&) = delete;

    // Back to the values of construction; the date becomes now again.
    virtual void Reset();

    uint32_t valueA = 0;
    uint32_t valueB = 0;
    bool headerOnly = false;
    Creator creator;
    char furtherString[kLPathSize] = {};
    LDateTime date;
    uint8_t byteValue = 50;
    LStringLongTemplate<char> text;
    LList<Attachment> attachments;
};

// How far an enciphered file could be read.
enum LDCTEncryptionState : int {
    kLDCTEncryptionUnread = -1,     // not read yet, or a header-only file
    kLDCTEncryptionNone = 0,
    kLDCTEncryptionNoPassword = 1,  // reading stopped after the byte value
    kLDCTEncryptionDeciphering = 2,
    kLDCTEncryptionWrongPassword = 3,
};

class LDCTMetaDataRead : public LDCTMetaDataWrite {
public:
    void Reset() override;

    uint16_t formatVersion = 0;
    uint32_t fileLength = 0;
    int encryptionState = kLDCTEncryptionUnread;
};

// The sum of the password's bytes, modulo 256.
uint8_t LDCTEncryptionChecksumCalculate(const char* password);

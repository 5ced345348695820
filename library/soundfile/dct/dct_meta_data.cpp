/*
 * Resets the DCT metadata to its constructed values and computes the password checksum that an
 * enciphered file's header stores.
 */
#include "library/soundfile/dct/dct_meta_data.h"

#include <cstring>

LDCTMetaDataWrite::LDCTMetaDataWrite() : date(LDateTime::Now()) {}

void LDCTMetaDataWrite::Reset() {
    valueA = 0;
    valueB = 0;
    headerOnly = false;
    creator = Creator();
    furtherString[0] = 0;
    date = LDateTime::Now();
    byteValue = 50;
    text.Clear();
    attachments.Clear();
}

void LDCTMetaDataRead::Reset() {
    LDCTMetaDataWrite::Reset();
    formatVersion = 0;
    fileLength = 0;
    encryptionState = kLDCTEncryptionUnread;
}

uint8_t LDCTEncryptionChecksumCalculate(const char* password) {
    uint8_t sum = 0;
    // The uint8_t sum wraps, so bytes 200 and 100 give 44.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(password); *p != 0; ++p) sum += *p;
    return sum;
}

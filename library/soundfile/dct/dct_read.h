#pragma once
// Reading DCT dictation files: a little-endian header (version 0 to 3, the
// file's length, flags, two values), the metadata, and the audio blocks.
// Enciphered files (version 2 and later, flag bit 1) are deciphered with
// Blowfish keyed by the password, each 8-byte group on its own; without a
// password reading stops after the metadata that is stored in the clear.
//
// Every length in the file is checked against the bytes left before
// anything is allocated for it, so a damaged file fails with "File read
// failed" instead of asking for gigabytes.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/soundfile/dct/dct_meta_data.h"
#include "library/system/blowfish.h"
#include "library/system/files/file_ref.h"
#include "library/system/threads/process_interface.h"

// Header flags.
inline constexpr uint32_t kLDCTFlagHeaderOnly = 0x1;
inline constexpr uint32_t kLDCTFlagEnciphered = 0x2;
inline constexpr uint32_t kLDCTFlagAttachments = 0x4;

inline constexpr uint16_t kLDCTLastVersion = 3;
inline constexpr int kLDCTMaxChannels = 32;

class LProcessDCTReadMetaData {
public:
    LProcessDCTReadMetaData(const char* path, LDCTMetaDataRead& meta, const char* password);
    virtual ~LProcessDCTReadMetaData() = default;
    LProcessDCTReadMetaData(const LProcessDCTReadMetaData&) = delete;
    LProcessDCTReadMetaData& operator=(const LProcessDCTReadMetaData&) = delete;

    // The header and the metadata: 0, or 2 with the error set.
    LProcessResult ReadHeader(LProcessInterface& process, LReadFile& file);

    // A length byte and that many bytes of text (260-byte buffer).
    bool ReadString(LReadFile& file, char* text);
    // A 4-byte length and that many bytes of text, stored padded to 8 and
    // deciphered when enciphered; the text ends at its first zero byte.
    bool ReadString(LReadFile& file, LStringLongTemplate<char>& text, bool enciphered);
    // length bytes, or the next multiple of 8 when enciphered (the padded
    // length is kept).
    bool ReadBytes(LReadFile& file, LSizedArray<unsigned char>& data, unsigned length, bool enciphered);

    const char* GetPath() const { return m_path; }
    LDCTMetaDataRead& GetMetaData() { return m_meta; }

protected:
    LProcessResult Fail(LProcessInterface& process, const char* message);
    bool IsDeciphering() const { return m_meta.encryptionState == kLDCTEncryptionDeciphering; }
    uint64_t BytesLeft(LReadFile& file) const;
    void ReportProgress(LProcessInterface& process, LReadFile& file) const;

    char m_path[kLPathSize] = {};
    char m_password[kLPathSize] = {};
    LDCTMetaDataRead& m_meta;
    LBlowFish m_cipher;
    uint64_t m_fileSize = 0;
};

class LProcessDCTRead : public LProcessDCTReadMetaData {
public:
    LProcessDCTRead(const char* path, LDCTMetaDataRead& meta, LList<LDCTAudioData>& audio, const char* password);

    // The audio blocks: 0, or 2 with the error set.
    LProcessResult ReadAudio(LProcessInterface& process, LReadFile& file);

    LList<LDCTAudioData>& GetAudio() { return m_audio; }

private:
    friend LProcessResult Process(LProcessInterface& process, LProcessDCTRead& job);

    LList<LDCTAudioData>& m_audio;
};

// Fills the metadata and the audio list; 0, or 2 with the error set.
LProcessResult Process(LProcessInterface& process, LProcessDCTRead& job);

/*
 * Reads a DCT file in two steps over one open file: ReadHeader checks the version and that the
 * stored length equals the file's size, then reads the flags, two values and the metadata, and
 * ReadAudio reads the audio blocks that follow. Both share m_fileSize, the Blowfish key and the
 * encryption state that ReadHeader sets, which decides whether ReadString and ReadBytes decipher.
 * Process resets the outputs, gives each step half of the progress and checks the length once more
 * at the end.
 */
#include "library/soundfile/dct/dct_read.h"

#include <cstdio>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_parser.h"
#include "library/system/text_encodings.h"

namespace {

constexpr unsigned kLockWaitMs = 3000;

// Rounds up to a multiple of 8, the size in which enciphered data is stored: 13 gives 16, 16 stays
// 16, 0 stays 0.
uint64_t Padded(uint64_t length) { return (length + 7) & ~uint64_t(7); }

bool ReadU8(LReadFile& file, uint8_t& value) { return file.Read(&value, 1) == 1; }

// Every line end (CR LF, LF CR, CR, LF) becomes one "\n".
void NormaliseLineEnds(const char* text, LStringLongTemplate<char>& out) {
    out.Clear();
    while (*text != 0) {
        // A nonzero result is the length of the line end at text, so a two-character pair is
        // consumed as one newline.
        const size_t end = LParseSkipEndOfLine(text);
        if (end > 0) {
            out.Append('\n');
            text += end;
            continue;
        }
        out.Append(*text++);
    }
}

}  // namespace

LProcessDCTReadMetaData::LProcessDCTReadMetaData(const char* path, LDCTMetaDataRead& meta, const char* password)
    : m_meta(meta) {
    utf8strlcpy(m_path, path != nullptr ? path : "", kLPathSize);
    utf8strlcpy(m_password, password != nullptr ? password : "", kLPathSize);
}

LProcessResult LProcessDCTReadMetaData::Fail(LProcessInterface& process, const char* message) {
    process.SetError(message);
    return 2;
}

uint64_t LProcessDCTReadMetaData::BytesLeft(LReadFile& file) const {
    const uint64_t position = file.Tell64();
    // A position beyond the size counts as nothing left, so no length can pass the check in
    // ReadBytes there.
    return m_fileSize > position ? m_fileSize - position : 0;
}

void LProcessDCTReadMetaData::ReportProgress(LProcessInterface& process, LReadFile& file) const {
    // An empty file gives no progress instead of a division by zero.
    if (m_fileSize > 0) process.SetProgress(double(file.Tell64()) / double(m_fileSize));
}

bool LProcessDCTReadMetaData::ReadString(LReadFile& file, char* text) {
    text[0] = 0;
    uint8_t length = 0;
    if (!ReadU8(file, length)) return false;
    if (file.Read(text, length) != length) {
        text[0] = 0;
        return false;
    }
    text[length] = 0;  // a length byte never exceeds the 259 bytes kept
    return true;
}

bool LProcessDCTReadMetaData::ReadString(LReadFile& file, LStringLongTemplate<char>& text, bool enciphered) {
    text.Clear();
    uint32_t length = 0;
    if (!file.ReadUInt32(length)) return false;
    LSizedArray<unsigned char> bytes;
    if (!ReadBytes(file, bytes, length, enciphered)) return false;
    size_t n = 0;
    while (n < length && bytes[n] != 0) ++n;
    // The search for the end stops at length, so padding bytes never reach the text: length 5
    // enciphered reads 8 bytes and keeps at most 5.
    if (n > 0) text.Append(reinterpret_cast<const char*>(bytes.get()), n);
    return true;
}

bool LProcessDCTReadMetaData::ReadBytes(LReadFile& file, LSizedArray<unsigned char>& data, unsigned length,
                                        bool enciphered) {
    data.reset();
    if (length == 0) return true;
    const uint64_t stored = enciphered ? Padded(length) : length;
    // The stored size is checked against the bytes left before allocating, so a length read from a
    // damaged file cannot request more memory than the file could hold.
    if (stored > BytesLeft(file)) return false;
    data.SetArrayCapacityLarge(stored);
    if (!data.IsValid()) return false;
    // The size stays the padded one, so callers of an enciphered read see up to 7 bytes beyond
    // length.
    data.SetSize(stored);
    if (file.Read(data.get(), size_t(stored)) != stored) {
        data.reset();
        return false;
    }
    // Deciphered in place over the whole padded buffer.
    if (enciphered) m_cipher.Decode(data.get(), static_cast<unsigned long>(stored));
    return true;
}

LProcessResult LProcessDCTReadMetaData::ReadHeader(LProcessInterface& process, LReadFile& file) {
    static constexpr char kReadFailed[] = "File read failed";
    m_fileSize = file.GetFileSizeBytes64();
    uint16_t version = 0;
    if (!file.ReadUInt16(version)) return Fail(process, kReadFailed);
    m_meta.formatVersion = version;
    if (version > kLDCTLastVersion) return Fail(process, "Unsupported DCT file format version");
    uint32_t length = 0;
    if (!file.ReadUInt32(length)) return Fail(process, kReadFailed);
    m_meta.fileLength = length;
    // The header's length must equal the size on disk exactly; a shorter or longer file stops
    // here.
    if (length != m_fileSize) return Fail(process, "Invalid file length");
    uint32_t flags = 0;
    if (!file.ReadUInt32(flags) || !file.ReadUInt32(m_meta.valueA) || !file.ReadUInt32(m_meta.valueB)) {
        return Fail(process, kReadFailed);
    }
    m_meta.headerOnly = (flags & kLDCTFlagHeaderOnly) != 0;
    // A header-only file ends here with success, leaving the encryption state unread and no
    // metadata read.
    if (m_meta.headerOnly) return 0;

    // Versions 0 and 1 are never treated as enciphered, whatever the flag says.
    if (version >= 2 && (flags & kLDCTFlagEnciphered) != 0) {
        uint8_t checksum = 0;
        if (!ReadU8(file, checksum)) return Fail(process, kReadFailed);
        // Without a password reading goes on through the fields stored in the clear; with one,
        // only a matching checksum sets the key.
        if (m_password[0] == 0) {
            m_meta.encryptionState = kLDCTEncryptionNoPassword;
        } else if (LDCTEncryptionChecksumCalculate(m_password) != checksum) {
            m_meta.encryptionState = kLDCTEncryptionWrongPassword;
            return Fail(process, "Decryption key is incorrect");
        } else {
            m_cipher.SetKey(m_password);
            m_meta.encryptionState = kLDCTEncryptionDeciphering;
        }
    } else {
        m_meta.encryptionState = kLDCTEncryptionNone;
    }
    ReportProgress(process, file);

    uint32_t date = 0;
    if (!file.ReadUInt32(date) || !ReadString(file, m_meta.furtherString)) return Fail(process, kReadFailed);
    // The date is stored as a 32-bit count and converted through time_t.
    m_meta.date = LDateTime(static_cast<time_t>(date));
    for (char* creator : m_meta.creator.strings) {
        if (!ReadString(file, creator)) return Fail(process, kReadFailed);
    }
    if (!ReadU8(file, m_meta.byteValue)) return Fail(process, kReadFailed);
    // Without a password the text and attachments cannot be deciphered, so the result is 0 with
    // only the clear fields filled.
    if (m_meta.encryptionState == kLDCTEncryptionNoPassword) return 0;

    ReportProgress(process, file);
    LStringLongTemplate<char> text;
    if (!ReadString(file, text, IsDeciphering())) return Fail(process, kReadFailed);
    NormaliseLineEnds(text.c_str(), m_meta.text);
    ReportProgress(process, file);

    if ((flags & kLDCTFlagAttachments) != 0) {
        uint8_t count = 0;
        if (!ReadU8(file, count)) return Fail(process, kReadFailed);
        // The count is one byte, so a file holds at most 255 attachments.
        for (int i = 0; i < count; ++i) {
            auto* attachment = new LDCTMetaDataWrite::Attachment;
            m_meta.attachments.AddBottom(attachment);
            char name[kLPathSize];
            uint32_t size = 0;
            if (!ReadString(file, name) || !file.ReadUInt32(size)) return Fail(process, kReadFailed);
            // Files of version 2 or earlier get the attachment's index as a prefix: index 0 with
            // name a.txt becomes Attachment0a.txt.
            if (version <= 2) {
                char numbered[kLPathSize + 16];
                snprintf(numbered, sizeof(numbered), "Attachment%d%s", i, name);
                utf8strlcpy(attachment->name, numbered, kLPathSize);
            } else {
                utf8strlcpy(attachment->name, name, kLPathSize);
            }
            if (!ReadBytes(file, attachment->data, size, IsDeciphering())) return Fail(process, kReadFailed);
            ReportProgress(process, file);
        }
    }
    return 0;
}

LProcessDCTRead::LProcessDCTRead(const char* path, LDCTMetaDataRead& meta, LList<LDCTAudioData>& audio,
                                 const char* password)
    : LProcessDCTReadMetaData(path, meta, password), m_audio(audio) {}

LProcessResult LProcessDCTRead::ReadAudio(LProcessInterface& process, LReadFile& file) {
    static constexpr char kReadFailed[] = "File read failed";
    m_fileSize = file.GetFileSizeBytes64();
    // Version 0 has no count and no block lengths, so one block takes every byte left; later
    // versions give a count from 1 to kLDCTMaxChannels and a 4-byte length for each block.
    int blocks = 1;
    if (m_meta.formatVersion >= 1) {
        uint8_t count = 0;
        if (!ReadU8(file, count)) return Fail(process, kReadFailed);
        if (count == 0) return Fail(process, "File contains no audio channels");
        if (count > kLDCTMaxChannels) return Fail(process, "File contains too many audio channels");
        blocks = count;
    }
    for (int i = 0; i < blocks; ++i) {
        uint32_t length = 0;
        if (m_meta.formatVersion >= 1) {
            if (!file.ReadUInt32(length)) return Fail(process, kReadFailed);
        } else {
            const uint64_t left = BytesLeft(file);
            // The remainder must fit the 32-bit length that ReadBytes takes.
            if (left > UINT32_MAX) return Fail(process, kReadFailed);
            length = static_cast<uint32_t>(left);
        }
        auto* block = new LDCTAudioData;
        m_audio.AddBottom(block);
        if (!ReadBytes(file, block->data, length, IsDeciphering())) return Fail(process, kReadFailed);
        ReportProgress(process, file);
    }
    return 0;
}

LProcessResult Process(LProcessInterface& process, LProcessDCTRead& job) {
    char name[kLPathSize];
    LFile::GetFileFromPath(name, job.GetPath());
    process.SetStatusF(0, "Loading DCT File: %s", name);
    // Both outputs are cleared first, so a job run twice starts over instead of appending.
    job.GetMetaData().Reset();
    job.GetAudio().Clear();

    LReadFile file(job.GetPath(), kLockWaitMs);
    if (file.IsClosed()) return job.Fail(process, "File could not be opened");
    {
        LProcessInterfaceSubProcess half(process, 0.0, 0.5);
        const LProcessResult result = job.ReadHeader(half, file);
        if (result != LProcessResult(0)) return result;
    }
    // A file read without its password returns 0 with the clear metadata and no audio; callers
    // tell this case by the encryption state.
    if (job.GetMetaData().encryptionState == kLDCTEncryptionNoPassword) return 0;
    if (!job.GetMetaData().headerOnly) {
        LProcessInterfaceSubProcess half(process, 0.5, 0.5);
        const LProcessResult result = job.ReadAudio(half, file);
        if (result != LProcessResult(0)) return result;
    }
    // The size is asked again after the reads and must still equal the header's length.
    if (file.GetFileSizeBytes64() != job.GetMetaData().fileLength) return job.Fail(process, "Invalid file length");
    return 0;
}

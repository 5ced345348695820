/*
 * Decodes a MOH file in full before playing it. The header is skipped together with the data its
 * length field names. Each 12-byte record that follows starts a part, whose samples go into a
 * numbered temporary file. These files are then reopened as raw 16-bit sources and concatenated.
 */
#include "library/soundfile/moh/moh_source.h"

#include <string>
#include <vector>

#include "library/foundation/byte_order.h"
#include "library/sound/conversion/sound_source_cat.h"
#include "library/soundfile/moh/moh_decompressor.h"
#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/soundfile/sample_formats.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"

namespace {

constexpr unsigned kLockWaitMs = 1000;

// Decodes one part from the file's position into the output file; false
// when no further part is to be read.
bool DecodePart(LReadFile& file, LMOHDecompressor& decoder, LWriteFile& output) {
    unsigned char chunk[LMOHSource::kChunkSize];
    for (;;) {
        const size_t got = file.Read(chunk, sizeof chunk);
        const short used = decoder.Ucp(chunk, short(got), output);
        // Unused bytes are given back by seeking backwards, so the next record is read right after
        // this part's checksum.
        file.SeekOffset64(int64_t(used) - int64_t(got));
        if (decoder.Finished()) return !decoder.Error();
        // A short read means the file ended before the part was finished.
        if (got < sizeof chunk) return false;
    }
}

}  // namespace

LSoundSource LMOHSource::OpenSource(const char* path) {
    LSoundSourceCat cat;
    LReadFile file(path, kLockWaitMs);
    char folder[kLPathSize];
    LFile::GetTempSubFolder(folder);
    std::vector<std::string> parts;
    unsigned char header[kHeaderSize];
    if (file.IsOpen() && folder[0] != 0 && file.Read(header, sizeof header) == sizeof header) {
        // The 32-bit little-endian field at offset 4 gives the number of bytes skipped after the
        // header.
        file.Seek64(kHeaderSize + uint64_t(LReadLittleEndian<uint32_t>(header + 4)));
        LMOHDecompressor decoder;
        unsigned char record[kPartRecordSize];
        for (unsigned k = 0; file.Read(record, sizeof record) == sizeof record; ++k) {
            const int32_t count = int32_t(LReadLittleEndian<uint32_t>(record + 4));
            // A negative count selects the 11-bit predictor, with its magnitude as the sample
            // count; zero or a positive count selects the 8-bit predictor.
            decoder.Reset(count < 0 ? 0u - uint32_t(count) : uint32_t(count), count >= 0);
            const std::string partPath = std::string(folder) + "/" + std::to_string(k) + ".aud";
            LWriteFile output;
            if (!output.Open(partPath.c_str())) break;
            const bool more = DecodePart(file, decoder, output);
            output.Close();
            // A part is kept even when it ended early or failed its checksum; only the reading
            // stops.
            parts.push_back(partPath);
            if (!more) break;
        }
    }
    for (const std::string& part : parts) {
        LReadFile input(part.c_str());
        const unsigned long long bytes = input.GetFileSizeBytes64();
        cat.AddSource(LSoundSource(new LRawFileDataSoundSource<LSF16>(input, kSampleRate, 1, bytes)));
        // The source keeps the file open; its name is no longer needed.
        LFile::DeleteFile(part.c_str());
    }
    // The folder is removed once every part file has been deleted.
    if (folder[0] != 0) LFile::DeleteFolderTree(folder);
    return cat.OpenSource(kSampleRate, 1);
}

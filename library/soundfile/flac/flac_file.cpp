/*
 * Opens a FLAC file as a sound source. It skips any ID3v2 tags in front, checks the signature and
 * requires STREAMINFO as the first metadata block. It then hands the file, positioned after that
 * block, to LFLACSource with the parsed header and info.
 */
#include "library/soundfile/flac/flac_file.h"

#include <cstring>

#include "library/soundfile/file_tag_data_audio.h"
#include "library/soundfile/flac/flac_metadata.h"
#include "library/soundfile/flac/flac_source.h"
#include "library/system/files/file_ref.h"

LSoundSource LFLACFile::OpenSource(const char* path) {
    LSharedReadFile file(path);
    if (!file.IsOpen()) return LSoundSource(kLSoundErrorOpenFile);
    unsigned char signature[4];
    if (!LFLACReadBytes(file, signature, 4)) return LSoundSource(kLSoundErrorFormat);
    // Tags may follow one another; each pass reads the rest of the 10-byte header, whose bytes 6
    // to 9 hold the size, then checks the next four bytes again.
    while (memcmp(signature, "ID3", 3) == 0) {
        unsigned char rest[6];
        if (!LFLACReadBytes(file, rest, 6)) break;
        file.SeekOffset64(LFileTagDataAudio::ID3v2DecodeTagSize(rest + 2));
        if (!LFLACReadBytes(file, signature, 4)) break;
    }
    if (memcmp(signature, "fLaC", 4) != 0) return LSoundSource(kLSoundErrorFormat);
    LFLACMetaDataBlockHeader header;
    if (!header.Read(file) || header.GetBlockType() != LFLACMetaDataBlockHeader::kStreamInfo)
        return LSoundSource(kLSoundErrorFormat);
    LFLACMetaDataBlockStreamInfo info;
    if (!info.ReadBlock(file)) return LSoundSource(kLSoundErrorFormat);
    // A longer STREAMINFO block keeps its further bytes out of the frames.
    if (header.GetMetaDataLength() > 34) file.SeekOffset64(header.GetMetaDataLength() - 34);
    return LSoundSource(new LFLACSource(file, header, info));
}

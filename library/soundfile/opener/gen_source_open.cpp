/*
 * Opens a sound file by trying readers in a fixed order until one yields an open source.
 * ProcessGenSourceOpenSource lowercases the extension and tries the format's own reader first. It
 * then tries the AudioToolBox reader for any file, and finally a decoder that writes a temporary
 * wave or raw file, which is opened and deleted when the source closes. Each stage reports through
 * an LProcessResult, where 0 means opened and 1 means cancelled or stopped; a stage that decides
 * the outcome ends the search. If nothing opens, the temporary file is removed, error messages are
 * set unless quiet, and the result is 2.
 */
#include "library/soundfile/opener/gen_source_open.h"

#include <cstdio>

#include "library/foundation/string_helpers.h"
#include "library/soundfile/audio_toolbox_file.h"
#include "library/soundfile/decoders/amr_decode.h"
#include "library/soundfile/decoders/command_line_decoder.h"
#include "library/soundfile/decoders/pc_dart_decode.h"
#include "library/soundfile/decoders/qcp_convert_to_wav.h"
#include "library/soundfile/decoders/rca_voc_decode.h"
#include "library/soundfile/flac/flac_file.h"
#include "library/soundfile/gsm/gsm_source.h"
#include "library/soundfile/mp3/mp3_file.h"
#include "library/soundfile/opener/gen_source_error.h"
#include "library/soundfile/opener/gen_source_readers.h"
#include "library/soundfile/opener/gen_source_temp_wav.h"
#include "library/soundfile/raw/raw_file.h"
#include "library/soundfile/raw/raw_settings.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/files/file.h"

namespace {

// An exact comparison with tstrcmp; the caller lowercases the extension first, so the lists are
// written in lower case.
bool Is(const char* extension, std::initializer_list<const char*> list) {
    for (const char* item : list) {
        if (tstrcmp(item, extension) == 0) return true;
    }
    return false;
}

// Decoder output read as 16-bit little-endian mono at the decoder's rate;
// the stored raw settings end as they were.
LSoundSource OpenDecodedRaw(const char* path, int sampleRate) {
    // before is built ahead of the change and saved back after the open, so the decoder's rate and
    // format are the saved defaults only while LRawFile::OpenSource runs.
    const LRawSettings before(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    LRawSettings decoded(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    decoded.sampleRate = sampleRate;
    decoded.channels = 1;
    decoded.codec = kLRawCodecPCM16;
    decoded.SaveAsDefaultSettings(szDefaultRawAudioHeader);
    LSoundSource source = LRawFile::OpenSource(path, decoded);
    before.SaveAsDefaultSettings(szDefaultRawAudioHeader);
    return source;
}

// The file is deleted with the source's last handle.
LSoundSource DeletingWhenClosed(const LSoundSource& source, const char* path) {
    // The wrapper takes the source whether or not it opened; callers test IsOpen on the result.
    return LSoundSource(new LWavSourceDeleteWhenClosed(source, path));
}

// The first stage: the format's own reader. True when it decided the
// outcome (opened, or cancelled or stopped: result).
bool OpenByOwnReader(LSoundSource& source, const char* path, const char* extension,
                     LGenSourceOpenInterfaceProcess& process, LProcessResult& result) {
    // An unknown extension returns false with result 0 so the later stages run; an opened source
    // returns true with result 0.
    result = 0;
    if (Is(extension, {".wav"})) {
        source = LWaveFile::OpenSource(path);
    } else if (Is(extension, {".mp3"})) {
        source = LMP3File::OpenSource(path, false);
    } else if (Is(extension, {".aif", ".aiff", ".aifc"})) {
        source = LGenSourceOpenAif(path);
    } else if (Is(extension, {".au"})) {
        source = LGenSourceOpenAu(path);
    } else if (Is(extension, {".aup"})) {
        source = LGenSourceOpenAudacityProject(process, path);
    } else if (Is(extension, {".gsm"})) {
        source = LGSMFile::OpenSource(path);
    } else if (Is(extension, {".flac"})) {
        source = LFLACFile::OpenSource(path);
    } else if (Is(extension, {".vox"})) {
        LVoxSettings vox;
        // Cancelling the settings dialog ends the whole open as cancelled (result 1). Without an
        // interactive process, the settings are used as constructed, without asking.
        if (process.IsInteractive() && !vox.OpenSettingsDialog(process.GetParentWindow(), "OK")) {
            result = 1;
            return true;
        }
        source = LRawFile::OpenSource(path, vox.settings);
    } else if (Is(extension, {".qcp"})) {
        char wav[kLPathSize] = {};
        LQCPConvertToWav job(path, wav);
        // Only result 0 opens the converted file. Any result other than 1 leaves source as it was
        // and is reset to 0 below, so the open falls through to the later stages.
        result = Process(process, job, "Loading QCP File");
        if (result == 1) return true;
        if (result == 0) source = LWaveFile::OpenSourceDeletingFileWhenClosed(wav);
    } else if (Is(extension, {".voc"})) {
        source = LGenSourceOpenVoc(path);
        // The own reader runs first; only its codec error sends the file through the decoder job.
        if (source.GetErrorCode() == kLSoundErrorCodec) {
            char wav[kLPathSize] = {};
            LRCAVOCDecodeData job(path, wav);
            result = Process(process, job, "Loading VOC file");
            if (result == 1) return true;
            if (result == 0) source = LWaveFile::OpenSourceDeletingFileWhenClosed(wav);
        }
    } else if (Is(extension, {".raw", ".snd"})) {
        LRawSettings raw(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
        if (process.IsInteractive() &&
            !raw.OpenSettingsDialog(process.GetParentWindow(), szDefaultRawAudioHeader, "OK")) {
            result = 1;
            return true;
        }
        source = LRawFile::OpenSource(path, raw);
    } else if (Is(extension, {".moh"})) {
        source = LGenSourceOpenMOH(path);
    } else if (Is(extension, {".aud"})) {
        source = LGenSourceOpenCacheItem(path);
    } else {
        return false;
    }
    // Clears any failure result of a decoding job, so a source that is not open here always means
    // fall through rather than failure.
    result = 0;
    return source.IsOpen();
}

// The second stage, over the temporary WAV path. True when it decided the
// outcome (opened: result 0, or the result it ends with).
bool OpenByDecoding(LSoundSource& source, const char* path, const char* extension,
                    LGenSourceOpenInterfaceProcess& process, LGenSourceTempWav& temp, LProcessResult& result) {
    result = 0;
    const char* wav = temp.GetPath();
    // .dct opens without the temporary path, so it is tried before the empty-path check.
    if (Is(extension, {".dct"})) {
        source = LGenSourceOpenDCT(process, path);
        return source.IsOpen();
    }
    // Every other decoder writes to the temporary path; if Create gave none, this stage has
    // nothing to offer.
    if (wav[0] == 0) return false;
    if (Is(extension, {".dart"})) {
        LPCDartDecode job(path, wav);
        result = Process(process, job, "Loading PC Dart file");
        // Any nonzero result, whether cancel or failure, ends the open with that result.
        if (result != 0) return true;
        source = temp.HoldLock(LWaveFile::OpenSourceDeletingFileWhenClosed(wav));
        return source.IsOpen();
    }
    if (Is(extension, {".spx", ".aac", ".oga", ".ogg", ".wma", ".wmv", ".rec", ".rcd", ".mpc", ".sd2"})) {
        // Stop is checked before the external converter starts and again after it, so a stop
        // during conversion is reported as cancel even when the job returned 0.
        if (process.IsToStop()) {
            result = 1;
            return true;
        }
        LCmdLineConvertToWav job(path, wav);
        result = Process(process, job, "Loading file");
        // Result 2 falls through to the error path rather than returning directly, so the caller
        // still deletes the temporary file and composes a message.
        if (result == 2) return false;
        if (result == 1 || process.IsToStop()) {
            result = 1;
            return true;
        }
        source = temp.HoldLock(LWaveFile::OpenSourceDeletingFileWhenClosed(wav));
        return source.IsOpen();
    }
    if (Is(extension, {".amr"})) {
        LAMRDecode job(path, wav);
        result = Process(process, job, "Loading AMR file");
        if (result == 1) return true;
        // An empty output file counts as failure even when the job returned 0.
        if (result != 0 || LFile::GetFileSizeBytes64(wav) == 0) return false;
        source = temp.HoldLock(DeletingWhenClosed(OpenDecodedRaw(wav, kLAMRDecodeSampleRate), wav));
        return source.IsOpen();
    }
    if (Is(extension, {".ds2"})) {
        char decoded[kLPathSize];
        tlstrcpy(decoded, wav);
        int sampleRate = 0;
        // The decoder may replace decoded with a path of its own, and it returns its sample rate
        // through sampleRate.
        result = LGenSourceDecodeDS2(process, path, decoded, sampleRate);
        if (result == 1) return true;
        if (result != 0) return false;
        LSoundSource raw = OpenDecodedRaw(decoded, sampleRate);
        // The decoder's own output file is its to keep; ours goes with the source.
        source = tstrcmp(decoded, wav) == 0 ? temp.HoldLock(DeletingWhenClosed(raw, wav)) : raw;
        return source.IsOpen();
    }
    return false;
}

}  // namespace

template <class T>
LProcessResult ProcessGenSourceOpenSource(LSoundSource& source, const char* path, T& process, bool quiet,
                                          const char*) {
    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, path);
    tstrlwr(extension);

    LProcessResult result = 0;
    if (OpenByOwnReader(source, path, extension, process, result)) return result;

    // Tried for every extension, including ones the first stage recognized but could not open.
    source = LAudioToolBoxFile::OpenSource(path);
    if (source.IsOpen()) return 0;

    // Create may leave the path empty; OpenByDecoding checks for that.
    LGenSourceTempWav temp;
    temp.Create();
    if (OpenByDecoding(source, path, extension, process, temp, result)) {
        // A failed or stopped decoding leaves nothing behind.
        if (temp.HasLock() && result != 0) LFile::DeleteFile(temp.GetPath());
        return result;
    }
    if (temp.HasLock()) LFile::DeleteFile(temp.GetPath());

    if (!quiet) {
        // Two messages go to SetError in turn: the composed explanation first, then one naming the
        // extension, cut at kLPathSize − 1 characters.
        ProcessGenSourceGetError(process, source, path, temp.GetPath());
        char message[2 * kLPathSize];
        snprintf(message, sizeof message, "Unable to open file of type '%s'.", extension);
        message[kLPathSize - 1] = 0;
        process.SetError(message);
    }
    return 2;
}

// The template is defined only in this file, so this explicit instantiation is the one other files
// can link to.
template LProcessResult ProcessGenSourceOpenSource<LGenSourceOpenInterfaceProcess>(
    LSoundSource& source, const char* path, LGenSourceOpenInterfaceProcess& process, bool quiet,
    const char* folderHint);

LProcessResult LGenSourceOpenProcess(LProcessInterface& process, LSoundSource& source, const char* path,
                                     const char* folderHint) {
    // quiet is true, so a failed open returns 2 without setting any error message.
    LGenSourceOpenInterfaceProcess opener(process, false, nullptr);
    return ProcessGenSourceOpenSource(source, path, opener, true, folderHint);
}

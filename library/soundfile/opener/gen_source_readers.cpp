/*
 * Thin entry points that hand a path to each format's own reader, plus the DS2 step, which runs
 * the decoder as a process job and moves its output onto the opener's temporary path. The one-line
 * readers add nothing of their own: whatever the format class answers, including its error source,
 * is passed back unchanged.
 */
#include "library/soundfile/opener/gen_source_readers.h"

#include "library/soundfile/aiff/aif_file.h"
#include "library/soundfile/au/au_file.h"
#include "library/soundfile/cache/sound_cache_source.h"
#include "library/soundfile/dct/dct_sound_source.h"
#include "library/soundfile/ds2/ds2_decode.h"
#include "library/soundfile/moh/moh_source.h"
#include "library/soundfile/project/audacity_project_file.h"
#include "library/soundfile/voc/voc_file.h"
#include "library/system/files/file.h"

LSoundSource LGenSourceOpenAif(const char* path) { return LAifFile::OpenSource(path); }

LSoundSource LGenSourceOpenAu(const char* path) { return LAuFile::OpenSource(path); }

LSoundSource LGenSourceOpenAudacityProject(LProcessInterface& process, const char* path) {
    return LAudacityProjectFile::OpenSource(process, path);
}

LSoundSource LGenSourceOpenVoc(const char* path) { return LVocFile::OpenSource(path); }

LSoundSource LGenSourceOpenMOH(const char* path) { return LMOHSource::OpenSource(path); }

LSoundSource LGenSourceOpenCacheItem(const char* path) { return LSoundCacheSource::OpenSource(path); }

LSoundSource LGenSourceOpenDCT(LProcessInterface& process, const char* path) {
    return LDCTSoundSource::Open(process, path);
}

LProcessResult LGenSourceDecodeDS2(LProcessInterface& process, const char* path, char* outputPath, int& sampleRate) {
    // Zeroed so that the job starts from an empty path; the job is given this buffer for the path
    // of its output.
    char decoded[kLPathSize] = {};
    LDS2DecodeData job(path, decoded);
    const LProcessResult result = Process(process, job);
    // The rate is copied out even after a stop or failure, so the caller always gets whatever
    // value the job left.
    sampleRate = job.sampleRate;
    if (result != 0) return result;
    // The opener deletes its own temporary file with the source, so the
    // decoder's output takes that name instead of being left behind.
    if (!LFile::MoveFile(decoded, outputPath)) {
        // When the move fails, the decoder's file is deleted and 2 is returned, so no decoded
        // output is left behind by this call.
        LFile::DeleteFile(decoded);
        return 2;
    }
    return 0;
}

#include "library/soundfile/opener/gen_source_readers.h"

LSoundSource LGenSourceOpenAif(const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LSoundSource LGenSourceOpenAu(const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LSoundSource LGenSourceOpenAudacityProject(LProcessInterface&, const char*) {
    return LSoundSource(kLSoundErrorNotDecoded);
}

LSoundSource LGenSourceOpenVoc(const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LSoundSource LGenSourceOpenMOH(const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LSoundSource LGenSourceOpenCacheItem(const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LSoundSource LGenSourceOpenDCT(LProcessInterface&, const char*) { return LSoundSource(kLSoundErrorNotDecoded); }

LProcessResult LGenSourceDecodeDS2(LProcessInterface&, const char*, char*, int& sampleRate) {
    sampleRate = 0;
    return 2;
}

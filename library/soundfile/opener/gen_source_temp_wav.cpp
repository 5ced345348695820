/*
 * Picks and locks the temporary WAV name for one opening, then moves that lock into a wrapper
 * source so that the lock lasts as long as the source reading the file. Create finds a name and
 * must come first. HoldLock moves the lock out, so HasLock is false afterwards.
 */
#include "library/soundfile/opener/gen_source_temp_wav.h"

#include <cstdio>

#include "library/soundfile/decoders/decoder_run.h"

LSoundSource LGenSourceTempWav::HoldLock(const LSoundSource& source) {
    // With no lock (Create failed, or HoldLock was already called and moved it out), the source
    // comes back unwrapped.
    if (m_lock == nullptr) return source;
    return LSoundSource(new LGenSourceLockedSource(source, std::move(m_lock)));
}

bool LGenSourceTempWav::Create() {
    char folder[kLPathSize];
    // With no decoders' folder, the object is left as when every name is taken: empty path and no
    // lock.
    if (!LDecoderGetTempFolder(folder)) {
        m_path[0] = 0;
        m_lock.reset();
        return false;
    }
    return Create(folder);
}

bool LGenSourceTempWav::Create(const char* folder) {
    for (int n = 1; n <= kMaxNames; ++n) {
        char name[32];
        snprintf(name, sizeof name, "Temp%d.wav", n);
        LFile::MakeFilePath(m_path, folder, name);
        auto lock = std::make_unique<LLockFile>();
        // A name whose lock cannot be had is skipped, and the unused lock is destroyed with `lock`
        // on continue.
        if (!lock->Lock(m_path)) continue;
        // A file left by an earlier opening goes, unless someone still writes it.
        if (LFile::TestFileExists(m_path) &&
            (LFile::TestFileShareWriteBlocked(m_path) || !LFile::DeleteFile(m_path))) {
            continue;
        }
        m_lock = std::move(lock);
        return true;
    }
    m_path[0] = 0;
    m_lock.reset();
    return false;
}

LGenSourceLockedSource::LGenSourceLockedSource(const LSoundSource& source, std::unique_ptr<LLockFile> lock)
    : LSoundProcessBase(source), m_lock(std::move(lock)) {
    // The wrapper copies the wrapped source's error code, so an error source is still an error
    // after HoldLock.
    SetError(source.GetErrorCode());
}

LGenSourceLockedSource::~LGenSourceLockedSource() {
    // The source (and the file it may delete) goes before the name is free.
    m_input.Close();
}

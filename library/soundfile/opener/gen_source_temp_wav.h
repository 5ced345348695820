#pragma once
// The temporary WAV path of one opening: the first free "Temp%d.wav" in the
// decoders' folder (LDecoderGetTempFolder), which only the user can enter.
// A name is held by its lock file; the lock passes to the source that reads
// the file, so that no other opening takes the name (and deletes the file)
// while that source lives.

#include <memory>

#include "library/sound/sound_process_base.h"
#include "library/sound/sound_source.h"
#include "library/system/files/lock_file.h"

class LGenSourceTempWav {
public:
    // Names tried before giving up.
    static constexpr int kMaxNames = 1000;

    // Takes the first "Temp%d.wav" (n = 1, 2, ...) of the folder whose lock
    // can be had and which does not exist, or exists, is not held by a
    // writer and can be deleted (it is then deleted). False, with the path
    // empty, when there is none.
    bool Create(const char* folder);
    bool Create();

    const char* GetPath() const { return m_path; }
    bool HasLock() const { return m_lock != nullptr; }

    // The source, holding the name's lock until its last handle goes.
    LSoundSource HoldLock(const LSoundSource& source);

private:
    char m_path[kLPathSize] = {};
    std::unique_ptr<LLockFile> m_lock;
};

// Plays the wrapped source and releases a lock after it when the last
// handle goes; its error code is the wrapped source's.
class LGenSourceLockedSource : public LSoundProcessBase {
public:
    LGenSourceLockedSource(const LSoundSource& source, std::unique_ptr<LLockFile> lock);
    ~LGenSourceLockedSource() override;

    void Read(float* buffer, long long frames) override { m_input.Read(buffer, frames); }

private:
    std::unique_ptr<LLockFile> m_lock;
};

#include "library/image/scale/ffmpeg_manager.h"

#include <dlfcn.h>
#include <libswscale/version_major.h>

#include <cstdio>

#include "library/system/process/dll_load.h"
#include "library/system/threads/lock_object.h"

#define ZEPHON_STRINGIFY_VALUE(x) #x
#define ZEPHON_STRINGIFY(x) ZEPHON_STRINGIFY_VALUE(x)

std::atomic<LFFMPEGManager*> LFFMPEGManager::pFFMPEG{nullptr};

namespace {

LLockObject& InstanceLock() {
    static LLockObject lock;
    return lock;
}

}  // namespace

void* LDLLFindEntry(void* library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

const char* LFFMPEGSWScaleFileName() { return "libswscale.so." ZEPHON_STRINGIFY(LIBSWSCALE_VERSION_MAJOR); }

LFFMPEGManager::LFFMPEGManager(const char* folder) {
    char path[4096];
    if (snprintf(path, sizeof path, "%s/%s", folder, LFFMPEGSWScaleFileName()) >= int(sizeof path)) return;
    m_swscale = LDLLLoadPath(path);
    LDLLLoadFunction(m_swscale, "sws_scale", &sws_scale);
}

LFFMPEGManager* LFFMPEGManager::GetInstance() {
    LFFMPEGManager* instance = pFFMPEG.load(std::memory_order_acquire);
    if (instance != nullptr) return instance;
    CreateInstanceLocked();
    return pFFMPEG.load(std::memory_order_acquire);
}

void* LFFMPEGManager::GetSWScaleDLL() { return GetInstance()->m_swscale; }

// Stored only once it is whole, so a reader without the lock never sees a
// half-made instance.
void LFFMPEGManager::CreateInstanceLocked() {
    LLockScope scope(InstanceLock());
    if (pFFMPEG.load(std::memory_order_acquire) != nullptr) return;
    pFFMPEG.store(new LFFMPEGManager(ZEPHON_FFMPEG_LIBRARY_FOLDER), std::memory_order_release);
}

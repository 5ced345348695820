/*
 * Loads the FFmpeg shared libraries at run time and resolves a fixed list of their functions into
 * members of one shared manager. The default constructor finds a folder holding every library, and
 * Load opens each by its versioned file name. Once the four required libraries are open,
 * ResolveEntryPoints fills each member through EntrySlot, then av_register_all and, if present,
 * the lock manager are installed. GetInstance builds the manager under a lock on first use and
 * reads it lock-free afterwards.
 */
#include "library/image/scale/ffmpeg_manager.h"

#include <dlfcn.h>
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "library/system/process/dll_load.h"
#include "library/system/threads/lock_object.h"

// Two steps let the version macro expand to its number before # turns it into text; one step would
// quote the macro's name.
#define ZEPHON_STRINGIFY_VALUE(x) #x
#define ZEPHON_STRINGIFY(x) ZEPHON_STRINGIFY_VALUE(x)
// Joins adjacent literals into a versioned file name such as libavutil.so.N.
#define ZEPHON_SONAME(name, major) "lib" name ".so." ZEPHON_STRINGIFY(major)

// The shared manager, published once by CreateInstanceLocked and read without a lock by
// GetInstance; loInstance guards its creation.
std::atomic<LFFMPEGManager*> LFFMPEGManager::pFFMPEG{nullptr};
LLockObject LFFMPEGManager::loInstance;

namespace {

// Null-terminated; Load and LFFMPEGSWScaleFileName depend on this order: avutil, swscale,
// swresample, avcodec, avformat.
constexpr const char* kLibraryFiles[] = {
    ZEPHON_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),       ZEPHON_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    ZEPHON_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR), ZEPHON_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    ZEPHON_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),   nullptr,
};

// Indexes the handle array in ResolveEntryPoints, so its order must match that array, not
// kLibraryFiles.
enum Library { kAVFormat, kAVCodec, kAVUtil, kSWScale, kSWResample };

struct EntryPoint {
    const char* name;
    Library library;
};

// The table's order; the members of the class follow it.
constexpr EntryPoint kEntryPoints[LFFMPEGManager::kEntryPointCount] = {
    {"av_read_frame", kAVFormat},
    {"av_write_frame", kAVFormat},
    {"av_interleaved_write_frame", kAVFormat},
    {"avcodec_decode_video2", kAVCodec},
    {"avcodec_decode_audio3", kAVCodec},
    {"avcodec_alloc_frame", kAVCodec},
    {"av_freep", kAVUtil},
    {"av_free", kAVUtil},
    {"av_seek_frame", kAVFormat},
    {"avcodec_flush_buffers", kAVCodec},
    {"av_rescale", kAVUtil},
    {"av_rescale_rnd", kAVUtil},
    {"avcodec_get_frame_defaults", kAVCodec},
    {"avcodec_free_frame", kAVCodec},
    {"avcodec_decode_audio4", kAVCodec},
    {"swr_alloc", kSWResample},
    {"swr_alloc_set_opts", kSWResample},
    {"swr_init", kSWResample},
    {"swr_free", kSWResample},
    {"swr_convert", kSWResample},
    {"av_samples_alloc", kAVUtil},
    {"av_samples_get_buffer_size", kAVUtil},
    {"av_get_alt_sample_fmt", kAVUtil},
    {"av_get_default_channel_layout", kAVUtil},
    {"av_get_channel_layout_nb_channels", kAVUtil},
    {"avcodec_encode_video2", kAVCodec},
    {"av_frame_get_best_effort_timestamp", kAVCodec},
    {"av_copy_packet", kAVCodec},
    {"av_free_packet", kAVCodec},
    {"avcodec_encode_video", kAVCodec},
    {"avcodec_encode_audio", kAVCodec},
    {"avcodec_encode_subtitle", kAVCodec},
    {"avcodec_decode_subtitle2", kAVCodec},
    {"avsubtitle_free", kAVCodec},
    {"sws_scale", kSWScale},
    {"avpicture_deinterlace", kAVCodec},
    {"avpicture_fill", kAVCodec},
    {"av_picture_copy", kAVCodec},
    {"av_fast_realloc", kAVCodec},
    {"av_rescale_q", kAVUtil},
    {"av_init_packet", kAVCodec},
    {"av_set_int", kAVUtil},
};

using RegisterAllFunction = void();
using LockManagerRegisterFunction = int(int (*)(void**, AVLockOp));

}  // namespace

// Gives null for an unopened library instead of passing null to dlsym.
void* LDLLFindEntry(void* library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

const char* const* LFFMPEGLibraryFiles() { return kLibraryFiles; }

const char* LFFMPEGSystemLibraryFolder() { return ZEPHON_FFMPEG_LIBRARY_FOLDER; }

const char* LFFMPEGSWScaleFileName() { return kLibraryFiles[1]; }

// Succeeds only when every listed file exists in the folder; path then receives folder/first-file,
// from which the caller takes the folder.
bool LFFMPEGFindLibraries(const char* folder, const char* const* files, char* path) {
    path[0] = 0;
    char candidate[4096];
    for (const char* const* file = files; *file != nullptr; ++file) {
        if (snprintf(candidate, sizeof candidate, "%s/%s", folder, *file) >= int(sizeof candidate)) return false;
        if (access(candidate, F_OK) != 0) return false;
    }
    // An empty list proves nothing, so it fails rather than reporting a folder.
    if (files[0] == nullptr) return false;
    const int length = snprintf(candidate, sizeof candidate, "%s/%s", folder, files[0]);
    // The copy must fit the constructor's 260-byte buffer with its terminator, so 259 characters
    // is the longest path accepted.
    if (length < 0 || length >= 260) return false;
    memcpy(path, candidate, size_t(length) + 1);
    return true;
}

bool LFFMPEGGetPath(char* path) {
    return LFFMPEGFindLibraries(LFFMPEGSystemLibraryFolder(), LFFMPEGLibraryFiles(), path);
}

LFFMPEGManager::LFFMPEGManager() {
    char path[260];
    // The path /usr/lib/libavutil.so.N is cut at its last slash to /usr/lib; a file directly under
    // the root leaves an empty string, hence the fallback to /.
    if (!LFFMPEGGetPath(path)) return;
    char* slash = strrchr(path, '/');
    if (slash == nullptr) return;
    *slash = 0;
    Load(path[0] != 0 ? path : "/");
}

LFFMPEGManager::LFFMPEGManager(const char* folder) { Load(folder); }

void LFFMPEGManager::Load(const char* folder) {
    // Same order as kLibraryFiles, so handles[i] receives the file at index i.
    void** handles[] = {&m_avutil, &m_swscale, &m_swresample, &m_avcodec, &m_avformat};
    for (int i = 0; kLibraryFiles[i] != nullptr; ++i) {
        char path[4096];
        // A path too long for the buffer leaves that handle as it was and moves on to the next
        // library.
        if (snprintf(path, sizeof path, "%s/%s", folder, kLibraryFiles[i]) >= int(sizeof path)) continue;
        *handles[i] = LDLLLoadPath(path);
    }
    // libswresample is not required: without it its entries stay null.
    if (!IsLoaded()) return;
    // Entries are resolved before registration, so they are in place even when av_register_all
    // cannot be found.
    ResolveEntryPoints();
    RegisterAllFunction* registerAll = nullptr;
    // Without av_register_all the manager stays unregistered and no lock manager is installed,
    // though the resolved entry points remain.
    if (!LDLLLoadFunction(m_avformat, "av_register_all", &registerAll)) return;
    registerAll();
    m_registered = true;
    LockManagerRegisterFunction* registerLockManager = nullptr;
    // The lock manager is optional; m_lockManager records whether FFmpeg now calls
    // LockManagerCallback.
    if (LDLLLoadFunction(m_avcodec, "av_lockmgr_register", &registerLockManager)) {
        registerLockManager(LockManagerCallback);
        m_lockManager = true;
    }
}

// Must keep the order of kEntryPoints, since index i of both names the same function; there is no
// range check, so callers pass 0 to kEntryPointCount - 1.
void** LFFMPEGManager::EntrySlot(int index) {
    void** const slots[kEntryPointCount] = {
        reinterpret_cast<void**>(&av_read_frame),
        reinterpret_cast<void**>(&av_write_frame),
        reinterpret_cast<void**>(&av_interleaved_write_frame),
        reinterpret_cast<void**>(&avcodec_decode_video2),
        reinterpret_cast<void**>(&avcodec_decode_audio3),
        reinterpret_cast<void**>(&avcodec_alloc_frame),
        reinterpret_cast<void**>(&av_freep),
        reinterpret_cast<void**>(&av_free),
        reinterpret_cast<void**>(&av_seek_frame),
        reinterpret_cast<void**>(&avcodec_flush_buffers),
        reinterpret_cast<void**>(&av_rescale),
        reinterpret_cast<void**>(&av_rescale_rnd),
        reinterpret_cast<void**>(&avcodec_get_frame_defaults),
        reinterpret_cast<void**>(&avcodec_free_frame),
        reinterpret_cast<void**>(&avcodec_decode_audio4),
        reinterpret_cast<void**>(&swr_alloc),
        reinterpret_cast<void**>(&swr_alloc_set_opts),
        reinterpret_cast<void**>(&swr_init),
        reinterpret_cast<void**>(&swr_free),
        reinterpret_cast<void**>(&swr_convert),
        reinterpret_cast<void**>(&av_samples_alloc),
        reinterpret_cast<void**>(&av_samples_get_buffer_size),
        reinterpret_cast<void**>(&av_get_alt_sample_fmt),
        reinterpret_cast<void**>(&av_get_default_channel_layout),
        reinterpret_cast<void**>(&av_get_channel_layout_nb_channels),
        reinterpret_cast<void**>(&avcodec_encode_video2),
        reinterpret_cast<void**>(&av_frame_get_best_effort_timestamp),
        reinterpret_cast<void**>(&av_copy_packet),
        reinterpret_cast<void**>(&av_free_packet),
        reinterpret_cast<void**>(&avcodec_encode_video),
        reinterpret_cast<void**>(&avcodec_encode_audio),
        reinterpret_cast<void**>(&avcodec_encode_subtitle),
        reinterpret_cast<void**>(&avcodec_decode_subtitle2),
        reinterpret_cast<void**>(&avsubtitle_free),
        reinterpret_cast<void**>(&sws_scale),
        reinterpret_cast<void**>(&avpicture_deinterlace),
        reinterpret_cast<void**>(&avpicture_fill),
        reinterpret_cast<void**>(&av_picture_copy),
        reinterpret_cast<void**>(&av_fast_realloc),
        reinterpret_cast<void**>(&av_rescale_q),
        reinterpret_cast<void**>(&av_init_packet),
        reinterpret_cast<void**>(&av_set_int),
    };
    return slots[index];
}

void LFFMPEGManager::ResolveEntryPoints() {
    // Ordered as the Library enum, so kEntryPoints[i].library picks the handle of its own library.
    void* const handles[] = {m_avformat, m_avcodec, m_avutil, m_swscale, m_swresample};
    for (int i = 0; i < kEntryPointCount; ++i) {
        *EntrySlot(i) = LDLLFindEntry(handles[kEntryPoints[i].library], kEntryPoints[i].name);
    }
}

bool LFFMPEGManager::IsLoaded() const {
    return m_avformat != nullptr && m_avcodec != nullptr && m_avutil != nullptr && m_swscale != nullptr;
}

// Null outside 0 to kEntryPointCount - 1, which GetEntryPoint uses as its range check.
const char* LFFMPEGManager::GetEntryPointName(int index) {
    return index >= 0 && index < kEntryPointCount ? kEntryPoints[index].name : nullptr;
}

void* LFFMPEGManager::GetEntryPoint(int index) const {
    if (GetEntryPointName(index) == nullptr) return nullptr;
    return *const_cast<LFFMPEGManager*>(this)->EntrySlot(index);
}

LFFMPEGManager* LFFMPEGManager::GetInstance() {
    // This acquire load pairs with the release store, so a published manager's loaded fields are
    // visible.
    LFFMPEGManager* instance = pFFMPEG.load(std::memory_order_acquire);
    if (instance != nullptr) return instance;
    // After creation under the lock the pointer is read again, since another thread may have made
    // it.
    CreateInstanceLocked();
    return pFFMPEG.load(std::memory_order_acquire);
}

void* LFFMPEGManager::GetSWScaleDLL() { return GetInstance()->m_swscale; }

void LFFMPEGManager::CreateInstanceLocked() {
    LLockScope scope(loInstance);
    // Rechecks under the lock so that two threads racing past the fast path build only one
    // manager.
    if (pFFMPEG.load(std::memory_order_acquire) != nullptr) return;
    // The constructor runs with the lock held, so concurrent first callers wait until loading has
    // finished.
    pFFMPEG.store(new LFFMPEGManager(), std::memory_order_release);
}

// The lock-manager hook: each mutex FFmpeg asks for is a new LLockObject stored in its void* slot.
int LFFMPEGManager::LockManagerCallback(void** mutex, AVLockOp op) {
    switch (op) {
        case AV_LOCK_CREATE: *mutex = new LLockObject(); break;
        case AV_LOCK_OBTAIN:
            if (*mutex != nullptr) static_cast<LLockObject*>(*mutex)->Lock();
            break;
        case AV_LOCK_RELEASE:
            if (*mutex != nullptr) static_cast<LLockObject*>(*mutex)->Unlock();
            break;
        case AV_LOCK_DESTROY:
            // Deleting null is harmless; the slot is cleared so that a later obtain finds no lock.
            delete static_cast<LLockObject*>(*mutex);
            *mutex = nullptr;
            break;
    }
    // Every operation, including any unlisted one, reports success (0).
    return 0;
}

/*
 * Checks the FFmpeg loader: its tables of entry-point names and library files, and what it loads
 * from a folder holding only some of the libraries. It also checks that threads share one
 * process-wide instance and how the lock-manager callback behaves. Folder tests build a private
 * temporary folder of symbolic links to the system libraries, leaving out chosen files, and are
 * skipped when the system libraries are not installed.
 */
#include "library/image/scale/ffmpeg_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/lock_object.h"

namespace {

// A private folder of links to Debian's FFmpeg libraries, all but the ones
// left out.
class LibraryFolder {
public:
    // mkdtemp needs the pattern in a writable char array, replaces the six X's and creates a
    // folder only its owner may write. Each file in the null-terminated list is linked to its copy
    // in the system folder, unless its name contains one of the leftOut strings.
    explicit LibraryFolder(const std::vector<std::string>& leftOut) {
        char pattern[] = "/tmp/zephon-ffmpeg-XXXXXX";
        folder = mkdtemp(pattern);
        for (const char* const* file = LFFMPEGLibraryFiles(); *file != nullptr; ++file) {
            bool skip = false;
            for (const std::string& name : leftOut) skip = skip || strstr(*file, name.c_str()) != nullptr;
            if (skip) continue;
            const std::string target = std::string(LFFMPEGSystemLibraryFolder()) + "/" + *file;
            EXPECT_EQ(symlink(target.c_str(), (folder + "/" + *file).c_str()), 0);
        }
    }
    // Removes the folder and its links, reporting errors into an error_code so teardown does not
    // throw.
    ~LibraryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

bool HaveDebiansFFmpeg() {
    // LFFMPEGGetPath reports whether the system libraries were found; the path it writes into the
    // buffer goes unused.
    char path[260];
    return LFFMPEGGetPath(path);
}

// Returns the index of the entry point with this name, or -1 when the table has none.
int IndexOf(const char* name) {
    for (int i = 0; i < LFFMPEGManager::kEntryPointCount; ++i) {
        if (strcmp(LFFMPEGManager::GetEntryPointName(i), name) == 0) return i;
    }
    return -1;
}

// Valid indices run from 0 to 41, and 42 and −1 give null. The file list holds five names,
// libavutil first and libavformat fifth, then a null. rfind at position 0 serves as a prefix test.
TEST(FFmpegManager, TheTableNamesFortyTwoEntryPoints) {
    EXPECT_STREQ(LFFMPEGManager::GetEntryPointName(0), "av_read_frame");
    EXPECT_STREQ(LFFMPEGManager::GetEntryPointName(34), "sws_scale");
    EXPECT_STREQ(LFFMPEGManager::GetEntryPointName(41), "av_set_int");
    EXPECT_EQ(LFFMPEGManager::GetEntryPointName(42), nullptr);
    EXPECT_EQ(LFFMPEGManager::GetEntryPointName(-1), nullptr);
    const char* const* files = LFFMPEGLibraryFiles();
    EXPECT_EQ(std::string(files[0]).rfind("libavutil.so.", 0), 0u);
    EXPECT_EQ(std::string(files[4]).rfind("libavformat.so.", 0), 0u);
    EXPECT_EQ(files[5], nullptr);
}

TEST(FFmpegManager, TheOutcomesOfAFolder) {
    if (!HaveDebiansFFmpeg()) GTEST_SKIP() << "Debian's FFmpeg libraries are not installed";
    struct Case {
        const char* what;
        std::vector<std::string> leftOut;
        bool loaded;
        bool swscale;
        bool swresample;
        // Entry points that must be resolved, and ones that must stay null.
        std::vector<const char*> resolved;
        std::vector<const char*> missing;
    };
    // These resampling entry points must stay null when libswresample is left out.
    const std::vector<const char*> swr = {"swr_alloc", "swr_alloc_set_opts", "swr_init", "swr_free", "swr_convert"};
    // Without libswresample the loader still loads, but every swr_ entry is null. Without
    // libavformat it is not loaded even though libswscale opened, and sws_scale stays null with
    // the rest. With all five left out nothing opens.
    const std::vector<Case> cases = {
        {"all five", {}, true, true, true, {"sws_scale", "av_read_frame", "av_free", "avsubtitle_free", "swr_convert"},
         {}},
        {"without libswresample", {"swresample"}, true, true, false,
         {"sws_scale", "av_read_frame", "av_rescale_q", "avcodec_flush_buffers"}, swr},
        {"without libavformat", {"avformat"}, false, true, true, {}, {"sws_scale", "av_free", "swr_convert"}},
        {"none", {"avutil", "swscale", "swresample", "avcodec", "avformat"}, false, false, false, {}, {"sws_scale"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFolder folder(c.leftOut);
        const LFFMPEGManager manager(folder.folder.c_str());
        EXPECT_EQ(manager.IsLoaded(), c.loaded);
        EXPECT_EQ(manager.GetSWScaleHandle() != nullptr, c.swscale);
        EXPECT_EQ(manager.GetSWResampleHandle() != nullptr, c.swresample);
        for (const char* name : c.resolved) EXPECT_NE(manager.GetEntryPoint(IndexOf(name)), nullptr) << name;
        for (const char* name : c.missing) EXPECT_EQ(manager.GetEntryPoint(IndexOf(name)), nullptr) << name;
        // A folder that fails to load leaves the whole table null, not only the listed names.
        if (!c.loaded) {
            for (int i = 0; i < LFFMPEGManager::kEntryPointCount; ++i) EXPECT_EQ(manager.GetEntryPoint(i), nullptr);
        }
        // This generation of FFmpeg has nothing to register.
        EXPECT_FALSE(manager.IsRegistered());
        EXPECT_FALSE(manager.IsLockManagerInstalled());
    }
}

// Four threads race for the instance and must all get the same pointer. GetSWScaleDLL returns that
// instance's libswscale handle, and the instance counts as loaded exactly when the system
// libraries are installed.
TEST(FFmpegManager, TheProcessHasOneInstance) {
    LFFMPEGManager* seen[4] = {};
    std::vector<std::thread> threads;
    for (LFFMPEGManager*& slot : seen) threads.emplace_back([&slot] { slot = LFFMPEGManager::GetInstance(); });
    for (std::thread& thread : threads) thread.join();
    for (LFFMPEGManager* instance : seen) EXPECT_EQ(instance, seen[0]);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(LFFMPEGManager::GetSWScaleDLL(), seen[0]->GetSWScaleHandle());
    EXPECT_EQ(seen[0]->IsLoaded(), HaveDebiansFFmpeg());
}

TEST(FFmpegManager, TheLockManagerProtocol) {
    void* mutex = nullptr;
    // CREATE stores a new lock in mutex, an LLockObject as the casts below show. OBTAIN locks it,
    // RELEASE unlocks it, and DESTROY frees it and sets mutex to null. Every call returns 0,
    // including an unknown operation and a DESTROY on a null mutex.
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AV_LOCK_CREATE), 0);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AV_LOCK_OBTAIN), 0);
    // Held: another thread waits for the release.
    std::atomic<bool> taken{false};
    std::thread other([&] {
        static_cast<LLockObject*>(mutex)->Lock();
        taken = true;
        static_cast<LLockObject*>(mutex)->Unlock();
    });
    // The other thread gets 50 milliseconds to try the lock, and while the callback holds it,
    // taken must still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AV_LOCK_RELEASE), 0);
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AVLockOp(7)), 0);
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AV_LOCK_DESTROY), 0);
    EXPECT_EQ(mutex, nullptr);
    EXPECT_EQ(LFFMPEGManager::LockManagerCallback(&mutex, AV_LOCK_DESTROY), 0);
}

}  // namespace

/*
 * Runs the file-level load and save jobs against a temporary folder. The tests cover error texts
 * for missing and unrecognised files, codec vetoing, the compacted name in the status line,
 * replacing an existing file, waiting on a file locked by another process, short writes to
 * /dev/full, and loading a bundled PNG resource. The FileJobs fixture owns one TempFolder per test
 * and wraps each job in Process with a RecordingProcess. It keeps the bits per pixel of the latest
 * load in bits. Entries lists the folder, so tests can show that nothing is left beside the
 * target.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "codec_test_support.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/image.h"
#include "library/imagecodec/bmp_codec.h"
#include "library/imagecodec/cg_image_save.h"
#include "library/imagecodec/image_codecs_install.h"
#include "library/imagecodec/image_file_jobs.h"

namespace {

using namespace codec_test;

class Vetoer : public LImageCodecVetoer {
public:
    // Records every question and refuses every codec, so any job that asks it must end with the
    // unsupported-format error.
    bool IsCodecAllowed(LImageCodecID codec, int operation, int access) override {
        asked.push_back({codec, operation, access});
        return false;
    }
    std::vector<std::array<int, 3>> asked;
};

class FileJobs : public ::testing::Test {
protected:
    // wait goes to the job unchanged. The lock test passes 300 and the other tests use the default
    // 100.
    LProcessResult LoadFile(const std::string& path, RecordingProcess& process, LImageBuffer& image,
                            unsigned wait = 100, LImageCodecVetoer* vetoer = nullptr) {
        LProcessImageLoadFile job(path.c_str(), wait, vetoer, image);
        const LProcessResult result = Process(process, job);
        // bits is read after Process returns, so it always describes the latest LoadFile only.
        bits = job.GetBitsPerPixel();
        return result;
    }
    LProcessResult SaveFile(const std::string& path, RecordingProcess& process, const LImageBuffer& image,
                            const LImageEncodeSettings& settings = LImageEncodeSettings(),
                            LImageCodecVetoer* vetoer = nullptr) {
        LProcessImageSaveFile job(image, path.c_str(), settings, 100, vetoer);
        return Process(process, job);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // The names are sorted so that comparisons with expected lists don't depend on directory
        // order.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    int bits = 0;
};

TEST_F(FileJobs, PathsThatFail) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFF000000u; });
    WriteFile(folder.File("a.tar.gz"), {1});
    struct Case {
        std::string path;
        const char* error;
    };
    // a.tar.gz is written first, so its failure comes from the extension and not from a missing
    // file, and the two cases give different texts.
    const Case loads[] = {
        {folder.File("missing.png"), "The file could not be found."},
        {folder.File("a.tar.gz"), "The file type is not recognized."},
    };
    for (const Case& c : loads) {
        RecordingProcess process;
        EXPECT_EQ(LoadFile(c.path, process, image), 2) << c.path;
        EXPECT_EQ(process.errors, std::vector<std::string>{c.error}) << c.path;
    }
    // Saving rejects the same names that LImageCodec's path parsing gives -1 for, with the same
    // text as loading.
    for (const char* name : {"a.tar.gz", "name", "a.bmp "}) {
        RecordingProcess process;
        EXPECT_EQ(SaveFile(folder.File(name), process, image), 2) << name;
        EXPECT_EQ(process.errors, std::vector<std::string>{"The file type is not recognized."}) << name;
    }
}

TEST_F(FileJobs, AVetoerIsAskedWithItsCodes) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 1, 1, [](int, int) { return 0xFF000000u; });
    Vetoer vetoer;
    RecordingProcess saving;
    // A refusal from the vetoer reports 'not supported', which differs from the 'not recognized'
    // text for an unknown extension.
    EXPECT_EQ(SaveFile(folder.File("a.bmp"), saving, image, LImageEncodeSettings(), &vetoer), 2);
    EXPECT_EQ(saving.errors, std::vector<std::string>{"The file format is not supported."});
    WriteFile(folder.File("b.tga"), {1});
    RecordingProcess loading;
    EXPECT_EQ(LoadFile(folder.File("b.tga"), loading, image, 100, &vetoer), 2);
    EXPECT_EQ(loading.errors, std::vector<std::string>{"The file format is not supported."});
    // Each job asks exactly once. The save of a.bmp asks with 0, 3, 3 and the load of b.tga with
    // 29, 2, 2, in the order codec, operation, access.
    ASSERT_EQ(vetoer.asked.size(), 2u);
    EXPECT_EQ(vetoer.asked[0], (std::array<int, 3>{0, 3, 3}));
    EXPECT_EQ(vetoer.asked[1], (std::array<int, 3>{29, 2, 2}));
}

TEST_F(FileJobs, StatusShowsTheNameCompacted) {
    LImageBuffer image;
    // 56 letters plus '.png' make a 60-character name, and 35 letters plus '.png' make a
    // 39-character name.
    const std::string sixty = std::string(56, 'n') + ".png";
    const std::string thirtyNine = std::string(35, 'm') + ".png";
    for (const std::string& name : {sixty, thirtyNine}) WriteFile(folder.File(name), {1});
    RecordingProcess process;
    LoadFile(folder.File(sixty), process, image);
    // The 60-character name keeps its first 18 and last 19 characters around '...', giving 40
    // characters in all. The 39-character name below is shown whole.
    EXPECT_EQ(process.status[0], "0 Loading " + std::string(18, 'n') + "..." + std::string(15, 'n') + ".png");
    RecordingProcess second;
    LoadFile(folder.File(thirtyNine), second, image);
    EXPECT_EQ(second.status[0], "0 Loading " + thirtyNine);
    // The format job's status goes one line deeper; progress starts at 0.1.
    EXPECT_EQ(second.status[1], "1 Decoding PNG image");
    EXPECT_DOUBLE_EQ(second.progress[0], 0.1);
    // The one-byte file is no real PNG, so the nested decode fails and the load error comes from
    // the format job.
    EXPECT_EQ(second.errors, std::vector<std::string>{"The image could not be loaded."});
}

TEST_F(FileJobs, SavedFilesLoadBackAndReplaceTheTarget) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 3, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 40 + y); });
    const std::string path = folder.File("picture.pgm");
    // The target already exists with mode 0640. The save must replace its contents, keep those
    // permissions and leave no second entry in the folder.
    WriteFile(path, {9, 9, 9});
    chmod(path.c_str(), 0640);
    RecordingProcess saving;
    ASSERT_EQ(SaveFile(path, saving, image), 0);
    EXPECT_EQ(saving.status[0], "0 Saving picture.pgm");
    const Bytes file = ReadFile(path);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "P6\n");  // the settings' type, not grey
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"picture.pgm"});
    RecordingProcess loading;
    LImageBuffer back;
    ASSERT_EQ(LoadFile(path, loading, back), 0);
    // A P6 file with maxval 255 loads back as 24 bits per pixel with the same pixels.
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(Pixels(back), Pixels(image));
}

TEST_F(FileJobs, AFailedOrStoppedSaveLeavesTheOldFileAndNothingBeside) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 4, 300, [](int, int) { return 0xFF000000u; });
    const std::string path = folder.File("keep.bmp");
    WriteFile(path, {1, 2, 3});
    LImageEncodeSettings bad;
    // Pixel code 9 makes the BMP encoder fail, as code 7 does in the codec tests.
    bad.bmp.pixelCode = 9;
    RecordingProcess failing;
    EXPECT_EQ(SaveFile(path, failing, image, bad), 2);
    RecordingProcess stopping;
    stopping.stopAfter = 2;
    EXPECT_EQ(SaveFile(path, stopping, image), 1);
    // Neither the failed save nor the stopped one changed keep.bmp or left another file next to
    // it.
    EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.bmp"});
}

TEST_F(FileJobs, AFileLockedByAnotherProcessFailsAfterTheWait) {
    const std::string path = folder.File("locked.bmp");
    WriteFile(path, {'B', 'M'});
    // The pipe tells the parent when the child holds the exclusive lock, so the load never starts
    // before the lock exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDWR);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // The child keeps the lock until the parent kills it.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    LImageBuffer image;
    RecordingProcess process;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadFile(path, process, image, 300), 2);
    // The load must take at least 150 ms, which shows that the job kept waiting on the lock before
    // it reported that the file could not be opened.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(process.errors, std::vector<std::string>{"The file could not be opened."});
    // SIGKILL ends the paused child, and waitpid reaps it before the pipe is closed.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(SaveToAFullDisk, AShortWriteFailsTheSave) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 64, 64, [](int x, int y) { return 0xFF000000u | uint32_t(x * y); });
    LProcessInterfaceVoid process;
    {
        LOutputStreamFile full;
        // Every write to /dev/full fails for lack of space, so both the PNG and the BMP encoder
        // must notice the failed write and return 2.
        ASSERT_TRUE(full.Open("/dev/full"));
        LProcessPNGSave<LOutputStreamFile> png(image, full);
        EXPECT_EQ(Process(process, png), 2);
    }
    {
        LOutputStreamFile full;
        ASSERT_TRUE(full.Open("/dev/full"));
        LCODEC_BMP_EncodeSettings settings;
        LProcessBMPSave<LOutputStreamFile> bmp(image, settings, full);
        EXPECT_EQ(Process(process, bmp), 2);
    }
}

TEST(ImageResources, APNGOfTheBundleLoadsWithThirtyTwoBits) {
    LImageCodecsInstall();
    LImageCodecsInstall();  // a second install changes nothing
    LImageBuffer image;
    // Resource 9001 decoded as PNG reports 32 bits and carries a horizontal resolution of 2835.
    EXPECT_EQ(LImage::LoadResource(image, 9001, LImage::kEncodingPNG), 32);
    EXPECT_EQ(image.GetFormat().GetHorizontalResolution(), 2835u);
}

}  // namespace

// The receiving job of promised files over a temporary folder, with threads
// standing in for the source application.
#include "mac/dialogs/clipboard/promised_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "library/system/files/file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits really; stops the job after a bound so that a test cannot hang.
class Interface : public LProcessInterface {
public:
    // Reports stop 20 seconds after construction, so a job waiting on a file that never settles
    // ends instead of hanging the test.
    bool IsToStop() override { return Clock::now() - start_ > std::chrono::seconds(20); }
    // Sleeps the whole timeout in real time, so the job's checks of file sizes run in wall time;
    // returns 1 once the bound has passed, else 0.
    LProcessResult ProcessWait(unsigned int ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return IsToStop() ? 1 : 0;
    }
    // Signal waits return 2 at once, without waiting.
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return 2; }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int) override { return 2; }
    // Collects each reported error text so tests can count the reports and compare them.
    void SetError(const char* text) override { errors.push_back(text); }
    std::vector<std::string> errors;

private:
    Clock::time_point start_ = Clock::now();
};

class PromisedFilesJob : public ::testing::Test {
protected:
    // Two fresh temporary folders per test: one where the source drops its files and one to move
    // them to; an empty path aborts the test.
    void SetUp() override {
        LFile::GetTempSubFolder(receiving_);
        LFile::GetTempSubFolder(destination_);
        ASSERT_NE(receiving_[0], 0);
        ASSERT_NE(destination_[0], 0);
    }
    void TearDown() override {
        LFile::DeleteFolderAndFiles(receiving_);
        LFile::DeleteFolderAndFiles(destination_);
    }
    std::string In(const char* folder, const char* name) { return std::string(folder) + "/" + name; }
    static void Write(const std::string& path, size_t bytes) {
        // Appends, so repeated calls grow the same file: 100 bytes and then five more writes of
        // 100 make 600.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << std::string(bytes, 'x');
    }
    static std::vector<std::string> Paths(LMacPasteBoardGetPromisedFilePathsData& data) {
        std::vector<std::string> out;
        for (unsigned long i = 0; i < data.list.GetSize(); ++i) out.push_back(data.list.GetItemAtIndex(i)->path);
        return out;
    }
    char receiving_[kLPathSize] = {};
    char destination_[kLPathSize] = {};
};

TEST_F(PromisedFilesJob, DoesNotFinishWhileAFileStillGrows) {
    const std::string file = In(receiving_, "take.wav");
    Write(file, 100);
    std::atomic<bool> writing{true};
    Clock::time_point lastWrite;
    // The writer appends 100 bytes every 600 ms, five times, so for about 3 s the file never stays
    // unchanged for a whole second.
    std::thread source([&] {
        // Grows every 600 ms for about 3 s: no whole second without change.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            Write(file, 100);
            lastWrite = Clock::now();
        }
        writing = false;
    });
    // With a null destination the path reported is the file in the receiving folder itself.
    LMacPasteBoardGetPromisedFilePathsData data(nullptr, receiving_, 1, nullptr);
    Interface iface;
    const LProcessResult result = Process(iface, data);
    const Clock::time_point end = Clock::now();
    source.join();
    // Success is 0, and the job may end only after the writer's last append, having recorded the
    // final size of 600 bytes.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(writing) << "finished while the file grew";
    EXPECT_GE(end, lastWrite);
    ASSERT_EQ(Paths(data), std::vector<std::string>{file});
    EXPECT_EQ(data.list.GetTop()->size, 600);
}

TEST_F(PromisedFilesJob, WaitsForTheSourceToReportTheSaveDone) {
    Write(In(receiving_, "take.wav"), 100);
    LMacPasteBoardGetPromisedFilePathsData data(nullptr, receiving_, 1, nullptr);
    // While the source state reads kWriting, unchanged sizes do not end the job; it returns only
    // after the thread stores kDone about 2.5 s later.
    data.sourceState->store(LPromisedFilesSourceState::kWriting);
    Clock::time_point done;
    std::thread source([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        done = Clock::now();
        data.sourceState->store(LPromisedFilesSourceState::kDone);
    });
    Interface iface;
    EXPECT_EQ(Process(iface, data), 0);
    const Clock::time_point end = Clock::now();
    source.join();
    EXPECT_GE(end, done) << "quiet sizes alone do not end the reception";

    LMacPasteBoardGetPromisedFilePathsData failed(nullptr, receiving_, 1, nullptr);
    // A kFailed source state ends the job with 2 and exactly one error report.
    failed.sourceState->store(LPromisedFilesSourceState::kFailed);
    Interface again;
    EXPECT_EQ(Process(again, failed), 2);
    EXPECT_EQ(again.errors.size(), 1u);
}

TEST_F(PromisedFilesJob, MovesToTheDestinationAndRenamesATakenName) {
    Write(In(receiving_, "take.wav"), 10);
    Write(In(receiving_, "other.wav"), 10);
    Write(In(destination_, "take.wav"), 3);
    // take.wav already exists in the destination with 3 bytes, so the moved one becomes
    // take_0.wav, the old file keeps its size, and one warning names the new path.
    LMacPasteBoardGetPromisedFilePathsData data(nullptr, receiving_, 2, destination_);
    Interface iface;
    EXPECT_EQ(Process(iface, data), 0);
    std::vector<std::string> paths = Paths(data);
    // Sorted because the order in which the moved files are listed is not part of what is checked.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{In(destination_, "other.wav"), In(destination_, "take_0.wav")}));
    EXPECT_EQ(LFile::GetFileSizeBytes64(In(destination_, "take.wav").c_str()), 3u) << "the file there stays";
    ASSERT_EQ(iface.errors.size(), 1u);
    EXPECT_EQ(iface.errors[0], "\"take.wav\" already exists in the target folder. It will be renamed to \"" +
                                   In(destination_, "take_0.wav") + "\"");
    // Both files have been moved out, and the job then removes the receiving folder.
    EXPECT_FALSE(LFile::TestFolderExists(receiving_)) << "the emptied receiving folder is removed";
}

}  // namespace

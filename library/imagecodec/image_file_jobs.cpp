/*
 * Runs whole-file loads and saves: each checks the path's format and the vetoer, opens the file,
 * then hands the open stream to the stream load or save job. A save writes into a temporary
 * sibling and renames it onto the target only after a successful encode and fsync; on every other
 * path the temporary's destructor removes it.
 */
#include "library/imagecodec/image_file_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/imagecodec/image_load_job.h"
#include "library/imagecodec/image_save_job.h"
#include "library/system/files/file.h"

namespace {

// A new empty file beside the target, removed again unless kept: the
// finished image is renamed onto the target, which never crosses a volume.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const char* target) {
        const std::string path(target);
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // For "/img/a.png" the pattern is "/img/.a.png.XXXXXX"; mkostemp fills in the six X and
        // creates the file exclusively, so an existing name is never reused.
        std::string pattern = folder + "." + name + ".XXXXXX";
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return;
        // The target's own permissions when it exists; else readable by all.
        struct stat existing;
        // 07777 keeps the permission bits of st_mode and drops its file-type bits.
        const mode_t mode = stat(target, &existing) == 0 ? (existing.st_mode & 07777) : 0644;
        fchmod(fd, mode);
        // Only the name is kept; the output stream reopens the file by path.
        close(fd);
        m_path = pattern;
    }
    ~SiblingTempFile() {
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const char* GetFilePath() const { return m_path.c_str(); }
    void DisableDelete() { m_path.clear(); }

private:
    std::string m_path;
};

}  // namespace

LProcessImageLoadFile::LProcessImageLoadFile(const char* path, unsigned int lockWaitMs, LImageCodecVetoer* vetoer,
                                             LImageBuffer& image)
    : m_lockWaitMs(lockWaitMs), m_vetoer(vetoer), m_image(image) {
    tstrlcpy(m_path, path != nullptr ? path : "", sizeof m_path);
}

LProcessImageSaveFile::LProcessImageSaveFile(const LImageBuffer& image, const char* path,
                                             const LImageEncodeSettings& settings, unsigned int lockWaitMs,
                                             LImageCodecVetoer* vetoer)
    : m_image(image), m_settings(settings), m_lockWaitMs(lockWaitMs), m_vetoer(vetoer) {
    // A null path becomes empty, which has no extension and so fails as an unrecognized type.
    tstrlcpy(m_path, path != nullptr ? path : "", sizeof m_path);
}

LProcessResult Process(LProcessInterface& process, LProcessImageLoadFile& job) {
    // Each IsToStop checkpoint returns 1 before the next costly step, with no error text.
    if (process.IsToStop()) return 1;
    char name[260];
    char shown[260];
    LFile::GetFileFromPath(name, job.m_path);
    LFile::CompactFilePath(shown, name, 40);
    process.SetStatusF(0, "Loading %s", shown);
    if (!LFile::TestFileExists(job.m_path)) {
        process.SetError("The file could not be found.");
        return 2;
    }
    const LImageCodec codec(job.m_path);
    if (process.IsToStop()) return 1;
    if (!codec.IsValid()) {
        process.SetError("The file type is not recognized.");
        return 2;
    }
    if (job.m_vetoer != nullptr && !job.m_vetoer->IsCodecAllowed(codec.GetID(), 2, 2)) {
        process.SetError("The file format is not supported.");
        return 2;
    }
    if (process.IsToStop()) return 1;
    LInputStreamFile stream;
    if (!stream.Open(job.m_path, job.m_lockWaitMs)) {
        process.SetError("The file could not be opened.");
        return 2;
    }
    if (process.IsToStop()) return 1;
    process.SetProgress(0.1);
    // The decoder runs under a sub-interface built with 0.1 and 0.9, following the 0.1 already
    // reported here.
    LProcessInterfaceSubProcess sub(process, 0.1, 0.9);
    LProcessImageLoad<LInputStreamFile> load(stream, codec.GetID(), job.m_image);
    const LProcessResult result = Process(sub, load);
    // Copied whatever the result.
    job.m_bitsPerPixel = load.GetBitsPerPixel();
    return result;
}

LProcessResult Process(LProcessInterface& process, LProcessImageSaveFile& job) {
    char name[260];
    LFile::GetFileFromPath(name, job.m_path);
    process.SetStatusF(0, "Saving %s", name);
    const LImageCodec codec(job.m_path);
    if (!codec.IsValid()) {
        process.SetError("The file type is not recognized.");
        return 2;
    }
    if (job.m_vetoer != nullptr && !job.m_vetoer->IsCodecAllowed(codec.GetID(), 3, 3)) {
        process.SetError("The file format is not supported.");
        return 2;
    }
    // Created before the stream opens; if the save fails at any later step, leaving this scope
    // deletes it.
    SiblingTempFile temp(job.m_path);
    LOutputStreamFile stream;
    if (!temp.IsValid() || !stream.Open(temp.GetFilePath(), job.m_lockWaitMs)) {
        process.SetError("The file could not be opened.");
        return 2;
    }
    LProcessInterfaceSubProcess sub(process, 0, 1);
    LProcessImageSave<LOutputStreamFile> save(job.m_image, codec.GetID(), job.m_settings, stream);
    const LProcessResult result = Process(sub, save);
    // On disk before it replaces the target, so a crash leaves one or the other.
    const bool synced = result == 0 && fsync(stream.GetFileHandle()) == 0;
    stream.Close();
    // A stop or failure returns here and the temporary's destructor removes the partial file; the
    // target is untouched.
    if (result != 0) return result;
    if (!synced || !LFile::MoveFile(temp.GetFilePath(), job.m_path)) {
        process.SetError("File could not be written.");
        return 2;
    }
    // After the move the temporary's name refers to nothing; clearing it keeps the destructor from
    // unlinking that name.
    temp.DisableDelete();
    return 0;
}

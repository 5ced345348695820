/*
 * Opens a DCT file as a sound: the constructor parses the file into memory without a password,
 * then OpenBlocks writes each audio block to a temporary WAV file and opens it with a reader that
 * deletes the file when closed. One block plays with its own channels; with several, Read reads
 * each mono block into its own row of m_scratch and interleaves the rows. Position and end follow
 * block 0, and seeks go to every block.
 */
#include "library/soundfile/dct/dct_sound_source.h"

#include <algorithm>
#include <new>

#include "library/foundation/list_iterators.h"
#include "library/soundfile/dct/dct_read.h"
#include "library/soundfile/wav/wave_file.h"

LDCTSoundSource::LDCTSoundSource(LProcessInterface& process, const char* path)
    : LSoundSourceBase(44100, 1, kLSoundPeakUnbounded) {
    // The 44100 Hz mono given to the base holds only until OpenBlocks sets the real rate and
    // channels.
    if (!LFile::TestFileExists(path)) {
        SetError(kLSoundErrorOpenFile);
        return;
    }
    LDCTMetaDataRead meta;
    LList<LDCTAudioData> audio;
    LProcessDCTRead job(path, meta, audio, "");
    LProcessResult result;
    {
        LProcessInterfaceSubProcess half(process, 0.0, 0.5);
        // Parsing takes the first half of the progress, writing the blocks the second.
        result = Process(half, job);
    }
    if (result != LProcessResult(0)) {
        SetError(kLSoundErrorFormat);
        return;
    }
    // The empty password makes any enciphered file stop after its clear metadata, which is
    // reported as an encryption error.
    if (meta.encryptionState == kLDCTEncryptionNoPassword) {
        SetError(kLSoundErrorEncrypted);
        return;
    }
    LProcessInterfaceSubProcess half(process, 0.5, 0.5);
    OpenBlocks(half, audio);
}

void LDCTSoundSource::OpenBlocks(LProcessInterface& process, LList<LDCTAudioData>& audio) {
    const int count = static_cast<int>(audio.GetSize());
    if (count == 0) {
        SetError(kLSoundErrorFormat);  // a header-only file
        return;
    }
    m_files.reset(new AudioFile[count]);
    // m_count covers every entry even if the loop below fails part way; Read checks Error before
    // using the files.
    m_count = count;
    int rate = 0;
    int index = 0;
    for (LListIterator<LDCTAudioData> block(audio); block.IsValid(); block.Next(), ++index) {
        if (process.IsToStop()) {
            SetError(kLSoundErrorNoSource);
            return;
        }
        AudioFile& file = m_files[index];
        char folder[kLPathSize];
        LFile::GetTempFolder(folder);
        LFile::GetTempFilePath(folder, file.path, ".wav");
        // An empty path means no temporary file could be named.
        if (file.path[0] == 0) {
            SetError(kLSoundErrorUpstream);
            return;
        }
        {
            LWriteFile out(file.path);
            if (out.IsClosed()) {
                LFile::DeleteFile(file.path);
                SetError(kLSoundErrorUpstream);
                return;
            }
            LProcessInterfaceSubProcessNoProgress quiet(process);
            if (LProcessFileWrite(quiet, out, block->data.get(), size_t(block->data.GetSize())) != LProcessResult(0)) {
                out.Close();
                LFile::DeleteFile(file.path);
                SetError(kLSoundErrorUpstream);
                return;
            }
        }
        // The file goes with the last handle of its source, also when the
        // open fails.
        file.source = LWaveFile::OpenSourceDeletingFileWhenClosed(file.path);
        if (file.source.Error()) {
            SetError(kLSoundErrorUpstream);
            return;
        }
        // The sound takes the highest rate among the blocks; nothing in this loop resamples them.
        rate = std::max(rate, file.source.GetSampleRate());
        process.SetProgress(double(index + 1) / double(count));
    }
    // A single block keeps its own channel count; several blocks give one channel each, so 3 mono
    // blocks make a 3-channel sound.
    const int channels = count == 1 ? m_files[0].source.GetChannels() : count;
    if (channels == 0 || channels > kLDCTMaxChannels) {
        SetError(kLSoundErrorFormat);
        return;
    }
    // Several blocks are the channels of the sound: each must be mono.
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            if (m_files[i].source.GetChannels() != 1) {
                SetError(kLSoundErrorFormat);
                return;
            }
        }
        // The scratch holds kLMaxAudioBufferFrames frames per block, one row each, so Read takes
        // at most that many frames per pass.
        m_scratch.reset(new (std::nothrow) float[size_t(kLMaxAudioBufferFrames) * count]);
        if (!m_scratch) {
            SetError(kLSoundErrorUpstream);
            return;
        }
    }
    SetChannels(static_cast<unsigned char>(channels));
    SetSampleRate(rate);
}

LDCTSoundSource::~LDCTSoundSource() {
    // Each source deletes its temporary file as it goes.
    m_files.reset();
}

LSoundSource LDCTSoundSource::Open(LProcessInterface& process, const char* path) {
    process.SetStatus1("Loading DCT File");
    process.SetStatus2(path);
    return LSoundSource(new LDCTSoundSource(process, path));
}

void LDCTSoundSource::Read(float* buffer, long long frames) {
    const int channels = GetChannels();
    if (Error() || m_count == 0) {
        // A source that failed to open plays silence of its channel count.
        std::fill(buffer, buffer + frames * channels, 0.0f);
        return;
    }
    if (m_count == 1) {
        m_files[0].source.Read(buffer, frames);
        return;
    }
    while (frames > 0) {
        const long long n = std::min(frames, kLMaxAudioBufferFrames);
        // Each block is read into its own row; row k starts at k times kLMaxAudioBufferFrames.
        for (int k = 0; k < m_count; ++k) m_files[k].source.Read(m_scratch.get() + k * kLMaxAudioBufferFrames, n);
        for (long long j = 0; j < n; ++j) {
            // Frame j of block k becomes channel k: with 2 blocks and n = 3 the buffer gets a0 b0
            // a1 b1 a2 b2.
            for (int k = 0; k < m_count; ++k) buffer[j * channels + k] = m_scratch[k * kLMaxAudioBufferFrames + j];
        }
        buffer += n * channels;
        frames -= n;
    }
}

long long LDCTSoundSource::GetPositionSample() const {
    // All blocks are read and seeked together, so block 0 stands for the position of all.
    return m_count > 0 ? m_files[0].source.GetPositionSample() : 0;
}

long long LDCTSoundSource::GetEndSample() const { return m_count > 0 ? m_files[0].source.GetEndSample() : 0; }

void LDCTSoundSource::Seek(long long frame) {
    for (int i = 0; i < m_count; ++i) m_files[i].source.Seek(frame);
}

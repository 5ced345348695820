#pragma once
// The FFmpeg loader. The FFmpeg libraries are not linked: when Debian's
// five (libavutil, libswscale, libswresample, libavcodec, libavformat) are
// installed, the loader opens them at run time by absolute path from the
// system library folder, in the generation of the headers the program is
// built against, and resolves the entry points the library code may call.
// One instance serves the process; it is made on first use and never
// destroyed. Every failure is silent and leaves null members: callers test
// the entry point they need before calling it. Entry points this FFmpeg
// generation no longer has stay null, and so does the registration, which
// it no longer needs.

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVOption;
struct AVPacket;
struct AVPicture;
struct AVSubtitle;
struct SwrContext;
struct SwsContext;

// FFmpeg's lock-manager operations (gone from the headers of this
// generation, whose libraries call no lock manager).
enum AVLockOp { AV_LOCK_CREATE = 0, AV_LOCK_OBTAIN = 1, AV_LOCK_RELEASE = 2, AV_LOCK_DESTROY = 3 };

class LLockObject;

// The address of a named entry of a library handle, or null.
void* LDLLFindEntry(void* library, const char* name);

// Looks the name up in a library handle; stores the entry (null when absent)
// and answers whether it was found.
template <class T>
bool LDLLLoadFunction(void* library, const char* name, T** function) {
    *function = reinterpret_cast<T*>(LDLLFindEntry(library, name));
    return *function != nullptr;
}

class LFFMPEGManager {
public:
    // FFmpeg's prototypes of the entry points.
    using av_read_frame_t = int(AVFormatContext*, AVPacket*);
    using av_write_frame_t = int(AVFormatContext*, AVPacket*);
    using av_interleaved_write_frame_t = int(AVFormatContext*, AVPacket*);
    using avcodec_decode_video2_t = int(AVCodecContext*, AVFrame*, int*, const AVPacket*);
    using avcodec_decode_audio3_t = int(AVCodecContext*, int16_t*, int*, AVPacket*);
    using avcodec_alloc_frame_t = AVFrame*();
    using av_freep_t = void(void*);
    using av_free_t = void(void*);
    using av_seek_frame_t = int(AVFormatContext*, int, int64_t, int);
    using avcodec_flush_buffers_t = void(AVCodecContext*);
    using av_rescale_t = int64_t(int64_t, int64_t, int64_t);
    using av_rescale_rnd_t = int64_t(int64_t, int64_t, int64_t, AVRounding);
    using avcodec_get_frame_defaults_t = void(AVFrame*);
    using avcodec_free_frame_t = void(AVFrame**);
    using avcodec_decode_audio4_t = int(AVCodecContext*, AVFrame*, int*, const AVPacket*);
    using swr_alloc_t = SwrContext*();
    using swr_alloc_set_opts_t = SwrContext*(SwrContext*, int64_t, AVSampleFormat, int, int64_t, AVSampleFormat, int,
                                             int, void*);
    using swr_init_t = int(SwrContext*);
    using swr_free_t = void(SwrContext**);
    using swr_convert_t = int(SwrContext*, uint8_t**, int, const uint8_t**, int);
    using av_samples_alloc_t = int(uint8_t**, int*, int, int, AVSampleFormat, int);
    using av_samples_get_buffer_size_t = int(int*, int, int, AVSampleFormat, int);
    using av_get_alt_sample_fmt_t = AVSampleFormat(AVSampleFormat, int);
    using av_get_default_channel_layout_t = int64_t(int);
    using av_get_channel_layout_nb_channels_t = int(uint64_t);
    using avcodec_encode_video2_t = int(AVCodecContext*, AVPacket*, const AVFrame*, int*);
    using av_frame_get_best_effort_timestamp_t = int64_t(const AVFrame*);
    using av_copy_packet_t = int(AVPacket*, AVPacket*);
    using av_free_packet_t = void(AVPacket*);
    using avcodec_encode_video_t = int(AVCodecContext*, uint8_t*, int, const AVFrame*);
    using avcodec_encode_audio_t = int(AVCodecContext*, uint8_t*, int, const short*);
    using avcodec_encode_subtitle_t = int(AVCodecContext*, uint8_t*, int, const AVSubtitle*);
    using avcodec_decode_subtitle2_t = int(AVCodecContext*, AVSubtitle*, int*, AVPacket*);
    using avsubtitle_free_t = void(AVSubtitle*);
    using sws_scale_t = int(SwsContext*, const uint8_t* const[], const int[], int, int, uint8_t* const[], const int[]);
    using avpicture_deinterlace_t = int(AVPicture*, const AVPicture*, AVPixelFormat, int, int);
    using avpicture_fill_t = int(AVPicture*, uint8_t*, AVPixelFormat, int, int);
    using av_picture_copy_t = void(AVPicture*, const AVPicture*, AVPixelFormat, int, int);
    using av_fast_realloc_t = void*(void*, unsigned int*, size_t);
    using av_rescale_q_t = int64_t(int64_t, AVRational, AVRational);
    using av_init_packet_t = void(AVPacket*);
    using av_set_int_t = const AVOption*(void*, const char*, int64_t);
    using SwsScaleFunction = sws_scale_t;

    // Loads from the system library folder when all five libraries are there.
    LFFMPEGManager();
    // Opens the libraries found in folder (the four but libswresample are
    // required) and resolves the entry points of those that opened.
    explicit LFFMPEGManager(const char* folder);
    LFFMPEGManager(const LFFMPEGManager&) = delete;
    LFFMPEGManager& operator=(const LFFMPEGManager&) = delete;

    // Never null.
    static LFFMPEGManager* GetInstance();
    // The libswscale handle of the instance; null when it did not open.
    static void* GetSWScaleDLL();
    static void CreateInstanceLocked();
    // FFmpeg's lock-manager protocol over LLockObject; always 0.
    static int LockManagerCallback(void** mutex, AVLockOp op);

    // libavformat, libavcodec, libavutil and libswscale opened.
    bool IsLoaded() const;
    void* GetAVFormatHandle() const { return m_avformat; }
    void* GetAVCodecHandle() const { return m_avcodec; }
    void* GetAVUtilHandle() const { return m_avutil; }
    void* GetSWScaleHandle() const { return m_swscale; }
    void* GetSWResampleHandle() const { return m_swresample; }
    // Whether av_register_all was called and the lock manager registered.
    bool IsRegistered() const { return m_registered; }
    bool IsLockManagerInstalled() const { return m_lockManager; }

    av_read_frame_t* av_read_frame = nullptr;
    av_write_frame_t* av_write_frame = nullptr;
    av_interleaved_write_frame_t* av_interleaved_write_frame = nullptr;
    avcodec_decode_video2_t* avcodec_decode_video2 = nullptr;
    avcodec_decode_audio3_t* avcodec_decode_audio3 = nullptr;
    avcodec_alloc_frame_t* avcodec_alloc_frame = nullptr;
    av_freep_t* av_freep = nullptr;
    av_free_t* av_free = nullptr;
    av_seek_frame_t* av_seek_frame = nullptr;
    avcodec_flush_buffers_t* avcodec_flush_buffers = nullptr;
    av_rescale_t* av_rescale = nullptr;
    av_rescale_rnd_t* av_rescale_rnd = nullptr;
    avcodec_get_frame_defaults_t* avcodec_get_frame_defaults = nullptr;
    avcodec_free_frame_t* avcodec_free_frame = nullptr;
    avcodec_decode_audio4_t* avcodec_decode_audio4 = nullptr;
    swr_alloc_t* swr_alloc = nullptr;
    swr_alloc_set_opts_t* swr_alloc_set_opts = nullptr;
    swr_init_t* swr_init = nullptr;
    swr_free_t* swr_free = nullptr;
    swr_convert_t* swr_convert = nullptr;
    av_samples_alloc_t* av_samples_alloc = nullptr;
    av_samples_get_buffer_size_t* av_samples_get_buffer_size = nullptr;
    av_get_alt_sample_fmt_t* av_get_alt_sample_fmt = nullptr;
    av_get_default_channel_layout_t* av_get_default_channel_layout = nullptr;
    av_get_channel_layout_nb_channels_t* av_get_channel_layout_nb_channels = nullptr;
    avcodec_encode_video2_t* avcodec_encode_video2 = nullptr;
    av_frame_get_best_effort_timestamp_t* av_frame_get_best_effort_timestamp = nullptr;
    av_copy_packet_t* av_copy_packet = nullptr;
    av_free_packet_t* av_free_packet = nullptr;
    avcodec_encode_video_t* avcodec_encode_video = nullptr;
    avcodec_encode_audio_t* avcodec_encode_audio = nullptr;
    avcodec_encode_subtitle_t* avcodec_encode_subtitle = nullptr;
    avcodec_decode_subtitle2_t* avcodec_decode_subtitle2 = nullptr;
    avsubtitle_free_t* avsubtitle_free = nullptr;
    sws_scale_t* sws_scale = nullptr;
    avpicture_deinterlace_t* avpicture_deinterlace = nullptr;
    avpicture_fill_t* avpicture_fill = nullptr;
    av_picture_copy_t* av_picture_copy = nullptr;
    av_fast_realloc_t* av_fast_realloc = nullptr;
    av_rescale_q_t* av_rescale_q = nullptr;
    av_init_packet_t* av_init_packet = nullptr;
    av_set_int_t* av_set_int = nullptr;

    // The number of entry points and their names, in table order.
    static constexpr int kEntryPointCount = 42;
    static const char* GetEntryPointName(int index);
    // The entry point at index of the table, or null.
    void* GetEntryPoint(int index) const;

private:
    void Load(const char* folder);
    void ResolveEntryPoints();
    // The member that holds the entry point at index of the table.
    void** EntrySlot(int index);

    void* m_avformat = nullptr;
    void* m_avcodec = nullptr;
    void* m_avutil = nullptr;
    void* m_swscale = nullptr;
    void* m_swresample = nullptr;
    bool m_registered = false;
    bool m_lockManager = false;

    // The instance, stored only once it is whole, so that a reader without
    // the lock never sees a half-made one.
    static std::atomic<LFFMPEGManager*> pFFMPEG;
    static LLockObject loInstance;
};

// The five library files, in the order they are opened, ending with null.
const char* const* LFFMPEGLibraryFiles();
// The system library folder where Debian's FFmpeg libraries lie.
const char* LFFMPEGSystemLibraryFolder();
// True when every file of the null-ended list exists in folder; path (260
// bytes) then names the first, else it is empty.
bool LFFMPEGFindLibraries(const char* folder, const char* const* files, char* path);
// The FFmpeg libraries of the system are complete: path names the first.
bool LFFMPEGGetPath(char* path);
// The file name of libswscale of the generation the program is built for.
const char* LFFMPEGSWScaleFileName();

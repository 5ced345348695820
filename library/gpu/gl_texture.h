#pragma once
// The OpenGL textures that hold one image: one set of plane textures per
// chunk of the maximum texture size (only the first chunk is used: bound,
// read, copied and drawn into), uploads through pixel-buffer objects that
// live as long as the textures, read-back, copies on the GPU through a
// framebuffer, and a framebuffer that makes one plane the render target.
//
// B8G8R8A8 and B8G8R8 are one RGBA8 or RGB8 texture; YUV420P is three R8
// textures (Y, U, V) and NV12 an R8 and an RG8 texture (Y, interleaved UV).
// The chroma planes have the sizes of the image format's chroma planes
// (half the image's, rounded up).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"
#include "library/gpu/gl_wrapper.h"
#include "library/image/buffer/pbo_listable.h"
#include "library/image/format/image_format.h"

class LImageBuffer;

// The GL internal format and the transfer format of a pixel format; 0 for
// pixel formats the GPU does not hold.
GLenum LGLGetInternalFormat(pixelformat_t format);
GLenum LGLConvertPixelFormat(pixelformat_t format);

// GL_MAX_TEXTURE_SIZE of the current context; 2048 when GL gives nothing.
unsigned long LGLTexture2GetTextureMaxResolution();
// Tests: a smaller maximum (0 goes back to GL's).
void LGLTexture2SetTextureMaxResolutionLimit(unsigned long limit);

class LGLTexture2 {
public:
    struct tagTextureData {
        GLuint texture[3] = {0, 0, 0};
    };

    explicit LGLTexture2(LGLWrapper& wrapper);
    virtual ~LGLTexture2();
    LGLTexture2(const LGLTexture2&) = delete;
    LGLTexture2& operator=(const LGLTexture2&) = delete;

    // The entries and textures of a format, with GL storage when asked.
    bool CreateTexture(const LImageFormat& format, bool storage);
    // Entry index gets the image's pixels (copied on the GPU when the image
    // is there). False for an invalid image, an index out of range, a pixel
    // format other than B8G8R8A8, YUV420P and NV12, rows that are no whole
    // number of texels apart, or a GL error.
    bool CreateTexture(unsigned long index, const LImageBuffer& image);
    bool LoadFromTexture(const LGLTexture2& source);
    bool LoadFromTextureAtPlane(const LGLTexture2& source, unsigned long plane);
    // The image gets a memory store of the set's format holding its pixels.
    bool GetData(LImageBuffer& image) const;
    // Binds the entry's planes to the units from the unit base on.
    void SetTexture(unsigned long entry) const;
    bool CreateFBOTarget(GLuint texture, unsigned long width, unsigned long height);
    void DestroyFBOTarget();
    bool IsValid() const { return m_format.IsValid() && m_entries.IsValid(); }
    virtual void Destroy() { DestroyInt(); }

    // Asked inside the default device's context when first needed.
    static int GetMaxTextureUnits();
    unsigned GetXChunks() const;
    unsigned GetYChunks() const;

    const LImageFormat& GetFormat() const { return m_format; }
    LGLWrapper& GetWrapper() const { return m_wrapper; }
    uint64_t GetEntryCount() const { return m_entries.GetSize(); }
    const tagTextureData& GetEntry(uint64_t index) const { return m_entries[index]; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    uint64_t GetPixelBufferCount() const;
    int GetUnitBase() const { return m_unitBase; }

protected:
    // Expects the context held.
    void DestroyInt();
    void DeleteEntryTextures(tagTextureData& entry) const;
    // A plane's size: the image's for plane 0, the chroma plane's for 1 and 2.
    void PlaneSize(unsigned long plane, unsigned long& width, unsigned long& height) const;

    LGLWrapper& m_wrapper;
    LImageFormat m_format;
    LSizedArray<tagTextureData> m_entries;
    GLuint m_framebuffer = 0;
    uint64_t m_framebufferWidth = 0;
    uint64_t m_framebufferHeight = 0;
    int m_unitBase = 0;
    LList<LPBOListable> m_pixelBuffers;
    mutable std::mutex m_lock;

private:
    bool UploadPlane(GLuint& texture, int unit, GLenum internalFormat, GLenum transferFormat, unsigned long width,
                     unsigned long height, GLint rowLength, GLuint buffer, const unsigned char* pixels);
};

/*
 * Builds, fills, reads back and copies the GL textures of an LGLTexture2. An image's planes are
 * first described as MemoryPlane records and checked. Each plane is then uploaded from its own
 * pixel-buffer object or straight from memory, and read back the same way. Copies between two sets
 * use a temporary framebuffer and glCopyTexSubImage2D, or go through memory for colour textures
 * when that framebuffer is incomplete. The public entry points take an LGLContextLockScope on the
 * wrapper, and helpers such as UploadPlane and LoadFromTextureAtPlane run inside the caller's
 * scope. The format, entries, pixel buffers and render-target framebuffer form the set's state,
 * which DestroyInt releases together.
 */
#include "library/gpu/gl_texture.h"

#include <vector>

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gl_error.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/image_buffer.h"

namespace {

// Test override of the maximum texture size; 0 means no override, so GL's own maximum applies.
std::atomic<unsigned long> gMaxResolutionLimit{0};

// One plane of an image in memory, as GL reads or writes it.
struct MemoryPlane {
    // First byte of the plane's first row.
    unsigned char* data = nullptr;
    // Bytes from one row to the next, which may be more than width times texel.
    uint64_t stride = 0;
    // Bytes per texel: 4 for BGRA, 2 for interleaved UV, 1 for a single channel.
    unsigned texel = 1;
    unsigned long width = 0;
    unsigned long height = 0;
    GLenum internalFormat = 0;
    GLenum transferFormat = 0;
};

// Sizes come as int; zero or negative values become 0, so a negative size is never cast to a huge
// unsigned value.
unsigned long Positive(int n) { return n > 0 ? static_cast<unsigned long>(n) : 0; }

// The planes of a B8G8R8A8, YUV420P or NV12 image; 0 for any other.
int DescribePlanes(const LImageBuffer& image, MemoryPlane planes[3]) {
    const unsigned long width = Positive(image.GetWidthPixels());
    const unsigned long height = Positive(image.GetHeightPixels());
    const unsigned long chromaWidth = Positive(image.GetWidthPixelsPlanarU());
    const unsigned long chromaHeight = Positive(image.GetHeightPixelsPlanarU());
    // GL only reads through this pointer on upload; GetData writes through it into an image it
    // allocated itself.
    auto* pixels = const_cast<unsigned char*>(image.GetData());
    switch (image.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8:
            // GL_BGRA as the transfer format lets the memory's byte order, blue first, be handed
            // to GL as is, while the texture itself is RGBA8.
            planes[0] = {pixels, image.GetWidthBytes(), 4, width, height, GL_RGBA8, GL_BGRA};
            return 1;
        case kPixelFormatYUV420P:
            planes[0] = {pixels, image.GetWidthBytes(), 1, width, height, GL_R8, GL_RED};
            // V has its own stride but takes U's width and height.
            planes[1] = {image.GetFirstScanLineU(), image.GetWidthBytesPlanarU(), 1, chromaWidth, chromaHeight,
                         GL_R8, GL_RED};
            planes[2] = {image.GetFirstScanLineV(), image.GetWidthBytesPlanarV(), 1, chromaWidth, chromaHeight,
                         GL_R8, GL_RED};
            return 3;
        case kPixelFormatNV12:
            planes[0] = {pixels, image.GetWidthBytes(), 1, width, height, GL_R8, GL_RED};
            // NV12's second plane interleaves U and V, so its texels are two bytes read as RG.
            planes[1] = {image.GetFirstScanLineU(), image.GetWidthBytesPlanarU(), 2, chromaWidth, chromaHeight,
                         GL_RG8, GL_RG};
            return 2;
        // B8G8R8 falls here as well, so uploads and read-backs of it are refused.
        default:
            return 0;
    }
}

// GL takes rows a whole number of texels apart, each holding the plane's row.
bool IsTransferable(const MemoryPlane& plane) {
    // Example: width 1920 with 4-byte texels needs a stride of at least 7680 that is a multiple of
    // 4. So 7680 and 8192 pass and 7682 fails, because GL row lengths count whole texels.
    return plane.data != nullptr && plane.stride % plane.texel == 0 && plane.stride >= plane.width * plane.texel;
}

// GL's row length counts texels, not bytes: a stride of 8192 with 4-byte texels gives 2048.
GLint RowLength(const MemoryPlane& plane) { return GLint(plane.stride / plane.texel); }

}  // namespace

// For NV12 this is the luma plane's format; code that handles the UV plane switches to GL_RG8
// itself.
GLenum LGLGetInternalFormat(pixelformat_t format) {
    switch (format) {
        case kPixelFormatB8G8R8A8:
            return GL_RGBA8;
        case kPixelFormatB8G8R8:
            return GL_RGB8;
        case kPixelFormatYUV420P:
        case kPixelFormatNV12:
            return GL_R8;
        default:
            return 0;
    }
}

// Pairs with LGLGetInternalFormat; 0 marks a format that has no GL form here.
GLenum LGLConvertPixelFormat(pixelformat_t format) {
    switch (format) {
        case kPixelFormatB8G8R8A8:
            return GL_BGRA;
        case kPixelFormatB8G8R8:
            return GL_BGR;
        case kPixelFormatYUV420P:
        case kPixelFormatNV12:
            return GL_RED;
        default:
            return 0;
    }
}

unsigned long LGLTexture2GetTextureMaxResolution() {
    GLint size = 0;
    // Needs a current context; without one, or on a GL error, size stays 0.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    unsigned long result = size < 1 ? 2048 : static_cast<unsigned long>(size);
    const unsigned long limit = gMaxResolutionLimit.load(std::memory_order_relaxed);
    // Example: GL reports 16384 and the limit is 4096, giving 4096; a limit of 32768 is above
    // GL's, so 16384 stays.
    if (limit > 0 && limit < result) result = limit;
    return result;
}

void LGLTexture2SetTextureMaxResolutionLimit(unsigned long limit) {
    gMaxResolutionLimit.store(limit, std::memory_order_relaxed);
}

int LGLTexture2::GetMaxTextureUnits() {
    // -1 until a count has been stored; after that, calls return the cached count without touching
    // GL.
    static std::atomic<int> units{-1};
    const int known = units.load(std::memory_order_acquire);
    if (known >= 0) return known;
    // Fallback kept when GL raises an error or reports fewer than two units.
    int counted = 2;
    const auto ask = [&counted] {
        GLint n = 0;
        // Stale flags are cleared so the check after the query judges only this query.
        LGLClearErrors();
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &n);
        if (LCheckLastOpenGLError() && n >= 2) counted = n;
    };
    // A context already current on this thread is used as it is; otherwise the default device's
    // context is locked and made current for the query.
    if (platform::gl::CGLGetCurrentState().context != nullptr) {
        ask();
    } else {
        LGPUDeviceGL* device = LGPUDeviceRef().GetGPUDevice();
        // Without a context nothing can be asked; the next call asks again.
        if (device == nullptr || !device->IsContextValid()) return counted;
        LGLContextLockScope scope(*device);
        ask();
    }
    units.store(counted, std::memory_order_release);
    return counted;
}

LGLTexture2::LGLTexture2(LGLWrapper& wrapper) : m_wrapper(wrapper) {}

LGLTexture2::~LGLTexture2() {
    if (!IsValid()) return;
    // DestroyInt deletes GL objects, so it runs inside the scope; an invalid set has nothing to
    // release and takes no lock.
    LGLContextLockScope scope(m_wrapper);
    DestroyInt();
}

unsigned LGLTexture2::GetXChunks() const {
    const unsigned long size = LGLTexture2GetTextureMaxResolution();
    // Ceiling division. Example: 5000 pixels with a 4096 maximum gives (5000 + 4095) / 4096 = 2;
    // width 0 gives 0.
    return unsigned((Positive(m_format.GetWidthPixels()) + size - 1) / size);
}

unsigned LGLTexture2::GetYChunks() const {
    const unsigned long size = LGLTexture2GetTextureMaxResolution();
    // Same ceiling division, for the height.
    return unsigned((Positive(m_format.GetHeightPixels()) + size - 1) / size);
}

uint64_t LGLTexture2::GetPixelBufferCount() const {
    // Read under m_lock, the lock that CreateTexture and DestroyInt take when they change the
    // list.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pixelBuffers.GetSize();
}

void LGLTexture2::PlaneSize(unsigned long plane, unsigned long& width, unsigned long& height) const {
    if (plane == 0) {
        width = Positive(m_format.GetWidthPixels());
        height = Positive(m_format.GetHeightPixels());
        return;
    }
    // Planes 1 and 2 both take U's size, as in DescribePlanes.
    width = Positive(m_format.GetWidthPixelsPlanarU());
    height = Positive(m_format.GetHeightPixelsPlanarU());
}

bool LGLTexture2::CreateTexture(const LImageFormat& format, bool storage) {
    // Without a usable context nothing is destroyed or changed.
    if (!m_wrapper.IsContextValid()) return false;
    LGLContextLockScope scope(m_wrapper);
    // Virtual, so a subclass's Destroy runs; the old entries, textures, pixel buffers and
    // framebuffer go before the new format is set.
    Destroy();
    const pixelformat_t pixelFormat = format.GetPixelFormat();
    // Only the pixel format, width and height are kept from the given format.
    m_format = LImageFormat(pixelFormat, format.GetWidthPixels(), format.GetHeightPixels());
    // Destroy has already run, so an invalid format leaves the set empty.
    if (!m_format.IsValid()) return false;
    // Example: a 5000 x 3000 image with a 4096 maximum needs 2 x 1 = 2 entries.
    const uint64_t count = uint64_t(GetXChunks()) * GetYChunks();
    m_entries.SetArrayCapacity(count);
    m_entries.SetSize(count);
    const int planes = pixelFormat == kPixelFormatYUV420P ? 3 : pixelFormat == kPixelFormatNV12 ? 2 : 1;
    // With an unpack buffer bound, the null data pointer below would be read as an offset into
    // that buffer; unbinding makes it mean no data.
    m_wrapper.BindPixelBufferUpload(0);
    for (uint64_t i = 0; i < count; ++i) {
        for (int plane = 0; plane < planes; ++plane) {
            GLuint texture = m_wrapper.CreateTexture();
            m_entries[i].texture[plane] = texture;
            m_wrapper.SetTexture(plane, texture);
            m_wrapper.SetDefaultTextureParameters();
            // Without storage the textures only get names and parameters; LoadFromTextureAtPlane
            // gives them storage later.
            if (!storage) continue;
            unsigned long width = 0;
            unsigned long height = 0;
            PlaneSize(unsigned(plane), width, height);
            // Only NV12's second plane departs from the pixel format's GL formats; YUV420P's U and
            // V are R8 like Y.
            const bool uv = pixelFormat == kPixelFormatNV12 && plane == 1;
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(uv ? GL_RG8 : LGLGetInternalFormat(pixelFormat)), GLsizei(width),
                         GLsizei(height), 0, uv ? GL_RG : LGLConvertPixelFormat(pixelFormat), GL_UNSIGNED_BYTE,
                         nullptr);
        }
    }
    // SetTexture with a unit also activates that unit, so unbinding in reverse order leaves unit 0
    // active last.
    for (int plane = planes - 1; plane >= 0; --plane) m_wrapper.SetTexture(plane, 0);
    glFlush();
    return true;
}

// Creates a new texture on the given unit and fills it. It leaves that unit active and the unpack
// buffer bound, for the caller to reset.
bool LGLTexture2::UploadPlane(GLuint& texture, int unit, GLenum internalFormat, GLenum transferFormat,
                              unsigned long width, unsigned long height, GLint rowLength, GLuint buffer,
                              const unsigned char* pixels) {
    texture = m_wrapper.CreateTexture();
    m_wrapper.SetTexture(unit, texture);
    m_wrapper.SetDefaultTextureParameters();
    m_wrapper.BindPixelBufferUpload(buffer);
    // 0 lets GL take rows as width texels long; the caller passes a nonzero count only for padded
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    LGLClearErrors();
    // With a buffer bound, the data argument is an offset into it, and the plane starts at offset
    // 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), GLsizei(width), GLsizei(height), 0, transferFormat,
                 GL_UNSIGNED_BYTE, buffer != 0 ? nullptr : pixels);
    const bool uploaded = LCheckLastOpenGLError();
    // Unbinds on the plane's unit, which SetTexture with a unit left active.
    m_wrapper.SetTexture(0);
    return uploaded;
}

bool LGLTexture2::CreateTexture(unsigned long index, const LImageBuffer& image) {
    if (!image.IsValid() || index >= m_entries.GetSize()) return false;
    if (image.IsGPUStore()) {
        // A GL-backed store is copied texture to texture, and LoadFromTexture then replaces every
        // entry, whatever the index. If that copy fails, the store's pixels go up through memory
        // like any other image.
        const auto* store = dynamic_cast<const LImageBufferStoreGL*>(image.GetStore());
        if (store != nullptr && LoadFromTexture(*store)) return true;
    }
    // Pixels of a store that cannot be handed on are copied first, and go up
    // without pixel-buffer objects.
    const LImageBuffer* source = &image;
    LImageBuffer copy;
    const bool pixelBuffers = image.GetStore()->IsAssignable();
    if (!pixelBuffers) {
        if (!LImageBufferAllocateAndCopy(copy, image) || !copy.IsValid()) return false;
        source = &copy;
    }
    // Checked after the copy, which needs no context.
    if (!m_wrapper.IsContextValid()) return false;
    LGLContextLockScope scope(m_wrapper);
    MemoryPlane planes[3];
    const int count = DescribePlanes(*source, planes);
    // B8G8R8 and other layouts without planes stop here, before any texture is touched.
    if (count == 0) return false;
    // All planes are checked before the entry's old textures are deleted, so a refused image
    // leaves the entry as it was.
    for (int plane = 0; plane < count; ++plane) {
        if (!IsTransferable(planes[plane])) return false;
    }
    // The set takes the image's format; the number of entries from the earlier CreateTexture stays
    // the same.
    m_format = LImageFormat(source->GetPixelFormat(), source->GetWidthPixels(), source->GetHeightPixels());
    tagTextureData& entry = m_entries[index];
    DeleteEntryTextures(entry);

    // Every plane from its own pixel buffer, or all of them from memory.
    GLuint buffers[3] = {0, 0, 0};
    if (pixelBuffers) {
        for (int plane = 0; plane < count; ++plane) {
            // Each buffer holds stride times height bytes, padding included. Example: a 1920 x
            // 1080 Y plane with stride 1920 takes 2073600 bytes.
            buffers[plane] = m_wrapper.CreateBuffer();
            const MemoryPlane& p = planes[plane];
            if (m_wrapper.SetPixelBufferUpload(buffers[plane], (unsigned long)(p.stride * p.height), p.data)) continue;
            // DeleteBuffer sets each name to 0. After a failed fill buffers[0] is therefore 0, and
            // every plane goes up from memory instead.
            for (int filled = 0; filled <= plane; ++filled) m_wrapper.DeleteBuffer(buffers[filled]);
            m_wrapper.BindPixelBufferUpload(0);
            break;
        }
        // Kept, one list item per plane, so that DestroyInt can delete them.
        if (buffers[0] != 0) {
            std::lock_guard<std::mutex> lock(m_lock);
            for (int plane = 0; plane < count; ++plane) m_pixelBuffers.Add(new LPBOListable(buffers[plane]));
        }
    }
    // Single-channel and RG rows need not be multiples of 4 bytes. Example: an R8 chroma plane 481
    // wide with stride 481 would be read as 484-byte rows at alignment 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, source->GetPixelFormat() == kPixelFormatB8G8R8A8 ? 4 : 1);
    bool uploaded = true;
    // Stops at the first failed plane; planes already uploaded stay in the entry.
    for (int plane = 0; plane < count && uploaded; ++plane) {
        const MemoryPlane& p = planes[plane];
        // Example: width 1920 BGRA with stride 8192 gives a row length of 2048; stride 7680 gives
        // 0, meaning rows are width long.
        const GLint rowLength = p.stride > p.width * p.texel ? RowLength(p) : 0;
        uploaded = UploadPlane(entry.texture[plane], plane, p.internalFormat, p.transferFormat, p.width, p.height,
                               rowLength, buffers[plane], p.data);
    }
    // Restores the unbound unpack buffer and the default row length that other uploads expect, and
    // unit 0, which UploadPlane left on the last plane's unit.
    m_wrapper.BindPixelBufferUpload(0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glActiveTexture(GL_TEXTURE0);
    glFlush();
    return uploaded;
}

bool LGLTexture2::GetData(LImageBuffer& image) const {
    if (!m_format.IsValid() || !m_wrapper.IsContextValid()) return false;
    LGLContextLockScope scope(m_wrapper);
    // Flags are cleared once, here; the single check after the loop covers every read.
    LGLClearErrors();
    // Only a single-entry set can be read back; with more entries this returns false.
    if (m_entries.GetSize() != 1) return false;
    // If a later step fails, the image keeps this new buffer without the texture's pixels.
    image.AllocateNewBuffer(m_format);
    if (!image.IsValid()) return false;
    MemoryPlane planes[3];
    const int count = DescribePlanes(image, planes);
    // Formats that DescribePlanes cannot split, such as B8G8R8, cannot be read back.
    if (count == 0) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, m_format.GetPixelFormat() == kPixelFormatB8G8R8A8 ? 4 : 1);
    bool read = true;
    for (int plane = 0; plane < count && read; ++plane) {
        const MemoryPlane& p = planes[plane];
        // Binds on whichever unit is active.
        m_wrapper.SetTexture(m_entries[0].texture[plane]);
        // GL writes the texture's own size: it must be the plane's.
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        read = IsTransferable(p) && static_cast<unsigned long>(width) == p.width && static_cast<unsigned long>(height) == p.height;
        if (!read) break;
        // The destination image's stride in texels, so GL writes each row at its place in the
        // buffer.
        glPixelStorei(GL_PACK_ROW_LENGTH, RowLength(p));
        glGetTexImage(GL_TEXTURE_2D, 0, p.transferFormat, GL_UNSIGNED_BYTE, p.data);
    }
    read = read && LCheckLastOpenGLError();
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    m_wrapper.SetTexture(0);
    return read;
}

bool LGLTexture2::LoadFromTexture(const LGLTexture2& source) {
    // CreateTexture rebuilds this set for the source's format without storage; the copy then makes
    // each plane's storage.
    if (&source == this || !CreateTexture(source.m_format, false)) return false;
    LGLContextLockScope scope(m_wrapper);
    GLint bound = 0;
    // LoadFromTextureAtPlane binds its own framebuffer and ends with 0 bound, so the caller's
    // binding is put back afterwards.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const pixelformat_t pixelFormat = m_format.GetPixelFormat();
    const unsigned long planes = pixelFormat == kPixelFormatYUV420P ? 3 : pixelFormat == kPixelFormatNV12 ? 2 : 1;
    bool copied = true;
    // The call is placed before &&, so every plane is tried even after one has failed.
    for (unsigned long plane = 0; plane < planes; ++plane) copied = LoadFromTextureAtPlane(source, plane) && copied;
    if (bound > 0) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    m_wrapper.SetTexture(0);
    glFlush();
    return copied;
}

bool LGLTexture2::LoadFromTextureAtPlane(const LGLTexture2& source, unsigned long plane) {
    // tagTextureData holds only planes 0 to 2.
    if (plane > 2) return false;
    unsigned long width = 0;
    unsigned long height = 0;
    // Fallback size, used when GL reports no size for the source texture.
    PlaneSize(plane, width, height);
    const pixelformat_t pixelFormat = m_format.GetPixelFormat();
    GLenum internalFormat = LGLGetInternalFormat(pixelFormat);
    GLenum transferFormat = LGLConvertPixelFormat(pixelFormat);
    const bool planar = pixelFormat == kPixelFormatYUV420P || pixelFormat == kPixelFormatNV12;
    if (pixelFormat == kPixelFormatNV12 && plane > 0) {
        internalFormat = GL_RG8;
        transferFormat = GL_RG;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, planar ? 1 : 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, planar ? 1 : 4);
    LGLClearErrors();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Without a framebuffer name, every entry is copied through memory.
    if (framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    bool copied = true;
    // Only the entries that both sets have are copied.
    const uint64_t entries = std::min(m_entries.GetSize(), source.m_entries.GetSize());
    for (uint64_t i = 0; i < entries; ++i) {
        const GLuint from = source.m_entries[i].texture[plane];
        const GLuint to = m_entries[i].texture[plane];
        m_wrapper.SetTexture(from);
        GLint w = GLint(width);
        GLint h = GLint(height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        // A texture without storage reports 0, so the plane's size is used instead.
        if (w < 1 || h < 1) {
            w = GLint(width);
            h = GLint(height);
        }
        if (framebuffer != 0) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
            // An incomplete framebuffer is dropped, and this entry and all later ones go through
            // memory.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &framebuffer);
                framebuffer = 0;
            }
        }
        if (framebuffer != 0) {
            m_wrapper.SetTexture(to);
            // The destination gets storage of the source's size before it can receive the copy.
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), w, h, 0, transferFormat, GL_UNSIGNED_BYTE, nullptr);
            if (!LCheckLastOpenGLError()) {
                copied = false;
                continue;
            }
            // Reads from the framebuffer, whose attachment is the source texture, into the bound
            // destination at its origin.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
            copied = LCheckLastOpenGLError() && copied;
            continue;
        }
        // Through memory: only the three- and four-byte colour textures.
        GLint sourceFormat = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &sourceFormat);
        GLenum readFormat = 0;
        unsigned bytes = 0;
        // R8 and RG8 have no branch here, so YUV420P and NV12 planes can be copied only through
        // the framebuffer.
        if (sourceFormat == GL_RGB || sourceFormat == GL_RGB8) {
            readFormat = GL_RGB;
            bytes = 3;
        } else if (sourceFormat == GL_RGBA || sourceFormat == GL_RGBA8) {
            readFormat = GL_RGBA;
            bytes = 4;
        } else {
            copied = false;
            continue;
        }
        std::vector<unsigned char> pixels;
        try {
            // Tightly packed rows of w texels of the chosen byte count.
            pixels.resize(size_t(w) * size_t(h) * bytes);
        } catch (const std::bad_alloc&) {
            copied = false;
            continue;
        }
        // Zero, so rows come back w texels long, matching the vector's size.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glGetTexImage(GL_TEXTURE_2D, 0, readFormat, GL_UNSIGNED_BYTE, pixels.data());
        m_wrapper.SetTexture(to);
        m_wrapper.SetDefaultTextureParameters();
        // The destination keeps this set's internal format while the data is given as RGB or RGBA.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), w, h, 0, readFormat, GL_UNSIGNED_BYTE, pixels.data());
        copied = LCheckLastOpenGLError() && copied;
    }
    if (framebuffer != 0) {
        // Leaves 0 bound; LoadFromTexture puts the earlier binding back.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
    }
    return copied;
}

void LGLTexture2::SetTexture(unsigned long entry) const {
    // An out-of-range entry binds nothing.
    if (entry >= m_entries.GetSize()) return;
    const tagTextureData& data = m_entries[entry];
    switch (m_format.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8:
        case kPixelFormatB8G8R8:
            // Planes go on consecutive units from m_unitBase: Y first, then U or UV, then V.
            m_wrapper.SetTexture(m_unitBase, data.texture[0]);
            break;
        case kPixelFormatYUV420P:
            for (int plane = 0; plane < 3; ++plane) m_wrapper.SetTexture(m_unitBase + plane, data.texture[plane]);
            break;
        case kPixelFormatNV12:
            for (int plane = 0; plane < 2; ++plane) m_wrapper.SetTexture(m_unitBase + plane, data.texture[plane]);
            break;
        // Other formats bind nothing and leave the active unit as it was.
        default:
            return;
    }
    // SetTexture with a unit leaves that unit active, so unit 0 is made active again.
    glActiveTexture(GL_TEXTURE0);
}

bool LGLTexture2::CreateFBOTarget(GLuint texture, unsigned long width, unsigned long height) {
    // Reuse needs the same size, this framebuffer still bound, and the same texture attached;
    // anything else rebuilds it.
    if (m_framebuffer != 0 && m_framebufferWidth == width && m_framebufferHeight == height) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (GLuint(bound) == m_framebuffer) {
            GLint attached = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
            if (GLuint(attached) == texture) return true;
        }
    }
    DestroyFBOTarget();
    m_framebufferWidth = width;
    m_framebufferHeight = height;
    // On success the new framebuffer stays bound, so drawing goes into the texture.
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_wrapper.SetTexture(texture);
    LGLClearErrors();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_wrapper.SetTexture(0);
    if (complete) return true;
    // On failure no framebuffer stays bound and the stored size is cleared, so the next call
    // builds it anew.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    m_framebuffer = 0;
    m_framebufferWidth = 0;
    m_framebufferHeight = 0;
    return false;
}

void LGLTexture2::DestroyFBOTarget() {
    if (m_framebuffer == 0) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // A different framebuffer bound at the time stays bound.
    if (GLuint(bound) == m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    m_framebuffer = 0;
    m_framebufferWidth = 0;
    m_framebufferHeight = 0;
}

void LGLTexture2::DeleteEntryTextures(tagTextureData& entry) const {
    for (GLuint& texture : entry.texture) {
        if (texture != 0) glDeleteTextures(1, &texture);
        // Names are set to 0, so a second call deletes nothing.
        texture = 0;
    }
}

void LGLTexture2::DestroyInt() {
    // Nothing runs unless both the format and the entries are valid.
    if (!IsValid()) return;
    DestroyFBOTarget();
    {
        // The pixel-buffer list changes under m_lock, as in CreateTexture and GetPixelBufferCount.
        std::lock_guard<std::mutex> lock(m_lock);
        for (LListIterator<LPBOListable> it(m_pixelBuffers); it.IsValid(); it.Next()) {
            GLuint buffer = it.GetPtr()->GetPbo();
            m_wrapper.DeleteBuffer(buffer);
        }
        m_pixelBuffers.Clear();
    }
    m_format.Invalidate();
    for (uint64_t i = 0; i < m_entries.GetSize(); ++i) DeleteEntryTextures(m_entries[i]);
    m_entries.reset();
}

// Textures as image stores: formats, uploads, read-back, copies on the GPU,
// render targets and texture units.

#include <gtest/gtest.h>

#include <cstring>

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gl_texture.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/image_buffer.h"
#include "tests/library/gpu/gpu_test_support.h"

using gpu_test::GPUTest;

namespace {

// Dereferences the device from the global reference without a check, so it is used only in tests
// that run on GPUTest.
LGPUDeviceGL& Device() { return *LGPUDeviceRef().GetGPUDevice(); }

struct TextureSize {
    GLint width = 0;
    GLint height = 0;
};

// Binds the texture to GL_TEXTURE_2D, reads the width and height of mip level 0, then binds 0, not
// any earlier texture. Callers hold LGLContextLockScope so that a context is current.
TextureSize SizeOf(GLuint texture) {
    TextureSize size;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

// The value starts at 0, so a query that writes nothing reads as 0.
GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

// Four formats have textures. Planar and NV12 YUV use one-channel GL_R8 textures per plane with
// GL_RED transfers. Every other format, including kPixelFormatNone, maps to 0 for both.
TEST(GLTextureFormats, OnlyFourPixelFormatsHaveTextures) {
    struct Case {
        pixelformat_t format;
        GLenum internalFormat;
        GLenum transferFormat;
    };
    const Case cases[] = {
        {kPixelFormatB8G8R8A8, GL_RGBA8, GL_BGRA}, {kPixelFormatB8G8R8, GL_RGB8, GL_BGR},
        {kPixelFormatYUV420P, GL_R8, GL_RED},      {kPixelFormatNV12, GL_R8, GL_RED},
        {kPixelFormatB5G6R5, 0, 0},                {kPixelFormatYUYV422, 0, 0},
        {kPixelFormatI8, 0, 0},                    {kPixelFormatNone, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LGLGetInternalFormat(c.format), c.internalFormat) << c.format;
        EXPECT_EQ(LGLConvertPixelFormat(c.format), c.transferFormat) << c.format;
    }
}

// Odd sizes such as 5 × 3 give chroma planes of rounded-up size and rows that are not a multiple
// of four bytes. The tolerance of 0 asks for an exact round trip.
TEST_F(GPUTest, ImagesGoUpAndComeBackExactlyAtOddSizes) {
    for (const pixelformat_t format : {kPixelFormatB8G8R8A8, kPixelFormatYUV420P, kPixelFormatNV12}) {
        for (const auto& [width, height] : {std::pair(5, 3), std::pair(6, 4), std::pair(1, 1)}) {
            LImageBuffer image;
            gpu_test::MakePatterned(image, format, width, height);
            LImageBufferStoreGL* store = Device().CreateStore(image);
            ASSERT_NE(store, nullptr) << format << " " << width << "x" << height;
            EXPECT_EQ(store->GetEntryCount(), 1u);
            LImageBuffer back;
            EXPECT_TRUE(store->GetData(back));
            EXPECT_TRUE(gpu_test::ImagesNear(back, image, 0)) << format << " " << width << "x" << height;
            Device().ReleaseStore(store);
        }
    }
}

// Chroma rounds up from the 5 × 3 luma: (5 + 1) / 2 = 3 wide and (3 + 1) / 2 = 2 high.
TEST_F(GPUTest, ChromaTexturesHaveTheImageFormatsChromaSize) {
    LImageBufferStoreGL* store = Device().CreateStore(LImageFormat(kPixelFormatYUV420P, 5, 3));
    ASSERT_NE(store, nullptr);
    {
        LGLContextLockScope scope(Device());
        const TextureSize luma = SizeOf(store->GetEntry(0).texture[0]);
        EXPECT_EQ(luma.width, 5);
        EXPECT_EQ(luma.height, 3);
        for (int plane = 1; plane <= 2; ++plane) {
            const TextureSize chroma = SizeOf(store->GetEntry(0).texture[plane]);
            EXPECT_EQ(chroma.width, 3);
            EXPECT_EQ(chroma.height, 2);
        }
        // Rendering into plane 1 sets the viewport to that plane's 3 × 2, not the luma size.
        ASSERT_TRUE(store->RenderTargetEnable(1, false));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 3);
        EXPECT_EQ(viewport[3], 2);
        store->RenderTargetDisable();
    }
    Device().ReleaseStore(store);
}

// Rows of 640 four-byte pixels take 2560 bytes but lie 2600 bytes apart, so the upload must read
// 650-pixel rows. The packed 100 × 30 image is uploaded next and must not be read with that row
// length.
TEST_F(GPUTest, AWideStrideIsReadAsLongRowsThenPackedRowsAsTheirOwn) {
    LImageBuffer strided;
    strided.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 640, 480), 2600, 0, 0);
    ASSERT_EQ(strided.GetWidthBytes(), 2600u);
    for (int y = 0; y < 480; ++y) {
        unsigned char* row = strided.GetData() + uint64_t(y) * 2600;
        // The 40 padding bytes of each row are filled too.
        for (int x = 0; x < 2600; ++x) row[x] = uint8_t(x * 3 + y * 5);
    }
    LImageBuffer packed;
    gpu_test::MakePatterned(packed, kPixelFormatB8G8R8A8, 100, 30);
    for (const LImageBuffer* image : {&strided, &packed}) {
        LImageBufferStoreGL* store = Device().CreateStore(*image);
        ASSERT_NE(store, nullptr);
        LImageBuffer back;
        EXPECT_TRUE(store->GetData(back));
        EXPECT_TRUE(gpu_test::ImagesNear(back, *image, 0)) << image->GetWidthPixels();
        {
            LGLContextLockScope scope(Device());
            // The unpack row length is back at 0 after each store is created, so the strided
            // upload does not leak its setting into later uploads.
            EXPECT_EQ(Integer(GL_UNPACK_ROW_LENGTH), 0);
        }
        Device().ReleaseStore(store);
    }
}

// MakePatterned gives the NV12 image the Y plane and one interleaved UV plane, so a normal upload
// uses two pixel buffers.
TEST_F(GPUTest, AFailedPixelBufferFillUploadsEveryPlaneFromMemory) {
    LImageBuffer image;
    gpu_test::MakePatterned(image, kPixelFormatNV12, 8, 6);
    // The second fill of the upload is the UV plane's.
    for (const int failingFill : {0, 2}) {
        // With 0 nothing fails and two pixel buffers stay. When fill 2 fails, the store keeps
        // none, and even the Y plane, whose fill worked, comes from memory.
        LGLWrapperFailPixelBufferFill(failingFill);
        LImageBufferStoreGL* store = Device().CreateStore(image);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetPixelBufferCount(), failingFill == 0 ? 2u : 0u);
        LImageBuffer back;
        EXPECT_TRUE(store->GetData(back));
        EXPECT_TRUE(gpu_test::ImagesNear(back, image, 0)) << failingFill;
        Device().ReleaseStore(store);
    }
    // Resets the failure setting so later tests get working fills.
    LGLWrapperFailPixelBufferFill(0);
}

TEST_F(GPUTest, AnImageBeyondTheMaximumTextureSizeHasChunksAndIsNotReadBack) {
    // The limit is reset just after the store is created, so it affects only this one store.
    LGLTexture2SetTextureMaxResolutionLimit(4096);
    LImageBufferStoreGL* store = Device().CreateStore(LImageFormat(kPixelFormatB8G8R8A8, 5000, 100));
    LGLTexture2SetTextureMaxResolutionLimit(0);
    ASSERT_NE(store, nullptr);
    // A width of 5000 goes beyond the 4096 limit and takes two entries.
    EXPECT_EQ(store->GetEntryCount(), 2u);
    LImageBuffer back;
    // Such a store cannot be read back, and the target image stays invalid.
    EXPECT_FALSE(store->GetData(back));
    EXPECT_FALSE(back.IsValid());
    Device().ReleaseStore(store);
}

TEST_F(GPUTest, StoresWithoutAReadableFormat) {
    // B8G8R8 has textures but neither uploads nor reads back.
    LImageBufferStoreGL* store = Device().CreateStore(LImageFormat(kPixelFormatB8G8R8, 4, 4));
    ASSERT_NE(store, nullptr);
    LImageBuffer back;
    EXPECT_FALSE(store->GetData(back));
    Device().ReleaseStore(store);
    LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8, 4, 4), true);
    EXPECT_EQ(Device().CreateStore(rgb), nullptr);
    // Formats without a GL format get no store at all.
    EXPECT_EQ(Device().CreateStore(LImageFormat(kPixelFormatB5G6R5, 4, 4)), nullptr);
    EXPECT_EQ(Device().CreateStore(LImageFormat()), nullptr);
}

// The store answers as compatible with the GPU kind and not with heap memory.
TEST_F(GPUTest, ARenderTargetKeepsItsFramebufferUntilDisabled) {
    LImageBufferStoreGL* store = Device().CreateStore(LImageFormat(kPixelFormatB8G8R8A8, 8, 8));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->IsCompatibleStore(kLImageBufferStoreGPU, 0));
    EXPECT_FALSE(store->IsCompatibleStore(kLImageBufferStoreHeap, 0));
    {
        LGLContextLockScope scope(Device());
        ASSERT_TRUE(store->RenderTargetEnable(0, false));
        const GLuint first = store->GetFramebuffer();
        ASSERT_NE(first, 0u);
        // Enabling again reuses the framebuffer and leaves it bound.
        ASSERT_TRUE(store->RenderTargetEnable(0, false));
        EXPECT_EQ(store->GetFramebuffer(), first);
        EXPECT_EQ(GLuint(Integer(GL_FRAMEBUFFER_BINDING)), first);
        // Disabling deletes the framebuffer and binds 0. The next enable makes a new one.
        store->RenderTargetDisable();
        EXPECT_EQ(store->GetFramebuffer(), 0u);
        EXPECT_EQ(glIsFramebuffer(first), GL_FALSE);
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
        ASSERT_TRUE(store->RenderTargetEnable(0, false));
        EXPECT_NE(store->GetFramebuffer(), 0u);
        store->RenderTargetDisable();
    }
    Device().ReleaseStore(store);
}

// Planes 0, 1 and 2 go to texture units 2, 3 and 4. Both calls leave GL_TEXTURE0 active.
TEST_F(GPUTest, AYUV420PStoreBindsThreeUnitsFromItsBase) {
    LImageBufferStoreGL* store = Device().CreateStore(LImageFormat(kPixelFormatYUV420P, 8, 8));
    ASSERT_NE(store, nullptr);
    {
        LGLContextLockScope scope(Device());
        store->TextureBind(2);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        for (int plane = 0; plane < 3; ++plane) {
            glActiveTexture(GL_TEXTURE2 + plane);
            EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), store->GetEntry(0).texture[plane]) << plane;
        }
        store->TextureUnbind(2);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        for (int plane = 0; plane < 3; ++plane) {
            glActiveTexture(GL_TEXTURE2 + plane);
            EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << plane;
        }
        // The test moved the active unit itself, so it puts back GL_TEXTURE0.
        glActiveTexture(GL_TEXTURE0);
    }
    Device().ReleaseStore(store);
}

// The copy is made from an image already on the GPU, into a store of its own. The source is
// destroyed before the compare, so the copy's pixels cannot come from it.
TEST_F(GPUTest, GPUImagesAreCopiedOnTheGPU) {
    for (const pixelformat_t format : {kPixelFormatB8G8R8A8, kPixelFormatYUV420P, kPixelFormatNV12}) {
        LImageBuffer image;
        gpu_test::MakePatterned(image, format, 10, 6);
        LImageBuffer onGPU;
        ASSERT_TRUE(onGPU.PrepareGPUBuffer(image));
        LImageBuffer copy;
        ASSERT_TRUE(copy.PrepareGPUBuffer(onGPU));
        ASSERT_TRUE(copy.IsGPUStore());
        EXPECT_NE(copy.GetStore(), onGPU.GetStore());
        onGPU.Destroy();
        EXPECT_TRUE(gpu_test::ImagesNear(copy, image, 0)) << format;
    }
}

// Off-screen OpenGL contexts over EGL (llvmpipe where there is no GPU, no
// display needed) and the renderer list.

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <thread>

#include "platform/gl/cgl_context.h"
#include "platform/gl/cgl_renderer_info.h"
#include "platform/gl/extension_list.h"
#include "platform/gl/gl_api.h"

using namespace platform::gl;

TEST(GLExtensionList, NamesMatchAsWholeWords) {
    // Names match only as whole space-separated words. A prefix of a longer name, a suffix, or an
    // empty name never counts, and a null list has none.
    const char* list = "EGL_KHR_image EGL_KHR_image_base EGL_MESA_device_software";
    EXPECT_TRUE(HasExtension(list, "EGL_KHR_image"));
    EXPECT_TRUE(HasExtension(list, "EGL_KHR_image_base"));
    EXPECT_TRUE(HasExtension(list, "EGL_MESA_device_software"));
    EXPECT_FALSE(HasExtension(list, "EGL_KHR_image_b"));
    EXPECT_FALSE(HasExtension(list, "KHR_image"));
    EXPECT_FALSE(HasExtension(list, ""));
    EXPECT_FALSE(HasExtension(nullptr, "EGL_KHR_image"));
}

TEST(CGLRendererInfo, EveryDeviceIsListedInOrder) {
    const std::vector<CGLRendererInfo> renderers = CGLQueryRendererInfo();
    ASSERT_FALSE(renderers.empty());
    for (size_t i = 0; i < renderers.size(); ++i) {
        // Renderer IDs run from 1 upward in list order.
        EXPECT_EQ(renderers[i].rendererID, int32_t(i + 1));
        // A software rasteriser has no video memory of its own.
        if (!renderers[i].accelerated) {
            EXPECT_EQ(renderers[i].videoMemoryMegabytes, -1);
        }
    }
    // Listing renderers must leave the created-context counter at zero.
    EXPECT_EQ(CGLContextsCreated(), 0u);
}

TEST(CGLContext, ContextsShareObjectsAndAreCurrentOnlyWhenMadeSo) {
    const CGLPixelFormatObj format = CGLChoosePixelFormat(false);
    ASSERT_NE(format, nullptr);
    const uint64_t before = CGLContextsCreated();
    CGLContextObj first = CGLCreateContext(format, nullptr);
    ASSERT_NE(first, nullptr);
    // The second context shares objects with the first, so the texture made in first is visible
    // through second.
    CGLContextObj second = CGLCreateContext(format, first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CGLContextsCreated() - before, 2u);
    // Creating contexts makes neither of them current.
    EXPECT_EQ(CGLGetCurrentState().context, nullptr);

    ASSERT_TRUE(CGLSetCurrentContext(first));
    EXPECT_TRUE(CGLIsCurrentContext(first));
    EXPECT_FALSE(CGLIsCurrentContext(second));
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The saved state records first, so it can be brought back after other contexts have been made
    // current.
    const CGLCurrentState saved = CGLGetCurrentState();
    EXPECT_TRUE(CGLIsStateOf(saved, first));

    ASSERT_TRUE(CGLSetCurrentContext(second));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    // The first context is free for another thread meanwhile.
    std::thread([first] {
        EXPECT_TRUE(CGLSetCurrentContext(first));
        EXPECT_TRUE(CGLSetCurrentContext(nullptr));
    }).join();

    ASSERT_TRUE(CGLSetCurrentState(saved));
    EXPECT_TRUE(CGLIsCurrentContext(first));
    // Setting an empty state releases whatever context is current.
    ASSERT_TRUE(CGLSetCurrentState(CGLCurrentState()));
    EXPECT_EQ(CGLGetCurrentState().context, nullptr);
    CGLDestroyContext(second);
    CGLDestroyContext(first);
}

TEST(CGLContext, TheThreadKeepsItsOwnClientAPI) {
    // The thread's client API is bound to OpenGL ES. Making a context current and then releasing
    // it must leave that binding as it was.
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    CGLContextObj context = CGLCreateContext(CGLChoosePixelFormat(false), nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(CGLSetCurrentContext(context));
    EXPECT_TRUE(CGLIsCurrentContext(context));
    EXPECT_EQ(eglQueryAPI(), EGLenum(EGL_OPENGL_ES_API));
    CGLSetCurrentContext(nullptr);
    EXPECT_EQ(eglQueryAPI(), EGLenum(EGL_OPENGL_ES_API));
    CGLDestroyContext(context);
}

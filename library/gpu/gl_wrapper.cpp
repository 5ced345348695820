/*
 * Implements LGLWrapper's context handling and drawing state. The context lock is re-entrant per
 * thread, and a new context shares with the default GPU device's context. Thin GL helpers handle
 * textures and pixel-unpack buffers. The model-view-projection product goes to the fixed-function
 * matrices when no shader is active and to the shader's m4fMVP uniform otherwise. The pixel format
 * is chosen once per process and cached, and a test hook can make a chosen pixel-buffer fill fail.
 */
#include "library/gpu/gl_wrapper.h"

#include <cstdio>

#include "library/gpu/gl_error.h"
#include "library/gpu/gpu_device.h"
#include "library/system/files/file.h"
#include "library/system/threads/thread.h"

namespace {

constexpr int kVertexShaderDefault = 384;

// Number of pixel-buffer fills left until the test failure; 0 turns the hook off.
std::atomic<int> gFailPixelBufferFill{0};

// Counts down atomically and answers true only for the call that takes the count from 1 to 0.
// Example: after LGLWrapperFailPixelBufferFill(3) the first two fills succeed, the third fails,
// and later ones succeed.
bool FillFailsForTest() {
    int n = gFailPixelBufferFill.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads n when another thread changed it, so each call subtracts
    // exactly one.
    while (n > 0 && !gFailPixelBufferFill.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
    }
    return n == 1;
}

}  // namespace

platform::gl::CGLPixelFormatObj GetCGLPixelFormat() {
    // Chosen under the mutex with a second check, so only one thread chooses; a null result does
    // not end the search, and the next call tries again.
    static std::atomic<platform::gl::CGLPixelFormatObj> chosen{nullptr};
    static std::mutex lock;
    platform::gl::CGLPixelFormatObj format = chosen.load(std::memory_order_acquire);
    if (format != nullptr) return format;
    std::lock_guard<std::mutex> guard(lock);
    format = chosen.load(std::memory_order_acquire);
    if (format != nullptr) return format;
    format = platform::gl::CGLChoosePixelFormat(true);
    if (format == nullptr) format = platform::gl::CGLChoosePixelFormat(false);
    chosen.store(format, std::memory_order_release);
    return format;
}

void LGLWrapperFailPixelBufferFill(int n) { gFailPixelBufferFill.store(n, std::memory_order_relaxed); }

void LGLWrapperData::ContextLock() {
    // Re-entrant per thread: the owning thread only counts depth, while other threads wait on the
    // mutex.
    const uint32_t self = GetCurrentThreadId();
    if (m_lockOwner.load(std::memory_order_acquire) == self) {
        // The context current before this nested level is saved for ContextUnlock to bring back;
        // there is one slot, which each nested level overwrites and each nested release empties.
        m_savedContext = platform::gl::CGLGetCurrentState();
        ++m_lockDepth;
        return;
    }
    m_contextLock.lock();
    m_lockOwner.store(self, std::memory_order_release);
    // Depth 0 is the outermost hold; nested holds count up from it.
    m_lockDepth = 0;
}

void LGLWrapperData::ContextUnlock() {
    const uint32_t owner = m_lockOwner.load(std::memory_order_acquire);
    // Only the owner may give the lock back.
    if (owner == 0 || owner != GetCurrentThreadId()) return;
    // A nested release restores the saved context unless it is this wrapper's own.
    if (m_lockDepth > 0) {
        const platform::gl::CGLContextObj context = m_context.load(std::memory_order_acquire);
        if (m_savedContext.context != nullptr && !platform::gl::CGLIsStateOf(m_savedContext, context)) {
            platform::gl::CGLSetCurrentState(m_savedContext);
        }
        m_savedContext = platform::gl::CGLCurrentState();
        --m_lockDepth;
        return;
    }
    // The owner is cleared before the mutex is released, so a thread that takes the mutex next
    // cannot have its id wiped.
    m_lockOwner.store(0, std::memory_order_release);
    m_contextLock.unlock();
}

bool LGLWrapper::ContextCreate() {
    // A context shares with the default device's context, except the default device's own, which
    // is created unshared.
    LGPUDeviceGL* defaultDevice = LGPUDeviceRef().GetGPUDevice();
    if (defaultDevice == nullptr) return false;
    const LGLWrapper* self = this;
    return ContextCreateShared(defaultDevice == self ? nullptr : defaultDevice->ContextGet());
}

bool LGLWrapper::ContextCreateShared(platform::gl::CGLContextObj share) {
    // The lock is held across both the test of the old context and the creation of a new one.
    ContextLock();
    bool usable = false;
    const platform::gl::CGLContextObj context = ContextGet();
    if (context != nullptr) {
        // An existing context is usable if it is current or can be made current; the thread's
        // previous state is put back after the test.
        usable = platform::gl::CGLIsCurrentContext(context);
        if (!usable) {
            const platform::gl::CGLCurrentState previous = platform::gl::CGLGetCurrentState();
            usable = platform::gl::CGLSetCurrentContext(context);
            if (usable) platform::gl::CGLSetCurrentState(previous);
        }
    }
    if (!usable) {
        // A context that can no longer be made current is left alone: other
        // objects may still name it.
        const platform::gl::CGLContextObj made = platform::gl::CGLCreateContext(GetCGLPixelFormat(), share);
        // Only a successful creation replaces the stored context.
        if (made != nullptr) m_context.store(made, std::memory_order_release);
        usable = made != nullptr;
    }
    ContextUnlock();
    return usable;
}

void LGLWrapper::SetContextCurrent() {
    const platform::gl::CGLContextObj context = ContextGet();
    // Does nothing when there is no context.
    if (context != nullptr) platform::gl::CGLSetCurrentContext(context);
}

bool LGLWrapper::IsContextCurrent() const { return platform::gl::CGLIsCurrentContext(ContextGet()); }

GLuint LGLWrapper::CreateTexture() const {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

GLuint LGLWrapper::CreateBuffer() const {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    return buffer;
}

void LGLWrapper::DeleteBuffer(GLuint& buffer) const {
    glDeleteBuffers(1, &buffer);
    // The caller's name becomes 0; CreateTexture in the texture code relies on this to spot a
    // failed fill.
    buffer = 0;
}

void LGLWrapper::SetTexture(int unit, GLuint texture) const {
    // Leaves the given unit active; callers switch back to unit 0 when they need it.
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Binds on whichever unit is active.
void LGLWrapper::SetTexture(GLuint texture) const { glBindTexture(GL_TEXTURE_2D, texture); }

void LGLWrapper::SetDefaultTextureParameters() const {
    // Applies to the texture bound on the active unit.
    if (!IsContextValid()) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_textureFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_textureFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
}

// Leaves the buffer bound as the unpack buffer, even on failure; callers bind 0 when done.
// glBufferData copies the bytes at data during the call.
bool LGLWrapper::SetPixelBufferUpload(GLuint buffer, unsigned long bytes, const void* data) {
    LGLClearErrors();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    // The test failure comes before any data is given, so the buffer stays empty.
    if (FillFailsForTest()) return false;
    glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(bytes), data, GL_DYNAMIC_DRAW);
    return LCheckLastOpenGLError();
}

void LGLWrapper::BindPixelBufferUpload(GLuint buffer) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer); }

void LGLWrapper::ClearColorBuffers(const LPixelColour& colour) {
    // Channels map from 0–255 to 0–1: 255 gives 1.0 and 128 gives about 0.502.
    glClearColor(colour.GetRed() / 255.0f, colour.GetGreen() / 255.0f, colour.GetBlue() / 255.0f,
                 colour.GetAlpha() / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void LGLWrapper::SetTransformMatrix(const LMatrix<float>& matrix) {
    m_transformMatrix = matrix;
    // Each setter rebuilds the combined matrix at once.
    UpdateMVPTransformedMatrix();
}

void LGLWrapper::SetSceneTransformMatrix(const LMatrix<float>& matrix) {
    m_sceneTransformMatrix = matrix;
    UpdateMVPTransformedMatrix();
}

void LGLWrapper::ResetTransformMatrices() {
    m_transformMatrix.MakeIdentity();
    m_sceneTransformMatrix.MakeIdentity();
    UpdateMVPTransformedMatrix();
}

void LGLWrapper::UseFlippedSceneTransformMatrix() {
    m_sceneTransformMatrix.MakeIdentity();
    // Scaling Y by -1 flips the scene vertically.
    m_sceneTransformMatrix.Scale(1.0f, -1.0f, 1.0f);
    UpdateMVPTransformedMatrix();
}

void LGLWrapper::UpdateMVPTransformedMatrix() {
    const LMatrix<float> mvp = m_transformMatrix * m_sceneTransformMatrix;
    if (!m_shaderActive) {
        // GL reads the rows as columns, which is the transpose that column
        // vectors need.
        float values[16];
        mvp.GetPlatformMatrix(values);
        // Without a shader the product becomes the projection and the model-view is reset, so the
        // transform is applied once.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(values);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    // An invalid current shader is dropped, and drawing falls back to no shader.
    if (m_currentShader.IsInvalid()) {
        m_shaderActive = false;
        m_currentShader.UnBind();
        m_currentShader.Clear();
        return;
    }
    m_currentShader.SetUniformMatrix("m4fMVP", mvp, false);
}

void LGLWrapper::SetNoPixelShader() {
    m_currentShader.UnBind();
    m_currentShader.reset();
    m_shaderActive = false;
}

void LGLWrapper::SetPixelShader(LGLWrapperShader& shader) {
    // A loaded shader is bound as it is and becomes the current one.
    if (shader.IsLoaded()) {
        shader.Bind(false);
        m_currentShader = shader;
        m_shaderActive = true;
        UpdateMVPTransformedMatrix();
        return;
    }
    // Without a fragment shader nothing is linked, and shading stays off.
    if (!shader.IsFragmentShaderValid()) {
        m_shaderActive = false;
        return;
    }
    const bool wasActive = m_shaderActive;
    SetNoPixelShader();
    m_currentShader = shader;
    // The default vertex shader is loaded when no shader was active before or the new one has no
    // vertex shader.
    if (!wasActive || m_currentShader.GetVertexShader() == 0) {
        char path[260];
        LShaderGetSourcePath(path, kVertexShaderDefault, true);
        // An empty path, a missing file or a failed load leaves no shader and shading off.
        if (path[0] == 0 || !LFile::TestFileExists(path) || !m_currentShader.Load(path, true)) {
            m_currentShader.reset();
            m_shaderActive = false;
            return;
        }
    }
    m_shaderActive = true;
    // Relinks with the vertex shader in place and copies the linked shader back into the caller's
    // object.
    m_currentShader.DeleteProgram();
    m_currentShader.LinkShaders();
    shader = m_currentShader;
    m_currentShader.Bind(false);
    UpdateMVPTransformedMatrix();
}

void LGLWrapper::DrawQuad(const LRectangleD& texture, const LRectangleD& position, LGLWrapperShader* shader) {
    LGLWrapperShader& program = shader != nullptr ? *shader : m_currentShader;
    // Corners in strip order (top-left, top-right, bottom-left, bottom-right) make two triangles
    // covering the rectangle.
    const double texCoords[8] = {texture.left,  texture.top,    texture.right, texture.top,
                                 texture.left,  texture.bottom, texture.right, texture.bottom};
    const double corners[8] = {position.left,  position.top,    position.right, position.top,
                               position.left,  position.bottom, position.right, position.bottom};
    // Without a valid program the quad is drawn with immediate-mode calls.
    if (!program.IsValid()) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2d(texCoords[2 * i], texCoords[2 * i + 1]);
            glVertex2d(corners[2 * i], corners[2 * i + 1]);
        }
        glEnd();
        return;
    }
    program.Bind(false);
    program.RegisterTextureUnits();
    program.SetUniformScalar("fUniformAlpha", 1.0f);
    const int positionLocation = program.GetAttributeLocation("v2fPosition");
    const int texCoordLocation = program.GetAttributeLocation("v2fTexCoordIn");
    // A program lacking either attribute draws nothing.
    if (positionLocation == -1 || texCoordLocation == -1) return;
    float positions[8];
    float coordinates[8];
    for (int i = 0; i < 8; ++i) {
        positions[i] = float(corners[i]);
        coordinates[i] = float(texCoords[i]);
    }
    glEnableVertexAttribArray(GLuint(positionLocation));
    // A stride of 8 bytes is two floats per vertex; the arrays are client memory, read during
    // glDrawArrays.
    glVertexAttribPointer(GLuint(positionLocation), 2, GL_FLOAT, GL_FALSE, 8, positions);
    glEnableVertexAttribArray(GLuint(texCoordLocation));
    glVertexAttribPointer(GLuint(texCoordLocation), 2, GL_FLOAT, GL_FALSE, 8, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(GLuint(positionLocation));
    glDisableVertexAttribArray(GLuint(texCoordLocation));
    program.UnBind();
}

// Returns the number of uniform slots used: 1 when the array uniform arv4fUniform<index> exists
// and takes all values, otherwise count separate v4fUniform uniforms. Example: index 2 and count 3
// without the array set v4fUniform2, v4fUniform3 and v4fUniform4 and return 3.
unsigned long LGLWrapper::SetPixelShaderValues(int index, const LFloat4* values, unsigned long count) {
    char name[48];
    snprintf(name, sizeof name, "arv4fUniform%d", index);
    if (m_currentShader.GetUniformLocation(name) != -1) {
        m_currentShader.SetUniformVector(name, values, count);
        return 1;
    }
    for (unsigned long j = 0; j < count; ++j) {
        snprintf(name, sizeof name, "v4fUniform%lu", static_cast<unsigned long>(index) + j);
        m_currentShader.SetUniformVector(name, &values[j], 1);
    }
    return count;
}

void LGLWrapper::SetPixelShaderMatrix(int index, const LMatrix<float>& matrix) {
    char name[48];
    // The matrix uniform is named by index, such as m4Uniform1 for index 1.
    snprintf(name, sizeof name, "m4Uniform%d", index);
    m_currentShader.SetUniformMatrix(name, matrix, false);
}

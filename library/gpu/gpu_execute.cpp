/*
 * Runs a pixel function from one or more source images into a target image on one OpenGL device.
 * LGLExecuteFunction checks its inputs, picks the device and readies the target on the GPU, then
 * takes the context lock. Under the lock it gathers a GL store for each source, uploading sources
 * still in memory. DrawPasses renders each pass with that pass's program, and afterwards the
 * stores the run made are unbound and released. The LGPUExecute overloads only fill in defaults
 * (parameters, format, vertices or the default function) before calling ExecuteOne; the in-place
 * forms render into a fresh buffer and assign it back.
 */
#include "library/gpu/gpu_execute.h"

#include <vector>

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/image_buffer.h"

namespace {

constexpr int kVertexShader = 384;

LImageBufferStoreGL* GLStore(const LImageBuffer& image) {
    return image.IsGPUStore() ? dynamic_cast<LImageBufferStoreGL*>(image.GetStore()) : nullptr;
}

// The number of texture units a format takes: three for YUV420P, two for NV12, one for every other
// format. BindSources steps its unit counter by this.
int PlaneCount(pixelformat_t format) {
    if (format == kPixelFormatYUV420P) return 3;
    if (format == kPixelFormatNV12) return 2;
    return 1;
}

// A source's store for one run: its own GPU store, or one made (and later
// released) by the run.
struct RunStore {
    LImageBufferStoreGL* store = nullptr;
    // Only stores marked as made by this run are released at its end; a source's own GPU store is
    // left alone.
    bool made = false;
};

// Binds every source's planes to consecutive units from 0 and marks them on
// the program.
void BindSources(const std::vector<RunStore>& stores, LGLWrapperShader& program, bool textureArray) {
    // Units are numbered across all sources. For example, a YUV420P source followed by a BGRA one
    // binds at units 0 and 3, uses units 0 to 3, and gives an array size of 4.
    int unit = 0;
    for (const RunStore& source : stores) {
        source.store->TextureBind(unit);
        for (int plane = PlaneCount(source.store->GetFormat().GetPixelFormat()); plane > 0; --plane) {
            // Without an array each unit is marked on its own. With one, only the total count is
            // set, after the loop.
            if (!textureArray) program.SetValidTextureUnit(unsigned(unit));
            ++unit;
        }
    }
    if (textureArray) program.SetTextureArraySize(unsigned(unit));
}

bool DrawPasses(LGPUDeviceGL& device, LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters,
                LImageBufferStoreGL& target, bool clear, const std::vector<RunStore>& stores, bool textureArray,
                const LImageFormat& format, const LRectangleD& texture, const LRectangleD& position,
                const LMatrix<float>* transform) {
    function.LoadShaders(kVertexShader);
    // A B8G8R8A8 run format draws a single pass whatever the shader count. Other formats run one
    // pass per shader, each into that pass's render target.
    const unsigned long passes = format.GetPixelFormat() == kPixelFormatB8G8R8A8 ? 1 : function.GetShaderCount();
    for (unsigned long pass = 0; pass < passes; ++pass) {
        // A failure part-way returns false with earlier passes already drawn; the caller still
        // disables the render target.
        if (!target.RenderTargetEnable(pass, false)) return false;
        // Cleared to transparent black only when the target was not already on the GPU, so a GPU
        // target is drawn over.
        if (clear) device.ClearColorBuffers(LPixelColour(0, 0, 0, 0));
        LGLWrapperShader* program = function.GetProgram(pass);
        // A program that is missing, not loaded or invalid ends the run as failed.
        if (program == nullptr || !program->IsLoaded() || program->IsInvalid()) return false;
        BindSources(stores, *program, textureArray);
        // Set on every pass, so a null transform gets a default-constructed matrix rather than
        // keeping whatever the wrapper held before.
        device.SetTransformMatrix(transform != nullptr ? *transform : LMatrix<float>());
        // The program is made current before ApplyUniforms, so the uniforms go to it. The quad is
        // then drawn with that current shader, because the shader argument is null.
        device.SetPixelShader(*program);
        parameters.ApplyUniforms(device);
        device.UseFlippedSceneTransformMatrix();
        device.DrawQuad(texture, position, nullptr);
    }
    return true;
}

bool ExecuteOne(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                const LImageBuffer& source, const LGPUVertexDefault* vertices, const LImageFormat& format) {
    LSizedArray<const LImageBuffer*> sources(1);
    sources[0] = &source;
    return LGLExecuteFunction(function, parameters, target, sources, false, format, vertices, nullptr);
}

const LImageFormat& FormatOf(const LImageBuffer& target, const LImageBuffer& source) {
    return target.GetFormat().IsValid() ? target.GetFormat() : source.GetFormat();
}

}  // namespace

bool LGLExecuteFunction(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                        const LSizedArray<const LImageBuffer*>& sources, bool textureArray,
                        const LImageFormat& format, const LGPUVertexDefault* vertices,
                        const LMatrix<float>* transform) {
    // Any null or invalid source fails the whole run before anything is touched.
    if (!format.IsValid()) return false;
    for (uint64_t i = 0; i < sources.GetSize(); ++i) {
        if (sources[i] == nullptr || !sources[i]->IsValid()) return false;
    }
    // On the target's device, drawing over its contents; else on the first
    // GPU source's device (or the default one) into cleared planes.
    const bool targetOnGPU = target.IsGPUStore();
    LGPUDeviceRef deviceRef;
    if (targetOnGPU) {
        deviceRef = LGPUDeviceRef(target);
    } else {
        for (uint64_t i = 0; i < sources.GetSize(); ++i) {
            if (!sources[i]->IsGPUStore()) continue;
            deviceRef = LGPUDeviceRef(*sources[i]);
            break;
        }
    }
    LGPUDeviceGL* device = deviceRef.GetGPUDevice();
    // PrepareGPUBuffer puts the target on this device in the run's format. After it, the target
    // must hold a GL store, or the run fails.
    if (device == nullptr || !target.PrepareGPUBuffer(device, format)) return false;
    LImageBufferStoreGL* targetStore = GLStore(target);
    if (!target.IsValid() || targetStore == nullptr) return false;

    LRectangleD texture(0, 0, 1, 1);
    LRectangleD position(-1, 1, 1, -1);
    if (vertices != nullptr) {
        // Only the first and the last corner are read: vertices[0] gives left and top, vertices[3]
        // gives right and bottom.
        texture = LRectangleD(vertices[0].u, vertices[0].v, vertices[3].u, vertices[3].v);
        position = LRectangleD(vertices[0].x, vertices[0].y, vertices[3].x, vertices[3].y);
    }
    // The context is made before locking. The lock then covers the uploads, the drawing and the
    // release of the run's stores.
    if (!device->IsContextValid() && !device->ContextCreate()) return false;
    LGLContextLockScope scope(*device);

    std::vector<RunStore> stores(sources.GetSize());
    bool done = true;
    // Stops at the first source that gets no store. Entries after it stay null and unmade, and the
    // stores already gathered are still released below.
    for (uint64_t i = 0; i < sources.GetSize() && done; ++i) {
        RunStore& run = stores[i];
        if (sources[i]->IsGPUStore()) {
            run.store = GLStore(*sources[i]);
        } else {
            run.store = device->CreateStore(*sources[i]);
            run.made = true;
        }
        done = run.store != nullptr;
    }
    if (done) {
        done = DrawPasses(*device, function, parameters, *targetStore, !targetOnGPU, stores, textureArray, format,
                          texture, position, transform);
        // Disabled after any DrawPasses result, including a failure part-way through.
        targetStore->RenderTargetDisable();
    }
    for (RunStore& run : stores) {
        if (!run.made || run.store == nullptr) continue;
        // Each made store is unbound from its unit base before the device releases it.
        run.store->TextureUnbind(run.store->GetUnitBase());
        device->ReleaseStore(run.store);
    }
    return done;
}

void LGPUInitProjectionVertices(LGPUVertexDefault* four, const LRectangleD& texture, const LRectangleD& position) {
    // Corners in the order left top, left bottom, right top, right bottom, so indices 0 and 3 are
    // the two that LGLExecuteFunction reads back. For example, position (-1, 1, 1, -1) puts vertex
    // 3 at (1, -1).
    const double corners[4][4] = {
        {position.left, position.top, texture.left, texture.top},
        {position.left, position.bottom, texture.left, texture.bottom},
        {position.right, position.top, texture.right, texture.top},
        {position.right, position.bottom, texture.right, texture.bottom},
    };
    for (int i = 0; i < 4; ++i) {
        four[i].x = float(corners[i][0]);
        four[i].y = float(corners[i][1]);
        four[i].z = 0;
        four[i].w = 1;
        four[i].u = float(corners[i][2]);
        four[i].v = float(corners[i][3]);
    }
}

// YUV420P and NV12 have their own default functions; every other format uses the BGRA one.
LGPUPixelFunctionGL& LGPUSelectDefaultPixelFunction(pixelformat_t format) {
    if (format == kPixelFormatYUV420P) return gPixelFunctionDefaultYUV420P;
    if (format == kPixelFormatNV12) return gPixelFunctionDefaultNV12;
    return gPixelFunctionDefaultBGRA;
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LImageFormat& format) {
    return ExecuteOne(function, parameters, target, source, nullptr, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LGPUVertexDefault* vertices, const LImageFormat& format) {
    return ExecuteOne(function, parameters, target, source, vertices, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source, const LRectangleD& texture, const LRectangleD& position,
                 const LImageFormat& format) {
    LGPUVertexDefault vertices[4];
    LGPUInitProjectionVertices(vertices, texture, position);
    return ExecuteOne(function, parameters, target, source, vertices, format);
}

bool LGPUExecute(LImageBuffer& target, const LImageBuffer& source, const LGPUVertexDefault* vertices,
                 const LImageFormat& format) {
    LGPUFunctionParameters parameters;
    // The function is chosen by the source's pixel format, not by the run's format.
    return ExecuteOne(LGPUSelectDefaultPixelFunction(source.GetPixelFormat()), parameters, target, source, vertices,
                      format);
}

bool LGPUExecute(LImageBuffer& target, const LImageBuffer& source, const LRectangleD& texture,
                 const LRectangleD& position, const LImageFormat& format) {
    LGPUVertexDefault vertices[4];
    LGPUInitProjectionVertices(vertices, texture, position);
    return LGPUExecute(target, source, vertices, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageBuffer& source) {
    const LImageFormat format = FormatOf(target, source);
    return ExecuteOne(function, parameters, target, source, nullptr, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageBuffer& source,
                 const LImageFormat& format) {
    LGPUFunctionParameters parameters;
    return ExecuteOne(function, parameters, target, source, nullptr, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageBuffer& source) {
    LGPUFunctionParameters parameters;
    const LImageFormat format = FormatOf(target, source);
    return ExecuteOne(function, parameters, target, source, nullptr, format);
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters, LImageBuffer& target,
                 const LImageFormat& format) {
    // The target acts as the source and the result goes to a fresh buffer. The target takes that
    // buffer only on success, so a failed run leaves it as it was.
    LImageBuffer rendered;
    if (!ExecuteOne(function, parameters, rendered, target, nullptr, format)) return false;
    target.Assign(rendered);
    return true;
}

bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target, const LImageFormat& format) {
    LGPUFunctionParameters parameters;
    return LGPUExecute(function, parameters, target, format);
}

// Runs in place in the target's own format, with default parameters.
bool LGPUExecute(LGPUPixelFunctionGL& function, LImageBuffer& target) {
    const LImageFormat format = target.GetFormat();
    return LGPUExecute(function, target, format);
}

/*
 * Defines the global GPU pixel functions and how each one loads its programs. A function holds one
 * fragment-shader number and one program slot per plane. LoadShaders builds each missing program
 * from its fragment shader and the given vertex shader, finds their files through
 * LShaderGetSourcePath, and links them.
 */
#include "library/gpu/pixel_function.h"

#include "library/system/files/file.h"

// In this order at program start. The second numbers of the one-program
// functions are not kept by the constructor.
LGPUPixelFunctionGL gFunctionBlackAndWhite(422, 0);
LGPUPixelFunctionGL gFunctionAutolevels(414, 0);
LGPUPixelFunctionGL gFunctionSaturation(509, 0);
LGPUPixelFunctionGL gFunctionExposure(446, 394, 0, 0);
LGPUPixelFunctionGL gFunctionHue(460, 0);
LGPUPixelFunctionGL gPixelFunctionAlphaOverlap(408, 0);
LGPUPixelFunctionGL gFunctionCrossFade(436, 0);
LGPUPixelFunctionGL gPixelFunctionOpacity(488, 0);
LGPUPixelFunctionGL gPixelFunctionFadeToColor(434, 0);
LGPUPixelFunctionGL gPixelFunctionDefaultBGRA(388, 0);
LGPUPixelFunctionGL gPixelFunctionDefaultNV12(388, 394, 0, 0);
LGPUPixelFunctionGL gPixelFunctionDefaultYUV420P(390, 392, 0, 0);
LGPUPixelFunctionGL gPixelFunctionGenericKernel(452, 454, 0, 0);
LGPUPixelFunctionGL gPixelFunctionBicubicUpscale(418, 420, 0, 0);
LGPUPixelFunctionGL gPixelFunctionAlphaBlendBGRA(396, 0);
LGPUPixelFunctionGL gPixelFunctionAlphaBlendBGRAToNV12(398, 400, 0, 0);
LGPUPixelFunctionGL gFunctionNV12ToBGRA(482, 0);
LGPUPixelFunctionGL gFunctionNV12AlphaToBGRA(484, 0);
LGPUPixelFunctionGL gFunctionBGRXToNV12(501, 503, 0, 0);
LGPUPixelFunctionGL gFunctionAlphaToNV12(505, 0);
LGPUPixelFunctionGL gFunctionYUV420PToBGRA(535, 0);
LGPUPixelFunctionGL gPixelFunctionOpacityAttribute(490);
LGPUPixelFunctionGL gPixelFunctionLine(466, 0);
// Uses the same fragment shader number as gPixelFunctionDefaultBGRA but holds its own program,
// loaded separately.
LGPUPixelFunctionGL gPixelFunctionPageCurl(388);

LGPUPixelFunctionGL::LGPUPixelFunctionGL(int fragmentShader) {
    Init(1);
    m_shaderIds[0] = fragmentShader;
}

LGPUPixelFunctionGL::LGPUPixelFunctionGL(int fragmentShader, int) : LGPUPixelFunctionGL(fragmentShader) {}

LGPUPixelFunctionGL::LGPUPixelFunctionGL(int fragmentShader0, int fragmentShader1, int, int) {
    Init(2);
    m_shaderIds[0] = fragmentShader0;
    m_shaderIds[1] = fragmentShader1;
}

// Capacity and size are both set, so the arrays hold exactly count ids and count programs.
void LGPUPixelFunctionGL::Init(unsigned long count) {
    m_shaderIds.SetArrayCapacity(count);
    m_shaderIds.SetSize(count);
    m_programs.SetArrayCapacity(count);
    m_programs.SetSize(count);
}

bool LGPUPixelFunctionGL::LoadShaders(int vertexShader) {
    char path[260];
    for (unsigned long i = 0; i < GetShaderCount(); ++i) {
        LGLWrapperShader& program = m_programs[i];
        // Programs loaded by an earlier call are skipped, so once all are loaded, repeated calls
        // do no work.
        if (program.IsLoaded()) continue;
        LShaderGetSourcePath(path, m_shaderIds[i], false);
        // An empty path or a missing file fails before Load is tried, and each program loads its
        // fragment shader before its vertex shader.
        if (path[0] == 0 || !LFile::TestFileExists(path) || !program.Load(path, false)) return false;
        LShaderGetSourcePath(path, vertexShader, true);
        if (path[0] == 0 || !LFile::TestFileExists(path) || !program.Load(path, true)) return false;
        program.LinkShaders();
        // A program that does not link stays unloaded.
        if (!program.IsLoaded()) return false;
    }
    return true;
}

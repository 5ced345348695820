#pragma once
// A GPU image function: one program per plane of the target image, each a
// fragment shader chosen by number with the one standard vertex shader,
// loaded at the first run and kept for the life of the process. The global
// functions exist from program start; they touch GL only when they run.

#include <cstdint>

#include "library/foundation/sized_array.h"
#include "library/gpu/shader.h"

class LGPUPixelFunctionGL {
public:
    explicit LGPUPixelFunctionGL(int fragmentShader);
    // The second number is not kept.
    LGPUPixelFunctionGL(int fragmentShader, int);
    // Two programs; the last two numbers are not kept.
    LGPUPixelFunctionGL(int fragmentShader0, int fragmentShader1, int, int);
    LGPUPixelFunctionGL(const LGPUPixelFunctionGL&) = delete;
    LGPUPixelFunctionGL& operator=(const LGPUPixelFunctionGL&) = delete;

    unsigned long GetShaderCount() const { return m_shaderIds.GetSize(); }
    int GetShaderId(unsigned long i) const { return i < GetShaderCount() ? m_shaderIds[i] : 0; }
    // Null when i is out of range.
    LShader* GetShader(unsigned long i) { return GetProgram(i); }
    LGLWrapperShader* GetProgram(unsigned long i) { return i < GetShaderCount() ? &m_programs[i] : nullptr; }
    // Loads every program not yet loaded, with the vertex shader of that
    // number; a failure leaves the programs before it loaded, and the next
    // call goes on with the failed one. Expects the device's context held.
    bool LoadShaders(int vertexShader);

private:
    void Init(unsigned long count);

    LSizedArray<int> m_shaderIds;
    LSizedArray<LGLWrapperShader> m_programs;
};

extern LGPUPixelFunctionGL gFunctionBlackAndWhite;
extern LGPUPixelFunctionGL gFunctionAutolevels;
extern LGPUPixelFunctionGL gFunctionSaturation;
extern LGPUPixelFunctionGL gFunctionExposure;
extern LGPUPixelFunctionGL gFunctionHue;
extern LGPUPixelFunctionGL gPixelFunctionAlphaOverlap;
extern LGPUPixelFunctionGL gFunctionCrossFade;
extern LGPUPixelFunctionGL gPixelFunctionOpacity;
extern LGPUPixelFunctionGL gPixelFunctionFadeToColor;
extern LGPUPixelFunctionGL gPixelFunctionDefaultBGRA;
extern LGPUPixelFunctionGL gPixelFunctionDefaultNV12;
extern LGPUPixelFunctionGL gPixelFunctionDefaultYUV420P;
extern LGPUPixelFunctionGL gPixelFunctionGenericKernel;
extern LGPUPixelFunctionGL gPixelFunctionBicubicUpscale;
extern LGPUPixelFunctionGL gPixelFunctionAlphaBlendBGRA;
extern LGPUPixelFunctionGL gPixelFunctionAlphaBlendBGRAToNV12;
extern LGPUPixelFunctionGL gFunctionNV12ToBGRA;
extern LGPUPixelFunctionGL gFunctionNV12AlphaToBGRA;
extern LGPUPixelFunctionGL gFunctionBGRXToNV12;
extern LGPUPixelFunctionGL gFunctionAlphaToNV12;
extern LGPUPixelFunctionGL gFunctionYUV420PToBGRA;
extern LGPUPixelFunctionGL gPixelFunctionOpacityAttribute;
extern LGPUPixelFunctionGL gPixelFunctionLine;
extern LGPUPixelFunctionGL gPixelFunctionPageCurl;

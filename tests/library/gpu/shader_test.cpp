// Shader programs from source files, pixel functions and their parameters.

#include <gtest/gtest.h>

#include <string>

#include "library/gpu/function_parameters.h"
#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_execute.h"
#include "library/gpu/pixel_function.h"
#include "library/gpu/shader.h"
#include "library/image/buffer/image_buffer.h"
#include "tests/library/gpu/gpu_test_support.h"

namespace {

// Flattens each uniform vector of the parameters into floats, four per LFloat4 entry in x, y, z, w
// order. It makes one inner list per parameter, in the order GetVectors walks them, so a test can
// see how the values were padded.
std::vector<std::vector<float>> Values(const LGPUFunctionParameters& parameters) {
    std::vector<std::vector<float>> vectors;
    for (LListConstIterator<LGLShaderUniformVector> it(parameters.GetVectors()); it.IsValid(); it.Next()) {
        std::vector<float> floats;
        for (uint64_t i = 0; i < it.Get().values.GetSize(); ++i) {
            const LFloat4& v = it.Get().values[i];
            floats.insert(floats.end(), {v.x, v.y, v.z, v.w});
        }
        vectors.push_back(floats);
    }
    return vectors;
}

// Fragment shaders writing what their parameters hold into a colour. Each
// reads the texture coordinate (alpha 1 from it): a program without it
// draws nothing.
const char* const kArrays = R"(#version 130
in vec2 v2fTexCoord;
uniform vec4 arv4fUniform0[1];
uniform vec4 arv4fUniform1[1];
uniform vec4 arv4fUniform2[1];
void main() {
    gl_FragColor = vec4(arv4fUniform0[0].x, arv4fUniform1[0].y, arv4fUniform2[0].z, step(0.0, v2fTexCoord.x));
}
)";
// Same output as kArrays, but with plain vec4 uniforms instead of one-element arrays, so one set
// of parameters must reach both kinds of declaration.
const char* const kSingles = R"(#version 130
in vec2 v2fTexCoord;
uniform vec4 v4fUniform0;
uniform vec4 v4fUniform1;
uniform vec4 v4fUniform2;
void main() { gl_FragColor = vec4(v4fUniform0.x, v4fUniform1.y, v4fUniform2.z, step(0.0, v2fTexCoord.x)); }
)";
// step(0.0, x) is 1 for any x of at least 0, so every covered pixel comes out opaque white.
const char* const kWhite = R"(#version 130
in vec2 v2fTexCoord;
void main() { gl_FragColor = vec4(1.0, 1.0, 1.0, step(0.0, v2fTexCoord.x)); }
)";
// Its only statement has no closing semicolon, so this source fails to compile.
const char* const kBroken = "#version 130\nvoid main() { gl_FragColor = vec4(1.0) }\n";
// Compiles, but its input does not match the vertex shader's output.
const char* const kUnlinkable = R"(#version 130
in vec3 v2fTexCoord;
void main() { gl_FragColor = vec4(v2fTexCoord, 1.0); }
)";
// A vertex shader, not a fragment shader: the last test writes it over vert/384.vert. It writes
// only gl_Position and declares no v2fTexCoord output.
const char* const kNoTexCoord = R"(#version 130
in vec2 v2fPosition;
uniform mat4 m4fMVP;
void main() { gl_Position = m4fMVP * vec4(v2fPosition, 0.0, 1.0); }
)";

// Shaders read from a private folder holding the standard vertex shader.
class ShaderFiles : public gpu_test::GPUTest {
protected:
    // The base set-up runs first. The standard vertex shader 384 is then copied into the temporary
    // folder, and the shader loader is pointed there. Each test then writes its fragment sources
    // under frag/<number>.frag next to it.
    void SetUp() override {
        gpu_test::GPUTest::SetUp();
        folder.Write("vert/384.vert", gpu_test::StagedShader("vert/384.vert"));
        LShaderSetResourcesFolder(folder.Path().c_str());
    }
    // Resets the resources folder that SetUp pointed at this fixture's temporary folder.
    void TearDown() override { LShaderSetResourcesFolder(nullptr); }

    // One run of the function into a 2 x 2 B8G8R8A8 image; the first pixel's
    // bytes (blue, green, red, alpha), or nothing when the run fails.
    std::vector<int> Run(LGPUPixelFunctionGL& function, LGPUFunctionParameters& parameters) {
        // The source is cleared to opaque black. The target starts empty, and LGPUExecute gives it
        // its format and pixels.
        LImageBuffer source(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
        source.Clear(LPixelColour(0, 0, 0));
        LImageBuffer target;
        // An empty vector is the failure signal the tests check with empty().
        if (!LGPUExecute(function, parameters, target, source, source.GetFormat())) return {};
        const unsigned char* p = target.GetData();
        // Bytes come in B8G8R8A8 memory order: blue, green, red, alpha.
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<int> Run(LGPUPixelFunctionGL& function) {
        LGPUFunctionParameters none;
        return Run(function, none);
    }

    gpu_test::TempFolder folder;
};


// Every parameter is padded with zeros up to whole LFloat4 entries. 5 floats become 8, and 3 or 1
// float become 4. The 480 bytes given to AddParameter come back as 120 floats.
TEST(GPUFunctionParameters, FloatsArePackedFourByFour) {
    LGPUFunctionParameters parameters;
    // Only the first seven values are non-zero; the rest of the 120 are zero.
    const float floats[120] = {1, 2, 3, 4, 5, 6, 7};
    // 480 bytes are 120 floats, or 30 LFloat4 entries, and all of them come back in vectors[0].
    parameters.AddParameter(floats, 480);
    parameters.AddFloatArray(floats, 5);
    parameters.AddFloatArray(floats, 3);
    parameters.AddFloatArray(floats, 1);
    parameters.AddFloat4(9, 8, 7, 6);
    // Five calls give five parameters, whatever their sizes.
    const auto vectors = Values(parameters);
    ASSERT_EQ(vectors.size(), 5u);
    EXPECT_EQ(vectors[0].size(), 120u);
    EXPECT_EQ(vectors[1], (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(vectors[2], (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(vectors[3], (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(vectors[4], (std::vector<float>{9, 8, 7, 6}));
}

// Red comes from the first parameter's x, green from the second's y and blue from the third's z.
// 0.2 × 255 = 51, 0.6 × 255 = 153 and 1.0 × 255 = 255. In byte order that gives {255, 153, 51,
// 255}.
TEST_F(ShaderFiles, ParametersReachArraysAndSingleVectorsAlike) {
    folder.Write("frag/9001.frag", kArrays);
    folder.Write("frag/9002.frag", kSingles);
    for (const int number : {9001, 9002}) {
        LGPUPixelFunctionGL function(number, 0);
        LGPUFunctionParameters parameters;
        parameters.AddFloat4(0.2f, 0, 0, 0);
        parameters.AddFloat4(0, 0.6f, 0, 0);
        parameters.AddFloat4(0, 0, 1.0f, 0);
        // Blue, green, red, alpha.
        EXPECT_EQ(Run(function, parameters), (std::vector<int>{255, 153, 51, 255})) << number;
    }
}

// A missing file fails the run and leaves shader 0 unloaded. That failure is not kept: the same
// function object loads the file on its next run once it exists.
TEST_F(ShaderFiles, AMissingFragmentShaderLoadsOnceItExists) {
    LGPUPixelFunctionGL function(9003, 0);
    EXPECT_TRUE(Run(function).empty());
    EXPECT_FALSE(function.GetShader(0)->IsLoaded());
    folder.Write("frag/9003.frag", kWhite);
    EXPECT_EQ(Run(function), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(ShaderFiles, ATwoProgramFunctionKeepsItsFirstProgramWhenTheSecondIsMissing) {
    folder.Write("frag/9004.frag", kWhite);
    LGPUPixelFunctionGL function(9004, 9005, 0, 0);
    // The GL context is locked here because LoadShaders is called directly rather than through
    // LGPUExecute.
    LGLContextLockScope scope(*LGPUDeviceRef().GetGPUDevice());
    // 384 matches the staged vert/384.vert. The call reports false because frag/9005.frag was
    // never written.
    EXPECT_FALSE(function.LoadShaders(384));
    EXPECT_TRUE(function.GetShader(0)->IsLoaded());
    EXPECT_FALSE(function.GetShader(1)->IsLoaded());
    // A function built from two numbers has no third shader slot.
    EXPECT_EQ(function.GetShader(2), nullptr);
}

// kBroken fails at compile time and kUnlinkable at link time. Both make the run fail and leave
// shader 0 unloaded.
TEST_F(ShaderFiles, ShadersThatDoNotCompileOrLinkGiveFalse) {
    folder.Write("frag/9006.frag", kBroken);
    folder.Write("frag/9007.frag", kUnlinkable);
    for (const int number : {9006, 9007}) {
        LGPUPixelFunctionGL function(number, 0);
        EXPECT_TRUE(Run(function).empty()) << number;
        EXPECT_FALSE(function.GetShader(0)->IsLoaded()) << number;
    }
    // A mended file is read again.
    folder.Write("frag/9006.frag", kWhite);
    // A new function of the same number compiles the rewritten file, so the earlier failure is not
    // remembered.
    LGPUPixelFunctionGL mended(9006, 0);
    EXPECT_EQ(Run(mended), (std::vector<int>{255, 255, 255, 255}));
}

// Both files are deleted after the first run. The second run still works, on the same GL program
// and fragment shader handles, so nothing was read or rebuilt.
TEST_F(ShaderFiles, AfterTheFirstRunNothingIsReadOrCompiledAgain) {
    folder.Write("frag/9008.frag", kWhite);
    LGPUPixelFunctionGL function(9008, 0);
    ASSERT_FALSE(Run(function).empty());
    const GLuint program = function.GetShader(0)->GetProgram();
    const GLuint fragment = function.GetShader(0)->GetFragmentShader();
    folder.Remove("frag/9008.frag");
    folder.Remove("vert/384.vert");
    EXPECT_FALSE(Run(function).empty());
    EXPECT_EQ(function.GetShader(0)->GetProgram(), program);
    EXPECT_EQ(function.GetShader(0)->GetFragmentShader(), fragment);
    // Another function of the same files takes their texts from memory; it
    // still checks that they are there.
    folder.Write("frag/9008.frag", "not read");
    folder.Write("vert/384.vert", "not read");
    LGPUPixelFunctionGL other(9008, 0);
    EXPECT_EQ(Run(other), (std::vector<int>{255, 255, 255, 255}));
}

// The fragment input v2fTexCoord gets no matching output from this vertex shader.
TEST_F(ShaderFiles, AProgramWithoutTextureCoordinatesDrawsNothing) {
    folder.Write("vert/384.vert", kNoTexCoord);
    folder.Write("frag/9009.frag", kWhite);
    LGPUPixelFunctionGL function(9009, 0);
    // The run succeeds; the target keeps the clear it got.
    EXPECT_EQ(Run(function), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace

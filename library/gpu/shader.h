#pragma once
// One GLSL program of the GPU layer: a vertex and a fragment shader compiled
// from source files, linked, and its uniforms and attributes found by name.
// Source texts are kept for the life of the process by path, compiled
// shaders per program by path, locations per program by name, so a program
// that runs again reads and compiles nothing. A shader that does not compile
// and a program that does not link stay unloaded: the operation that needs
// them answers false and the image buffers take their memory path.
//
// Every call but the constructors, the assignment and the texture-unit
// flags needs the device's context current (an LGLContextLockScope).

#include <cstdint>
#include <vector>

#include "library/foundation/map.h"
#include "library/foundation/matrix.h"
#include "library/foundation/string_long.h"
#include "library/image/format/float4.h"
#include "platform/gl/gl_api.h"

class LShader {
public:
    LShader() = default;
    LShader(const LShader&) = delete;
    // Shares the other's GL objects and unit flags; the location caches are
    // emptied and the compiled shaders stay this object's own.
    LShader& operator=(const LShader& other);
    // Deletes no GL object: programs live as long as the process.
    ~LShader() = default;

    // Compiles the file's text (or takes the shader compiled earlier from the
    // same path) as the vertex or the fragment shader; the program is made
    // anew by the next link.
    bool Load(const char* path, bool vertex);
    // Loaded only when both shaders are there and the program links.
    void LinkShaders();
    void DeleteProgram();
    // Forgets the GL objects without deleting them.
    LShader& Clear();

    bool IsLoaded() const { return m_loaded; }
    // The program exists and glValidateProgram raises no GL error.
    bool IsValid() const;
    bool IsFragmentShaderValid() const { return m_fragmentShader != 0; }
    GLuint GetVertexShader() const { return m_vertexShader; }
    void SetVertexShader(GLuint shader) { m_vertexShader = shader; }
    GLuint GetProgram() const { return m_program; }
    GLuint GetFragmentShader() const { return m_fragmentShader; }

    // The argument has no effect.
    void Bind(bool);
    void UnBind();

    // -1 without a program or when GL has no such name.
    int GetUniformLocation(const char* name);
    int GetAttributeLocation(const char* name);

    // True when the program has the uniform.
    bool SetUniformScalar(const char* name, float value);
    bool SetUniformVector(const char* name, const LFloat4* values, unsigned long count);
    bool SetUniformMatrix(const char* name, const LMatrix<float>& matrix, bool transpose);

    // The sampler "texUnit<unit>" reads that unit.
    bool SetTextureUnit(int unit);
    void SetValidTextureUnit(unsigned long unit);
    bool IsValidTextureUnit(unsigned long unit) const;
    // Above 0: the sampler array "arTexUnit" of that size reads units 0 and up.
    void SetTextureArraySize(unsigned long size) { m_textureArraySize = size; }
    bool SetTextureUnitArray();
    void RegisterTextureUnits();

private:
    // Runs set with the program bound, and unbinds it again when it was not.
    template <class Set>
    bool SetUniform(const char* name, Set set);
    int Location(LMap<LMapStringKeyTemplate<char>, int>& cache, const char* name, bool uniform);

    bool m_loaded = false;
    bool m_bound = false;
    GLuint m_program = 0;
    GLuint m_vertexShader = 0;
    GLuint m_fragmentShader = 0;
    LMap<LMapStringKeyTemplate<char>, GLuint> m_compiledShaders;
    // Sized by the texture-unit count when first marked, inside the context.
    std::vector<bool> m_validTextureUnits;
    uint64_t m_textureArraySize = 0;
    uint64_t m_highestValidUnit = 0;
    LMap<LMapStringKeyTemplate<char>, int> m_attributeLocations;
    LMap<LMapStringKeyTemplate<char>, int> m_uniformLocations;
};

// The program handle of the drawing calls.
class LGLWrapperShader : public LShader {
public:
    LGLWrapperShader() { reset(); }
    LGLWrapperShader& operator=(const LGLWrapperShader& other) {
        LShader::operator=(other);
        return *this;
    }
    bool IsInvalid() const { return !IsValid(); }
    void reset() { Clear(); }
};

// The shader source file of a number: "<resources>/frag/<n>.frag" or
// "<resources>/vert/<n>.vert", in a 260-byte buffer; empty when the
// application has no resources folder.
void LShaderGetSourcePath(char* out, int number, bool vertex);
// Tests read their shaders from a folder of their own; null goes back to the
// application's resources folder.
void LShaderSetResourcesFolder(const char* folder);

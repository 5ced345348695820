#pragma once
// The uniform values of one run of a pixel function, in the order added.
// ApplyUniforms hands each vector group to the current shader either as one
// array "arv4fUniform<k>" (k counting the groups) or, when the shader has no
// such array, as single vectors "v4fUniform<n>" numbered across all values.
// Matrices (none is added by any operation) go to "m4Uniform<k>".

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/matrix.h"
#include "library/foundation/sized_array.h"
#include "library/image/format/float4.h"

class LGLWrapper;

class LGLShaderUniformVector : public LListable {
public:
    explicit LGLShaderUniformVector(const LFloat4& value);
    // The floats four by four; the last group padded with zeros.
    LGLShaderUniformVector(const float* values, unsigned long count);

    LSizedArray<LFloat4> values;
};

class LGLShaderUniformMatrix : public LListable {
public:
    explicit LGLShaderUniformMatrix(const LMatrix<float>& value) : matrix(value) {}

    LMatrix<float> matrix;
};

class LGPUFunctionParameters {
public:
    LGPUFunctionParameters() = default;
    LGPUFunctionParameters(const LGPUFunctionParameters&) = delete;
    LGPUFunctionParameters& operator=(const LGPUFunctionParameters&) = delete;

    void AddFloat4(float x, float y, float z, float w);
    // bytes / 4 floats.
    void AddParameter(const float* data, unsigned long bytes);
    void AddFloatArray(const float* data, unsigned long count);
    // Expects the wrapper's context held and the shader set.
    void ApplyUniforms(LGLWrapper& wrapper);

    const LList<LGLShaderUniformVector>& GetVectors() const { return m_vectors; }
    const LList<LGLShaderUniformMatrix>& GetMatrices() const { return m_matrices; }

private:
    LList<LGLShaderUniformVector> m_vectors;
    LList<LGLShaderUniformMatrix> m_matrices;
};

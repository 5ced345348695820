/*
 * Keeps uniform vectors as a list of LFloat4 groups, and matrices in a second list. ApplyUniforms
 * hands both to the wrapper's shader in the order they were added.
 */
#include "library/gpu/function_parameters.h"

#include "library/foundation/list_iterators.h"
#include "library/gpu/gl_wrapper.h"

LGLShaderUniformVector::LGLShaderUniformVector(const LFloat4& value) : values(1) { values[0] = value; }

// Count 6 gives 2 groups, the second being {data[4], data[5], 0, 0}. Count 0 gives no groups.
LGLShaderUniformVector::LGLShaderUniformVector(const float* data, unsigned long count) : values((count + 3) / 4) {
    for (unsigned long i = 0; i < values.GetSize(); ++i) {
        float group[4] = {0, 0, 0, 0};
        for (unsigned long k = 0; k < 4 && 4 * i + k < count; ++k) group[k] = data[4 * i + k];
        values[i] = LFloat4(group[0], group[1], group[2], group[3]);
    }
}

void LGPUFunctionParameters::AddFloat4(float x, float y, float z, float w) {
    m_vectors.AddBottom(new LGLShaderUniformVector(LFloat4(x, y, z, w)));
}

// Bytes beyond the last whole float are dropped: 10 bytes pass 2 floats.
void LGPUFunctionParameters::AddParameter(const float* data, unsigned long bytes) { AddFloatArray(data, bytes / 4); }

void LGPUFunctionParameters::AddFloatArray(const float* data, unsigned long count) {
    m_vectors.AddBottom(new LGLShaderUniformVector(data, count));
}

void LGPUFunctionParameters::ApplyUniforms(LGLWrapper& wrapper) {
    int index = 0;
    for (LListIterator<LGLShaderUniformVector> it(m_vectors); it.IsValid(); it.Next()) {
        const LSizedArray<LFloat4>& values = it.GetPtr()->values;
        // Each group starts at the sum of what the wrapper answered for the earlier groups.
        index += int(wrapper.SetPixelShaderValues(index, values.get(), values.GetSize()));
    }
    int k = 0;
    for (LListIterator<LGLShaderUniformMatrix> it(m_matrices); it.IsValid(); it.Next()) {
        // Matrices are numbered by their own count from 0, apart from the vectors.
        wrapper.SetPixelShaderMatrix(k++, it.GetPtr()->matrix);
    }
}

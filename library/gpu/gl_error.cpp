#include "library/gpu/gl_error.h"

#include "platform/gl/gl_api.h"

bool LCheckLastOpenGLError() { return glGetError() == GL_NO_ERROR; }

void LGLClearErrors() {
    // A context keeps one flag per kind of error; without a context GL
    // answers no error at once.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

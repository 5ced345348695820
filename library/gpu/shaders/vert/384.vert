#version 130
// The standard vertex shader of every pixel function: the corner through
// the transform, its texture coordinate handed on.
in vec2 v2fPosition;
in vec2 v2fTexCoordIn;
uniform mat4 m4fMVP;
out vec2 v2fTexCoord;

void main() {
    v2fTexCoord = v2fTexCoordIn;
    gl_Position = m4fMVP * vec4(v2fPosition, 0.0, 1.0);
}

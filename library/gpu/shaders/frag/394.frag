#version 130
// The UV plane of an NV12 source.
uniform sampler2D texUnit1;
in vec2 v2fTexCoord;

void main() {
    gl_FragColor = vec4(texture(texUnit1, v2fTexCoord).rg, 0.0, 1.0);
}

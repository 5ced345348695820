#version 130
// The Y plane of a YUV420P source.
uniform sampler2D texUnit0;
in vec2 v2fTexCoord;

void main() {
    gl_FragColor = vec4(texture(texUnit0, v2fTexCoord).r, 0.0, 0.0, 1.0);
}

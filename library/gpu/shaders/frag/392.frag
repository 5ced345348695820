#version 130
// The U and V planes of a YUV420P source as one interleaved UV plane.
uniform sampler2D texUnit1;
uniform sampler2D texUnit2;
in vec2 v2fTexCoord;

void main() {
    gl_FragColor = vec4(texture(texUnit1, v2fTexCoord).r, texture(texUnit2, v2fTexCoord).r, 0.0, 1.0);
}

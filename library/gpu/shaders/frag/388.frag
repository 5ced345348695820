#version 130
// A filtered copy of the first source plane.
uniform sampler2D texUnit0;
uniform float fUniformAlpha;
in vec2 v2fTexCoord;

void main() {
    vec4 colour = texture(texUnit0, v2fTexCoord);
    gl_FragColor = vec4(colour.rgb, colour.a * fUniformAlpha);
}

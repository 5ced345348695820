#version 130
// Grey as the memory path makes it: (76 R + 155 G + 25 B) / 256 of the 8-bit
// values, rounded down, in all three colour channels; alpha kept.
uniform sampler2D texUnit0;
in vec2 v2fTexCoord;

void main() {
    vec4 colour = texture(texUnit0, v2fTexCoord);
    vec3 bytes = floor(colour.rgb * 255.0 + 0.5);
    float grey = floor(dot(bytes, vec3(76.0, 155.0, 25.0)) / 256.0);
    gl_FragColor = vec4(vec3(grey / 255.0), colour.a);
}

#version 130
// The UV plane of B8G8R8A8 to NV12: the U and V rows of v4fUniform1 and 2
// times (R, G, B), centred on 128. Each texel of the half-size plane samples
// the middle of the pixels it covers, which filters them to their average.
uniform sampler2D texUnit0;
uniform vec4 v4fUniform1;
uniform vec4 v4fUniform2;
in vec2 v2fTexCoord;

void main() {
    vec3 rgb = texture(texUnit0, v2fTexCoord).rgb;
    const float centre = 128.0 / 255.0;
    gl_FragColor = vec4(dot(v4fUniform1.xyz, rgb) + centre, dot(v4fUniform2.xyz, rgb) + centre, 0.0, 1.0);
}

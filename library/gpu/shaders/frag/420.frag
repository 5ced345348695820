#version 130
// Bicubic (Catmull-Rom) interpolation of the UV plane of an NV12 source at the
// texture coordinate, edges repeated.
uniform sampler2D texUnit1;
in vec2 v2fTexCoord;

vec4 Weights(float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return vec4(-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1.0, -1.5 * t3 + 2.0 * t2 + 0.5 * t,
                0.5 * t3 - 0.5 * t2);
}

void main() {
    ivec2 size = textureSize(texUnit1, 0);
    vec2 position = v2fTexCoord * vec2(size) - 0.5;
    vec2 base = floor(position);
    vec4 wx = Weights(position.x - base.x);
    vec4 wy = Weights(position.y - base.y);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        vec4 row = vec4(0.0);
        for (int i = 0; i < 4; ++i) {
            ivec2 texel = clamp(ivec2(base) + ivec2(i - 1, j - 1), ivec2(0), size - 1);
            row += wx[i] * texelFetch(texUnit1, texel, 0);
        }
        sum += wy[j] * row;
    }
    gl_FragColor = vec4(clamp(sum.rg, 0.0, 1.0), 0.0, 1.0);
}

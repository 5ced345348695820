#version 130
// One shrinking pass of the cubic kernel over the first source plane: the
// weighted sum of the taps' filtered samples, each at the texture
// coordinate plus its offset, over the weight sum.
uniform sampler2D texUnit0;
uniform vec4 arv4fUniform0[30];
in vec2 v2fTexCoord;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 3; i < 30; ++i) {
        vec4 tap = arv4fUniform0[i];
        // The taps in use come first; every weight of the kernel is above 0.
        if (tap.z == 0.0) break;
        sum += tap.z * texture(texUnit0, v2fTexCoord + tap.xy);
    }
    gl_FragColor = clamp(sum * arv4fUniform0[0].z, 0.0, 1.0);
}

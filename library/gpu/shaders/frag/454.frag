#version 130
// One shrinking pass of the cubic kernel over the UV plane of an NV12
// source: the offsets, given in pixels of the first plane's texture
// coordinates, become UV-plane texels.
uniform sampler2D texUnit1;
uniform vec4 arv4fUniform0[30];
in vec2 v2fTexCoord;

void main() {
    vec2 scale = arv4fUniform0[0].xy * arv4fUniform0[2].zw;
    vec4 sum = vec4(0.0);
    for (int i = 3; i < 30; ++i) {
        vec4 tap = arv4fUniform0[i];
        // The taps in use come first; every weight of the kernel is above 0.
        if (tap.z == 0.0) break;
        sum += tap.z * texture(texUnit1, v2fTexCoord + tap.xy * scale);
    }
    gl_FragColor = vec4(clamp(sum.rg * arv4fUniform0[0].z, 0.0, 1.0), 0.0, 1.0);
}

#version 130
// The Y plane of B8G8R8A8 to NV12: the Y row of v4fUniform0 times (R, G, B)
// plus its offset in w.
uniform sampler2D texUnit0;
uniform vec4 v4fUniform0;
in vec2 v2fTexCoord;

void main() {
    vec3 rgb = texture(texUnit0, v2fTexCoord).rgb;
    gl_FragColor = vec4(dot(v4fUniform0.xyz, rgb) + v4fUniform0.w, 0.0, 0.0, 1.0);
}

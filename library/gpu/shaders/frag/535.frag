#version 130
// YUV420P to B8G8R8A8: (Y, U, V) plus the offsets of v4fUniform0, then the R,
// G and B rows of v4fUniform1 to 3. Each pixel takes the chroma samples that
// cover it, as the memory conversion does.
uniform sampler2D texUnit0;
uniform sampler2D texUnit1;
uniform sampler2D texUnit2;
uniform vec4 v4fUniform0;
uniform vec4 v4fUniform1;
uniform vec4 v4fUniform2;
uniform vec4 v4fUniform3;
in vec2 v2fTexCoord;

void main() {
    vec2 size = vec2(textureSize(texUnit1, 0));
    vec2 cell = (floor(v2fTexCoord * size) + 0.5) / size;
    vec3 yuv = vec3(texture(texUnit0, v2fTexCoord).r, texture(texUnit1, cell).r, texture(texUnit2, cell).r) +
               v4fUniform0.xyz;
    gl_FragColor = vec4(dot(v4fUniform1.xyz, yuv), dot(v4fUniform2.xyz, yuv), dot(v4fUniform3.xyz, yuv), 1.0);
}

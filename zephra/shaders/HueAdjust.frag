#version 450 core
// Hue, chroma and lightness of the colour, the hue turned by InputAngle degrees, and back. Alpha
// kept.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    float InputAngle; // offset 0
};

// The input texel under the pixel, moved by Offset texels; transparent black outside. The output
// has the input's size, so each pixel reads whole texels, never a blend of neighbours.
vec4 InputTexel(ivec2 Offset) {
    const ivec2 Size = textureSize(InputImage, 0);
    const ivec2 At = ivec2(floor(Uv * vec2(Size))) + Offset;
    return any(lessThan(At, ivec2(0))) || any(greaterThanEqual(At, Size)) ? vec4(0.0) : texelFetch(InputImage, At, 0);
}

void main() {
    const vec4 C = InputTexel(ivec2(0));
    const vec4 P = C.g < C.b ? vec4(C.b, C.g, -1.0, 2.0 / 3.0) : vec4(C.g, C.b, 0.0, -1.0 / 3.0);
    const vec4 Q = C.r < P.x ? vec4(P.x, P.y, P.w, C.r) : vec4(C.r, P.y, P.z, P.x);
    const float Chroma = Q.x - min(Q.w, Q.y);
    float Hue = abs((Q.w - Q.y) / (6.0 * Chroma + 1e-10) + Q.z);
    const float Lightness = Q.x - Chroma / 2.0;
    Hue = fract(Hue + InputAngle / 360.0);
    const vec3 Pure = clamp(vec3(abs(6.0 * Hue - 3.0) - 1.0, 2.0 - abs(6.0 * Hue - 2.0), 2.0 - abs(6.0 * Hue - 4.0)),
                            0.0, 1.0);
    Color = vec4((Pure - 0.5) * Chroma + Lightness, C.a);
}

#version 450 core
// Premultiplied inversion: the colour that was missing up to the pixel's own alpha.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;

// The input texel under the pixel, moved by Offset texels; transparent black outside. The output
// has the input's size, so each pixel reads whole texels, never a blend of neighbours.
vec4 InputTexel(ivec2 Offset) {
    const ivec2 Size = textureSize(InputImage, 0);
    const ivec2 At = ivec2(floor(Uv * vec2(Size))) + Offset;
    return any(lessThan(At, ivec2(0))) || any(greaterThanEqual(At, Size)) ? vec4(0.0) : texelFetch(InputImage, At, 0);
}

void main() {
    const vec4 C = InputTexel(ivec2(0));
    Color = vec4(C.a - C.rgb, C.a);
}

#version 450 core
// A shadow's colour: the monochrome tint with InputIntensity (the shadow's opacity) scaling alpha
// as well, so that a black shadow lightens with it.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    vec4 InputColor;      // offset 0
    float InputIntensity; // offset 16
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
    const float L = dot(C.rgb, vec3(0.2126, 0.7152, 0.0722));
    Color = vec4(L * InputIntensity * InputColor.rgb, C.a * InputIntensity);
}

#version 450 core
// The sepia matrix on the colour, then every channel, alpha too, scaled by InputIntensity.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    float InputIntensity; // offset 0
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
    const vec3 Sepia = clamp(vec3(dot(C.rgb, vec3(0.393, 0.769, 0.189)), dot(C.rgb, vec3(0.349, 0.686, 0.168)),
                                  dot(C.rgb, vec3(0.272, 0.534, 0.131))),
                             0.0, 1.0);
    Color = vec4(Sepia, C.a) * InputIntensity;
}

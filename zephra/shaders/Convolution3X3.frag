#version 450 core
// The 3x3 neighbourhood weighed by InputWeights plus InputBias, every channel, clamped. The
// weights arrive as three column registers with the bias in the third one's fourth float, so
// register dx + 1, component dy + 1 weighs the texel (dx, dy) away.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    vec4 Registers[3]; // InputWeights at 0 (44 bytes), InputBias at 44
};

// The input texel under the pixel, moved by Offset texels; transparent black outside. The output
// has the input's size, so each pixel reads whole texels, never a blend of neighbours.
vec4 InputTexel(ivec2 Offset) {
    const ivec2 Size = textureSize(InputImage, 0);
    const ivec2 At = ivec2(floor(Uv * vec2(Size))) + Offset;
    return any(lessThan(At, ivec2(0))) || any(greaterThanEqual(At, Size)) ? vec4(0.0) : texelFetch(InputImage, At, 0);
}

void main() {
    vec4 Sum = vec4(Registers[2].w);
    for (int DX = -1; DX <= 1; ++DX)
        for (int DY = -1; DY <= 1; ++DY)
            Sum += Registers[DX + 1][DY + 1] * InputTexel(ivec2(DX, DY));
    Color = clamp(Sum, 0.0, 1.0);
}

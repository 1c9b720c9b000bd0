#version 450 core
// The horizontal Gaussian pass: the centre weight, then pairs of taps 1 .. KernelSize - 1 steps of
// Quality texels out. Reads are whole texels (transparent black outside). At Quality 2 and 3 each
// tap averages the texels around its place (1/4, 1/2, 1/4 and thirds), so that every texel counts
// although the taps lie Quality texels apart: a thin line between taps is not lost.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    int KernelSize;    // offset 0
    float Quality;     // offset 4
    vec4 Weights[100]; // offset 16, one register per weight
};

const ivec2 Axis = ivec2(1, 0);

vec4 Fetch(ivec2 At, ivec2 Size) {
    return any(lessThan(At, ivec2(0))) || any(greaterThanEqual(At, Size)) ? vec4(0.0) : texelFetch(InputImage, At, 0);
}

vec4 Tap(ivec2 At, ivec2 Size, int Spacing) {
    if (Spacing == 1)
        return Fetch(At, Size);
    const vec4 Sides = Fetch(At - Axis, Size) + Fetch(At + Axis, Size);
    if (Spacing == 2)
        return 0.5 * Fetch(At, Size) + 0.25 * Sides;
    return (Fetch(At, Size) + Sides) / 3.0;
}

void main() {
    const ivec2 Size = textureSize(InputImage, 0);
    const ivec2 At = ivec2(floor(Uv * vec2(Size)));
    const int Spacing = clamp(int(Quality + 0.5), 1, 3);
    const int Taps = clamp(KernelSize, 1, 100);
    // Most pixels read only inside the texture: they skip the test of every read (the software
    // rasteriser pays for each one).
    const int Reach = (Taps - 1) * Spacing + (Spacing > 1 ? 1 : 0);
    const bool Inside = all(greaterThanEqual(At - Reach * Axis, ivec2(0))) && all(lessThan(At + Reach * Axis, Size));
    if (Spacing == 1 && Inside) {
        vec4 Sum = Weights[0].x * texelFetch(InputImage, At, 0);
        for (int I = 1; I < Taps; ++I)
            Sum += Weights[I].x * (texelFetch(InputImage, At - I * Axis, 0) + texelFetch(InputImage, At + I * Axis, 0));
        Color = Sum;
        return;
    }
    vec4 Sum = Weights[0].x * Tap(At, Size, Spacing);
    for (int I = 1; I < Taps; ++I) {
        const ivec2 Step = I * Spacing * Axis;
        Sum += Weights[I].x * (Tap(At - Step, Size, Spacing) + Tap(At + Step, Size, Spacing));
    }
    Color = Sum;
}

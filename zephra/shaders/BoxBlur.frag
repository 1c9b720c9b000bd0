#version 450 core
// Sixteen reads InputRadius texels apart along the row and the column through the pixel (the pixel
// itself four times), averaged.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    float InputRadius; // offset 0
};

void main() {
    const vec2 Size = vec2(textureSize(InputImage, 0));
    const vec2 DX = vec2(InputRadius / Size.x, 0.0);
    const vec2 DY = vec2(0.0, InputRadius / Size.y);
    vec4 Sum = vec4(0.0);
    for (int I = 0; I < 4; ++I)
        Sum += texture(InputImage, Uv + I * DX) + texture(InputImage, Uv - I * DX) + texture(InputImage, Uv + I * DY) +
               texture(InputImage, Uv - I * DY);
    Color = Sum / 16.0;
}

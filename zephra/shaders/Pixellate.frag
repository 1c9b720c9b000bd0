#version 450 core
// The colour at the centre of the InputScale x InputScale texel block holding the pixel.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    float InputScale; // offset 0
};

void main() {
    const vec2 Size = vec2(textureSize(InputImage, 0));
    Color = texture(InputImage, (floor(Uv * Size / InputScale) * InputScale + InputScale / 2.0) / Size);
}

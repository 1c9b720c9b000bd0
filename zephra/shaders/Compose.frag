#version 450 core
// A premultiplied texture scaled by Opacity; coordinates outside 0..1 repeat the texture.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D SkinTexture;
layout(std140, binding = 16) uniform RenderParams {
    float Opacity; // offset 0
};

void main() {
    Color = texture(SkinTexture, fract(Uv)) * Opacity;
}

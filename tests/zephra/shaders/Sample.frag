#version 450 core
// t0 as its sampler addresses it: no wrapping of its own, unlike the compose shader.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;

void main() {
    Color = texture(InputImage, Uv);
}

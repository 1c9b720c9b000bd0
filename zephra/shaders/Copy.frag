#version 450 core
// The input as it is; outside it the border reads transparent black.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;

void main() {
    Color = texture(InputImage, Uv);
}

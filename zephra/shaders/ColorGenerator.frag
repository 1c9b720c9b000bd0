#version 450 core
// One colour throughout.
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams {
    vec4 InputColor; // offset 0
};

void main() {
    Color = InputColor;
}

#version 450 core
// Cells of InputWidth pixels counted from the output's top-left corner, which is InputColor1.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams {
    vec4 InputColor1;  // offset 0
    vec4 InputColor2;  // offset 16
    float InputWidth;  // offset 32
    vec4 OutputExtent; // offset 48: X, Y, Width, Height
};

void main() {
    const vec2 Cell = floor(Uv * OutputExtent.zw / InputWidth);
    Color = mod(Cell.x + Cell.y, 2.0) < 0.5 ? InputColor1 : InputColor2;
}

#version 450 core
// Pixel-space quads arrive in normalised coordinates with Y pointing down; turning Y over puts
// pixel row 0 at the top of the target.
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 TexCoord;
layout(location = 0) out vec2 Uv;

void main() {
    gl_Position = vec4(Position.x, -Position.y, 0.0, 1.0);
    Uv = TexCoord;
}

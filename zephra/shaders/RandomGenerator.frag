#version 450 core
// Opaque hash noise of the texture coordinate.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;

void main() {
    const float N = sin(dot(Uv, vec2(12.9898, 78.233)));
    Color = vec4(fract(43758.547 * N), fract(65445.855 * N), fract(12432.345 * N), 1.0);
}

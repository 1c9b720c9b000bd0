#version 450 core
// The quad turned Y up, then through the affine matrix: the matrix's three columns sit in the
// registers after InputAngle (which nothing reads), so the two dot products are the row-vector
// product's X and Y.
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 TexCoord;
layout(location = 0) out vec2 Uv;
layout(std140, binding = 0) uniform RenderParams {
    vec4 Registers[4]; // InputAngle at 0; Affine's columns at 16, 32 and 48
};

void main() {
    const vec3 P = vec3(Position.x, -Position.y, 1.0);
    gl_Position = vec4(dot(P, Registers[1].xyz), dot(P, Registers[2].xyz), 0.0, 1.0);
    Uv = TexCoord;
}

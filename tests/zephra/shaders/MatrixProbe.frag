#version 450 core
// Weights, a 3x3 matrix as three column registers at 0, 16 and 32, with Bias in the last
// register's fourth float (offset 44). Writes the row (1, 0.5, 1) times Weights, Bias as alpha.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(std140, binding = 16) uniform RenderParams {
    vec4 Registers[3];
};

void main() {
    mat3 Weights = mat3(Registers[0].xyz, Registers[1].xyz, Registers[2].xyz);
    float Bias = Registers[2].w;
    Color = vec4(vec3(1.0, 0.5, 1.0) * Weights, Bias);
}

#version 450 core
// Embedded into the test program to check add_glsl_shaders().
layout(location = 0) out vec4 ProbeColor;
void main() { ProbeColor = vec4(0.25, 0.5, 0.75, 1.0); }

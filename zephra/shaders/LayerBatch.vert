#version 450 core
// One textured quad per layer, already transformed to clip space on the CPU; W carries the
// perspective. Turning Y over puts pixel row 0 at the top of the target.
layout(location = 0) in vec4 Pos;
layout(location = 1) in vec2 TexCoord;
layout(location = 2) in uint TexUnit;
layout(location = 3) in float Opacity;
layout(location = 0) out vec2 Uv;
layout(location = 1) flat out uint Unit;
layout(location = 2) out float Alpha;

void main() {
    gl_Position = vec4(Pos.x, -Pos.y, Pos.z, Pos.w);
    Uv = TexCoord;
    Unit = TexUnit;
    Alpha = Opacity;
}

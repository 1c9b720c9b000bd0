#version 450 core
// A batch of layers drawn with up to 16 textures at once. GLSL indexes sampler arrays only with
// uniform expressions, and a vertex attribute is not one, so the slot is chosen by a switch. A slot
// outside the array paints opaque red, which makes a bookkeeping fault plain to see.
layout(location = 0) in vec2 Uv;
layout(location = 1) flat in uint Unit;
layout(location = 2) in float Alpha;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Textures[16];

vec4 Sample(uint Slot, vec2 At) {
    switch (Slot) {
    case 0u: return texture(Textures[0], At);
    case 1u: return texture(Textures[1], At);
    case 2u: return texture(Textures[2], At);
    case 3u: return texture(Textures[3], At);
    case 4u: return texture(Textures[4], At);
    case 5u: return texture(Textures[5], At);
    case 6u: return texture(Textures[6], At);
    case 7u: return texture(Textures[7], At);
    case 8u: return texture(Textures[8], At);
    case 9u: return texture(Textures[9], At);
    case 10u: return texture(Textures[10], At);
    case 11u: return texture(Textures[11], At);
    case 12u: return texture(Textures[12], At);
    case 13u: return texture(Textures[13], At);
    case 14u: return texture(Textures[14], At);
    case 15u: return texture(Textures[15], At);
    default: return vec4(1.0, 0.0, 0.0, 1.0);
    }
}

void main() {
    Color = Unit > 15u ? vec4(1.0, 0.0, 0.0, 1.0) : Sample(Unit, Uv) * Alpha;
}

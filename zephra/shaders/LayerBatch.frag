#version 450 core
// A batch of layers drawn with up to 16 textures bound at once, one draw per texture slot: the
// slot is uniform within a draw, so only its texture is sampled. Sampling by a per-vertex slot
// made software rasterisers evaluate all 16 textures for every fragment. A quad whose own slot is
// not the draw's, or a slot outside the array, paints opaque red, which makes a bookkeeping fault
// plain to see.
layout(location = 0) in vec2 Uv;
layout(location = 1) flat in uint Unit;
layout(location = 2) in float Alpha;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Textures[16];
layout(std140, binding = 16) uniform DrawParams {
    uint Slot; // offset 0
};

void main() {
    if (Unit != Slot || Slot > 15u)
        Color = vec4(1.0, 0.0, 0.0, 1.0);
    else
        Color = texture(Textures[Slot], Uv) * Alpha;
}

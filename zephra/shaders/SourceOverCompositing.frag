#version 450 core
// Premultiplied source over: the foreground plus what its alpha leaves of the background.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(binding = 1) uniform sampler2D InputBackgroundImage;

// The texel of Image under the pixel; transparent black outside. Both images are read at the same
// texture coordinate, whole texels only.
vec4 TexelOf(sampler2D Image) {
    const ivec2 Size = textureSize(Image, 0);
    const ivec2 At = ivec2(floor(Uv * vec2(Size)));
    return any(lessThan(At, ivec2(0))) || any(greaterThanEqual(At, Size)) ? vec4(0.0) : texelFetch(Image, At, 0);
}

void main() {
    const vec4 F = TexelOf(InputImage);
    Color = F + (1.0 - F.a) * TexelOf(InputBackgroundImage);
}

#version 450 core
// A layer's placed content over its background colour. Outside the content's rectangle the texture
// coordinate leaves 0..1 and the border sampler gives transparent black, so the background shows.
// The background arrives straight and is premultiplied here, like every colour the kit blends.
layout(location = 0) in vec2 Uv;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D InputImage;
layout(std140, binding = 16) uniform RenderParams {
    float InputImageExists;    // offset 0
    vec4 InputBackgroudRect;   // offset 16, unused
    vec4 InputBackgroundColor; // offset 32
};

void main() {
    vec4 Content = InputImageExists > 0.0 ? texture(InputImage, Uv) : vec4(0.0);
    vec4 Back = vec4(InputBackgroundColor.rgb * InputBackgroundColor.a, InputBackgroundColor.a);
    Color = Content + (1.0 - Content.a) * Back;
}

// platform/d3d10/EmbeddedShaders.cpp: the registry of GLSL sources compiled into the program
#include "platform/d3d10/EmbeddedShaders.h"

namespace d3d {

namespace {

// Filled during static initialisation, so it must exist before any other translation unit's
// initialisers run: hence the function-local static.
std::vector<TEmbeddedShader>& Registry() {
    static std::vector<TEmbeddedShader> Shaders;
    return Shaders;
}

} // namespace

void RegisterEmbeddedShaders(const TEmbeddedShader* Shaders, size_t Count) {
    for (size_t I = 0; I < Count; ++I)
        if (FindEmbeddedShader(Shaders[I].Name).empty())
            Registry().push_back(Shaders[I]);
}

std::string_view FindEmbeddedShader(std::string_view Name) {
    for (const TEmbeddedShader& Shader : Registry())
        if (Shader.Name == Name)
            return Shader.Source;
    return {};
}

std::vector<std::string_view> EmbeddedShaderNames() {
    std::vector<std::string_view> Names;
    for (const TEmbeddedShader& Shader : Registry())
        Names.push_back(Shader.Name);
    return Names;
}

} // namespace d3d

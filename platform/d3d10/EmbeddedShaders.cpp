// platform/d3d10/EmbeddedShaders.cpp: the registry of GLSL sources compiled into the program
#include "platform/d3d10/EmbeddedShaders.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
    // Two files of one name (two shader folders linked into one program) would leave it to link
    // order which source a name finds; the whole batch is refused before any of it is kept.
    for (size_t I = 0; I < Count; ++I) {
        bool Taken = std::any_of(Registry().begin(), Registry().end(),
                                 [&](const TEmbeddedShader& S) { return S.Name == Shaders[I].Name; });
        for (size_t J = 0; J < I && !Taken; ++J)
            Taken = Shaders[J].Name == Shaders[I].Name;
        if (Taken)
            throw std::logic_error("Embedded shader \"" + std::string(Shaders[I].Name) +
                                   "\" is registered twice");
    }
    Registry().insert(Registry().end(), Shaders, Shaders + Count);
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

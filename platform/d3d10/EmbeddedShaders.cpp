// platform/d3d10/EmbeddedShaders.cpp: the registry of GLSL sources compiled into the program
#include "platform/d3d10/EmbeddedShaders.h"

#include "platform/rtl/Packages.h"

#include <algorithm>
#include <list>
#include <stdexcept>
#include <string>

namespace d3d {

namespace {

struct TEntry {
    std::string Name, Source; // copied: the registering module may be unloaded
    win::HMODULE Module;
};

void DropModule(win::HMODULE AModule);

// Filled during static initialisation, so it must exist before any other translation unit's
// initialisers run: hence the function-local static. A list, so found sources keep their place.
std::list<TEntry>& Registry() {
    static std::list<TEntry>& Shaders = *[] {
        rtl::AddModuleUnloadProc(&DropModule);
        return new std::list<TEntry>; // outlives every module's static destructors
    }();
    return Shaders;
}

void DropModule(win::HMODULE AModule) {
    Registry().remove_if([AModule](const TEntry& E) { return E.Module == AModule; });
}

} // namespace

void RegisterEmbeddedShaders(const TEmbeddedShader* Shaders, size_t Count) {
    // Two files of one name (two shader folders linked into one program) would leave it to link
    // order which source a name finds; the whole batch is refused before any of it is kept.
    for (size_t I = 0; I < Count && !rtl::IsLoadingPackage(); ++I) {
        bool Taken = std::any_of(Registry().begin(), Registry().end(),
                                 [&](const TEntry& S) { return S.Name == Shaders[I].Name; });
        for (size_t J = 0; J < I && !Taken; ++J)
            Taken = Shaders[J].Name == Shaders[I].Name;
        if (Taken)
            throw std::logic_error("Embedded shader \"" + std::string(Shaders[I].Name) +
                                   "\" is registered twice");
    }
    const win::HMODULE Module = rtl::FindHInstance(Shaders);
    for (size_t I = 0; I < Count; ++I)
        Registry().push_back({std::string(Shaders[I].Name), std::string(Shaders[I].Source), Module});
}

std::string_view FindEmbeddedShader(std::string_view Name) {
    for (const TEntry& Shader : Registry())
        if (Shader.Name == Name)
            return Shader.Source;
    return {};
}

std::vector<std::string_view> EmbeddedShaderNames() {
    std::vector<std::string_view> Names;
    for (const TEntry& Shader : Registry())
        Names.push_back(Shader.Name);
    return Names;
}

} // namespace d3d

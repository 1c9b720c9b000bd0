// platform/d3d10/EmbeddedShaders.h
// GLSL sources compiled into the program by add_glsl_shaders() (cmake/Shaders.cmake). The generated
// sources register themselves before main runs.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace d3d {

struct TEmbeddedShader {
    std::string_view Name; // the file name, e.g. "Compose.frag"
    std::string_view Source;
};

// Raises std::logic_error naming a name that is already registered or repeats within the batch
// (then nothing of the batch is kept). Called from static initialisers, so a program with two
// shaders of one name stops at start-up with that message. A package being loaded never raises
// here: its batch is kept (earlier registrations keep answering for a repeated name), and the
// loader refuses a package that repeats another's units anyway. The registry keeps copies, and a
// module's shaders leave with it.
void RegisterEmbeddedShaders(const TEmbeddedShader* Shaders, size_t Count);
// The source embedded under Name; empty when there is none.
std::string_view FindEmbeddedShader(std::string_view Name);
std::vector<std::string_view> EmbeddedShaderNames();

} // namespace d3d

// platform/vcl/Resources.h
// Form resources linked into the program (cmake/Resources.cmake embeds them), found by name.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

struct TResource {
    std::string Name; // upper case
    std::string_view Data;
};

// The resource of that name, ignoring case; nullptr when none is linked in. The result stays valid
// while the module that holds the resource is loaded.
const TResource* FindResource(std::string_view AName);

// Lives in the generated source of each resource: registers it while the module starts and removes
// it when the module goes away. The first registration of a name wins.
class TResourceRegistration {
public:
    TResourceRegistration(const char* AName, const unsigned char* AData, size_t ASize);
    ~TResourceRegistration();
    TResourceRegistration(const TResourceRegistration&) = delete;
    TResourceRegistration& operator=(const TResourceRegistration&) = delete;

private:
    const TResource* FEntry = nullptr;
};

} // namespace vcl

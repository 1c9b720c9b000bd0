// platform/vcl/Resources.h
// Resources linked into the program and its shared objects (cmake/Resources.cmake embeds them):
// data and form resources, bitmaps and string tables, each found by its module and name.
#pragma once
#include "platform/base/Types.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Modules.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

RTL_EXCEPTION(EResNotFound, rtl::Exception)

// Resource types, numbered as the resource compiler numbers them.
enum TResourceType : int { RT_BITMAP = 2, RT_STRING = 6, RT_RCDATA = 10 };

struct TResource {
    std::string Name; // upper case
    std::string_view Data;
    win::HMODULE Module = nullptr;
    int Type = RT_RCDATA;
};

// The form (RT_RCDATA) resource of that name in any module, ignoring case; nullptr when none is
// linked in. The result stays valid while the module that holds the resource is loaded.
const TResource* FindResource(std::string_view AName);
// The resource of that module, name (ignoring case) and type; nullptr when the module has none.
const TResource* FindResource(win::HMODULE AModule, std::string_view AName, int AType);

// String AId of the module's string table; else, when a provider is installed and has the module,
// the provider's text; else "".
std::string LoadResString(win::HMODULE AModule, unsigned AId);

using win::GetStringResourceProvider;
using win::SetStringResourceProvider;
using win::TStringResourceProvider;

// Lives in the generated source of each resource: registers it while the module starts and removes
// it when the module goes away. The module is the one holding AData. Within a module the first
// registration of a type and name wins.
class TResourceRegistration {
public:
    TResourceRegistration(const char* AName, const unsigned char* AData, size_t ASize, int AType = RT_RCDATA);
    ~TResourceRegistration();
    TResourceRegistration(const TResourceRegistration&) = delete;
    TResourceRegistration& operator=(const TResourceRegistration&) = delete;

private:
    const TResource* FEntry = nullptr;
};

struct TStringTableEntry {
    unsigned Id;
    const char* Text; // UTF-8
};

// A module's string table, registered like the resources above. Ids already in the module's table
// keep their first text.
class TStringTableRegistration {
public:
    TStringTableRegistration(const TStringTableEntry* AEntries, size_t ACount);
    ~TStringTableRegistration();
    TStringTableRegistration(const TStringTableRegistration&) = delete;
    TStringTableRegistration& operator=(const TStringTableRegistration&) = delete;
};

} // namespace vcl

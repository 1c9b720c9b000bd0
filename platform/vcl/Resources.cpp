// platform/vcl/Resources.cpp: form resources linked into the program, found by name
#include "platform/vcl/Resources.h"

#include "platform/rtl/SysUtils.h"

#include <list>
#include <mutex>

namespace vcl {

namespace {

// A list, so entries keep their addresses while others come and go. Function-local, because
// registrations run during static initialisation in no particular order.
struct TRegistry {
    std::mutex Lock;
    std::list<TResource> Entries;
};

TRegistry& Registry() {
    static TRegistry R;
    return R;
}

} // namespace

const TResource* FindResource(std::string_view AName) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    for (const TResource& E : R.Entries)
        if (rtl::SameText(E.Name, AName))
            return &E;
    return nullptr;
}

TResourceRegistration::TResourceRegistration(const char* AName, const unsigned char* AData, size_t ASize) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    for (const TResource& E : R.Entries)
        if (rtl::SameText(E.Name, AName))
            return;
    R.Entries.push_back(
        TResource{rtl::UpperCase(AName), std::string_view(reinterpret_cast<const char*>(AData), ASize)});
    FEntry = &R.Entries.back();
}

TResourceRegistration::~TResourceRegistration() {
    if (!FEntry)
        return;
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    R.Entries.remove_if([this](const TResource& E) { return &E == FEntry; });
}

} // namespace vcl

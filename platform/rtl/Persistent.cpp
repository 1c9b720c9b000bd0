// platform/rtl/Persistent.cpp: TPersistent: Assign and what streaming needs of an object
#include "platform/rtl/Persistent.h"

namespace rtl {

RTL_DESCRIBE(TPersistent, B) {}

// A null source raises at once through AssignError, which never returns. Otherwise the source's
// AssignTo does the copy, so either class can override Assign or AssignTo to support the pair.
void TPersistent::Assign(TPersistent* ASource) {
    if (!ASource)
        AssignError(nullptr);
    ASource->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* ADest) {
    ADest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* ASource) const {
    const std::string SourceName = ASource ? ASource->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}

// Each owner's path is built recursively and goes in front with a dot: an owner whose path is
// "Form1" gives "Form1.TFoo". An owner whose path is empty leaves only the class name.
std::string TPersistent::GetNamePath() const {
    std::string Result = ClassName();
    if (const TPersistent* Owner = GetOwner()) {
        const std::string OwnerPath = Owner->GetNamePath();
        if (!OwnerPath.empty())
            Result = OwnerPath + "." + Result;
    }
    return Result;
}

void TPersistent::DefineProperties(TFiler*) {}

} // namespace rtl

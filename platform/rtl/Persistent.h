// platform/rtl/Persistent.h
// Objects that can copy each other's state (Assign) and that streaming can name and extend.
#pragma once
#include "platform/rtl/Object.h"

#include <string>

namespace rtl {

class TFiler;

class TPersistent : public TObject {
    RTL_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;

    // Copies ASource's state into this object. The base asks the source to do it (AssignTo), so
    // either side may know how; when neither does it raises EConvertError.
    virtual void Assign(TPersistent* ASource);

    // The object streaming and the designer treat as this one's container.
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The dotted path by which the designer names the object ("Form1.Items[2]").
    virtual std::string GetNamePath() const;

    // Lets a class stream data that is not a published property; the filer calls it.
    virtual void DefineProperties(TFiler* AFiler);

protected:
    // Copies this object's state into ADest; the base raises EConvertError.
    virtual void AssignTo(TPersistent* ADest);
    // "Cannot assign a TSource to a TDest" ("a nil" for no source).
    [[noreturn]] void AssignError(const TPersistent* ASource) const;
};

} // namespace rtl

// platform/design/FormDesigner.h
// The designer of one form, as a host keeps it while the form is edited: the form and everything
// on it designing, and a count of the changes reported to it.
#pragma once
#include "platform/design/Interfaces.h"

namespace design {

class TFormDesigner : public IDesigner {
public:
    // Marks AForm and its components designing and installs itself as the form's designer.
    explicit TFormDesigner(vcl::TCustomForm* AForm);
    // Leaves the form, when it is still this designer's.
    ~TFormDesigner() override;
    TFormDesigner(const TFormDesigner&) = delete;
    TFormDesigner& operator=(const TFormDesigner&) = delete;

    rtl::TComponent* GetRoot() const override { return FForm; }
    void Modified() override { ++FModifiedCount; }
    rtl::TComponent* GetComponent(std::string_view AName) const override;

    int GetModifiedCount() const { return FModifiedCount; }
    void ResetModifiedCount() { FModifiedCount = 0; }

private:
    vcl::TCustomForm* FForm;
    int FModifiedCount = 0;
};

} // namespace design

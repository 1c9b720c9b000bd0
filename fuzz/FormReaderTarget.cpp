// fuzz/FormReaderTarget.cpp
// Form text read into a fresh form that declares fields of the pack's meter and of a small panel
// whose collection items refer to other components (the reader's deferred references), then painted.
// Allowed: success or rtl::EReadError; afterwards the form's fields hold only its own components,
// and no window or GDI object outlives the form.
#include "FuzzTarget.h"

#include "orvanta/ovGPMeters.h"
#include "platform/gdi/Objects.h"
#include "platform/rtl/Collection.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

#include <string>
#include <string_view>

namespace fuzz_form_reader {

namespace {

class TFuzzItem : public rtl::TCollectionItem {
    RTL_CLASS(TFuzzItem, rtl::TCollectionItem)
public:
    explicit TFuzzItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}
    rtl::TComponent* Ref = nullptr;
    std::string Caption;
};

class TFuzzPanel : public rtl::TComponent {
    RTL_CLASS(TFuzzPanel, rtl::TComponent)
public:
    explicit TFuzzPanel(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
    rtl::TOwnedCollection* GetItems() const { return FItems.get(); }
    rtl::TComponent* Buddy = nullptr;

private:
    rtl::Owned<rtl::TOwnedCollection> FItems =
        rtl::MakeOwned<rtl::TOwnedCollection>(this, TFuzzItem::StaticClassInfo());
};

class TFuzzForm : public vcl::TForm {
    RTL_CLASS(TFuzzForm, vcl::TForm)
public:
    explicit TFuzzForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    orvanta::TovGPMeter* Meter1 = nullptr;
    orvanta::TovGPMeter* Meter2 = nullptr;
    TFuzzPanel* Panel1 = nullptr;
    TFuzzPanel* Panel2 = nullptr;
    void FormClick(rtl::TObject*) {}
};

RTL_DESCRIBE(TFuzzItem, B) {
    B.Published("Ref", &TFuzzItem::Ref, &TFuzzItem::Ref).Published("Caption", &TFuzzItem::Caption, &TFuzzItem::Caption);
}
RTL_DESCRIBE(TFuzzPanel, B) {
    B.Published("Items", &TFuzzPanel::GetItems).Published("Buddy", &TFuzzPanel::Buddy, &TFuzzPanel::Buddy);
}
RTL_DESCRIBE(TFuzzForm, B) {
    B.Field("Meter1", &TFuzzForm::Meter1)
        .Field("Meter2", &TFuzzForm::Meter2)
        .Field("Panel1", &TFuzzForm::Panel1)
        .Field("Panel2", &TFuzzForm::Panel2)
        .Method<&TFuzzForm::FormClick>("FormClick");
}

int TopLevelWindows() {
    int Count = 0;
    win::EnumWindows([&](win::HWND) {
        ++Count;
        return win::TRUE;
    });
    return Count;
}

bool OwnedBy(const rtl::TComponent* AOwner, const rtl::TObject* AObject) {
    for (int I = 0; I < AOwner->GetComponentCount(); ++I)
        if (AOwner->GetComponent(I) == AObject)
            return true;
    return false;
}

void ReadAndPaint(std::string_view AText) {
    rtl::Owned<TFuzzForm> Form(rtl::Create<TFuzzForm>(nullptr));
    try {
        vcl::ReadComponentFromText("FUZZ", AText, Form.get());
    } catch (const rtl::EReadError&) {
        // The reader's own error: the form is as it was before the read.
    }
    // Whatever happened, a published field holds nothing or one of the form's own components.
    for (rtl::TClass C = Form->ClassType(); C; C = C->Parent)
        for (const auto& Field : C->Fields)
            if (rtl::TObject* Value = Field->GetValue(Form.get()); Value && !OwnedBy(Form.get(), Value))
                fuzz::Finding("field " + Field->Name() + " holds a component the form does not own");
    // What was read must also paint: heights, widths and counts reach the painters here.
    vcl::TBitmap Target(64, 64);
    fuzz::PaintControl(Form.get(), &Target);
}

} // namespace

void FuzzOne(const uint8_t* AData, size_t ASize) {
    const std::string_view Text(reinterpret_cast<const char*>(AData), ASize);
    const win::DWORD GdiBefore = gdi::GetGdiObjectCount();
    const int WindowsBefore = TopLevelWindows();
    ReadAndPaint(Text);
    if (gdi::GetGdiObjectCount() == GdiBefore && TopLevelWindows() == WindowsBefore)
        return;
    // Stock objects and system-colour brushes are made on first use and kept for good; what a
    // second read of the same text leaves behind is a leak.
    const win::DWORD GdiAgain = gdi::GetGdiObjectCount();
    const int WindowsAgain = TopLevelWindows();
    ReadAndPaint(Text);
    if (gdi::GetGdiObjectCount() != GdiAgain)
        fuzz::Finding("GDI objects left behind: " + std::to_string(GdiAgain) + " before, " +
                      std::to_string(gdi::GetGdiObjectCount()) + " after");
    if (TopLevelWindows() != WindowsAgain)
        fuzz::Finding("top-level windows left behind");
}

} // namespace fuzz_form_reader

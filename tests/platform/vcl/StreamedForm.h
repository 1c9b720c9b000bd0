// tests/platform/vcl/StreamedForm.h
// A form class with a linked form resource (TSTREAMEDFORM) that uses the streamed property kinds
// of a main form: a top panel that paints its caption and a yellow client panel.
#pragma once
#include "platform/vcl/Forms.h"

namespace vcltest {

class TStreamedPanel : public vcl::TCustomControl {
    RTL_CLASS(TStreamedPanel, vcl::TCustomControl)
public:
    explicit TStreamedPanel(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}

protected:
    void Paint() override;
};

class TStreamedForm : public vcl::TForm {
    RTL_CLASS(TStreamedForm, vcl::TForm)
public:
    explicit TStreamedForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    TStreamedPanel* Panel1 = nullptr;
    TStreamedPanel* Panel2 = nullptr;
    bool PanelsThereAtCreate = false;
    static inline int Destroyed = 0;

    void FormCreate(rtl::TObject*) { PanelsThereAtCreate = Panel1 && Panel2; }
    void FormDestroy(rtl::TObject*) { ++Destroyed; }
    void PanelClick(rtl::TObject*) {}
};

// Makes the panel class known to the form reader.
void RegisterStreamedClasses();

} // namespace vcltest

// tests/platform/vcl/StreamedForm.cpp
#include "StreamedForm.h"

#include "platform/vcl/Resources.h"

#include <cstring>

namespace vcltest {

using namespace vcl;

namespace {

// Form text that is read when a TStreamedForm loads; the panel class name, the field names Panel1
// and Panel2, and the handler names such as FormCreate must match the registrations below.
constexpr char FormText[] = R"(object StreamedForm: TStreamedForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Streamed  - form'
  ClientHeight = 120
  ClientWidth = 240
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TStreamedPanel
    Left = 0
    Top = 0
    Width = 10
    Height = 30
    Align = alTop
    Caption = 'Top'
    Cursor = crHandPoint
    StyleElements = [seClient, seBorder]
    TabOrder = 1
    TabStop = True
    OnClick = PanelClick
  end
  object Panel2: TStreamedPanel
    Left = 0
    Top = 0
    Width = 10
    Height = 10
    Align = alClient
    Color = clYellow
    TabOrder = 0
    TabStop = True
  end
end
)";

// Registered under TSTREAMEDFORM with its length taken from strlen, so the terminating NUL is not
// part of the resource.
const TResourceRegistration Resource("TSTREAMEDFORM", reinterpret_cast<const unsigned char*>(FormText),
                                     std::strlen(FormText));

} // namespace

RTL_DESCRIBE(TStreamedPanel, B) {
    // Only published names can be set from the streamed text, so each panel property that the text
    // assigns has to appear here or in whatever the base class publishes.
    B.Publish("Align")
        .Publish("Caption")
        .Publish("Color")
        .Publish("Font")
        .Publish("StyleElements")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Publish("OnClick");
}

void TStreamedPanel::Paint() {
    TCanvas* C = Canvas();
    C->SetFont(GetFont());
    // A clear brush draws the caption text without filling the area behind it, so the panel's own
    // color stays visible.
    C->GetBrush()->SetStyle(bsClear);
    C->TextOut(4, 4, GetCaption());
}

RTL_DESCRIBE(TStreamedForm, B) {
    // The Field entries let the reader store the created panels in Panel1 and Panel2, and the
    // Method entries turn the handler names in the text into member calls.
    B.Field("Panel1", &TStreamedForm::Panel1)
        .Field("Panel2", &TStreamedForm::Panel2)
        .Method<&TStreamedForm::FormCreate>("FormCreate")
        .Method<&TStreamedForm::FormDestroy>("FormDestroy")
        .Method<&TStreamedForm::PanelClick>("PanelClick");
}

void RegisterStreamedClasses() {
    // The reader has to be able to find TStreamedPanel by the class name written in the text.
    rtl::RegisterClass(TStreamedPanel::StaticClassInfo());
}

} // namespace vcltest

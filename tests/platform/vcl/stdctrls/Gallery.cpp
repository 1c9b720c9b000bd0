// tests/platform/vcl/stdctrls/Gallery.cpp
#include "Gallery.h"

namespace stdgallery {

using namespace vcl;

RTL_DESCRIBE(TGalleryForm, B) {}

TGalleryForm::TGalleryForm(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Standard controls");
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(0, 0, 640, 480);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    AddImages();
    AddListControls();
}

std::vector<TWinControl*> TGalleryForm::Controls() const {
    std::vector<TWinControl*> Result;
    for (int I = 0; I < GetControlCount(); ++I)
        if (auto* W = dynamic_cast<TWinControl*>(GetControl(I)))
            Result.push_back(W);
    return Result;
}

void TGalleryForm::AddImages() {
    Images = rtl::Create<TImageList>(this);
    for (TColor C : {clRed, clGreen, clBlue, clYellow}) {
        TBitmap Image;
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(clBlack);
        Image.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Image.GetCanvas()->GetBrush()->SetColor(C);
        Image.GetCanvas()->FillRect(TRect(2, 2, 14, 14));
        Images->Add(&Image, nullptr);
    }
}

// --- list and combo boxes --------------------------------------------------------------------

void TGalleryForm::AddListControls() {
    ListBox = Place<TListBox>(8, 8, 100, 96);
    for (const char* S : {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elderberry", "Fig", "Grape"})
        ListBox->GetItems()->Add(S);
    ListBox->SetItemIndex(2);

    CheckListBox = Place<TCheckListBox>(116, 8, 100, 96);
    for (const char* S : {"Bold", "Italic", "Underline", "Strike out"})
        CheckListBox->GetItems()->Add(S);
    CheckListBox->SetChecked(0, true);
    CheckListBox->SetChecked(2, true);
    CheckListBox->SetItemIndex(1);

    ColorListBox = Place<TColorListBox>(8, 112, 208, 96);
    ColorListBox->SetStyle({cbStandardColors, cbPrettyNames});
    ColorListBox->SetSelected(clTeal);

    DropDownList = Place<TComboBox>(8, 216, 208, 21);
    DropDownList->SetStyle(csDropDownList);
    for (const char* S : {"Small", "Medium", "Large"})
        DropDownList->GetItems()->Add(S);
    DropDownList->SetItemIndex(1);

    DropDown = Place<TComboBox>(8, 245, 208, 21);
    for (const char* S : {"Left", "Centre", "Right"})
        DropDown->GetItems()->Add(S);
    DropDown->SetItemIndex(0);

    ComboBoxEx = Place<TComboBoxEx>(8, 274, 208, 22);
    ComboBoxEx->SetStyle(csExDropDownList);
    ComboBoxEx->SetImages(Images);
    const char* Names[] = {"Red", "Green", "Blue", "Yellow"};
    for (int I = 0; I < 4; ++I)
        ComboBoxEx->GetItemsEx()->AddItem(Names[I], I, I, -1, I % 2, nullptr);
    ComboBoxEx->SetItemIndex(2);

    ColorBox = Place<TColorBox>(8, 304, 208, 22);
    ColorBox->SetStyle({cbStandardColors, cbPrettyNames});
    ColorBox->SetSelected(clNavy);
}

} // namespace stdgallery

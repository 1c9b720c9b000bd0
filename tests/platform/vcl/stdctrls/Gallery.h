// tests/platform/vcl/stdctrls/Gallery.h
// A 640 x 480 form holding every standard control with fixed data, for the goldens, the capture
// comparisons and a look by hand (std_controls_gallery). Each family of controls is laid out by its
// own Add* step in its own area of the form, so a family can be added without touching the others.
#pragma once
#include "platform/vcl/CheckListBox.h"
#include "platform/vcl/ColorLists.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/StdCtrls.h"

namespace stdgallery {

class TGalleryForm : public vcl::TForm {
    RTL_CLASS(TGalleryForm, vcl::TForm)
public:
    explicit TGalleryForm(rtl::TComponent* AOwner);

    // Coloured 16 x 16 images every family may use.
    vcl::TImageList* Images = nullptr;

    // --- list and combo boxes (left column, x 8..216)
    vcl::TListBox* ListBox = nullptr;
    vcl::TCheckListBox* CheckListBox = nullptr;
    vcl::TColorListBox* ColorListBox = nullptr;
    vcl::TComboBox* DropDownList = nullptr;
    vcl::TComboBox* DropDown = nullptr;
    vcl::TColorBox* ColorBox = nullptr;
    vcl::TComboBoxEx* ComboBoxEx = nullptr;

    // --- tree view, list view, rich edit (middle column, x 224..416)
    vcl::TTreeView* TreeView = nullptr;
    vcl::TListView* ListView = nullptr;
    vcl::TRichEdit* RichEdit = nullptr;

    // --- bars and spin (right column, x 424..632, y 280..418)
    vcl::TToolBar* ToolBar = nullptr;
    vcl::TCoolBar* CoolBar = nullptr;
    vcl::TScrollBar* ScrollBar = nullptr;
    vcl::TUpDown* UpDown = nullptr;
    vcl::TStatusBar* StatusBar = nullptr;

    // Every windowed standard control on the form.
    std::vector<vcl::TWinControl*> Controls() const;

private:
    void AddImages();
    void AddListControls();
    void AddViewControls();
    void AddBarControls();
    template <class T> T* Place(int X, int Y, int W, int H) {
        T* Control = rtl::Create<T>(this);
        Control->SetBounds(X, Y, W, H);
        Control->SetParent(this);
        return Control;
    }
};

} // namespace stdgallery

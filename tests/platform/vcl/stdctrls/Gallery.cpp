// tests/platform/vcl/stdctrls/Gallery.cpp
#include "Gallery.h"

#include "platform/vcl/HeaderControl.h"
#include "platform/win/MessageQueue.h"

namespace stdgallery {

using namespace vcl;

RTL_DESCRIBE(TGalleryForm, B) {}

// The images are made first because the list, view and bar steps all refer to Images.
TGalleryForm::TGalleryForm(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Standard controls");
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetBounds(0, 0, 640, 480);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    AddImages();
    AddListControls();
    AddViewControls();
    AddBarControls();
}

// Only the form's direct controls that are windowed are kept; non-windowed ones fail the
// dynamic_cast.
std::vector<TWinControl*> TGalleryForm::Controls() const {
    std::vector<TWinControl*> Result;
    for (int I = 0; I < GetControlCount(); ++I)
        if (auto* W = dynamic_cast<TWinControl*>(GetControl(I)))
            Result.push_back(W);
    return Result;
}

// Each image is a black 16 x 16 square around a coloured 12 x 12 centre from (2,2) to (14,14).
// They are added in the order red, green, blue, yellow, so indexes 0..3 follow those colours
// wherever the form picks an image by number.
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
    // Item index 2 selects "Blueberry".
    ListBox = Place<TListBox>(8, 8, 100, 96);
    for (const char* S : {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elderberry", "Fig", "Grape"})
        ListBox->GetItems()->Add(S);
    ListBox->SetItemIndex(2);

    CheckListBox = Place<TCheckListBox>(116, 8, 100, 96);
    for (const char* S : {"Bold", "Italic", "Underline", "Strike out"})
        CheckListBox->GetItems()->Add(S);
    // Bold and Underline are checked while Italic holds the item index, so a checked state and the
    // current item show on different rows.
    CheckListBox->SetChecked(0, true);
    CheckListBox->SetChecked(2, true);
    CheckListBox->SetItemIndex(1);

    ColorListBox = Place<TColorListBox>(8, 112, 208, 96);
    ColorListBox->SetStyle({cbStandardColors, cbPrettyNames});
    ColorListBox->SetSelected(clTeal);

    // Index 1 selects "Medium". The combos below step down by 29, 29 and 30 px.
    DropDownList = Place<TComboBox>(8, 216, 208, 21);
    DropDownList->SetStyle(csDropDownList);
    for (const char* S : {"Small", "Medium", "Large"})
        DropDownList->GetItems()->Add(S);
    DropDownList->SetItemIndex(1);

    // Left at its default style, so this combo has an edit, unlike the drop-down list above it.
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
    // Index 2 selects "Blue".
    ComboBoxEx->SetItemIndex(2);

    ColorBox = Place<TColorBox>(8, 304, 208, 22);
    ColorBox->SetStyle({cbStandardColors, cbPrettyNames});
    ColorBox->SetSelected(clNavy);
}

// --- tree view, list view, rich edit ---------------------------------------------------------

void TGalleryForm::AddViewControls() {
    // Fruit gets image 0, its children 1, Vegetables 2 and Nuts 3. Only Fruit is expanded, so Leek
    // stays hidden. GetItem(1) is Fruit's second child, "Cherry".
    TreeView = Place<TTreeView>(224, 8, 192, 150);
    TreeView->SetImages(Images);
    TreeView->SetHideSelection(false);
    TTreeNodes* Nodes = TreeView->GetItems();
    TTreeNode* Fruit = Nodes->AddChild(nullptr, "Fruit");
    for (const char* S : {"Apple", "Cherry", "Grape"})
        Nodes->AddChild(Fruit, S)->SetImageIndex(1);
    TTreeNode* Vegetables = Nodes->AddChild(nullptr, "Vegetables");
    Nodes->AddChild(Vegetables, "Leek");
    Nodes->AddChild(nullptr, "Nuts")->SetImageIndex(3);
    Fruit->SetImageIndex(0);
    Vegetables->SetImageIndex(2);
    Fruit->Expand(false);
    TreeView->SetSelected(Fruit->GetItem(1));

    ListView = Place<TListView>(224, 166, 192, 150);
    ListView->SetViewStyle(vsReport);
    ListView->SetCheckboxes(true);
    ListView->SetRowSelect(true);
    ListView->SetHideSelection(false);
    ListView->SetSmallImages(Images);
    const std::pair<const char*, int> Columns[] = {{"Name", 90}, {"Size", 50}, {"Kind", 60}};
    for (const auto& [Caption, Width] : Columns) {
        TListColumn* Column = ListView->GetColumns()->Add();
        Column->SetCaption(Caption);
        Column->SetWidth(Width);
    }
    ListView->GetColumns()->GetItem(1)->SetAlignment(taRightJustify);
    const char* Names[] = {"readme.txt", "photo.png", "notes.md", "data.csv", "song.ogg", "movie.mkv"};
    // For row I, the size is (I + 1) * 12 KB, so readme.txt is 12 KB and movie.mkv is 72 KB. Odd
    // rows are "media". Rows 0 and 3 are checked. The image cycles through the four colours.
    for (int I = 0; I < 6; ++I) {
        TListItem* Item = ListView->GetItems()->Add();
        Item->SetCaption(Names[I]);
        Item->SetImageIndex(I % 4);
        Item->GetSubItems()->Add(std::to_string((I + 1) * 12) + " KB");
        Item->GetSubItems()->Add(I % 2 ? "media" : "text");
        Item->SetChecked(I % 3 == 0);
    }
    ListView->SetSelected(ListView->GetItems()->GetItem(1));
    // A sort arrow on the first column.
    HDITEMW Section;
    Section.mask = HDI_FORMAT;
    const win::HWND Header = reinterpret_cast<win::HWND>(win::SendMessage(ListView->GetHandle(), LVM_GETHEADER, 0, 0));
    win::SendMessage(Header, HDM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&Section));
    Section.fmt |= HDF_SORTUP;
    win::SendMessage(Header, HDM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&Section));

    RichEdit = Place<TRichEdit>(224, 324, 192, 80);
    RichEdit->SetText("Plain, bold and red text\r\nin a rich edit.");
    // Offset 7 length 4 covers "bold", and offset 16 length 3 covers "red".
    RichEdit->SetSelStart(7);
    RichEdit->SetSelLength(4);
    RichEdit->GetSelAttributes()->SetStyle({fsBold});
    RichEdit->SetSelStart(16);
    RichEdit->SetSelLength(3);
    RichEdit->GetSelAttributes()->SetColor(clRed);
    // The selection moves back to the start, so the shown text is not left highlighted.
    RichEdit->SetSelStart(0);
}

// --- bars and spin ---------------------------------------------------------------------------

void TGalleryForm::AddBarControls() {
    // Placed by hand: aligned bars would push the other families around.
    ToolBar = Place<TToolBar>(424, 280, 208, 26);
    // Bounds are set again once alignment is cleared, so the bar keeps the rectangle given to
    // Place whatever alignment it had before.
    ToolBar->SetAlign(alNone);
    ToolBar->SetBounds(424, 280, 208, 26);
    ToolBar->SetImages(Images);
    // The separator at index 2 gets no image (-1); the others use I % 4, giving images 0, 1, 3 and
    // 0. Button 1 is the check style and is shown down; button 4 is disabled.
    const TToolButtonStyle Styles[] = {tbsButton, tbsCheck, tbsSeparator, tbsDropDown, tbsButton};
    for (int I = 0; I < 5; ++I) {
        auto* Button = rtl::Create<TToolButton>(this);
        Button->SetStyle(Styles[I]);
        Button->SetImageIndex(I == 2 ? -1 : I % 4);
        Button->SetParent(ToolBar);
    }
    ToolBar->GetButton(1)->SetDown(true);
    ToolBar->GetButton(4)->SetEnabled(false);

    CoolBar = Place<TCoolBar>(424, 310, 208, 58);
    CoolBar->SetAlign(alNone);
    CoolBar->SetBounds(424, 310, 208, 58);
    // Empty edge borders, so the band edges frame nothing beyond the bar's own bounds.
    CoolBar->SetEdgeBorders(TEdgeBorders{});
    CoolBar->SetImages(Images);
    auto* Find = rtl::Create<TEdit>(this);
    Find->SetText("find");
    TCoolBand* First = CoolBar->GetBands()->Add();
    First->SetControl(Find);
    First->SetText("Find");
    First->SetMinHeight(21);
    auto* Spin = rtl::Create<TEdit>(this);
    Spin->SetText("42");
    TCoolBand* Second = CoolBar->GetBands()->Add();
    Second->SetControl(Spin);
    Second->SetImageIndex(1);
    Second->SetMinHeight(21);

    // Position 30 in 0..100 with a page of 20.
    ScrollBar = Place<TScrollBar>(424, 374, 175, 17);
    ScrollBar->SetParams(30, 0, 100);
    ScrollBar->SetPageSize(20);

    // Set 8 px right of the scroll bar's end at 424 + 175 = 599, reaching to x 624.
    UpDown = Place<TUpDown>(607, 372, 17, 21);
    UpDown->SetPosition(5);

    StatusBar = Place<TStatusBar>(424, 399, 208, 19);
    StatusBar->SetAlign(alNone);
    StatusBar->SetBounds(424, 399, 208, 19);
    StatusBar->GetPanels()->Add()->SetText("Ready");
    // The first panel is fixed at 80 px, and the second, right-justified panel takes the rest.
    StatusBar->GetPanels()->Items(0)->SetWidth(80);
    TStatusPanel* Right = StatusBar->GetPanels()->Add();
    Right->SetText("Ln 1");
    Right->SetAlignment(taRightJustify);
}

} // namespace stdgallery

// tests/platform/vcl/stdctrls/ListViewClassTest.cpp
// TListView over its window: items, sub-items and columns, events, sorting, custom drawing,
// recreation and a list freed by its own event.
#include "../VclTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ImageLists.h"

#include <cstdio>

namespace vcltest {
namespace {

using namespace vcl;

// Tests the TListView wrapper in report view against its window. The fixture builds a borderless
// 260 x 150 list with three columns, 100, 80 and 60 wide and captioned "w100", "w80" and "w60",
// shows the form and pumps messages. Tests change items, columns and states through the wrapper
// and read them back with list view messages to check what actually reached the window. The public
// handler methods are bound as events with rtl::MakeEvent and log what they see in Events. The
// destructor frees the form only if Form is still set, then pumps.
class ListClass : public testing::Test {
protected:
    ListClass() {
        Form = Make<TPlainForm>(nullptr);
        Form->SetBounds(100, 100, 300, 200);
        List = Make<TListView>(Form);
        List->GetFont()->SetName("Tahoma");
        List->GetFont()->SetHeight(-11);
        List->SetBounds(0, 0, 260, 150);
        List->SetBorderStyle(bsNone);
        List->SetViewStyle(vsReport);
        List->SetParent(Form);
        for (int Width : {100, 80, 60}) {
            TListColumn* Column = List->GetColumns()->Add();
            Column->SetWidth(Width);
            char Caption[16];
            std::snprintf(Caption, sizeof Caption, "w%d", Width);
            Column->SetCaption(Caption);
        }
        Form->Show();
        Pump();
    }
    ~ListClass() override {
        if (Form)
            Form->Free();
        Pump();
    }
    // Each item gets two sub-items, caption + ".1" and caption + ".2", which show in columns 1 and
    // 2.
    TListItem* Add(const std::string& ACaption) {
        TListItem* Item = List->GetItems()->Add();
        Item->SetCaption(ACaption);
        Item->GetSubItems()->Add(ACaption + ".1");
        Item->GetSubItems()->Add(ACaption + ".2");
        return Item;
    }
    // Reads the text through LVM_GETITEMTEXTW, so the result is what the window holds rather than
    // what the wrapper stores.
    std::string WindowText(int AIndex, int ASub) {
        char Buffer[64];
        LVITEMW Item;
        Item.iSubItem = ASub;
        Item.pszText = Buffer;
        Item.cchTextMax = sizeof Buffer;
        win::SendMessage(List->GetHandle(), LVM_GETITEMTEXTW, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(&Item));
        return Buffer;
    }

public:
    // Refuses any change to an item captioned "locked". A null item is allowed.
    void OnChanging(rtl::TObject*, TListItem* Item, TItemChange, bool& Allow) { Allow = !Item || Item->GetCaption() != "locked"; }
    void OnSelect(rtl::TObject*, TListItem* Item, bool Selected) {
        Events.push_back((Selected ? "select " : "unselect ") + Item->GetCaption());
    }
    void OnChecked(rtl::TObject*, TListItem* Item) { Events.push_back("checked " + Item->GetCaption()); }
    void OnColumnClick(rtl::TObject*, TListColumn* Column) { Events.push_back("column " + Column->GetCaption()); }
    // Frees the list from inside its own column-click event and sets the pointer to null, so the
    // test can see that the free happened.
    void OnColumnClickFrees(rtl::TObject*, TListColumn*) {
        List->Free();
        List = nullptr;
    }
    // Both stages are logged. At pre-paint the handler fills the item's bounds with green and
    // clears DefaultDraw, so the default drawing adds nothing on top.
    void OnDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState, TCustomDrawStage Stage, bool& DefaultDraw) {
        Events.push_back((Stage == cdPrePaint ? "pre " : "post ") + Item->GetCaption());
        if (Stage == cdPrePaint) {
            TCanvas* C = Sender->GetCanvas();
            C->GetBrush()->SetColor(TColor(0x00FF00));
            C->FillRect(Item->DisplayRect(drBounds));
            DefaultDraw = false;
        }
    }

    TPlainForm* Form = nullptr;
    TListView* List = nullptr;
    std::vector<std::string> Events;
};

TEST_F(ListClass, ItemsSubItemsAndColumnsReachTheWindow) {
    TListItem* A = Add("alpha");
    TListItem* B = Add("beta");
    EXPECT_EQ(win::SendMessage(List->GetHandle(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(WindowText(1, 2), "beta.2");
    B->GetSubItems()->Put(0, "changed");
    EXPECT_EQ(WindowText(1, 1), "changed");
    A->GetSubItems()->Delete(0);
    EXPECT_EQ(WindowText(0, 1), "alpha.2") << "later sub-items move left";
    // After the shift, window sub-item 2 of item 0 is empty.
    EXPECT_EQ(WindowText(0, 2), "");
    // The header is 21 pixels high and rows are 17, so item 1 spans 38 to 55. Its width is the
    // column total, 100 + 80 + 60 = 240.
    EXPECT_EQ(B->DisplayRect(drBounds), TRect(0, 38, 240, 55));
    // The column's alignment becomes the header section's format, and the check reads it back with
    // HDM_GETITEMW.
    List->GetColumns()->GetItem(1)->SetAlignment(taRightJustify);
    HDITEMW Section;
    Section.mask = HDI_FORMAT | HDI_WIDTH;
    const win::HWND Header = reinterpret_cast<win::HWND>(win::SendMessage(List->GetHandle(), LVM_GETHEADER, 0, 0));
    win::SendMessage(Header, HDM_GETITEMW, 1, reinterpret_cast<win::LPARAM>(&Section));
    EXPECT_EQ(Section.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(Section.cxy, 80);
    // Deleting A renumbers B to 0, and index 1 now throws EListError.
    A->Delete();
    EXPECT_EQ(B->GetIndex(), 0);
    EXPECT_EQ(List->GetItems()->GetItem(0), B);
    EXPECT_THROW(List->GetItems()->GetItem(1), rtl::EListError);
}

// Sub-item images live with their sub-items: they move when one is deleted, reach the window as
// LVIF_IMAGE of the sub-item, show in its cell and come back after recreation.
TEST_F(ListClass, SubItemImagesFollowTheirSubItemsIntoTheWindow) {
    // Two solid 16 x 16 images are added: index 0 is filled with 0x0000FF and index 1 with
    // 0xFF0000.
    auto* Images = Make<TImageList>(Form);
    for (TColor C : {TColor(0x0000FF), TColor(0xFF0000)}) {
        TBitmap Image;
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(C);
        Image.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Images->Add(&Image, nullptr);
    }
    List->SetSmallImages(Images);
    TListItem* A = Add("a");
    A->GetSubItems()->Add("a.3");
    // The wrapper counts sub-items from 0, with no image by default (-1). Window sub-item N + 1 is
    // wrapper sub-item N, because the window counts the caption as sub-item 0.
    EXPECT_EQ(A->GetSubItemImage(0), -1);
    A->SetSubItemImage(1, 1);
    // Index 3 lies past the three sub-items and -1 lies before them, so both throw
    // EStringListError.
    EXPECT_THROW(A->SetSubItemImage(3, 0), rtl::EStringListError);
    EXPECT_THROW(A->GetSubItemImage(-1), rtl::EStringListError);
    auto WindowImage = [&](int ASub) {
        LVITEMW Item;
        Item.mask = LVIF_IMAGE;
        Item.iSubItem = ASub;
        win::SendMessage(List->GetHandle(), LVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
        return Item.iImage;
    };
    // Sub-item 2 is column 2 (x 180..240); its image sits 2 pixels in, its text 2 after that.
    auto Shown = [&] {
        win::InvalidateRect(List->GetHandle(), nullptr, win::TRUE);
        Pump();
        // Reads a pixel 8 into the image in both directions: x 180 + 2 + 8 and y 21 + 8, on row 0
        // below the 21-pixel header.
        return GrabWindow(Form->GetHandle()).Rgb(180 + 2 + 8, 21 + 8);
    };
    EXPECT_EQ(WindowImage(2), 1);
    EXPECT_EQ(WindowImage(1), I_IMAGENONE);
    EXPECT_EQ(Shown(), 0x0000FFu);
    // LVM_GETSUBITEMRECT takes the sub-item in top and the LVIR code in left. The label starts
    // past the 2-pixel gap, the 16-pixel image and 2 more: 180 + 2 + 16 + 2 = 200.
    win::RECT Label;
    Label.top = 2;
    Label.left = LVIR_LABEL;
    win::SendMessage(List->GetHandle(), LVM_GETSUBITEMRECT, 0, reinterpret_cast<win::LPARAM>(&Label));
    EXPECT_EQ(Label.left, 180 + 2 + 16 + 2);
    // Deleting sub-item 0 shifts "a.2" and its image to wrapper index 0 and window sub-item 1, and
    // column 2 no longer shows the image.
    A->GetSubItems()->Delete(0);
    EXPECT_EQ(A->GetSubItemImage(0), 1) << "the image moved with its sub-item";
    EXPECT_EQ(WindowImage(1), 1);
    EXPECT_EQ(WindowImage(2), I_IMAGENONE);
    EXPECT_NE(Shown(), 0x0000FFu);
    // Showing and hiding the column headers recreates the window. Image 0, set just before, must
    // come back in the new window.
    A->SetSubItemImage(1, 0);
    List->SetShowColumnHeaders(false);
    List->SetShowColumnHeaders(true);
    EXPECT_EQ(WindowImage(2), 0);
    EXPECT_EQ(Shown(), 0xFF0000u) << "recreation brings the image back";
}

TEST_F(ListClass, EventsFollowStateChangesAndRefusalsHold) {
    List->SetCheckboxes(true);
    List->OnChanging = rtl::MakeEvent<&ListClass::OnChanging>(this);
    List->OnSelectItem = rtl::MakeEvent<&ListClass::OnSelect>(this);
    List->OnItemChecked = rtl::MakeEvent<&ListClass::OnChecked>(this);
    List->OnColumnClick = rtl::MakeEvent<&ListClass::OnColumnClick>(this);
    TListItem* A = Add("a");
    TListItem* Locked = Add("locked");
    // Selecting "locked" first takes the selection from "a", which gives the unselect event, and
    // then OnChanging refuses it, so nothing is selected.
    List->SetSelected(A);
    List->SetSelected(Locked);
    EXPECT_EQ(List->GetSelected(), nullptr) << "a lost the selection, locked refused it";
    A->SetChecked(true);
    EXPECT_TRUE(A->GetChecked());
    // The check on "locked" is refused by the same handler, so no checked event is logged for it.
    Locked->SetChecked(true);
    EXPECT_FALSE(Locked->GetChecked());
    const win::HWND Header = reinterpret_cast<win::HWND>(win::SendMessage(List->GetHandle(), LVM_GETHEADER, 0, 0));
    // x 150 falls in column 1, which spans 100 to 180 and is captioned "w80".
    win::SendMessage(Header, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(150, 5));
    win::SendMessage(Header, win::WM_LBUTTONUP, 0, win::MAKELPARAM(150, 5));
    EXPECT_EQ(Events, (std::vector<std::string>{"select a", "unselect a", "checked a", "column w80"}));
}

TEST_F(ListClass, AlphaSortIsStableAndCaseInsensitive) {
    for (const char* Caption : {"pear", "Apple", "apple", "fig"})
        Add(Caption);
    // Data marks the two spellings of apple: "Apple" gets 1 and "apple" gets 2.
    List->GetItems()->GetItem(1)->SetData(reinterpret_cast<void*>(1));
    List->GetItems()->GetItem(2)->SetData(reinterpret_cast<void*>(2));
    List->AlphaSort();
    std::vector<std::string> Order;
    for (int I = 0; I < List->GetItems()->GetCount(); ++I) {
        // After the sort, each item's index matches its new position and the window text follows
        // the wrapper.
        EXPECT_EQ(List->GetItems()->GetItem(I)->GetIndex(), I);
        EXPECT_EQ(WindowText(I, 0), List->GetItems()->GetItem(I)->GetCaption());
        Order.push_back(List->GetItems()->GetItem(I)->GetCaption());
    }
    // Comparison ignores case and equal keys keep their order, so "Apple" (data 1) stays ahead of
    // "apple".
    EXPECT_EQ(Order, (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
    EXPECT_EQ(List->GetItems()->GetItem(0)->GetData(), reinterpret_cast<void*>(1));
}

TEST_F(ListClass, RecreationKeepsItemsStatesColumnsAndScroll) {
    List->SetCheckboxes(true);
    List->SetMultiSelect(true);
    for (int I = 0; I < 40; ++I)
        Add("item " + std::to_string(I));
    List->GetItems()->GetItem(3)->SetSelected(true);
    List->GetItems()->GetItem(5)->SetChecked(true);
    const win::HWND Header = reinterpret_cast<win::HWND>(win::SendMessage(List->GetHandle(), LVM_GETHEADER, 0, 0));
    // The user widens column 0 by 20.
    win::SendMessage(Header, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(100, 5));
    win::SendMessage(Header, win::WM_MOUSEMOVE, win::MK_LBUTTON, win::MAKELPARAM(120, 5));
    win::SendMessage(Header, win::WM_LBUTTONUP, 0, win::MAKELPARAM(120, 5));
    // Scrolling 10 rows of 17 pixels makes item 10 the top item.
    List->Scroll(0, 10 * 17);
    ASSERT_EQ(List->GetTopItem()->GetIndex(), 10);
    // The handler is bound just before recreation, so any select event raised while states are
    // restored would show up in Events.
    List->OnSelectItem = rtl::MakeEvent<&ListClass::OnSelect>(this);
    const win::HWND Before = List->GetHandle();
    List->SetShowColumnHeaders(false);
    List->SetShowColumnHeaders(true);
    ASSERT_NE(List->GetHandle(), Before);
    EXPECT_EQ(List->GetItems()->GetCount(), 40);
    EXPECT_EQ(win::SendMessage(List->GetHandle(), LVM_GETITEMCOUNT, 0, 0), 40);
    EXPECT_TRUE(List->GetItems()->GetItem(3)->GetSelected());
    EXPECT_EQ(List->GetSelCount(), 1);
    EXPECT_TRUE(List->GetItems()->GetItem(5)->GetChecked());
    EXPECT_FALSE(List->GetItems()->GetItem(6)->GetChecked());
    // The width from the drag, 100 + 20, survives recreation.
    EXPECT_EQ(List->GetColumns()->GetItem(0)->GetWidth(), 120);
    EXPECT_EQ(WindowText(7, 2), "item 7.2");
    EXPECT_EQ(List->GetTopItem()->GetIndex(), 10);
    EXPECT_TRUE(Events.empty()) << "nothing changed for the user";
}

TEST_F(ListClass, AdvancedItemDrawingWithoutDefaultLeavesOnlyTheHandlersPixels) {
    Add("one");
    Add("two");
    List->OnAdvancedCustomDrawItem = rtl::MakeEvent<&ListClass::OnDrawItem>(this);
    // Item 0 is selected, yet the checks below find only green, so no selection highlight is drawn
    // over the handler's fill.
    List->SetSelected(List->GetItems()->GetItem(0));
    win::InvalidateRect(List->GetHandle(), nullptr, win::TRUE);
    Pump();
    EXPECT_EQ(Events, (std::vector<std::string>{"pre one", "post one", "pre two", "post two"}));
    const win::TPixelImage Pixels = GrabWindow(Form->GetHandle());
    // y 21 to 55 covers both 17-pixel rows under the header, and x 0 to 240 covers all three
    // columns.
    for (int Y = 21; Y < 55; ++Y)
        for (int X = 0; X < 240; ++X)
            ASSERT_EQ(Pixels.Rgb(X, Y), 0x00FF00u) << X << "," << Y;
}

TEST_F(ListClass, AListFreedInItsOwnColumnClickIsLeftCleanly) {
    Add("a");
    List->OnColumnClick = rtl::MakeEvent<&ListClass::OnColumnClickFrees>(this);
    const win::HWND Wnd = List->GetHandle();
    // The header's first section, on screen.
    Headless().Click(100 + 50, 100 + 5);
    Pump();
    // The free inside the event must leave the pointer cleared, the window destroyed and no mouse
    // capture behind.
    EXPECT_EQ(List, nullptr);
    EXPECT_FALSE(win::IsWindow(Wnd));
    EXPECT_EQ(win::GetCapture(), nullptr);
}

} // namespace
} // namespace vcltest

// tests/platform/vcl/stdctrls/ViewCaptureTest.cpp
// Painting into a given DC: a borderless tree view, list view (with its header) and rich edit
// printed with WM_PRINT(30) into a bitmap look exactly as they do on screen.
#include "ViewTestSupport.h"

#include "platform/vcl/EditControl.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/RichEditControl.h"
#include "platform/vcl/TreeViewControl.h"

namespace viewtest {
namespace {

using namespace vcl;
using namespace win;

// Entries starting with a lowercase letter become children of the last capitalised entry: Fruit
// holds apple and pear, and Vegetables holds leek.
void FillTree(HWND Wnd) {
    HTREEITEM Parent = nullptr;
    for (const char* Text : {"Fruit", "apple", "pear", "Vegetables", "leek"}) {
        TVINSERTSTRUCTW Insert;
        const bool Child = Text[0] >= 'a';
        Insert.hParent = Child ? Parent : TVI_ROOT;
        Insert.hInsertAfter = TVI_LAST;
        Insert.itemex.mask = TVIF_TEXT;
        Insert.itemex.pszText = const_cast<char*>(Text);
        const auto Item = reinterpret_cast<HTREEITEM>(SendMessage(Wnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Insert)));
        if (!Child)
            Parent = Item;
    }
    // Only the first root is expanded and selected, so the picture has open and closed buttons,
    // lines, children and a selection.
    SendMessage(Wnd, TVM_EXPAND, TVE_EXPAND,
                SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SendMessage(Wnd, TVM_SELECTITEM, TVGN_CARET, SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

// Turns on checkboxes and gridlines, then builds three 70-pixel columns and eight rows with text
// in the first two columns. Row 2 is selected.
void FillList(HWND Wnd) {
    SendMessage(Wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    for (int C = 0; C < 3; ++C) {
        std::string Caption = "col " + std::to_string(C);
        LVCOLUMNW Column;
        Column.mask = LVCF_WIDTH | LVCF_TEXT;
        Column.cx = 70;
        Column.pszText = Caption.data();
        SendMessage(Wnd, LVM_INSERTCOLUMNW, WPARAM(C), reinterpret_cast<LPARAM>(&Column));
    }
    for (int I = 0; I < 8; ++I) {
        std::string Text = "row " + std::to_string(I);
        LVITEMW Item;
        Item.mask = LVIF_TEXT;
        Item.iItem = I;
        Item.pszText = Text.data();
        SendMessage(Wnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item));
        LVITEMW Sub;
        Sub.iSubItem = 1;
        Sub.pszText = Text.data();
        SendMessage(Wnd, LVM_SETITEMTEXTW, WPARAM(I), reinterpret_cast<LPARAM>(&Sub));
    }
    LVITEMW Selected;
    Selected.state = LVIS_SELECTED;
    Selected.stateMask = LVIS_SELECTED;
    SendMessage(Wnd, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&Selected));
}

// For each view, fills it, pumps, grabs the parent's pixels, then prints the view into a 32-bit
// 180 x 120 bitmap and compares every pixel.
TEST(ViewCapture, PrintedViewsMatchTheScreen) {
    struct Case {
        const char* Name;
        const char* Class;
        DWORD Style;
        void (*Fill)(HWND);
    };
    const Case Cases[] = {
        {"tree", TreeViewClassName, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
         FillTree},
        {"report", ListViewClassName, LVS_REPORT | LVS_SHOWSELALWAYS, FillList},
        {"rich edit", RichEditClassName, ES_MULTILINE,
         [](HWND Wnd) { SetWindowText(Wnd, "one\r\ntwo three"); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNoticeParent Parent;
        // The child sits at (0, 0) with the bitmap's size, so pixel (X, Y) of the parent grab
        // lines up with pixel (X, Y) of the print.
        const HWND Wnd = Parent.AddChild(C.Class, C.Style, 180, 120);
        C.Fill(Wnd);
        vcltest::Pump();
        const TPixelImage Screen = vcltest::GrabWindow(Parent.Handle());
        vcltest::TOwned<TBitmap> Bitmap(rtl::Create<TBitmap>());
        Bitmap->SetPixelFormat(pf32bit);
        Bitmap->SetSize(180, 120);
        const HDC DC = Bitmap->GetCanvas()->GetHandle();
        SendMessage(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(DC), 30);
        // Differences counts mismatching pixels. Ink counts non-white ones (0xFFFFFF), so a blank
        // print matched against a blank screen still fails.
        int Differences = 0, Ink = 0;
        for (int Y = 0; Y < 120; ++Y)
            for (int X = 0; X < 180; ++X) {
                const uint32_t Printed = vcltest::BitmapRgb(Bitmap.get(), X, Y);
                Differences += Printed != Screen.Rgb(X, Y);
                Ink += Printed != 0xFFFFFFu;
            }
        EXPECT_EQ(Differences, 0);
        EXPECT_GT(Ink, 200) << "something was drawn";
    }
}

} // namespace
} // namespace viewtest

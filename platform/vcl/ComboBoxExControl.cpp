// platform/vcl/ComboBoxExControl.cpp
// The "ComboBoxEx32" window class: items with images and indents over an inner owner-drawn combo.
#include "platform/vcl/ComboBoxExControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// Control id of the inner combo. WM_MEASUREITEM recognises the inner combo's requests by comparing
// its wParam with this id.
constexpr int InnerComboId = 1001;

// Per-window state of one ComboBoxEx32 window. It holds an item list that stays index-aligned with
// the strings of an inner owner-drawn COMBOBOX child. The outer window answers the inner combo's
// WM_MEASUREITEM and WM_DRAWITEM itself. It forwards other traffic to the inner combo or to its
// own parent.
class TComboExWindow {
public:
    // The memory DC exists only to measure text. SetFont(nullptr) selects the default GUI font
    // into it, so FFontHeight is valid before any WM_SETFONT arrives.
    explicit TComboExWindow(HWND Wnd) : FWnd(Wnd) {
        FMeasureDC = gdi::CreateCompatibleDC(nullptr);
        SetFont(nullptr);
    }
    // Only the measuring DC is released here; the image list set by CBEM_SETIMAGELIST is not
    // destroyed.
    ~TComboExWindow() {
        if (FMeasureDC)
            gdi::DeleteDC(FMeasureDC);
    }
    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L);

private:
    // An image index of -1 means no image. A SelectedImage of -1 makes DrawItem fall back to
    // Image. Text holds the bytes exactly as given, and GetItem treats them as UTF-8.
    struct TItem {
        std::string Text;
        int Image = -1;
        int SelectedImage = -1;
        int Overlay = -1;
        int Indent = 0;
        LPARAM Data = 0;
    };

    // Create runs inside WM_CREATE and sends messages that can destroy the window. This check
    // confirms the window and its registered state both still exist before creation continues.
    bool Alive() const;
    bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < int(FItems.size()); }
    // A null font leaves FFont null, so WM_GETFONT answers null. Measuring and drawing then use
    // DEFAULT_GUI_FONT. The measured height is never less than 1.
    void SetFont(HFONT AFont);
    int ItemHeight() const;
    void Create(const CREATESTRUCT* ACreate);
    void FitToInner();
    void Remeasure();
    LRESULT InsertItem(const COMBOBOXEXITEMW* AItem);
    LRESULT SetItem(const COMBOBOXEXITEMW* AItem);
    LRESULT GetItem(COMBOBOXEXITEMW* AItem) const;
    void DrawItem(const DRAWITEMSTRUCT& D);

    HWND FWnd;
    HWND FInner = nullptr;
    gdi::HIMAGELIST FImages = nullptr;
    std::vector<TItem> FItems;
    HDC FMeasureDC = nullptr;
    HFONT FFont = nullptr;
    // Replaced by the constructor's SetFont call before any use.
    int FFontHeight = 13;
    // Guards against re-entry. FitToInner resizes the outer window, and the WM_SIZE that causes
    // would otherwise resize the inner combo and call FitToInner again.
    bool FFitting = false;
};

// A function-local static, built on first use and shared by every ComboBoxEx32 window.
detail::TWindowStates<TComboExWindow>& ComboExes() {
    static detail::TWindowStates<TComboExWindow> States;
    return States;
}

bool TComboExWindow::Alive() const {
    return IsWindow(FWnd) && ComboExes().Contains(FWnd);
}

void TComboExWindow::SetFont(HFONT AFont) {
    FFont = AFont;
    gdi::SelectObject(FMeasureDC, AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(FMeasureDC, &Metrics);
    FFontHeight = std::max(1, int(Metrics.tmHeight));
}

// As high as the text or the image, whichever is higher, with a pixel above and below.
int TComboExWindow::ItemHeight() const {
    int ImageHeight = 0, ImageWidth = 0;
    if (FImages)
        gdi::ImageList_GetIconSize(FImages, &ImageWidth, &ImageHeight);
    return std::max(FFontHeight, ImageHeight) + 2;
}

// The inner combo fills the outer client area. It is always owner-drawn fixed with strings, so it
// keeps the text for WM_GETTEXT and for finding items while this class draws them.
void TComboExWindow::Create(const CREATESTRUCT* ACreate) {
    RegisterComboBoxClass();
    RECT Client;
    GetClientRect(FWnd, &Client);
    // Kind is the low two bits of the outer style: 1 simple, 2 drop-down, 3 drop-down list. A
    // missing CREATESTRUCT, or bits equal to 0, falls back to CBS_DROPDOWNLIST.
    const DWORD Kind = ACreate ? DWORD(ACreate->style) & 0x3 : CBS_DROPDOWNLIST;
    // The outer window hears nothing of the inner combo's making, so hooks never take it for a list.
    FInner = CreateWindowEx(WS_EX_NOPARENTNOTIFY, ComboBoxClassName, "",
                            WS_CHILD | WS_VISIBLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL |
                                (Kind ? Kind : CBS_DROPDOWNLIST),
                            0, 0, Client.right, Client.bottom, FWnd,
                            reinterpret_cast<HMENU>(intptr_t(InnerComboId)), nullptr, nullptr);
    // The combo sets its own height from its face item's height. The outer window is brought to
    // that same height so the two stay flush.
    FitToInner();
}

// Keeps the outer width and copies the inner window's height. Example: outer 200 x 40 with an
// inner combo 200 x 24 becomes 200 x 24.
void TComboExWindow::FitToInner() {
    if (!FInner || FFitting)
        return;
    FFitting = true;
    RECT Outer, Inner;
    GetWindowRect(FWnd, &Outer);
    GetWindowRect(FInner, &Inner);
    SetWindowPos(FWnd, nullptr, 0, 0, Outer.right - Outer.left, Inner.bottom - Inner.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FFitting = false;
}

// Index -1 sets the face height and index 0 the list item height, which is shared by all items of
// a fixed owner-draw list. The face height changes the combo's height, so the outer window is
// refitted afterwards.
void TComboExWindow::Remeasure() {
    if (!FInner)
        return;
    SendMessage(FInner, CB_SETITEMHEIGHT, WPARAM(-1), ItemHeight());
    SendMessage(FInner, CB_SETITEMHEIGHT, 0, ItemHeight());
    FitToInner();
}

// An index below 0 or past the end appends. Example: with 3 items, an iItem of 7 or -1 inserts at
// 3. The index is returned, while the inner combo's own answer is ignored. Without CBEIF_TEXT the
// item's text is empty.
LRESULT TComboExWindow::InsertItem(const COMBOBOXEXITEMW* AItem) {
    if (!AItem)
        return CB_ERR;
    int Index = int(AItem->iItem);
    if (Index < 0 || Index > int(FItems.size()))
        Index = int(FItems.size());
    TItem Item;
    if ((AItem->mask & CBEIF_TEXT) && AItem->pszText)
        Item.Text = AItem->pszText;
    if (AItem->mask & CBEIF_IMAGE)
        Item.Image = AItem->iImage;
    if (AItem->mask & CBEIF_SELECTEDIMAGE)
        Item.SelectedImage = AItem->iSelectedImage;
    if (AItem->mask & CBEIF_OVERLAY)
        Item.Overlay = AItem->iOverlay;
    if (AItem->mask & CBEIF_INDENT)
        Item.Indent = AItem->iIndent;
    if (AItem->mask & CBEIF_LPARAM)
        Item.Data = AItem->lParam;
    FItems.insert(FItems.begin() + Index, Item);
    // The same index is used for the inner combo, so FItems[i] always matches inner string i.
    SendMessage(FInner, CB_INSERTSTRING, WPARAM(Index),
                reinterpret_cast<LPARAM>(FItems[size_t(Index)].Text.c_str()));
    return Index;
}

// Fails with FALSE for a null pointer or an index outside the list. Fields whose mask bits are
// clear are left as they were.
LRESULT TComboExWindow::SetItem(const COMBOBOXEXITEMW* AItem) {
    if (!AItem)
        return FALSE;
    const int Index = int(AItem->iItem);
    if (!Valid(Index))
        return FALSE;
    TItem& Item = FItems[size_t(Index)];
    // The inner combo has no message to replace a string, so a changed text is deleted and
    // reinserted at the same index. Unchanged text skips this step.
    if ((AItem->mask & CBEIF_TEXT) && AItem->pszText && Item.Text != AItem->pszText) {
        Item.Text = AItem->pszText;
        const LRESULT Selected = SendMessage(FInner, CB_GETCURSEL, 0, 0);
        SendMessage(FInner, CB_DELETESTRING, WPARAM(Index), 0);
        SendMessage(FInner, CB_INSERTSTRING, WPARAM(Index), reinterpret_cast<LPARAM>(Item.Text.c_str()));
        // Reselecting with CB_SETCURSEL sends no notice, so the parent sees no selection change
        // from an edit of the text.
        if (Selected == Index)
            SendMessage(FInner, CB_SETCURSEL, WPARAM(Index), 0);
    }
    if (AItem->mask & CBEIF_IMAGE)
        Item.Image = AItem->iImage;
    if (AItem->mask & CBEIF_SELECTEDIMAGE)
        Item.SelectedImage = AItem->iSelectedImage;
    if (AItem->mask & CBEIF_OVERLAY)
        Item.Overlay = AItem->iOverlay;
    if (AItem->mask & CBEIF_INDENT)
        Item.Indent = AItem->iIndent;
    if (AItem->mask & CBEIF_LPARAM)
        Item.Data = AItem->lParam;
    // Images and indents are drawn only in DrawItem, so a repaint is needed for them to show.
    InvalidateRect(FInner, nullptr, TRUE);
    return TRUE;
}

// An iItem of -1 means the current selection. With nothing selected CB_GETCURSEL answers -1, which
// fails Valid, so the call returns FALSE. Only the fields named in the mask are written.
LRESULT TComboExWindow::GetItem(COMBOBOXEXITEMW* AItem) const {
    if (!AItem)
        return FALSE;
    const int Index =
        int(AItem->iItem) == -1 ? int(SendMessage(FInner, CB_GETCURSEL, 0, 0)) : int(AItem->iItem);
    if (!Valid(Index))
        return FALSE;
    const TItem& Item = FItems[size_t(Index)];
    if ((AItem->mask & CBEIF_TEXT) && AItem->pszText && AItem->cchTextMax > 0) {
        // Whole code points only, and the zero.
        size_t Count = std::min(Item.Text.size(), size_t(AItem->cchTextMax - 1));
        while (Count > 0 && Count < Item.Text.size() &&
               (static_cast<unsigned char>(Item.Text[Count]) & 0xC0) == 0x80)
            --Count;
        std::memcpy(AItem->pszText, Item.Text.data(), Count);
        AItem->pszText[Count] = 0;
    }
    if (AItem->mask & CBEIF_IMAGE)
        AItem->iImage = Item.Image;
    if (AItem->mask & CBEIF_SELECTEDIMAGE)
        AItem->iSelectedImage = Item.SelectedImage;
    if (AItem->mask & CBEIF_OVERLAY)
        AItem->iOverlay = Item.Overlay;
    if (AItem->mask & CBEIF_INDENT)
        AItem->iIndent = Item.Indent;
    if (AItem->mask & CBEIF_LPARAM)
        AItem->lParam = Item.Data;
    return TRUE;
}

// x0 = Indent x 10 + 5 (the face has no indent), the image, 5 px, the caption.
void TComboExWindow::DrawItem(const DRAWITEMSTRUCT& D) {
    const HDC DC = D.hDC;
    const RECT R = D.rcItem;
    const bool Face = D.itemState & ODS_COMBOBOXEDIT;
    const bool Selected = D.itemState & ODS_SELECTED;
    const bool Enabled = !(D.itemState & ODS_DISABLED);
    // Plain items take the colours the outer window's parent gives, as a list's do.
    HBRUSH Brush = gdi::GetSysColorBrush(COLOR_HIGHLIGHT);
    gdi::SetTextColor(DC, GetSysColor(COLOR_WINDOWTEXT));
    // The brush request names the outer window as the control, so the parent colours it as its own
    // list box. A null answer, or having no parent, gives the window colour.
    if (!Selected) {
        const HWND Parent = GetParent(FWnd);
        Brush = Parent ? reinterpret_cast<HBRUSH>(SendMessage(Parent, WM_CTLCOLORLISTBOX,
                                                              reinterpret_cast<WPARAM>(DC),
                                                              reinterpret_cast<LPARAM>(FWnd)))
                       : nullptr;
        if (!Brush)
            Brush = gdi::GetSysColorBrush(COLOR_WINDOW);
    }
    gdi::FillRect(DC, &R, Brush);
    const int Index = int(D.itemID);
    if (Valid(Index)) {
        const TItem& Item = FItems[size_t(Index)];
        int X = R.left + (Face || Item.Indent < 1 ? 0 : Item.Indent * 10) + 5;
        if (FImages) {
            int W = 0, H = 0;
            gdi::ImageList_GetIconSize(FImages, &W, &H);
            // The selected image applies only while the item is selected and has one set.
            // Otherwise the normal image is used.
            const int Image = Selected && Item.SelectedImage >= 0 ? Item.SelectedImage : Item.Image;
            if (Image >= 0 && Image < gdi::ImageList_GetImageCount(FImages))
                gdi::ImageList_Draw(FImages, Image, DC, X,
                                    R.top + std::max(0, (int(R.bottom - R.top) - H) / 2), gdi::ILD_NORMAL);
            X += W + 5;
        }
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
        if (!Enabled || Selected)
            gdi::SetTextColor(DC, GetSysColor(!Enabled ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT));
        // The item's DC gets the window's font, or the default GUI font, and the previous font is
        // restored after drawing.
        const HGDIOBJ Old =
            gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
        RECT T{X, R.top, R.right, R.bottom};
        gdi::DrawText(DC, Item.Text.data(), int(Item.Text.size()), &T,
                      gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
        gdi::SelectObject(DC, Old);
    }
    if (D.itemState & ODS_FOCUS)
        gdi::DrawFocusRect(DC, &R);
}

LRESULT TComboExWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    // Returning -1 aborts CreateWindowEx when the inner combo could not be made or the window died
    // during Create.
    case WM_CREATE:
        Create(reinterpret_cast<const CREATESTRUCT*>(L));
        if (!Alive() || !FInner)
            return -1;
        return DefWindowProc(FWnd, AMsg, W, L);
    // The inner combo gets the same font. Remeasuring then resizes both the face and the items to
    // fit it.
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(W));
        if (FInner)
            SendMessage(FInner, WM_SETFONT, W, L);
        Remeasure();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    // The inner combo is stretched to the new client size, and the outer height is then snapped
    // back to the combo's. This is skipped while FitToInner is itself resizing the window.
    case WM_SIZE:
        if (FInner && !FFitting) {
            RECT Client;
            GetClientRect(FWnd, &Client);
            SetWindowPos(FInner, nullptr, 0, 0, Client.right, Client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
            FitToInner();
        }
        return 0;
    case WM_SETFOCUS:
        if (FInner)
            SetFocus(FInner);
        return 0;
    case WM_ENABLE:
        if (FInner)
            EnableWindow(FInner, BOOL(W));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    // The inner combo covers the whole client area. With no DC in wParam, the update region is
    // validated only so WM_PAINT stops repeating. With a DC given, nothing is drawn.
    case WM_PAINT:
        if (!W) {
            PAINTSTRUCT P;
            BeginPaint(FWnd, &P);
            EndPaint(FWnd, &P);
        }
        return 0;
    // Text lives in the inner combo, so these go straight to it. Without an inner combo they
    // answer 0.
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return FInner ? SendMessage(FInner, AMsg, W, L) : 0;
    // The inner combo's notices reach the parent under the outer window's id and handle, as if the
    // outer window sent them. WM_COMMAND from any other source is swallowed.
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(L) == FInner && FInner) {
            const HWND Wnd = FWnd;
            if (const HWND Parent = GetParent(Wnd))
                SendMessage(Parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), HIWORD(W)),
                            reinterpret_cast<LPARAM>(Wnd));
        }
        return 0;
    // Only the inner combo's items are drawn here. Draw requests from other children pass to the
    // parent.
    case WM_DRAWITEM:
        if (const auto* D = reinterpret_cast<const DRAWITEMSTRUCT*>(L); D && D->hwndItem == FInner) {
            DrawItem(*D);
            return TRUE;
        }
        return GetParent(FWnd) ? SendMessage(GetParent(FWnd), AMsg, W, L) : 0;
    // The inner combo asks with item -1 for its face while it is being made, and with its items
    // afterwards. Both get the same height. Other measure requests answer 0 and are not forwarded.
    case WM_MEASUREITEM:
        if (auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(L); M && int(W) == InnerComboId) {
            M->itemHeight = UINT(ItemHeight());
            return TRUE;
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return GetParent(FWnd) ? SendMessage(GetParent(FWnd), AMsg, W, L) : 0;
    case CBEM_INSERTITEMW:
        return InsertItem(reinterpret_cast<const COMBOBOXEXITEMW*>(L));
    case CBEM_SETITEMW:
        return SetItem(reinterpret_cast<const COMBOBOXEXITEMW*>(L));
    case CBEM_GETITEMW:
        return GetItem(reinterpret_cast<COMBOBOXEXITEMW*>(L));
    // The item is removed from both lists so their indices stay aligned. The inner combo's answer
    // is returned.
    case CB_DELETESTRING:
        if (!Valid(int(W)))
            return CB_ERR;
        FItems.erase(FItems.begin() + int(W));
        return SendMessage(FInner, CB_DELETESTRING, W, 0);
    case CB_RESETCONTENT:
        FItems.clear();
        return SendMessage(FInner, CB_RESETCONTENT, 0, 0);
    // A plain string becomes an item with text only. CB_ADDSTRING passes -1, which InsertItem
    // appends at the end.
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        COMBOBOXEXITEMW Item;
        Item.mask = CBEIF_TEXT;
        Item.iItem = AMsg == CB_ADDSTRING ? -1 : INT_PTR(int(W));
        Item.pszText = reinterpret_cast<char*>(L);
        return InsertItem(&Item);
    }
    // Item data is kept in FItems, not in the inner combo.
    case CB_GETITEMDATA:
        return Valid(int(W)) ? FItems[size_t(W)].Data : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(int(W)))
            return CB_ERR;
        FItems[size_t(W)].Data = L;
        return TRUE;
    case CBEM_GETCOMBOCONTROL:
        return reinterpret_cast<LRESULT>(FInner);
    case CBEM_GETEDITCONTROL: {
        if (!FInner)
            return 0;
        COMBOBOXINFO Info;
        SendMessage(FInner, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&Info));
        return reinterpret_cast<LRESULT>(Info.hwndItem);
    }
    // The previous list is returned to the caller. Item heights are remeasured because the image
    // height can change them.
    case CBEM_SETIMAGELIST: {
        const gdi::HIMAGELIST Old = FImages;
        FImages = reinterpret_cast<gdi::HIMAGELIST>(L);
        Remeasure();
        InvalidateRect(FInner, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(Old);
    }
    case CBEM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(FImages);
    // Edit changes are never reported, and extended styles are neither kept nor returned.
    case CBEM_HASEDITCHANGED:
        return FALSE;
    case CBEM_SETEXTENDEDSTYLE:
    case CBEM_GETEXTENDEDSTYLE:
        return 0;
    default:
        // Every other combo message in this range goes to the inner combo. The cases above take
        // precedence over it.
        if (AMsg >= CB_GETEDITSEL && AMsg <= CB_GETCOMBOBOXINFO)
            return FInner ? SendMessage(FInner, AMsg, W, L) : CB_ERR;
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterComboBoxExClass();
}

// The registration names this unit, lists ComboBoxControl as the other unit it names, and gives
// InitializeUnit to register the window class.
const rtl::TUnitRegistration Registration("ComboBoxExControl", {"ComboBoxControl"}, InitializeUnit, nullptr);

} // namespace

// Deliver routes each message to the window's state object. The lambda makes that object when the
// window has none yet.
LRESULT ComboBoxExWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    return ComboExes().Deliver(
        Wnd, AMsg, W, L, [](HWND AWnd, UINT, LPARAM) { return std::make_shared<TComboExWindow>(AWnd); });
}

void RegisterComboBoxExClass() {
    detail::RegisterControlClass(ComboBoxExClassName, ComboBoxExWndProc, 0);
}

} // namespace vcl

// platform/vcl/ComboBoxControl.cpp
// The "COMBOBOX" window class: face, drop-down list and edit, their notices and the face's painting.
#include "platform/vcl/ComboBoxControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// Caps how many rows the dropped list sizes itself to; KeyTarget also gets MaxDroppedRows - 1 (7)
// as its page step.
constexpr int MaxDroppedRows = 8;

// Per-window state for one combo, built by ComboBoxWndProc's factory and kept in Combos(); Handle
// is the entry point for every message. It holds the edit child (absent for drop-lists) and the
// list, which is a child in a simple combo and an owned popup otherwise.
class TComboWindow {
public:
    // The memory DC is used only to measure text; SetFont(nullptr) gives the face a height from
    // the default GUI font before any WM_SETFONT arrives.
    TComboWindow(HWND Wnd, DWORD AStyle) : FWnd(Wnd), FStyle(AStyle) {
        FMeasureDC = gdi::CreateCompatibleDC(nullptr);
        SetFont(nullptr);
    }
    // Only the measuring DC is freed here; the popup list is destroyed in the WM_DESTROY case.
    ~TComboWindow() {
        if (FMeasureDC)
            gdi::DeleteDC(FMeasureDC);
    }

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L);

private:
    // The low two style bits choose simple, drop-down or drop-list; the owner-draw and has-strings
    // bits lie outside them.
    DWORD Kind() const { return FStyle & 0x3; }
    bool Simple() const { return Kind() == CBS_SIMPLE; }
    bool DropList() const { return Kind() == CBS_DROPDOWNLIST; }
    bool OwnerDraw() const { return FStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    // A combo that isn't owner-drawn always keeps strings; an owner-drawn one keeps them only with
    // CBS_HASSTRINGS, else ItemText yields empty text.
    bool HasStrings() const { return !OwnerDraw() || (FStyle & CBS_HASSTRINGS); }
    // Before the list exists the count is 0, so Valid rejects every index.
    int Count() const { return FList ? int(SendMessage(FList, LB_GETCOUNT, 0, 0)) : 0; }
    bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    RECT Client() const {
        RECT R;
        GetClientRect(FWnd, &R);
        return R;
    }
    // 17 px wide, inset 2 px from the right, top and bottom: a 120x21 client gives {101, 2, 118,
    // 19}.
    RECT ButtonRect() const {
        const RECT C = Client();
        return RECT{C.right - 19, 2, C.right - 2, C.bottom - 2};
    }
    // Inset 3 px and stopping 20 px from the right to clear the button; a simple combo's client
    // also holds the list, so its bottom is FFaceHeight + 3 (15 gives 18).
    RECT ItemRect() const {
        const RECT C = Client();
        return RECT{3, 3, C.right - 20, Simple() ? FFaceHeight + 3 : C.bottom - 3};
    }
    HWND Parent() const { return GetParent(FWnd); }
    // Any message sent out may destroy the combo, so callers test this afterwards and stop when it
    // is false.
    bool Alive() const;

    void SetFont(HFONT AFont);
    int MeasureFace();
    void Create();
    void CreateList();
    void CreateEdit();
    void Relayout();
    // Face item plus the 3 px margins above and below that ItemRect keeps: a face height of 15
    // gives 21.
    int FaceWindowHeight() const { return FFaceHeight + 6; }
    // Keeps the width and sets the height to FaceWindowHeight; WM_WINDOWPOSCHANGING forces the
    // same height on any other resize of a non-simple combo.
    void FitFace() {
        RECT R;
        GetWindowRect(FWnd, &R);
        SetWindowPos(FWnd, nullptr, 0, 0, R.right - R.left, FaceWindowHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool Notify(WORD ACode);
    std::string ItemText(int AIndex) const;
    void ShowSelectionInEdit();
    void SetCurSel(int AIndex);

    void Open();
    void Close(bool AChosen, bool ANotify = true);
    void Pick(int AIndex);
    void MovedInList(int AIndex);
    void KeyDownMessage(WPARAM AKey);

    void Paint(HDC DC);
    void PaintItem(HDC DC);

    HWND FWnd;
    DWORD FStyle;
    HWND FList = nullptr;
    HWND FEdit = nullptr;
    // Holds the current font only so SetFont can read its metrics.
    HDC FMeasureDC = nullptr;
    HFONT FFont = nullptr;
    int FFontHeight = 13;
    // Height of the face's item; after FFaceMeasured turns true, an owner-drawn combo keeps it
    // across font changes.
    int FFaceHeight = 15;
    bool FFaceMeasured = false;
    // Index of the shown item, -1 for none; kept in step with the list's own selection.
    int FCurSel = -1;
    // Selection when the list opened, restored when the drop is cancelled.
    int FSelAtOpen = -1;
    bool FDropped = false;
    // Set while Close runs, so a notice handler that calls back into Close is ignored.
    bool FClosing = false;
    bool FFocused = false;
    bool FExtendedUI = false;
    // 0 until CB_SETDROPPEDWIDTH; Open never makes the list narrower than the combo.
    int FDroppedWidth = 0;
    // Raised around FitFace calls; WM_SETFONT checks it before refitting.
    bool FResizing = false;
};

// A function-local static, so the registry exists from the first call; it maps each combo window
// to its TComboWindow.
detail::TWindowStates<TComboWindow>& Combos() {
    static detail::TWindowStates<TComboWindow> States;
    return States;
}

bool TComboWindow::Alive() const {
    return IsWindow(FWnd) && Combos().Contains(FWnd);
}

// A null font selects the stock default GUI font for measuring; the height is floored at 1. Face
// height follows the font (tmHeight 13 gives 15) unless an owner-drawn combo already has a
// measured height.
void TComboWindow::SetFont(HFONT AFont) {
    FFont = AFont;
    gdi::SelectObject(FMeasureDC, AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(FMeasureDC, &Metrics);
    FFontHeight = std::max(1, int(Metrics.tmHeight));
    if (!OwnerDraw() || !FFaceMeasured)
        FFaceHeight = FFontHeight + 2;
}

// The owner of an owner-drawn combo says how high the face's item is: item -1.
int TComboWindow::MeasureFace() {
    // itemHeight starts at font height + 2, the value used if the owner leaves it unchanged; the
    // result still passes through MeasuredItemHeight.
    MEASUREITEMSTRUCT M;
    M.CtlType = ODT_COMBOBOX;
    M.CtlID = UINT(GetDlgCtrlID(FWnd));
    M.itemID = UINT(-1);
    M.itemWidth = UINT(Client().right);
    M.itemHeight = UINT(FFontHeight + 2);
    SendMessage(Parent(), WM_MEASUREITEM, WPARAM(M.CtlID), reinterpret_cast<LPARAM>(&M));
    return MeasuredItemHeight(M.itemHeight);
}

// Copies the owner-draw, has-strings, sort and no-scroll style bits to their list-box
// counterparts. A simple combo gets a visible child list filling the client below the face; the
// other kinds get a hidden popup that Open sizes and places.
void TComboWindow::CreateList() {
    DWORD ListStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    if (FStyle & CBS_OWNERDRAWFIXED)
        ListStyle |= LBS_OWNERDRAWFIXED;
    if (FStyle & CBS_OWNERDRAWVARIABLE)
        ListStyle |= LBS_OWNERDRAWVARIABLE;
    if (FStyle & CBS_HASSTRINGS)
        ListStyle |= LBS_HASSTRINGS;
    if (FStyle & CBS_SORT)
        ListStyle |= LBS_SORT;
    if (FStyle & CBS_DISABLENOSCROLL)
        ListStyle |= LBS_DISABLENOSCROLL;
    DWORD ExStyle = 0;
    const RECT C = Client();
    if (Simple()) {
        ListStyle |= WS_CHILD | WS_VISIBLE;
        FList = CreateWindowEx(ExStyle, ComboListBoxClassName, "", ListStyle, 0, FaceWindowHeight(), C.right,
                               std::max<int>(0, C.bottom - FaceWindowHeight()), FWnd,
                               reinterpret_cast<HMENU>(intptr_t(ComboListId)), nullptr, FWnd);
        return;
    }
    ListStyle |= WS_POPUP;
    ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    // One text row is only a starting size; Open sets the real height and position each time it
    // drops.
    FList = CreateWindowEx(ExStyle, ComboListBoxClassName, "", ListStyle, 0, 0, C.right, FFontHeight + 2,
                           FWnd, nullptr, nullptr, FWnd);
    // A popup is nobody's child, so no notice went out: the combo tells itself.
    if (FList && Alive())
        SendMessage(FWnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, ComboListId),
                    reinterpret_cast<LPARAM>(FList));
}

// The edit fills ItemRect exactly, inside the face's border and left of the button.
void TComboWindow::CreateEdit() {
    const RECT R = ItemRect();
    DWORD EditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    RegisterEditClass();
    FEdit = CreateWindowEx(0, EditClassName, "", EditStyle, R.left, R.top, R.right - R.left, R.bottom - R.top,
                           FWnd, reinterpret_cast<HMENU>(intptr_t(ComboEditId)), nullptr, nullptr);
}

// Order matters: an owner-drawn face is measured first so FitFace and ItemRect use the owner's
// height. Each step that can send messages out is followed by Alive, and stopping early lets
// WM_CREATE fail creation.
void TComboWindow::Create() {
    if (OwnerDraw()) {
        FFaceHeight = MeasureFace();
        FFaceMeasured = true;
        if (!Alive())
            return;
    }
    if (!Simple()) {
        // Marks the resize so a WM_SETFONT arriving inside it doesn't start another FitFace.
        FResizing = true;
        FitFace();
        FResizing = false;
    }
    RegisterListBoxClass();
    CreateList();
    if (!Alive())
        return;
    if (!DropList()) {
        CreateEdit();
        if (!Alive())
            return;
    }
    Relayout();
}

// Moves the edit onto ItemRect and, in a simple combo, stretches the list over the client below
// the face; a popup list is left for Open to place.
void TComboWindow::Relayout() {
    const RECT C = Client();
    if (FEdit) {
        const RECT R = ItemRect();
        SetWindowPos(FEdit, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (Simple() && FList)
        SetWindowPos(FList, nullptr, 0, FaceWindowHeight(), C.right,
                     std::max<int>(0, C.bottom - FaceWindowHeight()), SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_COMMAND carries the control id in the low word, the code in the high word and the combo as
// lParam. FWnd is copied first because the parent's handler may destroy the combo; the return
// value tells callers whether it survived.
bool TComboWindow::Notify(WORD ACode) {
    const HWND Wnd = FWnd;
    if (const HWND P = Parent())
        SendMessage(P, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), ACode), reinterpret_cast<LPARAM>(Wnd));
    return IsWindow(Wnd) && Combos().Contains(Wnd);
}

// Returns empty text for an invalid index or a stringless owner-drawn combo. A negative length
// counts as 0; the buffer has one extra byte for the zero LB_GETTEXT writes, which is then trimmed
// off.
std::string TComboWindow::ItemText(int AIndex) const {
    if (!Valid(AIndex) || !HasStrings())
        return {};
    const int Length = int(SendMessage(FList, LB_GETTEXTLEN, WPARAM(AIndex), 0));
    std::string Text(size_t(std::max(Length, 0)) + 1, '\0');
    SendMessage(FList, LB_GETTEXT, WPARAM(AIndex), reinterpret_cast<LPARAM>(Text.data()));
    Text.resize(size_t(std::max(Length, 0)));
    return Text;
}

// With no selection the edit becomes empty; the text is fully selected, as typing would replace
// it. A drop-list has no edit, so this does nothing.
void TComboWindow::ShowSelectionInEdit() {
    if (!FEdit)
        return;
    const std::string Text = ItemText(FCurSel);
    SetWindowText(FEdit, Text.c_str());
    SendMessage(FEdit, EM_SETSEL, 0, -1);
}

// An out-of-range index clears the selection to -1 in both the combo and the list. Only the face
// is repainted, and no CBN_SELCHANGE goes out; callers send it when needed.
void TComboWindow::SetCurSel(int AIndex) {
    FCurSel = Valid(AIndex) ? AIndex : -1;
    if (FList)
        SendMessage(FList, LB_SETCURSEL, WPARAM(FCurSel), 0);
    ShowSelectionInEdit();
    const RECT R = ItemRect();
    InvalidateRect(FWnd, &R, TRUE);
}

// --- opening and closing --------------------------------------------------------------------

void TComboWindow::Open() {
    // Does nothing if already dropped, simple or listless. CBN_DROPDOWN goes out first so the
    // owner may fill the list before it is measured.
    if (FDropped || Simple() || !FList)
        return;
    if (!Notify(CBN_DROPDOWN))
        return;
    FSelAtOpen = FCurSel;
    SendMessage(FList, LB_SETCURSEL, WPARAM(FCurSel), 0);
    RECT Window;
    GetWindowRect(FWnd, &Window);
    // Between 1 and 8 rows are measured one by one, since owner-drawn rows can differ. For
    // example, 20 rows of 15 px give N 8, Rows 120 and Height 122 including the border.
    const int N = std::max(1, std::min(Count(), MaxDroppedRows));
    int Rows = 0;
    for (int I = 0; I < N; ++I)
        Rows += int(SendMessage(FList, LB_GETITEMHEIGHT, WPARAM(I), 0));
    // An empty list takes one item height, so the popup still shows one blank row.
    if (Count() == 0)
        Rows = int(SendMessage(FList, LB_GETITEMHEIGHT, 0, 0));
    const int Height = Rows + 2;
    const int Width = std::max<int>(Window.right - Window.left, FDroppedWidth);
    RECT Work{0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
    // Drops below by default and goes above only when below overruns the work area and above fits.
    // With a work-area bottom of 768, a combo bottom of 700 and a height of 122, 822 > 768, so it
    // goes up if the top minus 122 stays inside.
    int Top = Window.bottom;
    if (Top + Height > Work.bottom && Window.top - Height >= Work.top)
        Top = Window.top - Height;
    SendMessage(FList, detail::ComboListSetDropped, 1, 0);
    SetWindowPos(FList, HWND_TOPMOST, Window.left, Top, Width, Height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (!Alive())
        return;
    // Scrolls so the selection is the last visible row: selection 12 with N 8 gives top index 5.
    if (FCurSel >= 0) {
        const int TopIndex = std::max(0, FCurSel - N + 1);
        SendMessage(FList, LB_SETTOPINDEX, WPARAM(std::min(TopIndex, FCurSel)), 0);
    }
    FDropped = true;
    // Capture lets the list see clicks outside it; losing capture comes back as
    // ComboListCaptureLost, which cancels.
    SetCapture(FList);
    InvalidateRect(FWnd, nullptr, TRUE);
}

void TComboWindow::Close(bool AChosen, bool ANotify) {
    // Re-entry from a notice handler is ignored through FClosing. SELENDOK or SELENDCANCEL goes
    // out before anything changes, and a destroyed combo stops here.
    if (!FDropped || FClosing)
        return;
    FClosing = true;
    if (ANotify && !Notify(AChosen ? CBN_SELENDOK : CBN_SELENDCANCEL))
        return;
    // A cancel puts back the selection from opening through SetCurSel, updating the list, edit and
    // face without CBN_SELCHANGE.
    if (!AChosen && FCurSel != FSelAtOpen)
        SetCurSel(FSelAtOpen);
    FDropped = false;
    // The list is told it is no longer dropped and capture is released before it hides;
    // CBN_CLOSEUP comes last, after the list is gone.
    SendMessage(FList, detail::ComboListSetDropped, 0, 0);
    if (GetCapture() == FList)
        ReleaseCapture();
    ShowWindow(FList, SW_HIDE);
    FClosing = false;
    InvalidateRect(FWnd, nullptr, TRUE);
    if (ANotify)
        Notify(CBN_CLOSEUP);
}

// A click in the list: a new valid index is applied and announced before the list closes as
// chosen. Clicking the current item, or an invalid index, only closes.
void TComboWindow::Pick(int AIndex) {
    if (Valid(AIndex) && AIndex != FCurSel) {
        SetCurSel(AIndex);
        if (!Notify(CBN_SELCHANGE))
            return;
    }
    Close(true);
}

// A keyboard move inside the open list: FCurSel, the edit and the face change directly, without
// SetCurSel, so nothing is sent back to the list. The change is announced, and the list stays
// open.
void TComboWindow::MovedInList(int AIndex) {
    if (!Valid(AIndex) || AIndex == FCurSel)
        return;
    FCurSel = AIndex;
    ShowSelectionInEdit();
    const RECT R = ItemRect();
    InvalidateRect(FWnd, &R, TRUE);
    Notify(CBN_SELCHANGE);
}

// Alt is read from the key state because WM_SYSKEYDOWN comes through here too.
void TComboWindow::KeyDownMessage(WPARAM AKey) {
    const bool Alt = GetKeyState(VK_MENU) < 0;
    if (FDropped) {
        switch (AKey) {
        case VK_ESCAPE:
            Close(false);
            return;
        case VK_RETURN:
        case VK_F4:
            Close(true);
            return;
        // Alt+arrow closes and accepts; a plain arrow falls through to list navigation.
        case VK_UP:
        case VK_DOWN:
            if (Alt) {
                Close(true);
                return;
            }
            [[fallthrough]];
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: {
            // The list moves its own selection and returns the new index, or a negative value when
            // nothing moved.
            const LRESULT Target = SendMessage(FList, detail::ComboListKey, AKey, 0);
            if (Target >= 0)
                MovedInList(int(Target));
            return;
        }
        default:
            return;
        }
    }
    // While closed, F4 or Alt+Up/Down opens the list.
    if (AKey == VK_F4 || (Alt && (AKey == VK_DOWN || AKey == VK_UP))) {
        Open();
        return;
    }
    if (Count() == 0)
        return;
    // KeyTarget finds the new index from the key, the selection, a page of 7 and the count; a
    // negative result means the key doesn't navigate. Landing on the current index sends nothing.
    const int Target = detail::KeyTarget(AKey, FCurSel, MaxDroppedRows - 1, Count());
    if (Target < 0)
        return;
    if (Target == FCurSel)
        return;
    SetCurSel(Target);
    Notify(CBN_SELCHANGE);
}

// --- painting -------------------------------------------------------------------------------

void TComboWindow::PaintItem(HDC DC) {
    const RECT R = ItemRect();
    const bool Enabled = IsWindowEnabled(FWnd);
    // The highlighted, focused look appears only when focused, closed and enabled.
    const bool Shown = FFocused && !FDropped && Enabled;
    // With no selection the owner receives item UINT(-1) and item data 0. The DC is saved around
    // WM_DRAWITEM so changes the owner makes to it don't carry over.
    if (OwnerDraw()) {
        DRAWITEMSTRUCT D;
        D.CtlType = ODT_COMBOBOX;
        D.CtlID = UINT(GetDlgCtrlID(FWnd));
        D.itemID = UINT(FCurSel);
        D.itemAction = ODA_DRAWENTIRE;
        D.itemState =
            ODS_COMBOBOXEDIT | (Shown ? ODS_FOCUS | ODS_SELECTED : 0) | (Enabled ? 0 : ODS_DISABLED);
        D.hwndItem = FWnd;
        D.hDC = DC;
        D.rcItem = R;
        D.itemData = FCurSel >= 0 ? ULONG_PTR(SendMessage(FList, LB_GETITEMDATA, WPARAM(FCurSel), 0)) : 0;
        const int Saved = gdi::SaveDC(DC);
        SendMessage(Parent(), WM_DRAWITEM, WPARAM(D.CtlID), reinterpret_cast<LPARAM>(&D));
        gdi::RestoreDC(DC, Saved);
        return;
    }
    gdi::SetTextColor(DC, GetSysColor(Enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    gdi::SetBkColor(DC, GetSysColor(COLOR_WINDOW));
    // The parent may choose the background brush (and DC colours) through WM_CTLCOLORLISTBOX; a
    // null reply falls back to the window colour.
    HBRUSH Brush = reinterpret_cast<HBRUSH>(SendMessage(
        Parent(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(FWnd)));
    if (!Alive())
        return;
    if (!Brush)
        Brush = gdi::GetSysColorBrush(COLOR_WINDOW);
    gdi::FillRect(DC, &R, Shown ? gdi::GetSysColorBrush(COLOR_HIGHLIGHT) : Brush);
    if (Shown)
        gdi::SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::string Text = ItemText(FCurSel);
    // Text is inset 2 px, kept on one centred line, and '&' is drawn literally.
    RECT T{R.left + 2, R.top, R.right - 2, R.bottom};
    const HGDIOBJ Old =
        gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    gdi::DrawText(DC, Text.data(), int(Text.size()), &T,
                  gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    gdi::SelectObject(DC, Old);
    if (Shown)
        gdi::DrawFocusRect(DC, &R);
}

// Fills the face with the window colour, then draws the border and button through the style
// services when they are enabled, or as a classic sunken well with a push button. A simple combo's
// face covers only the top FaceWindowHeight; the list paints below it.
void TComboWindow::Paint(HDC DC) {
    const RECT C = Client();
    TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(FWnd));
    const bool Enabled = IsWindowEnabled(FWnd);
    // Disabled takes precedence over focused, and focused over normal.
    const TThemedComboBox Border =
        !Enabled ? tcBorderDisabled : (FFocused ? tcBorderFocused : tcBorderNormal);
    RECT Face{0, 0, C.right, Simple() ? FaceWindowHeight() : C.bottom};
    gdi::FillRect(DC, &Face, gdi::GetSysColorBrush(COLOR_WINDOW));
    RECT Button = ButtonRect();
    if (Style->Enabled()) {
        Style->DrawElement(DC, Border, TRect(Face));
        if (!Simple())
            Style->DrawElement(DC,
                               !Enabled ? tcDropDownButtonDisabled
                                        : (FDropped ? tcDropDownButtonPressed : tcDropDownButtonNormal),
                               TRect(Button));
    } else {
        // Classic: a sunken well with a push button for the arrow.
        gdi::DrawEdge(DC, &Face, gdi::EDGE_SUNKEN, gdi::BF_RECT);
        if (!Simple())
            gdi::DrawFrameControl(DC, &Button, gdi::DFC_SCROLL,
                                  gdi::DFCS_SCROLLCOMBOBOX |
                                      (FDropped ? gdi::DFCS_PUSHED | gdi::DFCS_FLAT : 0) |
                                      (Enabled ? 0 : gdi::DFCS_INACTIVE));
    }
    // With an edit present, the edit paints the text itself.
    if (!FEdit)
        PaintItem(DC);
}

// --- messages -------------------------------------------------------------------------------

LRESULT TComboWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE:
        // If creation destroyed the window, returning -1 makes the creation fail.
        Create();
        if (!Alive())
            return -1;
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_DESTROY:
        // Only a popup list needs destroying; a simple combo's list is a child and goes with the
        // combo. FList is cleared first so anything re-entering during destruction sees no list.
        if (FList && !Simple()) {
            const HWND List = FList;
            FList = nullptr;
            FDropped = false;
            DestroyWindow(List);
        }
        return DefWindowProc(FWnd, AMsg, W, L);
    // The font is passed on to both children, the height is refitted unless a resize is already
    // under way, and the face is laid out and repainted.
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(W));
        if (FEdit)
            SendMessage(FEdit, WM_SETFONT, W, L);
        if (FList)
            SendMessage(FList, WM_SETFONT, W, L);
        if (!Simple() && !FResizing) {
            FResizing = true;
            FitFace();
            FResizing = false;
        }
        Relayout();
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SETREDRAW:
        // The list holds the items: a fill between redraw off and on lays it out once.
        if (FList)
            SendMessage(FList, WM_SETREDRAW, W, 0);
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_WINDOWPOSCHANGING:
        // The face keeps its height; the list has its own.
        if (auto* Pos = reinterpret_cast<WINDOWPOS*>(L); Pos && !Simple() && !(Pos->flags & SWP_NOSIZE))
            Pos->cy = FaceWindowHeight();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SIZE:
        Relayout();
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    // The edit follows the combo's enabled state; the face repaints in its disabled look.
    case WM_ENABLE:
        if (FEdit)
            EnableWindow(FEdit, BOOL(W));
        InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    // Focus moves into the edit when there is one, and its EN_SETFOCUS then sends CBN_SETFOCUS;
    // only a drop-list sends the notice here.
    case WM_SETFOCUS:
        FFocused = true;
        InvalidateRect(FWnd, nullptr, TRUE);
        if (FEdit) {
            SetFocus(FEdit);
            return 0;
        }
        Notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        // Focus moving into the combo's own edit isn't a loss; otherwise an open list is cancelled
        // and the loss announced.
        const HWND To = reinterpret_cast<HWND>(W);
        if (FEdit && To == FEdit)
            return 0;
        FFocused = false;
        Close(false);
        if (!Alive())
            return 0;
        InvalidateRect(FWnd, nullptr, TRUE);
        Notify(CBN_KILLFOCUS);
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks the dialog manager to pass arrows and characters to the combo instead of using them
        // to navigate.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDownMessage(W);
        // System keys still reach DefWindowProc after handling, so Alt menu keys keep working.
        return AMsg == WM_KEYDOWN ? 0 : DefWindowProc(FWnd, AMsg, W, L);
    case WM_CHAR:
        // Enter was already handled as a key-down while dropped; characters go to a drop-list's
        // list and are otherwise dropped here.
        if (FDropped && W == VK_RETURN)
            return 0;
        if (DropList() && FList)
            SendMessage(FList, WM_CHAR, W, L);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const HWND Wnd = FWnd;
        // A click takes focus unless the combo or its edit already has it. In a drop-list any
        // click toggles the list; in a drop-down only a click on the button does, tested half-open
        // on the right and bottom.
        if (GetFocus() != Wnd && GetFocus() != FEdit) {
            SetFocus(Wnd);
            if (!Alive())
                return 0;
        }
        const RECT B = ButtonRect();
        const POINT P{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
        const bool OnButton = P.x >= B.left && P.x < B.right && P.y >= B.top && P.y < B.bottom;
        if (!Simple() && (DropList() || OnButton)) {
            if (FDropped)
                Close(false);
            else
                Open();
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Returning 0 without DefWindowProc keeps the wheel from going further.
        return 0;
    case WM_ERASEBKGND:
        // Erasing is skipped because Paint fills the whole face itself.
        return 1;
    case WM_PAINT:
        // A DC passed in wParam is painted directly, without BeginPaint.
        if (W) {
            Paint(reinterpret_cast<HDC>(W));
        } else {
            PAINTSTRUCT P;
            const HDC DC = BeginPaint(FWnd, &P);
            if (DC)
                Paint(DC);
            EndPaint(FWnd, &P);
        }
        return 0;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(W));
        return 0;
    case WM_SETTEXT: {
        if (FEdit)
            return SendMessage(FEdit, WM_SETTEXT, W, L);
        // Without an edit, the text picks the item that matches exactly; no match returns CB_ERR
        // and leaves the selection.
        const int Found = L ? int(SendMessage(FList, LB_FINDSTRINGEXACT, WPARAM(-1), L)) : -1;
        if (Found < 0)
            return CB_ERR;
        SetCurSel(Found);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (FEdit)
            return SendMessage(FEdit, WM_GETTEXT, W, L);
        char* Buffer = reinterpret_cast<char*>(L);
        if (!Buffer || W == 0)
            return 0;
        const std::string Text = ItemText(FCurSel);
        // W counts the zero too; a cut never splits a code point.
        size_t Count = std::min(Text.size(), size_t(W) - 1);
        while (Count > 0 && Count < Text.size() && (static_cast<unsigned char>(Text[Count]) & 0xC0) == 0x80)
            --Count;
        std::copy_n(Text.data(), Count, Buffer);
        Buffer[Count] = 0;
        return LRESULT(Count);
    }
    case WM_GETTEXTLENGTH:
        // The length is the item text's size in bytes.
        return FEdit ? SendMessage(FEdit, WM_GETTEXTLENGTH, 0, 0) : LRESULT(ItemText(FCurSel).size());
    case WM_COMMAND: {
        const HWND From = reinterpret_cast<HWND>(L);
        // Edit notices become the matching CBN_ notices; focus leaving the edit for the combo
        // itself or its list counts as an internal move.
        if (From && From == FEdit) {
            switch (HIWORD(W)) {
            case EN_CHANGE:
                Notify(CBN_EDITCHANGE);
                break;
            case EN_UPDATE:
                Notify(CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS:
                FFocused = true;
                Notify(CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS: {
                const HWND To = GetFocus();
                if (To == FWnd || To == FList)
                    break;
                FFocused = false;
                Close(false);
                if (Alive())
                    Notify(CBN_KILLFOCUS);
                break;
            }
            default:
                break;
            }
            return 0;
        }
        // Of other commands, only a list double-click is passed on, as CBN_DBLCLK.
        if (HIWORD(W) == LBN_DBLCLK)
            Notify(CBN_DBLCLK);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        // Colour and owner-draw messages from the children go to the parent, and its reply comes
        // back; with no parent the reply is 0.
        return Parent() ? SendMessage(Parent(), AMsg, W, L) : 0;
    case WM_PARENTNOTIFY:
        // Swallows these notices, including the one CreateList sends to itself.
        return 0;

    // Private messages from the list: an item clicked, a keyboard move, and lost capture (a
    // cancel).
    case detail::ComboListPicked:
        Pick(int(W));
        return 0;
    case detail::ComboListKeyMoved:
        MovedInList(int(W));
        return 0;
    case detail::ComboListCaptureLost:
        Close(false);
        return 0;

    case CB_ADDSTRING:
        return SendMessage(FList, LB_ADDSTRING, W, L);
    case CB_INSERTSTRING: {
        // An insert at or before the selection moves it down one so FCurSel still names the same
        // item: selection 3 with an insert at 1 gives 4.
        const LRESULT Index = SendMessage(FList, LB_INSERTSTRING, W, L);
        if (Index >= 0 && FCurSel >= Index)
            ++FCurSel;
        return Index;
    }
    case CB_DELETESTRING: {
        // Deleting the selected item clears the selection and empties the edit; deleting an
        // earlier item shifts it up one. The result is the number of items left.
        const LRESULT Left = SendMessage(FList, LB_DELETESTRING, W, L);
        if (Left < 0)
            return CB_ERR;
        if (FCurSel == int(W)) {
            FCurSel = -1;
            ShowSelectionInEdit();
        } else if (FCurSel > int(W)) {
            --FCurSel;
        }
        InvalidateRect(FWnd, nullptr, TRUE);
        return Left;
    }
    // Clears the items, the selection and the edit text together.
    case CB_RESETCONTENT:
        SendMessage(FList, LB_RESETCONTENT, 0, 0);
        FCurSel = -1;
        if (FEdit)
            SetWindowText(FEdit, "");
        InvalidateRect(FWnd, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return Count();
    case CB_GETLBTEXT:
        return SendMessage(FList, LB_GETTEXT, W, L);
    case CB_GETLBTEXTLEN:
        return SendMessage(FList, LB_GETTEXTLEN, W, L);
    case CB_FINDSTRING:
        return SendMessage(FList, LB_FINDSTRING, W, L);
    case CB_FINDSTRINGEXACT:
        return SendMessage(FList, LB_FINDSTRINGEXACT, W, L);
    case CB_GETITEMDATA:
        return SendMessage(FList, LB_GETITEMDATA, W, L);
    case CB_SETITEMDATA:
        return SendMessage(FList, LB_SETITEMDATA, W, L);
    case CB_GETTOPINDEX:
        return SendMessage(FList, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return SendMessage(FList, LB_SETTOPINDEX, W, 0);
    case CB_INITSTORAGE:
        return SendMessage(FList, LB_INITSTORAGE, W, L);
    case CB_SELECTSTRING: {
        // A prefix search starting after index W; a match is selected without CBN_SELCHANGE.
        const int Found = int(SendMessage(FList, LB_FINDSTRING, W, L));
        if (Found < 0)
            return CB_ERR;
        SetCurSel(Found);
        return Found;
    }
    case CB_SETCURSEL:
        // -1 or an out-of-range index clears the selection and returns CB_ERR.
        SetCurSel(int(W));
        return Valid(int(W)) ? LRESULT(W) : CB_ERR;
    case CB_GETCURSEL:
        return FCurSel >= 0 ? FCurSel : CB_ERR;
    case CB_SHOWDROPDOWN:
        // Opening sends the usual notices; closing counts as chosen but sends none.
        if (W)
            Open();
        else
            Close(true, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return FDropped;
    case CB_SETITEMHEIGHT: {
        const int Height = int(L);
        // Heights must lie in 1..MaxListItemHeight. Index -1 sets the face height, marks it
        // measured so later fonts keep it, and refits the window; any other index goes to the
        // list.
        if (Height <= 0 || Height > MaxListItemHeight)
            return CB_ERR;
        if (int(W) == -1) {
            FFaceHeight = Height;
            FFaceMeasured = true;
            if (!Simple()) {
                FResizing = true;
                FitFace();
                FResizing = false;
            }
            Relayout();
            InvalidateRect(FWnd, nullptr, TRUE);
            return CB_OKAY;
        }
        return SendMessage(FList, LB_SETITEMHEIGHT, W, L);
    }
    case CB_GETITEMHEIGHT:
        return int(W) == -1 ? FFaceHeight : SendMessage(FList, LB_GETITEMHEIGHT, W, 0);
    case CB_SETDROPPEDWIDTH:
        // Stored as given; CB_GETDROPPEDWIDTH reports at least the combo's own width.
        FDroppedWidth = int(W);
        return FDroppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT R;
        GetWindowRect(FWnd, &R);
        return std::max<int>(FDroppedWidth, R.right - R.left);
    }
    case CB_SETEXTENDEDUI:
        FExtendedUI = W != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return FExtendedUI;
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* R = reinterpret_cast<RECT*>(L))
            GetWindowRect(FList ? FList : FWnd, R);
        return TRUE;
    case CB_LIMITTEXT:
        return FEdit ? SendMessage(FEdit, EM_LIMITTEXT, W, 0) : CB_ERR;
    case CB_GETEDITSEL:
        return FEdit ? SendMessage(FEdit, EM_GETSEL, W, L) : CB_ERR;
    case CB_SETEDITSEL:
        return FEdit
                   ? (SendMessage(FEdit, EM_SETSEL, WPARAM(SHORT(LOWORD(L))), LPARAM(SHORT(HIWORD(L)))), TRUE)
                   : CB_ERR;
    case CB_GETCOMBOBOXINFO: {
        auto* Info = reinterpret_cast<COMBOBOXINFO*>(L);
        if (!Info)
            return FALSE;
        Info->rcItem = ItemRect();
        // A simple combo reports an empty button; hwndItem is null for a drop-list.
        Info->rcButton = Simple() ? RECT{} : ButtonRect();
        Info->stateButton = FDropped ? STATE_SYSTEM_COMBOPRESSED : 0;
        Info->hwndCombo = FWnd;
        Info->hwndItem = FEdit;
        Info->hwndList = FList;
        return TRUE;
    }
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    // Registers the window class when the unit starts; the registration below names no
    // dependencies and no finalizer.
    RegisterComboBoxClass();
}

const rtl::TUnitRegistration Registration("ComboBoxControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT ComboBoxWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // Deliver sends the message to this window's state and builds that state with the factory on
    // the first message. On WM_NCCREATE or WM_CREATE, the style in the CREATESTRUCT is used
    // instead of GWL_STYLE.
    return Combos().Deliver(Wnd, AMsg, W, L, [](HWND AWnd, UINT AFirst, LPARAM AParam) {
        DWORD Style = DWORD(GetWindowLong(AWnd, GWL_STYLE));
        if ((AFirst == WM_NCCREATE || AFirst == WM_CREATE) && AParam)
            Style = DWORD(reinterpret_cast<const CREATESTRUCT*>(AParam)->style);
        return std::make_shared<TComboWindow>(AWnd, Style);
    });
}

void RegisterComboBoxClass() {
    // CS_DBLCLKS lets the window receive WM_LBUTTONDBLCLK, which Handle treats as one more click.
    detail::RegisterControlClass(ComboBoxClassName, ComboBoxWndProc, CS_DBLCLKS);
}

} // namespace vcl

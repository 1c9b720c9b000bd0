// platform/vcl/ToolBarControl.cpp
// The "ToolbarWindow32" window class: buttons, layout, mouse, notices and painting.
#include "platform/vcl/ToolBarControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Styles.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// One button as this bar keeps it. State and Style hold TBSTATE_ and BTNS_ bits; for a separator a
// positive Image is its width (see WidthOf); Text is the bar's own copy of the caption.
struct TButton {
    int Image = 0;
    int Command = 0;
    BYTE State = TBSTATE_ENABLED;
    BYTE Style = BTNS_BUTTON;
    ULONG_PTR Data = 0;
    std::string Text;
    RECT Rect{}; // from the last layout; empty while hidden
};

// Per-window state, kept by ToolBars() for each bar window. Hot and Pressed are indexes into
// Buttons, or -1 for none, so any change that moves or removes buttons must reset them; Rows is
// recomputed by each Layout.
struct TToolBar {
    std::vector<TButton> Buttons;
    // Face size used until TB_SETBUTTONSIZE changes it; list-style text buttons may grow past the
    // width.
    int ButtonWidth = 23;
    int ButtonHeight = 22;
    int Indent = 0;
    DWORD ExStyle = 0;
    gdi::HIMAGELIST Images = nullptr;
    gdi::HIMAGELIST HotImages = nullptr;
    gdi::HIMAGELIST DisabledImages = nullptr;
    HFONT Font = nullptr;
    int Hot = -1;
    int Pressed = -1;       // the button a press started on
    bool PressInside = false; // the pointer is still on it
    int Rows = 1;
    bool Tracking = false;  // TME_LEAVE asked for
};

// A function-local static, so the table exists before the first window message that needs it.
detail::TWindowStates<TToolBar>& ToolBars() {
    static detail::TWindowStates<TToolBar> States;
    return States;
}

TToolBar* StateOf(HWND Wnd) {
    return ToolBars().Find(Wnd);
}

DWORD StyleOf(HWND Wnd) {
    return DWORD(GetWindowLong(Wnd, GWL_STYLE));
}

// A BTNS_DROPDOWN button gets its separate arrow part only with TBSTYLE_EX_DRAWDDARROWS; a
// BTNS_WHOLEDROPDOWN button gets the arrow whatever the extended style.
bool HasArrowPart(const TToolBar& T, const TButton& B) {
    return ((B.Style & BTNS_DROPDOWN) && (T.ExStyle & TBSTYLE_EX_DRAWDDARROWS)) || (B.Style & BTNS_WHOLEDROPDOWN);
}

// The image list's image size, 0 x 0 without a list.
SIZE ImageSize(const TToolBar& T) {
    int W = 0, H = 0;
    if (T.Images)
        gdi::ImageList_GetIconSize(T.Images, &W, &H);
    return SIZE{W, H};
}

// Text goes beside the image only in TBSTYLE_LIST, and only for non-separators with a caption;
// other buttons put the text below the image.
bool IsListText(HWND Wnd, const TButton& B) {
    return (StyleOf(Wnd) & TBSTYLE_LIST) && !(B.Style & BTNS_SEP) && !B.Text.empty();
}

// A list-style button's width for its image and text side by side.
int ListWidth(HWND Wnd, const TToolBar& T, const TButton& B) {
    // Margin, image, gap, text, margin: with a 16-pixel image and text measuring 40, the width is
    // 2 * ToolBarListMargin + 16 + ToolBarListGap + 40; without an image the gap is dropped too.
    const int Image = ImageSize(T).cx;
    return ToolBarListMargin + (Image ? Image + ToolBarListGap : 0) +
           detail::TextWidthOn(Wnd, T.Font, B.Text) + ToolBarListMargin;
}

// Separators ignore the face width: Image 6 gives 6 pixels and Image 0 gives 8. Other buttons add
// ToolBarDropDownWidth when they have an arrow part.
int WidthOf(const TToolBar& T, const TButton& B, int AFaceWidth) {
    if (B.Style & BTNS_SEP)
        return B.Image > 0 ? B.Image : 8;
    return AFaceWidth + (HasArrowPart(T, B) ? ToolBarDropDownWidth : 0);
}

// Places every button left to right from Indent, one ButtonHeight per row, storing each Rect and
// the row count; painting, hit tests and the rect queries all read these stored rects.
void Layout(HWND Wnd, TToolBar& T) {
    RECT C;
    GetClientRect(Wnd, &C);
    const bool Wrapable = (StyleOf(Wnd) & TBSTYLE_WRAPABLE) != 0;
    // List style: text buttons share the widest one's width unless they size themselves.
    std::vector<int> Faces(T.Buttons.size(), T.ButtonWidth);
    // Starting at ButtonWidth keeps a shared list width from ever being narrower than the plain
    // face.
    int Shared = T.ButtonWidth;
    for (size_t I = 0; I < T.Buttons.size(); ++I)
        if (IsListText(Wnd, T.Buttons[I])) {
            Faces[I] = std::max(T.ButtonWidth, ListWidth(Wnd, T, T.Buttons[I]));
            if (!(T.Buttons[I].Style & BTNS_AUTOSIZE))
                Shared = std::max(Shared, Faces[I]);
        }
    // Second pass: non-autosize list buttons measuring 50 and 70 both get 70, while a
    // BTNS_AUTOSIZE one keeps its own width.
    for (size_t I = 0; I < T.Buttons.size(); ++I)
        if (IsListText(Wnd, T.Buttons[I]) && !(T.Buttons[I].Style & BTNS_AUTOSIZE))
            Faces[I] = Shared;
    int X = T.Indent, Y = 0;
    T.Rows = 1;
    bool RowHasButton = false;
    for (size_t I = 0; I < T.Buttons.size(); ++I) {
        TButton& B = T.Buttons[I];
        // An empty rect keeps hidden buttons out of ButtonAt and out of PaintButtons' clip test.
        if (B.State & TBSTATE_HIDDEN) {
            B.Rect = RECT{};
            continue;
        }
        const int W = WidthOf(T, B, Faces[I]);
        // Wraps only once the row has a button, so a button wider than the client still gets a row
        // of its own. With width 100, Indent 0 and 23-pixel buttons, the fifth starts at 92 and
        // would end at 115, so it moves to Y 22.
        if (Wrapable && RowHasButton && X + W > C.right) {
            X = T.Indent;
            Y += T.ButtonHeight;
            ++T.Rows;
        }
        B.Rect = RECT{X, Y, X + W, Y + T.ButtonHeight};
        X += W;
        RowHasButton = true;
        // TBSTATE_WRAP breaks the row after this button even without TBSTYLE_WRAPABLE; a wrap on
        // the last button still adds to Rows.
        if (B.State & TBSTATE_WRAP) {
            X = T.Indent;
            Y += T.ButtonHeight;
            ++T.Rows;
            RowHasButton = false;
        }
    }
}

// Returns the first button with the command, so with duplicate commands the later ones are never
// found by command; -1 when none has it.
int IndexOfCommand(const TToolBar& T, int ACommand) {
    for (size_t I = 0; I < T.Buttons.size(); ++I)
        if (T.Buttons[I].Command == ACommand)
            return int(I);
    return -1;
}

// Half-open test against the last layout; separators can be hit, hidden buttons cannot.
int ButtonAt(const TToolBar& T, POINT P) {
    for (size_t I = 0; I < T.Buttons.size(); ++I) {
        const RECT& R = T.Buttons[I].Rect;
        if (P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom)
            return int(I);
    }
    return -1;
}

// A whole drop-down is all arrow; a split button's arrow is its rightmost ToolBarDropDownWidth
// pixels.
bool InArrowPart(const TToolBar& T, const TButton& B, POINT P) {
    if (B.Style & BTNS_WHOLEDROPDOWN)
        return true;
    return HasArrowPart(T, B) && P.x >= B.Rect.right - ToolBarDropDownWidth;
}

void Invalidate(HWND Wnd) {
    InvalidateRect(Wnd, nullptr, FALSE);
}

// Layout then repaint, for any change that can move, resize, show or hide buttons.
void Changed(HWND Wnd, TToolBar& T) {
    Layout(Wnd, T);
    Invalidate(Wnd);
}

// iString points into the button's own string, so it is valid only until that button's text
// changes or the button is removed.
TBBUTTON Record(const TButton& B) {
    TBBUTTON R;
    R.iBitmap = B.Image;
    R.idCommand = B.Command;
    R.fsState = B.State;
    R.fsStyle = B.Style;
    R.dwData = B.Data;
    R.iString = B.Text.empty() ? 0 : reinterpret_cast<LONG_PTR>(B.Text.c_str());
    return R;
}

TButton FromRecord(const TBBUTTON& R) {
    TButton B;
    B.Image = R.iBitmap;
    B.Command = R.idCommand;
    B.State = R.fsState;
    B.Style = R.fsStyle;
    B.Data = R.dwData;
    // Small values are string-pool indexes, which this bar does not keep.
    if (R.iString > 0xFFFF)
        B.Text = reinterpret_cast<const char*>(R.iString);
    return B;
}

// Copies AText into a buffer of ASize bytes, cutting at a whole code point; returns the bytes
// copied without the zero.
int CopyText(const std::string& AText, char* ABuffer, int ASize) {
    if (!ABuffer || ASize <= 0)
        return int(AText.size());
    size_t N = std::min(AText.size(), size_t(ASize - 1));
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so no character is split: for the two
    // bytes C3 A9 and ASize 2, N drops from 1 to 0 and only the zero is written.
    while (N > 0 && N < AText.size() && (static_cast<unsigned char>(AText[N]) & 0xC0) == 0x80)
        --N;
    std::memcpy(ABuffer, AText.data(), N);
    ABuffer[N] = 0;
    return int(N);
}

// Sends TBN_DROPDOWN for button AIndex; the bar may be gone afterwards.
void DropDown(HWND Wnd, TToolBar& T, int AIndex) {
    // A bar without a parent has no one to tell, so nothing is sent.
    const HWND Parent = GetParent(Wnd);
    if (!Parent)
        return;
    NMTOOLBAR N;
    N.hdr.hwndFrom = Wnd;
    N.hdr.idFrom = UINT_PTR(GetWindowLongPtr(Wnd, GWLP_ID));
    N.hdr.code = TBN_DROPDOWN;
    // iItem carries the command id, not the index.
    N.iItem = T.Buttons[size_t(AIndex)].Command;
    N.tbButton = Record(T.Buttons[size_t(AIndex)]);
    N.rcButton = T.Buttons[size_t(AIndex)].Rect;
    // The parent handles the notice before this returns, so callers must not use T afterwards;
    // MouseMessage returns right away.
    SendMessage(Parent, WM_NOTIFY, WPARAM(N.hdr.idFrom), reinterpret_cast<LPARAM>(&N));
}

// Updates the check state, repaints and sends WM_COMMAND with BN_CLICKED. An unchecked group
// button becomes the only checked one of its run; a checked group button stays checked; a plain
// check button toggles.
void Click(HWND Wnd, TToolBar& T, int AIndex) {
    TButton& B = T.Buttons[size_t(AIndex)];
    if (B.Style & BTNS_CHECK) {
        if ((B.Style & BTNS_GROUP) == BTNS_GROUP && !(B.State & TBSTATE_CHECKED)) {
            // A check group is a run of neighbouring group buttons with one checked.
            auto InGroup = [&](size_t I) { return (T.Buttons[I].Style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP; };
            // Walks left from the clicked button and stops at the first neighbour that is not a
            // check-group button, so only the adjoining run is cleared.
            for (size_t I = size_t(AIndex); I-- > 0 && InGroup(I);)
                T.Buttons[I].State &= BYTE(~TBSTATE_CHECKED);
            for (size_t I = size_t(AIndex) + 1; I < T.Buttons.size() && InGroup(I); ++I)
                T.Buttons[I].State &= BYTE(~TBSTATE_CHECKED);
            B.State |= TBSTATE_CHECKED;
        } else if ((B.Style & BTNS_GROUP) != BTNS_GROUP) {
            B.State ^= TBSTATE_CHECKED;
        }
    }
    // The command is read into a local and the send is the last step, so nothing here uses the
    // bar's state after the parent has run.
    const int Command = B.Command;
    Invalidate(Wnd);
    if (const HWND Parent = GetParent(Wnd))
        SendMessage(Parent, WM_COMMAND, MAKEWPARAM(Command, BN_CLICKED), reinterpret_cast<LPARAM>(Wnd));
}

// --- painting -----------------------------------------------------------------------------------

void DrawArrowGlyph(HDC DC, const RECT& R, bool AEnabled) {
    // Three rows 5, 3 and 1 pixels wide make a downward triangle centred one pixel above the
    // rect's middle.
    const int CX = (R.left + R.right) / 2, CY = (R.top + R.bottom) / 2 - 1;
    const HBRUSH Brush = gdi::GetSysColorBrush(AEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int I = 0; I < 3; ++I) {
        const RECT Line{CX - 2 + I, CY + I, CX + 3 - I, CY + I + 1};
        gdi::FillRect(DC, &Line, Brush);
    }
}

// Pressed or checked faces are sunken, and a checked face that is not pressed is filled with the
// highlight colour inside its 1-pixel edge. Flat faces get a thin raised edge only when hot;
// non-flat faces always get a full raised edge.
void DrawFace(HDC DC, RECT R, bool AFlat, bool AHot, bool APressed, bool AChecked) {
    if (APressed || AChecked) {
        gdi::DrawEdge(DC, &R, gdi::BDR_SUNKENOUTER, gdi::BF_RECT);
        if (AChecked && !APressed) {
            const RECT Inner{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
            gdi::FillRect(DC, &Inner, gdi::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        }
    } else if (AHot || !AFlat) {
        gdi::DrawEdge(DC, &R, AFlat ? gdi::BDR_RAISEDINNER : gdi::EDGE_RAISED, gdi::BF_RECT);
    }
}

// Maps the button to CDIS_ bits for custom draw, using the same pressed and hot rules as
// PaintButton.
UINT ItemState(const TToolBar& T, int AIndex) {
    const TButton& B = T.Buttons[size_t(AIndex)];
    UINT State = 0;
    if (!(B.State & TBSTATE_ENABLED))
        State |= CDIS_DISABLED;
    if ((B.State & TBSTATE_PRESSED) || (T.Pressed == AIndex && T.PressInside))
        State |= CDIS_SELECTED;
    if (B.State & TBSTATE_CHECKED)
        State |= CDIS_CHECKED;
    if (B.State & TBSTATE_INDETERMINATE)
        State |= CDIS_INDETERMINATE;
    if (B.State & TBSTATE_MARKED)
        State |= CDIS_MARKED;
    if (T.Hot == AIndex && (B.State & TBSTATE_ENABLED))
        State |= CDIS_HOT;
    return State;
}

// The button's face without its arrow part, and where its image and text go.
struct TButtonParts {
    RECT Main{};
    RECT Image{};
    RECT Text{};
};

// Image size counts only when the index is inside the image list; otherwise it is 0 x 0 and the
// text takes the face from its top or left margin.
TButtonParts PartsOf(HWND Wnd, const TToolBar& T, const TButton& B) {
    TButtonParts P;
    P.Main = B.Rect;
    if (HasArrowPart(T, B))
        P.Main.right -= ToolBarDropDownWidth;
    const RECT& M = P.Main;
    int ImageW = 0, ImageH = 0;
    if (T.Images && B.Image >= 0 && B.Image < gdi::ImageList_GetImageCount(T.Images))
        gdi::ImageList_GetIconSize(T.Images, &ImageW, &ImageH);
    if (IsListText(Wnd, B)) {
        const int Y = (M.top + M.bottom - ImageH) / 2;
        P.Image = RECT{M.left + ToolBarListMargin, Y, M.left + ToolBarListMargin + ImageW, Y + ImageH};
        const int TextLeft = ImageW ? P.Image.right + ToolBarListGap : M.left + ToolBarListMargin;
        P.Text = RECT{TextLeft, M.top, M.right, M.bottom};
        return P;
    }
    // Centres the image across the face: a 23-wide face with a 16-pixel image puts it at left + 3.
    const int X = (M.left + M.right - ImageW) / 2;
    const int Y = B.Text.empty() ? (M.top + M.bottom - ImageH) / 2 : M.top + 3;
    P.Image = RECT{X, Y, X + ImageW, Y + ImageH};
    if (!B.Text.empty())
        P.Text = RECT{M.left, ImageH ? M.top + 3 + ImageH : M.top, M.right, M.bottom};
    return P;
}

// AFlags is the parent's custom-draw answer: TBCDRF_NOEDGES drops the faces and TBCDRF_NOOFFSET
// drops the 1-pixel shift while pressed.
void PaintButton(HWND Wnd, HDC DC, const TToolBar& T, int AIndex, LRESULT AFlags, COLORREF ATextColor) {
    const TButton& B = T.Buttons[size_t(AIndex)];
    const bool Flat = (StyleOf(Wnd) & TBSTYLE_FLAT) != 0;
    const RECT& R = B.Rect;
    // Separators are drawn only in TBSTYLE_FLAT, as a 2-pixel etched line at their centre;
    // otherwise they show the bar's background.
    if (B.Style & BTNS_SEP) {
        if (Flat) {
            const int X = (R.left + R.right) / 2 - 1;
            RECT Line{X, R.top + 1, X + 2, R.bottom - 1};
            gdi::DrawEdge(DC, &Line, gdi::EDGE_ETCHED, gdi::BF_LEFT);
        }
        return;
    }
    const bool Enabled = (B.State & TBSTATE_ENABLED) != 0;
    const bool Pressed = (B.State & TBSTATE_PRESSED) || (T.Pressed == AIndex && T.PressInside);
    const bool Checked = (B.State & TBSTATE_CHECKED) != 0;
    const bool Hot = T.Hot == AIndex && Enabled;
    const bool Edges = !(AFlags & TBCDRF_NOEDGES);
    const TButtonParts Parts = PartsOf(Wnd, T, B);
    const RECT Arrow{Parts.Main.right, R.top, R.right, R.bottom};
    // A split arrow gets its own face, which is never drawn pressed or checked; the main face
    // shows pressed only while enabled.
    if (Edges && HasArrowPart(T, B) && !(B.Style & BTNS_WHOLEDROPDOWN))
        DrawFace(DC, Arrow, Flat, Hot, false, false);
    // A whole drop-down's face spans its arrow part: the glyph goes on top of it.
    if (Edges)
        DrawFace(DC, (B.Style & BTNS_WHOLEDROPDOWN) ? R : Parts.Main, Flat, Hot, Enabled && Pressed, Checked);
    if (HasArrowPart(T, B))
        DrawArrowGlyph(DC, Arrow, Enabled);
    const int Shift = Pressed && Enabled && !(AFlags & TBCDRF_NOOFFSET) ? 1 : 0;
    // A disabled button uses the disabled list when there is one, a hot button the hot list;
    // otherwise the normal list. Hot already implies enabled.
    gdi::HIMAGELIST List = !Enabled && T.DisabledImages ? T.DisabledImages : Hot && T.HotImages ? T.HotImages : T.Images;
    if (List && B.Image >= 0 && B.Image < gdi::ImageList_GetImageCount(List) &&
        Parts.Image.right > Parts.Image.left)
        gdi::ImageList_DrawEx(List, B.Image, DC, Parts.Image.left + Shift, Parts.Image.top + Shift, 0, 0,
                              gdi::CLR_NONE, gdi::CLR_DEFAULT,
                              gdi::ILD_TRANSPARENT | (Enabled || T.DisabledImages ? 0 : gdi::ILD_BLEND50));
    if (!B.Text.empty()) {
        RECT TextRect{Parts.Text.left + Shift, Parts.Text.top + Shift, Parts.Text.right + Shift,
                      Parts.Text.bottom + Shift};
        const bool Beside = IsListText(Wnd, B);
        // Text sits below an image top-aligned, beside it left-aligned and centred vertically, and
        // is centred in both directions when there is no image.
        const bool Below = !Beside && Parts.Image.bottom > Parts.Image.top;
        gdi::SetTextColor(DC, ATextColor);
        gdi::DrawText(DC, B.Text.c_str(), int(B.Text.size()), &TextRect,
                      gdi::DT_SINGLELINE |
                          (Beside ? gdi::DT_LEFT | gdi::DT_VCENTER
                                  : gdi::DT_CENTER | (Below ? gdi::DT_TOP : gdi::DT_VCENTER)));
    }
}

// Sends one custom-draw stage; the bar may be gone afterwards.
LRESULT CustomDraw(HWND Wnd, HDC DC, DWORD AStage, const RECT& ARect, NMTBCUSTOMDRAW& ADraw) {
    // ADraw is reused between stages, so the item fields the parent saw at pre-paint are there
    // again at post-paint.
    ADraw.nmcd.dwDrawStage = AStage;
    ADraw.nmcd.hdc = DC;
    ADraw.nmcd.rc = ARect;
    return NotifyParent(Wnd, ADraw.nmcd.hdr, NM_CUSTOMDRAW);
}

// Draws the buttons the clip touches, each between its custom-draw stages when the parent asked
// for them. Returns false when a notice destroyed the bar.
bool PaintButtons(HWND Wnd, HDC DC, LRESULT AAnswer) {
    // T is read again after every notice, and the loop stops when it is gone.
    const TToolBar* T = StateOf(Wnd);
    for (size_t I = 0; T && I < T->Buttons.size(); ++I) {
        const TButton& B = T->Buttons[I];
        // Buttons outside the clip region are skipped, so a partial repaint draws only what it
        // must.
        if ((B.State & TBSTATE_HIDDEN) || !gdi::RectVisible(DC, &B.Rect))
            continue;
        // Separators are the bar's own: no item stages.
        if (B.Style & BTNS_SEP) {
            PaintButton(Wnd, DC, *T, int(I), CDRF_DODEFAULT, 0);
            continue;
        }
        NMTBCUSTOMDRAW Draw;
        // Default text colour; the parent may change clrText at item pre-paint, and PaintButton
        // uses the result.
        Draw.clrText = GetSysColor((B.State & TBSTATE_ENABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        Draw.rcText = PartsOf(Wnd, *T, B).Text;
        Draw.nmcd.dwItemSpec = UINT_PTR(B.Command);
        Draw.nmcd.uItemState = ItemState(*T, int(I));
        Draw.nmcd.lItemlParam = LPARAM(B.Data);
        const RECT Rect = B.Rect;
        LRESULT Answer = CDRF_DODEFAULT;
        if (AAnswer & CDRF_NOTIFYITEMDRAW) {
            Answer = CustomDraw(Wnd, DC, CDDS_ITEMPREPAINT, Rect, Draw);
            // The bar's state is looked up again, since the parent may have changed or destroyed
            // the bar.
            T = StateOf(Wnd);
            // The notice may have deleted buttons too.
            if (!T || !IsWindow(Wnd))
                return false;
            // Stops when the parent left fewer buttons than the current index.
            if (I >= T->Buttons.size())
                break;
        }
        if (!(Answer & CDRF_SKIPDEFAULT))
            PaintButton(Wnd, DC, *T, int(I), Answer, Draw.clrText);
        // Post-paint gets the rect copied before the pre-paint notice, even if the layout changed
        // since.
        if (Answer & CDRF_NOTIFYPOSTPAINT) {
            CustomDraw(Wnd, DC, CDDS_ITEMPOSTPAINT, Rect, Draw);
            T = StateOf(Wnd);
            if (!T || !IsWindow(Wnd))
                return false;
        }
    }
    return true;
}

void Paint(HWND Wnd, HDC ADC) {
    PAINTSTRUCT PS;
    // WM_PRINTCLIENT passes its DC in W; with none, the window is painted through BeginPaint and
    // EndPaint.
    const HDC DC = ADC ? ADC : BeginPaint(Wnd, &PS);
    RECT C;
    GetClientRect(Wnd, &C);
    NMTBCUSTOMDRAW Draw;
    // One pre-paint notice for the whole client decides whether the bar paints anything and which
    // item and post-paint stages follow.
    const LRESULT Answer = CustomDraw(Wnd, DC, CDDS_PREPAINT, C, Draw);
    if (IsWindow(Wnd) && StateOf(Wnd) && !(Answer & CDRF_SKIPDEFAULT)) {
        TCustomStyleServices* Style = StyleServices();
        const TRect Client(C.left, C.top, C.right, C.bottom);
        // The active style paints the background as ttbToolBarRoot; with no enabled style, or when
        // it draws nothing, the client is filled with the button face colour.
        if (!(Style && Style->Enabled() && Style->DrawElement(DC, ttbToolBarRoot, Client)))
            gdi::FillRect(DC, &C, gdi::GetSysColorBrush(COLOR_BTNFACE));
        const TToolBar* T = StateOf(Wnd);
        // Saving the DC lets the font and background mode set here be undone, so a caller's DC
        // comes back as it was.
        const int Saved = gdi::SaveDC(DC);
        gdi::SelectObject(DC, T->Font ? gdi::HGDIOBJ(T->Font) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
        const bool Alive = PaintButtons(Wnd, DC, Answer);
        gdi::RestoreDC(DC, Saved);
        // Post-paint is sent only if no item notice destroyed the bar.
        if (Alive && (Answer & CDRF_NOTIFYPOSTPAINT)) {
            NMTBCUSTOMDRAW Post;
            CustomDraw(Wnd, DC, CDDS_POSTPAINT, C, Post);
        }
    }
    // EndPaint only pairs with BeginPaint, never with a DC the caller passed in.
    if (!ADC)
        EndPaint(Wnd, &PS);
}

// --- messages -----------------------------------------------------------------------------------

void SetHot(HWND Wnd, TToolBar& T, int AIndex) {
    // Repaints only when the hot button changes, so mouse moves within one button cost nothing.
    if (T.Hot == AIndex)
        return;
    T.Hot = AIndex;
    Invalidate(Wnd);
}

LRESULT MouseMessage(HWND Wnd, TToolBar& T, UINT AMsg, LPARAM L) {
    // Client coordinates, signed, so they go negative while capture reports positions left of or
    // above the bar.
    const POINT P{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
    const int At = ButtonAt(T, P);
    switch (AMsg) {
    case WM_MOUSEMOVE: {
        // TME_LEAVE is asked once per entry; WM_MOUSELEAVE clears Tracking so the next move asks
        // again.
        if (!T.Tracking) {
            TRACKMOUSEEVENT Track;
            Track.dwFlags = TME_LEAVE;
            Track.hwndTrack = Wnd;
            T.Tracking = TrackMouseEvent(&Track) != FALSE;
        }
        // Only enabled non-separators turn hot; anything else, or empty space, clears the hot
        // button.
        const bool Enabled = At >= 0 && (T.Buttons[size_t(At)].State & TBSTATE_ENABLED) &&
                             !(T.Buttons[size_t(At)].Style & BTNS_SEP);
        SetHot(Wnd, T, Enabled ? At : -1);
        // While a press is held, leaving or returning to its button flips PressInside, so the
        // pressed look follows the pointer.
        if (T.Pressed >= 0 && T.PressInside != (At == T.Pressed)) {
            T.PressInside = At == T.Pressed;
            Invalidate(Wnd);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (At < 0)
            return 0;
        const TButton& B = T.Buttons[size_t(At)];
        if ((B.Style & BTNS_SEP) || !(B.State & TBSTATE_ENABLED))
            return 0;
        // A press on the arrow part sends TBN_DROPDOWN at once, without capture or a pressed look,
        // and returns since the bar may be gone.
        if (InArrowPart(T, B, P)) {
            DropDown(Wnd, T, At);
            return 0;
        }
        T.Pressed = At;
        T.PressInside = true;
        // Capture makes the button-up arrive here even when released outside the bar.
        SetCapture(Wnd);
        Invalidate(Wnd);
        return 0;
    }
    case WM_LBUTTONUP: {
        // The press is cleared before Click, so the parent's WM_COMMAND handler sees no press in
        // progress.
        const int Pressed = T.Pressed;
        const bool Inside = T.PressInside && At == Pressed;
        T.Pressed = -1;
        T.PressInside = false;
        if (GetCapture() == Wnd)
            ReleaseCapture();
        // The index is checked against the current count before Click uses it.
        if (Pressed >= 0 && Pressed < int(T.Buttons.size())) {
            Invalidate(Wnd);
            if (Inside)
                Click(Wnd, T, Pressed);
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Appends the copies at AAt, clamped to 0..count. A count of 0 still relayouts and returns TRUE; a
// negative count or no array returns FALSE with no change.
LRESULT AddButtons(HWND Wnd, TToolBar& T, int AAt, int ACount, const TBBUTTON* AButtons) {
    if (!AButtons || ACount < 0)
        return FALSE;
    AAt = std::clamp(AAt, 0, int(T.Buttons.size()));
    std::vector<TButton> Added;
    for (int I = 0; I < ACount; ++I)
        Added.push_back(FromRecord(AButtons[I]));
    T.Buttons.insert(T.Buttons.begin() + AAt, Added.begin(), Added.end());
    Changed(Wnd, T);
    return TRUE;
}

// With TBIF_BYINDEX, W is an index; otherwise it is a command id. Returns nullptr when no button
// matches.
TButton* ButtonByInfo(TToolBar& T, WPARAM W, DWORD AMask) {
    const int Index = (AMask & TBIF_BYINDEX) ? int(W) : IndexOfCommand(T, int(W));
    return Index >= 0 && Index < int(T.Buttons.size()) ? &T.Buttons[size_t(Index)] : nullptr;
}

// Sets or clears one state bit of the first button with ACommand; TRUE whenever the button exists,
// even if nothing changed.
LRESULT SetState(HWND Wnd, TToolBar& T, int ACommand, BYTE ABit, bool AOn) {
    const int I = IndexOfCommand(T, ACommand);
    if (I < 0)
        return FALSE;
    BYTE& State = T.Buttons[size_t(I)].State;
    const BYTE Old = State;
    State = AOn ? BYTE(State | ABit) : BYTE(State & ~ABit);
    // A disabled button cannot stay hot.
    if (ABit == TBSTATE_ENABLED && !AOn && T.Hot == I)
        T.Hot = -1;
    // Relayout only on a real change; TBSTATE_HIDDEN changes the layout.
    if (State != Old)
        Changed(Wnd, T);
    return TRUE;
}

LRESULT Handle(HWND Wnd, TToolBar& T, UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; Paint fills the whole client itself.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_SIZE:
        Changed(Wnd, T);
        return 0;
    case WM_SETFONT:
        // Only the handle is stored; nothing here deletes it.
        T.Font = reinterpret_cast<HFONT>(W);
        // List-style widths follow the text.
        Layout(Wnd, T);
        // A nonzero L asks for a repaint, as WM_SETFONT defines.
        if (L)
            Invalidate(Wnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(T.Font);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return MouseMessage(Wnd, T, AMsg, L);
    case WM_MOUSELEAVE:
        T.Tracking = false;
        SetHot(Wnd, T, -1);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost to another window cancels the press, and no click follows.
        if (reinterpret_cast<HWND>(L) != Wnd && T.Pressed >= 0) {
            T.Pressed = -1;
            T.PressInside = false;
            Invalidate(Wnd);
        }
        return 0;
    // These are accepted and ignored.
    case TB_BUTTONSTRUCTSIZE:
    case TB_AUTOSIZE:
    case TB_SETMAXTEXTROWS:
        return 0;
    case TB_ADDBUTTONSA:
    case TB_ADDBUTTONSW:
        return AddButtons(Wnd, T, int(T.Buttons.size()), int(W), reinterpret_cast<const TBBUTTON*>(L));
    case TB_INSERTBUTTONA:
    case TB_INSERTBUTTONW:
        // A negative index appends.
        return AddButtons(Wnd, T, int(W) < 0 ? int(T.Buttons.size()) : int(W), 1,
                          reinterpret_cast<const TBBUTTON*>(L));
    case TB_DELETEBUTTON:
        // W is a button index; the int test catches values that would be negative.
        if (int(W) < 0 || W >= T.Buttons.size())
            return FALSE;
        T.Buttons.erase(T.Buttons.begin() + int(W));
        // Both indexes may now refer to other buttons, so both are cleared.
        T.Hot = T.Pressed = -1;
        Changed(Wnd, T);
        return TRUE;
    case TB_BUTTONCOUNT:
        return LRESULT(T.Buttons.size());
    case TB_GETBUTTON:
        if (int(W) < 0 || W >= T.Buttons.size() || !L)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(L) = Record(T.Buttons[W]);
        return TRUE;
    case TB_COMMANDTOINDEX:
        return IndexOfCommand(T, int(W));
    case TB_GETITEMRECT:
        if (int(W) < 0 || W >= T.Buttons.size() || !L)
            return FALSE;
        *reinterpret_cast<RECT*>(L) = T.Buttons[W].Rect;
        return TRUE;
    case TB_GETRECT: {
        const int I = IndexOfCommand(T, int(W));
        if (I < 0 || !L)
            return FALSE;
        *reinterpret_cast<RECT*>(L) = T.Buttons[size_t(I)].Rect;
        return TRUE;
    }
    case TB_GETITEMDROPDOWNRECT: {
        if (int(W) < 0 || W >= T.Buttons.size() || !L)
            return FALSE;
        const TButton& B = T.Buttons[W];
        if (!(B.Style & BTNS_DROPDOWN) || !(T.ExStyle & TBSTYLE_EX_DRAWDDARROWS))
            return FALSE;
        *reinterpret_cast<RECT*>(L) = RECT{B.Rect.right - ToolBarDropDownWidth, B.Rect.top, B.Rect.right, B.Rect.bottom};
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* P = reinterpret_cast<const POINT*>(L);
        if (!P)
            return -1;
        const int At = ButtonAt(T, *P);
        // Separators come back as -(index + 1): a separator at index 2 gives -3.
        return At >= 0 ? (T.Buttons[size_t(At)].Style & BTNS_SEP ? -At - 1 : At) : -1;
    }
    case TB_SETSTATE: {
        const int I = IndexOfCommand(T, int(W));
        if (I < 0)
            return FALSE;
        // Replaces the whole state byte with the low byte of L; Hot and Pressed are not adjusted.
        T.Buttons[size_t(I)].State = BYTE(LOWORD(L));
        Changed(Wnd, T);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int I = IndexOfCommand(T, int(W));
        return I < 0 ? -1 : T.Buttons[size_t(I)].State;
    }
    case TB_ENABLEBUTTON:
        return SetState(Wnd, T, int(W), TBSTATE_ENABLED, LOWORD(L) != 0);
    case TB_CHECKBUTTON:
        return SetState(Wnd, T, int(W), TBSTATE_CHECKED, LOWORD(L) != 0);
    case TB_PRESSBUTTON:
        return SetState(Wnd, T, int(W), TBSTATE_PRESSED, LOWORD(L) != 0);
    case TB_HIDEBUTTON:
        return SetState(Wnd, T, int(W), TBSTATE_HIDDEN, LOWORD(L) != 0);
    case TB_INDETERMINATE:
        return SetState(Wnd, T, int(W), TBSTATE_INDETERMINATE, LOWORD(L) != 0);
    case TB_MARKBUTTON:
        return SetState(Wnd, T, int(W), TBSTATE_MARKED, LOWORD(L) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        const int I = IndexOfCommand(T, int(W));
        if (I < 0)
            return 0;
        const BYTE Bit = AMsg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                         : AMsg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                         : AMsg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                      : TBSTATE_HIDDEN;
        return (T.Buttons[size_t(I)].State & Bit) != 0;
    }
    case TB_SETBUTTONSIZE:
        // A zero half keeps that dimension: L = MAKELONG(30, 0) sets the width to 30 and keeps the
        // height.
        if (LOWORD(L) > 0)
            T.ButtonWidth = LOWORD(L);
        if (HIWORD(L) > 0)
            T.ButtonHeight = HIWORD(L);
        Changed(Wnd, T);
        return TRUE;
    case TB_GETBUTTONSIZE:
        // Width in the low word and height in the high word, each cut to 16 bits.
        return MAKELONG(WORD(T.ButtonWidth), WORD(T.ButtonHeight));
    // Accepted with no effect; image sizes come from the image list.
    case TB_SETBITMAPSIZE:
        return TRUE;
    case TB_SETINDENT:
        T.Indent = int(W);
        Changed(Wnd, T);
        return TRUE;
    case TB_GETROWS:
        return T.Rows;
    case TB_SETCMDID: {
        if (int(W) < 0 || W >= T.Buttons.size())
            return FALSE;
        // Commands do not affect the layout, so nothing is redrawn.
        T.Buttons[W].Command = int(L);
        return TRUE;
    }
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
        // Picks the field the message names; the old list is returned, and this bar never destroys
        // lists.
        gdi::HIMAGELIST& Slot = AMsg == TB_SETIMAGELIST      ? T.Images
                                : AMsg == TB_SETHOTIMAGELIST ? T.HotImages
                                                             : T.DisabledImages;
        const gdi::HIMAGELIST Old = Slot;
        Slot = reinterpret_cast<gdi::HIMAGELIST>(L);
        Changed(Wnd, T);
        return reinterpret_cast<LRESULT>(Old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(T.Images);
    case TB_GETHOTIMAGELIST:
        return reinterpret_cast<LRESULT>(T.HotImages);
    case TB_GETDISABLEDIMAGELIST:
        return reinterpret_cast<LRESULT>(T.DisabledImages);
    case TB_SETSTYLE:
        // Replaces the whole window style; Changed applies the list, wrap and flat bits at once.
        SetWindowLong(Wnd, GWL_STYLE, LONG(L));
        Changed(Wnd, T);
        return 0;
    case TB_GETSTYLE:
        return StyleOf(Wnd);
    case TB_SETEXTENDEDSTYLE: {
        const DWORD Old = T.ExStyle;
        // A nonzero W is a mask and only those bits change: ExStyle 0x5, W 0x1 and L 0 give 0x4. W
        // = 0 replaces the whole style with L.
        T.ExStyle = W ? (T.ExStyle & ~DWORD(W)) | (DWORD(L) & DWORD(W)) : DWORD(L);
        Changed(Wnd, T);
        return Old;
    }
    case TB_GETEXTENDEDSTYLE:
        return T.ExStyle;
    case TB_GETHOTITEM:
        return T.Hot;
    case TB_SETHOTITEM: {
        const int Old = T.Hot;
        // An out-of-range W clears the hot button; the previous hot index is returned.
        SetHot(Wnd, T, int(W) >= 0 && W < T.Buttons.size() ? int(W) : -1);
        return Old;
    }
    case TB_GETBUTTONTEXTA:
    case TB_GETBUTTONTEXTW: {
        const int I = IndexOfCommand(T, int(W));
        if (I < 0)
            return -1;
        const std::string& Text = T.Buttons[size_t(I)].Text;
        // With L zero only the length is returned; otherwise the text and its terminating zero are
        // copied.
        if (L)
            std::memcpy(reinterpret_cast<char*>(L), Text.c_str(), Text.size() + 1);
        return LRESULT(Text.size());
    }
    case TB_GETBUTTONINFOA:
    case TB_GETBUTTONINFOW: {
        auto* Info = reinterpret_cast<TBBUTTONINFO*>(L);
        // A null info pointer or no matching button gives -1; otherwise the button's index is
        // returned.
        TButton* B = Info ? ButtonByInfo(T, W, Info->dwMask) : nullptr;
        if (!B)
            return -1;
        if (Info->dwMask & TBIF_COMMAND)
            Info->idCommand = B->Command;
        if (Info->dwMask & TBIF_IMAGE)
            Info->iImage = B->Image;
        if (Info->dwMask & TBIF_STATE)
            Info->fsState = B->State;
        if (Info->dwMask & TBIF_STYLE)
            Info->fsStyle = B->Style;
        if (Info->dwMask & TBIF_LPARAM)
            Info->lParam = B->Data;
        if (Info->dwMask & TBIF_SIZE)
            Info->cx = WORD(B->Rect.right - B->Rect.left);
        if (Info->dwMask & TBIF_TEXT)
            CopyText(B->Text, Info->pszText, Info->cchText);
        return LRESULT(B - T.Buttons.data());
    }
    case TB_SETBUTTONINFOA:
    case TB_SETBUTTONINFOW: {
        const auto* Info = reinterpret_cast<const TBBUTTONINFO*>(L);
        TButton* B = Info ? ButtonByInfo(T, W, Info->dwMask) : nullptr;
        if (!B)
            return FALSE;
        if (Info->dwMask & TBIF_COMMAND)
            B->Command = Info->idCommand;
        if (Info->dwMask & TBIF_IMAGE)
            B->Image = Info->iImage;
        if (Info->dwMask & TBIF_STATE)
            B->State = Info->fsState;
        if (Info->dwMask & TBIF_STYLE)
            B->Style = Info->fsStyle;
        if (Info->dwMask & TBIF_LPARAM)
            B->Data = Info->lParam;
        if (Info->dwMask & TBIF_TEXT)
            B->Text = Info->pszText ? Info->pszText : "";
        // Text, style or state can change widths and visibility, so the bar lays out again.
        Changed(Wnd, T);
        return TRUE;
    }
    default:
        // Any message not handled above goes to DefWindowProc.
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterToolBarClass();
}

// Registers the window class when this unit is initialised.
const rtl::TUnitRegistration Registration("ToolBarControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT ToolBarWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // A notice may destroy the bar while its state is in use further up the stack.
    if (AMsg == WM_DESTROY)
        if (TToolBar* T = StateOf(Wnd))
            T->Pressed = -1;
    return ToolBars().Dispatch(Wnd, AMsg, W, L, Handle);
}

void RegisterToolBarClass() {
    // CS_DBLCLKS lets double clicks arrive as WM_LBUTTONDBLCLK, which MouseMessage treats as a
    // press.
    detail::RegisterControlClass(ToolBarClassName, ToolBarWndProc, CS_DBLCLKS);
}

} // namespace vcl

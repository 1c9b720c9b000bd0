// platform/vcl/StatusBarControl.cpp
// The "msctls_statusbar32" window class: parts, texts, owner-drawn parts and painting.
#include "platform/vcl/StatusBarControl.h"

#include "platform/base/Extents.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vcl {

using namespace win;

namespace {

// One part of the bar. Right is its right edge in client pixels; any negative value makes PartRect
// use the client's right edge instead. Type holds the SBT_* bits from SB_SETTEXT's high byte, Data
// is set only for owner-drawn parts and Text only for the others.
struct TPart {
    int Right = -1;
    std::string Text;
    UINT Type = 0;
    LPARAM Data = 0; // SBT_OWNERDRAW
};

struct TStatus {
    // Starts with one part reaching the right edge, and SB_SETPARTS never shrinks the list to
    // zero, so part 0 is always there for WM_SETTEXT and painting.
    std::vector<TPart> Parts{TPart()};
    TPart Simple;
    bool IsSimple = false;
    // Null until WM_SETFONT; Paint then selects the stock default GUI font instead.
    HFONT Font = nullptr;
};

detail::TWindowStates<TStatus>& Statuses() {
    // A function-local static, so the table is built on first use whatever order the units start
    // up in.
    static detail::TWindowStates<TStatus> States;
    return States;
}

TStatus* StateOf(HWND Wnd) {
    return Statuses().Find(Wnd);
}

RECT ClientOf(HWND Wnd) {
    RECT C;
    GetClientRect(Wnd, &C);
    return C;
}

// Part AIndex runs from the previous part's right edge plus StatusGap to its own right edge.
// Example: rights {100, -1} in a 300 by 20 client give part 0 = (0, 2, 100, 20) and part 1 = (102,
// 2, 300, 20). An index outside the parts fails and leaves ARect untouched.
bool PartRect(HWND Wnd, const TStatus& S, int AIndex, RECT& ARect) {
    if (AIndex < 0 || AIndex >= int(S.Parts.size()))
        return false;
    const RECT C = ClientOf(Wnd);
    auto RightOf = [&](int I) { return S.Parts[I].Right < 0 ? C.right : S.Parts[I].Right; };
    ARect = RECT{AIndex == 0 ? 0 : RightOf(AIndex - 1) + StatusGap, StatusBorderY, RightOf(AIndex), C.bottom};
    return true;
}

// Left, centre and right pieces at the text's first two tabs.
void DrawPartText(HDC DC, const std::string& AText, RECT R, UINT AType) {
    // A two-pixel inset on each side keeps the text off the bevel.
    R.left += 2;
    R.right -= 2;
    const UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    if (AType & SBT_NOTABPARSING) {
        gdi::DrawText(DC, AText.c_str(), int(AText.size()), &R, Flags | gdi::DT_LEFT);
        return;
    }
    // Only the first two tabs split: "a\tb\tc\td" gives "a", "b" and "c\td", with the third tab
    // kept in the right piece. Each piece is drawn across the whole rectangle with its own
    // alignment, so long pieces can overlap.
    std::string Pieces[3];
    int Piece = 0;
    for (const char C : AText) {
        if (C == '\t' && Piece < 2)
            ++Piece;
        else
            Pieces[Piece] += C;
    }
    const UINT Align[3] = {gdi::DT_LEFT, gdi::DT_CENTER, gdi::DT_RIGHT};
    // Empty pieces are skipped, so "\tX" draws only a centred "X".
    for (int I = 0; I < 3; ++I)
        if (!Pieces[I].empty())
            gdi::DrawText(DC, Pieces[I].c_str(), int(Pieces[I].size()), &R, Flags | Align[I]);
}

void DrawPart(HWND Wnd, HDC DC, const TPart& APart, int AIndex, RECT R, bool AStyled) {
    TCustomStyleServices* Style = StyleServices();
    if (!(APart.Type & SBT_NOBORDERS)) {
        // The style element is tried first; the plain edge is drawn only when styling is off or
        // the style declines the element.
        if (!(AStyled && Style->DrawElement(DC, tsPane, TRect(R.left, R.top, R.right, R.bottom))))
            gdi::DrawEdge(DC, &R, (APart.Type & SBT_POPOUT) ? gdi::BDR_RAISEDINNER : gdi::BDR_SUNKENOUTER,
                          gdi::BF_RECT);
    }
    // The content area is inset by one pixel so neither the owner's drawing nor the text covers
    // the edge.
    R = RECT{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
    if (APart.Type & SBT_OWNERDRAW) {
        const HWND Parent = GetParent(Wnd);
        // Without a parent, an owner-drawn part gets its bevel but nothing inside.
        if (!Parent)
            return;
        DRAWITEMSTRUCT Item;
        Item.CtlID = UINT(GetWindowLongPtr(Wnd, GWLP_ID));
        Item.itemID = UINT(AIndex);
        Item.itemAction = ODA_DRAWENTIRE;
        Item.hwndItem = Wnd;
        Item.hDC = DC;
        Item.rcItem = R;
        Item.itemData = ULONG_PTR(APart.Data);
        // Sent synchronously; the parent's handler may change the parts or destroy the bar before
        // it returns, which Paint checks for.
        SendMessage(Parent, WM_DRAWITEM, WPARAM(Item.CtlID), reinterpret_cast<LPARAM>(&Item));
        return;
    }
    DrawPartText(DC, APart.Text, R, APart.Type);
}

void Paint(HWND Wnd, HDC ADC) {
    PAINTSTRUCT PS;
    // A DC passed in (WM_PRINTCLIENT, or a caller painting through WM_PAINT) is drawn into
    // directly; otherwise BeginPaint and EndPaint bracket the work.
    const HDC DC = ADC ? ADC : BeginPaint(Wnd, &PS);
    TStatus* S = StateOf(Wnd);
    const RECT C = ClientOf(Wnd);
    TCustomStyleServices* Style = StyleServices();
    const bool Styled = Style && Style->Enabled();
    const TRect Client(C.left, C.top, C.right, C.bottom);
    if (!(Styled && Style->DrawElement(DC, tsStatusRoot, Client)))
        gdi::FillRect(DC, &C, gdi::GetSysColorBrush(COLOR_BTNFACE));
    if (S) {
        // SaveDC and RestoreDC keep the font, background mode and text colour chosen here out of a
        // caller's DC.
        const int Saved = gdi::SaveDC(DC);
        gdi::SelectObject(DC, S->Font ? gdi::HGDIOBJ(S->Font) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
        gdi::SetBkMode(DC, gdi::TRANSPARENT);
        gdi::SetTextColor(DC, Styled ? ColorToRGB(Style->GetStyleFontColor(sfStatusPanelTextNormal))
                                     : GetSysColor(COLOR_BTNTEXT));
        // In simple mode only the simple text is drawn; the parts are kept and come back when
        // SB_SIMPLE turns the mode off.
        if (S->IsSimple) {
            RECT R{StatusBorderX, StatusBorderY, C.right, C.bottom};
            DrawPart(Wnd, DC, S->Simple, SB_SIMPLEID, R, Styled);
        } else {
            const bool Grip = (GetWindowLong(Wnd, GWL_STYLE) & SBARS_SIZEGRIP) != 0;
            // A part's owner may destroy the bar from WM_DRAWITEM.
            for (int I = 0; I < int(S->Parts.size()); ++I) {
                RECT R;
                if (!PartRect(Wnd, *S, I, R) || R.right <= R.left)
                    continue;
                // The grip covers the end of the bar: text there would be hidden under it.
                if (Grip)
                    R.right = std::min<LONG>(R.right, C.right - GetSystemMetrics(SM_CXVSCROLL));
                // Copied, not referenced, because a WM_DRAWITEM handler may resize Parts or free
                // the state while the part is being drawn.
                const TPart Part = S->Parts[I];
                DrawPart(Wnd, DC, Part, I, R, Styled);
                // Looked up again after each part: if the bar was destroyed its state is gone and
                // the loop stops. The loop bound is also reread, so parts changed mid-loop are
                // honoured.
                S = StateOf(Wnd);
                if (!S)
                    break;
            }
        }
        gdi::RestoreDC(DC, Saved);
    }
    // IsWindow guards against a bar destroyed by an owner-draw handler during the loop.
    if (IsWindow(Wnd) && (GetWindowLong(Wnd, GWL_STYLE) & SBARS_SIZEGRIP)) {
        const int G = GetSystemMetrics(SM_CXVSCROLL);
        RECT Grip{C.right - G, C.bottom - G, C.right, C.bottom};
        if (!(Styled && Style->DrawElement(DC, tsGripper, TRect(Grip.left, Grip.top, Grip.right, Grip.bottom))))
            gdi::DrawFrameControl(DC, &Grip, gdi::DFC_SCROLL, gdi::DFCS_SCROLLSIZEGRIP);
    }
    if (!ADC)
        EndPaint(Wnd, &PS);
}

// SB_SIMPLEID (255) always selects the simple text, so with 256 parts the last one cannot be
// addressed by index. Other indexes past the last part give null.
TPart* PartOf(TStatus& S, UINT APart) {
    if (APart == SB_SIMPLEID)
        return &S.Simple;
    return APart < S.Parts.size() ? &S.Parts[APart] : nullptr;
}

// Owner-drawn parts answer their stored lParam. Otherwise the text and its terminating zero are
// copied when a buffer is given, so it must hold size + 1 bytes, and the answer packs length and
// type: "Ready" with SBT_POPOUT gives MAKELONG(5, 0x0200).
LRESULT TextAnswer(const TPart& APart, char* ABuffer) {
    if (APart.Type & SBT_OWNERDRAW)
        return APart.Data;
    if (ABuffer)
        std::memcpy(ABuffer, APart.Text.c_str(), APart.Text.size() + 1);
    return MAKELONG(WORD(APart.Text.size()), WORD(APart.Type));
}

LRESULT Handle(HWND Wnd, TStatus& S, UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_ERASEBKGND:
        // Claiming the erase is done leaves all background drawing to Paint, avoiding a separate
        // erase before each paint.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(Wnd, reinterpret_cast<HDC>(W));
        return 0;
    case WM_SIZE:
        // Parts with a -1 edge and the grip depend on the client width, so the whole client is
        // repainted.
        InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        S.Font = reinterpret_cast<HFONT>(W);
        if (L)
            InvalidateRect(Wnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(S.Font);
    case WM_SETTEXT:
        // Sets part 0's text with a cleared type, then still passes the message on so the window's
        // own text matches.
        S.Parts[0].Text = L ? reinterpret_cast<const char*>(L) : "";
        S.Parts[0].Type = 0;
        InvalidateRect(Wnd, nullptr, FALSE);
        return DefWindowProc(Wnd, AMsg, W, L);
    case SB_SETPARTS: {
        // Rejects zero parts, more than 256, or a null array. Surviving parts keep their texts and
        // types; added parts start empty; parts beyond the new count are dropped.
        if (W == 0 || W > 256 || !L)
            return FALSE;
        const int* Rights = reinterpret_cast<const int*>(L);
        S.Parts.resize(W);
        // Kept in the coordinate range, so painting can subtract and add edges freely.
        for (WPARAM I = 0; I < W; ++I)
            S.Parts[I].Right = win::ClampCoordinate(Rights[I]);
        InvalidateRect(Wnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETPARTS: {
        // At most W edges are copied into a smaller buffer, and the part count is answered
        // regardless, so a null array works as a count query.
        if (int* Rights = reinterpret_cast<int*>(L))
            for (size_t I = 0; I < std::min<size_t>(W, S.Parts.size()); ++I)
                Rights[I] = S.Parts[I].Right;
        return LRESULT(S.Parts.size());
    }
    case SB_GETBORDERS: {
        // B must hold three ints: the horizontal border, the vertical border and the gap.
        if (int* B = reinterpret_cast<int*>(L)) {
            B[0] = StatusBorderX;
            B[1] = StatusBorderY;
            B[2] = StatusGap;
            return TRUE;
        }
        return FALSE;
    }
    case SB_GETRECT: {
        RECT R;
        if (!L || !PartRect(Wnd, S, int(W), R))
            return FALSE;
        *reinterpret_cast<RECT*>(L) = R;
        return TRUE;
    }
    case SB_SETTEXTA:
    case SB_SETTEXTW: {
        // The low byte picks the part and the high byte is the SBT_* type: wParam 0x0201 sets part
        // 1 with SBT_POPOUT.
        TPart* Part = PartOf(S, UINT(W & 0xFF));
        if (!Part)
            return FALSE;
        Part->Type = UINT(W & 0xFF00);
        if (Part->Type & SBT_OWNERDRAW) {
            Part->Data = L;
            Part->Text.clear();
        } else {
            Part->Data = 0;
            Part->Text = L ? reinterpret_cast<const char*>(L) : "";
        }
        InvalidateRect(Wnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTLENGTHW: {
        const TPart* Part = PartOf(S, UINT(W & 0xFF));
        if (!Part)
            return 0;
        // The length messages pass no buffer, so they only report.
        const bool Copy = AMsg == SB_GETTEXTA || AMsg == SB_GETTEXTW;
        return TextAnswer(*Part, Copy ? reinterpret_cast<char*>(L) : nullptr);
    }
    case SB_SIMPLE:
        // Repaints only when the mode actually changes.
        if (S.IsSimple != (W != 0)) {
            S.IsSimple = W != 0;
            InvalidateRect(Wnd, nullptr, FALSE);
        }
        return 0;
    case SB_ISSIMPLE:
        return S.IsSimple;
    // Accepted and ignored: the bar's height is whatever the client gives it.
    case SB_SETMINHEIGHT:
        return 0;
    default:
        return DefWindowProc(Wnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    RegisterStatusBarClass();
}

const rtl::TUnitRegistration Registration("StatusBarControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT StatusBarWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    // Every message reaches Handle through the state table, which supplies the window's TStatus.
    return Statuses().Dispatch(Wnd, AMsg, W, L, Handle);
}

void RegisterStatusBarClass() {
    // CS_HREDRAW and CS_VREDRAW repaint the whole bar on any resize, since part edges and the grip
    // follow the client width.
    detail::RegisterControlClass(StatusClassName, StatusBarWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace vcl

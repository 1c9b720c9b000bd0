// platform/vcl/Styles.cpp: style services and the style manager
#include "platform/vcl/Styles.h"

#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace vcl {

// --- TCustomStyleServices

bool TCustomStyleServices::Enabled() const {
    // System styles follow the manager's theme flag, so switching the theme off disables them and
    // gives classic drawing; custom styles report enabled unconditionally.
    return IsSystemStyle() ? TStyleManager::SystemThemeEnabled() : true;
}

// The base draws nothing and reports false, which tells callers to fall back to their own
// system-colour drawing.
bool TCustomStyleServices::DrawElement(win::HDC, const TThemedElementDetails&, const TRect&, const TRect*,
                                       int) {
    return false;
}

bool TCustomStyleServices::GetElementSize(win::HDC, const TThemedElementDetails& ADetails, TElementSize,
                                          TSize& ASize, int ADpi) {
    // Only button parts 2 and 3 get a size; every other element returns false and leaves ASize
    // untouched.
    const bool Box = ADetails.Element == teButton && (ADetails.Part == 2 || ADetails.Part == 3);
    if (!Box)
        return false;
    // ADpi of 0 or below is treated as 96, giving 13 pixels; at 192 DPI the side is MulDiv(13,
    // 192, 96) = 26.
    const int Side = rtl::MulDiv(13, ADpi > 0 ? ADpi : 96, 96);
    ASize = TSize{Side, Side};
    return true;
}

bool TCustomStyleServices::GetElementColor(const TThemedElementDetails&, TElementColor, TColor&) {
    return false;
}

TColor TCustomStyleServices::GetSystemColor(TColor AColor) {
    return AColor;
}

TColor TCustomStyleServices::GetStyleColor(TStyleColor) {
    return clNone;
}

TColor TCustomStyleServices::GetStyleFontColor(TStyleFont) {
    return clNone;
}

namespace {

// Skips empty or inverted rectangles and creates and deletes a brush on each call, so no GDI
// object outlives it.
void FillSolid(win::HDC DC, int L, int T, int R, int B, TColor AColor) {
    if (R <= L || B <= T)
        return;
    win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(ColorToRGB(AColor)));
    const win::RECT Rc{L, T, R, B};
    gdi::FillRect(DC, &Rc, Brush);
    gdi::DeleteObject(Brush);
}

} // namespace

// Each ring is one pixel wide: outer first, then inner, and the rectangle shrinks after every ring
// that is drawn. For example, a 10x10 rectangle with raised outer and inner rings and all four
// sides draws the outer ring on the edge pixels, the inner ring just inside it, and leaves a
// content rectangle of (2,2)-(8,8).
bool TCustomStyleServices::DrawEdge(win::HDC DC, const TThemedElementDetails&, const TRect& ARect,
                                    win::UINT AEdges, win::UINT AFlags, TRect* AContentRect) {
    // The classic rings in this style's colours.
    struct TRing {
        TColor TopLeft = clNone, BottomRight = clNone;
    } Outer, Inner;
    if (AEdges & gdi::BDR_RAISEDOUTER)
        Outer = {GetSystemColor(cl3DLight), GetSystemColor(cl3DDkShadow)};
    else if (AEdges & gdi::BDR_SUNKENOUTER)
        Outer = {GetSystemColor(clBtnShadow), GetSystemColor(clBtnHighlight)};
    if (AEdges & gdi::BDR_RAISEDINNER)
        Inner = {GetSystemColor(clBtnHighlight), GetSystemColor(clBtnShadow)};
    else if (AEdges & gdi::BDR_SUNKENINNER)
        Inner = {GetSystemColor(cl3DDkShadow), GetSystemColor(cl3DLight)};
    // BF_SOFT swaps only the top-left colours, and only when both rings exist.
    if ((AFlags & gdi::BF_SOFT) && Outer.TopLeft != clNone && Inner.TopLeft != clNone)
        std::swap(Outer.TopLeft, Inner.TopLeft);
    TRect R = ARect;
    for (const TRing* Ring : {&Outer, &Inner}) {
        // An absent ring is skipped before the shrink step, so it takes no pixels.
        if (Ring->TopLeft == clNone)
            continue;
        if (AFlags & gdi::BF_TOP)
            FillSolid(DC, R.Left, R.Top, R.Right, R.Top + 1, Ring->TopLeft);
        if (AFlags & gdi::BF_LEFT)
            FillSolid(DC, R.Left, R.Top, R.Left + 1, R.Bottom, Ring->TopLeft);
        if (AFlags & gdi::BF_RIGHT)
            FillSolid(DC, R.Right - 1, R.Top, R.Right, R.Bottom, Ring->BottomRight);
        if (AFlags & gdi::BF_BOTTOM)
            FillSolid(DC, R.Left, R.Bottom - 1, R.Right, R.Bottom, Ring->BottomRight);
        R = TRect(R.Left + ((AFlags & gdi::BF_LEFT) ? 1 : 0), R.Top + ((AFlags & gdi::BF_TOP) ? 1 : 0),
                  R.Right - ((AFlags & gdi::BF_RIGHT) ? 1 : 0),
                  R.Bottom - ((AFlags & gdi::BF_BOTTOM) ? 1 : 0));
    }
    // The middle is filled inside the already shrunk rectangle, so it never covers the rings.
    if (AFlags & gdi::BF_MIDDLE)
        FillSolid(DC, R.Left, R.Top, R.Right, R.Bottom, GetSystemColor(clBtnFace));
    if (AContentRect)
        *AContentRect = R;
    return true;
}

bool TCustomStyleServices::DrawText(win::HDC DC, const TThemedElementDetails& ADetails,
                                    const std::string& AText, TRect& ARect, win::UINT AFlags, TColor AColor) {
    TColor Color = AColor;
    // Colour priority: the explicit AColor, then the element's text colour, then the style's
    // mapped clBtnText.
    if (Color == clNone && !GetElementColor(ADetails, ecTextColor, Color))
        Color = GetSystemColor(clBtnText);
    const win::COLORREF OldColor = gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Color)));
    // Transparent mode keeps the background the caller painted; both DC settings are put back
    // after drawing.
    const int OldMode = gdi::SetBkMode(DC, gdi::TRANSPARENT);
    win::RECT R = ARect;
    const int Height = gdi::DrawText(DC, AText.c_str(), int(AText.size()), &R, AFlags);
    gdi::SetBkMode(DC, OldMode);
    gdi::SetTextColor(DC, OldColor);
    // ARect is written back only for DT_CALCRECT, where DrawText measured rather than drew.
    if (AFlags & gdi::DT_CALCRECT)
        ARect = R;
    // DrawText returns 0 on failure; empty text still counts as success.
    return Height != 0 || AText.empty();
}

bool TCustomStyleServices::HasTransparentParts(const TThemedElementDetails&) {
    return false;
}

bool TCustomStyleServices::DrawParentBackground(win::HWND Wnd, win::HDC DC,
                                                const TThemedElementDetails* ADetails,
                                                bool AOnlyIfTransparent, const TRect* ABounds) {
    // Without ADetails the transparency check is skipped and the parent is always painted.
    if (AOnlyIfTransparent && ADetails && !HasTransparentParts(*ADetails))
        return false;
    const win::HWND Parent = win::GetParent(Wnd);
    // Only child windows have a parent surface to borrow; top-level windows return false.
    if (!Parent || !(win::GetWindowLong(Wnd, win::GWL_STYLE) & win::WS_CHILD))
        return false;
    // The window's client origin in the parent's client area.
    win::POINT Offset{0, 0};
    win::MapWindowPoints(Wnd, Parent, &Offset, 1);
    const int Saved = gdi::SaveDC(DC);
    // Shifting the origin by the negative offset puts the parent's client coordinates where the
    // window sits: for a child at (20,30) in its parent, parent pixel (20,30) lands at DC (0,0).
    gdi::OffsetViewportOrgEx(DC, -Offset.x, -Offset.y, nullptr);
    win::RECT ParentClient;
    win::GetClientRect(Parent, &ParentClient);
    // After the shift, logical coordinates are the parent's client coordinates, so this clip keeps
    // the parent from drawing outside its own client area.
    gdi::IntersectClipRect(DC, ParentClient.left, ParentClient.top, ParentClient.right, ParentClient.bottom);
    // ABounds is in the window's client coordinates, so adding Offset converts it to the parent's
    // coordinates, which are now the DC's logical ones.
    if (ABounds)
        gdi::IntersectClipRect(DC, ABounds->Left + Offset.x, ABounds->Top + Offset.y,
                               ABounds->Right + Offset.x, ABounds->Bottom + Offset.y);
    // Created after the clip changes, this restores the DC on every exit path, including
    // exceptions from the paint messages.
    const rtl::TScopeExit RestoreDC([DC, Saved] { gdi::RestoreDC(DC, Saved); });
    // For a control, csPaintCopy is set only while the two paint messages run; the guard clears it
    // even if painting throws.
    if (TWinControl* Control = TWinControl::FindControl(Parent)) {
        TControlState S = Control->GetControlState();
        S.Include(csPaintCopy);
        Control->SetControlState(S);
        const rtl::TScopeExit EndCopy([Control] {
            TControlState S = Control->GetControlState();
            S.Exclude(csPaintCopy);
            Control->SetControlState(S);
        });
        Control->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
        Control->Perform(win::WM_PAINT, win::WPARAM(DC), 0);
    } else {
        // A parent that is not a control is asked to erase and then print its client area into DC.
        win::SendMessage(Parent, win::WM_ERASEBKGND, win::WPARAM(DC), 0);
        win::SendMessage(Parent, win::WM_PRINTCLIENT, win::WPARAM(DC), win::PRF_CLIENT);
    }
    return true;
}

// --- TStyleManager

namespace {

struct TStyleState {
    // Owns every registered style; System and Active point into this vector and must not outlive
    // their entries.
    std::vector<std::unique_ptr<TCustomStyleServices>> Styles;
    TCustomStyleServices* System = nullptr;
    TCustomStyleServices* Active = nullptr;
    bool ThemeEnabled = true;
    // Bumped on every look change; see ApplyStyleChange and SetSystemThemeEnabled.
    unsigned long long Generation = 0;
    TCustomStyleEngine Engine;
};

// Never destroyed: controls freed during shut-down still ask for their style.
TStyleState& State() {
    // Built once on first use: the system style goes in first and starts active, and the dark
    // style is registered after it.
    static TStyleState* S = [] {
        auto* State = new TStyleState;
        State->Styles.push_back(CreateSystemStyle());
        State->System = State->Styles.back().get();
        State->Active = State->System;
        State->Styles.push_back(CreateDarkStyle());
        return State;
    }();
    return *S;
}

// Names compare case-insensitively by upper-casing both sides.
bool SameName(const std::string& A, const std::string& B) {
    return rtl::UpperCase(A) == rtl::UpperCase(B);
}

// A snapshot taken before any message is sent: each top-level window, followed by the windows
// EnumChildWindows reports for it.
std::vector<win::HWND> AllWindows() {
    std::vector<win::HWND> Result;
    std::vector<win::HWND> TopLevel;
    win::EnumWindows([&](win::HWND W) {
        TopLevel.push_back(W);
        return win::TRUE;
    });
    for (win::HWND Top : TopLevel) {
        Result.push_back(Top);
        win::EnumChildWindows(Top, [&](win::HWND W) {
            Result.push_back(W);
            return win::TRUE;
        });
    }
    return Result;
}

// Hooks first (they paint what follows), then the news, then one synchronous repaint.
void ApplyStyleChange() {
    // Bumped before hooks and notifications run, so anything drawn during them already sees the
    // new generation.
    ++State().Generation;
    State().Engine.UpdateAllHooks();
    // Windows in the snapshot may have been destroyed by earlier handlers, hence the IsWindow
    // check; only windows belonging to controls get CM_STYLECHANGED.
    for (win::HWND W : AllWindows())
        if (win::IsWindow(W) && TWinControl::FindControl(W))
            win::SendMessage(W, win::CM_STYLECHANGED, 0, 0);
    // RDW_UPDATENOW makes the repaint finish before SetStyle returns.
    win::RedrawWindow(nullptr, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
}

} // namespace

bool TStyleManager::IsCustomStyleActive() {
    return !State().Active->IsSystemStyle();
}

TCustomStyleServices* TStyleManager::ActiveStyle() {
    return State().Active;
}

TCustomStyleServices* TStyleManager::SystemStyle() {
    return State().System;
}

// A null style is ignored. On a duplicate name the exception is thrown before the move, so the
// rejected style is freed along with the parameter.
void TStyleManager::RegisterStyle(std::unique_ptr<TCustomStyleServices> AStyle) {
    if (!AStyle)
        return;
    if (FindStyle(AStyle->Name()))
        throw ECustomStyleException("Style '" + AStyle->Name() + "' already registered");
    State().Styles.push_back(std::move(AStyle));
}

void TStyleManager::UnRegisterStyle(TCustomStyleServices* AStyle) {
    TStyleState& S = State();
    // Null and the system style are ignored; the system style stays registered.
    if (!AStyle || AStyle == S.System)
        return;
    // Switching away first keeps Active from pointing at a freed style.
    if (S.Active == AStyle)
        SetStyle(S.System);
    auto It =
        std::find_if(S.Styles.begin(), S.Styles.end(), [&](const auto& P) { return P.get() == AStyle; });
    if (It != S.Styles.end())
        S.Styles.erase(It);
}

// Returns the first case-insensitive match in registration order.
TCustomStyleServices* TStyleManager::FindStyle(const std::string& AName) {
    for (const auto& Style : State().Styles)
        if (SameName(Style->Name(), AName))
            return Style.get();
    return nullptr;
}

std::vector<std::string> TStyleManager::StyleNames() {
    std::vector<std::string> Result;
    for (const auto& Style : State().Styles)
        Result.push_back(Style->Name());
    return Result;
}

void TStyleManager::SetStyle(const std::string& AName) {
    TCustomStyleServices* Style = FindStyle(AName);
    if (!Style)
        throw ECustomStyleException("Style '" + AName + "' not found");
    SetStyle(Style);
}

void TStyleManager::SetStyle(TCustomStyleServices* AStyle) {
    TStyleState& S = State();
    // Null, or the style already active, changes nothing: no generation bump and no repaint.
    if (!AStyle || AStyle == S.Active)
        return;
    S.Active = AStyle;
    ApplyStyleChange();
}

unsigned long long TStyleManager::Generation() {
    return State().Generation;
}

bool TStyleManager::SystemThemeEnabled() {
    return State().ThemeEnabled;
}

void TStyleManager::SetSystemThemeEnabled(bool AValue) {
    TStyleState& S = State();
    if (S.ThemeEnabled == AValue)
        return;
    S.ThemeEnabled = AValue;
    // The generation changes even while a custom style is active, but a repaint happens only when
    // the system style is what's shown.
    ++S.Generation;
    if (!IsCustomStyleActive())
        ApplyStyleChange();
}

TCustomStyleEngine& TStyleManager::Engine() {
    return State().Engine;
}

TCustomStyleServices* StyleServices(const TControl* AControl) {
    // A control's non-empty style name is looked up first; an unknown name falls back to the
    // active style.
    if (AControl && !AControl->GetStyleName().empty())
        if (TCustomStyleServices* Named = TStyleManager::FindStyle(AControl->GetStyleName()))
            return Named;
    return TStyleManager::ActiveStyle();
}

} // namespace vcl

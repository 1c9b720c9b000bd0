// zephra/ZPControlCapture.cpp: painting controls into bitmaps as they look on screen
#include "zephra/ZPControlCapture.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/OSVersion.h"
#include "platform/win/Windows.h"
#include "zephra/ZPTypes.h"

#include <string_view>
#include <utility>

namespace zephra {

win::HDC CurDC = nullptr;

namespace {

// Standard controls the capture paints in their own ways. They belong to the platform's control
// library and are told apart along the class chain, so the kit names no class it does not link.
enum class TCaptureClass { Other, Edit, Memo, ListBox, ComboBox, ComboBoxEx, ListView, TreeView, ScrollBox, ScrollBar };

bool DescendsFrom(const vcl::TControl* AControl, std::string_view AClassName) {
    for (rtl::TClass C = AControl->ClassType(); C; C = C->Parent)
        if (C->Name == AClassName)
            return true;
    return false;
}

TCaptureClass CaptureClassOf(const vcl::TControl* AControl) {
    // Memo before edit: a memo is an edit too.
    static constexpr std::pair<std::string_view, TCaptureClass> Classes[] = {
        {"TCustomMemo", TCaptureClass::Memo},         {"TCustomEdit", TCaptureClass::Edit},
        {"TCustomListBox", TCaptureClass::ListBox},   {"TCustomComboBoxEx", TCaptureClass::ComboBoxEx},
        {"TCustomComboBox", TCaptureClass::ComboBox}, {"TCustomListView", TCaptureClass::ListView},
        {"TCustomTreeView", TCaptureClass::TreeView}, {"TScrollBox", TCaptureClass::ScrollBox},
        {"TScrollBar", TCaptureClass::ScrollBar},
    };
    for (const auto& [Name, Class] : Classes)
        if (DescendsFrom(AControl, Name))
            return Class;
    return TCaptureClass::Other;
}

bool IsFocused(vcl::TControl* AControl) {
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    return Win && Win->HandleAllocated() && win::GetFocus() == Win->GetHandle();
}

// Marks the control as painting a copy for the scope; the mark it had before comes back.
class TPaintCopyMark {
public:
    explicit TPaintCopyMark(vcl::TControl* AControl)
        : FControl(AControl), FHad(AControl->GetControlState().Contains(vcl::csPaintCopy)) {
        AControl->SetControlState(AControl->GetControlState().Include(vcl::csPaintCopy));
    }
    ~TPaintCopyMark() {
        if (!FHad)
            FControl->SetControlState(FControl->GetControlState().Exclude(vcl::csPaintCopy));
    }

private:
    vcl::TControl* FControl;
    bool FHad;
};

void Outline(win::HDC DC, const vcl::TRect& R, vcl::TColor AColor) {
    const win::HPEN Pen = gdi::CreatePen(gdi::PS_SOLID, 1, win::COLORREF(vcl::ColorToRGB(AColor)));
    const win::HGDIOBJ OldPen = gdi::SelectObject(DC, Pen);
    const win::HGDIOBJ OldBrush = gdi::SelectObject(DC, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::Rectangle(DC, R.Left, R.Top, R.Right, R.Bottom);
    gdi::SelectObject(DC, OldBrush);
    gdi::SelectObject(DC, OldPen);
    gdi::DeleteObject(Pen);
}

void FillColor(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TColor AColor) {
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->FillRect(ARect);
}

} // namespace

// ---- Probes -----------------------------------------------------------------------------------

namespace {
win::OSVERSIONINFOW ReportedVersion() {
    win::OSVERSIONINFOW Info;
    win::GetVersionExW(&Info);
    return Info;
}
} // namespace

bool IsWindos8Plus() {
    const auto V = ReportedVersion();
    return V.dwMajorVersion > 6 || (V.dwMajorVersion == 6 && V.dwMinorVersion >= 2);
}

bool IsWindows10Plus() {
    return ReportedVersion().dwMajorVersion > 9;
}

int GetWindows10BuildNumber() {
    if (const int Build = win::TOSVersion::Build())
        return Build;
    win::OSVERSIONINFOEXW Info;
    return win::GetVersionExW(&Info) ? int(Info.dwBuildNumber) : 0;
}

bool IsWindows11() {
    return IsWindows10Plus() && GetWindows10BuildNumber() > 21999;
}

// ---- Themed painters --------------------------------------------------------------------------

void DrawThemeBorderW11(win::HDC DC, const vcl::TRect& R) {
    Outline(DC, R, vcl::TColor(0x908782));
    Outline(DC, vcl::TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, vcl::clWindow);
}

void DrawThemeBorderBackgroundW11(win::HDC DC, const vcl::TRect& R) {
    Outline(DC, R, vcl::clBtnFace);
    Outline(DC, vcl::TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, vcl::clWindow);
}

bool CanDrawThemeBorder(vcl::TControl* AControl) {
    if (IsCustomStyle(AControl))
        return true;
    return vcl::StyleServices(AControl)->Enabled() && IsWindos8Plus();
}

void DrawThemeBorder(win::HDC DC, const vcl::TRect& R, vcl::TControl* AControl) {
    vcl::StyleServices(AControl)->DrawElement(DC, vcl::teEditBorderNoScrollNormal, R);
}

void DrawThemeEditBorder(win::HDC DC, const vcl::TRect& R, bool AFocused, vcl::TControl* AControl) {
    vcl::StyleServices(AControl)->DrawElement(
        DC, AFocused ? vcl::teEditBorderNoScrollFocused : vcl::teEditBorderNoScrollNormal, R);
}

void DrawThemeMemoBorderW11(win::HDC DC, const vcl::TRect& R, bool AFocused) {
    DrawThemeBorderBackgroundW11(DC, R);
    DrawThemeEditBorder(DC, R, AFocused, nullptr);
}

void DrawTabFrame(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    vcl::TCustomStyleServices* Style = vcl::StyleServices(AControl);
    if (Style->Enabled())
        Style->DrawElement(ACanvas->GetHandle(), vcl::ttPane, ARect);
    else
        FillColor(ACanvas, ARect, vcl::clBtnFace);
}

void DrawTabBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    // The pane's own border falls outside the rectangle.
    DrawTabFrame(ACanvas, vcl::TRect{ARect.Left - 6, ARect.Top - 6, ARect.Right + 6, ARect.Bottom + 6}, AControl);
}

void DrawFormBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    if (IsCustomStyle(AControl))
        vcl::StyleServices(AControl)->DrawElement(ACanvas->GetHandle(), vcl::GetElementDetails(vcl::teWindow, 0, 0),
                                                  ARect);
    else
        FillColor(ACanvas, ARect, vcl::clBtnFace);
}

// ---- Geometry ---------------------------------------------------------------------------------

vcl::TPoint GetClientOrigin(vcl::TControl* AControl) {
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    if (!Win)
        return {0, 0};
    const vcl::TPoint Client = Win->GetClientOrigin();
    win::RECT Outer{};
    win::GetWindowRect(Win->GetHandle(), &Outer);
    return {Client.X - Outer.left, Client.Y - Outer.top};
}

bool HasBorder(win::HWND AHandle) {
    return (win::GetWindowLongPtr(AHandle, win::GWL_STYLE) & win::WS_BORDER) != 0 ||
           (win::GetWindowLongPtr(AHandle, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE) != 0;
}

// ---- Parent image -----------------------------------------------------------------------------

void ZPControls::GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ADest) {
    if (!AControl || !AControl->GetParent())
        return;
    vcl::TWinControl* Parent = AControl->GetParent();
    const win::HDC DC = ADest->GetHandle();
    const bool TabSheet = DescendsFrom(Parent, "TTabPage") || DescendsFrom(Parent, "TTabControl") ||
                          (Parent->GetParent() && DescendsFrom(Parent->GetParent(), "TTabbedNotebook"));
    if (vcl::StyleServices(AControl)->Enabled() && TabSheet) {
        DrawTabFrame(ADest,
                     vcl::TRect{-Parent->GetLeft(), -Parent->GetTop(), Parent->GetClientWidth() + Parent->GetLeft(),
                                Parent->GetClientHeight() + Parent->GetTop()},
                     Parent);
        return;
    }
    TPaintCopyMark Mark(Parent);
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    gdi::OffsetViewportOrgEx(DC, -AControl->GetLeft(), -AControl->GetTop(), nullptr);
    gdi::IntersectClipRect(DC, 0, 0, Parent->GetClientWidth(), Parent->GetClientHeight());
    Parent->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
    if (!dynamic_cast<vcl::TCustomForm*>(Parent))
        Parent->PaintWindow(DC);
    const vcl::TRect Own = AControl->GetBoundsRect();
    for (int I = 0; I < Parent->GetControlCount(); ++I) {
        vcl::TControl* Sibling = Parent->GetControl(I);
        if (Sibling == AControl)
            break;
        if (dynamic_cast<vcl::TWinControl*>(Sibling) || !Sibling->GetVisible())
            continue;
        const vcl::TRect R = Sibling->GetBoundsRect();
        if (R.Right <= Own.Left || R.Left >= Own.Right || R.Bottom <= Own.Top || R.Top >= Own.Bottom)
            continue;
        const int SavedSibling = gdi::SaveDC(DC);
        rtl::TScopeExit RestoreSibling([&] { gdi::RestoreDC(DC, SavedSibling); });
        gdi::OffsetViewportOrgEx(DC, R.Left, R.Top, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, R.Width(), R.Height());
        Sibling->Perform(win::WM_PAINT, win::WPARAM(DC), 0);
    }
}

// ---- Capture ----------------------------------------------------------------------------------

namespace {

void ClipToClient(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    gdi::OffsetWindowOrgEx(DC, -COrigin.X, -COrigin.Y, nullptr);
    gdi::IntersectClipRect(DC, 0, 0, AControl->GetClientWidth(), AControl->GetClientHeight());
}

void Send(vcl::TWinControl* AControl, win::UINT AMsg, win::HDC DC, win::LPARAM L = 0) {
    AControl->Perform(AMsg, win::WPARAM(DC), L);
}

// A hook painted the frame: the client is painted by the control, framed by CM_SEPAINT.
void PaintStyled(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    Send(AControl, win::WM_PAINT, DC);
    Send(AControl, CM_SEPAINT, DC);
}

void PaintBorderless(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    Send(AControl, win::WM_PRINT, DC, win::PRF_NONCLIENT);
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    Send(AControl, win::WM_PAINT, DC);
}

void PaintFrame(win::HDC DC, vcl::TWinControl* AControl, TCaptureClass AClass) {
    const vcl::TRect Whole{0, 0, AControl->GetWidth(), AControl->GetHeight()};
    const bool Custom = IsCustomStyle(AControl);
    const bool Themeable = AClass == TCaptureClass::ListBox || AClass == TCaptureClass::Memo ||
                           AClass == TCaptureClass::TreeView || AClass == TCaptureClass::ListView ||
                           AClass == TCaptureClass::Edit;
    const bool IsEdit = AClass == TCaptureClass::Edit || AClass == TCaptureClass::Memo;
    if (Themeable && (CanDrawThemeBorder(AControl) || (IsEdit && vcl::StyleServices(AControl)->Enabled()))) {
        if (IsWindows11() && !Custom && AClass == TCaptureClass::Memo)
            DrawThemeMemoBorderW11(DC, Whole, IsFocused(AControl));
        else if (IsWindows11() && !Custom && !IsEdit)
            DrawThemeBorderW11(DC, Whole);
        else if (IsEdit)
            DrawThemeEditBorder(DC, Whole, IsFocused(AControl), AControl);
        else
            DrawThemeBorder(DC, Whole, AControl);
        return;
    }
    if (AClass != TCaptureClass::ScrollBox)
        AControl->PaintTo(DC, 0, 0);
}

void PaintBordered(win::HDC DC, vcl::TWinControl* AControl, TCaptureClass AClass, const vcl::TPoint& COrigin) {
    if (AClass == TCaptureClass::ListView) {
        const win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(vcl::ColorToRGB(AControl->GetColor())));
        const win::RECT Whole{0, 0, AControl->GetWidth(), AControl->GetHeight()};
        gdi::FillRect(DC, &Whole, Brush);
        gdi::DeleteObject(Brush);
    }
    // Windows 11 draws a plain edit's frame itself, so asking it to print its frame would double it.
    if (!(IsWindows11() && AClass == TCaptureClass::Edit && !IsCustomStyle(AControl)))
        Send(AControl, win::WM_PRINT, DC, win::PRF_NONCLIENT);
    {
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
        gdi::ExcludeClipRect(DC, 2, 2, AControl->GetWidth() - 2, AControl->GetHeight() - 2);
        PaintFrame(DC, AControl, AClass);
    }
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    TPaintCopyMark Mark(AControl);
    // An empty list box paints a focus rectangle on its first line; the screen shows none.
    if (!(AClass == TCaptureClass::ListBox && AControl->Perform(win::LB_GETCOUNT, 0, 0) == 0))
        Send(AControl, win::WM_PAINT, DC);
}

void PaintWindowed(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    if (AControl->Perform(CM_SENCPAINT, win::WPARAM(DC), 0) == SE_RESULT) {
        PaintStyled(DC, AControl, COrigin);
        return;
    }
    const TCaptureClass Class = CaptureClassOf(AControl);
    const bool Bordered = HasBorder(AControl->GetHandle());
    const bool Listed = Class != TCaptureClass::Other && Class != TCaptureClass::ScrollBox &&
                        Class != TCaptureClass::ScrollBar;
    if (!Bordered && !Listed)
        PaintBorderless(DC, AControl, COrigin);
    else if (Bordered)
        PaintBordered(DC, AControl, Class, COrigin);
    else
        Send(AControl, win::WM_PRINT, DC,
             win::PRF_NONCLIENT | win::PRF_CLIENT | win::PRF_ERASEBKGND | win::PRF_CHILDREN);
}

} // namespace

void ZPGrabControlToBitmap(vcl::TBitmap* ABitmap, int X, int Y, vcl::TControl* AControl) {
    vcl::TCanvas* Canvas = ABitmap->GetCanvas();
    const win::HDC DC = Canvas->GetHandle();
    Canvas->Lock();
    rtl::TScopeExit Unlock([&] {
        Canvas->Unlock();
        CurDC = nullptr;
    });
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    const vcl::TPoint COrigin = GetClientOrigin(AControl);
    {
        TPaintCopyMark Mark(AControl);
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([&] {
            CurDC = nullptr;
            gdi::RestoreDC(DC, Saved);
        });
        CurDC = DC;
        gdi::OffsetWindowOrgEx(DC, -X, -Y, nullptr);
        // A windowless control paints nothing here: its parent's WM_PAINT paints it.
        if (Win)
            PaintWindowed(DC, Win, COrigin);
    }
    if (!Win)
        return;
    const int ClientWidth = Win->GetClientWidth();
    const int ClientHeight = Win->GetClientHeight();
    for (int I = 0; I < Win->GetControlCount(); ++I) {
        auto* Child = dynamic_cast<vcl::TWinControl*>(Win->GetControl(I));
        if (!Child || !Child->GetVisible())
            continue;
        const int PX = X + COrigin.X + Child->GetLeft();
        const int PY = Y + COrigin.Y + Child->GetTop();
        auto Buffer = rtl::MakeOwned<vcl::TBitmap>();
        Buffer->SetPixelFormat(vcl::pf32bit);
        Buffer->SetSize(Child->GetWidth(), Child->GetHeight());
        // A child that leaves part of itself unpainted shows its parent there, as on screen.
        gdi::BitBlt(Buffer->GetCanvas()->GetHandle(), 0, 0, Child->GetWidth(), Child->GetHeight(), DC, PX, PY,
                    gdi::SRCCOPY);
        ZPGrabControlToBitmap(Buffer.get(), 0, 0, Child);
        const bool Inside = Child->GetLeft() >= 0 && Child->GetTop() >= 0 &&
                            Child->GetLeft() + Child->GetWidth() <= ClientWidth &&
                            Child->GetTop() + Child->GetHeight() <= ClientHeight;
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
        if (!Inside)
            gdi::IntersectClipRect(DC, X + COrigin.X, Y + COrigin.Y, X + COrigin.X + ClientWidth,
                                   Y + COrigin.Y + ClientHeight);
        gdi::BitBlt(DC, PX, PY, Child->GetWidth(), Child->GetHeight(), Buffer->GetCanvas()->GetHandle(), 0, 0,
                    gdi::SRCCOPY);
    }
}

} // namespace zephra

// zephra/ZPControlCapture.cpp: painting controls into bitmaps as they look on screen
#include "zephra/ZPControlCapture.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OSVersion.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"
#include "zephra/ZPTypes.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace zephra {

// Holds the device context being painted into while PaintWindowed runs inside
// ZPGrabControlToBitmap, and is null otherwise, so painting code reached from a capture can find
// the capture's DC. It is cleared when the inner scope ends and again when the canvas is unlocked,
// so an exception leaves it null. A nested capture of a child clears it too, but by then the
// parent's own painting has finished.
win::HDC CurDC = nullptr;

namespace {

// Standard controls the capture paints in their own ways.
enum class TCaptureClass {
    // Any control not matched by CaptureClassOf, windowless ones included. PaintWindowed treats
    // Other, ScrollBox and ScrollBar as not listed, so without a border they take the borderless
    // path.
    Other,
    Edit,
    Memo,
    ListBox,
    ComboBox,
    ComboBoxEx,
    ListView,
    TreeView,
    ScrollBox,
    ScrollBar
};

// The tests run in order and the first match wins. A class that matches both ComboBoxEx and
// ComboBox is therefore reported as ComboBoxEx.
TCaptureClass CaptureClassOf(vcl::TControl* AControl) {
    // Memo before edit: a memo is an edit too.
    if (dynamic_cast<vcl::TCustomMemo*>(AControl))
        return TCaptureClass::Memo;
    if (dynamic_cast<vcl::TCustomEdit*>(AControl))
        return TCaptureClass::Edit;
    if (dynamic_cast<vcl::TCustomListBox*>(AControl))
        return TCaptureClass::ListBox;
    if (dynamic_cast<vcl::TCustomComboBoxEx*>(AControl))
        return TCaptureClass::ComboBoxEx;
    if (dynamic_cast<vcl::TCustomComboBox*>(AControl))
        return TCaptureClass::ComboBox;
    if (dynamic_cast<vcl::TCustomListView*>(AControl))
        return TCaptureClass::ListView;
    if (dynamic_cast<vcl::TCustomTreeView*>(AControl))
        return TCaptureClass::TreeView;
    if (dynamic_cast<vcl::TScrollBox*>(AControl))
        return TCaptureClass::ScrollBox;
    if (dynamic_cast<vcl::TScrollBar*>(AControl))
        return TCaptureClass::ScrollBar;
    return TCaptureClass::Other;
}

// Tab sheets come from libraries the platform does not have; they are known by name alone.
bool DescendsFrom(const vcl::TControl* AControl, std::string_view AClassName) {
    // Walks from the control's own class up through every parent class and compares each name with
    // AClassName. A class that merely shares the name matches as well.
    for (rtl::TClass C = AControl->ClassType(); C; C = C->Parent)
        if (C->Name == AClassName)
            return true;
    return false;
}

// Only a windowed control whose handle already exists can be focused. A control without a handle
// gives false, and HandleAllocated is checked first so that none is created here.
bool IsFocused(vcl::TControl* AControl) {
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    return Win && Win->HandleAllocated() && win::GetFocus() == Win->GetHandle();
}

// Marks the control as painting a copy for the scope; the mark it had before comes back.
class TPaintCopyMark {
public:
    // Records whether csPaintCopy was already set before setting it.
    explicit TPaintCopyMark(vcl::TControl* AControl)
        : FControl(AControl), FHad(AControl->GetControlState().Contains(vcl::csPaintCopy)) {
        AControl->SetControlState(AControl->GetControlState().Include(vcl::csPaintCopy));
    }
    // Clears the flag only if this mark set it. With nested marks on the same control, as in
    // PaintBordered inside ZPGrabControlToBitmap, the flag stays on until the outermost mark ends.
    ~TPaintCopyMark() {
        if (!FHad)
            FControl->SetControlState(FControl->GetControlState().Exclude(vcl::csPaintCopy));
    }

private:
    vcl::TControl* FControl;
    bool FHad;
};

// Draws a one-pixel frame with a null brush, so the interior of R is left as it was. The previous
// pen and brush are selected back before the pen is deleted, because a pen cannot be deleted while
// it is selected.
void Outline(win::HDC DC, const vcl::TRect& R, vcl::TColor AColor) {
    const win::HPEN Pen = gdi::CreatePen(gdi::PS_SOLID, 1, win::COLORREF(vcl::ColorToRGB(AColor)));
    const win::HGDIOBJ OldPen = gdi::SelectObject(DC, Pen);
    const win::HGDIOBJ OldBrush = gdi::SelectObject(DC, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::Rectangle(DC, R.Left, R.Top, R.Right, R.Bottom);
    gdi::SelectObject(DC, OldBrush);
    gdi::SelectObject(DC, OldPen);
    gdi::DeleteObject(Pen);
}

// Leaves the canvas brush set to AColor and solid afterwards. Nothing restores the old brush.
void FillColor(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TColor AColor) {
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->FillRect(ARect);
}

} // namespace

// ---- Probes -----------------------------------------------------------------------------------

namespace {
// Returns the structure as GetVersionExW filled it. The probes below read only its major, minor
// and build fields.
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

// True when the major version is 10 or more.
bool IsWindows10Plus() {
    return ReportedVersion().dwMajorVersion > 9;
}

// Prefers the build number from TOSVersion. When that is zero it falls back to GetVersionExW, and
// gives 0 if that call fails.
int GetWindows10BuildNumber() {
    if (const int Build = win::TOSVersion::Build())
        return Build;
    win::OSVERSIONINFOEXW Info;
    return win::GetVersionExW(&Info) ? int(Info.dwBuildNumber) : 0;
}

// Builds of 22000 and above count as Windows 11 on a major version of at least 10. For example,
// build 19045 gives false and 22621 gives true.
bool IsWindows11() {
    return IsWindows10Plus() && GetWindows10BuildNumber() > 21999;
}

// ---- Themed painters --------------------------------------------------------------------------

void DrawThemeBorderW11(win::HDC DC, const vcl::TRect& R) {
    // An outer one-pixel ring in a fixed colour, then a ring one pixel inside it in clWindow.
    // Everything further in is untouched.
    Outline(DC, R, vcl::TColor(0x908782));
    Outline(DC, vcl::TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, vcl::clWindow);
}

// The same two rings as DrawThemeBorderW11, with clBtnFace as the outer colour.
void DrawThemeBorderBackgroundW11(win::HDC DC, const vcl::TRect& R) {
    Outline(DC, R, vcl::clBtnFace);
    Outline(DC, vcl::TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, vcl::clWindow);
}

// A custom style can always draw the border. Otherwise the style services must be enabled and the
// system at least 6.2.
bool CanDrawThemeBorder(vcl::TControl* AControl) {
    if (IsCustomStyle(AControl))
        return true;
    return vcl::StyleServices(AControl)->Enabled() && IsWindos8Plus();
}

// Always draws the normal, unfocused edit-border element, whatever kind of control is passed.
void DrawThemeBorder(win::HDC DC, const vcl::TRect& R, vcl::TControl* AControl) {
    vcl::StyleServices(AControl)->DrawElement(DC, vcl::teEditBorderNoScrollNormal, R);
}

// Picks the focused element only when AFocused is set. The element covers the whole of R.
void DrawThemeEditBorder(win::HDC DC, const vcl::TRect& R, bool AFocused, vcl::TControl* AControl) {
    vcl::StyleServices(AControl)->DrawElement(
        DC, AFocused ? vcl::teEditBorderNoScrollFocused : vcl::teEditBorderNoScrollNormal, R);
}

// The rings go down first and the themed edit border is drawn over the same rectangle, so the
// border covers them where the two overlap.
void DrawThemeMemoBorderW11(win::HDC DC, const vcl::TRect& R, bool AFocused) {
    DrawThemeBorderBackgroundW11(DC, R);
    DrawThemeEditBorder(DC, R, AFocused, nullptr);
}

// With styles disabled the pane becomes a flat clBtnFace fill.
void DrawTabFrame(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    vcl::TCustomStyleServices* Style = vcl::StyleServices(AControl);
    if (Style->Enabled())
        Style->DrawElement(ACanvas->GetHandle(), vcl::ttPane, ARect);
    else
        FillColor(ACanvas, ARect, vcl::clBtnFace);
}

// Each side grows by 6 pixels. For example, (0,0,100,50) becomes (-6,-6,106,56), which leaves the
// pane's border just outside ARect.
void DrawTabBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    // The pane's own border falls outside the rectangle.
    DrawTabFrame(ACanvas, vcl::TRect{ARect.Left - 6, ARect.Top - 6, ARect.Right + 6, ARect.Bottom + 6},
                 AControl);
}

// Only a custom style paints the teWindow element. With plain system theming, as with no theming,
// the area is filled with clBtnFace.
void DrawFormBackground(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, vcl::TControl* AControl) {
    if (IsCustomStyle(AControl))
        vcl::StyleServices(AControl)->DrawElement(ACanvas->GetHandle(),
                                                  vcl::GetElementDetails(vcl::teWindow, 0, 0), ARect);
    else
        FillColor(ACanvas, ARect, vcl::clBtnFace);
}

// ---- Geometry ---------------------------------------------------------------------------------

vcl::TPoint GetClientOrigin(vcl::TControl* AControl) {
    // The offset of the client area inside the window rectangle. For example, a window at screen
    // (100,200) with its client at (102,202) gives (2,2). A windowless control gives (0,0).
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    if (!Win)
        return {0, 0};
    const vcl::TPoint Client = Win->GetClientOrigin();
    win::RECT Outer{};
    win::GetWindowRect(Win->GetHandle(), &Outer);
    return {Client.X - Outer.left, Client.Y - Outer.top};
}

// Either a plain border style or a client edge counts as a border.
bool HasBorder(win::HWND AHandle) {
    return (win::GetWindowLongPtr(AHandle, win::GWL_STYLE) & win::WS_BORDER) != 0 ||
           (win::GetWindowLongPtr(AHandle, win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE) != 0;
}

// ---- Parent image -----------------------------------------------------------------------------

void ZPControls::GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ADest) {
    // Without a control or a parent nothing is drawn, and ADest keeps its content.
    if (!AControl || !AControl->GetParent())
        return;
    vcl::TWinControl* Parent = AControl->GetParent();
    const win::HDC DC = ADest->GetHandle();
    // Tab sheets are detected from the parent's class name, or from a grandparent named
    // TTabbedNotebook.
    const bool TabSheet = DescendsFrom(Parent, "TTabPage") || DescendsFrom(Parent, "TTabControl") ||
                          (Parent->GetParent() && DescendsFrom(Parent->GetParent(), "TTabbedNotebook"));
    // A themed tab sheet gets only the pane: siblings are not painted. The rectangle comes from
    // the parent's position and client size. For example, a parent at (8,30) with a 200x100 client
    // gives (-8,-30,208,130).
    if (vcl::StyleServices(AControl)->Enabled() && TabSheet) {
        DrawTabFrame(ADest,
                     vcl::TRect{-Parent->GetLeft(), -Parent->GetTop(),
                                Parent->GetClientWidth() + Parent->GetLeft(),
                                Parent->GetClientHeight() + Parent->GetTop()},
                     Parent);
        return;
    }
    // The parent is marked as painting a copy until the function returns.
    TPaintCopyMark Mark(Parent);
    // The DC state is saved so that the viewport and clip changes below are undone on every exit,
    // exceptions included.
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    // Shifts the origin so that the control's top-left, in parent client coordinates, lands at
    // (0,0) of ADest. For example, a control at (40,20) sees parent point (40,20) drawn at (0,0).
    gdi::OffsetViewportOrgEx(DC, -AControl->GetLeft(), -AControl->GetTop(), nullptr);
    gdi::IntersectClipRect(DC, 0, 0, Parent->GetClientWidth(), Parent->GetClientHeight());
    // The parent's background is erased first. A form stops there, while any other parent also
    // paints its own surface.
    Parent->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
    if (!dynamic_cast<vcl::TCustomForm*>(Parent))
        Parent->PaintWindow(DC);
    const vcl::TRect Own = AControl->GetBoundsRect();
    // Only siblings that come before the control in the list are painted, because the loop breaks
    // on reaching it. Windowed and hidden siblings are skipped, and so is any sibling that does
    // not overlap the control.
    for (int I = 0; I < Parent->GetControlCount(); ++I) {
        vcl::TControl* Sibling = Parent->GetControl(I);
        if (Sibling == AControl)
            break;
        if (dynamic_cast<vcl::TWinControl*>(Sibling) || !Sibling->GetVisible())
            continue;
        const vcl::TRect R = Sibling->GetBoundsRect();
        // Edges that only touch do not count as an overlap. For example, with Own (10,10,50,50)
        // and a sibling at (50,0,80,20), R.Left >= Own.Right holds, so the sibling is skipped.
        if (R.Right <= Own.Left || R.Left >= Own.Right || R.Bottom <= Own.Top || R.Top >= Own.Bottom)
            continue;
        // A nested save keeps each sibling's offset and clip from piling onto the next sibling's.
        const int SavedSibling = gdi::SaveDC(DC);
        rtl::TScopeExit RestoreSibling([&] { gdi::RestoreDC(DC, SavedSibling); });
        // The offset adds to the earlier shift, so the sibling paints where it sits relative to
        // the control.
        gdi::OffsetViewportOrgEx(DC, R.Left, R.Top, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, R.Width(), R.Height());
        Sibling->Perform(win::WM_PAINT, win::WPARAM(DC), 0);
    }
}

// ---- Styled parts ---------------------------------------------------------------------------

namespace {

// The painters run only for controls with a window, the style elements they paint, and (unless
// told otherwise) no csOverrideStylePaint.
vcl::TWinControl* StyledTarget(vcl::TControl* AControl, std::initializer_list<vcl::TStyleElement> AElements,
                               bool AHonourOverride = true) {
    // A control without a handle gives null, and no handle is created.
    auto* Win = dynamic_cast<vcl::TWinControl*>(AControl);
    if (!Win || !Win->HandleAllocated())
        return nullptr;
    for (const vcl::TStyleElement E : AElements)
        if (!Win->GetStyleElements().Contains(E))
            return nullptr;
    // With AHonourOverride false, csOverrideStylePaint is ignored and the control is still
    // painted.
    if (AHonourOverride && Win->GetControlStyle().Contains(vcl::csOverrideStylePaint))
        return nullptr;
    return Win;
}

// For example, (10,20,30,40) moved by (-10,-20) gives (0,0,20,20).
vcl::TRect Moved(const vcl::TRect& R, int DX, int DY) {
    return vcl::TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

} // namespace

void TGrabScrollingStyleHook::DrawScroll(win::HDC DC, bool AVertical) {
    const vcl::TRect Bar = AVertical ? VertScrollRect() : HorzScrollRect();
    // Nothing is drawn without a window, a DC or a non-empty bar.
    if (!GetHandle() || !DC || Bar.IsEmpty())
        return;
    vcl::TCustomStyleServices* Style = StyleServices();
    const int Dpi = GetControl()->GetCurrentPPI();
    // Everything in the bar's own coordinates, drawn off screen and copied in one piece.
    const vcl::TRect Up = Moved(AVertical ? VertUpButtonRect() : HorzUpButtonRect(), -Bar.Left, -Bar.Top);
    const vcl::TRect Down =
        Moved(AVertical ? VertDownButtonRect() : HorzDownButtonRect(), -Bar.Left, -Bar.Top);
    const vcl::TRect Track = Moved(AVertical ? VertTrackRect() : HorzTrackRect(), -Bar.Left, -Bar.Top);
    const vcl::TRect Slider = Moved(AVertical ? VertSliderRect() : HorzSliderRect(), -Bar.Left, -Bar.Top);
    // The buffer has exactly the bar's size and is copied whole, so every pixel of the bar on DC
    // is replaced.
    vcl::TBitmap Buffer;
    Buffer.SetPixelFormat(vcl::pf32bit);
    Buffer.SetSize(Bar.Width(), Bar.Height());
    const win::HDC B = Buffer.GetCanvas()->GetHandle();
    // The track goes down first and the thumb second, so the thumb lies over the track.
    if (!Track.IsEmpty())
        Style->DrawElement(B, AVertical ? vcl::tsUpperTrackVertNormal : vcl::tsUpperTrackHorzNormal, Track,
                           nullptr, Dpi);
    if (!Slider.IsEmpty())
        Style->DrawElement(B, AVertical ? vcl::tsThumbBtnVertNormal : vcl::tsThumbBtnHorzNormal, Slider,
                           nullptr, Dpi);
    // A bar without a thumb gets both arrows in their disabled look.
    const bool Live = !Slider.IsEmpty();
    Style->DrawElement(B,
                       AVertical ? (Live ? vcl::tsArrowBtnUpNormal : vcl::tsArrowBtnUpDisabled)
                                 : (Live ? vcl::tsArrowBtnLeftNormal : vcl::tsArrowBtnLeftDisabled),
                       Up, nullptr, Dpi);
    Style->DrawElement(B,
                       AVertical ? (Live ? vcl::tsArrowBtnDownNormal : vcl::tsArrowBtnDownDisabled)
                                 : (Live ? vcl::tsArrowBtnRightNormal : vcl::tsArrowBtnRightDisabled),
                       Down, nullptr, Dpi);
    gdi::BitBlt(DC, Bar.Left, Bar.Top, Bar.Width(), Bar.Height(), B, 0, 0, gdi::SRCCOPY);
}

void TGrabScrollingStyleHook::DrawHorzScroll(win::HDC DC) {
    DrawScroll(DC, false);
}

void TGrabScrollingStyleHook::DrawVertScroll(win::HDC DC) {
    DrawScroll(DC, true);
}

vcl::TComboBoxStyle TGrabComboBoxStyleHook::Style() const {
    return ComboBoxStyleOf(GetControl());
}

RTL_DESCRIBE(TGrabScrollBarStyleHook, B) {}
RTL_DESCRIBE(TGrabScrollingStyleHook, B) {}
RTL_DESCRIBE(TGrabListViewStyleHook, B) {}
RTL_DESCRIBE(TGrabComboBoxExStyleHook, B) {}
RTL_DESCRIBE(TGrabComboBoxStyleHook, B) {}

void DrawStyledScrollBar(vcl::TControl* AControl, win::HDC DC) {
    // Only a control styled for its client area is painted. The SBS_VERT style bit then chooses
    // the vertical painter.
    vcl::TWinControl* Win = StyledTarget(AControl, {vcl::seClient});
    if (!Win)
        return;
    TGrabScrollBarStyleHook Hook(Win);
    if (win::GetWindowLongPtr(Win->GetHandle(), win::GWL_STYLE) & win::SBS_VERT)
        Hook.GrabVertDrawScroll(DC);
    else
        Hook.GrabHorzDrawScroll(DC);
}

// Needs seBorder but ignores csOverrideStylePaint. Each bar is painted only if its rectangle is
// not empty.
void DrawStyledScrollBars(vcl::TControl* AControl, win::HDC DC) {
    vcl::TWinControl* Win = StyledTarget(AControl, {vcl::seBorder}, false);
    if (!Win)
        return;
    TGrabScrollingStyleHook Hook(Win);
    const vcl::TRect V = Hook.GrabVertScrollRect();
    const vcl::TRect H = Hook.GrabHorzScrollRect();
    if (!V.IsEmpty())
        Hook.DrawVertScroll(DC);
    if (!H.IsEmpty())
        Hook.DrawHorzScroll(DC);
    if (V.IsEmpty() || H.IsEmpty())
        return;
    // When both bars exist, the square between them is filled with the style's button-face colour.
    // For example, V=(180,0,197,80) and H=(0,80,180,97) give the corner (180,80,197,97).
    const win::RECT Corner{V.Left, H.Top, V.Right, H.Bottom};
    const win::HBRUSH Brush = gdi::CreateSolidBrush(
        win::COLORREF(vcl::ColorToRGB(vcl::StyleServices(Win)->GetSystemColor(vcl::clBtnFace))));
    gdi::FillRect(DC, &Corner, Brush);
    gdi::DeleteObject(Brush);
}

// Returns false when the control is not styled or has no header, so that the caller lets the
// header paint itself.
bool DrawStyledListViewHeader(vcl::TControl* AControl, win::HDC DC) {
    vcl::TWinControl* Win = StyledTarget(AControl, {vcl::seBorder});
    if (!Win)
        return false;
    TGrabListViewStyleHook Hook(Win);
    const win::HWND Header = Hook.HeaderHandle();
    if (!Header)
        return false;
    // A negative item count is clamped to zero. The order starts as the identity and is replaced
    // by the header's order array, so sections are painted in their on-screen order.
    const int Count = std::max(0, int(win::SendMessage(Header, vcl::HDM_GETITEMCOUNT, 0, 0)));
    std::vector<int> Order(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Order[size_t(I)] = I;
    if (Count > 0)
        win::SendMessage(Header, vcl::HDM_GETORDERARRAY, win::WPARAM(Count),
                         reinterpret_cast<win::LPARAM>(Order.data()));
    vcl::TCanvas Canvas;
    Canvas.SetHandle(DC);
    // The canvas is unbound from DC on every exit.
    rtl::TScopeExit Unbind([&] { Canvas.SetHandle(nullptr); });
    int Right = 0;
    for (const int Index : Order) {
        win::RECT R{};
        win::SendMessage(Header, vcl::HDM_GETITEMRECT, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&R));
        char Text[257] = {};
        vcl::HDITEMW Item;
        Item.mask = vcl::HDI_TEXT;
        Item.pszText = Text;
        // A buffer of 257 with a limit of 256 leaves room for the terminating zero.
        Item.cchTextMax = 256;
        win::SendMessage(Header, vcl::HDM_GETITEMW, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&Item));
        Hook.DrawHeaderSection(&Canvas, vcl::TRect(R), Index, Text, false, false, false);
        Right = std::max(Right, int(R.right));
    }
    win::RECT Client{};
    win::GetClientRect(Header, &Client);
    // The space right of the last section, up to two pixels past the client, is painted as a blank
    // section with index -1. For example, Right=300 with a client right of 400 gives
    // (300,0,402,bottom).
    if (Right < Client.right + 2)
        Hook.DrawHeaderSection(&Canvas, vcl::TRect(Right, 0, Client.right + 2, Client.bottom), -1, "", false,
                               false, true);
    return true;
}

void DrawStyledComboBoxEx(vcl::TControl* AControl, win::HDC DC) {
    vcl::TWinControl* Win = StyledTarget(AControl, {vcl::seBorder, vcl::seClient});
    if (!Win)
        return;
    auto* ComboEx = dynamic_cast<vcl::TCustomComboBoxEx*>(Win);
    // A control that is not a TCustomComboBoxEx is judged by the low two bits of its window style.
    // A simple combo is not painted at all.
    const bool Simple =
        ComboEx ? ComboEx->GetStyle() == vcl::csExSimple
                : (win::GetWindowLongPtr(Win->GetHandle(), win::GWL_STYLE) & 0x3) == vcl::CBS_SIMPLE;
    if (Simple)
        return;
    TGrabComboBoxExStyleHook Hook(Win);
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    const bool DropDown =
        ComboEx ? ComboEx->GetStyle() == vcl::csExDropDown
                : (win::GetWindowLongPtr(Win->GetHandle(), win::GWL_STYLE) & 0x3) == vcl::CBS_DROPDOWN;
    // The edit's rectangle is taken relative to the window. For example, an edit at screen
    // (103,52,180,70) in a window at (100,50) excludes (3,2,80,20).
    if (DropDown)
        if (const auto Edit = reinterpret_cast<win::HWND>(
                win::SendMessage(Win->GetHandle(), vcl::CBEM_GETEDITCONTROL, 0, 0))) {
            // The edit paints itself: only the face around it is the hook's.
            win::RECT E{}, W{};
            win::GetWindowRect(Edit, &E);
            win::GetWindowRect(Win->GetHandle(), &W);
            gdi::ExcludeClipRect(DC, E.left - W.left, E.top - W.top, E.right - W.left, E.bottom - W.top);
        }
    Hook.DrawComboBox(DC);
}

void DrawStyledComboBox(vcl::TControl* AControl, win::HDC DC) {
    vcl::TWinControl* Win = StyledTarget(AControl, {vcl::seClient, vcl::seBorder});
    if (!Win)
        return;
    TGrabComboBoxStyleHook Hook(Win);
    const vcl::TComboBoxStyle Style = Hook.Style();
    if (Style == vcl::csSimple)
        return;
    // The item area starts 3 pixels inside the client. For example, a 120x24 client with its
    // button at (100,3,117,21) has Button.Right 117 above 60, so Item becomes (3,3,98,21).
    const vcl::TRect Button = Hook.ButtonRect();
    vcl::TRect Item(3, 3, Win->GetClientWidth() - 3, Win->GetClientHeight() - 3);
    // A right-to-left combo has its button on the left: the item lies right of it.
    if (!Button.IsEmpty() && Button.Right <= Win->GetClientWidth() / 2)
        Item.Left = Button.Right + 2;
    else
        Item.Right = Button.Left - 2;
    vcl::TCanvas Canvas;
    Canvas.SetHandle(DC);
    rtl::TScopeExit Unbind([&] { Canvas.SetHandle(nullptr); });
    // The exclusion made for a drop-down covers only the border. The inner block restores the DC
    // before the item is drawn.
    const int Saved = gdi::SaveDC(DC);
    {
        rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
        // The edit of a drop-down combo shows the item; the hook paints only around it.
        if (Style == vcl::csDropDown)
            gdi::ExcludeClipRect(DC, Item.Left, Item.Top, Item.Right, Item.Bottom);
        Hook.PaintBorder(&Canvas);
    }
    if (Style == vcl::csDropDown)
        return;
    // The selected index as the combo reports it. DrawItem receives it unchanged, even when
    // nothing is selected.
    const int Index = int(win::SendMessage(Win->GetHandle(), vcl::CB_GETCURSEL, 0, 0));
    // The item is drawn as focused only while the control has focus and its list is closed.
    const bool Shown =
        IsFocused(Win) && win::SendMessage(Win->GetHandle(), vcl::CB_GETDROPPEDSTATE, 0, 0) == 0;
    const int SavedItem = gdi::SaveDC(DC);
    rtl::TScopeExit RestoreItem([&] { gdi::RestoreDC(DC, SavedItem); });
    gdi::IntersectClipRect(DC, Item.Left, Item.Top, Item.Right, Item.Bottom);
    Hook.DrawItem(&Canvas, Index, Item, Shown);
}

// ---- Capture ----------------------------------------------------------------------------------

namespace {

// Shifts the window origin so that logical (0,0) is the client's top-left, then clips to the
// client size. For example, COrigin (2,2) puts logical (0,0) at device (2,2).
void ClipToClient(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    gdi::OffsetWindowOrgEx(DC, -COrigin.X, -COrigin.Y, nullptr);
    gdi::IntersectClipRect(DC, 0, 0, AControl->GetClientWidth(), AControl->GetClientHeight());
}

void Send(vcl::TWinControl* AControl, win::UINT AMsg, win::HDC DC, win::LPARAM L = 0) {
    AControl->Perform(AMsg, win::WPARAM(DC), L);
}

// A hook painted the frame: the client is painted by the control, framed by CM_SEPAINT.
void PaintStyled(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    // Erase and paint run inside the client clip, and CM_SEPAINT then paints over them.
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    Send(AControl, win::WM_PAINT, DC);
    Send(AControl, CM_SEPAINT, DC);
}

void PaintBorderless(win::HDC DC, vcl::TWinControl* AControl, TCaptureClass AClass,
                     const vcl::TPoint& COrigin) {
    // The non-client part is printed first, without the client clip, and the client is then
    // painted inside its clip.
    Send(AControl, win::WM_PRINT, DC, win::PRF_NONCLIENT);
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    Send(AControl, win::WM_PAINT, DC);
    if (AClass == TCaptureClass::ScrollBar && IsCustomStyle(AControl))
        DrawStyledScrollBar(AControl, DC);
}

// Chooses the frame in order. A Windows 11 memo without a custom style gets the memo rings; other
// non-edit Windows 11 controls get the plain rings; edits and memos get the edit border with
// focus; the rest get the themed border. Controls that cannot be themed are painted whole, except
// a scroll box.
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

void PaintBordered(win::HDC DC, vcl::TWinControl* AControl, TCaptureClass AClass,
                   const vcl::TPoint& COrigin) {
    // A list view's whole rectangle is first filled with its own colour.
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
        // Excludes everything more than 2 pixels in, so the frame painting reaches only the outer
        // ring. For example, a 100x30 control is clipped to the area outside (2,2,98,28).
        gdi::ExcludeClipRect(DC, 2, 2, AControl->GetWidth() - 2, AControl->GetHeight() - 2);
        PaintFrame(DC, AControl, AClass);
    }
    const bool Custom = IsCustomStyle(AControl);
    // With a custom style the scroll bars are painted over the frame, before the client is
    // clipped.
    if (Custom)
        DrawStyledScrollBars(AControl, DC);
    const int Saved = gdi::SaveDC(DC);
    rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
    ClipToClient(DC, AControl, COrigin);
    Send(AControl, win::WM_ERASEBKGND, DC);
    // The control paints its client as a copy while the mark lasts.
    TPaintCopyMark Mark(AControl);
    // An empty list box paints a focus rectangle on its first line; the screen shows none.
    if (!(AClass == TCaptureClass::ListBox && AControl->Perform(win::LB_GETCOUNT, 0, 0) == 0))
        Send(AControl, win::WM_PAINT, DC);
    if (AClass != TCaptureClass::ListView)
        return;
    // The header is a window of the list view's own, no control: nothing else paints it.
    const auto Header = reinterpret_cast<win::HWND>(AControl->Perform(vcl::LVM_GETHEADER, 0, 0));
    if (!Header || !win::IsWindowVisible(Header))
        return;
    // A header the style leaves alone (no seBorder, csOverrideStylePaint) paints itself, as on screen.
    if (!Custom || !DrawStyledListViewHeader(AControl, DC))
        win::SendMessage(Header, win::WM_PAINT, win::WPARAM(DC), 0);
}

// Listed controls without a border print themselves whole; their hooks' parts come on top.
void PaintPrinted(win::HDC DC, vcl::TWinControl* AControl, TCaptureClass AClass) {
    // The control prints every part of itself, children included. A custom style then paints the
    // hook-drawn parts over the print.
    Send(AControl, win::WM_PRINT, DC,
         win::PRF_NONCLIENT | win::PRF_CLIENT | win::PRF_ERASEBKGND | win::PRF_CHILDREN);
    if (!IsCustomStyle(AControl))
        return;
    DrawStyledScrollBars(AControl, DC);
    if (AClass == TCaptureClass::ComboBoxEx)
        DrawStyledComboBoxEx(AControl, DC);
    else if (AClass == TCaptureClass::ComboBox)
        DrawStyledComboBox(AControl, DC);
}

void PaintWindowed(win::HDC DC, vcl::TWinControl* AControl, const vcl::TPoint& COrigin) {
    // SE_RESULT means a style hook painted the non-client area into DC, so only the client
    // remains.
    if (AControl->Perform(CM_SENCPAINT, win::WPARAM(DC), 0) == SE_RESULT) {
        PaintStyled(DC, AControl, COrigin);
        return;
    }
    const TCaptureClass Class = CaptureClassOf(AControl);
    const bool Bordered = HasBorder(AControl->GetHandle());
    // A border sends any class to PaintBordered. Listed classes without a border are printed
    // whole, and the rest take the borderless path.
    const bool Listed = Class != TCaptureClass::Other && Class != TCaptureClass::ScrollBox &&
                        Class != TCaptureClass::ScrollBar;
    if (!Bordered && !Listed)
        PaintBorderless(DC, AControl, Class, COrigin);
    else if (Bordered)
        PaintBordered(DC, AControl, Class, COrigin);
    else
        PaintPrinted(DC, AControl, Class);
}

} // namespace

void ZPGrabControlToBitmap(vcl::TBitmap* ABitmap, int X, int Y, vcl::TControl* AControl) {
    vcl::TCanvas* Canvas = ABitmap->GetCanvas();
    const win::HDC DC = Canvas->GetHandle();
    // The canvas stays locked for the whole capture, children included.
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
        // Shifts the origin so that the control's (0,0) lands at (X,Y) of the bitmap. For example,
        // X=10 puts logical 0 at device 10.
        gdi::OffsetWindowOrgEx(DC, -X, -Y, nullptr);
        // A windowless control paints nothing here: its parent's WM_PAINT paints it.
        if (Win)
            PaintWindowed(DC, Win, COrigin);
    }
    if (!Win)
        return;
    const int ClientWidth = Win->GetClientWidth();
    const int ClientHeight = Win->GetClientHeight();
    // Only visible windowed children are captured here, in list order. Windowless children were
    // painted by the control's own WM_PAINT.
    for (int I = 0; I < Win->GetControlCount(); ++I) {
        auto* Child = dynamic_cast<vcl::TWinControl*>(Win->GetControl(I));
        if (!Child || !Child->GetVisible())
            continue;
        // For example, X=0, COrigin (2,2) and a child Left of 5 give PX=7.
        const int PX = X + COrigin.X + Child->GetLeft();
        const int PY = Y + COrigin.Y + Child->GetTop();
        auto Buffer = rtl::MakeOwned<vcl::TBitmap>();
        Buffer->SetPixelFormat(vcl::pf32bit);
        Buffer->SetSize(Child->GetWidth(), Child->GetHeight());
        // A child that leaves part of itself unpainted shows its parent there, as on screen.
        gdi::BitBlt(Buffer->GetCanvas()->GetHandle(), 0, 0, Child->GetWidth(), Child->GetHeight(), DC, PX, PY,
                    gdi::SRCCOPY);
        // The recursive call paints the child, and its own children in turn, over that copy.
        ZPGrabControlToBitmap(Buffer.get(), 0, 0, Child);
        const bool Inside = Child->GetLeft() >= 0 && Child->GetTop() >= 0 &&
                            Child->GetLeft() + Child->GetWidth() <= ClientWidth &&
                            Child->GetTop() + Child->GetHeight() <= ClientHeight;
        const int Saved = gdi::SaveDC(DC);
        rtl::TScopeExit Restore([&] { gdi::RestoreDC(DC, Saved); });
        // A child that reaches outside the client is clipped to the client rectangle, so its
        // overhang cannot cover the frame.
        if (!Inside)
            gdi::IntersectClipRect(DC, X + COrigin.X, Y + COrigin.Y, X + COrigin.X + ClientWidth,
                                   Y + COrigin.Y + ClientHeight);
        gdi::BitBlt(DC, PX, PY, Child->GetWidth(), Child->GetHeight(), Buffer->GetCanvas()->GetHandle(), 0, 0,
                    gdi::SRCCOPY);
    }
}

} // namespace zephra

// platform/vcl/StdStyleHooks.cpp: the standard controls' style hooks, painting their styled parts on request
#include "platform/vcl/StyleHooks.h"

#include "platform/gdi/Gdi.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"

#include <string>
#include <utility>

namespace vcl {

namespace {

// A bar as the window system lays it out, in the window's coordinates.
struct TBarLayout {
    // Defaults to a vertical bar with every rectangle empty and no state set. BarLayout returns it
    // like that when the bar can't be read or is hidden, and PaintBar then draws nothing.
    bool Vertical = true;
    TRect Bar;
    TRect Up;
    TRect Down;
    TRect Track;
    TRect Slider; // empty without a thumb
    bool Disabled = false;
    bool UpPressed = false;
    bool DownPressed = false;
    bool SliderPressed = false;
};

// Pieces along the bar, from A to B.
TRect Along(const TRect& ABar, bool AVertical, int A, int B) {
    // A and B are offsets from the bar's top (vertical) or left (horizontal), and the cross axis
    // always spans the whole bar. For a vertical bar whose top is 10, A 0 and B 17 give rows 10 to
    // 27.
    return AVertical ? TRect(ABar.Left, ABar.Top + A, ABar.Right, ABar.Top + B)
                     : TRect(ABar.Left + A, ABar.Top, ABar.Left + B, ABar.Bottom);
}

// Reads one bar through GetScrollBarInfo and cuts it into arrows, track and thumb along its
// length. OBJID_VSCROLL and OBJID_HSCROLL read a window's bars, and OBJID_CLIENT reads a
// scroll-bar control. AVertical must match the bar, since it picks the axis the pieces are
// measured on.
TBarLayout BarLayout(win::HWND Wnd, win::LONG AObject, bool AVertical) {
    TBarLayout L;
    L.Vertical = AVertical;
    win::SCROLLBARINFO Info;
    // No window, a failed query or a bar flagged invisible all leave the layout empty.
    if (!Wnd || !win::GetScrollBarInfo(Wnd, AObject, &Info) ||
        (Info.rgstate[0] & win::STATE_SYSTEM_INVISIBLE))
        return L;
    win::RECT Window{};
    win::GetWindowRect(Wnd, &Window);
    // The info is in screen coordinates. Subtracting the window's top-left puts the bar in window
    // coordinates, which is the origin of the window DC the bar is painted on.
    L.Bar = TRect(Info.rcScrollBar.left - Window.left, Info.rcScrollBar.top - Window.top,
                  Info.rcScrollBar.right - Window.left, Info.rcScrollBar.bottom - Window.top);
    const int Length = AVertical ? L.Bar.Height() : L.Bar.Width();
    // Both arrows are taken as dxyLineButton long. Example: a 100-pixel bar with 17-pixel arrows
    // gives Up 0 to 17, Down 83 to 100 and Track 17 to 83.
    const int Arrow = Info.dxyLineButton;
    L.Up = Along(L.Bar, AVertical, 0, Arrow);
    L.Down = Along(L.Bar, AVertical, Length - Arrow, Length);
    // When there is no room between the arrows, say 30 pixels and two 17-pixel arrows, the track
    // is empty and PaintBar skips it.
    L.Track = Length > 2 * Arrow ? Along(L.Bar, AVertical, Arrow, Length - Arrow) : TRect();
    // The thumb offsets are measured from the bar's start, like the arrows. Equal offsets mean
    // there is no thumb, so Slider stays empty.
    if (Info.xyThumbBottom > Info.xyThumbTop)
        L.Slider = Along(L.Bar, AVertical, Info.xyThumbTop, Info.xyThumbBottom);
    // rgstate index 0 is the whole bar, 1 the up or left arrow, 3 the thumb and 5 the down or
    // right arrow.
    L.Disabled = Info.rgstate[0] & win::STATE_SYSTEM_UNAVAILABLE;
    L.UpPressed = Info.rgstate[1] & win::STATE_SYSTEM_PRESSED;
    L.SliderPressed = Info.rgstate[3] & win::STATE_SYSTEM_PRESSED;
    L.DownPressed = Info.rgstate[5] & win::STATE_SYSTEM_PRESSED;
    return L;
}

// Each scroll-bar part comes in the states normal, hot, pressed, disabled, in that order.
TThemedScrollBar InState(TThemedScrollBar ANormal, bool APressed, bool ADisabled) {
    // Disabled outranks pressed, and the hot state (+1) is never chosen here. Example: a pressed,
    // enabled up arrow gives tsArrowBtnUpNormal + 2, while pressed and disabled gives + 3.
    return TThemedScrollBar(int(ANormal) + (ADisabled ? 3 : APressed ? 2 : 0));
}

// Draws the track, then the thumb, then both arrows, so the thumb lies over the track. Nothing is
// drawn for an empty bar or without style services.
void PaintBar(win::HDC DC, TCustomStyleServices* AStyle, const TBarLayout& L, int ADpi) {
    if (L.Bar.IsEmpty() || !AStyle)
        return;
    const bool V = L.Vertical;
    // The track takes the bar's disabled state but is never drawn pressed; the thumb below takes
    // pressed but never disabled.
    if (!L.Track.IsEmpty())
        AStyle->DrawElement(DC,
                            InState(V ? tsUpperTrackVertNormal : tsUpperTrackHorzNormal, false, L.Disabled),
                            L.Track, nullptr, ADpi);
    if (!L.Slider.IsEmpty())
        AStyle->DrawElement(DC,
                            InState(V ? tsThumbBtnVertNormal : tsThumbBtnHorzNormal, L.SliderPressed, false),
                            L.Slider, nullptr, ADpi);
    AStyle->DrawElement(DC, InState(V ? tsArrowBtnUpNormal : tsArrowBtnLeftNormal, L.UpPressed, L.Disabled),
                        L.Up, nullptr, ADpi);
    AStyle->DrawElement(DC,
                        InState(V ? tsArrowBtnDownNormal : tsArrowBtnRightNormal, L.DownPressed, L.Disabled),
                        L.Down, nullptr, ADpi);
}

// True when the focus is on the window itself or on any window below it, such as a combo's edit
// field.
bool HasFocusWithin(win::HWND Wnd) {
    const win::HWND Focus = win::GetFocus();
    return Focus && (Focus == Wnd || win::IsChild(Wnd, Focus));
}

// On a failed CB_GETCOMBOBOXINFO or a null window the result is zeroed, so callers see an empty
// rcButton and a null hwndItem.
COMBOBOXINFO ComboInfo(win::HWND Wnd) {
    COMBOBOXINFO Info;
    if (!Wnd || !win::SendMessage(Wnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<win::LPARAM>(&Info)))
        Info = COMBOBOXINFO();
    return Info;
}

std::string ComboItemText(win::HWND Wnd, int AIndex) {
    // The length excludes the terminating zero, hence the extra character in the buffer. A zero or
    // negative (error) length yields an empty string.
    const win::LRESULT Length = win::SendMessage(Wnd, CB_GETLBTEXTLEN, win::WPARAM(AIndex), 0);
    if (Length <= 0)
        return {};
    std::string Text(size_t(Length) + 1, '\0');
    win::SendMessage(Wnd, CB_GETLBTEXT, win::WPARAM(AIndex), reinterpret_cast<win::LPARAM>(Text.data()));
    // Trims at the first zero written. Example: a length of 5 gives a 6-character buffer, trimmed
    // back to 5.
    Text.resize(Text.find('\0') == std::string::npos ? Text.size() : Text.find('\0'));
    return Text;
}

} // namespace

// --- TScrollBarStyleHook

RTL_DESCRIBE(TScrollBarStyleHook, B) {}

TScrollBarStyleHook::TScrollBarStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {}

void TScrollBarStyleHook::VertDrawScroll(win::HDC DC) {
    // For a scroll-bar control the whole client area is the bar, read as OBJID_CLIENT and drawn at
    // the control's current pixel density.
    PaintBar(DC, StyleServices(), BarLayout(GetHandle(), win::OBJID_CLIENT, true),
             GetControl()->GetCurrentPPI());
}

void TScrollBarStyleHook::HorzDrawScroll(win::HDC DC) {
    PaintBar(DC, StyleServices(), BarLayout(GetHandle(), win::OBJID_CLIENT, false),
             GetControl()->GetCurrentPPI());
}

// --- TScrollingStyleHook

RTL_DESCRIBE(TScrollingStyleHook, B) {}

TScrollingStyleHook::TScrollingStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {}

TRect TScrollingStyleHook::VertScrollRect() const {
    // Each of these accessors queries the window afresh, so the rectangles follow the bar's
    // current size and thumb position. Asking for several costs one query each.
    return BarLayout(GetHandle(), win::OBJID_VSCROLL, true).Bar;
}
TRect TScrollingStyleHook::VertUpButtonRect() const {
    return BarLayout(GetHandle(), win::OBJID_VSCROLL, true).Up;
}
TRect TScrollingStyleHook::VertDownButtonRect() const {
    return BarLayout(GetHandle(), win::OBJID_VSCROLL, true).Down;
}
TRect TScrollingStyleHook::VertTrackRect() const {
    return BarLayout(GetHandle(), win::OBJID_VSCROLL, true).Track;
}
TRect TScrollingStyleHook::VertSliderRect() const {
    return BarLayout(GetHandle(), win::OBJID_VSCROLL, true).Slider;
}
TRect TScrollingStyleHook::HorzScrollRect() const {
    return BarLayout(GetHandle(), win::OBJID_HSCROLL, false).Bar;
}
TRect TScrollingStyleHook::HorzUpButtonRect() const {
    return BarLayout(GetHandle(), win::OBJID_HSCROLL, false).Up;
}
TRect TScrollingStyleHook::HorzDownButtonRect() const {
    return BarLayout(GetHandle(), win::OBJID_HSCROLL, false).Down;
}
TRect TScrollingStyleHook::HorzTrackRect() const {
    return BarLayout(GetHandle(), win::OBJID_HSCROLL, false).Track;
}
TRect TScrollingStyleHook::HorzSliderRect() const {
    return BarLayout(GetHandle(), win::OBJID_HSCROLL, false).Slider;
}

// Paints the window's own vertical bar, read through OBJID_VSCROLL, onto a DC whose origin is the
// window's top-left.
void TScrollingStyleHook::DrawVertScroll(win::HDC DC) {
    PaintBar(DC, StyleServices(), BarLayout(GetHandle(), win::OBJID_VSCROLL, true),
             GetControl()->GetCurrentPPI());
}

void TScrollingStyleHook::DrawHorzScroll(win::HDC DC) {
    PaintBar(DC, StyleServices(), BarLayout(GetHandle(), win::OBJID_HSCROLL, false),
             GetControl()->GetCurrentPPI());
}

// --- TListViewStyleHook

RTL_DESCRIBE(TListViewStyleHook, B) {}

TListViewStyleHook::TListViewStyleHook(TWinControl* AControl) : TScrollingStyleHook(AControl) {}

// Null without a window; otherwise whatever LVM_GETHEADER answers.
win::HWND TListViewStyleHook::HeaderHandle() const {
    return GetHandle() ? reinterpret_cast<win::HWND>(win::SendMessage(GetHandle(), LVM_GETHEADER, 0, 0))
                       : nullptr;
}

void TListViewStyleHook::DrawHeaderSection(TCanvas* ACanvas, const TRect& R, int Index,
                                           const std::string& Text, bool IsHot, bool IsPressed,
                                           bool IsBackground) {
    // The format, image, image list and font come from the header window when there is one.
    // Without it the section is drawn from Text and the flags alone.
    const win::HWND Header = HeaderHandle();
    THeaderSectionLook Look;
    Look.Text = Text;
    Look.Hot = IsHot;
    Look.Pressed = IsPressed;
    Look.Background = IsBackground;
    win::HGDIOBJ Font = nullptr;
    if (Header) {
        // The background piece and negative indexes have no header item to read. A failed
        // HDM_GETITEMW leaves the look's own defaults.
        if (!IsBackground && Index >= 0) {
            HDITEMW Item;
            Item.mask = HDI_FORMAT | HDI_IMAGE;
            if (win::SendMessage(Header, HDM_GETITEMW, win::WPARAM(Index),
                                 reinterpret_cast<win::LPARAM>(&Item))) {
                Look.Format = Item.fmt;
                Look.Image = Item.iImage;
            }
        }
        Look.Images = reinterpret_cast<gdi::HIMAGELIST>(win::SendMessage(Header, HDM_GETIMAGELIST, 0, 0));
        Font = reinterpret_cast<win::HGDIOBJ>(win::SendMessage(Header, win::WM_GETFONT, 0, 0));
    }
    const win::HDC DC = ACanvas->GetHandle();
    // Saving the DC state lets RestoreDC undo the font and background mode chosen here, leaving
    // the canvas as the caller gave it.
    const int Saved = gdi::SaveDC(DC);
    // The header's own font, as on screen.
    gdi::SelectObject(DC, Font ? Font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    // The text colour is the style's clBtnText, mapped to RGB.
    vcl::DrawHeaderSection(DC, win::RECT{R.Left, R.Top, R.Right, R.Bottom}, Look, StyleServices(),
                           win::COLORREF(ColorToRGB(StyleServices()->GetSystemColor(clBtnText))));
    gdi::RestoreDC(DC, Saved);
}

// --- TComboBoxStyleHook

RTL_DESCRIBE(TComboBoxStyleHook, B) {}

TComboBoxStyleHook::TComboBoxStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {}

TComboBoxStyle TComboBoxStyleHook::ComboBoxStyleOf(TWinControl* AControl) {
    // The control's own TComboBoxStyle is preferred. For other windows the style bits are matched
    // row by row.
    if (auto* Combo = dynamic_cast<TCustomComboBox*>(AControl))
        return Combo->GetStyle();
    static constexpr std::pair<win::DWORD, TComboBoxStyle> Rows[] = {
        {CBS_DROPDOWN, csDropDown},
        {CBS_SIMPLE, csSimple},
        {CBS_DROPDOWNLIST, csDropDownList},
        {CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST, csOwnerDrawFixed},
        {CBS_OWNERDRAWVARIABLE | CBS_DROPDOWNLIST, csOwnerDrawVariable},
    };
    const win::DWORD Bits = AControl && AControl->HandleAllocated()
                                ? win::DWORD(win::GetWindowLong(AControl->GetHandle(), win::GWL_STYLE))
                                : 0;
    // Later rows overwrite earlier matches, so a row whose mask includes another's bits wins when
    // both match. Without a handle Bits is 0, no nonzero mask matches, and the result stays
    // csDropDown.
    TComboBoxStyle Result = csDropDown;
    for (const auto& [Mask, Kind] : Rows)
        if ((Bits & Mask) == Mask)
            Result = Kind;
    return Result;
}

TRect TComboBoxStyleHook::ButtonRect() {
    // The combo's own button rectangle, or an empty one when the info can't be read.
    return TRect(ComboInfo(GetHandle()).rcButton);
}

void TComboBoxStyleHook::PaintBorder(TCanvas* ACanvas) {
    const win::HWND Wnd = GetHandle();
    TCustomStyleServices* Style = StyleServices();
    // Without a window or available style services nothing is painted, leaving whatever the caller
    // drew.
    if (!Wnd || !Style || !Style->Available())
        return;
    const COMBOBOXINFO Info = ComboInfo(Wnd);
    win::RECT Client{};
    win::GetClientRect(Wnd, &Client);
    // A simple combo's face is the part above its list: the item's height and the frame around it.
    const bool Simple = (win::GetWindowLong(Wnd, win::GWL_STYLE) & 0x3) == CBS_SIMPLE;
    // Combos other than simple ones use the whole client height for the face.
    const TRect Face(0, 0, Client.right, Simple ? Info.rcItem.bottom + 3 : Client.bottom);
    const bool Enabled = win::IsWindowEnabled(Wnd);
    const bool Dropped = win::SendMessage(Wnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Precedence: disabled first, then focused (the hook's flag, or focus on any child such as the
    // edit field), then hot under the mouse, then normal.
    const TThemedComboBox Border = !Enabled                            ? tcBorderDisabled
                                   : (FFocused || HasFocusWithin(Wnd)) ? tcBorderFocused
                                   : GetMouseInControl()               ? tcBorderHot
                                                                       : tcBorderNormal;
    const int Dpi = GetControl()->GetCurrentPPI();
    Style->DrawElement(ACanvas->GetHandle(), Border, Face, nullptr, Dpi);
    const TRect Button = ButtonRect();
    // A simple combo has no drop-down button, and an empty rectangle is skipped. The button is
    // drawn pressed while the list is open.
    if (!Simple && !Button.IsEmpty())
        Style->DrawElement(ACanvas->GetHandle(),
                           !Enabled ? tcDropDownButtonDisabled
                                    : (Dropped ? tcDropDownButtonPressed : tcDropDownButtonNormal),
                           Button, nullptr, Dpi);
}

void TComboBoxStyleHook::DrawItem(TCanvas* ACanvas, int Index, const TRect& R, bool Selected) {
    const win::HWND Wnd = GetHandle();
    if (!Wnd)
        return;
    const win::HDC DC = ACanvas->GetHandle();
    const bool Enabled = win::IsWindowEnabled(Wnd);
    // Either owner-draw bit hands the item to the owner instead of painting it here.
    if (win::GetWindowLong(Wnd, win::GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // The same request the combo makes for its face, so its owner draws what the screen shows.
        DRAWITEMSTRUCT D;
        D.CtlType = ODT_COMBOBOX;
        D.CtlID = win::UINT(win::GetDlgCtrlID(Wnd));
        // An Index of -1 (no item) is passed on cast to UINT, and no item data is fetched for it.
        D.itemID = win::UINT(Index);
        D.itemAction = ODA_DRAWENTIRE;
        D.itemState =
            ODS_COMBOBOXEDIT | (Selected ? ODS_FOCUS | ODS_SELECTED : 0) | (Enabled ? 0 : ODS_DISABLED);
        D.hwndItem = Wnd;
        D.hDC = DC;
        D.rcItem = win::RECT{R.Left, R.Top, R.Right, R.Bottom};
        D.itemData =
            Index >= 0 ? win::ULONG_PTR(win::SendMessage(Wnd, CB_GETITEMDATA, win::WPARAM(Index), 0)) : 0;
        // The state is saved around the owner's drawing so its font, colour or mode changes don't
        // stay on the canvas. Without a parent nothing is drawn.
        const int Saved = gdi::SaveDC(DC);
        if (const win::HWND Parent = win::GetParent(Wnd))
            win::SendMessage(Parent, win::WM_DRAWITEM, win::WPARAM(D.CtlID),
                             reinterpret_cast<win::LPARAM>(&D));
        gdi::RestoreDC(DC, Saved);
        return;
    }
    TCustomStyleServices* Style = StyleServices();
    const TStyleElements Elements = GetControl()->GetStyleElements();
    // With seClient or seFont off in the control's style elements, the control's own colour and
    // font colour are used instead of the style's.
    TColor Back = Elements.Contains(seClient)
                      ? Style->GetStyleColor(Enabled ? scComboBox : scComboBoxDisabled)
                      : GetControl()->GetColor();
    TColor Fore = Elements.Contains(seFont)
                      ? Style->GetStyleFontColor(!Enabled ? sfComboBoxItemDisabled : sfComboBoxItemNormal)
                      : GetControl()->GetFont()->GetColor();
    // Selection replaces both colours: the style's highlight goes behind, and the text uses the
    // selected-item font colour (or the highlight text colour without seFont).
    if (Selected) {
        Back = Style->GetSystemColor(clHighlight);
        Fore = Elements.Contains(seFont) ? Style->GetStyleFontColor(sfComboBoxItemSelected)
                                         : Style->GetSystemColor(clHighlightText);
    }
    const win::RECT Item{R.Left, R.Top, R.Right, R.Bottom};
    const win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(ColorToRGB(Back)));
    // The brush is created, used once and deleted.
    gdi::FillRect(DC, &Item, Brush);
    gdi::DeleteObject(Brush);
    // The background is still filled for Index < 0, which gives an empty face.
    if (Index < 0)
        return;
    const std::string Text = ComboItemText(Wnd, Index);
    const int Saved = gdi::SaveDC(DC);
    gdi::SelectObject(DC, GetControl()->GetFont()->GetHandle());
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Fore)));
    // Two pixels of padding on each side; the text is a single line, centred vertically, with &
    // shown as is.
    win::RECT T{Item.left + 2, Item.top, Item.right - 2, Item.bottom};
    gdi::DrawText(DC, Text.data(), int(Text.size()), &T,
                  gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    gdi::RestoreDC(DC, Saved);
}

// --- TComboBoxExStyleHook

RTL_DESCRIBE(TComboBoxExStyleHook, B) {}

TComboBoxExStyleHook::TComboBoxExStyleHook(TWinControl* AControl) : TComboBoxStyleHook(AControl) {}

void TComboBoxExStyleHook::DrawComboBox(win::HDC DC) {
    const win::HWND Wnd = GetHandle();
    TCustomStyleServices* Style = StyleServices();
    // Nothing is drawn without a window, a DC or an available style, or when the control has a
    // zero size.
    if (!Wnd || !DC || !Style || !Style->Available() || GetControl()->GetWidth() <= 0 ||
        GetControl()->GetHeight() <= 0)
        return;
    TCanvas Canvas;
    // The temporary canvas borrows DC only for PaintBorder, and its handle is cleared before the
    // canvas is destroyed.
    Canvas.SetHandle(DC);
    PaintBorder(&Canvas);
    Canvas.SetHandle(nullptr);
    const COMBOBOXINFO Info = ComboInfo(Wnd);
    const win::HWND Inner = reinterpret_cast<win::HWND>(win::SendMessage(Wnd, CBEM_GETCOMBOCONTROL, 0, 0));
    // Without an inner combo there is nothing to draw. When an edit field exists (hwndItem set),
    // that window shows the text, so only the border and button are painted.
    if (!Inner || Info.hwndItem)
        return;
    // The item as the outer window draws it for its inner combo's face.
    const int Index = int(win::SendMessage(Wnd, CB_GETCURSEL, 0, 0));
    // The item is drawn focused only while the list is closed.
    const bool Focused = HasFocusWithin(Wnd) && win::SendMessage(Wnd, CB_GETDROPPEDSTATE, 0, 0) == 0;
    DRAWITEMSTRUCT D;
    D.CtlType = ODT_COMBOBOX;
    D.CtlID = win::UINT(win::GetDlgCtrlID(Inner));
    D.itemID = win::UINT(Index);
    D.itemAction = ODA_DRAWENTIRE;
    D.itemState = ODS_COMBOBOXEDIT | (Focused ? ODS_FOCUS | ODS_SELECTED : 0) |
                  (win::IsWindowEnabled(Wnd) ? 0 : ODS_DISABLED);
    D.hwndItem = Inner;
    D.hDC = DC;
    D.rcItem = Info.rcItem;
    const int Saved = gdi::SaveDC(DC);
    // Sent to the outer window itself, which draws the item for its inner combo. SaveDC/RestoreDC
    // undo whatever its drawing selects into DC.
    win::SendMessage(Wnd, win::WM_DRAWITEM, win::WPARAM(D.CtlID), reinterpret_cast<win::LPARAM>(&D));
    gdi::RestoreDC(DC, Saved);
}

} // namespace vcl

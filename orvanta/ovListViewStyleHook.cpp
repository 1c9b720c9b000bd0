// orvanta/ovListViewStyleHook.cpp: the list view's style hook: colours, the painted header and the list's own
// thumb drag
#include "orvanta/ovControls.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListViewControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvanta {

using namespace vcl;

RTL_DESCRIBE(TovListViewStyleHook, B) {}

namespace {

// Rounds the float scroll position kept during a thumb drag to whole scroll units.
int RoundPos(float AValue) {
    return int(rtl::Round(AValue));
}

TCustomListView* AsListView(TWinControl* AControl) {
    // Returns null for a hooked control that is not a list view. DragListThumb then only posts
    // thumb-position scroll messages.
    return dynamic_cast<TCustomListView*>(AControl);
}

} // namespace

TovListViewStyleHook::TovListViewStyleHook(TWinControl* AControl) : TovScrollingStyleHook(AControl) {
    OverrideEraseBkgnd = false;
    // Colours are computed at construction, so the first colour-setting messages that reach
    // WndProc are already rewritten.
    UpdateColors();
}

TovListViewStyleHook::~TovListViewStyleHook() {
    // The header's procedure is restored before the thunk is freed. Freeing the thunk first would
    // leave the header calling freed code.
    ReleaseHeader();
    if (FHeaderInstance)
        win::FreeObjectInstance(FHeaderInstance);
}

void TovListViewStyleHook::UpdateColors() {
    TCustomStyleServices* Style = StyleServices();
    TWinControl* Control = GetControl();
    const TStyleElements Elements = Control->GetStyleElements();
    if (Elements.Contains(seFont)) {
        TColor Color = clDefault;
        // The text colour is the style's item text colour, falling back to the style's window text
        // colour when it is missing or clDefault.
        if (!Style->GetElementColor(GetElementDetails(ttItemNormal), ecTextColor, Color) ||
            Color == clDefault)
            Color = Style->GetSystemColor(clWindowText);
        FFontColor = Color;
    } else {
        FFontColor = Control->GetFont()->GetColor();
    }
    // The brush becomes the style's list view colour under seClient, otherwise the control's own
    // colour. WndProc sends this brush colour to the window.
    GetBrush()->SetColor(Elements.Contains(seClient) ? Style->GetStyleColor(scListView)
                                                     : Control->GetColor());
}

// --- header

void TovListViewStyleHook::SubclassHeader() {
    // The header is hooked at most once. It is taken to be the list's first child window, and
    // nothing happens until that window exists.
    if (FHeaderHandle)
        return;
    const win::HWND Header = win::GetWindow(GetHandle(), win::GW_CHILD);
    if (!Header)
        return;
    // The thunk is created once and reused across later subclassings. It wraps each header message
    // in a TMessage for HeaderWndProc.
    if (!FHeaderInstance)
        FHeaderInstance =
            win::MakeObjectInstance([this](win::HWND, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
                TMessage Message{AMsg, W, L, 0};
                HeaderWndProc(Message);
                return Message.Result;
            });
    FHeaderHandle = Header;
    // The previous procedure is kept both for chaining and for restoring it in ReleaseHeader.
    FDefHeaderProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(Header, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FHeaderInstance)));
    // The paint that announced the header ran with its own procedure.
    win::InvalidateRect(Header, nullptr, win::TRUE);
}

void TovListViewStyleHook::ReleaseHeader() {
    if (!FHeaderHandle)
        return;
    // The procedure is restored only if the header still exists. The fields are cleared either
    // way, so SubclassHeader can hook a new header.
    if (win::IsWindow(FHeaderHandle)) {
        win::SetWindowLongPtr(FHeaderHandle, win::GWLP_WNDPROC,
                              reinterpret_cast<win::LONG_PTR>(FDefHeaderProc));
        win::InvalidateRect(FHeaderHandle, nullptr, win::TRUE);
    }
    FHeaderHandle = nullptr;
    FDefHeaderProc = nullptr;
}

int TovListViewStyleHook::HeaderHitTest(win::LPARAM APoint, bool& AOnDivider) const {
    HDHITTESTINFO Info;
    Info.pt = win::POINT{win::GET_X_LPARAM(APoint), win::GET_Y_LPARAM(APoint)};
    win::SendMessage(FHeaderHandle, HDM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&Info));
    // Both divider flags count, so callers can keep resize grips from showing as hot or pressed.
    AOnDivider = (Info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0;
    return Info.iItem;
}

void TovListViewStyleHook::HeaderWndProc(TMessage& Message) {
    const win::HWND Header = FHeaderHandle;
    switch (Message.Msg) {
    case win::WM_PAINT:
        // Header painting is fully replaced and the original procedure never sees WM_PAINT.
        // Erasing is skipped because PaintHeader covers the whole client area.
        PaintHeader(nullptr);
        Message.Result = 0;
        return;
    case win::WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case win::WM_NCDESTROY: {
        // On WM_NCDESTROY the fields are cleared before chaining, since the header is going away.
        // The saved procedure is used for that last call.
        const win::WNDPROC Previous = FDefHeaderProc;
        FHeaderHandle = nullptr;
        FDefHeaderProc = nullptr;
        Message.Result = win::CallWindowProc(Previous, Header, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    case win::WM_MOUSEMOVE:
        // Hot tracking runs only while no section is pressed. While the button is held in the
        // header, PaintScroll runs on every move.
        if (FPressedSection == -1) {
            if (FHeaderLBtnDown)
                PaintScroll();
            bool OnDivider = false;
            const int Hit = HeaderHitTest(Message.LParam, OnDivider);
            FHotSection = OnDivider ? -1 : Hit;
            // The header is redrawn only when the hot section actually changes.
            if (FHotSection != FPrevHotSection) {
                FPrevHotSection = FHotSection;
                win::RedrawWindow(Header, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
            }
        }
        break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: {
        bool OnDivider = false;
        const int Hit = HeaderHitTest(Message.LParam, OnDivider);
        // A press on a divider records no pressed section, so resizing never shows a pressed look.
        FPressedSection = OnDivider ? -1 : Hit;
        FHeaderLBtnDown = true;
        win::InvalidateRect(Header, nullptr, win::TRUE);
        break;
    }
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
        // Releasing either button clears the pressed state, then repaints the header and calls
        // PaintScroll.
        FPressedSection = -1;
        FHeaderLBtnDown = false;
        win::InvalidateRect(Header, nullptr, win::TRUE);
        PaintScroll();
        break;
    case win::WM_MOUSELEAVE:
        if (FHotSection != -1) {
            FHotSection = -1;
            FPrevHotSection = -1;
            win::InvalidateRect(Header, nullptr, win::TRUE);
        }
        break;
    default:
        break;
    }
    // Every message not answered above still reaches the header's original procedure, so clicks,
    // resizing and drag keep working.
    Message.Result = win::CallWindowProc(FDefHeaderProc, Header, Message.Msg, Message.WParam, Message.LParam);
}

void TovListViewStyleHook::PaintHeader(win::HDC DC) {
    const win::HWND Header = FHeaderHandle;
    if (!Header)
        return;
    win::PAINTSTRUCT Paint;
    // With a given DC (from CM_SEPAINT) the header is drawn into it. Otherwise BeginPaint and
    // EndPaint bracket the drawing.
    const win::HDC Target = DC ? DC : win::BeginPaint(Header, &Paint);
    {
        TCanvas Canvas;
        Canvas.SetHandle(Target);
        Canvas.SetFont(GetControl()->GetFont());
        const int Count = int(win::SendMessage(Header, HDM_GETITEMCOUNT, 0, 0));
        std::vector<int> Order(size_t(std::max(0, Count)));
        // If the order array cannot be fetched, sections are drawn in index order.
        if (Count > 0 && !win::SendMessage(Header, HDM_GETORDERARRAY, win::WPARAM(Count),
                                           reinterpret_cast<win::LPARAM>(Order.data())))
            for (int I = 0; I < Count; ++I)
                Order[size_t(I)] = I;
        int Right = 0;
        for (const int Index : Order) {
            win::RECT R{};
            win::SendMessage(Header, HDM_GETITEMRECT, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&R));
            char Text[257] = {};
            HDITEMW Item;
            Item.mask = HDI_TEXT;
            Item.pszText = Text;
            Item.cchTextMax = 256;
            win::SendMessage(Header, HDM_GETITEMW, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&Item));
            DrawHeaderSection(&Canvas, TRect(R), false, Index == FPressedSection, Index == FHotSection, Text,
                              Index);
            // Right tracks the rightmost section edge, where the filler background starts.
            Right = std::max(Right, int(R.right));
        }
        win::RECT Client{};
        win::GetClientRect(Header, &Client);
        // The filler reaches 2 pixels past the client edge: sections ending at 300 in a 400-wide
        // header give a filler from 300 to 402.
        if (Right < Client.right + 2)
            DrawHeaderSection(&Canvas, TRect(Right, 0, Client.right + 2, Client.bottom), true, false, false,
                              "", -1);
        // The DC is detached before the canvas is destroyed and before EndPaint releases it.
        Canvas.SetHandle(nullptr);
    }
    if (!DC)
        win::EndPaint(Header, &Paint);
}

void TovListViewStyleHook::DrawHeaderSection(TCanvas* Canvas, const TRect& R, bool IsBackground,
                                             bool IsPressed, bool IsHot, const std::string& Text, int Index) {
    TCustomStyleServices* Style = StyleServices();
    // The filler always uses the normal look. A section is shown pressed before hot, and hot
    // before normal.
    const TThemedHeader Element = IsBackground ? thHeaderItemNormal
                                  : IsPressed  ? thHeaderItemPressed
                                  : IsHot      ? thHeaderItemHot
                                               : thHeaderItemNormal;
    const TThemedElementDetails Details = GetElementDetails(Element);
    Style->DrawElement(Canvas->GetHandle(), Details, R);
    // The filler, or a header that is no longer hooked, gets only the element background.
    if (IsBackground || !FHeaderHandle)
        return;
    TRect Inner(R.Left + 5, R.Top + 2, R.Right - 5, R.Bottom - 2);

    HDITEMW Item;
    Item.mask = HDI_FORMAT | HDI_IMAGE;
    win::SendMessage(FHeaderHandle, HDM_GETITEMW, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&Item));
    const auto Images =
        reinterpret_cast<gdi::HIMAGELIST>(win::SendMessage(FHeaderHandle, HDM_GETIMAGELIST, 0, 0));
    TColor TextColor = clDefault;
    // The text colour falls back to the style's button text colour when the element has none or
    // gives clDefault.
    if (!Style->GetElementColor(Details, ecTextColor, TextColor) || TextColor == clDefault)
        TextColor = Style->GetSystemColor(clBtnText);
    Canvas->GetFont()->SetColor(TextColor);
    Canvas->GetBrush()->SetStyle(bsClear);
    const int TextWidth = Canvas->TextWidth(Text);

    int TextLeft = Inner.Left + 4;
    // An image is drawn only when the header has an image list, the section's format asks for an
    // image and the index is in range.
    if (Images && (Item.fmt & HDF_IMAGE) && Item.iImage >= 0 &&
        Item.iImage < gdi::ImageList_GetImageCount(Images)) {
        int ImageWidth = 0, ImageHeight = 0;
        gdi::ImageList_GetIconSize(Images, &ImageWidth, &ImageHeight);
        const int Align = Item.fmt & HDF_JUSTIFYMASK;
        int ImageLeft = Inner.Left;
        // With right alignment, image, 10-pixel gap and text end at the inner right edge, but
        // never start left of it. With Inner 0..200, text 60 and image 16, the image starts at
        // 114.
        if (Align == HDF_RIGHT)
            ImageLeft = std::max(int(Inner.Left), Inner.Right - TextWidth - ImageWidth - 10);
        else if (Align == HDF_CENTER)
            ImageLeft = Inner.Left + (Inner.Width() - (TextWidth + ImageWidth + 10)) / 2;
        const int ImageTop = Inner.Top + (Inner.Height() - ImageHeight) / 2;
        gdi::ImageList_DrawEx(Images, Item.iImage, Canvas->GetHandle(), ImageLeft, ImageTop, 0, 0,
                              gdi::CLR_NONE, gdi::CLR_NONE, gdi::ILD_TRANSPARENT);
        TextLeft = ImageLeft + ImageWidth + 10;
    }
    // Text is always left-justified from TextLeft, so the section's alignment shows only through
    // the image position.
    DrawAlignedText(Canvas, Text, TRect(TextLeft, Inner.Top, Inner.Right, Inner.Bottom), vcl::taLeftJustify,
                    false, true);
}

// --- the list's thumb drag

// The list moves with the thumb: report rows by the first item's height (pixels in group view),
// the other views by whole units.
void TovListViewStyleHook::DragListThumb(TMessage& Message) {
    // The vertical thumb is handled when it is pressed; otherwise the drag is treated as
    // horizontal.
    const bool Vertical = GetVertSliderState() == tsThumbBtnVertPressed;
    const TRect Track = Vertical ? GetVertTrackRect() : GetHorzTrackRect();
    TCustomListView* List = AsListView(GetControl());
    win::POINT Pt{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
    win::ClientToScreen(GetHandle(), &Pt);
    const int Pointer = Vertical ? Pt.y : Pt.x;
    // The move is marked handled before any early return, so a waiting thumb still consumes the
    // message.
    Handled = true;
    Message.Result = 0;
    if (ThumbWaitsOutsideTrack(Vertical, Pointer))
        return;
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(GetHandle(), Vertical ? win::SB_VERT : win::SB_HORZ, &SI);
    const int Length = Vertical ? Track.Height() : Track.Width();
    // The position advances in proportion to the pointer's movement over the track: a 200-pixel
    // track, range 0..1000 and a 10-pixel move add 50. The float keeps fractions, so slow drags
    // still add up.
    FScrollPos += float(Pointer - FPrevScrollPos) / float(Length) * float(SI.nMax - SI.nMin);
    FPrevScrollPos = Pointer;
    const win::HWND Wnd = GetHandle();
    auto ItemRect = [Wnd] {
        win::RECT R{};
        // LVIR_BOUNDS goes in the left field, as LVM_GETITEMRECT expects. Item 0's rect serves as
        // the unit size.
        R.left = LVIR_BOUNDS;
        win::SendMessage(Wnd, LVM_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&R));
        return TRect(R);
    };
    const bool Report = List && List->GetViewStyle() == vsReport;
    const bool DoubleBufferedList = List && List->GetDoubleBuffered();
    if (Vertical) {
        if (!List) {
            win::PostMessage(Wnd, win::WM_VSCROLL,
                             win::MAKEWPARAM(win::SB_THUMBPOSITION, RoundPos(FScrollPos)), 0);
            PaintScroll();
            return;
        }
        // SB_THUMBTRACK keeps the scroll position in step. The list content moves separately
        // through LVM_SCROLL.
        win::PostMessage(Wnd, win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, RoundPos(FScrollPos)), 0);
        // Delta is the gap between the thumb's position and the position last applied to the list.
        const float Delta = FScrollPos - FListPos;
        if (Report) {
            // At the range ends a final step is applied even when it is under one unit, so the
            // list reaches the top or bottom.
            const bool AtEnd =
                (FScrollPos == float(SI.nMin) || FScrollPos == float(SI.nMax)) && FScrollPos != FListPos;
            if (std::fabs(Delta) >= 1 || AtEnd) {
                int Dy;
                // In group view the delta is scrolled as pixels, limited to -nPos. Otherwise rows
                // are turned into pixels: Delta 2.4 with 18-pixel rows gives 43.
                if (List->GetGroupView())
                    Dy = std::max(RoundPos(Delta), -SI.nPos);
                else
                    Dy = RoundPos(float(ItemRect().Height()) * Delta);
                win::SendMessage(Wnd, LVM_SCROLL, 0, win::LPARAM(Dy));
                FListPos = FScrollPos;
                // A double-buffered list is updated at once so the rows follow the thumb.
                if (DoubleBufferedList)
                    win::UpdateWindow(Wnd);
            }
        } else if (std::fabs(Delta) >= 1) {
            win::SendMessage(Wnd, LVM_SCROLL, 0, win::LPARAM(RoundPos(Delta)));
            FListPos = FScrollPos;
        }
    } else {
        // Only the horizontal position is clamped to the scroll range.
        FScrollPos = std::clamp(FScrollPos, float(SI.nMin), float(SI.nMax));
        const float Delta = FScrollPos - FListPos;
        if (!List) {
            win::PostMessage(Wnd, win::WM_HSCROLL,
                             win::MAKEWPARAM(win::SB_THUMBPOSITION, RoundPos(FScrollPos)), 0);
        } else if (!Report) {
            int Dx = RoundPos(Delta);
            if (Dx != 0) {
                const int ItemWidth = ItemRect().Width();
                // In list view the rounded delta is multiplied by the item width: 2 units with
                // 120-pixel items give 240.
                if (List->GetViewStyle() == vsList && ItemWidth > 0)
                    Dx *= ItemWidth;
                win::SendMessage(Wnd, LVM_SCROLL, win::WPARAM(Dx), 0);
                FListPos = FScrollPos;
            }
        } else if (std::fabs(Delta) >= 1) {
            win::SendMessage(Wnd, LVM_SCROLL, win::WPARAM(RoundPos(Delta)), 0);
            FListPos = FScrollPos;
            if (DoubleBufferedList)
                win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
        }
    }
    // PaintScroll runs after every drag step, including the steps that did not move the list.
    PaintScroll();
}

// --- messages

void TovListViewStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // Background colours sent to the window are replaced by the hook's brush colour, whatever the
    // caller passed.
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTBKCOLOR:
        Message.LParam = win::LPARAM(ColorToRGB(GetBrush()->GetColor()));
        break;
    case LVM_SETTEXTCOLOR:
        // Text colour messages are replaced by the style-derived font colour.
        Message.LParam = win::LPARAM(ColorToRGB(FFontColor));
        break;
    case win::WM_NOTIFY:
        // Notifications arrive once the header exists; SubclassHeader returns at once when it is
        // already hooked.
        SubclassHeader();
        break;
    case win::CM_STYLECHANGED:
    case win::CM_COLORCHANGED:
    case win::CM_FONTCHANGED:
        // Colours are recomputed before the inherited handler runs, so any repaint it triggers
        // uses them.
        UpdateColors();
        break;
    case win::CM_SEPAINT:
        // The default paint runs first, then the header is painted into the DC passed in WParam.
        // Handled stops further processing.
        CallDefaultProc(Message);
        PaintHeader(reinterpret_cast<win::HDC>(Message.WParam));
        Handled = true;
        return;
    case win::WM_MOUSEMOVE:
        // During a thumb drag with a non-empty track, base mouse tracking runs first, then the
        // list drag, and the inherited handler is skipped.
        if ((GetVertSliderState() == tsThumbBtnVertPressed && !GetVertTrackRect().IsEmpty()) ||
            (GetHorzSliderState() == tsThumbBtnHorzPressed && !GetHorzTrackRect().IsEmpty())) {
            TMouseTrackControlStyleHook::WndProc(Message);
            DragListThumb(Message);
            return;
        }
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
    // PaintScroll runs after each background erase, once the inherited handler is done.
    if (Message.Msg == win::WM_ERASEBKGND)
        PaintScroll();
}

} // namespace orvanta

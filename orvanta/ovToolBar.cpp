// orvanta/ovToolBar.cpp: the styled tool bar: faces, split arrows, separators, captions and images read from the tool bar window
#include "orvanta/ovControls.h"

#include "orvanta/ovDrawCommon.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/GraphUtil.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

RTL_DESCRIBE(TovToolBar, B) {}
RTL_DESCRIBE(TovToolBarStyleHook, B) {}

// --- TovToolBar

bool TovToolBar::PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage) {
    // In the child stage only a windowed child under a custom style gets its parent's background
    // painted by the style; returning false leaves that child to whatever the caller does
    // otherwise. Every other stage paints the panel background itself.
    if (AStage == pbChild) {
        auto* Windowed = dynamic_cast<TWinControl*>(AChild);
        if (!IsCustomStyle() || !Windowed)
            return false;
        detail::Style()->DrawParentBackground(Windowed->GetHandle(), ADC, nullptr, false);
        return true;
    }
    TCanvas Canvas;
    Canvas.SetHandle(ADC);
    // Detaches the caller's DC on every exit path, so the local canvas holds no handle to it once
    // this returns.
    const rtl::TScopeExit Unbind([&Canvas] { Canvas.SetHandle(nullptr); });
    // The rectangle starts at minus the bar's own position, so the panel background lines up with
    // the bar's placement inside its parent.
    DrawPanelBackground(
        &Canvas, TRect(-GetLeft(), -GetTop(), GetClientWidth() + GetLeft(), GetClientHeight() + GetTop()));
    return true;
}

// What one button shows, decided before anything is drawn.
struct TovToolBarStyleHook::TButtonLook {
    // Stays -1 until DrawButton sets it; IsTextButton uses it to look up the matching entry in the
    // bar's button collection.
    int Index = -1;
    // Raw record from TB_GETBUTTON; its state, style and bitmap fields are used only when
    // TB_GETBUTTONINFO fails.
    TBBUTTON Button;
    win::BYTE State = 0;
    win::BYTE Style = 0;
    // A negative value means no image: DrawCaptionAndImage draws one only when this is at least 0.
    int Image = -1;
    std::string Text;
    TThemedToolBar Element = ttbButtonNormal;
    // True when a themed face is painted under the button; it also decides whether the caption
    // uses themed text colours or the system button-text colour.
    bool FaceDrawn = false;
    bool Hot = false;
};

namespace {

// False when there is no bar or when AIndex is past the end of the bar's button collection.
bool IsTextButton(TToolBar* ABar, int AIndex) {
    return ABar && AIndex < ABar->GetButtonCount() && ABar->GetButton(AIndex)->GetStyle() == tbsTextButton;
}

// The state element of a button; AWhole picks the whole-drop-down family.
TThemedToolBar StateElement(bool AWhole, bool AEnabled, bool APressed, bool AChecked, bool AHot) {
    // Precedence is disabled, then pressed, then checked, then hot. For example, enabled, not
    // pressed, checked and hot with AWhole false gives ttbButtonCheckedHot.
    if (!AEnabled)
        return AWhole ? ttbDropDownButtonDisabled : ttbButtonDisabled;
    if (APressed)
        return AWhole ? ttbDropDownButtonPressed : ttbButtonPressed;
    if (AChecked)
        return AHot ? (AWhole ? ttbDropDownButtonCheckedHot : ttbButtonCheckedHot)
                    : (AWhole ? ttbDropDownButtonChecked : ttbButtonChecked);
    if (AHot)
        return AWhole ? ttbDropDownButtonHot : ttbButtonHot;
    return AWhole ? ttbDropDownButtonNormal : ttbButtonNormal;
}

} // namespace

TovToolBarStyleHook::TovToolBarStyleHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {
    OverridePaint = true;
    OverridePaintNC = true;
    DoubleBuffered = true;
    TCustomStyleServices* System = TStyleManager::SystemStyle();
    // Read once here; DrawButton uses it to clamp separator width and to choose whether button
    // text is fetched a second time.
    FRuntimeThemesEnabled = System && System->Enabled();
}

TovToolBarStyleHook::~TovToolBarStyleHook() = default;

// Right and bottom edges are exclusive. Without a window handle, or when the cursor position
// cannot be read, the mouse counts as outside.
bool TovToolBarStyleHook::MouseInside() const {
    win::POINT P;
    if (!GetHandle() || !win::GetCursorPos(&P))
        return false;
    win::ScreenToClient(GetHandle(), &P);
    win::RECT R;
    win::GetClientRect(GetHandle(), &R);
    return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

void TovToolBarStyleHook::MouseLeave() {
    // An early exit when nothing is hot avoids a repaint on every mouse leave.
    if (FHotButtonIndex == -1)
        return;
    FHotButtonIndex = -1;
    Invalidate();
}

void TovToolBarStyleHook::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT: {
        // While the default paint runs, a nested erase is only acknowledged, because Paint already
        // draws the whole background. The scope guard clears the flag even if painting throws.
        FFromWMPaint = true;
        const rtl::TScopeExit Done([this] { FFromWMPaint = false; });
        inherited::WndProc(Message);
        return;
    }
    case win::WM_ERASEBKGND:
        if (FFromWMPaint) {
            Message.Result = 1;
            Handled = true;
            return;
        }
        // An erase from outside a paint draws the complete styled look through a bitmap into the
        // given DC before the message is passed on.
        detail::PaintThroughBitmap(GetControl(), reinterpret_cast<win::HDC>(Message.WParam),
                                   [this](TCanvas* ACanvas) { Paint(ACanvas); });
        Message.Result = 1;
        inherited::WndProc(Message);
        Handled = true;
        return;
    case win::WM_MOUSEMOVE: {
        inherited::WndProc(Message);
        const TPoint P(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam));
        // The first enabled, visible button whose item rectangle holds the point becomes hot. A
        // repaint follows only when that index changes.
        int Hot = -1;
        const int Count = int(win::SendMessage(GetHandle(), TB_BUTTONCOUNT, 0, 0));
        for (int I = 0; I < Count && Hot < 0; ++I) {
            TBBUTTON B;
            win::RECT R{};
            if (win::SendMessage(GetHandle(), TB_GETBUTTON, win::WPARAM(I), win::LPARAM(&B)) &&
                (B.fsState & TBSTATE_ENABLED) && !(B.fsState & TBSTATE_HIDDEN) &&
                win::SendMessage(GetHandle(), TB_GETITEMRECT, win::WPARAM(I), win::LPARAM(&R)) &&
                TRect(R.left, R.top, R.right, R.bottom).Contains(P))
                Hot = I;
        }
        if (Hot != FHotButtonIndex) {
            FHotButtonIndex = Hot;
            Invalidate();
        }
        return;
    }
    case win::WM_SIZE:
        inherited::WndProc(Message);
        // Edge borders lie in the non-client area, so a resize must also repaint the frame that
        // PaintNC draws.
        if (auto* Bar = dynamic_cast<TToolWindow*>(GetControl()); Bar && !Bar->GetEdgeBorders().Empty())
            InvalidateNC();
        return;
    case TB_SETIMAGELIST:
        // The window stores the new list first; dropping the wrapper makes Paint rebuild it from
        // TB_GETIMAGELIST.
        CallDefaultProc(Message);
        FImages.reset();
        Invalidate();
        Handled = true;
        return;
    case win::CN_NOTIFY: {
        const auto* Header = reinterpret_cast<const win::NMHDR*>(Message.LParam);
        // Only TBN_DROPDOWN from this bar's own window is handled here; other notifications go to
        // the inherited handler.
        if (!Header || Header->code != TBN_DROPDOWN || Header->hwndFrom != GetHandle())
            break;
        const win::HWND Wnd = GetHandle();
        const int Command = reinterpret_cast<const NMTOOLBAR*>(Message.LParam)->iItem;
        // Recorded before the menu opens, so the arrow is drawn open while the menu runs. The hot
        // index is cleared so the main part does not stay lit.
        FArrowDownButtonIndex = int(win::SendMessage(Wnd, TB_COMMANDTOINDEX, win::WPARAM(Command), 0));
        Invalidate();
        FHotButtonIndex = -1;
        // The drop-down menu runs inside; a chosen item may free the bar (this hook lives on until
        // the dispatch returns, but the control and its window may not).
        CallDefaultProc(Message);
        Handled = true;
        if (!win::IsWindow(Wnd))
            return;
        // Once the menu closes, the arrow returns to its normal look.
        FArrowDownButtonIndex = -1;
        Invalidate();
        return;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

void TovToolBarStyleHook::Paint(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    // Nothing is drawn without an available style or a window handle.
    if (!Style || !Style->Available() || !GetHandle())
        return;
    auto* Bar = dynamic_cast<TToolBar*>(GetControl());
    const win::HDC DC = ACanvas->GetHandle();
    const TRect Client = GetControl()->GetClientRect();
    if (Bar && Bar->GetDrawingStyle() == TTBDrawingStyle::dsGradient) {
        GradientFillCanvas(ACanvas, Style->GetStyleColor(scToolBarGradientBase),
                           Style->GetStyleColor(scToolBarGradientEnd), Client, gdVertical);
    } else {
        const TThemedElementDetails Root = GetElementDetails(ttbToolBarRoot);
        // Transparent parts of the root element need the parent's background under them before the
        // element is drawn over it.
        if (Style->HasTransparentParts(Root))
            Style->DrawParentBackground(GetHandle(), DC, &Root, false);
        Style->DrawElement(DC, Root, Client);
    }
    // The wrapper is created lazily and shares the list handle the window already holds. It stays
    // null when the window has no list, and then DrawCaptionAndImage draws no images.
    if (!FImages) {
        const auto List = reinterpret_cast<gdi::HIMAGELIST>(win::SendMessage(GetHandle(), TB_GETIMAGELIST, 0, 0));
        if (List) {
            FImages = std::make_unique<TImageList>(nullptr);
            FImages->SetShareImages(true);
            FImages->SetHandle(List);
        }
    }
    const int Count = int(win::SendMessage(GetHandle(), TB_BUTTONCOUNT, 0, 0));
    // Buttons are painted in index order over the background drawn above.
    for (int I = 0; I < Count; ++I)
        DrawButton(ACanvas, I);
}

void TovToolBarStyleHook::DrawButton(TCanvas* ACanvas, int AIndex) {
    TCustomStyleServices* Style = StyleServices();
    auto* Bar = dynamic_cast<TToolBar*>(GetControl());
    const win::HWND Wnd = GetHandle();
    const win::HDC DC = ACanvas->GetHandle();

    TButtonLook L;
    L.Index = AIndex;
    // A button that cannot be read is skipped entirely.
    if (!win::SendMessage(Wnd, TB_GETBUTTON, win::WPARAM(AIndex), win::LPARAM(&L.Button)))
        return;
    // The buffer is zeroed, so a failed text query leaves an empty caption.
    char Text[256] = {};
    TBBUTTONINFO Info;
    Info.dwMask = TBIF_IMAGE | TBIF_TEXT | TBIF_STATE | TBIF_STYLE;
    Info.pszText = Text;
    Info.cchText = int(sizeof(Text));
    // TB_GETBUTTONINFO looks the button up by command id and returns -1 on failure; state, style
    // and image then fall back to the raw TBBUTTON.
    if (win::SendMessage(Wnd, TB_GETBUTTONINFO, win::WPARAM(L.Button.idCommand), win::LPARAM(&Info)) >= 0) {
        L.State = Info.fsState;
        L.Style = Info.fsStyle;
        L.Image = Info.iImage;
    } else {
        L.State = L.Button.fsState;
        L.Style = L.Button.fsStyle;
        L.Image = L.Button.iBitmap;
    }
    if (!FRuntimeThemesEnabled) {
        // Called first with no buffer to get the text length. The text is copied only when it fits
        // with its terminator: a length of 255 fits the 256-byte buffer, but 256 does not.
        const int Length = int(win::SendMessage(Wnd, TB_GETBUTTONTEXT, win::WPARAM(L.Button.idCommand), 0));
        if (Length >= 0 && Length < int(sizeof(Text)))
            win::SendMessage(Wnd, TB_GETBUTTONTEXT, win::WPARAM(L.Button.idCommand), win::LPARAM(Text));
    }
    L.Text = Text;
    // The text is read before this check, but a hidden button draws nothing at all.
    if (L.State & TBSTATE_HIDDEN)
        return;
    win::RECT WR{};
    if (!win::SendMessage(Wnd, TB_GETITEMRECT, win::WPARAM(AIndex), win::LPARAM(&WR)))
        WR = win::RECT{};
    TRect R(WR.left, WR.top, WR.right, WR.bottom);

    const bool Enabled = L.State & TBSTATE_ENABLED;
    const bool Checked = L.State & TBSTATE_CHECKED;
    const bool Whole = L.Style & BTNS_WHOLEDROPDOWN;
    const bool Split = !Whole && (L.Style & BTNS_DROPDOWN);
    const bool ArrowOpen = AIndex == FArrowDownButtonIndex;
    bool Pressed = L.State & TBSTATE_PRESSED;
    L.Hot = AIndex == FHotButtonIndex && MouseInside();
    // While a split button's menu is open, its main part is drawn hot rather than pressed.
    if (Split) {
        Pressed = Pressed && !ArrowOpen;
        L.Hot = L.Hot || ArrowOpen;
    }
    L.Element = StateElement(Whole, Enabled, Pressed, Checked, L.Hot);
    const bool Gradient = Bar && Bar->GetDrawingStyle() == TTBDrawingStyle::dsGradient;
    const bool Flat = Bar ? Bar->GetFlat() : (win::GetWindowLong(Wnd, win::GWL_STYLE) & TBSTYLE_FLAT) != 0;
    // On a bar that is neither gradient nor flat, a face is always drawn. Otherwise it appears
    // only when the button is checked, pressed, hot or has its arrow open.
    L.FaceDrawn = (!Gradient && !Flat) || Checked || Pressed || L.Hot || ArrowOpen;

    if (L.Style & BTNS_SEP) {
        // A wrapping separator on a bar that does not wrap becomes a full-width horizontal line;
        // any other separator gets the themed element.
        if ((L.State & TBSTATE_WRAP) && Bar && !Bar->GetWrapable()) {
            DrawWrappedSeparator(ACanvas, R);
        } else {
            TRect S = R;
            if (FRuntimeThemesEnabled)
                S.Right = std::min(S.Right, S.Left + 4);
            Style->DrawElement(DC, ttbSeparatorNormal, S);
        }
        return;
    }
    if (Whole) {
        Style->DrawElement(DC, L.Element, R);
    } else if (Split) {
        win::RECT Arrow{};
        // If the window cannot report the arrow part, the width falls back to
        // ToolBarDropDownWidth.
        const int ArrowWidth =
            win::SendMessage(Wnd, TB_GETITEMDROPDOWNRECT, win::WPARAM(AIndex), win::LPARAM(&Arrow))
                ? int(Arrow.right - Arrow.left)
                : ToolBarDropDownWidth;
        TRect Main = R;
        Main.Right -= ArrowWidth;
        TRect ArrowRect(Main.Right, R.Top, R.Right, R.Bottom);
        if (L.FaceDrawn)
            Style->DrawElement(DC, L.Element, Main);
        TThemedToolBar ArrowElement = ttbDropDownButtonGlyphNormal;
        // This tests the raw pressed state rather than Pressed, so the arrow also looks pressed
        // while the main part is being pressed. Without a face, the plain arrow glyph is used.
        if (ArrowOpen || (L.State & TBSTATE_PRESSED))
            ArrowElement = ttbSplitButtonDropDownPressed;
        else if (L.FaceDrawn)
            ArrowElement = !Enabled ? ttbSplitButtonDropDownDisabled
                           : L.Hot  ? ttbSplitButtonDropDownHot
                                    : ttbSplitButtonDropDownNormal;
        // On gradient bars the normal and disabled arrows become the bare glyph, moved one pixel
        // to the left.
        if (Gradient && (ArrowElement == ttbSplitButtonDropDownNormal || ArrowElement == ttbSplitButtonDropDownDisabled ||
                         ArrowElement == ttbDropDownButtonGlyphNormal)) {
            ArrowElement = ttbDropDownButtonGlyphNormal;
            ArrowRect = TRect(ArrowRect.Left - 1, ArrowRect.Top, ArrowRect.Right - 1, ArrowRect.Bottom);
        }
        Style->DrawElement(DC, ArrowElement, ArrowRect);
        // The caption and image are then laid out in the main part only, not over the arrow.
        R = Main;
    } else if (L.FaceDrawn) {
        Style->DrawElement(DC, L.Element, R);
    }
    DrawCaptionAndImage(ACanvas, L, R);
}

void TovToolBarStyleHook::DrawWrappedSeparator(TCanvas* ACanvas, const TRect& ARect) {
    TCustomStyleServices* Style = StyleServices();
    // For example, Top 10 and Bottom 20 give Y = 14: a shadow line on row 14 and a highlight on
    // row 15, both across the whole client width.
    const int Y = (ARect.Top + ARect.Bottom) / 2 - 1;
    const int Width = GetControl()->GetClientWidth();
    ACanvas->GetPen()->SetColor(Style->GetSystemColor(clBtnShadow));
    ACanvas->MoveTo(0, Y);
    ACanvas->LineTo(Width, Y);
    ACanvas->GetPen()->SetColor(Style->GetSystemColor(clBtnHighlight));
    ACanvas->MoveTo(0, Y + 1);
    ACanvas->LineTo(Width, Y + 1);
}

void TovToolBarStyleHook::DrawCaptionAndImage(TCanvas* ACanvas, const TButtonLook& ALook, TRect R) {
    TCustomStyleServices* Style = StyleServices();
    auto* Bar = dynamic_cast<TToolBar*>(GetControl());
    const win::HWND Wnd = GetHandle();
    const bool List = (win::GetWindowLong(Wnd, win::GWL_STYLE) & TBSTYLE_LIST) != 0;
    // The size always comes from the wrapper built in Paint, even when the image is drawn from one
    // of the bar's own lists.
    const bool HasImage = ALook.Image >= 0 && FImages;
    const int ImageWidth = HasImage ? FImages->GetWidth() : 0;
    const int ImageHeight = HasImage ? FImages->GetHeight() : 0;
    int ImageX = R.Left + (R.Width() - ImageWidth) / 2;
    int ImageY = R.Top + (R.Height() - ImageHeight) / 2;

    // With no bar object, any non-empty text is shown. Otherwise captions must be on, or text
    // buttons must be allowed and this must be a text button.
    const bool ShowText = !ALook.Text.empty() && (!Bar || Bar->GetShowCaptions() ||
                                                  (Bar->GetAllowTextButtons() && IsTextButton(Bar, ALook.Index)));
    if (ShowText) {
        ACanvas->SetFont(GetControl()->GetFont());
        // The width is at least 1, so a zero-width button still measures and wraps its text.
        const TRect Measure = detail::MeasureText(ACanvas, ALook.Text, TRect(0, 0, std::max(R.Width(), 1), 0),
                                                  gdi::DT_WORDBREAK | gdi::DT_CENTER);
        const int TextWidth = Measure.Width();
        const int TextHeight = Measure.Height();
        TRect TextRect(R.Left + (R.Width() - TextWidth) / 2, R.Top + (R.Height() - TextHeight) / 2, 0, 0);
        win::UINT Flags = gdi::DT_WORDBREAK;
        if (List) {
            // In list style the image sits 5 pixels in and the text 3 pixels after it. For
            // example, Left 10 and a 16-pixel image give ImageX 15 and a text left of 34.
            ImageX = R.Left + 5;
            TextRect.Left = HasImage ? ImageX + ImageWidth + 3 : R.Left + 5;
        } else {
            // Otherwise the image and text are stacked and centred as a pair. For example, with a
            // height of 40, a 16-pixel image and 14-pixel text, the image starts at top + 5 and
            // the text at top + 21, right where the image ends.
            TextRect.Top += ImageHeight / 2;
            ImageY -= TextHeight / 2;
            if (HasImage)
                Flags |= gdi::DT_CENTER;
        }
        TextRect.Right = TextRect.Left + TextWidth;
        TextRect.Bottom = TextRect.Top + TextHeight;
        if (ALook.FaceDrawn) {
            // With a face, the themed element's text colours apply; without one, the text goes
            // over a clear brush in the style's button-text colour.
            DrawControlText(ACanvas, GetElementDetails(ALook.Element), ALook.Text, TextRect, Flags);
        } else {
            ACanvas->GetBrush()->SetStyle(bsClear);
            ACanvas->GetFont()->SetColor(Style->GetSystemColor(clBtnText));
            detail::DrawTextIn(ACanvas, ALook.Text, TextRect, Flags);
        }
    }
    if (!HasImage)
        return;
    if (!Bar) {
        // Without a bar object, the window's own list is drawn transparently whatever the button's
        // state.
        gdi::ImageList_Draw(FImages->GetHandle(), ALook.Image, ACanvas->GetHandle(), ImageX, ImageY,
                            gdi::ILD_TRANSPARENT);
        return;
    }
    const bool Enabled = ALook.State & TBSTATE_ENABLED;
    // The disabled list wins for disabled buttons, then the hot list for hot buttons, then the
    // normal list drawn greyed when disabled. When no list holds the index, no image is drawn.
    if (!Enabled && detail::ImageIndexValid(Bar->GetDisabledImages(), ALook.Image))
        Bar->GetDisabledImages()->Draw(ACanvas, ImageX, ImageY, ALook.Image, true);
    else if (ALook.Hot && detail::ImageIndexValid(Bar->GetHotImages(), ALook.Image))
        Bar->GetHotImages()->Draw(ACanvas, ImageX, ImageY, ALook.Image, true);
    else if (detail::ImageIndexValid(Bar->GetImages(), ALook.Image))
        Bar->GetImages()->Draw(ACanvas, ImageX, ImageY, ALook.Image, Enabled);
}

void TovToolBarStyleHook::PaintNC(TCanvas* ACanvas) {
    TCustomStyleServices* Style = StyleServices();
    auto* Bar = dynamic_cast<TToolWindow*>(GetControl());
    // Only tool windows have the border and edge settings painted here.
    if (!Style || !Style->Available() || !Bar)
        return;
    const win::HDC DC = ACanvas->GetHandle();
    win::RECT Window;
    win::GetWindowRect(GetHandle(), &Window);
    // Window coordinates with the origin at the window's top-left corner, matching a whole-window
    // DC.
    const TRect Bounds(0, 0, Window.right - Window.left, Window.bottom - Window.top);
    // The client's place inside the window, as the frame computed it: painting stops there, so a
    // wide border never reaches into the buttons.
    win::POINT Origin{0, 0};
    win::ClientToScreen(GetHandle(), &Origin);
    const TRect Client = GetControl()->GetClientRect();
    const TRect Inner(Origin.x - Window.left, Origin.y - Window.top, Origin.x - Window.left + Client.Width(),
                      Origin.y - Window.top + Client.Height());
    // Saving and restoring the DC keeps the client exclusion from leaking into later drawing on
    // the same DC.
    const int Saved = gdi::SaveDC(DC);
    const rtl::TScopeExit Restore([DC, Saved] { gdi::RestoreDC(DC, Saved); });
    gdi::ExcludeClipRect(DC, Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
    // The border area is filled with the face colour only when the bar has a border width.
    if (Bar->GetBorderWidth() > 0) {
        ACanvas->GetBrush()->SetColor(Style->GetSystemColor(clBtnFace));
        ACanvas->FillRect(Bounds);
    }
    const TEdgeBorders Sides = Bar->GetEdgeBorders();
    if (Sides.Empty())
        return;
    win::UINT Flags = 0;
    if (Sides.Contains(ebLeft))
        Flags |= gdi::BF_LEFT;
    if (Sides.Contains(ebTop))
        Flags |= gdi::BF_TOP;
    if (Sides.Contains(ebRight))
        Flags |= gdi::BF_RIGHT;
    if (Sides.Contains(ebBottom))
        Flags |= gdi::BF_BOTTOM;
    // Maps raised or lowered edges to the given flags; any other edge style gives 0, and that edge
    // is skipped.
    auto EdgeOf = [](TEdgeStyle AStyle, win::UINT ARaised, win::UINT ASunken) {
        return AStyle == esRaised ? ARaised : AStyle == esLowered ? ASunken : 0u;
    };
    const TThemedElementDetails Root = GetElementDetails(ttbToolBarRoot);
    const win::UINT Outer = EdgeOf(Bar->GetEdgeOuter(), gdi::BDR_RAISEDOUTER, gdi::BDR_SUNKENOUTER);
    const win::UINT InnerEdge = EdgeOf(Bar->GetEdgeInner(), gdi::BDR_RAISEDINNER, gdi::BDR_SUNKENINNER);
    if (Outer)
        Style->DrawEdge(DC, Root, Bounds, Outer, Flags);
    // The inner edge is drawn 1 pixel inside the outer one, on the same sides.
    if (InnerEdge)
        Style->DrawEdge(DC, Root, TRect(Bounds.Left + 1, Bounds.Top + 1, Bounds.Right - 1, Bounds.Bottom - 1),
                        InnerEdge, Flags);
}

} // namespace orvanta

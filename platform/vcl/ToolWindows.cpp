// platform/vcl/ToolWindows.cpp
// TToolWindow: the edge frame the tool and cool bars draw in their non-client area.
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/win/Painting.h"

#include <algorithm>

namespace vcl {

RTL_DESCRIBE(TToolWindow, B) {
    B.Protected("BorderWidth", &TToolWindow::GetBorderWidth, &TToolWindow::SetBorderWidth)
        .Protected("EdgeBorders", &TToolWindow::GetEdgeBorders, &TToolWindow::SetEdgeBorders)
        .Protected("EdgeInner", &TToolWindow::GetEdgeInner, &TToolWindow::SetEdgeInner)
        .Protected("EdgeOuter", &TToolWindow::GetEdgeOuter, &TToolWindow::SetEdgeOuter);
}

TToolWindow::TToolWindow(rtl::TComponent* AOwner) : TWinControl(AOwner) {}

// The frame decides the client area, which only a new non-client calculation tells the window.
void TToolWindow::FrameChanged() {
    if (HandleAllocated())
        win::SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                              win::SWP_FRAMECHANGED);
}

void TToolWindow::SetEdgeBorders(TEdgeBorders AValue) {
    if (FEdgeBorders == AValue)
        return;
    FEdgeBorders = AValue;
    FrameChanged();
}

void TToolWindow::SetEdgeInner(TEdgeStyle AValue) {
    if (FEdgeInner == AValue)
        return;
    FEdgeInner = AValue;
    FrameChanged();
}

void TToolWindow::SetEdgeOuter(TEdgeStyle AValue) {
    if (FEdgeOuter == AValue)
        return;
    FEdgeOuter = AValue;
    FrameChanged();
}

void TToolWindow::SetBorderWidth(int AValue) {
    // Sizes outside win::IsExtent are dropped without a change, and so is an unchanged value, so
    // no frame recalculation runs for them.
    if (FBorderWidth == AValue || !win::IsExtent(AValue))
        return;
    FBorderWidth = AValue;
    FrameChanged();
}

// The inset on one side is the border width plus one pixel for each edge line drawn there. For
// example, BorderWidth 2 with ebLeft in the set, a raised inner and a sunken outer gives 2+1+1 = 4
// on the left, while a side not in the set stays at 2.
int TToolWindow::FrameInset(TEdgeBorder ASide) const {
    int Inset = FBorderWidth;
    if (FEdgeBorders.Contains(ASide))
        Inset += (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
    return Inset;
}

void TToolWindow::PaintFrame(win::HDC DC) {
    // Window coordinates start at the window's top-left, because the DC comes from GetWindowDC or
    // from WM_PRINT.
    win::RECT Whole{0, 0, GetWidth(), GetHeight()};
    const TRect Client = GetClientRect();
    const int Left = FrameInset(ebLeft), Top = FrameInset(ebTop);
    const int Saved = gdi::SaveDC(DC);
    // The client sits at the left and top insets, matching the non-client calculation. Cutting it
    // out of the clip lets the fill and edges cover only the frame. RestoreDC below undoes the
    // clip.
    gdi::ExcludeClipRect(DC, Left, Top, Left + Client.Width(), Top + Client.Height());
    gdi::FillRect(DC, &Whole, gdi::GetSysColorBrush(win::COLOR_BTNFACE));
    win::UINT Sides = 0;
    if (FEdgeBorders.Contains(ebLeft))
        Sides |= gdi::BF_LEFT;
    if (FEdgeBorders.Contains(ebTop))
        Sides |= gdi::BF_TOP;
    if (FEdgeBorders.Contains(ebRight))
        Sides |= gdi::BF_RIGHT;
    if (FEdgeBorders.Contains(ebBottom))
        Sides |= gdi::BF_BOTTOM;
    win::UINT Edge = 0;
    if (FEdgeOuter != esNone)
        Edge |= FEdgeOuter == esRaised ? gdi::BDR_RAISEDOUTER : gdi::BDR_SUNKENOUTER;
    if (FEdgeInner != esNone)
        Edge |= FEdgeInner == esRaised ? gdi::BDR_RAISEDINNER : gdi::BDR_SUNKENINNER;
    // DrawEdge runs only when at least one side is chosen and at least one edge style is not
    // esNone. Otherwise only the face fill shows, and the border width alone makes the frame.
    if (Sides && Edge)
        gdi::DrawEdge(DC, &Whole, Edge, Sides);
    gdi::RestoreDC(DC, Saved);
}

void TToolWindow::PaintWindow(win::HDC ADC) {
    // The DC travels in WParam, so the default handler draws the client area into ADC.
    TMessage Paint{win::WM_PAINT, reinterpret_cast<win::WPARAM>(ADC), 0, 0};
    DefaultHandler(Paint);
}

void TToolWindow::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_NCCALCSIZE: {
        // The default handler goes first so that its own adjustment applies, and the insets then
        // shrink what it left.
        DefaultHandler(Message);
        // With WParam set, LParam points to NCCALCSIZE_PARAMS and rgrc[0] is the rectangle that
        // becomes the client area. Otherwise LParam is the rectangle itself.
        win::RECT* R = Message.WParam ? &reinterpret_cast<win::NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                      : reinterpret_cast<win::RECT*>(Message.LParam);
        if (!R)
            return;
        R->left += FrameInset(ebLeft);
        R->top += FrameInset(ebTop);
        // The clamp keeps the client from turning negative. For example, a client 3 wide with
        // insets 2 and 2 gets left 2 and right max(2, 1) = 2, so its width is zero.
        R->right = std::max(R->left, R->right - FrameInset(ebRight));
        R->bottom = std::max(R->top, R->bottom - FrameInset(ebBottom));
        return;
    }
    case win::WM_NCPAINT: {
        // Standard non-client parts are drawn first, and the frame is then painted over them
        // through a window DC that is released afterwards.
        DefaultHandler(Message);
        if (const win::HDC DC = win::GetWindowDC(GetHandle())) {
            PaintFrame(DC);
            win::ReleaseDC(GetHandle(), DC);
        }
        return;
    }
    case win::WM_PRINT:
        // The frame is this control's own: the default print draws only the standard frames (none
        // here), and still has to pass PRF_NONCLIENT on to the children.
        if (Message.LParam & win::PRF_NONCLIENT)
            PaintFrame(reinterpret_cast<win::HDC>(Message.WParam));
        DefaultHandler(Message);
        return;
    default:
        inherited::Dispatch(Message);
    }
}

} // namespace vcl

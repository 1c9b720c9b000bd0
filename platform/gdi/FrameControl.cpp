// platform/gdi/FrameControl.cpp: classic edges and standard control faces in system colours
#include "platform/gdi/FrameControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace gdi {

namespace {

// Fills the half-open rectangle from (L, T) up to but excluding (R, B) with a system colour's
// brush. An empty or inverted rectangle draws nothing, so strips that have shrunk to zero width
// are skipped.
void Fill(HDC DC, int L, int T, int R, int B, int AColorIndex) {
    if (R <= L || B <= T)
        return;
    const RECT Rc{L, T, R, B};
    FillRect(DC, &Rc, GetSysColorBrush(AColorIndex));
}

// One one-pixel ring of an edge, held as two system colour indices. Only TopLeft is tested, so a
// ring is absent exactly when TopLeft is negative.
struct TRing {
    int TopLeft = -1; // colour indices; -1: no ring
    int BottomRight = -1;
};

// Sides not named in AFlags are left undrawn. For R {0, 0, 10, 10} with BF_RECT, the top row is y
// 0, the left column x 0, the right column x 9 and the bottom row y 9. Pixels (9, 0) and (0, 9)
// are painted twice and keep the bottom-right colour.
void DrawRing(HDC DC, const RECT& R, const TRing& ARing, UINT AFlags) {
    if (ARing.TopLeft < 0)
        return;
    if (AFlags & BF_TOP)
        Fill(DC, R.left, R.top, R.right, R.top + 1, ARing.TopLeft);
    if (AFlags & BF_LEFT)
        Fill(DC, R.left, R.top, R.left + 1, R.bottom, ARing.TopLeft);
    // Drawn second, so the top-right and bottom-left corners belong to the bottom-right colour.
    if (AFlags & BF_RIGHT)
        Fill(DC, R.right - 1, R.top, R.right, R.bottom, ARing.BottomRight);
    if (AFlags & BF_BOTTOM)
        Fill(DC, R.left, R.bottom - 1, R.right, R.bottom, ARing.BottomRight);
}

// Only the flagged sides move inward, so an edge drawn on some sides leaves the inside touching
// the rectangle's border on the others.
void ShrinkBy1(RECT& R, UINT AFlags) {
    if (AFlags & BF_LEFT)
        ++R.left;
    if (AFlags & BF_TOP)
        ++R.top;
    if (AFlags & BF_RIGHT)
        --R.right;
    if (AFlags & BF_BOTTOM)
        --R.bottom;
}

// A ring with no bits in AEdge is left as passed in, so callers must start from default (absent)
// rings. When both the raised and sunken bits of one ring are set, raised wins. BF_SOFT acts only
// when both rings exist, and BF_MONO takes precedence over BF_FLAT. Example: EDGE_RAISED with
// BF_SOFT gives an outer ring of clBtnHighlight over cl3DDkShadow and an inner ring of cl3DLight
// over clBtnShadow.
void EdgeRings(UINT AEdge, UINT AFlags, TRing& AOuter, TRing& AInner) {
    if (AEdge & BDR_RAISEDOUTER)
        AOuter = {win::COLOR_3DLIGHT, win::COLOR_3DDKSHADOW};
    else if (AEdge & BDR_SUNKENOUTER)
        AOuter = {win::COLOR_BTNSHADOW, win::COLOR_BTNHIGHLIGHT};
    if (AEdge & BDR_RAISEDINNER)
        AInner = {win::COLOR_BTNHIGHLIGHT, win::COLOR_BTNSHADOW};
    else if (AEdge & BDR_SUNKENINNER)
        AInner = {win::COLOR_3DDKSHADOW, win::COLOR_3DLIGHT};
    if ((AFlags & BF_SOFT) && AOuter.TopLeft >= 0 && AInner.TopLeft >= 0)
        std::swap(AOuter.TopLeft, AInner.TopLeft);
    if (AFlags & BF_MONO) {
        if (AOuter.TopLeft >= 0)
            AOuter = {win::COLOR_WINDOWFRAME, win::COLOR_WINDOWFRAME};
        if (AInner.TopLeft >= 0)
            AInner = {win::COLOR_WINDOW, win::COLOR_WINDOW};
    } else if (AFlags & BF_FLAT) {
        if (AOuter.TopLeft >= 0)
            AOuter = {win::COLOR_BTNSHADOW, win::COLOR_BTNSHADOW};
        if (AInner.TopLeft >= 0)
            AInner = {win::COLOR_BTNFACE, win::COLOR_BTNFACE};
    }
}

// A solid triangle of ARows lines pointing in ADirection (DFCS_SCROLL* values), its base centred
// on (CX, CY).
void DrawTriangle(HDC DC, int CX, int CY, int ARows, UINT ADirection, int AColorIndex) {
    // The tip is ARows - 1 pixels from the base; centre the whole glyph on (CX, CY).
    const int Half = ARows / 2;
    for (int I = 0; I < ARows; ++I) {
        const int Len = I; // half-width of line I, counted from the tip
        switch (ADirection) {
        case DFCS_SCROLLUP:
            Fill(DC, CX - Len, CY - Half + I, CX + Len + 1, CY - Half + I + 1, AColorIndex);
            break;
        case DFCS_SCROLLDOWN:
        // The combo box drop-down uses the same downward triangle.
        case DFCS_SCROLLCOMBOBOX:
            Fill(DC, CX - Len, CY + Half - I, CX + Len + 1, CY + Half - I + 1, AColorIndex);
            break;
        case DFCS_SCROLLLEFT:
            Fill(DC, CX - Half + I, CY - Len, CX - Half + I + 1, CY + Len + 1, AColorIndex);
            break;
        case DFCS_SCROLLRIGHT:
            Fill(DC, CX + Half - I, CY - Len, CX + Half - I + 1, CY + Len + 1, AColorIndex);
            break;
        // Any other direction draws nothing.
        default:
            break;
        }
    }
}

// The flat face is a single clBtnShadow ring around clBtnFace; the other faces have two rings, and
// the unpushed raised one adds BF_SOFT. BF_ADJUST leaves R as the inside, so callers can hand it
// back for DFCS_ADJUSTRECT.
void PushFace(HDC DC, RECT& R, bool APushed, bool AFlat) {
    if (AFlat) {
        DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST | BF_FLAT);
        return;
    }
    DrawEdge(DC, &R, APushed ? EDGE_SUNKEN : EDGE_RAISED,
             BF_RECT | BF_MIDDLE | BF_ADJUST | (APushed ? 0 : BF_SOFT));
}

// Returns the largest square that fits, centred; an odd leftover pixel goes to the right or
// bottom. For {0, 0, 20, 14}, Size is 14 and the result is {3, 0, 17, 14}.
RECT CenteredSquare(const RECT& R) {
    const int Size = std::min(R.right - R.left, R.bottom - R.top);
    const int L = R.left + (R.right - R.left - Size) / 2;
    const int T = R.top + (R.bottom - R.top - Size) / 2;
    return RECT{L, T, L + Size, T + Size};
}

// The classic tick: seven columns, each three pixels high, on a 9 x 9 grid scaled to the box.
void DrawTick(HDC DC, const RECT& AInside, int AColorIndex) {
    // Bottom[I] is the lowest grid row of column I's stroke, which covers rows Bottom[I] - 2 to
    // Bottom[I] and sits in grid column I + 1. For a 13-pixel inside, Unit is 1, Grid is 9 and the
    // grid starts 2 pixels in. Column 2 is the lowest, at rows 4 to 6.
    static constexpr int Bottom[7] = {4, 5, 6, 5, 4, 3, 2};
    // Unit never drops below 1.
    const int Unit =
        std::max(1, int(std::min(AInside.right - AInside.left, AInside.bottom - AInside.top)) / 9);
    const int Grid = 9 * Unit;
    const int OX = AInside.left + (AInside.right - AInside.left - Grid) / 2;
    const int OY = AInside.top + (AInside.bottom - AInside.top - Grid) / 2;
    for (int I = 0; I < 7; ++I) {
        const int X = OX + (I + 1) * Unit;
        const int Y = OY + (Bottom[I] - 2) * Unit;
        Fill(DC, X, Y, X + Unit, Y + 3 * Unit, AColorIndex);
    }
}

// The frame style is chosen in the order DFCS_MONO, DFCS_FLAT, then the two-ring sunken edge.
// BF_ADJUST shrinks Box to the inside before it is filled and ticked. The function always returns
// TRUE, and ARect changes only with DFCS_ADJUSTRECT.
BOOL DrawCheckBox(HDC DC, RECT* ARect, UINT AState) {
    RECT Box = CenteredSquare(*ARect);
    const bool Inactive = AState & DFCS_INACTIVE;
    const bool Pushed = AState & DFCS_PUSHED;
    if (AState & DFCS_MONO)
        DrawEdge(DC, &Box, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
    else if (AState & DFCS_FLAT)
        DrawEdge(DC, &Box, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
    else
        DrawEdge(DC, &Box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // BF_MIDDLE is not passed to DrawEdge because its middle colour is fixed, whereas this fill
    // picks clWindow or clBtnFace by state.
    Fill(DC, Box.left, Box.top, Box.right, Box.bottom,
         Inactive || Pushed ? win::COLOR_BTNFACE : win::COLOR_WINDOW);
    if (AState & DFCS_CHECKED)
        DrawTick(DC, Box, Inactive ? win::COLOR_GRAYTEXT : win::COLOR_WINDOWTEXT);
    if (AState & DFCS_ADJUSTRECT)
        *ARect = Box;
    return TRUE;
}

// A new pen and brush are created for each call. The old objects are selected back before the new
// ones are deleted, so the DC never holds a deleted object. Ellipse outlines with the pen and
// fills with the brush.
void DrawDisc(HDC DC, const RECT& R, COLORREF APen, COLORREF ABrush) {
    HPEN Pen = CreatePen(PS_SOLID, 1, APen);
    HBRUSH Brush = CreateSolidBrush(ABrush);
    HGDIOBJ OldPen = SelectObject(DC, Pen);
    HGDIOBJ OldBrush = SelectObject(DC, Brush);
    Ellipse(DC, R.left, R.top, R.right, R.bottom);
    SelectObject(DC, OldPen);
    SelectObject(DC, OldBrush);
    DeleteObject(Pen);
    DeleteObject(Brush);
}

// The radio is a single disc outlined in clBtnShadow, with no DrawEdge ring. DFCS_MONO, DFCS_FLAT
// and DFCS_ADJUSTRECT are not looked at, so ARect is never changed.
BOOL DrawRadio(HDC DC, RECT* ARect, UINT AState) {
    const RECT Box = CenteredSquare(*ARect);
    const bool Inactive = AState & DFCS_INACTIVE;
    const bool Pushed = AState & DFCS_PUSHED;
    DrawDisc(DC, Box, GetSysColor(win::COLOR_BTNSHADOW),
             GetSysColor(Inactive || Pushed ? win::COLOR_BTNFACE : win::COLOR_WINDOW));
    if (AState & DFCS_CHECKED) {
        const int Size = Box.right - Box.left;
        // For a 13-pixel box the dot is 4 pixels wide and starts 4 pixels in; it never shrinks
        // below 2.
        const int Dot = std::max(2, Size / 3);
        const int L = Box.left + (Size - Dot) / 2;
        const int T = Box.top + (Size - Dot) / 2;
        const COLORREF C = GetSysColor(Inactive ? win::COLOR_GRAYTEXT : win::COLOR_WINDOWTEXT);
        DrawDisc(DC, RECT{L, T, L + Dot, T + Dot}, C, C);
    }
    return TRUE;
}

int ArrowRows(const RECT& R) {
    // About a quarter of the shorter side, and at least 1: a 16 x 16 rectangle gives 17 / 4 = 4
    // rows, and a 3 x 3 one gives 1.
    return std::max(1, (std::min(R.right - R.left, R.bottom - R.top) + 1) / 4);
}

BOOL DrawScroll(HDC DC, RECT* ARect, UINT AState) {
    // The low byte selects the kind; the higher DFCS_ bits are state.
    const UINT Kind = AState & 0xFF;
    // Both size grip kinds draw the same grip. DFCS_TRANSPARENT keeps whatever is underneath.
    if (Kind == DFCS_SCROLLSIZEGRIP || Kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        const RECT& R = *ARect;
        if (!(AState & DFCS_TRANSPARENT))
            Fill(DC, R.left, R.top, R.right, R.bottom, win::COLOR_BTNFACE);
        const int Size = std::min(R.right - R.left, R.bottom - R.top);
        // Three pairs of diagonal lines towards the bottom-right corner: highlight, then shadow.
        for (int Line = 0; Line < 3; ++Line) {
            const int Offset = Size - 4 * Line - 4;
            for (int I = 0; Offset >= 0 && I <= Size - Offset - 1; ++I) {
                const int X = R.right - 1 - I;
                const int Y = R.bottom - (Size - Offset) + I;
                Fill(DC, X, Y, X + 1, Y + 1, win::COLOR_BTNHIGHLIGHT);
                Fill(DC, X, Y + 1, X + 1, Y + 3, win::COLOR_BTNSHADOW);
            }
        }
        return TRUE;
    }
    // Only kinds up to DFCS_SCROLLRIGHT and DFCS_SCROLLCOMBOBOX get past this point; kind 4 and
    // all higher values fail. The size grip kinds have already returned above.
    if (Kind > DFCS_SCROLLRIGHT && Kind != DFCS_SCROLLCOMBOBOX)
        return FALSE;
    RECT Face = *ARect;
    const bool Pushed = AState & DFCS_PUSHED;
    // A pushed arrow gets the flat face, not a sunken one.
    PushFace(DC, Face, Pushed, Pushed || (AState & DFCS_FLAT));
    // The row count and the centre come from the original rectangle, not from the shrunken face.
    const int Rows = ArrowRows(*ARect);
    int CX = (ARect->left + ARect->right) / 2;
    int CY = (ARect->top + ARect->bottom) / 2;
    // The pressed glyph moves one pixel right and down.
    if (Pushed) {
        ++CX;
        ++CY;
    }
    DrawTriangle(DC, CX, CY, Rows, Kind, AState & DFCS_INACTIVE ? win::COLOR_GRAYTEXT : win::COLOR_BTNTEXT);
    if (AState & DFCS_ADJUSTRECT)
        *ARect = Face;
    return TRUE;
}

BOOL DrawButton(HDC DC, RECT* ARect, UINT AState) {
    const UINT Kind = AState & 0xFF;
    // The push bit is tested first, so it wins over any radio bits. A push face counts as pushed
    // when either DFCS_PUSHED or DFCS_CHECKED is set.
    if (Kind & DFCS_BUTTONPUSH) {
        RECT Face = *ARect;
        PushFace(DC, Face, AState & (DFCS_PUSHED | DFCS_CHECKED), AState & DFCS_FLAT);
        if (AState & DFCS_ADJUSTRECT)
            *ARect = Face;
        return TRUE;
    }
    // Any of the three radio bits selects the round box.
    if (Kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK))
        return DrawRadio(DC, ARect, AState);
    // Every other kind, including DFCS_BUTTONCHECK (zero) and DFCS_BUTTON3STATE, draws the square
    // check box; the third state is not drawn differently.
    return DrawCheckBox(DC, ARect, AState);
}

// Caption glyphs in clBtnText on a push face: a cross, a bar, a box, two boxes, a question mark.
BOOL DrawCaption(HDC DC, RECT* ARect, UINT AState) {
    const UINT Kind = AState & 0xFF;
    // Kinds past DFCS_CAPTIONHELP fail before anything is drawn.
    if (Kind > DFCS_CAPTIONHELP)
        return FALSE;
    RECT Face = *ARect;
    const bool Pushed = AState & DFCS_PUSHED;
    PushFace(DC, Face, Pushed, AState & DFCS_FLAT);
    const int Color = AState & DFCS_INACTIVE ? win::COLOR_GRAYTEXT : win::COLOR_BTNTEXT;
    // The glyph is a square two thirds of the face's shorter side, at least 3, centred and shifted
    // one pixel right and down when pushed. A 14 x 14 inside gives Size 9, starting 2 pixels in.
    const int Size = std::max(3, (std::min(Face.right - Face.left, Face.bottom - Face.top) * 2) / 3);
    const int L = Face.left + (Face.right - Face.left - Size) / 2 + (Pushed ? 1 : 0);
    const int T = Face.top + (Face.bottom - Face.top - Size) / 2 + (Pushed ? 1 : 0);
    switch (Kind) {
    case DFCS_CAPTIONCLOSE:
        // Each row paints two 2-pixel segments that walk inward from opposite ends. With Size 9,
        // row 0 covers L..L+1 and L+7..L+8.
        for (int I = 0; I < Size; ++I) {
            Fill(DC, L + I, T + I, L + I + 2, T + I + 1, Color);
            Fill(DC, L + Size - 2 - I, T + I, L + Size - I, T + I + 1, Color);
        }
        break;
    case DFCS_CAPTIONMIN:
        // A bar two pixels tall along the bottom of the glyph square.
        Fill(DC, L, T + Size - 2, L + Size, T + Size, Color);
        break;
    case DFCS_CAPTIONMAX: {
        const RECT Box{L, T, L + Size, T + Size};
        FrameRect(DC, &Box, GetSysColorBrush(Color));
        // The extra row under the frame's top line makes the title bar two pixels thick.
        Fill(DC, L, T + 1, L + Size, T + 2, Color);
        break;
    }
    case DFCS_CAPTIONRESTORE: {
        // Two overlapping squares two thirds the glyph's size. With Size 9, S is 6, the back
        // square is {L+3, T, L+9, T+6} and the front one is {L, T+3, L+6, T+9}. The front is
        // filled with clBtnFace before it is framed, so it hides the back square's lines inside
        // it.
        const int S = Size * 2 / 3;
        const RECT Back{L + Size - S, T, L + Size, T + S};
        const RECT Front{L, T + Size - S, L + S, T + Size};
        FrameRect(DC, &Back, GetSysColorBrush(Color));
        Fill(DC, Front.left, Front.top, Front.right, Front.bottom, win::COLOR_BTNFACE);
        FrameRect(DC, &Front, GetSysColorBrush(Color));
        break;
    }
    case DFCS_CAPTIONHELP: {
        // The mark is built from strips. With Size 9 and M at L+4: a top bar on row T from L+1 to
        // L+7, the right side down column L+7 to row T+3, a bar back to column M on row T+3, a
        // stem down to row T+5, a gap at row T+6, and a dot on rows T+7 and T+8.
        const int M = L + Size / 2;
        Fill(DC, L + 1, T, L + Size - 1, T + 1, Color);
        Fill(DC, L + Size - 2, T, L + Size - 1, T + Size / 2, Color);
        Fill(DC, M, T + Size / 2 - 1, L + Size - 1, T + Size / 2, Color);
        Fill(DC, M, T + Size / 2 - 1, M + 1, T + Size - 3, Color);
        Fill(DC, M, T + Size - 2, M + 1, T + Size, Color);
        break;
    }
    default:
        break;
    }
    if (AState & DFCS_ADJUSTRECT)
        *ARect = Face;
    return TRUE;
}

// The menu glyph has no face or background, and DFCS_ADJUSTRECT is not looked at. DFCS_MENUARROW
// points right and DFCS_MENUARROWRIGHT points left.
BOOL DrawMenuGlyph(HDC DC, RECT* ARect, UINT AState) {
    const UINT Kind = AState & 0xFF;
    const int Color = AState & DFCS_INACTIVE ? win::COLOR_GRAYTEXT : win::COLOR_BTNTEXT;
    const RECT Box = CenteredSquare(*ARect);
    const int CX = (Box.left + Box.right) / 2;
    const int CY = (Box.top + Box.bottom) / 2;
    switch (Kind) {
    case DFCS_MENUARROW:
        DrawTriangle(DC, CX, CY, ArrowRows(Box), DFCS_SCROLLRIGHT, Color);
        return TRUE;
    case DFCS_MENUARROWRIGHT:
        DrawTriangle(DC, CX, CY, ArrowRows(Box), DFCS_SCROLLLEFT, Color);
        return TRUE;
    case DFCS_MENUCHECK:
        DrawTick(DC, Box, Color);
        return TRUE;
    case DFCS_MENUBULLET: {
        // The bullet is a filled disc a third of the box wide, at least 2, centred on the box's
        // centre point.
        const int Dot = std::max(2, (Box.right - Box.left) / 3);
        const COLORREF C = GetSysColor(Color);
        DrawDisc(DC, RECT{CX - Dot / 2, CY - Dot / 2, CX - Dot / 2 + Dot, CY - Dot / 2 + Dot}, C, C);
        return TRUE;
    }
    default:
        // Unknown menu kinds fail.
        return FALSE;
    }
}

} // namespace

BOOL DrawEdge(HDC DC, RECT* ARect, UINT AEdge, UINT AFlags) {
    // Fails with nothing drawn for a null rectangle, a diagonal edge, or a DC for which
    // GetObjectType reports 0.
    if (!ARect || (AFlags & BF_DIAGONAL) || GetObjectType(reinterpret_cast<HGDIOBJ>(DC)) == 0)
        return FALSE;
    TRing Outer, Inner;
    EdgeRings(AEdge, AFlags, Outer, Inner);
    // Works on a copy, so ARect is written only with BF_ADJUST. Example: EDGE_SUNKEN with BF_RECT
    // | BF_ADJUST on {0, 0, 10, 10} draws rings on the border and one pixel in, and leaves {2, 2,
    // 8, 8}.
    RECT R = *ARect;
    if (Outer.TopLeft >= 0) {
        // The outer ring goes first, on the border; the shrink puts the inner ring just inside it.
        DrawRing(DC, R, Outer, AFlags);
        ShrinkBy1(R, AFlags);
    }
    if (Inner.TopLeft >= 0) {
        DrawRing(DC, R, Inner, AFlags);
        ShrinkBy1(R, AFlags);
    }
    if (AFlags & BF_MIDDLE)
        Fill(DC, R.left, R.top, R.right, R.bottom, AFlags & BF_MONO ? win::COLOR_WINDOW : win::COLOR_BTNFACE);
    if (AFlags & BF_ADJUST)
        *ARect = R;
    return TRUE;
}

BOOL DrawFrameControl(HDC DC, RECT* ARect, UINT AType, UINT AState) {
    // Applies the same rectangle and DC checks as DrawEdge. The whole AState goes to the drawer,
    // which takes its low byte as the kind.
    if (!ARect || GetObjectType(reinterpret_cast<HGDIOBJ>(DC)) == 0)
        return FALSE;
    switch (AType) {
    case DFC_BUTTON:
        return DrawButton(DC, ARect, AState);
    case DFC_SCROLL:
        return DrawScroll(DC, ARect, AState);
    case DFC_CAPTION:
        return DrawCaption(DC, ARect, AState);
    case DFC_MENU:
        return DrawMenuGlyph(DC, ARect, AState);
    default:
        // Unknown control types fail.
        return FALSE;
    }
}

} // namespace gdi

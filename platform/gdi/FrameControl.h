// platform/gdi/FrameControl.h
// Classic three-dimensional edges and the standard control faces, drawn in system colours.
//
// An edge is up to two one-pixel rings. The outer ring lies on the rectangle's border, the inner
// one just inside it. Each ring draws its top row and left column in one colour, then its right
// column and bottom row in another, so the top-right and bottom-left corners take the second:
//
//   ring               top-left        bottom-right
//   BDR_RAISEDOUTER    cl3DLight       cl3DDkShadow
//   BDR_SUNKENOUTER    clBtnShadow     clBtnHighlight
//   BDR_RAISEDINNER    clBtnHighlight  clBtnShadow
//   BDR_SUNKENINNER    cl3DDkShadow    cl3DLight
//
// BF_SOFT swaps the top-left colours of the two rings (the brighter one goes outside on a raised
// edge, the darker one on a sunken edge); BF_FLAT draws the outer ring in clBtnShadow and the inner
// one in clBtnFace, BF_MONO the outer ring in clWindowFrame and the inner one in clWindow.
#pragma once
#include "platform/gdi/Types.h"

namespace gdi {

constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr UINT BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;

constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800; // fill the inside with clBtnFace (clWindow with BF_MONO)
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000; // leave the inside in the rectangle
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawEdge fails (and draws nothing) for BF_DIAGONAL edges.
constexpr UINT BF_DIAGONAL = 0x0010;

BOOL DrawEdge(HDC DC, RECT* ARect, UINT AEdge, UINT AFlags);

constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;

constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;

constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_MENUARROWRIGHT = 0x0004;

constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_SCROLLSIZEGRIPRIGHT = 0x0010;

constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;

constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_TRANSPARENT = 0x0800;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// The standard faces:
//   DFC_BUTTON push: a soft EDGE_RAISED on clBtnFace; pushed or checked: EDGE_SUNKEN on clBtnFace.
//   DFC_BUTTON check (and 3-state): the largest centred square, an EDGE_SUNKEN box filled with
//     clWindow (clBtnFace when inactive or pushed), a tick in clWindowText (clGrayText when
//     inactive) when checked. Radio: a round box the same way, a dot when checked.
//   DFC_SCROLL arrows: the push face (flat when pushed, the glyph then one pixel right and down)
//     with a triangle in clBtnText (clGrayText when inactive); the size grip: diagonal lines.
//   DFC_CAPTION: the push face with the caption glyph; DFC_MENU: the glyph alone in clBtnText.
// DFCS_ADJUSTRECT leaves the face's inside in the rectangle. Unknown kinds fail.
BOOL DrawFrameControl(HDC DC, RECT* ARect, UINT AType, UINT AState);

} // namespace gdi

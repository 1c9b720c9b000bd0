// orvanta/ovTreeViewPaint.cpp: the styled tree view's item painter: lines, expand buttons, check boxes,
// images, selection
#include "orvanta/ovControls.h"
#include "orvanta/ovOSProbes.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/ImageLists.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TRect;
using vcl::TTreeNode;

namespace {

// Rounds a scaled pixel size to an int. Example: 13 * 1.25 = 16.25 gives 16.
int RoundScaled(double AValue) {
    return int(rtl::Round(AValue));
}

// Sets a solid brush first, because earlier text drawing may have left the brush at bsClear.
void FillWith(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
}

} // namespace

// Paints the whole row in the pre-paint stage only. Setting DefaultDraw to false stops the window
// from drawing the item itself. With DefaultDraw on and no custom style, it returns early and
// leaves the window's own drawing in place.
void TovCustomTreeView::DrawTreeItem(vcl::TCustomTreeView*, TTreeNode* Node, vcl::TCustomDrawState State,
                                     vcl::TCustomDrawStage Stage, bool&, bool& DefaultDraw) {
    if (Stage != vcl::cdPrePaint || !Node)
        return;
    const bool Custom = vcl::TStyleManager::IsCustomStyleActive();
    if (FDefaultDraw && !Custom)
        return;
    DefaultDraw = false;

    // Geometry: the whole row, moved with the horizontal scroll like the window's own items.
    TRect R = Node->DisplayRect(false);
    // An empty rectangle means the node is not displayed, so nothing is drawn.
    if (R.IsEmpty())
        return;
    const double Scale = GetScaleFactor();
    // Side of the check box: 13 px at scale 1, or 16 px at 1.25.
    const int C = RoundScaled(13 * Scale);
    const int ScrollX = win::GetScrollPos(GetHandle(), win::SB_HORZ);
    R.Left -= ScrollX;
    R.Right -= ScrollX;

    // Colours.
    TCanvas* Canvas = GetCanvas();
    Canvas->SetFont(GetFont());
    const vcl::TStyleElements Elements = GetStyleElements();
    // The text takes the font colour, or the style's edit text colour under a custom style with
    // seFont. A disabled control overrides both.
    TColor Text = GetFont()->GetColor();
    if (Custom && Elements.Contains(vcl::seFont))
        Text = GetEditTextColor(ovsNormal);
    const TColor Back =
        Custom && Elements.Contains(vcl::seClient) ? GetStyledSystemColor(GetColor()) : GetColor();
    if (!GetEnabled())
        Text = Custom ? GetEditTextColor(ovsDisabled) : vcl::clGrayText;
    // Lines and arrow glyphs use a blend of the text and background colours.
    const TColor Lines = MixColors(Text, Back);
    // The row is cleared first, so lines, buttons and text are drawn over a known background.
    FillWith(Canvas, R, Back);
    const bool Selected = State.Contains(vcl::cdsSelected);
    // A selected item's text follows the selection style. The colour style uses the styled
    // highlight text colour; the others use SelectionTextColor.
    const TColor ItemText = !Selected                      ? Text
                            : FSelectionStyle == ovstColor ? GetStyledSystemColor(vcl::clHighlightText)
                                                           : GetSelectionTextColor();

    // Lines and button in the node's indent column, then the check box.
    const int Level = Node->GetLevel() - (GetShowRoot() ? 0 : 1);
    const int Indent = GetIndent();
    const int X = R.Left + Indent * Level;
    // This call also sets FButtonSize, and the next line reads it.
    DrawTreeLinesAndButton(Canvas, R, X, Node, Lines, Back, Text);
    // Without check boxes, the item area starts past the indent column plus half a button.
    int ItemLeft = X + Indent + FButtonSize;
    if (FCheckBoxes) {
        // At scale 1: D = X + Indent + 5, the box starts at X + Indent + 3 and is 13 px wide, and
        // ItemLeft = X + Indent + 23.
        const int D = X + Indent + RoundScaled(5 * Scale);
        const int BoxLeft = D + RoundScaled(-5 * Scale) + 3;
        DrawTreeCheckBox(Canvas, TRect(BoxLeft, R.Top, BoxLeft + C, R.Bottom),
                         GetEnabled() ? ovsNormal : ovsDisabled,
                         GetChecked(Node) ? vcl::cbChecked : vcl::cbUnchecked, Scale);
        ItemLeft = D + C + 5;
    }

    // Image and text, placed where the window keeps the node's text box.
    TRect T = Node->DisplayRect(true);
    // ItemLeft - FButtonSize is where the image starts. With check boxes on, DrawTreeItemImage
    // centres the image between this point and the text's left edge.
    DrawTreeItemImage(Canvas, R, ItemLeft - FButtonSize, T.Left, Node, Selected);
    Canvas->SetFont(GetFont());
    Canvas->GetFont()->SetColor(ItemText);
    // The text box is narrowed to the caption width plus 2, so a selection fill covers only the
    // caption.
    T.Right = T.Left + Canvas->TextWidth(Node->GetText()) + 2;
    if (T.Width() < 1)
        return;
    // Shrinks the box 1 px at top and bottom. Rows too short to keep any height draw no text.
    T.Top += 1;
    T.Bottom -= 1;
    if (T.Height() < 1)
        return;
    DrawItemText(Canvas, T, Node, State, Selected, Back);
}

// Unselected text with no OnCustomDrawItemText handler is drawn straight onto the canvas. The
// other cases are built in a 32-bit bitmap of the text box and copied in one BitBlt.
void TovCustomTreeView::DrawItemText(TCanvas* ACanvas, const TRect& ARect, TTreeNode* ANode,
                                     vcl::TCustomDrawState AState, bool ASelected, TColor ABackColor) {
    const bool RightToLeft = GetBiDiMode() == vcl::bdRightToLeft;
    if (!ASelected && !OnCustomDrawItemText) {
        ACanvas->GetBrush()->SetStyle(vcl::bsClear);
        DrawVCenteredText(ACanvas, ANode->GetText(),
                          TRect(ARect.Left + 1, ARect.Top, ARect.Right, ARect.Bottom), RightToLeft, true);
        return;
    }
    // Selections and event-drawn texts go through a bitmap of the text box, laid down at once.
    vcl::TBitmap Buffer;
    Buffer.SetPixelFormat(vcl::pf32bit);
    Buffer.SetSize(ARect.Width(), ARect.Height());
    TCanvas* B = Buffer.GetCanvas();
    B->SetFont(ACanvas->GetFont());
    const TRect All(0, 0, ARect.Width(), ARect.Height());
    const bool ControlFocused = Focused();
    // Colour style: clDefault maps to the highlight colours. When focused, or with ShowFocusRect
    // on, the selection is a solid fill. Otherwise it is blended over the background at alpha 200.
    if (ASelected && FSelectionStyle == ovstColor) {
        const bool Default = FSelectionColor == vcl::clDefault;
        const TColor Fill = GetStyledSystemColor(Default ? vcl::clHighlight : FSelectionColor);
        B->GetFont()->SetColor(GetStyledSystemColor(Default ? vcl::clHighlightText : FSelectionTextColor));
        if (ControlFocused || FShowFocusRect) {
            FillWith(B, All, Fill);
        } else {
            FillWith(B, All, ABackColor);
            B->GetBrush()->SetColor(Fill);
            FillRectAlpha(B, All, 200);
        }
    } else if (ASelected) {
        FillWith(B, All, ABackColor);
        B->GetFont()->SetColor(GetSelectionTextColor());
        DrawSelectionBackground(B, All, AState.Contains(vcl::cdsFocused) && ControlFocused, FShowFocusRect);
    } else {
        FillWith(B, All, ABackColor);
    }
    // The scaled focus rectangle needs selection, control focus, the item's focused state and
    // ShowFocusRect together.
    if (ASelected && ControlFocused && AState.Contains(vcl::cdsFocused) && FShowFocusRect)
        DrawScaledFocusRect(B, All, GetScaleFactor());
    bool DefaultDraw = true;
    if (OnCustomDrawItemText) {
        // The handler may delete the node, or free the tree: either ends this node's drawing.
        const rtl::TLifeWatch Tree = GetAliveToken(), Node = ANode->GetAliveToken();
        OnCustomDrawItemText(this, B, All, ANode, AState, DefaultDraw);
        // Returning here skips the BitBlt, so nothing of this node is copied onto the canvas.
        if (Tree.expired() || Node.expired())
            return;
    }
    // The handler may clear DefaultDraw to keep the standard caption off the bitmap.
    if (DefaultDraw) {
        B->GetBrush()->SetStyle(vcl::bsClear);
        DrawVCenteredText(B, ANode->GetText(), TRect(1, 0, All.Right, All.Bottom), RightToLeft, true);
    }
    // Copies the finished text box onto the row in one step.
    gdi::BitBlt(ACanvas->GetHandle(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), B->GetHandle(), 0,
                0, gdi::SRCCOPY);
}

void TovCustomTreeView::DrawTreeLinesAndButton(TCanvas* ACanvas, const TRect& ARect, int AX, TTreeNode* ANode,
                                               TColor ALineColor, TColor ABackColor, TColor ATextColor) {
    const double Scale = GetScaleFactor();
    // Recomputed on each call: half the larger side of ButtonImages, or round(5 * scale) without
    // it. Example: a 16x24 list gives 12, and scale 1 gives 5.
    FButtonSize = FButtonImages ? std::max(FButtonImages->GetWidth(), FButtonImages->GetHeight()) / 2
                                : RoundScaled(5 * Scale);
    const int S = FButtonSize;
    const int Indent = GetIndent();
    // Ym is the row's middle and Xm the middle of the node's indent column. The lines and button
    // are centred on these points.
    const int Ym = ARect.Top + ARect.Height() / 2;
    const int Xm = AX + Indent / 2;

    if (GetShowLines()) {
        // Which pixel a dotted segment starts on depends on the row height's parity, so rows of
        // either height join into one dotted line.
        const bool Odd = (ARect.Bottom - Ym + 2) % 2 != 0;
        // A parent node with root lines shown starts its horizontal stub past the button's right
        // edge. Other nodes start it from the column middle.
        if (ANode->GetHasChildren() && GetShowRoot())
            DrawDottedLine(ACanvas, Xm + S - 1, Ym, AX + Indent + S - 5, Ym, ALineColor);
        else
            DrawDottedLine(ACanvas, Odd ? Xm : Xm - 1, Ym, AX + Indent, Ym, ALineColor);
        // The upper half line joins the row above. The tree's first node has none.
        if (ANode != GetItems()->GetFirstNode())
            DrawDottedLine(ACanvas, Xm - 1, ARect.Top, Xm - 1, Ym - 1, ALineColor);
        const TTreeNode* Next = ANode->GetNextVisible();
        // The lower half line continues down when a sibling follows, or when the next visible node
        // is on the same level.
        if ((Next && Next->GetLevel() == ANode->GetLevel()) || ANode->GetNextSibling()) {
            if (Odd)
                DrawDottedLine(ACanvas, Xm - 1, Ym + 1, Xm - 1, ARect.Bottom, ALineColor);
            else
                DrawDottedLine(ACanvas, Xm - 1, Ym, Xm - 1, ARect.Bottom + 1, ALineColor);
        }
        // Each ancestor that has a later sibling gets a pass-through vertical line, one Indent
        // further left per level. Example: Indent 19 and Xm - 1 = 28 put the parent's line at 9.
        int AncestorX = Xm - 1;
        for (const TTreeNode* P = ANode->GetParent(); P; P = P->GetParent()) {
            AncestorX -= Indent;
            if (P->GetNextSibling())
                DrawDottedLine(ACanvas, AncestorX, ARect.Top, AncestorX, ARect.Bottom - 1, ALineColor);
        }
    }

    // Leaves and trees with ShowButtons off get no button.
    if (!ANode->GetHasChildren() || !GetShowButtons())
        return;
    const bool Expanded = ANode->GetExpanded();
    if (FButtonImages) {
        // The image index follows the expanded state. An index outside the list draws nothing,
        // with no drawn button as a fallback.
        const int Index = Expanded ? FButtonExpandImageIndex : FButtonCollapseImageIndex;
        if (Index >= 0 && Index < FButtonImages->GetCount())
            FButtonImages->Draw(ACanvas, Xm - S, Ym - S, Index);
        return;
    }
    // A square 2S on a side, centred on (Xm, Ym). The button style trims one pixel, so S = 5 gives
    // 10 by 10, or 9 by 9 for the button style.
    TRect Box(Xm - S, Ym - S, Xm + S, Ym + S);
    if (FButtonStyle == ovebsButton) {
        Box.Right -= 1;
        Box.Bottom -= 1;
    }
    FillWith(ACanvas, Box, ABackColor);
    if (FButtonStyle == ovebsButton) {
        // With clDefault, a 3D box is tinted from the text colour. Otherwise a flat box is drawn
        // in ButtonColor and ButtonGlyphColor.
        if (FButtonColor == vcl::clDefault)
            DrawTreeButtonBox3D(ACanvas, Box, Expanded, ATextColor, Scale);
        else
            DrawTreeButtonBox(ACanvas, Box, Expanded, FButtonColor, FButtonGlyphColor, Scale);
        return;
    }
    TColor Arrow = FButtonColor;
    TColor Edge = FButtonColor;
    // Default colours: a collapsed node's arrow is the line colour blended toward the window
    // colour, while an expanded one keeps the line colour, and Windows 10 or later adjusts each. A
    // dark face on a light window reuses the arrow colour for the edge; otherwise the edge is
    // button text mixed twice toward the face colour.
    if (FButtonColor == vcl::clDefault) {
        if (!Expanded) {
            Arrow = MixColors(ALineColor, GetStyledSystemColor(vcl::clWindow));
            if (IsWindows10OrLater())
                Arrow = MixColors(Arrow, ALineColor);
        } else {
            Arrow = ALineColor;
            if (IsWindows10OrLater())
                Arrow = MixColors(ALineColor, GetStyledSystemColor(vcl::clWindowText));
        }
        const TColor BtnText = GetStyledSystemColor(vcl::clBtnText);
        Edge = IsDarkFaceColor() && !IsDarkWindowColor()
                   ? Arrow
                   : MixColors(BtnText, MixColors(BtnText, GetStyledSystemColor(vcl::clBtnFace)));
    }
    // Glyph variant 2 is drawn for expanded nodes and 1 for collapsed ones. The modern arrow form
    // is used for ovebsModernArrow or when IsWindowsStyleName holds.
    DrawTreeExpandGlyph(ACanvas, Box, Arrow, Edge, Expanded ? 2 : 1, Scale,
                        FButtonStyle == ovebsModernArrow || IsWindowsStyleName());
}

void TovCustomTreeView::DrawTreeItemImage(TCanvas* ACanvas, const TRect& ARow, int AX, int ATextLeft,
                                          TTreeNode* ANode, bool ASelected) {
    vcl::TCustomImageList* Images = GetImages();
    int Width = 0, Height = 0, Count = 0;
    // The Images property wins. Without it, the list set on the window directly is read and cached
    // in the FThird fields.
    if (Images) {
        Width = Images->GetWidth();
        Height = Images->GetHeight();
        Count = Images->GetCount();
    } else {
        // A list handed to the window directly, not through Images.
        FThirdImages = reinterpret_cast<gdi::HIMAGELIST>(
            win::SendMessage(GetHandle(), vcl::TVM_GETIMAGELIST, vcl::TVSIL_NORMAL, 0));
        if (!FThirdImages)
            return;
        gdi::ImageList_GetIconSize(FThirdImages, &FThirdImageWidth, &FThirdImageHeight);
        FThirdImagesCount = gdi::ImageList_GetImageCount(FThirdImages);
        Width = FThirdImageWidth;
        Height = FThirdImageHeight;
        Count = FThirdImagesCount;
    }
    // Starts from the image index. A valid selected index replaces it while selected, then a valid
    // expanded index replaces that, so expanded wins. Example: a node both selected and expanded,
    // with both indexes valid, shows ExpandedImageIndex.
    const auto Valid = [Count](int AIndex) { return AIndex >= 0 && AIndex < Count; };
    int Index = ANode->GetImageIndex();
    if (ASelected && Valid(ANode->GetSelectedIndex()))
        Index = ANode->GetSelectedIndex();
    if (ANode->GetExpanded() && Valid(ANode->GetExpandedImageIndex()))
        Index = ANode->GetExpandedImageIndex();
    if (!Valid(Index))
        return;
    // With check boxes, the image is centred between AX and the text's left edge. Example: AX 40,
    // text left 70 and width 16 give 47.
    const int X = FCheckBoxes ? AX + (ATextLeft - AX - Width) / 2 : AX;
    // The image is centred vertically in the row.
    const int Y = ARow.Top + (ARow.Height() - Height) / 2;
    // Images->Draw receives the control's enabled state. The directly set list is drawn plainly
    // with no blending colours.
    if (Images)
        Images->Draw(ACanvas, X, Y, Index, GetEnabled());
    else
        gdi::ImageList_DrawEx(FThirdImages, Index, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, gdi::ILD_NORMAL);
}

} // namespace orvanta

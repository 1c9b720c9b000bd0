// platform/vcl/ListViewControlPaint.cpp
// The list view window's painting: rows with their state icons, images, texts and sub-item images,
// grid lines and focus, owner-drawn rows and the custom-draw stages around them.
#include "platform/vcl/ListViewControlWindow.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ControlWindows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"

#include <algorithm>
#include <vector>

namespace vcl::listview {

// --- painting -----------------------------------------------------------------------------------

void TListWindow::DrawCheck(HDC DC, const RECT& ACell, bool AChecked) {
    // The check box is a 13-pixel square scaled by the window's DPI factor, centred across a
    // state-icon-wide column and down the cell. At Scale 2 the square is 26 pixels on a side.
    const int Side = int(rtl::Round(13 * Scale()));
    const int Size = ScaledStateIconSize(Scale());
    const int Left = ACell.left + (Size - Side) / 2;
    const int Top = ACell.top + (ACell.bottom - ACell.top - Side) / 2;
    const RECT Box{Left, Top, Left + Side, Top + Side};
    // When a style is enabled and DrawElement succeeds, the themed check box stands. Otherwise the
    // classic frame control is drawn instead.
    TCustomStyleServices* Style = StyleServices(TWinControl::FindControl(FWnd));
    if (Style && Style->Enabled() &&
        Style->DrawElement(DC, AChecked ? tbCheckBoxCheckedNormal : tbCheckBoxUncheckedNormal,
                           TRect(Box.left, Box.top, Box.right, Box.bottom)))
        return;
    // DrawFrameControl takes a non-const rectangle, so it gets a copy of the box.
    RECT R = Box;
    gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON,
                          gdi::DFCS_BUTTONCHECK | (AChecked ? gdi::DFCS_CHECKED : 0));
}

// The text and image are fetched before anything is drawn. SubText and SubImage may ask the
// parent, which can destroy the window or change the items, so the index is checked again after
// both calls.
void TListWindow::DrawCell(HDC DC, int AIndex, int ASub, COLORREF AText) {
    const std::string Text = SubText(AIndex, ASub);
    const int Image = ShownSubImage(AIndex, ASub);
    if (!Alive() || !ValidIndex(AIndex))
        return;
    RECT R = ASub == 0 ? LabelRect(AIndex) : SubItemRect(AIndex, ASub);
    // The label keeps 2 pixels clear on each side and sub-items keep 6. With an image, the text
    // starts 2 pixels right of the icon and loses its inset. R.left is capped at R.right so the
    // rectangle never turns inside out.
    int Inset = ASub == 0 ? 2 : 6;
    if (Image >= 0) {
        const RECT Icon = SubItemIconRect(AIndex, ASub);
        const int IconHeight = int(ImageSize(LVSIL_SMALL).cy);
        gdi::ImageList_Draw(FImages[LVSIL_SMALL], Image, DC, Icon.left,
                            Icon.top + (Icon.bottom - Icon.top - IconHeight) / 2, gdi::ILD_TRANSPARENT);
        R.left = std::min(R.right, Icon.right + 2);
        Inset = 0;
    }
    UINT Align = gdi::DT_LEFT;
    // Column alignment applies only in report view and only to columns that exist.
    // LVCFMT_JUSTIFYMASK keeps just the left, right or centre bits.
    if (Report() && ASub < int(FColumns.size())) {
        const int Format = FColumns[size_t(ASub)].Format & LVCFMT_JUSTIFYMASK;
        if (Format == LVCFMT_RIGHT)
            Align = gdi::DT_RIGHT;
        else if (Format == LVCFMT_CENTER)
            Align = gdi::DT_CENTER;
    }
    UINT Flags = Align | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS;
    // In icon view the label is centred and wraps under the icon. Every other view draws one
    // vertically centred line, cut with an ellipsis when too long.
    if (View() == LVS_ICON)
        Flags |= gdi::DT_CENTER | gdi::DT_WORDBREAK;
    else
        Flags |= gdi::DT_SINGLELINE | gdi::DT_VCENTER;
    R.left += Inset;
    R.right -= ASub == 0 ? 2 : 6;
    gdi::SetTextColor(DC, AText);
    gdi::DrawText(DC, Text.c_str(), int(Text.size()), &R, Flags);
}

// The steps run in a fixed order: selection or label background, state image or check box, item
// image, then each cell with its sub-item notices, grid lines and the focus rectangle last, so
// later steps paint over earlier ones.
void TListWindow::DrawItem(HDC DC, int AIndex, LRESULT AAnswer, NMLVCUSTOMDRAW& ACd) {
    const UINT State = FItems[size_t(AIndex)].State;
    const bool Selected = State & LVIS_SELECTED;
    // A selection shows only while the window has focus or has LVS_SHOWSELALWAYS. Unfocused, it is
    // filled with COLOR_BTNFACE and the text keeps its colour.
    const bool ShowSel = Selected && (FFocused || (Style() & LVS_SHOWSELALWAYS));
    COLORREF Text = ACd.clrText;
    if (ShowSel) {
        const RECT S = SelectBounds(AIndex);
        RECT Fill = S;
        // The fill starts at the label unless the report uses full-row select. Icon view fills
        // only the label.
        if (!(Report() && HasEx(LVS_EX_FULLROWSELECT)))
            Fill.left = LabelRect(AIndex).left;
        if (View() == LVS_ICON)
            Fill = LabelRect(AIndex);
        FillSolid(DC, Fill, ViewSysColor(FWnd, FFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        if (FFocused)
            Text = ViewSysColor(FWnd, COLOR_HIGHLIGHTTEXT);
    } else if (ACd.clrTextBk != BkColor() && ACd.clrTextBk != DefaultColor) {
        const RECT L = LabelRect(AIndex);
        const HBRUSH Brush = gdi::CreateSolidBrush(ACd.clrTextBk);
        gdi::FillRect(DC, &L, Brush);
        gdi::DeleteObject(Brush);
    }
    const RECT B = Bounds(AIndex);
    if (HasEx(LVS_EX_CHECKBOXES)) {
        // The state image index sits in bits 12 to 15, so a State of 0x2000 gives 2. With a state
        // image list that image is drawn. Without one, indices 1 and 2 become an unchecked and a
        // checked box.
        const UINT Image = (State & LVIS_STATEIMAGEMASK) >> 12;
        if (FImages[LVSIL_STATE] && Image > 0) {
            const SIZE S = ImageSize(LVSIL_STATE);
            gdi::ImageList_Draw(FImages[LVSIL_STATE], int(Image), DC, B.left + 2,
                                B.top + (B.bottom - B.top - S.cy) / 2, gdi::ILD_TRANSPARENT);
        } else if (Image == 1 || Image == 2) {
            const RECT Cell{B.left + 2, B.top, B.left + 2 + ScaledStateIconSize(Scale()),
                            View() == LVS_ICON ? B.top + 20 : B.bottom};
            DrawCheck(DC, Cell, Image == 2);
        }
    }
    const WPARAM List = View() == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL;
    // SubImage may call the parent, which is why the window and index are checked again
    // afterwards.
    const int ItemImage = FImages[List] ? SubImage(AIndex, 0) : -1;
    if (!Alive() || !ValidIndex(AIndex))
        return;
    // Image indices past the end of the list draw nothing. A selected row in a focused window
    // draws its icon blended at 50%.
    if (ItemImage >= 0 && ItemImage < gdi::ImageList_GetImageCount(FImages[List])) {
        const RECT I = IconRect(AIndex);
        const SIZE S = ImageSize(List);
        gdi::ImageList_Draw(FImages[List], ItemImage, DC, I.left, I.top + (I.bottom - I.top - S.cy) / 2,
                            ShowSel && FFocused ? gdi::ILD_BLEND50 : gdi::ILD_TRANSPARENT);
    }
    // A report draws one cell per column, and at least one so the label shows with no columns.
    // Other views draw only the label.
    const int Columns = Report() ? std::max(1, int(FColumns.size())) : 1;
    for (int Sub = 0; Sub < Columns && Alive(); ++Sub) {
        LRESULT SubAnswer = CDRF_DODEFAULT;
        NMLVCUSTOMDRAW SubCd = ACd;
        // SubCd is copied from ACd on each pass, so colours the parent changes for one cell do not
        // carry into the next. Sub-item notices go out only when the item's answer asked for them.
        if (Report() && (AAnswer & CDRF_NOTIFYSUBITEMDRAW)) {
            SubCd.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
            SubCd.iSubItem = Sub;
            // A cell with no column keeps the item rectangle from ACd.
            if (Sub < int(FColumns.size()))
                SubCd.nmcd.rc = SubItemRect(AIndex, Sub);
            ++Work.ItemStages;
            SubAnswer = NotifyParent(FWnd, SubCd.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
        // Cell 0 is drawn even when no columns exist. Other cells are drawn only for existing
        // columns, unless the parent answered CDRF_SKIPDEFAULT.
        if (!(SubAnswer & CDRF_SKIPDEFAULT) && (Sub == 0 || Sub < int(FColumns.size()))) {
            // The highlight text colour goes to the label, or to every cell under full-row select.
            // Other cells use the custom-draw colour.
            const bool Highlighted = ShowSel && FFocused && (Sub == 0 || HasEx(LVS_EX_FULLROWSELECT));
            DrawCell(DC, AIndex, Sub, Highlighted ? Text : (Sub == 0 ? SubCd.clrText : SubCd.clrText));
        }
        if (SubAnswer & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW Post = SubCd;
            Post.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPOSTPAINT;
            ++Work.ItemStages;
            NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
    }
    // The notices in the loop may have removed the item, so the window and index are checked once
    // more before the grid and focus are drawn.
    if (!Alive() || !ValidIndex(AIndex))
        return;
    // Grid lines are 1-pixel COLOR_BTNFACE strips: one along the row's bottom and one at each
    // column's right edge.
    if (Report() && HasEx(LVS_EX_GRIDLINES)) {
        const COLORREF Grid = ViewSysColor(FWnd, COLOR_BTNFACE);
        FillSolid(DC, RECT{B.left, B.bottom - 1, B.right, B.bottom}, Grid);
        for (int C = 0; C < int(FColumns.size()); ++C) {
            const RECT Cell = SubItemRect(AIndex, C);
            FillSolid(DC, RECT{Cell.right - 1, B.top, Cell.right, B.bottom}, Grid);
        }
    }
    // The focus rectangle takes the same extent as the selection fill, so both follow full-row
    // select and icon view alike.
    if (FFocused && AIndex == FFocus) {
        RECT Focus = SelectBounds(AIndex);
        if (!(Report() && HasEx(LVS_EX_FULLROWSELECT)))
            Focus.left = LabelRect(AIndex).left;
        if (View() == LVS_ICON)
            Focus = LabelRect(AIndex);
        gdi::DrawFocusRect(DC, &Focus);
    }
}

// An owner-drawn report: the parent draws each whole row.
void TListWindow::DrawOwnerRow(HDC DC, int AIndex) {
    // The row state the parent sees is reduced to ODS_SELECTED and ODS_FOCUS. Focus counts only
    // while the window itself has focus.
    const TItem& Item = FItems[size_t(AIndex)];
    DRAWITEMSTRUCT Draw;
    Draw.CtlType = ODT_LISTVIEW;
    Draw.CtlID = UINT(GetDlgCtrlID(FWnd));
    Draw.itemID = UINT(AIndex);
    Draw.itemAction = ODA_DRAWENTIRE;
    Draw.itemState =
        ((Item.State & LVIS_SELECTED) ? ODS_SELECTED : 0) | (FFocused && AIndex == FFocus ? ODS_FOCUS : 0);
    Draw.hwndItem = FWnd;
    Draw.hDC = DC;
    Draw.rcItem = Bounds(AIndex);
    // itemData carries the item's lParam, so the parent can reach its own object for the row.
    Draw.itemData = ULONG_PTR(Item.Param);
    if (const HWND Parent = GetParent(FWnd))
        SendMessage(Parent, WM_DRAWITEM, WPARAM(Draw.CtlID), reinterpret_cast<LPARAM>(&Draw));
}

void TListWindow::Paint(HDC DC) {
    RECT Clip;
    // Only rows that meet the clip box are visited.
    gdi::GetClipBox(DC, &Clip);
    const RECT C = Client();
    NMLVCUSTOMDRAW Cd;
    // When BeginViewPaint gives nothing, painting stops. Otherwise it yields the parent's answer
    // to the prepaint stage and a saved DC state, which is restored after the rows.
    const auto Begun = BeginViewPaint(DC, Clip, C, BkColor(), FFont, Cd.nmcd);
    if (!Begun)
        return;
    const auto [Answer, Saved] = *Begun;
    // In report view the header band is clipped away, so rows scrolled under the header do not
    // paint over it.
    if (Report())
        gdi::IntersectClipRect(DC, 0, ViewTop(), C.right, C.bottom);
    int First, Last;
    VisibleRange(std::max(int(Clip.top), ViewTop()), int(Clip.bottom), First, Last);
    for (int I = First; I <= Last && Alive(); ++I) {
        const RECT B = Bounds(I);
        // Rows from VisibleRange can still miss the clip box sideways, as in grid views, and are
        // skipped.
        if (B.bottom <= Clip.top || B.top >= Clip.bottom || B.right <= Clip.left || B.left >= Clip.right)
            continue;
        const TItem& Item = FItems[size_t(I)];
        NMLVCUSTOMDRAW ItemCd;
        ItemCd.nmcd.hdc = DC;
        ItemCd.nmcd.rc = B;
        ItemCd.nmcd.dwItemSpec = UINT_PTR(I);
        // CDIS_CHECKED is set when the state image index is 2, matching the checked box DrawItem
        // draws.
        ItemCd.nmcd.uItemState = ((Item.State & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 ((FFocused && I == FFocus) ? CDIS_FOCUS : 0) |
                                 (HasEx(LVS_EX_CHECKBOXES) && ((Item.State >> 12) == 2) ? CDIS_CHECKED : 0);
        ItemCd.nmcd.lItemlParam = Item.Param;
        ItemCd.clrText = TextColor();
        // The label background defaults to FTextBkColor, or to the view background when that is
        // DefaultColor.
        ItemCd.clrTextBk = FTextBkColor != DefaultColor ? FTextBkColor : BkColor();
        LRESULT ItemAnswer = CDRF_DODEFAULT;
        // Item prepaint notices go out only if the parent asked for item notices at the control
        // prepaint stage.
        if (Answer & CDRF_NOTIFYITEMDRAW) {
            ItemCd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            ++Work.ItemStages;
            ItemAnswer = NotifyParent(FWnd, ItemCd.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
        // In an owner-drawn report the parent paints the whole row instead of DrawItem.
        // Work.PaintedRows counts rows given default drawing either way.
        if (!(ItemAnswer & CDRF_SKIPDEFAULT)) {
            ++Work.PaintedRows;
            if (Report() && (Style() & LVS_OWNERDRAWFIXED))
                DrawOwnerRow(DC, I);
            else
                DrawItem(DC, I, ItemAnswer, ItemCd);
            if (!Alive())
                return;
        }
        // rc is set back to the row bounds for the postpaint notice, since the parent may have
        // changed it during prepaint.
        if (ItemAnswer & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW Post = ItemCd;
            Post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            Post.nmcd.rc = B;
            ++Work.ItemStages;
            NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
            if (!Alive())
                return;
        }
    }
    // The DC state saved by BeginViewPaint is restored, dropping the header clip, before the
    // control-wide postpaint notice.
    gdi::RestoreDC(DC, Saved);
    if (Answer & CDRF_NOTIFYPOSTPAINT) {
        NMLVCUSTOMDRAW Post;
        Post.nmcd.dwDrawStage = CDDS_POSTPAINT;
        Post.nmcd.hdc = DC;
        Post.nmcd.rc = C;
        NotifyParent(FWnd, Post.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

} // namespace vcl::listview

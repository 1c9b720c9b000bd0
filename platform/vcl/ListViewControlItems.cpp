// platform/vcl/ListViewControlItems.cpp
// The list view window's items and columns: inserting, reading, changing, sorting and finding them
// with their notices, the display information asked of the parent, and owner-data counts.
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
#include <cstring>
#include <numeric>
#include <vector>

namespace vcl::listview {

// --- items and columns --------------------------------------------------------------------------

namespace {

// What an insert and a change of the item itself take alike: the fields that need no notice.
void TakePlainFields(TItem& AItem, const LVITEMW& ASource) {
    // Copies only the fields the mask names, so a field left out of the mask keeps its old value
    // on a change and its default on an insert. SetItem uses it only for iSubItem 0.
    if (ASource.mask & LVIF_IMAGE)
        AItem.Image = ASource.iImage;
    if (ASource.mask & LVIF_PARAM)
        AItem.Param = ASource.lParam;
    if (ASource.mask & LVIF_INDENT)
        AItem.Indent = ASource.iIndent;
}

} // namespace

// Returns the new item's index, or -1 when the list is owner-data or the window did not outlive a
// notice sent on the way.
int TListWindow::Insert(const LVITEMW& AItem) {
    if (OwnerData())
        return -1;
    TItem Item;
    if (AItem.mask & LVIF_TEXT) {
        // A callback is recognised by the pointer's value alone. A null text becomes an empty
        // string rather than a callback.
        Item.TextCallback = AItem.pszText == LPSTR_TEXTCALLBACKW;
        if (!Item.TextCallback)
            Item.Text = AItem.pszText ? AItem.pszText : "";
    }
    TakePlainFields(Item, AItem);
    // Selection and focus are stripped here, so FSelectedCount and FFocus need no update and no
    // item-changed notice is owed. They can be set later through SetItem or the selection methods.
    if (AItem.mask & LVIF_STATE)
        Item.State = AItem.state & AItem.stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    // With check boxes, an item given no state image gets image 1, one of the two values
    // ToggleCheck swaps.
    if (HasEx(LVS_EX_CHECKBOXES) && !(Item.State & LVIS_STATEIMAGEMASK))
        Item.State |= 1u << 12;
    // Out-of-range positions are pulled in: -5 becomes 0, and anything past the end appends.
    int Index = std::clamp(AItem.iItem, 0, Count());
    // A sorted list ignores iItem and places the item after every equal text. Ascending
    // "a","b","b","c" with a new "b": Mid 2 gives C 0, so Lo is 3; Mid 3 ("c") gives C < 0, so Hi
    // is 3. The new item goes in at 3. A callback item compares as an empty text.
    if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool Down = Style() & LVS_SORTDESCENDING;
        // Binary search over the shown texts, callbacks included.
        const std::string Text = Item.TextCallback ? std::string() : Item.Text;
        int Lo = 0, Hi = Count();
        while (Lo < Hi) {
            const int Mid = (Lo + Hi) / 2;
            const int C = rtl::CompareText(Text, SubText(Mid, 0));
            if (Down ? C > 0 : C < 0)
                Hi = Mid;
            else
                Lo = Mid + 1;
        }
        // SubText may have asked the parent for display information, and the parent may have
        // destroyed the window meanwhile.
        if (!Alive())
            return -1;
        Index = Lo;
    }
    if (Index == Count())
        FItems.push_back(std::move(Item));
    else
        FItems.insert(FItems.begin() + Index, std::move(Item));
    // Focus and mark indices at or after the insert point move up with their items. An index of -1
    // is never at or after Index, so it stays -1.
    if (FFocus >= Index)
        ++FFocus;
    if (FMark >= Index)
        ++FMark;
    LayoutChanged();
    NMLISTVIEW N;
    N.iItem = Index;
    N.lParam = FItems[size_t(Index)].Param;
    NotifyParent(FWnd, N.hdr, LVN_INSERTITEM);
    // The parent may destroy the window while handling LVN_INSERTITEM.
    return Alive() ? Index : -1;
}

// The notice goes out while the item still exists so the parent can read it. The parent may delete
// items during it, so the index is checked again afterwards.
bool TListWindow::Delete(int AIndex) {
    if (!ValidIndex(AIndex))
        return false;
    NMLISTVIEW N;
    N.iItem = AIndex;
    N.lParam = FItems[size_t(AIndex)].Param;
    NotifyParent(FWnd, N.hdr, LVN_DELETEITEM);
    if (!Alive() || !ValidIndex(AIndex))
        return false;
    if (FItems[size_t(AIndex)].State & LVIS_SELECTED)
        --FSelectedCount;
    FItems.erase(FItems.begin() + AIndex);
    // A deleted focus or mark becomes -1; indices above the deleted item drop by one.
    if (FFocus == AIndex)
        FFocus = -1;
    else if (FFocus > AIndex)
        --FFocus;
    if (FMark == AIndex)
        FMark = -1;
    else if (FMark > AIndex)
        --FMark;
    LayoutChanged();
    return true;
}

bool TListWindow::DeleteAll() {
    NMLISTVIEW N;
    N.iItem = -1;
    // A non-zero answer to LVN_DELETEALLITEMS means the parent wants no per-item LVN_DELETEITEM
    // notices.
    const bool Quiet = NotifyParent(FWnd, N.hdr, LVN_DELETEALLITEMS) != 0;
    if (!Alive())
        return false;
    if (!Quiet)
        for (int I = 0; I < Count(); ++I) {
            NMLISTVIEW D;
            D.iItem = I;
            D.lParam = FItems[size_t(I)].Param;
            NotifyParent(FWnd, D.hdr, LVN_DELETEITEM);
            if (!Alive())
                return false;
        }
    // Everything tied to the old items is reset, including the widest measured label and the
    // vertical scroll.
    FItems.clear();
    FFocus = FMark = -1;
    FSelectedCount = 0;
    FMaxTextWidth = 0;
    FScrollY = 0;
    LayoutChanged();
    return true;
}

// Column 0 is the item's own text and column k is Sub[k-1]. A sub-item that was never stored reads
// as empty, except in an owner-data list, where it is asked for. AIndex must be valid, and a
// callback answer can destroy the window, so callers check Alive().
std::string TListWindow::SubText(int AIndex, int ASub) {
    const TItem& Item = FItems[size_t(AIndex)];
    const TSubItem* Sub = ASub > 0 && ASub - 1 < int(Item.Sub.size()) ? &Item.Sub[size_t(ASub - 1)] : nullptr;
    // An owner-data list has no texts of its own, sub-items included.
    const bool Callback = ASub == 0 ? Item.TextCallback : (Sub ? Sub->TextCallback : OwnerData());
    if (!Callback)
        return ASub == 0 ? Item.Text : (Sub ? Sub->Text : std::string());
    std::string Text;
    AskDisplayInfo(AIndex, ASub, LVIF_TEXT, &Text, nullptr);
    return Text;
}

int TListWindow::SubImage(int AIndex, int ASub) {
    const TItem& Item = FItems[size_t(AIndex)];
    // Sub-items with nothing stored show no image, or are asked for in an owner-data list.
    int Image = OwnerData() ? I_IMAGECALLBACK : I_IMAGENONE;
    if (ASub == 0)
        Image = Item.Image;
    else if (ASub > 0 && ASub - 1 < int(Item.Sub.size()))
        Image = Item.Sub[size_t(ASub - 1)].Image;
    if (Image == I_IMAGECALLBACK) {
        // Preset to I_IMAGENONE, so a parent that leaves iImage alone yields no image.
        Image = I_IMAGENONE;
        AskDisplayInfo(AIndex, ASub, LVIF_IMAGE, nullptr, &Image);
    }
    return Image;
}

int TListWindow::ShownSubImage(int AIndex, int ASub) {
    // Returns -1 unless a report view with sub-item images shows a sub-item and a small image list
    // exists.
    if (!Report() || ASub <= 0 || !HasEx(LVS_EX_SUBITEMIMAGES) || !FImages[LVSIL_SMALL])
        return -1;
    const int Image = SubImage(AIndex, ASub);
    // An index outside the small image list also counts as no image.
    return Image >= 0 && Image < gdi::ImageList_GetImageCount(FImages[LVSIL_SMALL]) ? Image : -1;
}

bool TListWindow::AskDisplayInfo(int AIndex, int ASub, UINT AMask, std::string* AText, int* AImage) {
    // Room for any text a cell shows; a longer answer is cut, as the parent's copy does.
    char Buffer[1024] = {};
    NMLVDISPINFOW N;
    N.item.mask = AMask;
    N.item.iItem = AIndex;
    N.item.iSubItem = ASub;
    N.item.pszText = Buffer;
    N.item.cchTextMax = int(sizeof Buffer);
    // The caller's value is passed in, so an unanswered image request returns it unchanged.
    N.item.iImage = AImage ? *AImage : 0;
    N.item.state = FItems[size_t(AIndex)].State;
    N.item.lParam = FItems[size_t(AIndex)].Param;
    NotifyParent(FWnd, N.hdr, LVN_GETDISPINFOW);
    if (AText)
        *AText = DisplayInfoText(N.item.pszText, Buffer, sizeof Buffer);
    if (AImage)
        *AImage = N.item.iImage;
    return Alive();
}

// An owner-data list's items carry only what the list keeps itself: state.
void TListWindow::SetVirtualCount(int ACount) {
    // A negative count acts as 0. Selected items about to be dropped are subtracted before the
    // resize removes them.
    const int N = std::max(0, ACount);
    for (int I = N; I < Count(); ++I)
        if (FItems[size_t(I)].State & LVIS_SELECTED)
            --FSelectedCount;
    TItem Virtual;
    Virtual.TextCallback = true;
    Virtual.Image = I_IMAGECALLBACK;
    if (HasEx(LVS_EX_CHECKBOXES))
        Virtual.State = 1u << 12;
    // Only items added past the old count take the template; existing items keep their state.
    FItems.resize(size_t(N), Virtual);
    if (FFocus >= N)
        FFocus = -1;
    if (FMark >= N)
        FMark = -1;
    // Measured widths belong to the old answers, so the widest label is measured anew.
    FMaxTextWidth = 0;
    LayoutChanged();
}

LRESULT TListWindow::GetItem(LVITEMW& AItem) {
    if (!ValidIndex(AItem.iItem) || AItem.iSubItem < 0)
        return FALSE;
    // Text and image are read first because either may ask the parent. The index is validated
    // again before the item is touched.
    if (AItem.mask & LVIF_TEXT)
        CopyTextOut(SubText(AItem.iItem, AItem.iSubItem), AItem.pszText, AItem.cchTextMax);
    if (AItem.mask & LVIF_IMAGE)
        AItem.iImage = SubImage(AItem.iItem, AItem.iSubItem);
    if (!Alive() || !ValidIndex(AItem.iItem))
        return FALSE;
    const TItem& Item = FItems[size_t(AItem.iItem)];
    if (AItem.mask & LVIF_PARAM)
        AItem.lParam = Item.Param;
    // Only the state bits named by stateMask are returned.
    if (AItem.mask & LVIF_STATE)
        AItem.state = Item.State & AItem.stateMask;
    if (AItem.mask & LVIF_INDENT)
        AItem.iIndent = Item.Indent;
    return TRUE;
}

LRESULT TListWindow::SetItem(const LVITEMW& AItem) {
    if (!ValidIndex(AItem.iItem) || AItem.iSubItem < 0)
        return FALSE;
    // The parent holds an owner-data list's texts and images.
    if (OwnerData() && (AItem.mask & (LVIF_TEXT | LVIF_IMAGE)))
        return FALSE;
    TItem& Item = FItems[size_t(AItem.iItem)];
    // The sub-item vector grows so that Sub[iSubItem-1] exists. Setting sub-item 3 on an item
    // holding one sub-item resizes it to three, and the new entry starts with no image.
    if (AItem.iSubItem > 0 && (AItem.mask & (LVIF_TEXT | LVIF_IMAGE)) &&
        int(Item.Sub.size()) < AItem.iSubItem)
        Item.Sub.resize(size_t(AItem.iSubItem));
    if (AItem.mask & LVIF_TEXT) {
        const bool Callback = AItem.pszText == LPSTR_TEXTCALLBACKW;
        const std::string Text = AItem.pszText && !Callback ? AItem.pszText : "";
        if (AItem.iSubItem == 0) {
            Item.Text = Text;
            Item.TextCallback = Callback;
            // Column 0's cached width is marked stale so its label is measured again.
            Item.TextWidth = -1;
        } else {
            Item.Sub[size_t(AItem.iSubItem - 1)].Text = Text;
            Item.Sub[size_t(AItem.iSubItem - 1)].TextCallback = Callback;
        }
    }
    if (AItem.iSubItem > 0 && (AItem.mask & LVIF_IMAGE))
        Item.Sub[size_t(AItem.iSubItem - 1)].Image = AItem.iImage;
    if (AItem.iSubItem == 0) {
        TakePlainFields(Item, AItem);
        if (AItem.mask & LVIF_STATE) {
            // Only the masked bits change. With state 0x2, stateMask 0x2 and a requested state of
            // 0, the selection bit is cleared and all other bits are kept. The change goes through
            // ChangeState so the notices are sent, and a refusal makes the call return FALSE.
            const UINT New = (Item.State & ~AItem.stateMask) | (AItem.state & AItem.stateMask);
            if (New != Item.State && !ChangeState(AItem.iItem, New))
                return FALSE;
        }
    }
    InvalidateItem(AItem.iItem);
    return TRUE;
}

int TListWindow::InsertColumn(int AIndex, const LVCOLUMNW& AColumn) {
    const int Index = std::clamp(AIndex, 0, int(FColumns.size()));
    TColumn C;
    if (AColumn.mask & LVCF_FMT)
        C.Format = AColumn.fmt;
    if (AColumn.mask & LVCF_WIDTH)
        C.Width = std::max(0, AColumn.cx);
    if (AColumn.mask & LVCF_TEXT)
        C.Text = AColumn.pszText ? AColumn.pszText : "";
    if (AColumn.mask & LVCF_IMAGE)
        C.Image = AColumn.iImage;
    // Without LVCF_SUBITEM, a column shows the sub-item matching its position.
    C.SubItem = (AColumn.mask & LVCF_SUBITEM) ? AColumn.iSubItem : Index;
    FColumns.insert(FColumns.begin() + Index, C);
    SyncHeaderItem(Index, true);
    LayoutChanged();
    return Index;
}

bool TListWindow::SetColumnWidth(int AColumn, int AWidth) {
    if (AColumn < 0 || AColumn >= int(FColumns.size()))
        return false;
    int Width = AWidth;
    // Autosize takes the widest text in the column, adds icon room for column 0, and adds a
    // 12-pixel margin. A widest text of 80, no state icon width and 16-pixel small images give 80
    // + 2 + 0 + 16 + 2 + 12 = 112.
    if (AWidth == LVSCW_AUTOSIZE || AWidth == LVSCW_AUTOSIZE_USEHEADER) {
        Width = 0;
        for (int I = 0; I < Count(); ++I) {
            Width = std::max(Width, FMeasure.Width(SubText(I, AColumn)));
        }
        if (AColumn == 0)
            Width += 2 + StateIconWidth() + int(ImageSize(LVSIL_SMALL).cx) + 2;
        Width += 12;
        if (AWidth == LVSCW_AUTOSIZE_USEHEADER) {
            // USEHEADER never makes the column narrower than its header text plus the same 12
            // pixels.
            Width = std::max(Width, FMeasure.Width(FColumns[size_t(AColumn)].Text) + 12);
        }
    }
    FColumns[size_t(AColumn)].Width = std::max(0, Width);
    SyncHeaderItem(AColumn, false);
    LayoutChanged();
    return true;
}

// ALess compares indices into the unsorted FItems. The stable sort keeps equal items in their old
// order. Focus and mark follow their items, and the selection state moves with each item, so
// FSelectedCount stays right.
void TListWindow::Sort(std::function<bool(int, int)> ALess) {
    std::vector<int> Order(FItems.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), ALess);
    std::vector<TItem> Sorted;
    Sorted.reserve(FItems.size());
    int Focus = -1, Mark = -1;
    for (size_t I = 0; I < Order.size(); ++I) {
        if (Order[I] == FFocus)
            Focus = int(I);
        if (Order[I] == FMark)
            Mark = int(I);
        Sorted.push_back(std::move(FItems[size_t(Order[I])]));
    }
    FItems = std::move(Sorted);
    FFocus = Focus;
    FMark = Mark;
    InvalidateRect(FWnd, nullptr, TRUE);
}

int TListWindow::Find(int AStart, const LVFINDINFOW& AInfo) {
    const int N = Count();
    if (N == 0)
        return -1;
    // The search begins after AStart, or at item 0 when AStart is negative.
    const int Start = AStart < 0 ? 0 : AStart + 1;
    // Without LVFI_WRAP the search stops at the last item; with it, the search circles once. For N
    // 5 and AStart 3, wrapping visits 4, 0, 1, 2, 3, while not wrapping visits only 4.
    const int Span = (AInfo.flags & LVFI_WRAP) ? N : N - std::min(Start, N);
    const std::string Wanted = AInfo.psz ? rtl::LowerCase(AInfo.psz) : std::string();
    for (int K = 0; K < Span; ++K) {
        const int I = (Start + K) % N;
        // Matching by param takes precedence over text. Text matching ignores case, and
        // LVFI_PARTIAL matches a prefix. With neither flag set, nothing matches.
        if (AInfo.flags & LVFI_PARAM) {
            if (FItems[size_t(I)].Param == AInfo.lParam)
                return I;
        } else if (AInfo.flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::string Text = rtl::LowerCase(SubText(I, 0));
            if (!Alive() || !ValidIndex(I))
                return -1;
            if ((AInfo.flags & LVFI_PARTIAL) ? Text.compare(0, Wanted.size(), Wanted) == 0 : Text == Wanted)
                return I;
        }
    }
    return -1;
}

int TListWindow::NextItem(int AStart, UINT AFlags) {
    const UINT Want = AFlags & (LVNI_FOCUSED | LVNI_SELECTED);
    if (AFlags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        if (!ValidIndex(AStart))
            return -1;
        // The directional flags step one index back or forward, whatever the view's layout.
        const int Step = (AFlags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
        const int Next = AStart + Step;
        return ValidIndex(Next) ? Next : -1;
    }
    // The focused item is returned only if it lies after AStart.
    if (Want == LVNI_FOCUSED)
        return FFocus > AStart ? FFocus : -1;
    // Returns the first item after AStart holding every wanted bit. With LVNI_ALL, Want is 0, so
    // it simply returns the next index.
    for (int I = std::max(0, AStart + 1); I < Count(); ++I)
        if ((FItems[size_t(I)].State & Want) == Want)
            return I;
    return -1;
}

// --- changes ------------------------------------------------------------------------------------

bool TListWindow::ChangeState(int AIndex, UINT ANewState) {
    // The parent may answer non-zero to refuse the change. The item is looked up again after the
    // notice, because the parent may change the list while handling it. Old is read from the item
    // at that point, not from the values in the first notice.
    TItem& Item = FItems[size_t(AIndex)];
    NMLISTVIEW N;
    N.iItem = AIndex;
    N.uOldState = Item.State;
    N.uNewState = ANewState;
    N.uChanged = LVIF_STATE;
    N.lParam = Item.Param;
    if (NotifyParent(FWnd, N.hdr, LVN_ITEMCHANGING) != 0 || !Alive() || !ValidIndex(AIndex))
        return false;
    TItem& Changed = FItems[size_t(AIndex)];
    const UINT Old = Changed.State;
    // The count moves only when the selection bit actually flips.
    if ((Old ^ ANewState) & LVIS_SELECTED)
        FSelectedCount += (ANewState & LVIS_SELECTED) ? 1 : -1;
    if ((ANewState & LVIS_FOCUSED) && FFocus != AIndex) {
        // One focused item: the old one loses it without a notice of its own.
        if (ValidIndex(FFocus)) {
            FItems[size_t(FFocus)].State &= ~LVIS_FOCUSED;
            InvalidateItem(FFocus);
        }
        FFocus = AIndex;
    } else if (!(ANewState & LVIS_FOCUSED) && FFocus == AIndex) {
        FFocus = -1;
    }
    Changed.State = ANewState;
    InvalidateItem(AIndex);
    NMLISTVIEW Done = N;
    Done.uOldState = Old;
    NotifyParent(FWnd, Done.hdr, LVN_ITEMCHANGED);
    return Alive();
}

// One pair of notices covers every item, for item -1 with uOldState 0. The selected count is
// recounted from scratch.
bool TListWindow::ChangeAll(UINT AState, UINT AMask) {
    NMLISTVIEW N;
    N.iItem = -1;
    N.uNewState = AState & AMask;
    N.uChanged = LVIF_STATE;
    if (NotifyParent(FWnd, N.hdr, LVN_ITEMCHANGING) != 0 || !Alive())
        return false;
    // Focus goes to one item only: setting it for all is ignored.
    const UINT Mask = AMask & ~LVIS_FOCUSED;
    FSelectedCount = 0;
    for (TItem& Item : FItems) {
        Item.State = (Item.State & ~Mask) | (AState & Mask);
        if (Item.State & LVIS_SELECTED)
            ++FSelectedCount;
    }
    // Clearing focus is the only focus change honoured. The focused item loses its focus bit, and
    // FFocus becomes -1.
    if ((AMask & LVIS_FOCUSED) && !(AState & LVIS_FOCUSED) && ValidIndex(FFocus)) {
        FItems[size_t(FFocus)].State &= ~LVIS_FOCUSED;
        FFocus = -1;
    }
    InvalidateRect(FWnd, nullptr, TRUE);
    NMLISTVIEW Done = N;
    NotifyParent(FWnd, Done.hdr, LVN_ITEMCHANGED);
    return Alive();
}

bool TListWindow::SelectOnly(int AIndex) {
    // Items losing the selection or the focus come first, in index order.
    for (int I = 0; I < Count() && (FSelectedCount > 0 || ValidIndex(FFocus)); ++I) {
        if (I == AIndex)
            continue;
        const UINT Old = FItems[size_t(I)].State;
        const UINT New = Old & ~(LVIS_SELECTED | LVIS_FOCUSED);
        if (New != Old && !ChangeState(I, New))
            return false;
        if (FSelectedCount <= 0 && FFocus < 0)
            break;
    }
    if (!ValidIndex(AIndex))
        return true;
    const UINT Old = FItems[size_t(AIndex)].State;
    const UINT New = Old | LVIS_SELECTED | LVIS_FOCUSED;
    // The mark is set before the change, so it stays on AIndex even when the parent refuses the
    // change.
    FMark = AIndex;
    if (New != Old && !ChangeState(AIndex, New))
        return false;
    EnsureVisible(AIndex);
    return true;
}

bool TListWindow::SelectRange(int AFrom, int ATo) {
    // Either order works: AFrom 5 and ATo 2 select items 2 to 5 and focus item 2. Items outside
    // the range are deselected, in index order.
    const int Lo = std::min(AFrom, ATo), Hi = std::max(AFrom, ATo);
    for (int I = 0; I < Count(); ++I) {
        const UINT Old = FItems[size_t(I)].State;
        UINT New = (I >= Lo && I <= Hi) ? (Old | LVIS_SELECTED) : (Old & ~LVIS_SELECTED);
        if (I == ATo)
            New |= LVIS_FOCUSED;
        else
            New &= ~LVIS_FOCUSED;
        if (New != Old && !ChangeState(I, New))
            return false;
    }
    EnsureVisible(ATo);
    return true;
}

bool TListWindow::ToggleCheck(int AIndex) {
    const UINT Old = FItems[size_t(AIndex)].State;
    // The state image sits in bits 12 to 15. Only images 1 and 2 swap: 0x1000 becomes 0x2000. Any
    // other value refuses the toggle with false.
    const UINT Image = (Old & LVIS_STATEIMAGEMASK) >> 12;
    if (Image != 1 && Image != 2)
        return false;
    return ChangeState(AIndex, (Old & ~LVIS_STATEIMAGEMASK) | ((Image == 1 ? 2u : 1u) << 12));
}

} // namespace vcl::listview

// platform/vcl/TreeViewControl.h
// The platform's tree view window (class "SysTreeView32"): a hierarchy of items with buttons,
// lines, images, check boxes, selection, keyboard and mouse handling, custom draw and the TVN_*
// notices to its parent.
//
// Layout (font height H, image height IH): every row is max(H + 3, IH) high. An item of level L
// starts at x0 = Indent * (L + [TVS_LINESATROOT]) - horizontal scroll, its button centred in the
// indent column before x0. From x0 come the state icon (Round(16 * scale) + 3 with
// TVS_CHECKBOXES), the image (its width + 3 with a normal image list), then 2 pixels, then the
// text box, text width + 6 wide. TVM_GETITEMRECT(TRUE) gives that box; FALSE gives the whole row
// from x 0 to the client width, unscrolled sideways.
//
// Scrolling is by rows of visible items vertically and by pixels sideways, up to the widest row
// laid out so far. Every change of an item's state (TVM_SETITEMW or a check toggled by the user)
// asks TVN_ITEMCHANGINGW first (non-zero refuses) and tells TVN_ITEMCHANGEDW after.
//
// Display information: a text set as LPSTR_TEXTCALLBACKW, an image or selected image set as
// I_IMAGECALLBACK and children set as I_CHILDRENCALLBACK are the parent's to give, asked by
// TVN_GETDISPINFOW (NMTVDISPINFOW with the item's handle, state and lParam) each time the tree
// draws, measures, sorts, searches, lays out or reads them; nothing of the answer is kept.
#pragma once
#include "platform/vcl/CommCtrl.h"

namespace vcl {

struct TTreeItemRecord;
using HTREEITEM = TTreeItemRecord*;

// Styles.
constexpr win::DWORD TVS_HASBUTTONS = 0x0001;
constexpr win::DWORD TVS_HASLINES = 0x0002;
constexpr win::DWORD TVS_LINESATROOT = 0x0004;
constexpr win::DWORD TVS_EDITLABELS = 0x0008;
constexpr win::DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr win::DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr win::DWORD TVS_RTLREADING = 0x0040;
constexpr win::DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr win::DWORD TVS_CHECKBOXES = 0x0100;
constexpr win::DWORD TVS_TRACKSELECT = 0x0200;
constexpr win::DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr win::DWORD TVS_INFOTIP = 0x0800;
constexpr win::DWORD TVS_FULLROWSELECT = 0x1000;
constexpr win::DWORD TVS_NOSCROLL = 0x2000;
constexpr win::DWORD TVS_NONEVENHEIGHT = 0x4000;
constexpr win::DWORD TVS_NOHSCROLL = 0x8000;

// Messages.
constexpr win::UINT TV_FIRST = 0x1100;
constexpr win::UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr win::UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr win::UINT TVM_EXPAND = TV_FIRST + 2;
constexpr win::UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr win::UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr win::UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr win::UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr win::UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr win::UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr win::UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr win::UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr win::UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr win::UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr win::UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr win::UINT TVM_HITTEST = TV_FIRST + 17;
constexpr win::UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr win::UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr win::UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;
constexpr win::UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr win::UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr win::UINT TVM_SETBKCOLOR = TV_FIRST + 29;
constexpr win::UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
constexpr win::UINT TVM_GETBKCOLOR = TV_FIRST + 31;
constexpr win::UINT TVM_GETTEXTCOLOR = TV_FIRST + 32;
constexpr win::UINT TVM_GETITEMSTATE = TV_FIRST + 39;
constexpr win::UINT TVM_SETLINECOLOR = TV_FIRST + 40;
constexpr win::UINT TVM_GETLINECOLOR = TV_FIRST + 41;
constexpr win::UINT TVM_INSERTITEMW = TV_FIRST + 50;
constexpr win::UINT TVM_GETITEMW = TV_FIRST + 62;
constexpr win::UINT TVM_SETITEMW = TV_FIRST + 63;

// Notices.
constexpr win::UINT TVN_SELCHANGINGW = TVN_FIRST - 50;
constexpr win::UINT TVN_SELCHANGEDW = TVN_FIRST - 51;
constexpr win::UINT TVN_GETDISPINFOW = TVN_FIRST - 52;
constexpr win::UINT TVN_SETDISPINFOW = TVN_FIRST - 53;
constexpr win::UINT TVN_ITEMEXPANDINGW = TVN_FIRST - 54;
constexpr win::UINT TVN_ITEMEXPANDEDW = TVN_FIRST - 55;
constexpr win::UINT TVN_BEGINDRAGW = TVN_FIRST - 56;
constexpr win::UINT TVN_BEGINRDRAGW = TVN_FIRST - 57;
constexpr win::UINT TVN_DELETEITEMW = TVN_FIRST - 58;
constexpr win::UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr win::UINT TVN_ITEMCHANGINGW = TVN_FIRST - 17;
constexpr win::UINT TVN_ITEMCHANGEDW = TVN_FIRST - 19;

// Item mask (TVITEMW::mask).
constexpr win::UINT TVIF_TEXT = 0x0001;
constexpr win::UINT TVIF_IMAGE = 0x0002;
constexpr win::UINT TVIF_PARAM = 0x0004;
constexpr win::UINT TVIF_STATE = 0x0008;
constexpr win::UINT TVIF_HANDLE = 0x0010;
constexpr win::UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr win::UINT TVIF_CHILDREN = 0x0040;
constexpr win::UINT TVIF_INTEGRAL = 0x0080;
constexpr win::UINT TVIF_EXPANDEDIMAGE = 0x0200;

// Item state.
constexpr win::UINT TVIS_SELECTED = 0x0002;
constexpr win::UINT TVIS_CUT = 0x0004;
constexpr win::UINT TVIS_DROPHILITED = 0x0008;
constexpr win::UINT TVIS_BOLD = 0x0010;
constexpr win::UINT TVIS_EXPANDED = 0x0020;
constexpr win::UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr win::UINT TVIS_OVERLAYMASK = 0x0F00;
constexpr win::UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr win::UINT TVIS_USERMASK = 0xF000;

inline constexpr win::UINT INDEXTOSTATEIMAGEMASK(int I) {
    return win::UINT(I) << 12;
}

// Insertion places and the root.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(-0x0FFFF);
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(-0x0FFFE);
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(-0x0FFFD);

// TVM_EXPAND actions.
constexpr win::UINT TVE_COLLAPSE = 0x0001;
constexpr win::UINT TVE_EXPAND = 0x0002;
constexpr win::UINT TVE_TOGGLE = 0x0003;
constexpr win::UINT TVE_COLLAPSERESET = 0x8000;

// TVM_GETNEXTITEM relations.
constexpr win::UINT TVGN_ROOT = 0x0000;
constexpr win::UINT TVGN_NEXT = 0x0001;
constexpr win::UINT TVGN_PREVIOUS = 0x0002;
constexpr win::UINT TVGN_PARENT = 0x0003;
constexpr win::UINT TVGN_CHILD = 0x0004;
constexpr win::UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr win::UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr win::UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr win::UINT TVGN_DROPHILITE = 0x0008;
constexpr win::UINT TVGN_CARET = 0x0009;
constexpr win::UINT TVGN_LASTVISIBLE = 0x000A;

// Image lists.
constexpr win::WPARAM TVSIL_NORMAL = 0;
constexpr win::WPARAM TVSIL_STATE = 2;

// Hit-test results.
constexpr win::UINT TVHT_NOWHERE = 0x0001;
constexpr win::UINT TVHT_ONITEMICON = 0x0002;
constexpr win::UINT TVHT_ONITEMLABEL = 0x0004;
constexpr win::UINT TVHT_ONITEMINDENT = 0x0008;
constexpr win::UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr win::UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr win::UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr win::UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr win::UINT TVHT_ABOVE = 0x0100;
constexpr win::UINT TVHT_BELOW = 0x0200;
constexpr win::UINT TVHT_TORIGHT = 0x0400;
constexpr win::UINT TVHT_TOLEFT = 0x0800;

// NMTREEVIEWW::action.
constexpr win::UINT TVC_UNKNOWN = 0x0000;
constexpr win::UINT TVC_BYMOUSE = 0x0001;
constexpr win::UINT TVC_BYKEYBOARD = 0x0002;

// Text is UTF-8 in these records, also in the "W" messages; cchTextMax counts bytes with the zero.
struct TVITEMW {
    win::UINT mask = 0;
    HTREEITEM hItem = nullptr;
    win::UINT state = 0;
    win::UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    win::LPARAM lParam = 0;
};

struct TVITEMEXW : TVITEMW {
    int iIntegral = 0;
    win::UINT uStateEx = 0;
    win::HWND hwnd = nullptr;
    int iExpandedImage = -1;
    int iReserved = 0;
};

struct TVINSERTSTRUCTW {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMEXW itemex;
};

struct TVHITTESTINFO {
    win::POINT pt;
    win::UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

struct NMTREEVIEWW {
    NMHDR hdr;
    win::UINT action = 0;
    TVITEMW itemOld;
    TVITEMW itemNew;
    win::POINT ptDrag;
};

struct NMTVITEMCHANGE {
    NMHDR hdr;
    win::UINT uChanged = 0;
    HTREEITEM hItem = nullptr;
    win::UINT uStateNew = 0;
    win::UINT uStateOld = 0;
    win::LPARAM lParam = 0;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    win::WORD wVKey = 0;
    win::UINT flags = 0;
};

struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    win::COLORREF clrText = 0;
    win::COLORREF clrTextBk = 0;
    int iLevel = 0;
};

// TVN_GETDISPINFOW: the parent fills item.pszText (a buffer of cchTextMax bytes, or a pointer to
// its own zero-ended text), item.iImage, item.iSelectedImage or item.cChildren as item.mask names.
struct NMTVDISPINFOW {
    NMHDR hdr;
    TVITEMW item;
};

using PFNTVCOMPARE = int (*)(win::LPARAM, win::LPARAM, win::LPARAM);
struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    win::LPARAM lParam = 0;
};

constexpr const char* TreeViewClassName = "SysTreeView32";

win::LRESULT TreeViewWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once; the unit's start-up does it, callers that may run earlier too.
void RegisterTreeViewClass();

// How much the tree did since the last reset: rows painted, custom-draw item stages sent and
// times the list of visible rows was rebuilt.
struct TTreeViewWork {
    int PaintedRows = 0;
    int ItemStages = 0;
    int Reindexes = 0;
    int ScrollInfoUpdates = 0;
};
TTreeViewWork GetTreeViewWork(win::HWND Wnd);
void ResetTreeViewWork(win::HWND Wnd);

} // namespace vcl

// platform/vcl/ListViewControl.h
// The platform's list view window (class "SysListView32"): items with sub-items in report, list,
// small-icon and icon views, a header child, selection, check boxes, keyboard and mouse handling,
// custom draw and the LVN_* notices to its parent.
//
// Report layout (font height H, small image height SH): the header is H + 8 high, every row
// max(H + 4, SH + 1). An item's bounds run from -horizontal scroll over the summed column widths;
// its icon sits at x 2 (after a Round(16 * scale) + 2 state icon with check boxes, itself at x 2)
// as wide as the small images, its label from the icon's right + 2 to column 0's right edge.
// LVIR_SELECTBOUNDS is icon and label together, or the bounds with full-row select.
//
// Scroll units: report rows vertically (pixels in group view) and pixels sideways; columns in the
// list view; pixels in the icon views. LVM_SCROLL takes pixels and rounds them to those units.
//
// Every state change of an item asks LVN_ITEMCHANGING (non-zero refuses) and tells
// LVN_ITEMCHANGED, items losing a state before the one gaining it; a change of every item at once
// (LVM_SETITEMSTATE of -1, Ctrl+A) is one pair for item -1. The header's notices go on to the
// parent, a section click followed by LVN_COLUMNCLICK. An LVS_OWNERDRAWFIXED report leaves each
// row to its parent: one WM_DRAWITEM (ODT_LISTVIEW, the row's bounds) per row painted.
//
// Display information: a text set as LPSTR_TEXTCALLBACKW or an image set as I_IMAGECALLBACK is
// the parent's to give, asked by LVN_GETDISPINFOW (NMLVDISPINFOW with the item's lParam) every
// time it is drawn, measured, searched or read; nothing of the answer is kept but the widest
// label measured, which sizes the list and small-icon cells. An LVS_OWNERDATA
// list holds no items of its own: LVM_SETITEMCOUNT makes that many, every text and image of which
// is asked for, while selection, focus and check state stay the list's. Such a list takes no
// LVM_INSERTITEMW, no LVM_SETITEMW of text or image and no sort.
//
// Sub-item images (LVM_SETITEMW with LVIF_IMAGE and iSubItem > 0) show with LVS_EX_SUBITEMIMAGES
// in the report view: the image sits 2 pixels into its cell, vertically centred, and the text
// starts 2 pixels after it (LVM_GETSUBITEMRECT's LVIR_ICON and LVIR_LABEL). A sub-item has no
// image (I_IMAGENONE) until one is set.
#pragma once
#include "platform/vcl/CommCtrl.h"

namespace vcl {

// Styles.
constexpr win::DWORD LVS_ICON = 0x0000;
constexpr win::DWORD LVS_REPORT = 0x0001;
constexpr win::DWORD LVS_SMALLICON = 0x0002;
constexpr win::DWORD LVS_LIST = 0x0003;
constexpr win::DWORD LVS_TYPEMASK = 0x0003;
constexpr win::DWORD LVS_SINGLESEL = 0x0004;
constexpr win::DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr win::DWORD LVS_SORTASCENDING = 0x0010;
constexpr win::DWORD LVS_SORTDESCENDING = 0x0020;
constexpr win::DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr win::DWORD LVS_NOLABELWRAP = 0x0080;
constexpr win::DWORD LVS_AUTOARRANGE = 0x0100;
constexpr win::DWORD LVS_EDITLABELS = 0x0200;
constexpr win::DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr win::DWORD LVS_ALIGNLEFT = 0x0800;
constexpr win::DWORD LVS_OWNERDATA = 0x1000;
constexpr win::DWORD LVS_NOSCROLL = 0x2000;
constexpr win::DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr win::DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
constexpr win::DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr win::DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr win::DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr win::DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr win::DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr win::DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr win::DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr win::DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// Messages.
constexpr win::UINT LVM_FIRST = 0x1000;
constexpr win::UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr win::UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr win::UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr win::UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr win::UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr win::UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr win::UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr win::UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr win::UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr win::UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr win::UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr win::UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr win::UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr win::UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr win::UINT LVM_ARRANGE = LVM_FIRST + 22;
constexpr win::UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr win::UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr win::UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr win::UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr win::UINT LVM_GETVIEWRECT = LVM_FIRST + 34;
constexpr win::UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr win::UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr win::UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr win::UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr win::UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr win::UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr win::UINT LVM_GETORIGIN = LVM_FIRST + 41;
constexpr win::UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr win::UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr win::UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr win::UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr win::UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr win::UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr win::UINT LVM_GETITEMSPACING = LVM_FIRST + 51;
constexpr win::UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr win::UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr win::UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr win::UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr win::UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr win::UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr win::UINT LVM_GETITEMW = LVM_FIRST + 75;
constexpr win::UINT LVM_SETITEMW = LVM_FIRST + 76;
constexpr win::UINT LVM_INSERTITEMW = LVM_FIRST + 77;
constexpr win::UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
constexpr win::UINT LVM_FINDITEMW = LVM_FIRST + 83;
constexpr win::UINT LVM_GETSTRINGWIDTHW = LVM_FIRST + 87;
constexpr win::UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
constexpr win::UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
constexpr win::UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr win::UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr win::UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
constexpr win::UINT LVM_ENABLEGROUPVIEW = LVM_FIRST + 157;
constexpr win::UINT LVM_ISGROUPVIEWENABLED = LVM_FIRST + 175;

// Notices.
constexpr win::UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr win::UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr win::UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr win::UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr win::UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr win::UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr win::UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr win::UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr win::UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr win::UINT LVN_GETDISPINFOW = LVN_FIRST - 77;

// Item mask (LVITEMW::mask).
constexpr win::UINT LVIF_TEXT = 0x0001;
constexpr win::UINT LVIF_IMAGE = 0x0002;
constexpr win::UINT LVIF_PARAM = 0x0004;
constexpr win::UINT LVIF_STATE = 0x0008;
constexpr win::UINT LVIF_INDENT = 0x0010;
constexpr win::UINT LVIF_GROUPID = 0x0100;

// Item state.
constexpr win::UINT LVIS_FOCUSED = 0x0001;
constexpr win::UINT LVIS_SELECTED = 0x0002;
constexpr win::UINT LVIS_CUT = 0x0004;
constexpr win::UINT LVIS_DROPHILITED = 0x0008;
constexpr win::UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr win::UINT LVIS_STATEIMAGEMASK = 0xF000;

// LVM_GETNEXTITEM flags.
constexpr win::UINT LVNI_ALL = 0x0000;
constexpr win::UINT LVNI_FOCUSED = 0x0001;
constexpr win::UINT LVNI_SELECTED = 0x0002;
constexpr win::UINT LVNI_ABOVE = 0x0100;
constexpr win::UINT LVNI_BELOW = 0x0200;
constexpr win::UINT LVNI_TOLEFT = 0x0400;
constexpr win::UINT LVNI_TORIGHT = 0x0800;

// LVM_GETITEMRECT codes (RECT::left on input).
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

// Hit-test results (ABOVE shares its bit with ONITEMSTATEICON).
constexpr win::UINT LVHT_NOWHERE = 0x0001;
constexpr win::UINT LVHT_ONITEMICON = 0x0002;
constexpr win::UINT LVHT_ONITEMLABEL = 0x0004;
constexpr win::UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr win::UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr win::UINT LVHT_ABOVE = 0x0008;
constexpr win::UINT LVHT_BELOW = 0x0010;
constexpr win::UINT LVHT_TORIGHT = 0x0020;
constexpr win::UINT LVHT_TOLEFT = 0x0040;

// Image lists.
constexpr win::WPARAM LVSIL_NORMAL = 0;
constexpr win::WPARAM LVSIL_SMALL = 1;
constexpr win::WPARAM LVSIL_STATE = 2;

// Columns.
constexpr win::UINT LVCF_FMT = 0x0001;
constexpr win::UINT LVCF_WIDTH = 0x0002;
constexpr win::UINT LVCF_TEXT = 0x0004;
constexpr win::UINT LVCF_SUBITEM = 0x0008;
constexpr win::UINT LVCF_IMAGE = 0x0010;
constexpr win::UINT LVCF_ORDER = 0x0020;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVCFMT_IMAGE = 0x0800;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// LVM_FINDITEMW.
constexpr win::UINT LVFI_PARAM = 0x0001;
constexpr win::UINT LVFI_STRING = 0x0002;
constexpr win::UINT LVFI_PARTIAL = 0x0008;
constexpr win::UINT LVFI_WRAP = 0x0020;

// Owner-drawn list views: DRAWITEMSTRUCT::CtlType.
constexpr win::UINT ODT_LISTVIEW = 102;

// Text is UTF-8, also in the "W" messages; cchTextMax counts bytes with the zero.
struct LVITEMW {
    win::UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    win::UINT state = 0;
    win::UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    win::LPARAM lParam = 0;
    int iIndent = 0;
    int iGroupId = 0;
    win::UINT cColumns = 0;
    win::UINT* puColumns = nullptr;
    int* piColFmt = nullptr;
    int iGroup = 0;
};

struct LVCOLUMNW {
    win::UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iImage = 0;
    int iOrder = 0;
    int cxMin = 0;
    int cxDefault = 0;
    int cxIdeal = 0;
};

struct LVHITTESTINFO {
    win::POINT pt;
    win::UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
    int iGroup = 0;
};

struct LVFINDINFOW {
    win::UINT flags = 0;
    const char* psz = nullptr;
    win::LPARAM lParam = 0;
    win::POINT pt;
    win::UINT vkDirection = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    win::UINT uNewState = 0;
    win::UINT uOldState = 0;
    win::UINT uChanged = 0;
    win::POINT ptAction;
    win::LPARAM lParam = 0;
};

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    win::UINT uNewState = 0;
    win::UINT uOldState = 0;
    win::UINT uChanged = 0;
    win::POINT ptAction;
    win::LPARAM lParam = 0;
    win::UINT uKeyFlags = 0;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    win::WORD wVKey = 0;
    win::UINT flags = 0;
};

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    win::COLORREF clrText = 0;
    win::COLORREF clrTextBk = 0;
    int iSubItem = 0;
    win::DWORD dwItemType = 0;
    win::COLORREF clrFace = 0;
    int iIconEffect = 0;
    int iIconPhase = 0;
    int iPartId = 0;
    int iStateId = 0;
    win::RECT rcText;
    win::UINT uAlign = 0;
};

// LVN_GETDISPINFOW: the parent fills item.pszText (a buffer of cchTextMax bytes, or a pointer to
// its own zero-ended text) and item.iImage for the fields item.mask names.
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

using PFNLVCOMPARE = int (*)(win::LPARAM, win::LPARAM, win::LPARAM);

constexpr const char* ListViewClassName = "SysListView32";

win::LRESULT ListViewWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class (and the header's) once; the unit's start-up does it, callers that may run
// earlier too.
void RegisterListViewClass();

// How much the list view did since the last reset: rows painted, custom-draw item stages sent
// and scroll-information updates.
struct TListViewWork {
    int PaintedRows = 0;
    int ItemStages = 0;
    int ScrollInfoUpdates = 0;
};
TListViewWork GetListViewWork(win::HWND Wnd);
void ResetListViewWork(win::HWND Wnd);

} // namespace vcl

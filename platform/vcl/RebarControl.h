// platform/vcl/RebarControl.h
// The platform's cool bar window (class "ReBarWindow32"): bands in rows, each with a header
// (gripper, image, text) and a child window placed beside it.
//
// A band's header is its left border (top border with CCS_VERT): a 10-px gripper zone, then the
// image and 3 px (5 px vertical), then the text and 4 px. A band with RBBS_BREAK, or the first,
// starts a row; a row is its tallest child plus 4 high (2 above and below the child), and its last
// band reaches the bar's end. Each band is cx wide (at least its header plus cxMinChild). A press
// on a band's gripper, other than the first of its row, drags the boundary with its left
// neighbour; neither band gets narrower than its header plus its minimum child width.
// A band with RBBS_USECHEVRON whose child gets less room than the band's ideal width (cxIdeal)
// shows a chevron button at its end (bottom with CCS_VERT), RebarChevronWidth along the bar, and
// its child ends before it; a press on it, or RB_PUSHCHEVRON, sends RBN_CHEVRONPUSHED
// (NMREBARCHEVRON: the band, its id and lParam, the chevron's rectangle) while it shows pressed.
// RBN_HEIGHTCHANGE follows every change of the bar's height (its width with CCS_VERT); the bar
// sizes itself to its rows unless CCS_NORESIZE. Texts are UTF-8.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace vcl {

// Styles.
constexpr win::DWORD RBS_TOOLTIPS = 0x0100;
constexpr win::DWORD RBS_VARHEIGHT = 0x0200;
constexpr win::DWORD RBS_BANDBORDERS = 0x0400;
constexpr win::DWORD RBS_FIXEDORDER = 0x0800;
constexpr win::DWORD RBS_REGISTERDROP = 0x1000;
constexpr win::DWORD RBS_AUTOSIZE = 0x2000;
constexpr win::DWORD RBS_VERTICALGRIPPER = 0x4000;
constexpr win::DWORD RBS_DBLCLKTOGGLE = 0x8000;

// Band styles.
constexpr win::UINT RBBS_BREAK = 0x0001;
constexpr win::UINT RBBS_FIXEDSIZE = 0x0002;
constexpr win::UINT RBBS_CHILDEDGE = 0x0004;
constexpr win::UINT RBBS_HIDDEN = 0x0008;
constexpr win::UINT RBBS_NOVERT = 0x0010;
constexpr win::UINT RBBS_FIXEDBMP = 0x0020;
constexpr win::UINT RBBS_VARIABLEHEIGHT = 0x0040;
constexpr win::UINT RBBS_GRIPPERALWAYS = 0x0080;
constexpr win::UINT RBBS_NOGRIPPER = 0x0100;
constexpr win::UINT RBBS_USECHEVRON = 0x0200;
constexpr win::UINT RBBS_HIDETITLE = 0x0400;

// REBARBANDINFO::fMask.
constexpr win::UINT RBBIM_STYLE = 0x0001;
constexpr win::UINT RBBIM_COLORS = 0x0002;
constexpr win::UINT RBBIM_TEXT = 0x0004;
constexpr win::UINT RBBIM_IMAGE = 0x0008;
constexpr win::UINT RBBIM_CHILD = 0x0010;
constexpr win::UINT RBBIM_CHILDSIZE = 0x0020;
constexpr win::UINT RBBIM_SIZE = 0x0040;
constexpr win::UINT RBBIM_BACKGROUND = 0x0080;
constexpr win::UINT RBBIM_ID = 0x0100;
constexpr win::UINT RBBIM_IDEALSIZE = 0x0200;
constexpr win::UINT RBBIM_LPARAM = 0x0400;
constexpr win::UINT RBBIM_HEADERSIZE = 0x0800;

// REBARINFO::fMask.
constexpr win::UINT RBIM_IMAGELIST = 0x0001;

// Messages.
constexpr win::UINT RB_INSERTBANDA = win::WM_USER + 1;
constexpr win::UINT RB_DELETEBAND = win::WM_USER + 2;
constexpr win::UINT RB_GETBARINFO = win::WM_USER + 3;
constexpr win::UINT RB_SETBARINFO = win::WM_USER + 4;
constexpr win::UINT RB_SETBANDINFOA = win::WM_USER + 6;
constexpr win::UINT RB_HITTEST = win::WM_USER + 8;
constexpr win::UINT RB_GETRECT = win::WM_USER + 9;
constexpr win::UINT RB_INSERTBANDW = win::WM_USER + 10;
constexpr win::UINT RB_SETBANDINFOW = win::WM_USER + 11;
constexpr win::UINT RB_GETBANDCOUNT = win::WM_USER + 12;
constexpr win::UINT RB_GETROWCOUNT = win::WM_USER + 13;
constexpr win::UINT RB_GETROWHEIGHT = win::WM_USER + 14;
constexpr win::UINT RB_IDTOINDEX = win::WM_USER + 16;
constexpr win::UINT RB_GETBARHEIGHT = win::WM_USER + 27;
constexpr win::UINT RB_GETBANDINFOW = win::WM_USER + 28;
constexpr win::UINT RB_GETBANDINFOA = win::WM_USER + 29;
constexpr win::UINT RB_GETBANDBORDERS = win::WM_USER + 34;
constexpr win::UINT RB_SHOWBAND = win::WM_USER + 35;
constexpr win::UINT RB_PUSHCHEVRON = win::WM_USER + 43;
constexpr win::UINT RB_INSERTBAND = RB_INSERTBANDW;
constexpr win::UINT RB_SETBANDINFO = RB_SETBANDINFOW;
constexpr win::UINT RB_GETBANDINFO = RB_GETBANDINFOW;

struct REBARINFO {
    win::UINT cbSize = sizeof(REBARINFO);
    win::UINT fMask = 0;
    gdi::HIMAGELIST himl = nullptr;
};

struct REBARBANDINFO {
    win::UINT cbSize = sizeof(REBARBANDINFO);
    win::UINT fMask = 0;
    win::UINT fStyle = 0;
    win::COLORREF clrFore = 0;
    win::COLORREF clrBack = 0;
    char* lpText = nullptr; // UTF-8
    win::UINT cch = 0;      // bytes the buffer holds, the zero included
    int iImage = -1;
    win::HWND hwndChild = nullptr;
    win::UINT cxMinChild = 0;
    win::UINT cyMinChild = 0;
    win::UINT cx = 0;
    win::HBITMAP hbmBack = nullptr;
    win::UINT wID = 0;
    win::UINT cyChild = 0;
    win::UINT cyMaxChild = 0;
    win::UINT cyIntegral = 0;
    win::UINT cxIdeal = 0;
    win::LPARAM lParam = 0;
    win::UINT cxHeader = 0;
};
using REBARBANDINFOW = REBARBANDINFO;

struct NMREBARCHEVRON {
    win::NMHDR hdr;
    win::UINT uBand = 0;
    win::UINT wID = 0;
    win::LPARAM lParam = 0;   // the band's
    win::RECT rc{};           // the chevron, in the bar's client coordinates
    win::LPARAM lParamNM = 0; // RB_PUSHCHEVRON's lParam; 0 for a press
};

// The chevron button's length along the bar.
constexpr int RebarChevronWidth = 14;

// The header's parts.
constexpr int RebarGripperZone = 10;
constexpr int RebarImageGap = 3;
constexpr int RebarImageGapVert = 5;
constexpr int RebarTextGap = 4;

constexpr const char* RebarClassName = "ReBarWindow32";

win::LRESULT RebarWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once (also done at start-up).
void RegisterRebarClass();

} // namespace vcl

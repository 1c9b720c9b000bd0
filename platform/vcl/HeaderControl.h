// platform/vcl/HeaderControl.h
// The platform's header window (class "SysHeader32"): a row of sections that the user clicks and
// sizes by their dividers, with the HDN_* notices to its parent.
//
// A divider is the zone right - 3 <= x < right + 3 about a section's right edge; when the section
// after it is zero wide, the zone's right half opens that one (HHT_ONDIVOPEN). Dragging a divider
// asks HDN_BEGINTRACKW (non-zero refuses), then at every move HDN_ITEMCHANGINGW (non-zero refuses
// that width) and HDN_ITEMCHANGEDW, and HDN_ENDTRACKW at the release; HDM_SETITEMW asks and tells
// the same way. Every paint starts with NM_CUSTOMDRAW (CDDS_PREPAINT) to the parent.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/CommCtrl.h"

#include <string>

namespace vcl {

// Styles.
constexpr win::DWORD HDS_HORZ = 0x0000;
constexpr win::DWORD HDS_BUTTONS = 0x0002;
constexpr win::DWORD HDS_HOTTRACK = 0x0004;
constexpr win::DWORD HDS_HIDDEN = 0x0008;
constexpr win::DWORD HDS_DRAGDROP = 0x0040;
constexpr win::DWORD HDS_FULLDRAG = 0x0080;
constexpr win::DWORD HDS_FLAT = 0x0200;

// Messages.
constexpr win::UINT HDM_FIRST = 0x1200;
constexpr win::UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr win::UINT HDM_INSERTITEMA = HDM_FIRST + 1;
constexpr win::UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr win::UINT HDM_GETITEMA = HDM_FIRST + 3;
constexpr win::UINT HDM_SETITEMA = HDM_FIRST + 4;
constexpr win::UINT HDM_LAYOUT = HDM_FIRST + 5;
constexpr win::UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr win::UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr win::UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr win::UINT HDM_GETIMAGELIST = HDM_FIRST + 9;
constexpr win::UINT HDM_INSERTITEMW = HDM_FIRST + 10;
constexpr win::UINT HDM_GETITEMW = HDM_FIRST + 11;
constexpr win::UINT HDM_SETITEMW = HDM_FIRST + 12;
constexpr win::UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr win::UINT HDM_GETORDERARRAY = HDM_FIRST + 17;
constexpr win::UINT HDM_SETORDERARRAY = HDM_FIRST + 18;
constexpr win::UINT HDM_SETHOTDIVIDER = HDM_FIRST + 19;

// Notices.
constexpr win::UINT HDN_ITEMCHANGINGW = HDN_FIRST - 20;
constexpr win::UINT HDN_ITEMCHANGEDW = HDN_FIRST - 21;
constexpr win::UINT HDN_ITEMCLICKW = HDN_FIRST - 22;
constexpr win::UINT HDN_ITEMDBLCLICKW = HDN_FIRST - 23;
constexpr win::UINT HDN_DIVIDERDBLCLICKW = HDN_FIRST - 25;
constexpr win::UINT HDN_BEGINTRACKW = HDN_FIRST - 26;
constexpr win::UINT HDN_ENDTRACKW = HDN_FIRST - 27;
constexpr win::UINT HDN_TRACKW = HDN_FIRST - 28;

// HDITEMW::mask.
constexpr win::UINT HDI_WIDTH = 0x0001;
constexpr win::UINT HDI_HEIGHT = HDI_WIDTH;
constexpr win::UINT HDI_TEXT = 0x0002;
constexpr win::UINT HDI_FORMAT = 0x0004;
constexpr win::UINT HDI_LPARAM = 0x0008;
constexpr win::UINT HDI_BITMAP = 0x0010;
constexpr win::UINT HDI_IMAGE = 0x0020;
constexpr win::UINT HDI_ORDER = 0x0080;

// HDITEMW::fmt.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_RTLREADING = 0x0004;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

// Hit-test results.
constexpr win::UINT HHT_NOWHERE = 0x0001;
constexpr win::UINT HHT_ONHEADER = 0x0002;
constexpr win::UINT HHT_ONDIVIDER = 0x0004;
constexpr win::UINT HHT_ONDIVOPEN = 0x0008;
constexpr win::UINT HHT_ABOVE = 0x0100;
constexpr win::UINT HHT_BELOW = 0x0200;
constexpr win::UINT HHT_TORIGHT = 0x0400;
constexpr win::UINT HHT_TOLEFT = 0x0800;

// Text is UTF-8, also in the "W" messages; cchTextMax counts bytes with the zero.
struct HDITEMW {
    win::UINT mask = 0;
    int cxy = 0;
    char* pszText = nullptr;
    win::HBITMAP hbm = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    win::LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
    win::UINT type = 0;
    void* pvFilter = nullptr;
    win::UINT state = 0;
};

struct HDHITTESTINFO {
    win::POINT pt;
    win::UINT flags = 0;
    int iItem = -1;
};

struct HDLAYOUT {
    win::RECT* prc = nullptr;
    win::WINDOWPOS* pwpos = nullptr;
};

struct NMHEADERW {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    HDITEMW* pitem = nullptr;
};

constexpr const char* HeaderClassName = "SysHeader32";

class TCustomStyleServices;

// One section as the header window paints it, for painters outside the window (a style hook
// drawing a header into a bitmap).
struct THeaderSectionLook {
    std::string Text;
    int Format = HDF_LEFT | HDF_STRING;
    int Image = -1;
    gdi::HIMAGELIST Images = nullptr;
    bool Hot = false;
    bool Pressed = false;
    // The empty rest right of the last section: the face alone.
    bool Background = false;
};

// Draws a section into R with the font selected into DC: in AStyle's elements when it is enabled,
// else classic with AClassicText.
void DrawHeaderSection(win::HDC DC, const win::RECT& R, const THeaderSectionLook& ALook,
                       TCustomStyleServices* AStyle, win::COLORREF AClassicText);

win::LRESULT HeaderWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class once; the unit's start-up does it, callers that may run earlier too.
void RegisterHeaderClass();

} // namespace vcl

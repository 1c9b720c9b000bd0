// platform/vcl/CommCtrl.h
// What the common controls share: the NM_* notices every one of them may send in WM_NOTIFY, and
// the custom-draw record with its stages, answers and item states.
//
// Each control's own messages, styles and records live in its window's header
// (TreeViewControl.h, ListViewControl.h, ...); only what two or more of them use is here.
#pragma once
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace vcl {

using win::NMHDR;

// Common notices (NMHDR::code). They count down from 0, so they read as negative numbers.
constexpr win::UINT NM_FIRST = 0;
constexpr win::UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr win::UINT NM_CLICK = NM_FIRST - 2;
constexpr win::UINT NM_DBLCLK = NM_FIRST - 3;
constexpr win::UINT NM_RETURN = NM_FIRST - 4;
constexpr win::UINT NM_RCLICK = NM_FIRST - 5;
constexpr win::UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr win::UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr win::UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr win::UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr win::UINT NM_HOVER = NM_FIRST - 13;
constexpr win::UINT NM_NCHITTEST = NM_FIRST - 14;
constexpr win::UINT NM_KEYDOWN = NM_FIRST - 15;
constexpr win::UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;
constexpr win::UINT NM_SETCURSOR = NM_FIRST - 17;
constexpr win::UINT NM_CHAR = NM_FIRST - 18;
constexpr win::UINT NM_TOOLTIPSCREATED = NM_FIRST - 19;
constexpr win::UINT NM_LDOWN = NM_FIRST - 20;
constexpr win::UINT NM_RDOWN = NM_FIRST - 21;
constexpr win::UINT NM_THEMECHANGED = NM_FIRST - 22;
constexpr win::UINT NM_LAST = NM_FIRST - 99;

// Notice ranges of the controls (each control counts down from its first).
constexpr win::UINT LVN_FIRST = 0u - 100u;
constexpr win::UINT HDN_FIRST = 0u - 300u;
constexpr win::UINT TVN_FIRST = 0u - 400u;
constexpr win::UINT TTN_FIRST = 0u - 520u;
constexpr win::UINT TCN_FIRST = 0u - 550u;
constexpr win::UINT TBN_FIRST = 0u - 700u;
constexpr win::UINT UDN_FIRST = 0u - 721u;
constexpr win::UINT CBEN_FIRST = 0u - 800u;
constexpr win::UINT RBN_FIRST = 0u - 831u;
constexpr win::UINT SBN_FIRST = 0u - 880u;

// Messages every common control answers.
constexpr win::UINT CCM_FIRST = 0x2000;
constexpr win::UINT CCM_SETBKCOLOR = CCM_FIRST + 1;
constexpr win::UINT CCM_SETUNICODEFORMAT = CCM_FIRST + 5;
constexpr win::UINT CCM_GETUNICODEFORMAT = CCM_FIRST + 6;
constexpr win::UINT CCM_SETVERSION = CCM_FIRST + 7;
constexpr win::UINT CCM_GETVERSION = CCM_FIRST + 8;

// Custom draw: the stage (NMCUSTOMDRAW::dwDrawStage).
constexpr win::DWORD CDDS_PREPAINT = 0x00000001;
constexpr win::DWORD CDDS_POSTPAINT = 0x00000002;
constexpr win::DWORD CDDS_PREERASE = 0x00000003;
constexpr win::DWORD CDDS_POSTERASE = 0x00000004;
constexpr win::DWORD CDDS_ITEM = 0x00010000;
constexpr win::DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr win::DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr win::DWORD CDDS_ITEMPREERASE = CDDS_ITEM | CDDS_PREERASE;
constexpr win::DWORD CDDS_ITEMPOSTERASE = CDDS_ITEM | CDDS_POSTERASE;
constexpr win::DWORD CDDS_SUBITEM = 0x00020000;

// Custom draw: the parent's answer.
constexpr win::LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr win::LRESULT CDRF_NEWFONT = 0x00000002;
constexpr win::LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr win::LRESULT CDRF_DOERASE = 0x00000008;
constexpr win::LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr win::LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
constexpr win::LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr win::LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;
constexpr win::LRESULT CDRF_SKIPPOSTPAINT = 0x00000100;

// Custom draw: the item's state (NMCUSTOMDRAW::uItemState).
constexpr win::UINT CDIS_SELECTED = 0x0001;
constexpr win::UINT CDIS_GRAYED = 0x0002;
constexpr win::UINT CDIS_DISABLED = 0x0004;
constexpr win::UINT CDIS_CHECKED = 0x0008;
constexpr win::UINT CDIS_FOCUS = 0x0010;
constexpr win::UINT CDIS_DEFAULT = 0x0020;
constexpr win::UINT CDIS_HOT = 0x0040;
constexpr win::UINT CDIS_MARKED = 0x0080;
constexpr win::UINT CDIS_INDETERMINATE = 0x0100;
constexpr win::UINT CDIS_SHOWKEYBOARDCUES = 0x0200;
constexpr win::UINT CDIS_NEARHOT = 0x0400;
constexpr win::UINT CDIS_OTHERSIDEHOT = 0x0800;
constexpr win::UINT CDIS_DROPHILITED = 0x1000;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    win::DWORD dwDrawStage = 0;
    win::HDC hdc = nullptr;
    win::RECT rc;
    win::UINT_PTR dwItemSpec = 0;
    win::UINT uItemState = 0;
    win::LPARAM lItemlParam = 0;
};

// NM_CLICK and friends from controls that name the item under the pointer.
struct NMMOUSE {
    NMHDR hdr;
    win::UINT_PTR dwItemSpec = 0;
    win::UINT_PTR dwItemData = 0;
    win::POINT pt;
    win::LPARAM dwHitInfo = 0;
};

struct NMKEY {
    NMHDR hdr;
    win::UINT nVKey = 0;
    win::UINT uFlags = 0;
};

// Image-list sentinels the item records of several controls use.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;
constexpr int I_CHILDRENCALLBACK = -1;
// A text the control asks its parent for (its GETDISPINFO notice) each time it needs it.
inline char* const LPSTR_TEXTCALLBACKW = reinterpret_cast<char*>(std::intptr_t(-1));

// --- bars and spin -------------------------------------------------------------------------------

// Placement styles the status, tool and cool bars share.
constexpr win::DWORD CCS_TOP = 0x0001;
constexpr win::DWORD CCS_NOMOVEY = 0x0002;
constexpr win::DWORD CCS_BOTTOM = 0x0003;
constexpr win::DWORD CCS_NORESIZE = 0x0004;
constexpr win::DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr win::DWORD CCS_ADJUSTABLE = 0x0020;
constexpr win::DWORD CCS_NODIVIDER = 0x0040;
constexpr win::DWORD CCS_VERT = 0x0080;

// Tool bar notices.
constexpr win::UINT TBN_GETBUTTONINFOW = TBN_FIRST - 20;
constexpr win::UINT TBN_DROPDOWN = TBN_FIRST - 10;
constexpr win::UINT TBN_HOTITEMCHANGE = TBN_FIRST - 13;

// Up-down notices.
constexpr win::UINT UDN_DELTAPOS = UDN_FIRST - 1;

// Cool bar (rebar) notices.
constexpr win::UINT RBN_HEIGHTCHANGE = RBN_FIRST - 0;
constexpr win::UINT RBN_BEGINDRAG = RBN_FIRST - 4;
constexpr win::UINT RBN_ENDDRAG = RBN_FIRST - 5;
constexpr win::UINT RBN_CHEVRONPUSHED = RBN_FIRST - 10;

// Status bar notices.
constexpr win::UINT SBN_SIMPLEMODECHANGE = SBN_FIRST - 0;

// --- end of bars and spin ------------------------------------------------------------------------

} // namespace vcl

// platform/vcl/RichEditControl.h
// The platform's rich edit window (class "RichEdit20W"): the edit window with a character format
// for every character (colour, back colour, bold, italic, underline, strike-out, face, size), its
// own background colour and the selection-change notice.
//
// Typed and inserted text takes the format of the character before it (the default format at the
// start); EM_GETCHARFORMAT over a selection of mixed formats clears the mask bits that differ.
// Unlike the plain edit it asks its parent for no colours: it paints its whole background in its
// own colour (EM_SETBKGNDCOLOR). EN_SELCHANGE comes as WM_NOTIFY, once per change of the
// selection, while ENM_SELCHANGE is in the event mask; EN_CHANGE (WM_COMMAND) only while
// ENM_CHANGE is. The mask starts empty.
#pragma once
#include "platform/vcl/CommCtrl.h"

namespace vcl {

// Messages.
constexpr win::UINT EM_EXGETSEL = 0x0400 + 52;
constexpr win::UINT EM_EXSETSEL = 0x0400 + 55;
constexpr win::UINT EM_GETCHARFORMAT = 0x0400 + 58;
constexpr win::UINT EM_GETEVENTMASK = 0x0400 + 59;
constexpr win::UINT EM_SETBKGNDCOLOR = 0x0400 + 67;
constexpr win::UINT EM_SETCHARFORMAT = 0x0400 + 68;
constexpr win::UINT EM_SETEVENTMASK = 0x0400 + 69;

// EM_SETCHARFORMAT scopes (wParam).
constexpr win::WPARAM SCF_DEFAULT = 0x0000;
constexpr win::WPARAM SCF_SELECTION = 0x0001;
constexpr win::WPARAM SCF_WORD = 0x0002;
constexpr win::WPARAM SCF_ALL = 0x0004;

// Event mask.
constexpr win::DWORD ENM_NONE = 0x00000000;
constexpr win::DWORD ENM_CHANGE = 0x00000001;
constexpr win::DWORD ENM_UPDATE = 0x00000002;
constexpr win::DWORD ENM_SCROLL = 0x00000004;
constexpr win::DWORD ENM_KEYEVENTS = 0x00010000;
constexpr win::DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr win::DWORD ENM_SELCHANGE = 0x00080000;

// The selection-change notice (NMHDR::code).
constexpr win::UINT EN_SELCHANGE = 0x0702;

// Character format mask and effects.
constexpr win::DWORD CFM_BOLD = 0x00000001;
constexpr win::DWORD CFM_ITALIC = 0x00000002;
constexpr win::DWORD CFM_UNDERLINE = 0x00000004;
constexpr win::DWORD CFM_STRIKEOUT = 0x00000008;
constexpr win::DWORD CFM_PROTECTED = 0x00000010;
constexpr win::DWORD CFM_LINK = 0x00000020;
constexpr win::DWORD CFM_BACKCOLOR = 0x04000000;
constexpr win::DWORD CFM_CHARSET = 0x08000000;
constexpr win::DWORD CFM_OFFSET = 0x10000000;
constexpr win::DWORD CFM_FACE = 0x20000000;
constexpr win::DWORD CFM_COLOR = 0x40000000;
constexpr win::DWORD CFM_SIZE = 0x80000000;
constexpr win::DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
constexpr win::DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr win::DWORD CFE_BOLD = CFM_BOLD;
constexpr win::DWORD CFE_ITALIC = CFM_ITALIC;
constexpr win::DWORD CFE_UNDERLINE = CFM_UNDERLINE;
constexpr win::DWORD CFE_STRIKEOUT = CFM_STRIKEOUT;
constexpr win::DWORD CFE_PROTECTED = CFM_PROTECTED;
constexpr win::DWORD CFE_LINK = CFM_LINK;
constexpr win::DWORD CFE_AUTOCOLOR = CFM_COLOR;
constexpr win::DWORD CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;

// The face is UTF-8, in as many bytes as the 32 wide characters of the record's original layout.
struct CHARFORMATW {
    win::UINT cbSize = sizeof(CHARFORMATW);
    win::DWORD dwMask = 0;
    win::DWORD dwEffects = 0;
    win::LONG yHeight = 0; // twips
    win::LONG yOffset = 0;
    win::COLORREF crTextColor = 0;
    win::BYTE bCharSet = 0;
    win::BYTE bPitchAndFamily = 0;
    char szFaceName[64] = {};
};

// Told apart from CHARFORMATW by cbSize; only this one carries the back colour.
struct CHARFORMAT2W : CHARFORMATW {
    CHARFORMAT2W() { cbSize = sizeof(CHARFORMAT2W); }
    win::WORD wWeight = 0;
    win::SHORT sSpacing = 0;
    win::COLORREF crBackColor = 0;
    win::DWORD lcid = 0;
    win::DWORD dwCookie = 0;
    win::SHORT sStyle = 0;
    win::WORD wKerning = 0;
    win::BYTE bUnderlineType = 0;
    win::BYTE bAnimation = 0;
    win::BYTE bRevAuthor = 0;
    win::BYTE bUnderlineColor = 0;
};

struct CHARRANGE {
    win::LONG cpMin = 0;
    win::LONG cpMax = 0;
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    win::WORD seltyp = 0;
};

constexpr const char* RichEditClassName = "RichEdit20W";

win::LRESULT RichEditWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
// Registers the class (and the edit's) once; the unit's start-up does it, callers that may run
// earlier too.
void RegisterRichEditClass();

} // namespace vcl

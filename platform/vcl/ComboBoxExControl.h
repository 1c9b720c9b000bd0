// platform/vcl/ComboBoxExControl.h
// The platform's extended combo box window (class "ComboBoxEx32"): an outer window around an inner
// owner-drawn fixed combo box, whose items carry an image, an indent and data besides their text.
//
// The inner combo is created WS_EX_NOPARENTNOTIFY, so the outer window hears nothing of it. CB_*
// messages to the outer window pass inward; the inner combo's WM_COMMAND leaves the outer window
// with the outer window's id and handle. Items are drawn on the inner combo's WM_DRAWITEM: from
// x0 = Indent x 10 + 5, the image, 5 px, the caption.
#pragma once
#include "platform/gdi/ImageLists.h"
#include "platform/vcl/ComboBoxControl.h"

namespace vcl {

// Messages.
constexpr win::UINT CBEM_INSERTITEMW = win::WM_USER + 11;
constexpr win::UINT CBEM_SETIMAGELIST = win::WM_USER + 2;
constexpr win::UINT CBEM_GETIMAGELIST = win::WM_USER + 3;
constexpr win::UINT CBEM_DELETEITEM = CB_DELETESTRING;
constexpr win::UINT CBEM_GETCOMBOCONTROL = win::WM_USER + 6;
constexpr win::UINT CBEM_GETEDITCONTROL = win::WM_USER + 7;
constexpr win::UINT CBEM_SETEXTENDEDSTYLE = win::WM_USER + 14;
constexpr win::UINT CBEM_GETEXTENDEDSTYLE = win::WM_USER + 9;
constexpr win::UINT CBEM_HASEDITCHANGED = win::WM_USER + 10;
constexpr win::UINT CBEM_SETITEMW = win::WM_USER + 12;
constexpr win::UINT CBEM_GETITEMW = win::WM_USER + 13;

// COMBOBOXEXITEMW masks.
constexpr win::UINT CBEIF_TEXT = 0x01;
constexpr win::UINT CBEIF_IMAGE = 0x02;
constexpr win::UINT CBEIF_SELECTEDIMAGE = 0x04;
constexpr win::UINT CBEIF_OVERLAY = 0x08;
constexpr win::UINT CBEIF_INDENT = 0x10;
constexpr win::UINT CBEIF_LPARAM = 0x20;

// The text is UTF-8; CBEM_GETITEMW copies at most cchTextMax bytes with the zero, whole code points.
struct COMBOBOXEXITEMW {
    win::UINT mask = 0;
    win::INT_PTR iItem = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int iOverlay = 0;
    int iIndent = 0;
    win::LPARAM lParam = 0;
};

constexpr const char* ComboBoxExClassName = "ComboBoxEx32";

win::LRESULT ComboBoxExWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L);
void RegisterComboBoxExClass();

} // namespace vcl

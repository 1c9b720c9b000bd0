// orvanta/ovListBoxStyleHook.cpp: the custom style's hook for the pack's list boxes
#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Painting.h"

namespace orvanta {

RTL_DESCRIBE(TovListBoxStyleHook, B) {}

TovListBoxStyleHook::TovListBoxStyleHook(vcl::TWinControl* AControl) : TovScrollingStyleHook(AControl) {
    // The hook takes over background erasing, and the colors are ready before the first paint.
    OverrideEraseBkgnd = true;
    UpdateColors();
}

void TovListBoxStyleHook::UpdateColors() {
    vcl::TCustomStyleServices* Style = StyleServices();
    const bool Enabled = GetControl()->GetEnabled();
    GetBrush()->SetColor(Style->GetStyleColor(Enabled ? vcl::scListBox : vcl::scListBoxDisabled));
    // The text color comes from the style only when seFont is in StyleElements; otherwise the
    // control's font color is kept.
    if (GetControl()->GetStyleElements().Contains(vcl::seFont))
        FFontColor =
            Style->GetStyleFontColor(Enabled ? vcl::sfListItemTextNormal : vcl::sfListItemTextDisabled);
    else
        FFontColor = GetControl()->GetFont()->GetColor();
}

void TovListBoxStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND: {
        auto* List = dynamic_cast<vcl::TCustomListBox*>(GetControl());
        // Controls that are not list boxes, and multi-column lists, fall through to inherited
        // handling.
        if (!List || List->GetColumns() != 0)
            break;
        EraseListBelowItems(List, reinterpret_cast<win::HDC>(Message.WParam), GetBrush()->GetColor());
        Message.Result = 1;
        Handled = true;
        return;
    }
    case win::CM_ENABLEDCHANGED:
        // Colors are refreshed for the new enabled state, then the message continues to inherited
        // handling.
        UpdateColors();
        break;
    case win::CN_CTLCOLORMSGBOX:
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORLISTBOX:
    case win::CN_CTLCOLORBTN:
    case win::CN_CTLCOLORDLG:
    case win::CN_CTLCOLORSCROLLBAR:
    case win::CN_CTLCOLORSTATIC: {
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        // Child control color messages get the hook's text and background colors, and the hook's
        // brush handle is returned as the result.
        gdi::SetTextColor(DC, win::COLORREF(vcl::ColorToRGB(FFontColor)));
        gdi::SetBkColor(DC, win::COLORREF(vcl::ColorToRGB(GetBrush()->GetColor())));
        Message.Result = reinterpret_cast<win::LRESULT>(GetBrush()->GetHandle());
        Handled = true;
        return;
    }
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
        // The selection's look changes with the focus: one full repaint, not the rows one by one.
        inherited::WndProc(Message);
        // The focus change is processed by the window itself before the full redraw.
        CallDefaultProc(Message);
        if (GetHandle())
            win::RedrawWindow(GetHandle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
        Handled = true;
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta

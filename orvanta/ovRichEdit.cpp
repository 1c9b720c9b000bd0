// orvanta/ovRichEdit.cpp: the pack's rich edit and the style hook that gives it the style's colours
#include "orvanta/ovControls.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <cstring>

namespace orvanta {

// --- TovRichEdit

RTL_DESCRIBE(TovRichEdit, B) {
    // The hook's UseStyleColors reads this property for a TovRichEdit, so it decides whether that
    // edit's text and background take the style's colours.
    B.Published("StyleColors", &TovRichEdit::GetStyleColors, &TovRichEdit::SetStyleColors);
}

TovRichEdit::TovRichEdit(rtl::TComponent* AOwner) : vcl::TRichEdit(AOwner) {}

void TovRichEdit::CreateParams(vcl::TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // With both class styles the whole window is invalidated when its width or height changes, not
    // just the newly exposed strip.
    AParams.WindowClass.style |= win::CS_HREDRAW | win::CS_VREDRAW;
}

void TovRichEdit::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        // The rich edit fills its whole client area when it paints.
        Message.Result = 1;
        return;
    case win::CM_STYLECHANGED:
        // The base handles the style change first. The font colour is then applied again to all
        // text (SCF_ALL), but only once a window exists and the component is not loading.
        inherited::WndProc(Message);
        if (HandleAllocated() && !GetComponentState().Contains(rtl::csLoading)) {
            vcl::CHARFORMAT2W Format;
            Format.dwMask = vcl::CFM_COLOR;
            Format.crTextColor = win::COLORREF(vcl::ColorToRGB(GetFont()->GetColor()));
            // This EM_SETCHARFORMAT is the message TovRichEditStyleHook::WndProc rewrites when
            // style colours are used, so the style's text colour may replace the font colour here.
            win::SendMessage(GetHandle(), vcl::EM_SETCHARFORMAT, vcl::SCF_ALL,
                             reinterpret_cast<win::LPARAM>(&Format));
        }
        return;
    default:
        inherited::WndProc(Message);
        return;
    }
}

// --- TovRichEditStyleHook

RTL_DESCRIBE(TovRichEditStyleHook, B) {}

TovRichEditStyleHook::TovRichEditStyleHook(vcl::TWinControl* AControl) : TovScrollingStyleHook(AControl) {}

// A TovRichEdit answers with its StyleColors property. Any other control uses style colours when
// seClient is among its style elements.
bool TovRichEditStyleHook::UseStyleColors() const {
    if (auto* Rich = dynamic_cast<const TovRichEdit*>(GetControl()))
        return Rich->GetStyleColors();
    return GetControl()->GetStyleElements().Contains(vcl::seClient);
}

// The caller's record stays as it was: the edit is given a styled copy of it. Only the bytes the
// record's cbSize names are read or written, so a CHARFORMATW gets no back colour.
void TovRichEditStyleHook::RewriteCharFormat(vcl::TMessage& Message) {
    auto* Given = reinterpret_cast<const vcl::CHARFORMATW*>(Message.LParam);
    // Only the two known record sizes are accepted. A null LParam or any other cbSize passes
    // through unchanged, as does a record whose mask lacks CFM_COLOR or a control without seFont.
    const bool Known =
        Given && (Given->cbSize == sizeof(vcl::CHARFORMATW) || Given->cbSize == sizeof(vcl::CHARFORMAT2W));
    if (!Known || !(Given->dwMask & vcl::CFM_COLOR) ||
        !GetControl()->GetStyleElements().Contains(vcl::seFont)) {
        inherited::WndProc(Message);
        return;
    }
    vcl::CHARFORMAT2W Styled;
    // CHARFORMAT2W is the larger of the two accepted sizes, so the copy always fits. Styled keeps
    // the caller's cbSize, so the edit reads the same record size it was given.
    std::memcpy(static_cast<void*>(&Styled), Given, Given->cbSize);
    const bool Enabled = GetControl()->GetEnabled();
    vcl::TCustomStyleServices* Style = StyleServices();
    Styled.crTextColor = win::COLORREF(vcl::ColorToRGB(
        Style->GetStyleFontColor(Enabled ? vcl::sfEditBoxTextNormal : vcl::sfEditBoxTextDisabled)));
    if (Styled.cbSize == sizeof(vcl::CHARFORMAT2W))
        Styled.crBackColor =
            win::COLORREF(vcl::ColorToRGB(Style->GetStyleColor(Enabled ? vcl::scEdit : vcl::scEditDisabled)));
    // With CFE_AUTOCOLOR set, the edit would use the system text colour and ignore crTextColor.
    Styled.dwEffects &= ~vcl::CFE_AUTOCOLOR;
    const win::LPARAM Original = Message.LParam;
    Message.LParam = reinterpret_cast<win::LPARAM>(&Styled);
    CallDefaultProc(Message);
    // LParam is put back after the default procedure ran, so code after the hook sees the caller's
    // own record address.
    Message.LParam = Original;
    Handled = true;
}

void TovRichEditStyleHook::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::EM_SETBKGNDCOLOR:
        if (UseStyleColors() && GetControl()->GetStyleElements().Contains(vcl::seClient))
            Message.LParam = win::LPARAM(vcl::ColorToRGB(StyleServices()->GetStyleColor(vcl::scEdit)));
        break;
    case vcl::EM_SETCHARFORMAT:
        if (UseStyleColors()) {
            RewriteCharFormat(Message);
            return;
        }
        break;
    case win::WM_WINDOWPOSCHANGED: {
        inherited::WndProc(Message);
        const auto* Pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
        // Scroll bars are repainted only when the size changed; a pure move leaves their look as
        // it was.
        if (Pos && !(Pos->flags & win::SWP_NOSIZE))
            PaintScroll();
        return;
    }
    case win::CN_NOTIFY: {
        const auto* Header = reinterpret_cast<const vcl::NMHDR*>(Message.LParam);
        // A selection change can scroll the text, so the default handling runs first and the
        // scroll bars are repainted after it.
        if (Header && Header->code == vcl::EN_SELCHANGE) {
            CallDefaultProc(Message);
            Handled = true;
            PaintScroll();
            return;
        }
        break;
    }
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta

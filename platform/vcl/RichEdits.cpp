// platform/vcl/RichEdits.cpp
// TTextAttributes and TCustomRichEdit over the platform's rich edit window.
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/ViewSupport.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"

#include <cstring>

namespace vcl {

// --- TTextAttributes ----------------------------------------------------------------------------

RTL_DESCRIBE(TTextAttributes, B) {
    B.Published("Color", &TTextAttributes::GetColor, &TTextAttributes::SetColor)
        .Published("Name", &TTextAttributes::GetName, &TTextAttributes::SetName)
        .Published("Size", &TTextAttributes::GetSize, &TTextAttributes::SetSize);
}

// Reads the format through EM_GETCHARFORMAT: the selection's format for atSelected, the default
// format otherwise. Without a window handle it returns the freshly constructed record, with mask
// and effects 0, height 0 and an empty face. The getters below turn the zero height and the empty
// face into the edit's font settings.
CHARFORMAT2W TTextAttributes::Get() const {
    CHARFORMAT2W Format;
    if (FEdit->HandleAllocated())
        win::SendMessage(FEdit->GetHandle(), EM_GETCHARFORMAT, FType == atSelected ? SCF_SELECTION : SCF_DEFAULT,
                         reinterpret_cast<win::LPARAM>(&Format));
    return Format;
}

// Only the attributes whose bits are set in AFormat.dwMask change; all others keep their values
// over the range. Without a handle the call does nothing, and no format is stored for a later
// window.
void TTextAttributes::Set(CHARFORMAT2W& AFormat) const {
    if (FEdit->HandleAllocated())
        win::SendMessage(FEdit->GetHandle(), EM_SETCHARFORMAT, FType == atSelected ? SCF_SELECTION : SCF_DEFAULT,
                         reinterpret_cast<win::LPARAM>(&AFormat));
}

TColor TTextAttributes::GetColor() const {
    const CHARFORMAT2W Format = Get();
    // The auto-colour effect stands for the system's window-text colour, so it is reported as
    // clWindowText rather than the stale crTextColor.
    return (Format.dwEffects & CFE_AUTOCOLOR) ? clWindowText : TColor(Format.crTextColor);
}

void TTextAttributes::SetColor(TColor AValue) {
    CHARFORMAT2W Format;
    // Only CFM_COLOR is in the mask, so face, size and style stay as they are. Because the mask
    // bit also covers CFE_AUTOCOLOR, a concrete colour clears the auto effect. ColorToRGB turns
    // other system colours into a fixed RGB value.
    Format.dwMask = CFM_COLOR;
    if (AValue == clWindowText)
        Format.dwEffects = CFE_AUTOCOLOR;
    else
        Format.crTextColor = win::COLORREF(ColorToRGB(AValue));
    Set(Format);
}

// dwMask is not checked here, so over a mixed selection the style flags alone cannot show whether
// a style is uniform; GetConsistentAttributes answers that.
TFontStyles TTextAttributes::GetStyle() const {
    const CHARFORMAT2W Format = Get();
    TFontStyles Style;
    if (Format.dwEffects & CFE_BOLD)
        Style.Include(fsBold);
    if (Format.dwEffects & CFE_ITALIC)
        Style.Include(fsItalic);
    if (Format.dwEffects & CFE_UNDERLINE)
        Style.Include(fsUnderline);
    if (Format.dwEffects & CFE_STRIKEOUT)
        Style.Include(fsStrikeOut);
    return Style;
}

void TTextAttributes::SetStyle(TFontStyles AValue) {
    CHARFORMAT2W Format;
    // All four style bits are in the mask, so any style missing from AValue is switched off rather
    // than left alone. For example, {fsBold} applied to an italic run gives bold, not bold italic.
    Format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    Format.dwEffects = (AValue.Contains(fsBold) ? CFE_BOLD : 0) | (AValue.Contains(fsItalic) ? CFE_ITALIC : 0) |
                       (AValue.Contains(fsUnderline) ? CFE_UNDERLINE : 0) |
                       (AValue.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
    Set(Format);
}

std::string TTextAttributes::GetName() const {
    const CHARFORMAT2W Format = Get();
    // The face may fill all 64 bytes with no terminator, so strnlen is bounded by the field. An
    // empty face, as when there is no handle, falls back to the edit's font name.
    const std::string Face(Format.szFaceName, strnlen(Format.szFaceName, sizeof Format.szFaceName));
    return Face.empty() ? FEdit->GetFont()->GetName() : Face;
}

void TTextAttributes::SetName(const std::string& AValue) {
    CHARFORMAT2W Format;
    Format.dwMask = CFM_FACE;
    CopyTextOut(AValue, Format.szFaceName, int(sizeof Format.szFaceName));
    Set(Format);
}

int TTextAttributes::GetSize() const {
    const CHARFORMAT2W Format = Get();
    // yHeight is in twips, 20 per point, and integer division truncates: 240 gives 12, and 250
    // also gives 12. A zero or negative height falls back to the edit's font size.
    return Format.yHeight > 0 ? int(Format.yHeight / 20) : FEdit->GetFont()->GetSize();
}

void TTextAttributes::SetSize(int AValue) {
    CHARFORMAT2W Format;
    Format.dwMask = CFM_SIZE;
    // Points to twips: 12 becomes 240.
    Format.yHeight = AValue * 20;
    Set(Format);
}

// A bit set in the returned mask means that attribute is the same across the whole range. Without
// a handle the result is 0.
win::DWORD TTextAttributes::GetConsistentAttributes() const {
    return Get().dwMask;
}

void TTextAttributes::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TTextAttributes*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    // The source's mask is passed on as it is, so only the attributes uniform in the source are
    // copied; mixed ones stay unchanged here.
    CHARFORMAT2W Format = Source->Get();
    Set(Format);
}

// --- TCustomRichEdit ----------------------------------------------------------------------------

RTL_DESCRIBE(TCustomRichEdit, B) {
    B.Protected("OnSelectionChange", &TCustomRichEdit::OnSelectionChange, &TCustomRichEdit::OnSelectionChange);
}

RTL_DESCRIBE(TRichEdit, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("BorderStyle")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HideSelection")
        .Publish("Lines")
        .Publish("MaxLength")
        .Publish("ParentFont")
        .Publish("ReadOnly")
        .Publish("ScrollBars")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Publish("WordWrap")
        .Publish("OnChange")
        .Publish("OnSelectionChange");
}

// Neither attribute object holds a format of its own. Each read and write goes to the window with
// the selection or the default scope.
TCustomRichEdit::TCustomRichEdit(rtl::TComponent* AOwner)
    : TCustomMemo(AOwner), FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)) {}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Registration must come before GetClassInfo so the lookup finds the class. The memo's create
    // parameters are kept, and only the window procedure is swapped for the rich edit's.
    RegisterRichEditClass();
    win::WNDCLASS Rich;
    win::GetClassInfo(nullptr, RichEditClassName, &Rich);
    AParams.WindowClass.lpfnWndProc = Rich.lpfnWndProc;
}

void TCustomRichEdit::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND Wnd = GetHandle();
    // The event mask starts empty. Without this call neither EN_CHANGE, which the memo's change
    // handling needs, nor EN_SELCHANGE would ever arrive.
    win::SendMessage(Wnd, EM_SETEVENTMASK, 0, win::LPARAM(ENM_CHANGE | ENM_SELCHANGE));
    // The rich edit asks its parent for no colours, so its background colour has to be sent to it
    // explicitly.
    win::SendMessage(Wnd, EM_SETBKGNDCOLOR, 0, win::LPARAM(ViewBackColor(this, GetColor())));
}

void TCustomRichEdit::SelectionChange() {
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TCustomRichEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // EN_SELCHANGE arrives as WM_NOTIFY and is reflected to the control as CN_NOTIFY. Every notify
    // code, handled or not, returns here without reaching the inherited handler.
    case win::CN_NOTIFY: {
        const auto* Header = reinterpret_cast<const NMHDR*>(Message.LParam);
        if (Header && Header->code == EN_SELCHANGE)
            SelectionChange();
        return;
    }
    // A colour or style change is pushed to the window again before the inherited handling runs,
    // because the window never asks for it.
    case win::CM_COLORCHANGED:
    case win::CM_STYLECHANGED:
        if (HandleAllocated())
            win::SendMessage(GetHandle(), EM_SETBKGNDCOLOR, 0, win::LPARAM(ViewBackColor(this, GetColor())));
        inherited::Dispatch(Message);
        return;
    // Erasing goes straight to the window's own procedure, so the rich edit fills its background
    // in its own colour.
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

} // namespace vcl

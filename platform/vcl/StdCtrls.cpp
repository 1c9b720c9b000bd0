// platform/vcl/StdCtrls.cpp
// TCustomEdit, TCustomMemo and the memo's lines.
#include "platform/vcl/StdCtrls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"

#include <algorithm>

namespace vcl {

// --- TCustomEdit ------------------------------------------------------------------------------

RTL_DESCRIBE(TCustomEdit, B) {
    // Each property is registered as protected with its getter and setter, and OnChange names the
    // same field for reading and writing, so descendants such as TEdit can publish them by name.
    B.Protected("BorderStyle", &TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle)
        .Protected("HideSelection", &TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection)
        .Protected("MaxLength", &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength)
        .Protected("ReadOnly", &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly)
        .Protected("Text", &TCustomEdit::GetText, &TCustomEdit::SetText)
        .Protected("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
}

// The control starts at 121 by 21 pixels at its current position and uses the window colour
// instead of the parent's. It drops csSetCaption and CreateParams clears the caption, so a new
// window gets its text only from FHeldText.
TCustomEdit::TCustomEdit(rtl::TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(GetLeft(), GetTop(), 121, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    FControlStyle.Exclude(csSetCaption);
}

std::string TCustomEdit::GetText() {
    return HandleAllocated() ? win::GetWindowTextString(GetHandle()) : FHeldText;
}

// The held text is replaced even while a window exists, and the held selection and first line go
// back to 0, so a later recreation starts with a caret at position 0. Without a window no
// EN_CHANGE can arrive, so Change is called directly.
void TCustomEdit::SetText(const std::string& AValue) {
    FHeldText = AValue;
    FHeldSelStart = FHeldSelEnd = 0;
    FHeldFirstLine = 0;
    if (HandleAllocated())
        win::SetWindowText(GetHandle(), AValue.c_str());
    else
        Change();
}

// EM_GETSEL writes the selection's start through the pointer in WPARAM. The packed return value is
// ignored.
int TCustomEdit::GetSelStart() {
    if (!HandleAllocated())
        return FHeldSelStart;
    win::DWORD Start = 0;
    win::SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<win::WPARAM>(&Start), 0);
    return int(Start);
}

// Both ends are set to AValue, which collapses the selection to a caret there.
void TCustomEdit::SetSelStart(int AValue) {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_SETSEL, win::WPARAM(AValue), win::LPARAM(AValue));
    else
        FHeldSelStart = FHeldSelEnd = AValue;
}

// Both ends are read as full DWORDs through pointers, not from the packed result. For example,
// start 3 and end 7 give a length of 4.
int TCustomEdit::GetSelLength() {
    if (!HandleAllocated())
        return FHeldSelEnd - FHeldSelStart;
    win::DWORD Start = 0, End = 0;
    win::SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<win::WPARAM>(&Start),
                     reinterpret_cast<win::LPARAM>(&End));
    return int(End - Start);
}

// The start stays where it is and the end moves to Start + AValue. For example, start 3 and AValue
// 4 select 3..7.
void TCustomEdit::SetSelLength(int AValue) {
    const int Start = GetSelStart();
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_SETSEL, win::WPARAM(Start), win::LPARAM(Start + AValue));
    else
        FHeldSelEnd = Start + AValue;
}

// The selection is cut out of the whole text with a TEditBuffer instead of being asked of the
// window. Because GetSelStart, GetSelLength and GetText fall back to held values, this also works
// before there is a window.
std::string TCustomEdit::GetSelText() {
    const int Start = GetSelStart(), Length = GetSelLength();
    TEditBuffer Buffer;
    Buffer.SetText(GetText(), false);
    return Buffer.GetRange(Start, Start + Length);
}

void TCustomEdit::SetSelText(const std::string& AValue) {
    // A WPARAM of 0 tells the window not to make this replacement undoable.
    win::SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>(AValue.c_str()));
}

// CreateParams reads FReadOnly to give each new window ES_READONLY. A live window is switched at
// once, without recreation.
void TCustomEdit::SetReadOnly(bool AValue) {
    FReadOnly = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_SETREADONLY, AValue, 0);
}

bool TCustomEdit::GetModified() {
    return HandleAllocated() ? win::SendMessage(GetHandle(), EM_GETMODIFY, 0, 0) != 0 : FHeldModified;
}

// The held flag is kept in step even with a window, so CreateWnd has a value to restore if the
// window is later recreated.
void TCustomEdit::SetModified(bool AValue) {
    FHeldModified = AValue;
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_SETMODIFY, AValue, 0);
}

// ES_NOHIDESEL is only read at creation, so a change needs a new window. DestroyWnd and CreateWnd
// carry the text, selection and scroll position across.
void TCustomEdit::SetHideSelection(bool AValue) {
    if (FHideSelection == AValue)
        return;
    FHideSelection = AValue;
    RecreateWnd();
}

// Negative values become 0, meaning no limit. A live window gets the limit at once, and CreateWnd
// applies any non-zero limit to each new window.
void TCustomEdit::SetMaxLength(int AValue) {
    FMaxLength = std::max(AValue, 0);
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_SETLIMITTEXT, win::WPARAM(FMaxLength), 0);
}

// WS_EX_CLIENTEDGE is only set at creation, so a new style recreates the window.
void TCustomEdit::SetBorderStyle(TFormBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    RecreateWnd();
}

// This goes through SetText, so the held selection resets, and without a window OnChange is
// raised.
void TCustomEdit::Clear() {
    SetText("");
}

void TCustomEdit::SelectAll() {
    // A start of 0 and an end of -1 select the whole text.
    win::SendMessage(GetHandle(), EM_SETSEL, 0, win::LPARAM(-1));
}

void TCustomEdit::ClearSelection() {
    win::SendMessage(GetHandle(), win::WM_CLEAR, 0, 0);
}

void TCustomEdit::CopyToClipboard() {
    win::SendMessage(GetHandle(), win::WM_COPY, 0, 0);
}

void TCustomEdit::CutToClipboard() {
    win::SendMessage(GetHandle(), win::WM_CUT, 0, 0);
}

void TCustomEdit::PasteFromClipboard() {
    win::SendMessage(GetHandle(), win::WM_PASTE, 0, 0);
}

void TCustomEdit::Undo() {
    win::SendMessage(GetHandle(), win::WM_UNDO, 0, 0);
}

bool TCustomEdit::CanUndo() {
    // Without a window the answer is false and GetHandle is never reached.
    return HandleAllocated() && win::SendMessage(GetHandle(), EM_CANUNDO, 0, 0) != 0;
}

void TCustomEdit::ClearUndo() {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), EM_EMPTYUNDOBUFFER, 0, 0);
}

// RegisterEditClass must run before GetClassInfo reads EditClassName's class. The edit class's
// window procedure and cursor are copied into this control's own class. Dropping CS_HREDRAW and
// CS_VREDRAW stops every resize from invalidating the whole client area.
void TCustomEdit::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterEditClass();
    AParams.Caption.clear();
    AParams.Style |= ES_AUTOHSCROLL;
    if (FReadOnly)
        AParams.Style |= ES_READONLY;
    if (!FHideSelection)
        AParams.Style |= ES_NOHIDESEL;
    if (FBorderStyle == bsSingle)
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    win::WNDCLASS Edit;
    win::GetClassInfo(nullptr, EditClassName, &Edit);
    AParams.WindowClass.lpfnWndProc = Edit.lpfnWndProc;
    AParams.WindowClass.hCursor = Edit.hCursor;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// The font is set first, then the limit, text, selection, scroll position and finally the modified
// flag. Restoring the flag after the text means setting the text cannot disturb it.
void TCustomEdit::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND Wnd = GetHandle();
    win::SendMessage(Wnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    if (FMaxLength)
        win::SendMessage(Wnd, EM_SETLIMITTEXT, win::WPARAM(FMaxLength), 0);
    // A recreated window gets back what the old one held.
    win::SetWindowText(Wnd, FHeldText.c_str());
    win::SendMessage(Wnd, EM_SETSEL, win::WPARAM(FHeldSelStart), win::LPARAM(FHeldSelEnd));
    if (FHeldFirstLine)
        win::SendMessage(Wnd, EM_LINESCROLL, 0, win::LPARAM(FHeldFirstLine));
    win::SendMessage(Wnd, EM_SETMODIFY, FHeldModified, 0);
}

// The window's state must be read before inherited::DestroyWnd destroys it. With no window, the
// held values are left as they are.
void TCustomEdit::DestroyWnd() {
    if (HandleAllocated()) {
        const win::HWND Wnd = GetHandle();
        FHeldText = win::GetWindowTextString(Wnd);
        win::DWORD Start = 0, End = 0;
        win::SendMessage(Wnd, EM_GETSEL, reinterpret_cast<win::WPARAM>(&Start), reinterpret_cast<win::LPARAM>(&End));
        // EM_GETSEL's order loses which end the caret was; the anchor stays at the start.
        FHeldSelStart = int(Start);
        FHeldSelEnd = int(End);
        FHeldFirstLine = int(win::SendMessage(Wnd, EM_GETFIRSTVISIBLELINE, 0, 0));
        FHeldModified = win::SendMessage(Wnd, EM_GETMODIFY, 0, 0) != 0;
    }
    inherited::DestroyWnd();
}

void TCustomEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The edit window paints itself, caret and selection included.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
        DefaultHandler(Message);
        return;
    // HIWORD of WParam is the notification code. Every command notification, not only EN_CHANGE,
    // stops here without reaching inherited::Dispatch.
    case win::CN_COMMAND:
        // EN_CHANGE is ignored while the control state holds csCreating, so text set while the
        // control is being created does not raise OnChange.
        if (win::HIWORD(Message.WParam) == EN_CHANGE && !GetControlState().Contains(csCreating))
            Change();
        return;
    // Read-only and disabled edits ask with CTLCOLORSTATIC and writable ones with CTLCOLOREDIT, so
    // both must be answered here.
    case win::CN_CTLCOLOREDIT:
    case win::CN_CTLCOLORSTATIC: {
        const auto DC = reinterpret_cast<win::HDC>(Message.WParam);
        // Under a custom style an edit takes the style's field colours like every list and combo;
        // a style hook bound to its class decides its look instead.
        if (TCustomStyleServices* Style = StyleServices(this);
            Style && !Style->IsSystemStyle() && !TCustomStyleEngine::GetHook(this)) {
            const bool Enabled = GetEnabled();
            Message.Result = reinterpret_cast<win::LRESULT>(
                AnswerItemColors(this, DC, Enabled ? scEdit : scEditDisabled,
                                 Enabled ? sfEditBoxTextNormal : sfEditBoxTextDisabled));
            return;
        }
        // With the system style, or with a hook bound, the colours come from Font.Color and Color.
        // The control's brush is returned to paint the background.
        gdi::SetTextColor(DC, ColorToRGB(GetFont()->GetColor()));
        gdi::SetBkColor(DC, ColorToRGB(GetColor()));
        Message.Result = reinterpret_cast<win::LRESULT>(GetBrush()->GetHandle());
        return;
    }
    // An lParam of 1 makes the window redraw with the new font. The message still goes on to
    // inherited::Dispatch.
    case win::CM_FONTCHANGED:
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

void TCustomEdit::Change() {
    if (OnChange)
        OnChange(this);
}

// --- TMemoStrings ------------------------------------------------------------------------------

RTL_DESCRIBE(TMemoStrings, B) {}

// Only a CR LF pair is a break, so a lone LF stays inside its line. For example, "a\r\nb" and
// "a\r\nb\r\n" both give {a, b}, while "a\r\n\r\n" gives {a, ""}. Empty text gives no lines.
std::vector<std::string> TMemoStrings::Split() const {
    const std::string Text = FMemo->GetText();
    std::vector<std::string> Lines;
    if (Text.empty())
        return Lines;
    size_t Start = 0;
    for (;;) {
        const size_t Break = Text.find("\r\n", Start);
        if (Break == std::string::npos) {
            if (Start < Text.size())
                Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, Break - Start));
        Start = Break + 2;
    }
    return Lines;
}

// Every line, the last included, ends with CR LF, which Split reads back as the same lines. An
// empty vector gives an empty text. Each call rewrites the whole text through SetText, which
// resets the held selection and first line.
void TMemoStrings::Join(const std::vector<std::string>& ALines) {
    std::string Text;
    for (const std::string& Line : ALines)
        Text += Line + "\r\n";
    FMemo->SetText(Text);
}

// The whole text is split again on every call; nothing is cached. A loop over Get therefore costs
// one split per line.
int TMemoStrings::GetCount() const {
    return int(Split().size());
}

// Any index outside 0..Count-1 goes to IndexError.
std::string TMemoStrings::Get(int AIndex) const {
    const std::vector<std::string> Lines = Split();
    if (AIndex < 0 || AIndex >= int(Lines.size()))
        IndexError(AIndex);
    return Lines[size_t(AIndex)];
}

// Changing one line rewrites the whole text through Join.
void TMemoStrings::Put(int AIndex, const std::string& AValue) {
    std::vector<std::string> Lines = Split();
    if (AIndex < 0 || AIndex >= int(Lines.size()))
        IndexError(AIndex);
    Lines[size_t(AIndex)] = AValue;
    Join(Lines);
}

// AIndex may equal the count, which appends a line at the end.
void TMemoStrings::Insert(int AIndex, const std::string& AValue) {
    std::vector<std::string> Lines = Split();
    if (AIndex < 0 || AIndex > int(Lines.size()))
        IndexError(AIndex);
    Lines.insert(Lines.begin() + AIndex, AValue);
    Join(Lines);
}

void TMemoStrings::Delete(int AIndex) {
    std::vector<std::string> Lines = Split();
    if (AIndex < 0 || AIndex >= int(Lines.size()))
        IndexError(AIndex);
    Lines.erase(Lines.begin() + AIndex);
    Join(Lines);
}

void TMemoStrings::Clear() {
    FMemo->SetText("");
}

// This returns the raw text with its CR LF breaks, not rejoined lines. A text without a final
// break keeps that form, and SetText passes its value through unchanged.
std::string TMemoStrings::GetText() const {
    return FMemo->GetText();
}

void TMemoStrings::SetText(std::string_view AValue) {
    FMemo->SetText(std::string(AValue));
}

// --- TCustomMemo -------------------------------------------------------------------------------

RTL_DESCRIBE(TCustomMemo, B) {
    // These properties are protected here; TMemo publishes them.
    B.Protected("Alignment", &TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment)
        .Protected("Lines", &TCustomMemo::GetLines, &TCustomMemo::SetLines)
        .Protected("ScrollBars", &TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars)
        .Protected("WantReturns", &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns)
        .Protected("WantTabs", &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs)
        .Protected("WordWrap", &TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap);
}

// FLines is built in the initializer with a pointer back to this memo, whose text it reads and
// writes. The memo starts at 185 by 89 pixels.
TCustomMemo::TCustomMemo(rtl::TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
    SetBounds(GetLeft(), GetTop(), 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

// Scroll bars are window styles, read only at creation.
void TCustomMemo::SetScrollBars(TScrollStyle AValue) {
    if (FScrollBars == AValue)
        return;
    FScrollBars = AValue;
    RecreateWnd();
}

// A wrap change recreates the window, since ES_AUTOHSCROLL and WS_HSCROLL depend on it.
void TCustomMemo::SetWordWrap(bool AValue) {
    if (FWordWrap == AValue)
        return;
    FWordWrap = AValue;
    RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment AValue) {
    if (FAlignment == AValue)
        return;
    FAlignment = AValue;
    RecreateWnd();
}

// These styles are added on top of the edit's. Word wrap removes the ES_AUTOHSCROLL the edit set.
// For example, ssBoth with WordWrap gives WS_VSCROLL only.
void TCustomMemo::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    AParams.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (FWordWrap)
        AParams.Style &= ~ES_AUTOHSCROLL;
    if (FAlignment == taCenter)
        AParams.Style |= ES_CENTER;
    else if (FAlignment == taRightJustify)
        AParams.Style |= ES_RIGHT;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        AParams.Style |= win::WS_VSCROLL;
    // A wrapping memo has nothing to scroll sideways.
    if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap)
        AParams.Style |= win::WS_HSCROLL;
}

// For WM_GETDLGCODE the base answer is computed first and then adjusted. DLGC_WANTTAB always
// follows WantTabs. DLGC_WANTALLKEYS is only ever removed, when WantReturns is off.
void TCustomMemo::Dispatch(TMessage& Message) {
    if (Message.Msg != win::WM_GETDLGCODE) {
        inherited::Dispatch(Message);
        return;
    }
    inherited::Dispatch(Message);
    if (FWantTabs)
        Message.Result |= win::DLGC_WANTTAB;
    else
        Message.Result &= ~win::DLGC_WANTTAB;
    if (!FWantReturns)
        Message.Result &= ~win::DLGC_WANTALLKEYS;
}

// Setting AKey to 0 after the inherited handling drops an unwanted tab or Return that still
// reaches the memo, so nothing is inserted.
void TCustomMemo::KeyPress(char32_t& AKey) {
    inherited::KeyPress(AKey);
    if ((AKey == U'\t' && !FWantTabs) || (AKey == U'\r' && !FWantReturns))
        AKey = 0;
}

RTL_DESCRIBE(TEdit, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("BorderStyle")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HideSelection")
        .Publish("MaxLength")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("ReadOnly")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Text")
        .Publish("Visible")
        .Publish("OnChange");
}

// TMemo publishes Lines instead of Text, along with the memo-only properties.
RTL_DESCRIBE(TMemo, B) {
    B.Publish("Align")
        .Publish("Alignment")
        .Publish("Anchors")
        .Publish("BorderStyle")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("HideSelection")
        .Publish("Lines")
        .Publish("MaxLength")
        .Publish("ParentColor")
        .Publish("ParentFont")
        .Publish("ReadOnly")
        .Publish("ScrollBars")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Publish("WantReturns")
        .Publish("WantTabs")
        .Publish("WordWrap")
        .Publish("OnChange");
}

namespace {

// The edit class is registered first, then TEdit and TMemo with rtl.
void InitializeUnit() {
    RegisterEditClass();
    rtl::RegisterClass(TEdit::StaticClassInfo());
    rtl::RegisterClass(TMemo::StaticClassInfo());
}

// Only the two classes are unregistered; the edit class stays registered.
void FinalizeUnit() {
    rtl::UnRegisterClass(TEdit::StaticClassInfo());
    rtl::UnRegisterClass(TMemo::StaticClassInfo());
}

// This object registers the unit under "StdCtrls" with {"EditControl"}, InitializeUnit and
// FinalizeUnit.
const rtl::TUnitRegistration Registration("StdCtrls", {"EditControl"}, InitializeUnit, FinalizeUnit);

} // namespace

} // namespace vcl

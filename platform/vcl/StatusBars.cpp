// platform/vcl/StatusBars.cpp
// TStatusPanel(s), TCustomStatusBar and TStatusBar over the platform's status window.
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBarControl.h"
#include "platform/win/MessageQueue.h"

namespace vcl {

// --- TStatusPanel -----------------------------------------------------------------------------

RTL_DESCRIBE(TStatusPanel, B) {
    // The panel's streamed properties; each setter below triggers a panel update only when the
    // value changes.
    B.Published("Alignment", &TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment)
        .Published("Bevel", &TStatusPanel::GetBevel, &TStatusPanel::SetBevel)
        .Published("Style", &TStatusPanel::GetStyle, &TStatusPanel::SetStyle)
        .Published("Text", &TStatusPanel::GetText, &TStatusPanel::SetText)
        .Published("Width", &TStatusPanel::GetWidth, &TStatusPanel::SetWidth);
}

TStatusPanel::TStatusPanel(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

// Copies all five fields from another panel and reports one change with true, the same as a width
// change, since the copy can move edges. Any other source goes to the inherited Assign.
void TStatusPanel::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TStatusPanel*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    FText = Source->FText;
    FWidth = Source->FWidth;
    FAlignment = Source->FAlignment;
    FStyle = Source->FStyle;
    FBevel = Source->FBevel;
    Changed(true);
}

void TStatusPanel::SetText(const std::string& AValue) {
    if (FText == AValue)
        return;
    FText = AValue;
    // Passes false: only this panel's look changed, not the layout.
    Changed(false);
}

void TStatusPanel::SetWidth(int AValue) {
    if (FWidth == AValue)
        return;
    // Passes true: a new width moves the right edge of every later panel.
    FWidth = AValue;
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment AValue) {
    if (FAlignment == AValue)
        return;
    FAlignment = AValue;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle AValue) {
    if (FStyle == AValue)
        return;
    FStyle = AValue;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel AValue) {
    if (FBevel == AValue)
        return;
    FBevel = AValue;
    Changed(false);
}

// --- TStatusPanels ----------------------------------------------------------------------------

RTL_DESCRIBE(TStatusPanels, B) {}

// FStatusBar is a back pointer to the bar that owns this collection; it is not owned here.
TStatusPanels::TStatusPanels(TCustomStatusBar* AStatusBar)
    : rtl::TCollection(TStatusPanel::StaticClassInfo()), FStatusBar(AStatusBar) {}

rtl::TPersistent* TStatusPanels::GetOwner() const {
    return FStatusBar;
}

// The item is ignored: any change resends every panel through UpdatePanels. Nothing is sent while
// the bar is being destroyed.
void TStatusPanels::Update(rtl::TCollectionItem*) {
    if (FStatusBar && !FStatusBar->GetComponentState().Contains(rtl::csDestroying))
        FStatusBar->UpdatePanels();
}

// --- TCustomStatusBar -------------------------------------------------------------------------

RTL_DESCRIBE(TCustomStatusBar, B) {
    // Kept protected here; TStatusBar publishes them.
    B.Protected("Panels", &TCustomStatusBar::GetPanels, &TCustomStatusBar::SetPanels)
        .Protected("SimplePanel", &TCustomStatusBar::GetSimplePanel, &TCustomStatusBar::SetSimplePanel)
        .Protected("SimpleText", &TCustomStatusBar::GetSimpleText, &TCustomStatusBar::SetSimpleText)
        .Protected("SizeGrip", &TCustomStatusBar::GetSizeGrip, &TCustomStatusBar::SetSizeGrip)
        .Protected("UseSystemFont", &TCustomStatusBar::GetUseSystemFont, &TCustomStatusBar::SetUseSystemFont)
        .Protected("OnDrawPanel", &TCustomStatusBar::OnDrawPanel, &TCustomStatusBar::OnDrawPanel);
}

TCustomStatusBar::TCustomStatusBar(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    // The canvas is bound to this control so CN_DRAWITEM can hand owner-drawn panels a canvas over
    // the window's DC.
    FCanvas->SetControl(this);
    // The window turns WM_SETTEXT into part 0's text, so the control must not send a caption of
    // its own.
    FControlStyle.Exclude(csSetCaption);
    // csOpaque: the status window fills its whole client, background included.
    FControlStyle.Include(csOpaque);
    SetBounds(GetLeft(), GetTop(), 150, 19);
    SetAlign(alBottom);
    SetParentColor(false);
    SetColor(clBtnFace);
    // Takes the screen's hint font when UseSystemFont starts out on.
    ApplySystemFont();
}

TCustomStatusBar::~TCustomStatusBar() = default;

void TCustomStatusBar::SetSimplePanel(bool AValue) {
    if (FSimplePanel == AValue)
        return;
    FSimplePanel = AValue;
    // Without a window the flag is only stored; CreateWnd sends SB_SIMPLE for the new window.
    if (HandleAllocated())
        win::SendMessage(GetHandle(), SB_SIMPLE, AValue, 0);
}

void TCustomStatusBar::SetSimpleText(const std::string& AValue) {
    if (FSimpleText == AValue)
        return;
    FSimpleText = AValue;
    UpdateSimpleText();
}

void TCustomStatusBar::SetSizeGrip(bool AValue) {
    if (FSizeGrip == AValue)
        return;
    FSizeGrip = AValue;
    // The grip is a creation style, so the window is recreated; CreateWnd restores the font,
    // panels, simple text and mode.
    RecreateWnd();
}

void TCustomStatusBar::SetUseSystemFont(bool AValue) {
    if (FUseSystemFont == AValue)
        return;
    FUseSystemFont = AValue;
    ApplySystemFont();
}

void TCustomStatusBar::ApplySystemFont() {
    if (FUseSystemFont)
        GetFont()->Assign(Screen()->GetHintFont());
}

void TCustomStatusBar::UpdateSimpleText() {
    if (HandleAllocated())
        win::SendMessage(GetHandle(), SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<win::LPARAM>(FSimpleText.c_str()));
}

// With no panels one part spans the bar with empty text. Otherwise right edges are running sums of
// the widths and the last is -1: widths {50, 80, 30} give {50, 130, -1}, so the last panel's own
// Width never sets its edge.
void TCustomStatusBar::UpdatePanels() {
    if (!HandleAllocated())
        return;
    const win::HWND Wnd = GetHandle();
    const int Count = FPanels->GetCount();
    if (Count == 0) {
        const int Whole = -1;
        win::SendMessage(Wnd, SB_SETPARTS, 1, reinterpret_cast<win::LPARAM>(&Whole));
        win::SendMessage(Wnd, SB_SETTEXT, 0, reinterpret_cast<win::LPARAM>(""));
        return;
    }
    std::vector<int> Rights(static_cast<size_t>(Count));
    // Panel widths are any int; their running sum is kept in the coordinate range.
    int64_t Right = 0;
    for (int I = 0; I < Count; ++I) {
        Right = win::ClampCoordinate(Right + FPanels->GetItem(I)->GetWidth());
        Rights[size_t(I)] = I == Count - 1 ? -1 : int(Right);
    }
    win::SendMessage(Wnd, SB_SETPARTS, win::WPARAM(Count), reinterpret_cast<win::LPARAM>(Rights.data()));
    for (int I = 0; I < Count; ++I) {
        TStatusPanel* Panel = FPanels->GetItem(I);
        win::WPARAM Type = win::WPARAM(I);
        // Any other bevel keeps the window's default sunken edge.
        if (Panel->GetBevel() == pbNone)
            Type |= SBT_NOBORDERS;
        else if (Panel->GetBevel() == pbRaised)
            Type |= SBT_POPOUT;
        if (Panel->GetStyle() == psOwnerDraw) {
            // The panel pointer becomes the part's owner-draw data; CN_DRAWITEM checks it against
            // the collection before use.
            win::SendMessage(Wnd, SB_SETTEXT, Type | SBT_OWNERDRAW, reinterpret_cast<win::LPARAM>(Panel));
            continue;
        }
        // Alignment travels as leading tabs: one tab puts the text in the centred piece, two in
        // the right piece, so a right-justified "Ready" is sent as "\t\tReady". Tabs inside the
        // text move later pieces further right.
        const char* Lead = Panel->GetAlignment() == taCenter ? "\t" : Panel->GetAlignment() == taRightJustify ? "\t\t" : "";
        const std::string Text = Lead + Panel->GetText();
        win::SendMessage(Wnd, SB_SETTEXT, Type, reinterpret_cast<win::LPARAM>(Text.c_str()));
    }
}

void TCustomStatusBar::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    // Registering here means the class exists before GetClassInfo reads its procedure, even before
    // unit start-up.
    RegisterStatusBarClass();
    // The control places itself through Align; the window must not move on its own.
    AParams.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (FSizeGrip)
        AParams.Style |= SBARS_SIZEGRIP;
    win::WNDCLASS Status;
    win::GetClassInfo(nullptr, StatusClassName, &Status);
    AParams.WindowClass.lpfnWndProc = Status.lpfnWndProc;
    // Resizes need no class-level redraw: the status procedure already invalidates the client on
    // WM_SIZE.
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TCustomStatusBar::CreateWnd() {
    inherited::CreateWnd();
    // The font goes first so the parts and texts sent next are painted with it.
    win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    UpdatePanels();
    UpdateSimpleText();
    if (FSimplePanel)
        win::SendMessage(GetHandle(), SB_SIMPLE, win::TRUE, 0);
}

// Without OnDrawPanel an owner-drawn panel stays blank inside its bevel.
void TCustomStatusBar::DrawPanel(TStatusPanel* APanel, const TRect& ARect) {
    if (OnDrawPanel)
        OnDrawPanel(this, APanel, ARect);
}

void TCustomStatusBar::PaintWindow(win::HDC ADC) {
    // The DC travels as wParam; the status procedure paints a non-null DC directly instead of
    // calling BeginPaint.
    TMessage Paint{win::WM_PAINT, reinterpret_cast<win::WPARAM>(ADC), 0, 0};
    DefaultHandler(Paint);
}

void TCustomStatusBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The window paints itself, background included.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    // The reflected WM_DRAWITEM. The stored pointer is only compared, never dereferenced, until it
    // matches the panel now at that index, so data from a removed panel is ignored.
    case win::CN_DRAWITEM: {
        const auto* Item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        auto* Panel = reinterpret_cast<TStatusPanel*>(Item->itemData);
        if (Panel && int(Item->itemID) < FPanels->GetCount() && FPanels->GetItem(int(Item->itemID)) == Panel) {
            // Locked and bound to the item's DC; the scope guard undoes both on every exit,
            // exceptions included.
            FCanvas->Lock();
            FCanvas->SetHandle(Item->hDC);
            // The handler may free the status bar, canvas and all.
            const rtl::TScopeExit Unbind([this, Alive = GetAliveToken()] {
                // An expired token means the handler freed the bar, and touching FCanvas would
                // reach freed memory.
                if (Alive.expired())
                    return;
                FCanvas->SetHandle(nullptr);
                FCanvas->Unlock();
            });
            FCanvas->GetFont()->Assign(GetFont());
            FCanvas->GetBrush()->SetColor(GetColor());
            DrawPanel(Panel, TRect(Item->rcItem.left, Item->rcItem.top, Item->rcItem.right, Item->rcItem.bottom));
        }
        // The draw is reported handled even when the panel did not match.
        Message.Result = win::TRUE;
        return;
    }
    case win::WM_FONTCHANGE:
    case win::CM_FONTCHANGED:
        inherited::Dispatch(Message);
        // After the inherited handling the window gets the current font handle, with a repaint.
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), win::TRUE);
        return;
    default:
        inherited::Dispatch(Message);
    }
}

void TCustomStatusBar::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // The height is remembered before scaling so a system font can be put back unscaled
    // afterwards.
    const int FontHeight = GetFont()->GetHeight();
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    // The system font stays as the screen gives it; whoever scales it does so once.
    if (FUseSystemFont)
        GetFont()->SetHeight(FontHeight);
}

RTL_DESCRIBE(TStatusBar, B) {
    // TStatusBar publishes the inherited properties for streaming.
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("Color")
        .Publish("Font")
        .Publish("Panels")
        .Publish("ParentFont")
        .Publish("SimplePanel")
        .Publish("SimpleText")
        .Publish("SizeGrip")
        .Publish("UseSystemFont")
        .Publish("Visible")
        .Publish("OnDrawPanel");
}

namespace {

void InitializeUnit() {
    rtl::RegisterClasses({TStatusBar::StaticClassInfo(), TStatusPanel::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TStatusBar::StaticClassInfo(), TStatusPanel::StaticClassInfo()});
}

// Depends on StatusBarControl, so the window class is registered before these classes are.
const rtl::TUnitRegistration Registration("StatusBars", {"StatusBarControl"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

} // namespace vcl

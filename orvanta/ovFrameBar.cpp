// orvanta/ovFrameBar.cpp: the frame bar: header buttons, frames made on demand and the sliding layout passes
#include "orvanta/ovExtControls.h"

#include "orvanta/ovElementPainters.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/TickCount.h"
#include "platform/win/Windows.h"

#include <algorithm>

namespace orvanta {

using namespace vcl;

namespace {

// The number of intermediate steps per animated open or close. AdjustControls runs passes 0
// through 6, so there are seven layouts in all.
constexpr int AnimationPasses = 6;

bool InState(const rtl::TComponent* AComponent, rtl::TComponentStateItem AItem) {
    return AComponent->GetComponentState().Contains(AItem);
}

} // namespace

// --- TovFrameBarItemButton

RTL_DESCRIBE(TovFrameBarItemButton, B) {}

// Each header copies the bar's button settings when it is created; later changes reach it through
// the bar's setters, which walk every button.
TovFrameBarItemButton::TovFrameBarItemButton(TovFrameBar* AFrameBar) : TovButton(AFrameBar), FrameBar(AFrameBar) {
    SetTransparentBackground(AFrameBar->GetButtonTransparentBackground());
    SetCanFocused(false);
    GetFont()->Assign(AFrameBar->GetButtonFont());
    SetSpacing(AFrameBar->GetButtonSpacing());
    SetMargin(AFrameBar->GetButtonMargin());
    SetImages(AFrameBar->GetButtonImages());
    SetAnimation(AFrameBar->GetButtonAnimation());
    SetStyleKind(AFrameBar->GetButtonStyle() == ovbbHeaderSection ? ovbsHeaderSection : ovbsPushButton);
}

// --- TovFrameBarItem

RTL_DESCRIBE(TovFrameBarItem, B) {
    using I = TovFrameBarItem;
    B.Published("Caption", &I::GetCaption, &I::SetCaption)
        .Published("ImageIndex", &I::GetImageIndex, &I::SetImageIndex)
        .Published("Visible", &I::GetVisible, &I::SetVisible)
        .Published("Enabled", &I::GetEnabled, &I::SetEnabled)
        .Published("FreezeState", &I::GetFreezeState, &I::SetFreezeState)
        .Published("OnFrameCreate", &I::OnFrameCreate, &I::OnFrameCreate)
        .Published("OnFrameDestroy", &I::OnFrameDestroy, &I::OnFrameDestroy)
        .Published("OnFrameShow", &I::OnFrameShow, &I::OnFrameShow)
        .Published("OnFrameClose", &I::OnFrameClose, &I::OnFrameClose)
        .Published("OnClick", &I::OnClick, &I::OnClick);
}

// When the item belongs to a bar, it creates its header button, routes the button's click to
// HeaderClick and lays the bar out again without animation. An item in another kind of collection
// gets no button.
TovFrameBarItem::TovFrameBarItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {
    TovFrameBar* Bar = GetFrameBar();
    if (!Bar)
        return;
    FrameButton = rtl::Create<TovFrameBarItemButton>(Bar);
    FrameButton->FrameItem = this;
    FrameButton->OnClick = rtl::MakeEvent<&TovFrameBarItem::HeaderClick>(this);
    Bar->AdjustControls(false);
}

TovFrameBarItem::~TovFrameBarItem() {
    TovFrameBar* Bar = GetFrameBar();
    if (!Bar) {
        auto* Items = dynamic_cast<TovFrameBarItems*>(GetCollection());
        Bar = Items ? Items->GetFrameBar() : nullptr;
    }
    // Nothing is freed here while the bar itself is being destroyed.
    if (!Bar || InState(Bar, rtl::csDestroying))
        return;
    if (TovFrameBarItemButton* Button = FrameButton) {
        // The pointers are cleared before Free, so a Notification raised by the free finds no item
        // still referring to the button or frame.
        FrameButton = nullptr;
        Button->SetVisible(false);
        Button->Free();
    }
    if (TCustomFrame* F = Frame) {
        Frame = nullptr;
        // The adapter is owned by the frame and goes with it; only the pointer is dropped here.
        FrameAdapter = nullptr;
        F->Free();
    }
    Bar->AdjustControls(false);
}

TovFrameBar* TovFrameBarItem::GetFrameBar() const {
    auto* Items = dynamic_cast<TovFrameBarItems*>(GetCollection());
    return Items ? Items->GetFrameBar() : nullptr;
}

// Copies only the caption, image index and visibility. Frame state, enabled state, freeze state
// and handlers are not copied.
void TovFrameBarItem::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovFrameBarItem*>(ASource)) {
        SetCaption(Source->GetCaption());
        SetImageIndex(Source->GetImageIndex());
        SetVisible(Source->GetVisible());
        return;
    }
    inherited::Assign(ASource);
}

// Moving an item reorders the headers; the new layout may animate.
void TovFrameBarItem::SetIndex(int AValue) {
    inherited::SetIndex(AValue);
    if (TovFrameBar* Bar = GetFrameBar())
        Bar->AdjustControls(true);
}

void TovFrameBarItem::SetCaption(const std::string& AValue) {
    FCaption = AValue;
    if (FrameButton)
        FrameButton->SetCaption(AValue);
}

void TovFrameBarItem::SetImageIndex(int AValue) {
    FImageIndex = AValue;
    if (FrameButton)
        FrameButton->SetImageIndex(AValue);
}

void TovFrameBarItem::SetEnabled(bool AValue) {
    FEnabled = AValue;
    if (FrameButton)
        FrameButton->SetEnabled(AValue);
}

// A hidden item's header is taken off the bar. AdjustControls parents headers again only for
// visible items.
void TovFrameBarItem::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    TovFrameBar* Bar = GetFrameBar();
    if (FrameButton)
        FrameButton->SetParent(AValue ? Bar : nullptr);
    if (Bar)
        Bar->AdjustControls(true);
}

void TovFrameBarItem::HeaderClick(rtl::TObject* Sender) {
    if (TovFrameBar* Bar = GetFrameBar())
        Bar->HeaderClick(this, Sender);
}

// --- TovFrameBarItems

RTL_DESCRIBE(TovFrameBarItems, B) {}

TovFrameBarItems::TovFrameBarItems(TovFrameBar* AFrameBar)
    : rtl::TCollection(TovFrameBarItem::StaticClassInfo()), FFrameBar(AFrameBar) {}

rtl::TPersistent* TovFrameBarItems::GetOwner() const {
    return FFrameBar;
}

void TovFrameBarItems::SetItem(int AIndex, TovFrameBarItem* AValue) {
    inherited::SetItem(AIndex, AValue);
    FFrameBar->AdjustControls(false);
}

// The bar is laid out only when no BeginUpdate is pending, so a batch of edits costs a single
// pass.
void TovFrameBarItems::Update(rtl::TCollectionItem* AItem) {
    inherited::Update(AItem);
    if (GetUpdateCount() == 0)
        FFrameBar->AdjustControls(false);
}

// --- TovFrameAdapter

RTL_DESCRIBE(TovFrameAdapter, B) {}

// Hooks the frame's window procedure. At design time, or when the owner is not a frame, FFrame
// stays unset and nothing is hooked.
TovFrameAdapter::TovFrameAdapter(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
    auto* F = dynamic_cast<TCustomFrame*>(AOwner);
    if (!F || InState(F, rtl::csDesigning))
        return;
    FFrame = F;
    OldWindowProc = F->GetWindowProc();
    F->SetWindowProc(rtl::MakeEvent<&TovFrameAdapter::FrameWndProc>(this));
}

TovFrameAdapter::~TovFrameAdapter() {
    // Also while the frame is being destroyed: it frees its components before its window, whose
    // last messages must not reach this adapter any more.
    if (FFrame)
        FFrame->SetWindowProc(OldWindowProc);
}

void TovFrameAdapter::FrameWndProc(TMessage& Message) {
    TCustomStyleServices* Style = TStyleManager::ActiveStyle();
    // Without an enabled style, a background erase that carries a DC paints the parent's
    // background, so the frame looks see-through. A result of 1 reports the background as erased.
    // When a style is enabled, the message falls through to the old procedure.
    if (Message.Msg == win::WM_ERASEBKGND && Message.WParam && !(Style && Style->Enabled())) {
        TCanvas Canvas;
        Canvas.SetHandle(reinterpret_cast<win::HDC>(Message.WParam));
        DrawParentBackground(FFrame, &Canvas);
        // The DC is detached before the temporary canvas goes away, so it stays with whoever sent
        // the message.
        Canvas.SetHandle(nullptr);
        Message.Result = 1;
        return;
    }
    OldWindowProc(Message);
}

// --- TovFrameBar

RTL_DESCRIBE(TovFrameBar, B) {
    using F = TovFrameBar;
    B.Published("ActiveFrameIndex", &F::GetActiveFrameIndex, &F::SetActiveFrameIndex)
        .Published("Animation", &F::GetAnimation, &F::SetAnimation)
        .Published("ButtonFont", &F::GetButtonFont, &F::SetButtonFont)
        .Published("ButtonImages", &F::GetButtonImages, &F::SetButtonImages)
        .Published("ButtonSpacing", &F::GetButtonSpacing, &F::SetButtonSpacing)
        .Published("ButtonMargin", &F::GetButtonMargin, &F::SetButtonMargin)
        .Published("ButonHeight", &F::GetButonHeight, &F::SetButonHeight)
        .Published("ButtonStyle", &F::GetButtonStyle, &F::SetButtonStyle)
        .Published("ButtonTransparentBackground", &F::GetButtonTransparentBackground,
                   &F::SetButtonTransparentBackground)
        .Published("ButtonAnimation", &F::GetButtonAnimation, &F::SetButtonAnimation)
        .Published("Items", &F::GetItems, &F::SetItems)
        .Published("CanCloseAll", &F::GetCanCloseAll, &F::SetCanCloseAll)
        .Published("CanOpenAll", &F::GetCanOpenAll, &F::SetCanOpenAll)
        .Published("OnFrameChange", &F::OnFrameChange, &F::OnFrameChange)
        .Published("OnFrameChanging", &F::OnFrameChanging, &F::OnFrameChanging);
}

// Auto-scrolling is off and the horizontal bar hidden; AdjustControls sets the vertical range
// itself from the laid-out height.
TovFrameBar::TovFrameBar(rtl::TComponent* AOwner) : TovScrollBox(AOwner) {
    FIgnoreAutoScroll = true;
    SetAutoScroll(false);
    GetHorzScrollBar()->SetVisible(false);
    FItems = std::make_unique<TovFrameBarItems>(this);
    FButtonFont = std::make_unique<TFont>();
    FButtonFont->OnChange = rtl::MakeEvent<&TovFrameBar::ButtonFontChange>(this);
}

TovFrameBar::~TovFrameBar() {
    FItems.reset();
    FButtonFont.reset();
}

// Every header receives a copy of the bar's font whenever that font changes.
void TovFrameBar::ButtonFontChange(rtl::TObject*) {
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->GetFont()->Assign(FButtonFont.get()); });
}

// Assigns into the owned font; its OnChange handler then passes the font on to the headers.
void TovFrameBar::SetButtonFont(TFont* AValue) {
    FButtonFont->Assign(AValue);
}

void TovFrameBar::SetButtonImages(TCustomImageList* AValue) {
    if (FButtonImages == AValue)
        return;
    FButtonImages = AValue;
    // FreeNotification makes Notification clear this image list if the list is freed.
    if (AValue)
        AValue->FreeNotification(this);
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetImages(AValue); });
}

void TovFrameBar::SetButtonTransparentBackground(bool AValue) {
    if (FButtonTransparentBackground == AValue)
        return;
    FButtonTransparentBackground = AValue;
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetTransparentBackground(AValue); });
}

void TovFrameBar::SetButtonAnimation(bool AValue) {
    if (FButtonAnimation == AValue)
        return;
    FButtonAnimation = AValue;
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetAnimation(AValue); });
}

void TovFrameBar::SetButtonStyle(TovbbButtonStyle AValue) {
    if (FButtonStyle == AValue)
        return;
    FButtonStyle = AValue;
    const TovButtonStyleKind Kind = AValue == ovbbHeaderSection ? ovbsHeaderSection : ovbsPushButton;
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetStyleKind(Kind); });
}

// Hidden headers take the margin and spacing too: they would show stale ones when shown again.
void TovFrameBar::SetButtonMargin(int AValue) {
    if (FButtonMargin == AValue)
        return;
    FButtonMargin = AValue;
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetMargin(AValue); });
}

void TovFrameBar::SetButtonSpacing(int AValue) {
    if (FButtonSpacing == AValue)
        return;
    FButtonSpacing = AValue;
    ForEachButton([&](TovFrameBarItemButton* Button) { Button->SetSpacing(AValue); });
}

void TovFrameBar::SetButonHeight(int AValue) {
    if (FButtonHeight == AValue)
        return;
    FButtonHeight = AValue;
    // While loading, the layout waits for Loaded.
    if (!InState(this, rtl::csLoading))
        AdjustControls(false);
}

void TovFrameBar::SetActiveFrameIndex(int AValue) {
    // The index streams before the items: keep it until Loaded can open it.
    if (InState(this, rtl::csLoading)) {
        FActiveFrameIndex = AValue;
        return;
    }
    // An index out of range leaves the open frames as they are and only clears the active index.
    if (AValue >= 0 && AValue < FItems->GetCount())
        OpenFrame(AValue);
    else
        FActiveFrameIndex = -1;
}

// A streamed index opens its item directly, without opening passes. OnFrameShow is checked again
// after the layout, because frame handlers run during it.
void TovFrameBar::Loaded() {
    inherited::Loaded();
    const int Index = FActiveFrameIndex;
    if (Index >= 0 && Index < FItems->GetCount()) {
        TovFrameBarItem* Item = FItems->GetItem(Index);
        Item->FrameState = ovfsFrameOpened;
        AdjustControls(true);
        if (Item->FrameState == ovfsFrameOpened && Item->OnFrameShow)
            Item->OnFrameShow(Item);
        return;
    }
    FActiveFrameIndex = -1;
    AdjustControls(true);
}

// Drops references to freed image lists, header buttons and frames.
void TovFrameBar::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FButtonImages)
        SetButtonImages(nullptr);
    if (!FItems)
        return;
    bool Changed = false;
    for (int I = 0; I < FItems->GetCount(); ++I) {
        TovFrameBarItem* Item = FItems->GetItem(I);
        if (AComponent == Item->FrameButton)
            Item->FrameButton = nullptr;
        if (Item->Frame && AComponent == Item->Frame) {
            // Freed by someone else: the item cannot show it any more.
            Item->Frame = nullptr;
            Item->FrameAdapter = nullptr;
            Item->FrameHeight = 0;
            Item->FrameState = ovfsFrameClosed;
            Changed = true;
        }
    }
    // The bar is laid out again only when a frame vanished, and not during the bar's own
    // destruction.
    if (Changed && !InState(this, rtl::csDestroying))
        AdjustControls(false);
}

// Example: moving from 96 to 144 dpi (AM 144, AD 96) turns a 24-pixel header height into 36; the
// font height and scale percent scale the same way.
void TovFrameBar::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    FScalePercent = rtl::MulDiv(FScalePercent, AM, AD);
    FButtonFont->SetHeight(rtl::MulDiv(FButtonFont->GetHeight(), AM, AD));
    FButtonHeight = rtl::MulDiv(FButtonHeight, AM, AD);
}

void TovFrameBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // A header is enabled only when both the bar and its item are; frames follow the bar alone.
    case win::CM_ENABLEDCHANGED:
        inherited::WndProc(Message);
        for (int I = 0; I < FItems->GetCount(); ++I) {
            TovFrameBarItem* Item = FItems->GetItem(I);
            if (Item->FrameButton)
                Item->FrameButton->SetEnabled(GetEnabled() && Item->GetEnabled());
            if (Item->Frame)
                Item->Frame->SetEnabled(GetEnabled());
        }
        return;
    // A bar that becomes visible is laid out, since AdjustControls skips a hidden bar.
    case win::CM_VISIBLECHANGED:
        inherited::WndProc(Message);
        if (GetVisible())
            AdjustControls(false);
        return;
    // Without wheel support the default handling applies. Otherwise each wheel message moves the
    // view one header height, and a negative delta scrolls down.
    case win::WM_MOUSEWHEEL:
        if (!GetMouseWheelSupport())
            break;
        {
            const short Delta = short(win::HIWORD(win::DWORD(Message.WParam)));
            TControlScrollBar* Bar = GetVertScrollBar();
            Bar->SetPosition(Bar->GetPosition() + (Delta < 0 ? FButtonHeight : -FButtonHeight));
            Message.Result = 1;
        }
        return;
    // Widths follow the new client width after the default handling has resized the window.
    case win::WM_SIZE:
        inherited::WndProc(Message);
        UpdateWidths();
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

// Headers do nothing at design time. OnClick fires first, even for a frozen item, which then skips
// the open or close.
void TovFrameBar::HeaderClick(TovFrameBarItem* AItem, rtl::TObject* Sender) {
    if (InState(this, rtl::csDesigning))
        return;
    if (AItem->OnClick)
        AItem->OnClick(Sender);
    if (AItem->GetFreezeState())
        return;
    std::vector<TovFrameBarItem*> Closing;
    const bool WasOpen = AItem->FrameState == ovfsFrameOpened;
    switch (AItem->FrameState) {
    case ovfsFrameClosed:
        AItem->FrameState = ovfsFrameOpenAction;
        if (OnFrameChanging)
            OnFrameChanging(this, AItem);
        // Unless several frames may be open, every open frame starts closing; close handlers are
        // collected now and fired after the layout.
        if (!FCanOpenAll)
            for (int I = 0; I < FItems->GetCount(); ++I) {
                TovFrameBarItem* Other = FItems->GetItem(I);
                if (Other->FrameState != ovfsFrameOpened)
                    continue;
                Other->FrameState = ovfsFrameCloseAction;
                if (Other != AItem && Other->OnFrameClose)
                    Closing.push_back(Other);
            }
        break;
    case ovfsFrameOpened:
        if (OnFrameChanging)
            OnFrameChanging(this, AItem);
        // Clicking an open header closes it only when CanCloseAll is set; otherwise the frame
        // stays open and only OnFrameChanging fires.
        if (FCanCloseAll) {
            AItem->FrameState = ovfsFrameCloseAction;
            if (AItem->OnFrameClose)
                Closing.push_back(AItem);
        }
        break;
    default:
        break;
    }
    // The layout runs the passes. The new frame reaches Opened in the last pass, and only if it
    // could be placed.
    AdjustControls(true);
    // Only a frame this click opened is shown anew; one that stayed open was shown already.
    if (!WasOpen && AItem->FrameState == ovfsFrameOpened && AItem->OnFrameShow)
        AItem->OnFrameShow(AItem);
    FireFrameCloses(Closing);
}

void TovFrameBar::FireFrameCloses(const std::vector<TovFrameBarItem*>& AItems) {
    // In collection order, and only items a handler has not removed meanwhile.
    for (int I = 0; I < FItems->GetCount(); ++I) {
        TovFrameBarItem* Item = FItems->GetItem(I);
        if (std::find(AItems.begin(), AItems.end(), Item) != AItems.end() && Item->OnFrameClose)
            Item->OnFrameClose(Item);
    }
}

// Opens a frame from code. Without CanOpenAll, the other open frames close and the target jumps
// straight to Opened, with full placement and no slide. With CanOpenAll it keeps OpenAction and
// slides in. OnFrameShow fires after the layout in both cases.
void TovFrameBar::OpenFrame(int AIndex) {
    if (AIndex < 0 || AIndex >= FItems->GetCount())
        return;
    TovFrameBarItem* Item = FItems->GetItem(AIndex);
    FActiveFrameIndex = AIndex;
    Item->FrameState = ovfsFrameOpenAction;
    std::vector<TovFrameBarItem*> Closing;
    if (!FCanOpenAll) {
        for (int I = 0; I < FItems->GetCount(); ++I) {
            TovFrameBarItem* Other = FItems->GetItem(I);
            if (Other->FrameState != ovfsFrameOpened)
                continue;
            Other->FrameState = ovfsFrameCloseAction;
            if (I != AIndex && Other->OnFrameClose)
                Closing.push_back(Other);
        }
        Item->FrameState = ovfsFrameOpened;
    }
    AdjustControls(true);
    if (Item->OnFrameShow)
        Item->OnFrameShow(Item);
    FireFrameCloses(Closing);
}

// There is no range check, so AIndex must name an existing item. OnFrameClose fires after the
// closing passes.
void TovFrameBar::CloseFrame(int AIndex) {
    TovFrameBarItem* Item = FItems->GetItem(AIndex);
    Item->FrameState = ovfsFrameCloseAction;
    AdjustControls(true);
    if (Item->OnFrameClose)
        Item->OnFrameClose(Item);
}

// Sets every item to open with animation allowed; no show or close handlers are raised here.
void TovFrameBar::OpenAllFrames() {
    for (int I = 0; I < FItems->GetCount(); ++I)
        FItems->GetItem(I)->FrameState = ovfsFrameOpenAction;
    AdjustControls(true);
}

void TovFrameBar::CloseAllFrames() {
    for (int I = 0; I < FItems->GetCount(); ++I)
        FItems->GetItem(I)->FrameState = ovfsFrameCloseAction;
    AdjustControls(true);
}

// Spins until the tick count moves on, so each animated pass for a frame lasts until at least the
// next tick.
void TovFrameBar::WaitTick(win::DWORD AStart) {
    while (win::GetTickCount() == AStart) {
    }
}

// Stacks the header buttons and frames from top to bottom and moves items through their open or
// close actions over P + 1 passes. OnFrameCreate, OnFrameDestroy and OnFrameChange run from inside
// it.
void TovFrameBar::AdjustControls(bool ACanAnimate) {
    if (!FItems || InState(this, rtl::csDestroying))
        return;
    // While streaming, the index read so far waits for Loaded.
    if (InState(this, rtl::csReading) || InState(this, rtl::csLoading))
        return;
    // An empty collection, a hidden bar, or a call made while a layout is already running clears
    // the active index and returns.
    if (FItems->GetCount() == 0 || !GetVisible() || Adjusting) {
        FActiveFrameIndex = -1;
        return;
    }
    if (ItemsUpdating())
        return;
    // Design time, Animation off, or a caller that does not allow animation gives P = 0. That
    // means a single pass that completes every action at once.
    const int P = (InState(this, rtl::csDesigning) || !FAnimation || !ACanAnimate) ? 0 : AnimationPasses;
    TRect R = GetClientRect();
    // A 2-pixel inset on each side; UpdateWidths subtracts the same 4 pixels.
    R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    Adjusting = true;
    // FCanChange lets PlaceFrame raise OnFrameChange only for the first frame created during this
    // layout.
    FCanChange = true;
    int Y = 2;
    for (int Q = 0; Q <= P; ++Q) {
        // Redrawing is off while a pass moves windows, then switched back on with one full redraw
        // at the end of the pass.
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::FALSE, 0);
        Y = 2;
        int S = 0;
        win::SCROLLINFO Info;
        Info.cbSize = sizeof(Info);
        Info.fMask = win::SIF_POS;
        // Positions are in scrolled client coordinates: the scroll position S is subtracted from
        // every Y.
        if (HandleAllocated() && win::GetScrollInfo(GetHandle(), win::SB_VERT, &Info))
            S = Info.nPos;
        for (int I = 0; I < FItems->GetCount(); ++I) {
            TovFrameBarItem* Item = FItems->GetItem(I);
            if (!Item->GetVisible() || !Item->FrameButton)
                continue;
            Item->FrameButton->SetBounds(R.Left, Y - S, R.Width(), FButtonHeight);
            Item->FrameButton->SetParent(this);
            Y += FButtonHeight;
            // Each frame's height is measured once per layout, in pass 0, before any placement
            // clips or resizes it.
            if (Q == 0 && Item->Frame)
                Item->FrameHeight = Item->Frame->GetHeight();
            int F = Item->FrameHeight;
            // Without animation, an opening item with no measured height goes straight to Opened,
            // where full placement creates and measures the frame.
            if (F == 0 && Item->FrameState == ovfsFrameOpenAction && !FAnimation)
                Item->FrameState = ovfsFrameOpened;
            switch (Item->FrameState) {
            // A closed item offers its live frame to OnFrameDestroy; a frame the handler keeps is
            // hidden.
            case ovfsFrameClosed:
                if (FActiveFrameIndex == I)
                    FActiveFrameIndex = -1;
                if (Item->Frame) {
                    ReleaseFrame(Item);
                    if (Item->Frame)
                        Item->Frame->SetVisible(false);
                }
                Item->FrameHeight = 0;
                F = 0;
                break;
            case ovfsFrameOpened:
                FActiveFrameIndex = I;
                // An open frame is placed at full height, and F takes the height PlaceFrame
                // recorded.
                PlaceFrame(Item, Y - S, true, F, R.Width());
                F = Item->FrameHeight;
                break;
            case ovfsFrameCloseAction:
                // Example with F = 120 and P = 6: passes 0, 3 and 5 show 120, 60 and 20 pixels. At
                // pass 6 the frame is released and the state becomes Closed.
                F = P ? rtl::Round(double(F) / P * (P - Q)) : 0;
                if (Q == P) {
                    ReleaseFrame(Item);
                    Item->FrameState = ovfsFrameClosed;
                    if (Item->Frame)
                        Item->Frame->SetVisible(false);
                } else {
                    const win::DWORD Start = win::GetTickCount();
                    PlaceFrame(Item, Y - S, false, F, R.Width());
                    if (P > 0)
                        WaitTick(Start);
                }
                break;
            case ovfsFrameOpenAction: {
                const win::DWORD Start = P > 0 ? win::GetTickCount() : 0;
                bool Placed;
                // In the last pass the frame shows whole; one that does not exist yet (opened
                // without passes, e.g. at design time) is made and measured by the full placement.
                if (Q == P) {
                    if (Item->Frame) {
                        F = Item->Frame->GetHeight();
                        Placed = PlaceFrame(Item, Y - S, false, F, R.Width());
                    } else {
                        Placed = PlaceFrame(Item, Y - S, true, F, R.Width());
                        F = Item->FrameHeight;
                    }
                } else {
                    // Example with F = 120 and P = 6: pass 2 shows 40 pixels. A frame that does
                    // not exist yet has F = 0 in pass 0. PlaceFrame then creates it hidden and
                    // records FrameHeight, which the later passes use.
                    F = P ? rtl::Round(double(F) / P * Q) : 0;
                    Placed = PlaceFrame(Item, Y - S, false, F, R.Width());
                }
                // A frame that could not be placed stays in OpenAction and adds no wait.
                if (Placed) {
                    if (Q == P)
                        Item->FrameState = ovfsFrameOpened;
                    if (P > 0)
                        WaitTick(Start);
                }
                break;
            }
            }
            // Only a present frame that is not closed adds its currently visible height F below
            // its header.
            if (Item->Frame && Item->FrameState != ovfsFrameClosed) {
                if (!Item->Frame->GetParent())
                    Item->Frame->SetParent(this);
                Y += F;
            }
            // An open frame loses its clipping region, so it shows whole.
            if (Item->Frame && Item->FrameState == ovfsFrameOpened && Item->Frame->HandleAllocated())
                win::SetWindowRgn(Item->Frame->GetHandle(), nullptr, win::FALSE);
        }
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETREDRAW, win::TRUE, 0);
        FullRedraw();
    }
    FCanChange = false;
    // The scroll range is the last Y plus a 2-pixel bottom margin, and it is set only when it
    // changes.
    if (!GetAutoScroll() && GetVertScrollBar()->GetRange() != Y + 2)
        GetVertScrollBar()->SetRange(Y + 2);
    Adjusting = false;
    // Widths are updated after the layout, because Adjusting blocked UpdateWidths while the layout
    // ran.
    UpdateWidths();
    if (GetVisible())
        FullRedraw();
}

// Creates the item's frame on demand through OnFrameCreate (never at design time), then shows only
// its lowest AHeight pixels starting at ATop. It returns false when there is still no frame.
// Example: Full 120, AHeight 40, ATop 50 puts the frame's top at 50 + 40 - 120 = -30. The region
// keeps rows 80 to 120, which appear at 50 to 90, so the frame seems to slide out from under its
// header.
bool TovFrameBar::PlaceFrame(TovFrameBarItem* AItem, int ATop, bool AFull, int AHeight, int AWidth) {
    if (!AItem->Frame && !InState(this, rtl::csDesigning)) {
        if (AItem->OnFrameCreate) {
            AItem->OnFrameCreate(AItem, AItem->Frame);
            // Only a frame that exists gets an adapter; it goes with the frame.
            if (AItem->Frame) {
                AItem->Frame->FreeNotification(this);
                if (!AItem->FrameAdapter)
                    AItem->FrameAdapter = rtl::Create<TovFrameAdapter>(AItem->Frame);
            }
        }
        if (AItem->Frame && FCanChange) {
            FCanChange = false;
            if (OnFrameChange)
                OnFrameChange(this, AItem);
        }
    }
    TCustomFrame* Frame = AItem->Frame;
    if (!Frame)
        return false;
    if (AItem->FrameHeight == 0)
        AItem->FrameHeight = Frame->GetHeight();
    if (AFull) {
        AHeight = AItem->FrameHeight;
        Frame->SetHeight(AHeight);
    }
    if (!Frame->GetParent())
        Frame->SetParent(this);
    const int Full = Frame->GetHeight();
    // A frame shown at full height gets no region, which removes any earlier clip.
    win::HRGN Region = nullptr;
    if (AHeight > 0) {
        Frame->SetVisible(true);
        if (AHeight != Full)
            Region = gdi::CreateRectRgn(0, Full - AHeight, AWidth, Full);
    } else {
        // At zero height the frame gets an empty region and is hidden.
        Region = CreateEmptyRegion();
        Frame->SetVisible(false);
    }
    // SetWindowRgn takes ownership of the region it is given; a region that is not handed to a
    // window is deleted here.
    if (Frame->HandleAllocated() || Frame->GetParent())
        win::SetWindowRgn(Frame->GetHandle(), Region, win::FALSE);
    else if (Region)
        gdi::DeleteObject(Region);
    // Aligned with the header button's left edge, or 2 pixels in when there is no button.
    const int Left = AItem->FrameButton ? AItem->FrameButton->GetLeft() : 2;
    Frame->SetBounds(Left, ATop + AHeight - Full, AWidth, Full);
    return true;
}

// OnFrameDestroy may keep the frame by clearing CanDestroy. The recorded height is dropped either
// way, so the next layout measures the frame again.
void TovFrameBar::ReleaseFrame(TovFrameBarItem* AItem) {
    bool CanDestroy = true;
    if (AItem->OnFrameDestroy)
        AItem->OnFrameDestroy(AItem, AItem->Frame, CanDestroy);
    if (CanDestroy && AItem->Frame) {
        TCustomFrame* Frame = AItem->Frame;
        AItem->Frame = nullptr;
        AItem->FrameAdapter = nullptr;
        Frame->Free();
    }
    AItem->FrameHeight = 0;
}

// Sizes every visible item's header button and frame to the client width minus 4 pixels. Adjusting
// blocks nested layouts triggered by these resizes.
void TovFrameBar::UpdateWidths() {
    if (!FItems || ItemsUpdating() || Adjusting)
        return;
    Adjusting = true;
    const TRect C = GetClientRect();
    const int Width = C.Width() - 4;
    for (int I = 0; I < FItems->GetCount(); ++I) {
        TovFrameBarItem* Item = FItems->GetItem(I);
        if (!Item->GetVisible())
            continue;
        if (Item->FrameButton && Item->FrameButton->GetVisible())
            Item->FrameButton->SetWidth(Width);
        if (Item->Frame)
            Item->Frame->SetWidth(Width);
    }
    Adjusting = false;
}

} // namespace orvanta

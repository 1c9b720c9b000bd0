// platform/vcl/CoolBars.cpp
// TCoolBand(s) and TCoolBar over the platform's cool bar window.
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/RebarControl.h"
#include "platform/win/MessageQueue.h"

#include <algorithm>

namespace vcl {

// --- TCoolBand ----------------------------------------------------------------------------------

RTL_DESCRIBE(TCoolBand, B) {
    // Each published name pairs a getter with a setter; apart from SetControl's reparenting, the
    // setters below store the value and call Changed(false), and TCoolBands::Update answers a
    // change by rebuilding every band of the bar.
    B.Published("Break", &TCoolBand::GetBreak, &TCoolBand::SetBreak)
        .Published("Control", &TCoolBand::GetControl, &TCoolBand::SetControl)
        .Published("FixedSize", &TCoolBand::GetFixedSize, &TCoolBand::SetFixedSize)
        .Published("ImageIndex", &TCoolBand::GetImageIndex, &TCoolBand::SetImageIndex)
        .Published("MinHeight", &TCoolBand::GetMinHeight, &TCoolBand::SetMinHeight)
        .Published("MinWidth", &TCoolBand::GetMinWidth, &TCoolBand::SetMinWidth)
        .Published("Text", &TCoolBand::GetText, &TCoolBand::SetText)
        .Published("Visible", &TCoolBand::GetVisible, &TCoolBand::SetVisible)
        .Published("Width", &TCoolBand::GetWidth, &TCoolBand::SetWidth);
}

TCoolBand::TCoolBand(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {}

TCoolBand::~TCoolBand() = default;

// Copies every band setting except FControl, so a control never ends up in two bands through
// Assign; any source that is not a TCoolBand goes to the base Assign. A single Changed(false) at
// the end rebuilds once instead of once per field.
void TCoolBand::Assign(rtl::TPersistent* ASource) {
    auto* Source = dynamic_cast<TCoolBand*>(ASource);
    if (!Source) {
        inherited::Assign(ASource);
        return;
    }
    FText = Source->FText;
    FImageIndex = Source->FImageIndex;
    FMinHeight = Source->FMinHeight;
    FMinWidth = Source->FMinWidth;
    FWidth = Source->FWidth;
    FBreak = Source->FBreak;
    FFixedSize = Source->FFixedSize;
    FVisible = Source->FVisible;
    Changed(false);
}

// Null when the band is not held by a TCoolBands or that collection has no bar.
TCoolBar* TCoolBand::GetCoolBar() const {
    const auto* Bands = dynamic_cast<const TCoolBands*>(GetCollection());
    return Bands ? Bands->GetCoolBar() : nullptr;
}

void TCoolBand::SetControl(TWinControl* AValue) {
    if (FControl == AValue)
        return;
    // With no bar yet, the control is only stored: neither the one-band rule nor the reparenting
    // below is applied.
    TCoolBar* Bar = GetCoolBar();
    // A control sits in one band at most.
    if (AValue && Bar)
        if (TCoolBand* Other = Bar->GetBands()->FindBand(AValue))
            Other->FControl = nullptr;
    FControl = AValue;
    if (AValue && Bar) {
        // Registers the bar for the control's removal, so TCoolBar::Notification can clear
        // FControl before the pointer dangles.
        AValue->FreeNotification(Bar);
        // UpdateBands hands a control's window to a band only when the control's parent is the
        // bar, so it is reparented here.
        if (AValue->GetParent() != Bar)
            AValue->SetParent(Bar);
    }
    Changed(false);
}

void TCoolBand::SetText(const std::string& AValue) {
    if (FText == AValue)
        return;
    FText = AValue;
    Changed(false);
}

void TCoolBand::SetImageIndex(int AValue) {
    if (FImageIndex == AValue)
        return;
    FImageIndex = AValue;
    Changed(false);
}

void TCoolBand::SetMinHeight(int AValue) {
    // Values that win::IsExtent rejects are dropped silently and the old value stays.
    if (FMinHeight == AValue || !win::IsExtent(AValue))
        return;
    FMinHeight = AValue;
    Changed(false);
}

void TCoolBand::SetMinWidth(int AValue) {
    if (FMinWidth == AValue || !win::IsExtent(AValue))
        return;
    FMinWidth = AValue;
    Changed(false);
}

// While the bar's window exists and the band is shown, the live width is read from the rebar,
// which may differ from FWidth after the user drags the band. GetIndex works as the rebar index
// because UpdateBands inserts every band, hidden ones included, in collection order. If the query
// fails, FWidth is returned.
int TCoolBand::GetWidth() const {
    TCoolBar* Bar = GetCoolBar();
    if (Bar && Bar->HandleAllocated() && FVisible) {
        REBARBANDINFO Info;
        Info.fMask = RBBIM_SIZE;
        if (win::SendMessage(Bar->GetHandle(), RB_GETBANDINFO, win::WPARAM(GetIndex()), reinterpret_cast<win::LPARAM>(&Info)))
            return int(Info.cx);
    }
    return FWidth;
}

// There is no equality check, so setting the current stored width still rebuilds the bar, and the
// rebuild puts the band back to FWidth on screen.
void TCoolBand::SetWidth(int AValue) {
    if (!win::IsExtent(AValue))
        return;
    FWidth = AValue;
    Changed(false);
}

void TCoolBand::SetBreak(bool AValue) {
    if (FBreak == AValue)
        return;
    FBreak = AValue;
    Changed(false);
}

void TCoolBand::SetFixedSize(bool AValue) {
    if (FFixedSize == AValue)
        return;
    FFixedSize = AValue;
    Changed(false);
}

void TCoolBand::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    Changed(false);
}

// --- TCoolBands ---------------------------------------------------------------------------------

RTL_DESCRIBE(TCoolBands, B) {}

// FCoolBar is a back pointer to the bar that owns this collection; the collection never owns the
// bar.
TCoolBands::TCoolBands(TCoolBar* ACoolBar) : rtl::TCollection(TCoolBand::StaticClassInfo()), FCoolBar(ACoolBar) {}

rtl::TPersistent* TCoolBands::GetOwner() const {
    return FCoolBar;
}

// Linear search in collection order; a null AControl matches the first band that has no control.
TCoolBand* TCoolBands::FindBand(const TControl* AControl) const {
    for (int I = 0; I < GetCount(); ++I)
        if (GetItem(I)->GetControl() == AControl)
            return GetItem(I);
    return nullptr;
}

// Which item changed is ignored: any change rebuilds all bands. Nothing is sent to the bar while
// it is being destroyed.
void TCoolBands::Update(rtl::TCollectionItem*) {
    if (FCoolBar && !FCoolBar->GetComponentState().Contains(rtl::csDestroying))
        FCoolBar->UpdateBands();
}

// --- TCoolBar -----------------------------------------------------------------------------------

RTL_DESCRIBE(TCoolBar, B) {
    // OnChange is published through the same member for reading and writing; the names after it
    // republish properties of the base class.
    B.Published("AutoSize", &TCoolBar::GetAutoSize, &TCoolBar::SetAutoSize)
        .Published("BandBorderStyle", &TCoolBar::GetBandBorderStyle, &TCoolBar::SetBandBorderStyle)
        .Published("Bands", &TCoolBar::GetBands, &TCoolBar::SetBands)
        .Published("FixedOrder", &TCoolBar::GetFixedOrder, &TCoolBar::SetFixedOrder)
        .Published("FixedSize", &TCoolBar::GetFixedSize, &TCoolBar::SetFixedSize)
        .Published("Images", &TCoolBar::GetImages, &TCoolBar::SetImages)
        .Published("ShowText", &TCoolBar::GetShowText, &TCoolBar::SetShowText)
        .Published("Vertical", &TCoolBar::GetVertical, &TCoolBar::SetVertical)
        .Published("OnChange", &TCoolBar::OnChange, &TCoolBar::OnChange)
        .Publish("Align")
        .Publish("Anchors")
        .Publish("BorderWidth")
        .Publish("Color")
        .Publish("EdgeBorders")
        .Publish("EdgeInner")
        .Publish("EdgeOuter")
        .Publish("Font")
        .Publish("ParentFont")
        .Publish("Visible");
}

// FBands is built in the initializer list, so the collection exists before the body sets bounds,
// alignment and colour.
TCoolBar::TCoolBar(rtl::TComponent* AOwner) : TToolWindow(AOwner), FBands(std::make_unique<TCoolBands>(this)) {
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csOpaque);
    FControlStyle.Exclude(csSetCaption);
    SetBounds(GetLeft(), GetTop(), 150, 75);
    SetAlign(alTop);
    SetParentColor(false);
    SetColor(clBtnFace);
}

TCoolBar::~TCoolBar() = default;

// The removal notification moves from the old list to the new one, so Notification can clear
// FImages. The rebuild then sends the new list's handle, or null.
void TCoolBar::SetImages(TCustomImageList* AValue) {
    if (FImages == AValue)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = AValue;
    if (AValue)
        AValue->FreeNotification(this);
    UpdateBands();
}

// Width and height swap so the bar turns in place, e.g. 150x75 becomes 75x150. During loading the
// stored bounds already fit the stored orientation. The window is recreated because CreateParams
// turns FVertical into CCS_VERT.
void TCoolBar::SetVertical(bool AValue) {
    if (FVertical == AValue)
        return;
    FVertical = AValue;
    if (!GetComponentState().Contains(rtl::csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    RecreateWnd();
}

// Band borders and fixed order are creation styles set in CreateParams, so the window is recreated
// rather than the bands refilled.
void TCoolBar::SetBandBorderStyle(TFormBorderStyle AValue) {
    if (FBandBorderStyle == AValue)
        return;
    FBandBorderStyle = AValue;
    RecreateWnd();
}

void TCoolBar::SetFixedOrder(bool AValue) {
    if (FFixedOrder == AValue)
        return;
    FFixedOrder = AValue;
    RecreateWnd();
}

// FixedSize and ShowText only change each band's info, so a refill is enough.
void TCoolBar::SetFixedSize(bool AValue) {
    if (FFixedSize == AValue)
        return;
    FFixedSize = AValue;
    UpdateBands();
}

void TCoolBar::SetShowText(bool AValue) {
    if (FShowText == AValue)
        return;
    FShowText = AValue;
    UpdateBands();
}

// AdjustSize does nothing while FAutoSize is false, so switching it off keeps the current size.
void TCoolBar::SetAutoSize(bool AValue) {
    if (FAutoSize == AValue)
        return;
    FAutoSize = AValue;
    AdjustSize();
}

// Rebuilds the rebar from the collection: it deletes every band, then inserts one band per item.
// Without a handle this does nothing, and CreateWnd calls it once the window exists. FUpdating
// stops re-entry and tells Dispatch to skip AdjustSize for height changes raised during the
// refill.
void TCoolBar::UpdateBands() {
    if (!HandleAllocated() || FUpdating || GetComponentState().Contains(rtl::csDestroying))
        return;
    FUpdating = true;
    // Resets FUpdating on every exit from this method, including an exception.
    const rtl::TScopeExit Done([this] { FUpdating = false; });
    const win::HWND Wnd = GetHandle();
    REBARINFO Bar;
    Bar.fMask = RBIM_IMAGELIST;
    Bar.himl = FImages ? FImages->GetHandle() : nullptr;
    {
        // The bar lays out once for the whole refill, not once per band: when redrawing is back
        // on at the end of this block, before the size follows the rows.
        win::SendMessage(Wnd, win::WM_SETREDRAW, win::FALSE, 0);
        // Turns redrawing back on at every exit from the block. The IsWindow test covers a window
        // destroyed while the bands were being sent.
        const rtl::TScopeExit Redraw([Wnd] {
            if (win::IsWindow(Wnd))
                win::SendMessage(Wnd, win::WM_SETREDRAW, win::TRUE, 0);
        });
        win::SendMessage(Wnd, RB_SETBARINFO, 0, reinterpret_cast<win::LPARAM>(&Bar));
        // Deletes from the last index down so the remaining indexes stay valid, e.g. with 3 bands
        // it removes 2, then 1, then 0.
        for (auto Count = win::SendMessage(Wnd, RB_GETBANDCOUNT, 0, 0); Count > 0; --Count)
            win::SendMessage(Wnd, RB_DELETEBAND, win::WPARAM(Count - 1), 0);
        for (int I = 0; I < FBands->GetCount(); ++I) {
            const TCoolBand* Band = FBands->GetItem(I);
            // lpText points into Text, which lives until the end of this iteration, after
            // RB_INSERTBAND has returned. With ShowText off, an empty string is passed.
            std::string Text = FShowText ? Band->GetText() : std::string();
            REBARBANDINFO Info;
            Info.fMask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_IMAGE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID |
                         RBBIM_LPARAM;
            if (Band->GetBreak())
                Info.fStyle |= RBBS_BREAK;
            // The bar-wide FixedSize makes every band fixed, whatever the band's own setting.
            if (Band->GetFixedSize() || FFixedSize)
                Info.fStyle |= RBBS_FIXEDSIZE;
            // Hidden bands are still inserted, which keeps rebar indexes equal to collection
            // indexes.
            if (!Band->GetVisible())
                Info.fStyle |= RBBS_HIDDEN;
            Info.lpText = Text.data();
            Info.iImage = Band->GetImageIndex();
            TWinControl* Control = Band->GetControl();
            // Only a control parented to this bar gives its window to the band; otherwise the band
            // has no child.
            Info.hwndChild = Control && Control->GetParent() == this ? Control->GetHandle() : nullptr;
            Info.cxMinChild = win::UINT(Band->GetMinWidth());
            Info.cyMinChild = win::UINT(Band->GetMinHeight());
            // FWidth is used directly because GetWidth would ask the rebar that is being refilled.
            Info.cx = win::UINT(Band->FWidth);
            Info.wID = win::UINT(Band->GetID());
            Info.lParam = reinterpret_cast<win::LPARAM>(Band);
            // WPARAM(-1) appends, so band order follows collection order.
            win::SendMessage(Wnd, RB_INSERTBAND, win::WPARAM(-1), reinterpret_cast<win::LPARAM>(&Info));
        }
    }
    // Runs after redrawing is back on, so the size follows the rows once.
    AdjustSize();
}

// RB_GETBARHEIGHT gives the rows' total extent, and the bar's border is kept around it. E.g.
// height 75, client height 71, rows 30 gives a new height of 75 - 71 + 30 = 34. A vertical bar
// changes its width instead.
void TCoolBar::AdjustSize() {
    if (!FAutoSize || !HandleAllocated())
        return;
    const int Rows = int(win::SendMessage(GetHandle(), RB_GETBARHEIGHT, 0, 0));
    const TRect Client = GetClientRect();
    if (FVertical)
        SetBounds(GetLeft(), GetTop(), GetWidth() - Client.Width() + Rows, GetHeight());
    else
        SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight() - Client.Height() + Rows);
}

// CCS_NOPARENTALIGN and CCS_NORESIZE leave position and size to the control's own bounds and
// AdjustSize, and RBS_VARHEIGHT lets rows differ in height. The rebar class is registered before
// GetClassInfo so its window procedure can be borrowed. Clearing CS_HREDRAW and CS_VREDRAW avoids
// a full repaint on every resize.
void TCoolBar::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterRebarClass();
    AParams.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | RBS_VARHEIGHT;
    if (FVertical)
        AParams.Style |= CCS_VERT;
    if (FBandBorderStyle == bsSingle)
        AParams.Style |= RBS_BANDBORDERS;
    if (FFixedOrder)
        AParams.Style |= RBS_FIXEDORDER;
    win::WNDCLASS Rebar;
    win::GetClassInfo(nullptr, RebarClassName, &Rebar);
    AParams.WindowClass.lpfnWndProc = Rebar.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// The font is sent without a redraw, the child windows are created, and only then are the bands
// filled.
void TCoolBar::CreateWnd() {
    inherited::CreateWnd();
    win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    // The band controls' windows must exist before the bands name them.
    for (int I = 0; I < FBands->GetCount(); ++I)
        if (TWinControl* Control = FBands->GetItem(I)->GetControl(); Control && Control->GetParent() == this)
            Control->HandleNeeded();
    UpdateBands();
}

// Painting and erasing go straight to DefaultHandler, so the rebar draws itself.
void TCoolBar::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    case win::CN_NOTIFY:
        // A height change resizes the bar unless UpdateBands is running, because that method
        // resizes once at its end. OnChange fires in both cases.
        if (reinterpret_cast<const win::NMHDR*>(Message.LParam)->code == RBN_HEIGHTCHANGE) {
            if (!FUpdating)
                AdjustSize();
            if (OnChange)
                OnChange(this);
            Message.Result = 0;
            return;
        }
        inherited::Dispatch(Message);
        return;
    case win::CM_FONTCHANGED:
        inherited::Dispatch(Message);
        if (HandleAllocated())
            win::SendMessage(GetHandle(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        return;
    default:
        inherited::Dispatch(Message);
    }
}

// Only removals matter here: both the image list and band controls are cleared and the bar is
// refilled.
void TCoolBar::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        UpdateBands();
    }
    // The control may be half destroyed already: compare addresses only.
    for (int I = 0; FBands && I < FBands->GetCount(); ++I) {
        TCoolBand* Band = FBands->GetItem(I);
        // Each band is checked; UpdateBands itself does nothing while the bar is being destroyed.
        if (Band->FControl && static_cast<rtl::TComponent*>(Band->FControl) == AComponent) {
            Band->FControl = nullptr;
            UpdateBands();
        }
    }
}

namespace {

// Registers the bar and band classes, and the unit registration below lists RebarControl as the
// unit this one depends on.
void InitializeUnit() {
    rtl::RegisterClasses({TCoolBar::StaticClassInfo(), TCoolBand::StaticClassInfo()});
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TCoolBar::StaticClassInfo(), TCoolBand::StaticClassInfo()});
}

const rtl::TUnitRegistration Registration("CoolBars", {"RebarControl"}, InitializeUnit, FinalizeUnit);

} // namespace

RTL_KEEP_UNIT;

} // namespace vcl

// platform/vcl/Controls.cpp
#include "platform/vcl/Controls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Shapes.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Identifiers.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace vcl {

namespace {

// Window property that leads from a handle to its control.
constexpr const char* ControlProperty = "vcl.Control";

TControl* GCaptureControl = nullptr;
TControl* GMouseControl = nullptr;
TWinControl* GCreationControl = nullptr; // the control whose window CreateWindowEx is making
TWindowHandleObserver* GHandleObserver = nullptr;
int GMessageDepth = 0; // nesting of window messages being handled
win::UINT_PTR GNextChildId = 1;

std::vector<TControlCanvas*>& CanvasesWithDC() {
    static auto* List = new std::vector<TControlCanvas*>;
    return *List;
}

// DCs that canvases made for drawing outside WM_PAINT go back once the outermost message is done.
void FreeDeviceContexts() {
    auto& List = CanvasesWithDC();
    while (!List.empty())
        List.back()->FreeHandle();
}

bool IsMouseMessage(win::UINT AMsg) {
    return AMsg >= win::WM_MOUSEMOVE && AMsg <= win::WM_MBUTTONDBLCLK;
}

TPoint MessagePoint(const TMessage& M) {
    return {win::GET_X_LPARAM(M.LParam), win::GET_Y_LPARAM(M.LParam)};
}

win::LPARAM PointParam(const TPoint& P) {
    return win::MAKELPARAM(P.X, P.Y);
}

// AControl is AAncestor or lies inside it.
bool IsChildOf(const TControl* AControl, const TControl* AAncestor) {
    for (const TControl* C = AControl; C; C = C->GetParent())
        if (C == AAncestor)
            return true;
    return false;
}

// Moves the pointer's control from the old one to ANew: CM_MOUSELEAVE, then CM_MOUSEENTER.
void SetMouseControl(TControl* ANew) {
    if (GMouseControl == ANew)
        return;
    TControl* Old = GMouseControl;
    GMouseControl = ANew;
    if (Old)
        Old->Perform(win::CM_MOUSELEAVE, 0, reinterpret_cast<win::LPARAM>(Old));
    // The leave handler may have freed the new control (which clears GMouseControl).
    if (ANew && GMouseControl == ANew)
        ANew->Perform(win::CM_MOUSEENTER, 0, reinterpret_cast<win::LPARAM>(ANew));
}

// Restores the DC state saved at construction, also when painting throws.
class TSavedDC {
public:
    explicit TSavedDC(win::HDC ADC) : FDC(ADC), FSaved(gdi::SaveDC(ADC)) {}
    ~TSavedDC() {
        if (FSaved)
            gdi::RestoreDC(FDC, FSaved);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    win::HDC FDC;
    int FSaved;
};

// Points a control canvas at a paint DC for the duration of a paint.
class TCanvasOnDC {
public:
    TCanvasOnDC(TControlCanvas* ACanvas, win::HDC ADC) : FCanvas(ACanvas) {
        FCanvas->FreeHandle();
        FCanvas->Lock();
        FCanvas->SetHandle(ADC);
    }
    ~TCanvasOnDC() {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    }
    TCanvasOnDC(const TCanvasOnDC&) = delete;
    TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

private:
    TControlCanvas* FCanvas;
};

} // namespace

// Binds a new window to the control that asked for it, on the window's first message.
struct TWindowBinding {
    static win::LRESULT InitWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
        TWinControl* Control = GCreationControl;
        if (!Control)
            return win::DefWindowProc(Wnd, AMsg, W, L);
        GCreationControl = nullptr;
        Control->FHandle = Wnd;
        win::SetProp(Wnd, ControlProperty, Control);
        win::SetWindowLongPtr(Wnd, win::GWLP_WNDPROC,
                              reinterpret_cast<win::LONG_PTR>(Control->FObjectInstance));
        return win::CallWindowProc(Control->FObjectInstance, Wnd, AMsg, W, L);
    }
};

// ---------------------------------------------------------------------------------------------
// Free functions

win::HCURSOR CursorHandle(TCursor ACursor) {
    int Id = win::IDC_ARROW;
    switch (ACursor) {
    case crNone:
        return nullptr;
    case crCross:
        Id = win::IDC_CROSS;
        break;
    case crIBeam:
        Id = win::IDC_IBEAM;
        break;
    case crSizeNESW:
        Id = win::IDC_SIZENESW;
        break;
    case crSizeNS:
    case crVSplit:
        Id = win::IDC_SIZENS;
        break;
    case crSizeNWSE:
        Id = win::IDC_SIZENWSE;
        break;
    case crSizeWE:
    case crHSplit:
        Id = win::IDC_SIZEWE;
        break;
    case crUpArrow:
        Id = win::IDC_UPARROW;
        break;
    case crHourGlass:
    case crSQLWait:
        Id = win::IDC_WAIT;
        break;
    case crNo:
    case crNoDrop:
        Id = win::IDC_NO;
        break;
    case crAppStart:
        Id = win::IDC_APPSTARTING;
        break;
    case crHelp:
        Id = win::IDC_HELP;
        break;
    case crHandPoint:
        Id = win::IDC_HAND;
        break;
    case crSizeAll:
        Id = win::IDC_SIZEALL;
        break;
    default:
        break;
    }
    return win::LoadCursor(nullptr, Id);
}

TShiftState KeysToShiftState(win::WPARAM AKeys) {
    TShiftState S;
    if (AKeys & win::MK_SHIFT)
        S.Include(ssShift);
    if (AKeys & win::MK_CONTROL)
        S.Include(ssCtrl);
    if (AKeys & win::MK_LBUTTON)
        S.Include(ssLeft);
    if (AKeys & win::MK_RBUTTON)
        S.Include(ssRight);
    if (AKeys & win::MK_MBUTTON)
        S.Include(ssMiddle);
    if (win::GetKeyState(win::VK_MENU) < 0)
        S.Include(ssAlt);
    return S;
}

TShiftState KeyboardStateToShiftState() {
    TShiftState S;
    if (win::GetKeyState(win::VK_SHIFT) < 0)
        S.Include(ssShift);
    if (win::GetKeyState(win::VK_CONTROL) < 0)
        S.Include(ssCtrl);
    if (win::GetKeyState(win::VK_MENU) < 0)
        S.Include(ssAlt);
    if (win::GetKeyState(win::VK_LBUTTON) < 0)
        S.Include(ssLeft);
    if (win::GetKeyState(win::VK_RBUTTON) < 0)
        S.Include(ssRight);
    if (win::GetKeyState(win::VK_MBUTTON) < 0)
        S.Include(ssMiddle);
    return S;
}

TControl* GetCaptureControl() {
    if (GCaptureControl && !win::GetCapture())
        GCaptureControl = nullptr;
    return GCaptureControl;
}

void SetCaptureControl(TControl* AControl) {
    if (!AControl) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
        return;
    }
    TWinControl* Window =
        AControl->Is<TWinControl>() ? static_cast<TWinControl*>(AControl) : AControl->GetParent();
    if (!Window)
        return;
    win::SetCapture(Window->GetHandle());
    GCaptureControl = AControl;
}

TWinControl* FindVCLWindow(const TPoint& APos) {
    for (win::HWND Wnd = win::WindowFromPoint(APos); Wnd; Wnd = win::GetParent(Wnd))
        if (TWinControl* C = TWinControl::FindControl(Wnd))
            return C;
    return nullptr;
}

TControl* GetMouseControl() {
    return GMouseControl;
}

void SetWindowHandleObserver(TWindowHandleObserver* AObserver) {
    GHandleObserver = AObserver;
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints, TPadding

RTL_DESCRIBE(TSizeConstraints, B) {
    B.Published("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight)
        .Published("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth)
        .Published("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight)
        .Published("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth);
}

void TSizeConstraints::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TSizeConstraints>()) {
        const auto* S = static_cast<TSizeConstraints*>(ASource);
        FMinWidth = S->FMinWidth;
        FMinHeight = S->FMinHeight;
        FMaxWidth = S->FMaxWidth;
        FMaxHeight = S->FMaxHeight;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

void TSizeConstraints::SetMinWidth(int AValue) {
    if (AValue == FMinWidth)
        return;
    FMinWidth = std::max(AValue, 0);
    if (FMaxWidth > 0 && FMaxWidth < FMinWidth)
        FMaxWidth = FMinWidth;
    Changed();
}

void TSizeConstraints::SetMinHeight(int AValue) {
    if (AValue == FMinHeight)
        return;
    FMinHeight = std::max(AValue, 0);
    if (FMaxHeight > 0 && FMaxHeight < FMinHeight)
        FMaxHeight = FMinHeight;
    Changed();
}

void TSizeConstraints::SetMaxWidth(int AValue) {
    if (AValue == FMaxWidth)
        return;
    FMaxWidth = std::max(AValue, 0);
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth)
        FMinWidth = FMaxWidth;
    Changed();
}

void TSizeConstraints::SetMaxHeight(int AValue) {
    if (AValue == FMaxHeight)
        return;
    FMaxHeight = std::max(AValue, 0);
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight)
        FMinHeight = FMaxHeight;
    Changed();
}

void TSizeConstraints::Apply(int& AWidth, int& AHeight) const {
    if (FMaxWidth > 0 && AWidth > FMaxWidth)
        AWidth = FMaxWidth;
    if (AWidth < FMinWidth)
        AWidth = FMinWidth;
    if (FMaxHeight > 0 && AHeight > FMaxHeight)
        AHeight = FMaxHeight;
    if (AHeight < FMinHeight)
        AHeight = FMinHeight;
}

void TSizeConstraints::Changed() {
    if (FControl && !FControl->GetComponentState().Contains(rtl::csLoading))
        FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

RTL_DESCRIBE(TPadding, B) {
    B.Published("Left", &TPadding::GetLeft, &TPadding::SetLeft)
        .Published("Top", &TPadding::GetTop, &TPadding::SetTop)
        .Published("Right", &TPadding::GetRight, &TPadding::SetRight)
        .Published("Bottom", &TPadding::GetBottom, &TPadding::SetBottom);
}

void TPadding::Assign(rtl::TPersistent* ASource) {
    if (ASource && ASource->Is<TPadding>()) {
        const auto* S = static_cast<TPadding*>(ASource);
        FLeft = S->FLeft;
        FTop = S->FTop;
        FRight = S->FRight;
        FBottom = S->FBottom;
        if (FControl)
            FControl->Realign();
        return;
    }
    inherited::Assign(ASource);
}

void TPadding::Set(int& AField, int AValue) {
    if (AField == AValue)
        return;
    AField = AValue;
    if (FControl)
        FControl->Realign();
}

// ---------------------------------------------------------------------------------------------
// TControl

RTL_DESCRIBE(TControl, B) {
    B.Published("Left", &TControl::GetLeft, &TControl::SetLeft)
        .Published("Top", &TControl::GetTop, &TControl::SetTop)
        .Published("Width", &TControl::GetWidth, &TControl::SetWidth)
        .Published("Height", &TControl::GetHeight, &TControl::SetHeight)
        .Published("Cursor", &TControl::GetCursor, &TControl::SetCursor, CursorTypeInfo())
        .Published("Hint", &TControl::GetHint, &TControl::SetHint)
        .Public("ClientWidth", &TControl::GetClientWidth, &TControl::SetClientWidth)
        .Public("ClientHeight", &TControl::GetClientHeight, &TControl::SetClientHeight)
        .Public("Visible", &TControl::GetVisible, &TControl::SetVisible)
        .Public("Enabled", &TControl::GetEnabled, &TControl::SetEnabled)
        .Protected("Action", &TControl::GetAction, &TControl::SetAction)
        .Protected("Align", &TControl::GetAlign, &TControl::SetAlign)
        .Protected("Anchors", &TControl::GetAnchors, &TControl::SetAnchors)
        .Protected("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode)
        .Protected("Caption", &TControl::GetCaption, &TControl::SetCaption)
        .Protected("Color", &TControl::GetColor, &TControl::SetColor, TColorTypeInfo())
        .Protected("Constraints", &TControl::GetConstraints, &TControl::SetConstraints)
        .Protected("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor, CursorTypeInfo())
        .Protected("DragKind", &TControl::GetDragKind, &TControl::SetDragKind)
        .Protected("DragMode", &TControl::GetDragMode, &TControl::SetDragMode)
        .Protected("Font", &TControl::GetFont, &TControl::SetFont)
        .Protected("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode)
        .Protected("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor)
        .Protected("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont)
        .Protected("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint)
        .Protected("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu)
        .Protected("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint)
        .Protected("StyleElements", &TControl::GetStyleElements, &TControl::SetStyleElements)
        .Protected("StyleName", &TControl::GetStyleName, &TControl::SetStyleName)
        .Protected("OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize)
        .Protected("OnClick", &TControl::OnClick, &TControl::OnClick)
        .Protected("OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::OnConstrainedResize)
        .Protected("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup)
        .Protected("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick)
        .Protected("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop)
        .Protected("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver)
        .Protected("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock)
        .Protected("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag)
        .Protected("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown)
        .Protected("OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter)
        .Protected("OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave)
        .Protected("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove)
        .Protected("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp)
        .Protected("OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel)
        .Protected("OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown)
        .Protected("OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp)
        .Protected("OnResize", &TControl::OnResize, &TControl::OnResize)
        .Protected("OnStartDock", &TControl::OnStartDock, &TControl::OnStartDock)
        .Protected("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag);
}

TControl::TControl(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      FConstraints(std::make_unique<TSizeConstraints>(this)), FFont(std::make_unique<TFont>()) {
    FFont->OnChange = rtl::MakeEvent<&TControl::FontChanged>(this);
    FWindowProc = rtl::MakeEvent<&TControl::WndProc>(this);
}

TControl::~TControl() {
    if (FParent)
        FParent->RemoveControl(this);
    if (GMouseControl == this)
        GMouseControl = nullptr;
    if (GCaptureControl == this) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
    }
    // The link unregisters from its action; nothing may call back into this control afterwards.
    FActionLink.reset();
}

void TControl::BeforeDestruction() {
    inherited::BeforeDestruction();
    SetAction(nullptr);
}

// --- messages

win::LRESULT TControl::Perform(win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    TMessage M{AMsg, W, L, 0};
    DeliverMessage(M);
    return M.Result;
}

void TControl::DeliverMessage(TMessage& Message) {
    if (FStyleHook && FStyleHook->HandleMessage(Message))
        return;
    FWindowProc(Message);
}

void TControl::SetWindowProc(TWndMethod AValue) {
    FWindowProc = AValue ? AValue : rtl::MakeEvent<&TControl::WndProc>(this);
}

void TControl::SetStyleHook(std::unique_ptr<TStyleHookSlot> AHook) {
    FStyleHook = std::move(AHook);
}

void TControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        if (!FControlStyle.Contains(csDoubleClicks))
            Message.Msg = win::WM_LBUTTONDOWN;
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (FControlStyle.Contains(csClickEvents))
            FControlState.Include(csClicked);
        break;
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
        if (!FControlStyle.Contains(csDoubleClicks))
            Message.Msg -= 1; // the matching button-down
        break;
    case win::WM_LBUTTONUP:
        FControlState.Exclude(csLButtonDown);
        break;
    default:
        break;
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
        MouseButtonDown(Message, mbLeft, false);
        return;
    case win::WM_LBUTTONDBLCLK:
        MouseButtonDown(Message, mbLeft, true);
        return;
    case win::WM_RBUTTONDOWN:
        MouseButtonDown(Message, mbRight, false);
        return;
    case win::WM_RBUTTONDBLCLK:
        MouseButtonDown(Message, mbRight, true);
        return;
    case win::WM_MBUTTONDOWN:
        MouseButtonDown(Message, mbMiddle, false);
        return;
    case win::WM_MBUTTONDBLCLK:
        MouseButtonDown(Message, mbMiddle, true);
        return;
    case win::WM_LBUTTONUP:
        MouseButtonUp(Message, mbLeft);
        return;
    case win::WM_RBUTTONUP:
        MouseButtonUp(Message, mbRight);
        return;
    case win::WM_MBUTTONUP:
        MouseButtonUp(Message, mbMiddle);
        return;
    case win::WM_MOUSEMOVE: {
        DefaultHandler(Message);
        const TPoint P = MessagePoint(Message);
        MouseMove(KeysToShiftState(Message.WParam), P.X, P.Y);
        return;
    }
    case win::WM_MOUSEWHEEL:
        if (DoMouseWheel(KeysToShiftState(win::GET_KEYSTATE_WPARAM(Message.WParam)),
                         win::GET_WHEEL_DELTA_WPARAM(Message.WParam), MessagePoint(Message))) {
            Message.Result = 1;
            return;
        }
        DefaultHandler(Message);
        return;
    case win::WM_CONTEXTMENU: {
        TPoint Pos = MessagePoint(Message);
        const bool FromKeyboard = Pos.X == -1 && Pos.Y == -1;
        const TPoint Local = FromKeyboard ? TPoint(-1, -1) : ScreenToClient(Pos);
        bool Handled = false;
        DoContextPopup(Local, Handled);
        if (Handled) {
            Message.Result = 1;
            return;
        }
        TPopupMenu* Menu = GetPopupMenu();
        if (Menu && Menu->GetAutoPopup()) {
            if (FromKeyboard)
                Pos = ClientToScreen(TPoint(0, 0));
            Menu->SetPopupComponent(this);
            Menu->Popup(Pos.X, Pos.Y);
            Message.Result = 1;
            return;
        }
        if (!Is<TWinControl>() && FParent) {
            Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        DefaultHandler(Message);
        return;
    }
    case win::CM_ENABLEDCHANGED:
    case win::CM_COLORCHANGED:
    case win::CM_FONTCHANGED:
        Invalidate();
        return;
    case win::CM_VISIBLECHANGED:
        InvalidateControl(true);
        return;
    case win::CM_PARENTCOLORCHANGED:
        if (FParentColor && FParent) {
            SetColor(FParent->GetColor());
            FParentColor = true;
        }
        return;
    case win::CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            FUpdatingFont = true;
            struct TReset {
                bool& Flag;
                ~TReset() { Flag = false; }
            } Reset{FUpdatingFont};
            FFont->Assign(FParent->GetFont());
        }
        return;
    case win::CM_PARENTSHOWHINTCHANGED:
        if (FParentShowHint && FParent && FShowHint != FParent->GetShowHint()) {
            FShowHint = FParent->GetShowHint();
            Perform(win::CM_SHOWHINTCHANGED, 0, 0);
        }
        return;
    case win::CM_PARENTBIDIMODECHANGED:
        if (FParentBiDiMode && FParent && FBiDiMode != FParent->GetBiDiMode()) {
            FBiDiMode = FParent->GetBiDiMode();
            Perform(win::CM_BIDIMODECHANGED, 0, 0);
        }
        return;
    case win::CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case win::CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case win::CM_HITTEST:
        Message.Result = win::HTCLIENT;
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseButtonDown(TMessage& Message, TMouseButton AButton, bool ADouble) {
    DefaultHandler(Message);
    const TPoint P = MessagePoint(Message);
    TShiftState Shift = KeysToShiftState(Message.WParam);
    if (ADouble) {
        Shift.Include(ssDouble);
        if (AButton == mbLeft && FControlStyle.Contains(csClickEvents)) {
            const std::weak_ptr<char> Alive = FAlive;
            DblClick();
            if (Alive.expired())
                return;
        }
    }
    MouseDown(AButton, Shift, P.X, P.Y);
}

void TControl::MouseButtonUp(TMessage& Message, TMouseButton AButton) {
    DefaultHandler(Message);
    const std::weak_ptr<char> Alive = FAlive;
    const TPoint P = MessagePoint(Message);
    if (AButton == mbLeft) {
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            if (GetClientRect().Contains(P)) {
                Click();
                if (Alive.expired())
                    return;
            }
        }
    }
    MouseUp(AButton, KeysToShiftState(Message.WParam), P.X, P.Y);
    if (AButton == mbRight && !Alive.expired()) {
        const TPoint S = ClientToScreen(P);
        Perform(win::WM_CONTEXTMENU, 0, PointParam(S));
    }
}

// --- parent

void TControl::SetParent(TWinControl* AParent) {
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw rtl::EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

rtl::TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(rtl::TComponent* AParent) {
    if (AParent && AParent->Is<TWinControl>())
        SetParent(static_cast<TWinControl*>(AParent));
}

// --- geometry

void TControl::UpdateBoundsFields(int ALeft, int ATop, int AWidth, int AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
}

bool TControl::CanResize(int& ANewWidth, int& ANewHeight) {
    bool Result = true;
    if (OnCanResize)
        OnCanResize(this, ANewWidth, ANewHeight, Result);
    return Result;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int W = std::max(AWidth, 0);
    int H = std::max(AHeight, 0);
    FConstraints->Apply(W, H);
    if ((W != FWidth || H != FHeight) && !CanResize(W, H)) {
        W = FWidth;
        H = FHeight;
    }
    if (ALeft == FLeft && ATop == FTop && W == FWidth && H == FHeight)
        return;
    const bool Sized = W != FWidth || H != FHeight;
    InvalidateControl(true);
    UpdateBoundsFields(ALeft, ATop, W, H);
    Invalidate();
    RequestAlign();
    if (Sized && !GetComponentState().Contains(rtl::csLoading))
        Resize();
}

TRect TControl::GetClientRect() {
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int AValue) {
    SetClientSize(AValue, GetClientHeight());
}

void TControl::SetClientHeight(int AValue) {
    SetClientSize(GetClientWidth(), AValue);
}

void TControl::SetClientSize(int AWidth, int AHeight) {
    const TRect C = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - C.Width() + AWidth, FHeight - C.Height() + AHeight);
}

TPoint TControl::GetClientOrigin() {
    if (!FParent)
        return TPoint(FLeft, FTop);
    const TPoint P = FParent->GetClientOrigin();
    return TPoint(P.X + FLeft, P.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& APoint) {
    const TPoint O = GetClientOrigin();
    return TPoint(APoint.X + O.X, APoint.Y + O.Y);
}

TPoint TControl::ScreenToClient(const TPoint& APoint) {
    const TPoint O = GetClientOrigin();
    return TPoint(APoint.X - O.X, APoint.Y - O.Y);
}

void TControl::SetAlign(TAlign AValue) {
    if (FAlign == AValue)
        return;
    const TAlign Old = FAlign;
    FAlign = AValue;
    FAnchors = TAnchors{akLeft, akTop};
    if (Old != alNone || AValue != alNone)
        if (FParent)
            FParent->Realign();
}

void TControl::SetAnchors(TAnchors AValue) {
    FAnchors = AValue;
}

void TControl::RequestAlign() {
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

// --- appearance

void TControl::SetText(const std::string& AValue) {
    if (FText == AValue)
        return;
    FText = AValue;
    if (auto* W = dynamic_cast<TWinControl*>(this); W && W->HandleAllocated())
        win::SetWindowText(W->FHandle, FText.c_str());
    Perform(win::CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor AValue) {
    if (FColor == AValue) {
        FParentColor = false;
        return;
    }
    FColor = AValue;
    FParentColor = false;
    Perform(win::CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool AValue) {
    if (FParentColor == AValue)
        return;
    FParentColor = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(rtl::TObject*) {
    if (!FUpdatingFont)
        FParentFont = false;
    Perform(win::CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool AValue) {
    if (FParentFont == AValue)
        return;
    FParentFont = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::Show() {
    if (GetParent())
        GetParent()->ShowControl(this);
    SetVisible(true);
}

void TControl::SetVisible(bool AValue) {
    if (FVisible == AValue)
        return;
    FVisible = AValue;
    Perform(win::CM_VISIBLECHANGED, AValue ? 1 : 0, 0);
    RequestAlign();
}

void TControl::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    Perform(win::CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor AValue) {
    if (FCursor == AValue)
        return;
    FCursor = AValue;
    Perform(win::CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool AValue) {
    FParentShowHint = false;
    if (FShowHint == AValue)
        return;
    FShowHint = AValue;
    Perform(win::CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool AValue) {
    if (FParentShowHint == AValue)
        return;
    FParentShowHint = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* AValue) {
    ReplaceReference(FPopupMenu, AValue);
}

void TControl::SetStyleElements(TStyleElements AValue) {
    if (FStyleElements == AValue)
        return;
    FStyleElements = AValue;
    UpdateStyleElements();
}

void TControl::SetStyleName(const std::string& AValue) {
    if (FStyleName == AValue)
        return;
    FStyleName = AValue;
    auto* Windowed = dynamic_cast<TWinControl*>(this);
    if (Windowed && Windowed->HandleAllocated() && GHandleObserver)
        GHandleObserver->StyleNameChanged(Windowed);
    Perform(win::CM_STYLECHANGED, 0, 0);
    Invalidate();
}

void TControl::SetBiDiMode(TBiDiMode AValue) {
    FParentBiDiMode = false;
    if (FBiDiMode == AValue)
        return;
    FBiDiMode = AValue;
    Perform(win::CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool AValue) {
    if (FParentBiDiMode == AValue)
        return;
    FParentBiDiMode = AValue;
    if (AValue && FParent)
        Perform(win::CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::Showing() const {
    return FVisible && FParent && FParent->Showing();
}

void TControl::BringToFront() {
    if (!FParent)
        return;
    auto Move = [this](auto& AList) {
        auto It = std::find(AList.begin(), AList.end(), this);
        if (It == AList.end())
            return;
        AList.erase(It);
        AList.push_back(static_cast<typename std::remove_reference_t<decltype(AList)>::value_type>(this));
    };
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
        Move(FParent->FWinControls);
        if (W->HandleAllocated())
            win::SetWindowPos(W->FHandle, win::HWND_TOP, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    } else {
        Move(FParent->FControls);
        Invalidate();
    }
    if (FAlign != alNone)
        FParent->Realign();
}

void TControl::SendToBack() {
    if (!FParent)
        return;
    auto Move = [this](auto& AList) {
        auto It = std::find(AList.begin(), AList.end(), this);
        if (It == AList.end())
            return;
        AList.erase(It);
        AList.insert(AList.begin(),
                     static_cast<typename std::remove_reference_t<decltype(AList)>::value_type>(this));
    };
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
        Move(FParent->FWinControls);
        if (W->HandleAllocated())
            win::SetWindowPos(W->FHandle, win::HWND_BOTTOM, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    } else {
        Move(FParent->FControls);
        Invalidate();
    }
    if (FAlign != alNone)
        FParent->Realign();
}

// --- painting

void TControl::InvalidateControl(bool AErase) {
    if (!FParent || !FParent->HandleAllocated())
        return;
    const win::RECT R = GetBoundsRect();
    win::InvalidateRect(FParent->FHandle, &R, AErase ? win::TRUE : win::FALSE);
}

void TControl::Invalidate() {
    if (FVisible)
        InvalidateControl(!FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
    if (FParent)
        FParent->Update();
}

void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->HandleAllocated())
        return;
    Invalidate();
    FParent->Update();
}

// --- scaling

int TControl::ScaleValue(int AValue) const {
    return rtl::MulDiv(AValue, FCurrentPPI, 96);
}

void TControl::ScaleForPPI(int ANewPPI) {
    if (ANewPPI <= 0 || ANewPPI == FCurrentPPI)
        return;
    ChangeScale(ANewPPI, FCurrentPPI, true);
}

void TControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    if (AM == AD || AD == 0)
        return;
    FScaleFactor = FScaleFactor * AM / AD;
    if (AIsDpiChange)
        FCurrentPPI = rtl::MulDiv(FCurrentPPI, AM, AD);
    const bool TopLevel = !FParent;
    SetBounds(TopLevel ? FLeft : rtl::MulDiv(FLeft, AM, AD), TopLevel ? FTop : rtl::MulDiv(FTop, AM, AD),
              rtl::MulDiv(FWidth, AM, AD), rtl::MulDiv(FHeight, AM, AD));
    if (!FParentFont) {
        FUpdatingFont = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } Reset{FUpdatingFont};
        FFont->SetHeight(rtl::MulDiv(FFont->GetHeight(), AM, AD));
    }
}

// --- actions

TBasicAction* TControl::GetAction() const {
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

void TControl::SetAction(TBasicAction* AValue) {
    if (!AValue) {
        if (FActionLink) {
            if (TBasicAction* Old = FActionLink->GetAction())
                Old->RemoveFreeNotification(this);
            FActionLink.reset();
        }
        return;
    }
    if (!FActionLink) {
        FActionLink = CreateActionLink();
        FActionLink->OnChange = rtl::MakeEvent<&TControl::DoActionChange>(this);
    }
    if (TBasicAction* Old = FActionLink->GetAction(); Old && Old != AValue)
        Old->RemoveFreeNotification(this);
    FActionLink->SetAction(AValue);
    ActionChange(AValue, GetComponentState().Contains(rtl::csLoading));
    AValue->FreeNotification(this);
}

// A general change of the action: properties the control set for itself stay (the action's
// per-property changes reach the control through the link's setters).
void TControl::DoActionChange(rtl::TObject* Sender) {
    if (FActionLink && Sender == FActionLink.get())
        ActionChange(FActionLink->GetAction(), true);
}

void TControl::ActionChange(rtl::TObject* ASender, bool ACheckDefaults) {
    if (!ASender || !ASender->Is<TCustomAction>())
        return;
    auto* A = static_cast<TCustomAction*>(ASender);
    if (!ACheckDefaults || FText.empty())
        SetCaption(A->GetCaption());
    if (!ACheckDefaults || FEnabled)
        SetEnabled(A->GetEnabled());
    if (!ACheckDefaults || FHint.empty())
        FHint = A->GetHint();
    if (!ACheckDefaults || FVisible)
        SetVisible(A->GetVisible());
    if (!ACheckDefaults || !OnClick)
        OnClick = A->GetOnExecute();
}

void TControl::InitiateAction() {
    if (FActionLink)
        FActionLink->Update();
}

void TControl::Click() {
    TBasicAction* A = GetAction();
    if (OnClick && A && !(OnClick == A->GetOnExecute()))
        OnClick(this);
    else if (!GetComponentState().Contains(rtl::csDesigning) && FActionLink)
        FActionLink->Execute(this);
    else if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, AButton, AShift, X, Y);
}

void TControl::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, AButton, AShift, X, Y);
}

void TControl::MouseMove(TShiftState AShift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, AShift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState AShift, int AWheelDelta, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, AShift, AWheelDelta, AMousePos, Handled);
    if (Handled)
        return true;
    if (AWheelDelta < 0)
        return DoMouseWheelDown(AShift, AMousePos);
    if (AWheelDelta > 0)
        return DoMouseWheelUp(AShift, AMousePos);
    return false;
}

bool TControl::DoMouseWheelDown(TShiftState AShift, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, AShift, AMousePos, Handled);
    return Handled;
}

bool TControl::DoMouseWheelUp(TShiftState AShift, TPoint AMousePos) {
    bool Handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, AShift, AMousePos, Handled);
    return Handled;
}

void TControl::DoContextPopup(TPoint AMousePos, bool& AHandled) {
    if (OnContextPopup)
        OnContextPopup(this, AMousePos, AHandled);
}

bool TControl::GetMouseCapture() const {
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool AValue) {
    if (GetMouseCapture() == AValue)
        return;
    SetCaptureControl(AValue ? this : nullptr);
}

void TControl::Loaded() {
    inherited::Loaded();
    if (FActionLink)
        ActionChange(FActionLink->GetAction(), true);
}

void TControl::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    // A dying action has already let go of its links by the time its owner-level notice comes.
    if (FActionLink && (AComponent == FActionLink->GetAction() || !FActionLink->GetAction()))
        FActionLink.reset();
}

// --- TControlActionLink

RTL_DESCRIBE(TControlActionLink, B) {}

bool TControlActionLink::IsCaptionLinked() {
    return inherited::IsCaptionLinked() && FControl->GetCaption() == CustomAction()->GetCaption();
}

bool TControlActionLink::IsEnabledLinked() {
    return inherited::IsEnabledLinked() && FControl->GetEnabled() == CustomAction()->GetEnabled();
}

bool TControlActionLink::IsHintLinked() {
    return inherited::IsHintLinked() && FControl->GetHint() == CustomAction()->GetHint();
}

bool TControlActionLink::IsVisibleLinked() {
    return inherited::IsVisibleLinked() && FControl->GetVisible() == CustomAction()->GetVisible();
}

bool TControlActionLink::IsOnExecuteLinked() {
    return FAction && FControl->OnClick == FAction->GetOnExecute();
}

void TControlActionLink::SetCaption(const std::string& AValue) {
    if (IsCaptionLinked())
        FControl->SetCaption(AValue);
}

void TControlActionLink::SetEnabled(bool AValue) {
    if (IsEnabledLinked())
        FControl->SetEnabled(AValue);
}

void TControlActionLink::SetHint(const std::string& AValue) {
    if (IsHintLinked())
        FControl->SetHint(AValue);
}

void TControlActionLink::SetVisible(bool AValue) {
    if (IsVisibleLinked())
        FControl->SetVisible(AValue);
}

void TControlActionLink::SetOnExecute(const rtl::TNotifyEvent& AValue) {
    if (IsOnExecuteLinked())
        FControl->OnClick = AValue;
}

// ---------------------------------------------------------------------------------------------
// TWinControl

RTL_DESCRIBE(TWinControl, B) {
    B.Protected("Ctl3D", &TWinControl::GetCtl3D, &TWinControl::SetCtl3D)
        .Protected("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite)
        .Protected("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered)
        .Protected("Padding", &TWinControl::GetPadding, &TWinControl::SetPadding)
        .Protected("ParentBackground", &TWinControl::GetParentBackground, &TWinControl::SetParentBackground)
        .Protected("ParentCtl3D", &TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D)
        .Protected("ParentDoubleBuffered", &TWinControl::GetParentDoubleBuffered,
                   &TWinControl::SetParentDoubleBuffered)
        .Protected("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
        .Protected("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
        .Protected("UseDockManager", &TWinControl::GetUseDockManager, &TWinControl::SetUseDockManager)
        .Protected("OnDockDrop", &TWinControl::OnDockDrop, &TWinControl::OnDockDrop)
        .Protected("OnDockOver", &TWinControl::OnDockOver, &TWinControl::OnDockOver)
        .Protected("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter)
        .Protected("OnExit", &TWinControl::OnExit, &TWinControl::OnExit)
        .Protected("OnGetSiteInfo", &TWinControl::OnGetSiteInfo, &TWinControl::OnGetSiteInfo)
        .Protected("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown)
        .Protected("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress)
        .Protected("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp)
        .Protected("OnUnDock", &TWinControl::OnUnDock, &TWinControl::OnUnDock);
}

TWinControl::TWinControl(rtl::TComponent* AOwner)
    : TControl(AOwner), FBrush(std::make_unique<TBrush>()), FPadding(std::make_unique<TPadding>(this)) {
    FBrush->SetColor(GetColor());
}

TWinControl::~TWinControl() {
    // Leaves the parent while this is still a windowed control to the parent's lists.
    if (GetParent())
        GetParent()->RemoveControl(this);
    // Reached without BeforeDestruction when deleted directly: same clean-up, at this class's level.
    while (!FWinControls.empty() || !FControls.empty()) {
        TControl* C = FWinControls.empty() ? FControls.back() : FWinControls.back();
        RemoveControl(C);
        delete C;
    }
    DestroyHandle();
    if (FObjectInstance) {
        win::FreeObjectInstance(FObjectInstance);
        FObjectInstance = nullptr;
    }
}

void TWinControl::BeforeDestruction() {
    inherited::BeforeDestruction();
    while (!FWinControls.empty() || !FControls.empty()) {
        TControl* C = FWinControls.empty() ? FControls.back() : FWinControls.back();
        RemoveControl(C);
        C->Free();
    }
    DestroyHandle();
}

TWinControl* TWinControl::FindControl(win::HWND AWnd) {
    if (!AWnd)
        return nullptr;
    return static_cast<TWinControl*>(win::GetProp(AWnd, ControlProperty));
}

// --- handle

win::HWND TWinControl::GetHandle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded() {
    if (!FHandle)
        CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& AParams) {
    AParams = TCreateParams();
    AParams.Caption = GetText();
    AParams.Style = win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_CLIPSIBLINGS;
    if (!FParent)
        AParams.Style = win::WS_POPUP | win::WS_CLIPCHILDREN;
    if (GetVisible() && FParent)
        AParams.Style |= win::WS_VISIBLE;
    if (!GetEnabled())
        AParams.Style |= win::WS_DISABLED;
    if (FTabStop)
        AParams.Style |= win::WS_TABSTOP;
    AParams.X = GetLeft();
    AParams.Y = GetTop();
    AParams.Width = GetWidth();
    AParams.Height = GetHeight();
    AParams.WndParent = FParent ? FParent->FHandle : nullptr;
    AParams.WindowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS;
    AParams.WindowClass.lpfnWndProc = &win::DefWindowProc;
    AParams.WindowClass.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    AParams.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams Params;
    CreateParams(Params);
    if ((Params.Style & win::WS_CHILD) && !Params.WndParent)
        throw rtl::EInvalidOperation("Control '" + GetName() + "' has no parent window");
    FDefWndProc = Params.WindowClass.lpfnWndProc ? Params.WindowClass.lpfnWndProc : &win::DefWindowProc;
    win::WNDCLASS Existing;
    const bool Registered = win::GetClassInfo(nullptr, Params.WinClassName.c_str(), &Existing) &&
                            Existing.lpfnWndProc == &TWindowBinding::InitWndProc;
    if (!Registered) {
        win::UnregisterClass(Params.WinClassName.c_str(), nullptr);
        win::WNDCLASS Class = Params.WindowClass;
        Class.lpfnWndProc = &TWindowBinding::InitWndProc;
        Class.lpszClassName = Params.WinClassName.c_str();
        if (!win::RegisterClass(&Class))
            throw rtl::EOutOfResources("Error creating window class " + Params.WinClassName);
    }
    if (!FObjectInstance)
        FObjectInstance = win::MakeObjectInstance([this](win::HWND, win::UINT AMsg, win::WPARAM W,
                                                         win::LPARAM L) { return MainWndProc(AMsg, W, L); });
    CreateWindowHandle(Params);
    if (!FHandle)
        throw rtl::EOutOfResources("Error creating window");
    UpdateBounds();
    if (GHandleObserver)
        GHandleObserver->HandleCreated(this);
}

void TWinControl::CreateWindowHandle(const TCreateParams& AParams) {
    GCreationControl = this;
    struct TReset {
        ~TReset() { GCreationControl = nullptr; }
    } Reset;
    const win::HMENU Id =
        (AParams.Style & win::WS_CHILD) ? reinterpret_cast<win::HMENU>(GNextChildId++) : nullptr;
    win::CreateWindowEx(AParams.ExStyle, AParams.WinClassName.c_str(), AParams.Caption.c_str(), AParams.Style,
                        AParams.X, AParams.Y, AParams.Width, AParams.Height, AParams.WndParent, Id, nullptr,
                        AParams.Param);
}

void TWinControl::CreateHandle() {
    if (FHandle)
        return;
    if (FParent)
        FParent->HandleNeeded(); // may have made this window already, with the parent's children
    if (FHandle)
        return;
    FControlState.Include(csCreating);
    struct TReset {
        TControlState& State;
        ~TReset() { State.Exclude(csCreating); }
    } Reset{FControlState};
    CreateWnd();
    PlaceWindowInZOrder();
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* C : Children)
        if (C->GetVisible() && !C->FHandle && ContainsControl(C))
            C->CreateHandle();
    Realign();
}

void TWinControl::PlaceWindowInZOrder() {
    if (!FParent || !FHandle)
        return;
    const auto& Siblings = FParent->FWinControls;
    auto It = std::find(Siblings.begin(), Siblings.end(), this);
    if (It == Siblings.end())
        return;
    for (++It; It != Siblings.end(); ++It)
        if ((*It)->FHandle) {
            win::SetWindowPos(FHandle, (*It)->FHandle, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
            return;
        }
}

void TWinControl::DestroyWindowHandle() {
    if (FHandle)
        win::DestroyWindow(FHandle);
}

void TWinControl::DestroyWnd() {
    if (GHandleObserver && FHandle)
        GHandleObserver->HandleDestroying(this);
    DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
    if (!FHandle)
        return;
    FControlState.Include(csDestroyingHandle);
    struct TReset {
        TControlState& State;
        ~TReset() { State.Exclude(csDestroyingHandle); }
    } Reset{FControlState};
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* C : Children)
        C->DestroyHandle();
    DestroyWnd();
}

void TWinControl::RecreateWnd() {
    if (FHandle)
        Perform(win::CM_RECREATEWND, 0, 0);
}

win::LRESULT TWinControl::MainWndProc(win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    TMessage M{AMsg, W, L, 0};
    ++GMessageDepth;
    struct TDepth {
        ~TDepth() {
            if (--GMessageDepth == 0)
                FreeDeviceContexts();
        }
    } Depth;
    // The control may be freed by its own handler: nothing below touches it.
    DeliverMessage(M);
    return M.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle)
        Message.Result =
            win::CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// --- messages

void TWinControl::WndProc(TMessage& Message) {
    if (IsMouseMessage(Message.Msg)) {
        if (Message.Msg == win::WM_MOUSEMOVE)
            TrackMouse(Message);
        if (IsControlMouseMsg(Message))
            return;
    }
    inherited::WndProc(Message);
}

void TWinControl::TrackMouse(TMessage& Message) {
    const TPoint P = MessagePoint(Message);
    TControl* Target = nullptr;
    if (GetClientRect().Contains(P)) {
        Target = ControlAtPos(P, false);
        if (!Target)
            Target = this;
    }
    if (Target && FHandle) {
        win::TRACKMOUSEEVENT Track;
        Track.dwFlags = win::TME_LEAVE;
        Track.hwndTrack = FHandle;
        win::TrackMouseEvent(&Track);
    }
    SetMouseControl(Target);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    TControl* Target = nullptr;
    TControl* Capture = GetCaptureControl();
    if (Capture && win::GetCapture() == FHandle) {
        if (Capture->FParent != this)
            return false;
        Target = Capture;
    } else {
        Target = ControlAtPos(MessagePoint(Message), false);
    }
    if (!Target)
        return false;
    const TPoint P = MessagePoint(Message);
    TMessage Routed{Message.Msg, Message.WParam, PointParam(TPoint(P.X - Target->FLeft, P.Y - Target->FTop)),
                    0};
    Target->Perform(Routed);
    Message.Result = Routed.Result;
    return true;
}

void TWinControl::ReflectToChild(TMessage& Message, win::HWND AChild) {
    TWinControl* Child = FindControl(AChild);
    if (Child && Child != this) {
        Message.Result = Child->Perform(win::CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::SetCursorFor(TMessage& Message) {
    const bool Client = win::LOWORD(uintptr_t(Message.LParam)) == win::LOWORD(uintptr_t(win::HTCLIENT));
    const TCursor ScreenCursor = Screen()->GetCursor();
    if (Client && ScreenCursor != crDefault) {
        win::SetCursor(CursorHandle(ScreenCursor));
        Message.Result = 1;
        return;
    }
    // A child asking: let it choose its own cursor.
    if (reinterpret_cast<win::HWND>(Message.WParam) != FHandle) {
        Message.Result = 0;
        return;
    }
    if (Client) {
        win::POINT P;
        win::GetCursorPos(&P);
        win::ScreenToClient(FHandle, &P);
        TControl* Target = ControlAtPos(TPoint(P), false);
        const TCursor Cursor = Target ? Target->GetCursor() : GetCursor();
        if (Cursor != crDefault) {
            win::SetCursor(CursorHandle(Cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_PAINT: {
        if (Message.WParam) {
            // Painting into a foreign DC leaves the update region alone.
            PaintHandler(reinterpret_cast<win::HDC>(Message.WParam));
            return;
        }
        win::PAINTSTRUCT Paint;
        const win::HDC DC = win::BeginPaint(FHandle, &Paint);
        struct TEnd {
            win::HWND Wnd;
            win::PAINTSTRUCT& Paint;
            ~TEnd() { win::EndPaint(Wnd, &Paint); }
        } End{FHandle, Paint};
        if (DC)
            PaintHandler(DC);
        return;
    }
    case win::WM_PRINTCLIENT: {
        FControlState.Include(csPrintClient);
        struct TReset {
            TControlState& State;
            ~TReset() { State.Exclude(csPrintClient); }
        } Reset{FControlState};
        PaintHandler(reinterpret_cast<win::HDC>(Message.WParam));
        return;
    }
    case win::WM_ERASEBKGND: {
        const win::RECT R = GetClientRect();
        gdi::FillRect(reinterpret_cast<win::HDC>(Message.WParam), &R, FBrush->GetHandle());
        Message.Result = 1;
        return;
    }
    case win::WM_WINDOWPOSCHANGED:
        UpdateBounds();
        DefaultHandler(Message);
        return;
    case win::WM_SIZE:
        DefaultHandler(Message);
        if (!GetComponentState().Contains(rtl::csLoading)) {
            Realign();
            Resize();
        }
        return;
    case win::WM_NCDESTROY: {
        DefaultHandler(Message);
        if (GMouseControl && IsChildOf(GMouseControl, this))
            GMouseControl = nullptr;
        if (GCaptureControl && IsChildOf(GCaptureControl, this))
            GCaptureControl = nullptr;
        auto& Canvases = CanvasesWithDC();
        for (size_t I = Canvases.size(); I-- > 0;)
            if (Canvases[I]->GetControl() && IsChildOf(Canvases[I]->GetControl(), this))
                Canvases[I]->FreeHandle();
        win::RemoveProp(FHandle, ControlProperty);
        FHandle = nullptr;
        return;
    }
    case win::WM_SETCURSOR:
        SetCursorFor(Message);
        return;
    case win::WM_MOUSELEAVE:
        if (GMouseControl && (GMouseControl == this || GMouseControl->FParent == this))
            SetMouseControl(nullptr);
        DefaultHandler(Message);
        return;
    case win::WM_CAPTURECHANGED:
        if (GCaptureControl && IsChildOf(GCaptureControl, this) && win::GetCapture() != FHandle)
            GCaptureControl = nullptr;
        DefaultHandler(Message);
        return;
    case win::WM_COMMAND:
    case win::WM_CTLCOLORMSGBOX:
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX:
    case win::WM_CTLCOLORBTN:
    case win::WM_CTLCOLORDLG:
    case win::WM_CTLCOLORSCROLLBAR:
    case win::WM_CTLCOLORSTATIC:
    case win::WM_VKEYTOITEM:
    case win::WM_CHARTOITEM:
        if (Message.LParam) {
            ReflectToChild(Message, reinterpret_cast<win::HWND>(Message.LParam));
            return;
        }
        DefaultHandler(Message);
        return;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        if (Message.LParam) {
            ReflectToChild(Message, reinterpret_cast<win::HWND>(Message.LParam));
            return;
        }
        DefaultHandler(Message);
        return;
    case win::WM_NOTIFY: {
        const auto* Header = reinterpret_cast<const win::NMHDR*>(Message.LParam);
        if (Header) {
            ReflectToChild(Message, Header->hwndFrom);
            return;
        }
        DefaultHandler(Message);
        return;
    }
    case win::WM_DRAWITEM:
    case win::WM_MEASUREITEM:
    case win::WM_DELETEITEM:
    case win::WM_COMPAREITEM:
        // Owner-draw notices name the child by its id.
        if (Message.WParam && FHandle) {
            ReflectToChild(Message, win::GetDlgItem(FHandle, int(Message.WParam)));
            return;
        }
        DefaultHandler(Message);
        return;
    case win::WM_SETFOCUS: {
        DefaultHandler(Message);
        if (TCustomForm* Form = GetParentForm(this))
            Form->SetFocusedControl(this);
        return;
    }
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
    case win::WM_CHAR:
        DoKeyMessage(Message);
        return;
    case win::CN_KEYDOWN:
    case win::CN_SYSKEYDOWN:
        Message.Result = DoDialogKey(Message) ? 1 : 0;
        return;
    case win::CN_CHAR:
    case win::CN_SYSCHAR: {
        const bool WantsChars = (Perform(win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTCHARS) != 0;
        TCustomForm* Form = GetParentForm(this);
        Message.Result = 0;
        if (Form && (Message.Msg == win::CN_SYSCHAR || !WantsChars))
            Message.Result = Form->Perform(win::CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0 ? 1 : 0;
        return;
    }
    case win::CM_DIALOGKEY:
    case win::CM_DIALOGCHAR:
        Broadcast(Message);
        return;
    case win::CM_ENTER:
        DoEnter();
        return;
    case win::CM_EXIT:
        DoExit();
        return;
    case win::CM_RECREATEWND: {
        const bool HadFocus = Focused();
        DestroyHandle();
        if (FParent ? FParent->HandleAllocated() && GetVisible() : GetVisible())
            CreateHandle();
        if (HadFocus && FHandle && CanFocus())
            win::SetFocus(FHandle);
        return;
    }
    case win::CM_VISIBLECHANGED:
        UpdateShowing();
        if (GetVisible())
            Realign();
        return;
    case win::CM_ENABLEDCHANGED:
        if (FHandle)
            win::EnableWindow(FHandle, GetEnabled() ? win::TRUE : win::FALSE);
        inherited::Dispatch(Message);
        return;
    case win::CM_COLORCHANGED:
        FBrush->SetColor(GetColor());
        NotifyControls(win::CM_PARENTCOLORCHANGED);
        inherited::Dispatch(Message);
        return;
    case win::CM_FONTCHANGED:
        NotifyControls(win::CM_PARENTFONTCHANGED);
        inherited::Dispatch(Message);
        return;
    case win::CM_SHOWHINTCHANGED:
        NotifyControls(win::CM_PARENTSHOWHINTCHANGED);
        return;
    case win::CM_BIDIMODECHANGED:
        NotifyControls(win::CM_PARENTBIDIMODECHANGED);
        return;
    case win::CM_PARENTCOLORCHANGED:
    case win::CM_PARENTFONTCHANGED:
    case win::CM_PARENTSHOWHINTCHANGED:
    case win::CM_PARENTBIDIMODECHANGED:
    case win::CM_MOUSEENTER:
    case win::CM_MOUSELEAVE:
    case win::CM_HITTEST:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
    case win::WM_MOUSEMOVE:
    case win::WM_MOUSEWHEEL:
    case win::WM_CONTEXTMENU:
        inherited::Dispatch(Message);
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

void TWinControl::DoKeyMessage(TMessage& Message) {
    const std::weak_ptr<char> Alive = FAlive;
    if (Message.Msg == win::WM_CHAR) {
        char32_t Key = char32_t(Message.WParam);
        KeyPress(Key);
        if (Alive.expired())
            return;
        if (Key == 0)
            return;
        Message.WParam = Key;
        DefaultHandler(Message);
        return;
    }
    win::WORD Key = win::WORD(Message.WParam);
    const TShiftState Shift = KeyboardStateToShiftState();
    if (Message.Msg == win::WM_KEYDOWN || Message.Msg == win::WM_SYSKEYDOWN)
        KeyDown(Key, Shift);
    else
        KeyUp(Key, Shift);
    if (Alive.expired() || Key == 0)
        return;
    Message.WParam = Key;
    DefaultHandler(Message);
}

bool TWinControl::DoDialogKey(TMessage& Message) {
    const int Key = int(Message.WParam);
    win::LRESULT Mask = 0;
    switch (Key) {
    case win::VK_TAB:
        Mask = win::DLGC_WANTTAB;
        break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN:
        Mask = win::DLGC_WANTARROWS;
        break;
    case win::VK_RETURN:
    case win::VK_EXECUTE:
    case win::VK_ESCAPE:
    case win::VK_CANCEL:
        Mask = win::DLGC_WANTALLKEYS;
        break;
    default:
        return false;
    }
    if (Perform(win::CM_WANTSPECIALKEY, Message.WParam, Message.LParam) != 0)
        return false;
    if (Perform(win::WM_GETDLGCODE, 0, 0) & Mask)
        return false;
    TCustomForm* Form = GetParentForm(this);
    return Form && Form->Perform(win::CM_DIALOGKEY, Message.WParam, Message.LParam) != 0;
}

void TWinControl::KeyDown(win::WORD& AKey, TShiftState AShift) {
    if (OnKeyDown)
        OnKeyDown(this, AKey, AShift);
}

void TWinControl::KeyUp(win::WORD& AKey, TShiftState AShift) {
    if (OnKeyUp)
        OnKeyUp(this, AKey, AShift);
}

void TWinControl::KeyPress(char32_t& AKey) {
    if (OnKeyPress)
        OnKeyPress(this, AKey);
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

// --- children

TControl* TWinControl::GetControl(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetControlCount())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    const size_t I = size_t(AIndex);
    return I < FControls.size() ? FControls[I] : FWinControls[I - FControls.size()];
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
    for (const TControl* C = AControl; C; C = C->FParent)
        if (C == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->FParent == this)
        return;
    if (auto* W = dynamic_cast<TWinControl*>(AControl); W && W->ContainsControl(this))
        throw rtl::EInvalidOperation("A control cannot have one of its children as its parent");
    AControl->FParent = this;
    auto* Windowed = dynamic_cast<TWinControl*>(AControl);
    if (Windowed) {
        FWinControls.push_back(Windowed);
        FTabList.push_back(Windowed);
    } else {
        FControls.push_back(AControl);
    }
    if (AControl->FParentColor)
        AControl->Perform(win::CM_PARENTCOLORCHANGED, 0, 0);
    if (AControl->FParentFont)
        AControl->Perform(win::CM_PARENTFONTCHANGED, 0, 0);
    if (AControl->FParentShowHint)
        AControl->Perform(win::CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (AControl->FParentBiDiMode)
        AControl->Perform(win::CM_PARENTBIDIMODECHANGED, 0, 0);
    if (Windowed) {
        if (FHandle && Windowed->GetVisible())
            Windowed->CreateHandle();
    } else {
        AControl->Invalidate();
    }
    if (AControl->FAlign != alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->FParent != this)
        return;
    if (TCustomForm* Form = GetParentForm(this))
        Form->DefocusControl(AControl);
    if (GMouseControl && IsChildOf(GMouseControl, AControl))
        GMouseControl = nullptr;
    if (GCaptureControl && IsChildOf(GCaptureControl, AControl)) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
    }
    if (auto* Windowed = dynamic_cast<TWinControl*>(AControl)) {
        Windowed->DestroyHandle();
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), Windowed),
                           FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), Windowed), FTabList.end());
    } else {
        AControl->InvalidateControl(true);
        FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    }
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone)
        Realign();
}

TControl* TWinControl::ControlAtPos(const TPoint& APoint, bool AAllowDisabled, bool AAllowWinControls,
                                    bool AAllLevels) {
    auto Hit = [&](TControl* C) {
        if (!C->GetVisible() || (!AAllowDisabled && !C->GetEnabled()))
            return false;
        if (!C->GetBoundsRect().Contains(APoint))
            return false;
        const TPoint Local(APoint.X - C->FLeft, APoint.Y - C->FTop);
        return C->Perform(win::CM_HITTEST, 0, PointParam(Local)) != 0;
    };
    if (AAllowWinControls)
        for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
            if (Hit(*It)) {
                TWinControl* W = *It;
                if (AAllLevels) {
                    const TRect C = W->GetClientRect();
                    const TPoint O = W->GetClientOrigin();
                    const TPoint Mine = GetClientOrigin();
                    const TPoint Inner(APoint.X + Mine.X - O.X, APoint.Y + Mine.Y - O.Y);
                    if (C.Contains(Inner))
                        if (TControl* Deeper = W->ControlAtPos(Inner, AAllowDisabled, true, true))
                            return Deeper;
                }
                return W;
            }
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (Hit(*It))
            return *It;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    Children.reserve(size_t(Count));
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children) {
        if (!ContainsControl(C))
            continue;
        C->Perform(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(win::UINT AMsg) {
    TMessage M{AMsg, 0, 0, 0};
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children)
        if (ContainsControl(C)) {
            M.Result = 0;
            C->Perform(M);
        }
}

// --- painting

void TWinControl::PaintWindow(win::HDC) {}

void TWinControl::PaintHandler(win::HDC ADC) {
    bool HasChildren = false;
    for (TControl* C : FControls)
        if (C->GetVisible()) {
            HasChildren = true;
            break;
        }
    if (!HasChildren) {
        PaintWindow(ADC);
        return;
    }
    {
        TSavedDC Saved(ADC);
        for (TControl* C : FControls)
            if (C->GetVisible() && C->FControlStyle.Contains(csOpaque))
                gdi::ExcludeClipRect(ADC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
        PaintWindow(ADC);
    }
    PaintControls(ADC, nullptr);
}

void TWinControl::PaintControls(win::HDC ADC, TControl* AFirst) {
    auto Start = FControls.begin();
    if (AFirst) {
        Start = std::find(FControls.begin(), FControls.end(), AFirst);
        if (Start == FControls.end())
            Start = FControls.begin();
    }
    win::RECT Clip;
    const bool HasClip = gdi::GetClipBox(ADC, &Clip) != 0;
    const std::vector<TControl*> Children(Start, FControls.end());
    for (TControl* C : Children) {
        if (!ContainsControl(C) || !C->GetVisible() || C->FWidth <= 0 || C->FHeight <= 0)
            continue;
        if (HasClip) {
            const TRect B = C->GetBoundsRect();
            if (B.Right <= Clip.left || B.Left >= Clip.right || B.Bottom <= Clip.top || B.Top >= Clip.bottom)
                continue;
        }
        TSavedDC Saved(ADC);
        gdi::OffsetWindowOrgEx(ADC, -C->FLeft, -C->FTop, nullptr);
        gdi::IntersectClipRect(ADC, 0, 0, C->FWidth, C->FHeight);
        C->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(ADC), 0);
    }
}

void TWinControl::PaintTo(win::HDC ADC, int X, int Y) {
    HandleNeeded();
    FControlState.Include(csPaintCopy);
    struct TReset {
        TControlState& State;
        ~TReset() { State.Exclude(csPaintCopy); }
    } Reset{FControlState};
    TSavedDC Saved(ADC);
    gdi::OffsetWindowOrgEx(ADC, -X, -Y, nullptr);
    gdi::IntersectClipRect(ADC, 0, 0, GetWidth(), GetHeight());
    // The frame, drawn by the default window procedure exactly as on screen.
    Perform(win::WM_PRINT, reinterpret_cast<win::WPARAM>(ADC), win::PRF_NONCLIENT);
    win::POINT Client{0, 0};
    win::RECT Window;
    win::ClientToScreen(FHandle, &Client);
    win::GetWindowRect(FHandle, &Window);
    const int DX = Client.x - Window.left;
    const int DY = Client.y - Window.top;
    const TRect R = GetClientRect();
    gdi::OffsetWindowOrgEx(ADC, -DX, -DY, nullptr);
    gdi::IntersectClipRect(ADC, 0, 0, R.Width(), R.Height());
    Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(ADC), 0);
    Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(ADC), 0);
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* C : Children)
        if (ContainsControl(C) && C->GetVisible())
            C->PaintTo(ADC, C->FLeft, C->FTop);
}

void TWinControl::Invalidate() {
    if (FHandle)
        win::InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? win::FALSE : win::TRUE);
}

void TWinControl::Update() {
    if (FHandle)
        win::UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    if (!FHandle)
        return;
    Invalidate();
    Update();
}

// --- geometry and alignment

void TWinControl::ClientFrameInsets(int& ALeft, int& ATop, int& ARight, int& ABottom) {
    TCreateParams Params;
    CreateParams(Params);
    win::RECT R{0, 0, 0, 0};
    win::AdjustWindowRectEx(&R, Params.Style, win::FALSE, Params.ExStyle);
    ALeft = -R.left;
    ATop = -R.top;
    ARight = R.right;
    ABottom = R.bottom;
}

TRect TWinControl::GetClientRect() {
    if (FHandle) {
        win::RECT R;
        win::GetClientRect(FHandle, &R);
        return R;
    }
    int L, T, R, B;
    ClientFrameInsets(L, T, R, B);
    return Rect(0, 0, std::max(GetWidth() - L - R, 0), std::max(GetHeight() - T - B, 0));
}

TPoint TWinControl::GetClientOrigin() {
    if (FHandle) {
        win::POINT P{0, 0};
        win::ClientToScreen(FHandle, &P);
        return P;
    }
    int L, T, R, B;
    ClientFrameInsets(L, T, R, B);
    const TPoint O = inherited::GetClientOrigin();
    return TPoint(O.X + L, O.Y + T);
}

void TWinControl::UpdateBounds() {
    if (!FHandle)
        return;
    win::RECT R;
    win::GetWindowRect(FHandle, &R);
    win::POINT P[2] = {{R.left, R.top}, {R.right, R.bottom}};
    if (const win::HWND ParentWnd = win::GetParent(FHandle);
        ParentWnd && (win::GetWindowLongPtr(FHandle, win::GWL_STYLE) & win::WS_CHILD))
        win::MapWindowPoints(nullptr, ParentWnd, P, 2);
    UpdateBoundsFields(P[0].x, P[0].y, P[1].x - P[0].x, P[1].y - P[0].y);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int W = std::max(AWidth, 0);
    int H = std::max(AHeight, 0);
    GetConstraints()->Apply(W, H);
    if ((W != GetWidth() || H != GetHeight()) && !CanResize(W, H)) {
        W = GetWidth();
        H = GetHeight();
    }
    if (ALeft == GetLeft() && ATop == GetTop() && W == GetWidth() && H == GetHeight())
        return;
    const bool Sized = W != GetWidth() || H != GetHeight();
    if (FHandle) {
        // WM_WINDOWPOSCHANGED brings the fields up to date, and WM_SIZE realigns the children.
        win::SetWindowPos(FHandle, nullptr, ALeft, ATop, W, H, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        UpdateBoundsFields(ALeft, ATop, W, H);
    } else {
        UpdateBoundsFields(ALeft, ATop, W, H);
        if (Sized)
            Realign();
    }
    RequestAlign();
}

void TWinControl::DisableAlign() {
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign() {
    if (FAlignLevel > 0 || GetComponentState().Contains(rtl::csLoading) ||
        GetComponentState().Contains(rtl::csDestroying) || FControlState.Contains(csAligning)) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    FControlState.Include(csAligning);
    struct TReset {
        TControlState& State;
        ~TReset() { State.Exclude(csAligning); }
    } Reset{FControlState};
    TRect R = GetClientRect();
    AdjustClientRect(R);
    AlignControls(nullptr, R);
}

void TWinControl::AdjustClientRect(TRect& ARect) {
    ARect.Left += FPadding->GetLeft();
    ARect.Top += FPadding->GetTop();
    ARect.Right -= FPadding->GetRight();
    ARect.Bottom -= FPadding->GetBottom();
}

void TWinControl::AnchorChildren(int ADeltaWidth, int ADeltaHeight) {
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children) {
        if (C->FAlign != alNone || !ContainsControl(C))
            continue;
        int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
        if (C->FAnchors.Contains(akRight)) {
            if (C->FAnchors.Contains(akLeft))
                W += ADeltaWidth;
            else
                L += ADeltaWidth;
        }
        if (C->FAnchors.Contains(akBottom)) {
            if (C->FAnchors.Contains(akTop))
                H += ADeltaHeight;
            else
                T += ADeltaHeight;
        }
        C->SetBounds(L, T, W, H);
    }
}

void TWinControl::AlignControls(TControl*, TRect& ARect) {
    const TRect Client = GetClientRect();
    if (FAlignedWidth >= 0 && (Client.Width() != FAlignedWidth || Client.Height() != FAlignedHeight))
        AnchorChildren(Client.Width() - FAlignedWidth, Client.Height() - FAlignedHeight);
    FAlignedWidth = Client.Width();
    FAlignedHeight = Client.Height();

    for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> List;
        const int Count = GetControlCount();
        for (int I = 0; I < Count; ++I) {
            TControl* C = GetControl(I);
            if (C->FAlign == Align && C->GetVisible())
                List.push_back(C);
        }
        auto Key = [Align](const TControl* C) {
            switch (Align) {
            case alTop:
                return C->FTop;
            case alBottom:
                return -(C->FTop + C->FHeight);
            case alLeft:
                return C->FLeft;
            case alRight:
                return -(C->FLeft + C->FWidth);
            default:
                return 0;
            }
        };
        std::stable_sort(List.begin(), List.end(),
                         [&](const TControl* A, const TControl* B) { return Key(A) < Key(B); });
        for (TControl* C : List) {
            if (!ContainsControl(C))
                continue;
            const int Width = std::max(ARect.Width(), 0);
            const int Height = std::max(ARect.Height(), 0);
            switch (Align) {
            case alTop:
                C->SetBounds(ARect.Left, ARect.Top, Width, C->FHeight);
                ARect.Top += C->FHeight;
                break;
            case alBottom:
                C->SetBounds(ARect.Left, ARect.Bottom - C->FHeight, Width, C->FHeight);
                ARect.Bottom -= C->FHeight;
                break;
            case alLeft:
                C->SetBounds(ARect.Left, ARect.Top, C->FWidth, Height);
                ARect.Left += C->FWidth;
                break;
            case alRight:
                C->SetBounds(ARect.Right - C->FWidth, ARect.Top, C->FWidth, Height);
                ARect.Right -= C->FWidth;
                break;
            default:
                C->SetBounds(ARect.Left, ARect.Top, Width, Height);
                break;
            }
        }
    }
}

void TWinControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    DisableAlign();
    struct TEnable {
        TWinControl* Control;
        ~TEnable() { Control->EnableAlign(); }
    } Enable{this};
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children)
        C->ChangeScale(AM, AD, AIsDpiChange);
}

void TWinControl::Loaded() {
    inherited::Loaded();
    if (FTabOrder >= 0) {
        const int Wanted = FTabOrder;
        FTabOrder = -1;
        SetTabOrder(Wanted);
    }
    Realign();
}

// --- visibility

bool TWinControl::Showing() const {
    return FHandle && win::IsWindowVisible(FHandle);
}

void TWinControl::UpdateShowing() {
    if (GetVisible()) {
        if (FParent && FParent->FHandle) {
            if (!FHandle)
                CreateHandle();
            else
                win::ShowWindow(FHandle, win::SW_SHOWNA);
        }
    } else if (FHandle) {
        win::ShowWindow(FHandle, win::SW_HIDE);
    }
}

// --- focus and tabbing

bool TWinControl::Focused() const {
    return FHandle && win::GetFocus() == FHandle;
}

void TWinControl::ShowControl(TControl*) {
    if (GetParent())
        GetParent()->ShowControl(this);
}

bool TWinControl::CanFocus() {
    TCustomForm* Form = GetParentForm(this);
    const TWinControl* Stop = Form ? static_cast<TWinControl*>(Form) : nullptr;
    for (const TWinControl* C = this; C && C != Stop; C = C->FParent)
        if (!C->GetVisible() || !C->GetEnabled())
            return false;
    if (Form && (!Form->GetEnabled()))
        return false;
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this) {
        Form->FocusControl(this);
        return;
    }
    if (!CanFocus())
        throw rtl::EInvalidOperation("Cannot focus a disabled or invisible window");
    if (Form)
        Form->FocusControl(this);
    else
        win::SetFocus(GetHandle());
}

int TWinControl::GetTabOrder() const {
    if (!FParent)
        return -1;
    const auto& List = FParent->FTabList;
    const auto It = std::find(List.begin(), List.end(), this);
    return It == List.end() ? -1 : int(It - List.begin());
}

void TWinControl::SetTabOrder(int AValue) {
    if (GetComponentState().Contains(rtl::csLoading)) {
        FTabOrder = AValue;
        return;
    }
    if (!FParent)
        return;
    auto& List = FParent->FTabList;
    const auto It = std::find(List.begin(), List.end(), this);
    if (It == List.end())
        return;
    List.erase(It);
    const int Index = std::clamp(AValue, 0, int(List.size()));
    List.insert(List.begin() + Index, this);
}

void TWinControl::SetTabStop(bool AValue) {
    if (FTabStop == AValue)
        return;
    FTabStop = AValue;
    if (FHandle) {
        const win::LONG_PTR Style = win::GetWindowLongPtr(FHandle, win::GWL_STYLE);
        win::SetWindowLongPtr(FHandle, win::GWL_STYLE,
                              AValue ? (Style | win::WS_TABSTOP) : (Style & ~win::LONG_PTR(win::WS_TABSTOP)));
    }
    Perform(win::CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& AList) {
    for (TWinControl* C : FTabList) {
        AList.push_back(C);
        C->GetTabOrderList(AList);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop,
                                          bool ACheckParent) {
    std::vector<TWinControl*> List;
    GetTabOrderList(List);
    if (List.empty())
        return nullptr;
    const int Count = int(List.size());
    int Start = ACurrent ? int(std::find(List.begin(), List.end(), ACurrent) - List.begin()) : Count;
    if (Start == Count)
        Start = AGoForward ? Count - 1 : 0;
    int I = Start;
    for (int Step = 0; Step < Count; ++Step) {
        I = AGoForward ? (I + 1) % Count : (I - 1 + Count) % Count;
        TWinControl* C = List[size_t(I)];
        if (C == ACurrent)
            continue;
        if (C->CanFocus() && (!ACheckTabStop || C->FTabStop) && (!ACheckParent || C->FParent == this))
            return C;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop) {
    if (TWinControl* C = FindNextControl(ACurrent, AGoForward, ACheckTabStop, !ACheckTabStop))
        C->SetFocus();
}

// --- streamed settings

void TWinControl::SetDoubleBuffered(bool AValue) {
    FParentDoubleBuffered = false;
    FDoubleBuffered = AValue;
}

void TWinControl::SetParentDoubleBuffered(bool AValue) {
    FParentDoubleBuffered = AValue;
    if (AValue && GetParent())
        FDoubleBuffered = GetParent()->FDoubleBuffered;
}

void TWinControl::SetParentBackground(bool AValue) {
    if (AValue)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TControlCanvas

RTL_DESCRIBE(TControlCanvas, B) {}

TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* AControl) {
    if (FControl == AControl)
        return;
    FreeHandle();
    FControl = AControl;
}

void TControlCanvas::FreeHandle() {
    if (!FDeviceContext)
        return;
    SetHandle(nullptr);
    win::ReleaseDC(FWindow, FDeviceContext);
    FDeviceContext = nullptr;
    FWindow = nullptr;
    auto& List = CanvasesWithDC();
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

void TControlCanvas::CreateHandle() {
    if (!FControl)
        return;
    TWinControl* Window = dynamic_cast<TWinControl*>(FControl);
    const bool Windowless = Window == nullptr;
    if (Windowless)
        Window = FControl->GetParent();
    if (!Window)
        return;
    const win::HWND Wnd = Window->GetHandle();
    const win::HDC DC = win::GetDC(Wnd);
    if (!DC)
        return;
    if (Windowless) {
        gdi::OffsetWindowOrgEx(DC, -FControl->GetLeft(), -FControl->GetTop(), nullptr);
        gdi::IntersectClipRect(DC, 0, 0, FControl->GetWidth(), FControl->GetHeight());
    }
    FDeviceContext = DC;
    FWindow = Wnd;
    SetHandle(DC);
    CanvasesWithDC().push_back(this);
}

// ---------------------------------------------------------------------------------------------
// TCustomControl, TGraphicControl

RTL_DESCRIBE(TCustomControl, B) {}

TCustomControl::TCustomControl(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
    FCanvas->SetControl(nullptr);
}

void TCustomControl::PaintWindow(win::HDC ADC) {
    TCanvasOnDC OnDC(FCanvas.get(), ADC);
    Paint();
}

RTL_DESCRIBE(TGraphicControl, B) {}

TGraphicControl::TGraphicControl(rtl::TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
    FCanvas->SetControl(nullptr);
}

void TGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == win::WM_PAINT) {
        if (Message.WParam && !GetComponentState().Contains(rtl::csDestroying)) {
            TCanvasOnDC OnDC(FCanvas.get(), reinterpret_cast<win::HDC>(Message.WParam));
            Paint();
        }
        return;
    }
    inherited::Dispatch(Message);
}

} // namespace vcl

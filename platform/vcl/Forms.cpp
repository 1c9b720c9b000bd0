// platform/vcl/Forms.cpp: forms, the application object with its message loop, and the screen
#include "platform/vcl/Forms.h"

#include "platform/d3d10/SurfaceProvider.h"
#include "platform/gdi/QtRuntime.h"
#include "platform/rtl/Packages.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Thread.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/HintWindow.h"
#include "platform/win/Backend.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SystemMetrics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace vcl {

namespace {

// Implements top-level forms, the application object with its message loop, and the screen that
// tracks forms and focus. The application and the screen are singletons held in GApplication and
// GScreen; they are created on first use or at unit initialization and freed at finalization,
// application first. Each form adds itself to the screen's FForms on construction and removes
// itself on destruction, reads its text resource in AfterConstruction, and is shown through
// CM_VISIBLECHANGED or Loaded. Focus changes pass through SetFocusedControl, which also updates
// the screen's active form and control. TApplication::HandleMessage runs synchronized calls, then
// one queued message through hint, hook and key handling before translation and dispatch, idling
// when the queue is empty; ShowModal and Run both drive that same loop.
TApplication* GApplication = nullptr;
TScreen* GScreen = nullptr;

// Every control inside AParent, depth first.
void ForEachControl(TWinControl* AParent, const std::function<void(TControl*)>& AFunction) {
    // The children are copied first because AFunction may add, remove or reorder controls, which
    // would shift the indices of a live loop.
    std::vector<TControl*> Children;
    for (int I = 0; I < AParent->GetControlCount(); ++I)
        Children.push_back(AParent->GetControl(I));
    for (TControl* C : Children) {
        // A control that an earlier callback moved or freed is no longer in AParent and is
        // skipped, together with its subtree.
        if (!AParent->ContainsControl(C))
            continue;
        AFunction(C);
        if (auto* W = dynamic_cast<TWinControl*>(C))
            ForEachControl(W, AFunction);
    }
}

// True when AInner is AOuter or lies below it on AInner's parent chain. A null AInner gives false.
bool Contains(TControl* AOuter, TControl* AInner) {
    for (TControl* C = AInner; C; C = C->GetParent())
        if (C == AOuter)
            return true;
    return false;
}

// Before packages unload at shut-down: forms holding components of a package's classes must go while
// the package's code is mapped. Without packages the forms go with the application, after the units.
void FreeApplicationForms() {
    // Frees every component the application owns; forms made by CreateFormInstance are created
    // with the application as their owner.
    if (GApplication)
        GApplication->DestroyComponents();
}

// The surface provider is set before any form exists. Forms would create the screen lazily anyway,
// but creating both singletons here puts them in place before any form is constructed.
void InitializeUnit() {
    // Swap chains find window pixels through the window system's provider.
    d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
    Application();
    Screen();
    rtl::AddPackageShutDownProc(&FreeApplicationForms);
}

void FinalizeUnit() {
    // The shutdown hook is removed first so it cannot run against an application that is about to
    // be freed.
    rtl::RemovePackageShutDownProc(&FreeApplicationForms);
    // The application goes before the screen: its destructor frees the forms, which still need
    // GScreen to unregister. Once GScreen is nil, any later form destructor skips the screen
    // entirely.
    rtl::FreeAndNil(GApplication);
    rtl::FreeAndNil(GScreen);
    d3d::SetSurfaceProvider(nullptr);
}

const rtl::TUnitRegistration Registration("Forms", {}, InitializeUnit, FinalizeUnit);

} // namespace

// Lazily creates the application with no owner. FinalizeUnit is what frees it.
TApplication* Application() {
    if (!GApplication)
        GApplication = rtl::Create<TApplication>(nullptr);
    return GApplication;
}

TScreen* Screen() {
    if (!GScreen)
        GScreen = rtl::Create<TScreen>(nullptr);
    return GScreen;
}

// Walks up the parent chain. With ATopForm false it returns the nearest form; with true, the
// outermost one. For example, for a button on form B embedded in form A, false gives B and true
// gives A. A null control or a chain with no form gives null.
TCustomForm* GetParentForm(TControl* AControl, bool ATopForm) {
    TCustomForm* Found = nullptr;
    for (TControl* C = AControl; C; C = C->GetParent())
        if (C->Is<TCustomForm>()) {
            Found = static_cast<TCustomForm*>(C);
            if (!ATopForm)
                return Found;
        }
    return Found;
}

// Only the first single '&' counts, and "&&" is a literal ampersand that is skipped. The character
// after it is compared case-insensitively with the low byte of AKey. For example, "Save &As" with
// key 0x41 gives true, "R&&D" gives false, and a trailing '&' is never looked at.
bool IsAccel(win::WORD AKey, const std::string& ACaption) {
    for (size_t I = 0; I + 1 < ACaption.size(); ++I) {
        if (ACaption[I] != '&')
            continue;
        if (ACaption[I + 1] == '&') {
            ++I;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(ACaption[I + 1])) ==
               std::toupper(static_cast<int>(AKey & 0xFF));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

RTL_DESCRIBE(TCustomForm, B) {
    // Exposes the form's public properties through their getters and setters, and its events
    // directly as fields.
    B.Public("ActiveControl", &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl)
        .Public("BorderIcons", &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons)
        .Public("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle)
        .Public("FormStyle", &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle)
        .Public("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview)
        .Public("OldCreateOrder", &TCustomForm::GetOldCreateOrder, &TCustomForm::SetOldCreateOrder)
        .Public("PixelsPerInch", &TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch)
        .Public("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition)
        .Public("TextHeight", &TCustomForm::GetTextHeight, &TCustomForm::SetTextHeight)
        .Public("WindowState", &TCustomForm::GetWindowState, &TCustomForm::SetWindowState)
        .Public("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate)
        .Public("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose)
        .Public("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery)
        .Public("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate)
        .Public("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate)
        .Public("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy)
        .Public("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide)
        .Public("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
}

// A form starts hidden, 320 by 240, and in fsCreating until AfterConstruction ends. Registering
// with Screen() creates the screen if it does not exist yet.
TCustomForm::TCustomForm(rtl::TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    FFormState.Include(fsCreating);
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Screen()->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
    // GScreen is already nil when forms are freed after unit finalization, so the screen is only
    // touched while it exists.
    if (GScreen) {
        auto& Forms = GScreen->FForms;
        Forms.erase(std::remove(Forms.begin(), Forms.end(), this), Forms.end());
        if (GScreen->FActiveForm == this) {
            GScreen->FActiveForm = nullptr;
            GScreen->FActiveControl = nullptr;
        }
    }
}

// The resource is read before fsCreating is cleared and before OnCreate fires, so OnCreate sees
// the components from the text. The resource search stops below TForm for TForm descendants and
// below TCustomForm otherwise.
void TCustomForm::AfterConstruction() {
    inherited::AfterConstruction();
    InitInheritedComponent(this, Is<TForm>() ? TForm::StaticClassInfo() : TCustomForm::StaticClassInfo());
    FFormState.Exclude(fsCreating);
    DoCreate();
}

void TCustomForm::BeforeDestruction() {
    // Not by csDestroying: an owner going away marks its components before it frees them.
    if (!FDestroyNotified) {
        // The flag makes OnDestroy fire at most once for each form.
        FDestroyNotified = true;
        DoDestroy();
    }
    inherited::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& AAction) {
    if (OnClose)
        OnClose(this, AAction);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

// An embedded form, one with a parent, keeps the control parameters unchanged. A top-level form
// replaces its style bits completely. For example, bsDialog with biSystemMenu gives WS_POPUP,
// WS_CAPTION and WS_SYSMENU with no minimize or maximize box. bsNone never gets a system menu.
void TCustomForm::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    if (GetParent())
        return;
    AParams.Style = win::WS_CLIPCHILDREN;
    AParams.ExStyle = 0;
    AParams.WndParent = nullptr;
    // A default position is the desktop's to choose; only designed and centred ones are asked for.
    if (!FPositioned && (FPosition == poDefault || FPosition == poDefaultPosOnly) &&
        !GetComponentState().Contains(rtl::csDesigning)) {
        AParams.X = win::CW_USEDEFAULT;
        AParams.Y = win::CW_USEDEFAULT;
    }
    bool Caption = true;
    switch (FBorderStyle) {
    case bsNone:
        AParams.Style |= win::WS_POPUP;
        Caption = false;
        break;
    case bsSingle:
        AParams.Style |= win::WS_CAPTION;
        break;
    case bsSizeable:
        AParams.Style |= win::WS_CAPTION | win::WS_THICKFRAME;
        break;
    case bsDialog:
        AParams.Style |= win::WS_POPUP | win::WS_CAPTION;
        AParams.ExStyle |= win::WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        AParams.Style |= win::WS_CAPTION;
        AParams.ExStyle |= win::WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        AParams.Style |= win::WS_CAPTION | win::WS_THICKFRAME;
        AParams.ExStyle |= win::WS_EX_TOOLWINDOW;
        break;
    }
    if (Caption && FBorderIcons.Contains(biSystemMenu)) {
        AParams.Style |= win::WS_SYSMENU;
        // Minimize and maximize boxes are only offered for bsSingle and bsSizeable.
        if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
            if (FBorderIcons.Contains(biMinimize))
                AParams.Style |= win::WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(biMaximize))
                AParams.Style |= win::WS_MAXIMIZEBOX;
        }
    }
    if (FFormStyle == fsStayOnTop)
        AParams.ExStyle |= win::WS_EX_TOPMOST;
    if (!GetEnabled())
        AParams.Style |= win::WS_DISABLED;
    AParams.WindowClass.style = win::CS_DBLCLKS;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    // Border style bits are fixed when the window is created, so changing them needs a new window.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons AValue) {
    if (FBorderIcons == AValue)
        return;
    FBorderIcons = AValue;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle AValue) {
    // MDI styles are rejected before the equality test, so assigning an MDI style always throws.
    if (AValue == fsMDIForm || AValue == fsMDIChild)
        throw rtl::EInvalidOperation("MDI forms are not supported");
    if (FFormStyle == AValue)
        return;
    FFormStyle = AValue;
    // The topmost flag is changed on the existing window with SetWindowPos, so no recreation is
    // needed.
    if (HandleAllocated())
        win::SetWindowPos(GetHandle(), AValue == fsStayOnTop ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0,
                          0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState AValue) {
    if (FWindowState == AValue)
        return;
    FWindowState = AValue;
    // A form without a handle, or one that is hidden, takes the state when ShowWindowNow shows it.
    if (HandleAllocated() && GetVisible())
        win::ShowWindow(GetHandle(), AValue == wsMaximized   ? win::SW_SHOWMAXIMIZED
                                     : AValue == wsMinimized ? win::SW_MINIMIZE
                                                             : win::SW_RESTORE);
}

// Runs once per form. Because FPositioned is set even for positions that do not move the form, a
// later CreateParams stops asking for CW_USEDEFAULT. It centres on the main form, or for
// poOwnerFormCenter on an owning form, and falls back to the screen when that target is missing,
// hidden or this form. For example, a 320x240 form on a 1920x1080 screen lands at 800,420, and a
// 2000-wide form is clamped to X 0.
void TCustomForm::ApplyPosition() {
    if (FPositioned)
        return;
    FPositioned = true;
    TCustomForm* Center = nullptr;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
        Center = Application()->GetMainForm();
        if (FPosition == poOwnerFormCenter && GetOwner() && GetOwner()->Is<TCustomForm>())
            Center = static_cast<TCustomForm*>(GetOwner());
        if (Center == this || (Center && !Center->GetVisible()))
            Center = nullptr;
        break;
    default:
        return;
    }
    int X, Y;
    if (Center) {
        X = Center->GetLeft() + (Center->GetWidth() - GetWidth()) / 2;
        Y = Center->GetTop() + (Center->GetHeight() - GetHeight()) / 2;
    } else {
        X = (Screen()->GetWidth() - GetWidth()) / 2;
        Y = (Screen()->GetHeight() - GetHeight()) / 2;
    }
    SetBounds(std::max(X, 0), std::max(Y, 0), GetWidth(), GetHeight());
}

// OnShow runs first and may hide the form again. Handles and position are settled before
// ShowWindow, so the window first appears in its final place.
void TCustomForm::ShowWindowNow() {
    DoShow();
    if (!GetVisible())
        return; // OnShow hid it again
    HandleNeeded();
    // Children placed while the form had a window but did not show it have none yet.
    CreateChildHandles();
    ApplyPosition();
    FFormState.Include(fsVisible);
    int Command = win::SW_SHOW;
    if (FWindowState == wsMaximized)
        Command = win::SW_SHOWMAXIMIZED;
    else if (FWindowState == wsMinimized)
        Command = win::SW_SHOWMINIMIZED;
    win::ShowWindow(GetHandle(), Command);
}

void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case win::CM_VISIBLECHANGED:
        // An embedded form behaves like any other control.
        if (GetParent()) {
            inherited::Dispatch(Message);
            return;
        }
        // While loading, the change is ignored; Loaded shows the form once reading ends.
        if (GetComponentState().Contains(rtl::csLoading))
            return; // shown once loaded
        if (GetVisible()) {
            ShowWindowNow();
        } else {
            FFormState.Exclude(fsVisible);
            DoHide();
            if (HandleAllocated())
                win::ShowWindow(GetHandle(), win::SW_HIDE);
        }
        return;
    case win::WM_FONTCHANGE: {
        // Only top-level windows hear of new fonts; controls that list fonts need it too. Handles
        // first: a handler may destroy controls on the way.
        inherited::Dispatch(Message);
        std::vector<win::HWND> Windows;
        ForEachControl(this, [&](TControl* C) {
            if (auto* W = dynamic_cast<TWinControl*>(C); W && W->HandleAllocated())
                Windows.push_back(W->GetHandle());
        });
        for (win::HWND Wnd : Windows)
            if (win::IsWindow(Wnd))
                win::SendMessage(Wnd, win::WM_FONTCHANGE, 0, 0);
        return;
    }
    case win::WM_CLOSE:
        // Routing WM_CLOSE through Close lets OnCloseQuery and OnClose decide, instead of having
        // the default handling destroy the window.
        Close();
        return;
    case win::WM_DESTROY:
        inherited::Dispatch(Message);
        // The window went without the form asking for it (the desktop destroyed it): with the main
        // form's window gone, the program has nothing left to run for.
        if (!GetParent() && Application()->GetMainForm() == this &&
            !GetControlState().Contains(csDestroyingHandle) &&
            !GetComponentState().Contains(rtl::csDestroying))
            Application()->Terminate();
        return;
    case win::CM_RELEASE:
        // CM_RELEASE is posted by Release, so the form is freed only once the loop reaches that
        // message.
        Free();
        return;
    case win::WM_ACTIVATE: {
        // The low word of WParam is the activation state; WA_INACTIVE means the window is losing
        // activation.
        const bool Active = win::LOWORD(Message.WParam) != win::WA_INACTIVE;
        FActive = Active;
        if (Active) {
            if (GScreen)
                GScreen->FActiveForm = this;
            ActivateFocus();
            // Default handling runs only when no active control ended up with the focus.
            if (!FActiveControl || !FActiveControl->Focused())
                DefaultHandler(Message);
            Activate();
        } else {
            Deactivate();
        }
        return;
    }
    case win::CM_FOCUSCHANGED: {
        // Each control in the form gets the notice, with Result reset before each one so one
        // control's answer does not carry over to the next.
        TMessage Notice = Message;
        ForEachControl(this, [&](TControl* C) {
            Notice.Result = 0;
            C->Perform(Notice);
        });
        return;
    }
    case win::CM_DIALOGKEY: {
        // Alt or Ctrl chords are left to the inherited handling.
        const bool Modified = win::GetKeyState(win::VK_MENU) < 0 || win::GetKeyState(win::VK_CONTROL) < 0;
        if (!Modified) {
            switch (int(Message.WParam)) {
            case win::VK_TAB:
                // Tab walks the whole form's tab order, going backwards while Shift is down.
                SelectNext(FActiveControl, win::GetKeyState(win::VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            case win::VK_LEFT:
            case win::VK_RIGHT:
            case win::VK_UP:
            case win::VK_DOWN:
                if (FActiveControl && FActiveControl->GetParent()) {
                    const bool Forward = Message.WParam == win::WPARAM(win::VK_RIGHT) ||
                                         Message.WParam == win::WPARAM(win::VK_DOWN);
                    // Arrow keys move only among the siblings under the active control's parent.
                    // Right and Down move forward, Left and Up move back.
                    FActiveControl->GetParent()->SelectNext(FActiveControl, Forward, false);
                    Message.Result = 1;
                    return;
                }
                break;
            default:
                break;
            }
        }
        inherited::Dispatch(Message);
        return;
    }
    default:
        inherited::Dispatch(Message);
        return;
    }
}

// With no active control, the first control found in tab order is chosen. It is focused only if it
// can take the focus.
void TCustomForm::ActivateFocus() {
    if (!FActiveControl)
        FActiveControl = FindNextControl(nullptr, true, true, false);
    if (FActiveControl && FActiveControl->CanFocus())
        win::SetFocus(FActiveControl->GetHandle());
}

// In the pbChild stage nothing is painted and false is returned. In the other stages the form's
// own background is erased into ADC by sending itself WM_ERASEBKGND.
bool TCustomForm::PaintChildBackground(TControl*, win::HDC ADC, TParentBackgroundStage AStage) {
    if (AStage == pbChild)
        return false;
    Perform(win::WM_ERASEBKGND, win::WPARAM(ADC), 0);
    return true;
}

void TCustomForm::Loaded() {
    inherited::Loaded();
    // A visible top-level form is shown here, because CM_VISIBLECHANGED was ignored while it was
    // loading.
    if (!GetParent() && GetVisible())
        ShowWindowNow();
}

void TCustomForm::SetActiveControl(TWinControl* AValue) {
    // While loading, the value is only stored, since the control may not be able to take the focus
    // yet. A non-null value outside loading goes through FocusControl, which throws if the control
    // cannot be focused.
    if (GetComponentState().Contains(rtl::csLoading) || !AValue) {
        FActiveControl = AValue;
        // Clearing it on a shown form takes the focus off the control onto the form, so the control
        // hears of it (OnExit) and may take the focus back.
        if (!AValue && !GetComponentState().Contains(rtl::csLoading) && HandleAllocated() && GetVisible()) {
            const win::HWND Focus = win::GetFocus();
            if (Focus && Focus != GetHandle() && win::IsChild(GetHandle(), Focus))
                win::SetFocus(GetHandle());
        }
        return;
    }
    FocusControl(AValue);
}

// The form itself is never stored as its own active control. On a hidden or handle-less form, the
// focus moves later when ActivateFocus runs on activation.
void TCustomForm::FocusControl(TWinControl* AControl) {
    if (!AControl)
        return;
    if (!AControl->CanFocus())
        throw rtl::EInvalidOperation("Cannot focus a disabled or invisible window");
    if (AControl != this)
        FActiveControl = AControl;
    if (HandleAllocated() && GetVisible())
        win::SetFocus(AControl->GetHandle());
}

// Steps run in this order: store the new control, update the screen's active form and control,
// broadcast CM_FOCUSCHANGED with the new control in LParam, then send CM_EXIT to the old control
// and CM_ENTER to the new one.
void TCustomForm::SetFocusedControl(TWinControl* AControl) {
    TWinControl* Old = FFocusedControl;
    if (Old == AControl)
        return;
    FFocusedControl = AControl;
    if (AControl != this)
        FActiveControl = AControl;
    if (GScreen) {
        GScreen->FActiveForm = this;
        GScreen->FActiveControl = AControl;
    }
    Perform(win::CM_FOCUSCHANGED, 0, reinterpret_cast<win::LPARAM>(AControl));
    // Handlers may move the focus again or free controls; only send to controls still in place.
    if (Old && FFocusedControl == AControl && Contains(this, Old))
        Old->Perform(win::CM_EXIT, 0, 0);
    if (AControl && FFocusedControl == AControl)
        AControl->Perform(win::CM_ENTER, 0, 0);
}

// Clears every reference held by the form or the screen that points to AControl or to anything
// inside it. This keeps the form and screen from pointing at controls being removed.
void TCustomForm::DefocusControl(TControl* AControl) {
    if (FActiveControl && Contains(AControl, FActiveControl))
        FActiveControl = nullptr;
    if (FFocusedControl && Contains(AControl, FFocusedControl))
        FFocusedControl = nullptr;
    if (GScreen && GScreen->FActiveControl && Contains(AControl, GScreen->FActiveControl))
        GScreen->FActiveControl = nullptr;
}

// With no handler, closing is allowed.
bool TCustomForm::CloseQuery() {
    bool CanClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, CanClose);
    return CanClose;
}

void TCustomForm::Close() {
    // A modal form only sets its result here; the loop in ShowModal then asks CloseModal whether
    // it may close.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction Action = caHide;
    DoClose(Action);
    if (Action == caNone)
        return;
    // Closing the main form ends the application, whatever the action, unless the action is
    // caNone. Any other action that is not caHide or caMinimize frees the form through Release.
    if (Application()->GetMainForm() == this)
        Application()->Terminate();
    else if (Action == caHide)
        Hide();
    else if (Action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// If OnCloseQuery refuses, or OnClose sets caNone, the modal result goes back to mrNone and the
// modal loop keeps running. Otherwise the form stays alive and is hidden by the exit guard in
// ShowModal.
void TCustomForm::CloseModal() {
    TCloseAction Action = caNone;
    if (CloseQuery()) {
        Action = caHide;
        DoClose(Action);
    }
    if (Action == caNone)
        FModalResult = mrNone;
}

TModalResult TCustomForm::ShowModal() {
    // Only a hidden, enabled, top-level form that is not already modal can be shown modally.
    if (GetVisible() || !GetEnabled() || FFormState.Contains(fsModal) || GetParent())
        throw rtl::EInvalidOperation("Cannot make a visible window modal");
    win::ReleaseCapture();
    FFormState.Include(fsModal);
    // Every other enabled top-level form stops taking input while this one runs.
    std::vector<TCustomForm*> Disabled;
    for (TCustomForm* F : Screen()->FForms)
        if (F != this && F->HandleAllocated() && !F->GetParent() && win::IsWindowEnabled(F->GetHandle())) {
            win::EnableWindow(F->GetHandle(), win::FALSE);
            Disabled.push_back(F);
        }
    TApplication* App = Application();
    ++App->FModalLevel;
    // The guard undoes the modal setup even when the loop throws. Forms freed during the modal run
    // are no longer in FForms and are skipped.
    const rtl::TScopeExit EndModal([this, &Disabled, App] {
        --App->FModalLevel;
        for (TCustomForm* F : Disabled) {
            auto& Forms = Screen()->FForms;
            if (std::find(Forms.begin(), Forms.end(), F) != Forms.end() && F->HandleAllocated())
                win::EnableWindow(F->GetHandle(), win::TRUE);
        }
        FFormState.Exclude(fsModal);
        if (GetVisible())
            Hide();
    });
    FModalResult = mrNone;
    Show();
    do {
        App->HandleMessage();
        // When the application is terminating, the result is forced to mrCancel without calling
        // CloseModal, so OnCloseQuery is not asked.
        if (App->GetTerminated())
            FModalResult = mrCancel;
        else if (FModalResult != mrNone)
            CloseModal();
    } while (FModalResult == mrNone);
    return FModalResult;
}

void TCustomForm::Release() {
    // Posting the message defers freeing until the handler that called Release has returned to the
    // loop.
    win::PostMessage(GetHandle(), win::CM_RELEASE, 0, 0);
}

RTL_DESCRIBE(TForm, B) {
    // Publishes inherited and form properties so that form text can set them and bind the events.
    B.Publish("Action")
        .Publish("ActiveControl")
        .Publish("Align")
        .Publish("Anchors")
        .Publish("BiDiMode")
        .Publish("BorderIcons")
        .Publish("BorderStyle")
        .Publish("Caption")
        .Publish("ClientHeight")
        .Publish("ClientWidth")
        .Publish("Color")
        .Publish("Constraints")
        .Publish("DoubleBuffered")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("FormStyle")
        .Publish("KeyPreview")
        .Publish("OldCreateOrder")
        .Publish("Padding")
        .Publish("ParentFont")
        .Publish("PixelsPerInch")
        .Publish("PopupMenu")
        .Publish("Position")
        .Publish("ShowHint")
        .Publish("StyleElements")
        .Publish("StyleName")
        .Publish("TextHeight")
        .Publish("Visible")
        .Publish("WindowState")
        .Publish("OnActivate")
        .Publish("OnClick")
        .Publish("OnClose")
        .Publish("OnCloseQuery")
        .Publish("OnCreate")
        .Publish("OnDblClick")
        .Publish("OnDeactivate")
        .Publish("OnDestroy")
        .Publish("OnHide")
        .Publish("OnKeyDown")
        .Publish("OnKeyPress")
        .Publish("OnKeyUp")
        .Publish("OnMouseDown")
        .Publish("OnMouseMove")
        .Publish("OnMouseUp")
        .Publish("OnResize")
        .Publish("OnShow");
}

// ---------------------------------------------------------------------------------------------
// TApplication

RTL_DESCRIBE(TApplication, B) {}

TApplication::TApplication(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner), FTitle(gdi::GetQtApplicationName()) {
    // Exceptions escaping dispatched window procedures are routed to HandleException. The
    // destructor removes this handler.
    win::SetDispatchExceptionHandler([this](std::exception_ptr E) { HandleException(E); });
}

void TApplication::SetTitle(const std::string& AValue) {
    FTitle = AValue;
    // The title is also pushed to the Qt application name, which is where the initial title comes
    // from.
    gdi::SetQtApplicationName(AValue);
}

TApplication::~TApplication() {
    CancelHint();
    // The forms go first, while the loop's exception handler still leads here.
    DestroyComponents();
    win::SetDispatchExceptionHandler(nullptr);
}

void TApplication::Initialize() {
    // Forces the window backend into existence before any form needs it.
    win::GetBackend();
}

rtl::TObject* TApplication::CreateFormInstance(rtl::TClass AFormClass) {
    // Only classes derived from TCustomForm are accepted; a null class throws too.
    if (!AFormClass || !AFormClass->InheritsFrom(TCustomForm::StaticClassInfo()))
        throw rtl::EInvalidCast("Invalid class typecast");
    rtl::TObject* Instance = AFormClass->CreateInstance(this);
    // The first form created this way becomes the main form and gets its window at once.
    if (!FMainForm) {
        FMainForm = static_cast<TCustomForm*>(Instance);
        FMainForm->HandleNeeded();
    }
    return Instance;
}

void TApplication::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    // Every stored pointer to a component that is going away is cleared here, so none is left
    // dangling.
    if (AComponent == FMainForm)
        FMainForm = nullptr;
    if (AComponent == FHintControl)
        CancelHint();
    if (AComponent == FHintWindow) {
        FHintWindow = nullptr;
        FHintShown = false;
    }
    if (AComponent == FHintTimer)
        FHintTimer = nullptr;
}

void TApplication::Run() {
    FTerminated = false;
    // Without a main form there is nothing to run, and the method returns immediately.
    if (!FMainForm)
        return;
    if (FShowMainForm)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage();
    // The quit message is used up: the application may run again (tests do).
    FTerminated = false;
}

// Only key-down and character messages qualify. The target window and its parents are searched for
// the first one that belongs to a TWinControl, and that control gets the message as a CN_
// notification. A nonzero result consumes the message, so it is neither translated nor dispatched.
bool TApplication::IsKeyMsg(win::MSG& AMsg) {
    if (AMsg.message != win::WM_KEYDOWN && AMsg.message != win::WM_SYSKEYDOWN &&
        AMsg.message != win::WM_CHAR && AMsg.message != win::WM_SYSCHAR)
        return false;
    TWinControl* Control = nullptr;
    for (win::HWND Wnd = AMsg.hwnd; Wnd && !Control; Wnd = win::GetParent(Wnd))
        Control = TWinControl::FindControl(Wnd);
    return Control && Control->Perform(win::CN_BASE + AMsg.message, AMsg.wParam, AMsg.lParam) != 0;
}

bool TApplication::ProcessMessage(win::MSG& AMsg) {
    // Returns false only when the queue is empty; HandleMessage then idles.
    if (!win::PeekMessage(&AMsg, nullptr, 0, 0, win::PM_REMOVE))
        return false;
    if (AMsg.message == win::WM_QUIT) {
        FTerminated = true;
        return true;
    }
    bool Handled = false;
    try {
        HintMessage(AMsg);
        Handled = DoMessageHook(AMsg) || IsKeyMsg(AMsg);
    } catch (...) {
        HandleException(std::current_exception());
        Handled = true;
    }
    if (!Handled) {
        win::TranslateMessage(&AMsg);
        win::DispatchMessage(&AMsg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    win::MSG Msg;
    // Drains every queued message without idling. A WM_QUIT here sets FTerminated but does not
    // stop the drain.
    while (ProcessMessage(Msg)) {
    }
}

void TApplication::Idle() {
    // OnIdle may set Done to false to be called again without blocking. With Done left true,
    // WaitMessage sleeps until input arrives.
    bool Done = true;
    if (OnIdle) {
        try {
            OnIdle(this, Done);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    if (Done)
        win::WaitMessage();
}

void TApplication::HandleMessage() {
    // A synchronized call that ran may have ended the caller's loop (a modal result set from a
    // worker): return so the caller looks before this waits for a message that may never come.
    if (rtl::TThread::CheckSynchronize(0))
        return;
    // At most one message is handled for each call.
    win::MSG Msg;
    if (!ProcessMessage(Msg))
        Idle();
}

// Takes effect when the loop gets to the quit message, after what is queued before it.
void TApplication::Terminate() {
    // Only posts WM_QUIT; both Run and ShowModal notice it through FTerminated.
    win::PostQuitMessage(0);
}

// A null pointer is ignored. Exceptions not derived from std::exception are reported as an
// rtl::Exception with the text "Unknown exception".
void TApplication::HandleException(std::exception_ptr AException) {
    if (!AException)
        return;
    try {
        std::rethrow_exception(AException);
    } catch (const std::exception& E) {
        if (OnException)
            OnException(this, E);
        else
            ShowException(E);
    } catch (...) {
        const rtl::Exception Unknown("Unknown exception");
        if (OnException)
            OnException(this, Unknown);
        else
            ShowException(Unknown);
    }
}

void TApplication::ShowException(const std::exception& AException) {
    // rtl exceptions show their class name; other std exceptions are labelled "Exception".
    const auto* E = dynamic_cast<const rtl::Exception*>(&AException);
    std::fprintf(stderr, "Exception %s: %s\n", E ? E->ClassName() : "Exception", AException.what());
    std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------------
// TScreen

RTL_DESCRIBE(TScreen, B) {}

TScreen::TScreen(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
    CreateHintFont();
}

TScreen::~TScreen() = default;

// Both dimensions come from the system metrics for the primary screen; ApplyPosition centres on
// them.
int TScreen::GetWidth() const {
    return win::GetSystemMetrics(win::SM_CXSCREEN);
}

int TScreen::GetHeight() const {
    return win::GetSystemMetrics(win::SM_CYSCREEN);
}

// Forms are listed in construction order, minus those already destroyed. For example, an index of
// 3 with three forms throws EListError.
TCustomForm* TScreen::GetForm(int AIndex) const {
    if (AIndex < 0 || AIndex >= int(FForms.size()))
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    return FForms[size_t(AIndex)];
}

void TScreen::SetCursor(TCursor AValue) {
    if (FCursor == AValue)
        return;
    FCursor = AValue;
    // crDefault is shown as the arrow cursor. Setting the same value again does nothing.
    win::SetCursor(CursorHandle(AValue == crDefault ? crArrow : AValue));
}

} // namespace vcl

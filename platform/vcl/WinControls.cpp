// platform/vcl/WinControls.cpp: TWinControl: window handle, children, painting, showing and focus
#include "platform/vcl/Controls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Shapes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ControlRecords.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"

#include <algorithm>
#include <memory>

namespace vcl {

using namespace detail;

// Every window class CreateWnd registers points here, so a new window's first message arrives
// while GCreationControl names the control being created. That message binds the window to the
// control: it stores the handle, sets the property FindControl reads, and switches the window
// procedure to the control's thunk. Windows reaching here with no pending control go to
// DefWindowProc.
win::LRESULT TWindowBinding::InitWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    TWinControl* Control = GCreationControl;
    if (!Control)
        return win::DefWindowProc(Wnd, AMsg, W, L);
    // Cleared before anything else runs, so only this first message binds. A later window that
    // reaches this procedure while no control is being created falls to DefWindowProc instead of
    // taking this control.
    GCreationControl = nullptr;
    Control->FHandle = Wnd;
    win::SetProp(Wnd, ControlProperty, Control);
    // From here on, every message for the window goes through FObjectInstance to MainWndProc,
    // never back through this procedure.
    win::SetWindowLongPtr(Wnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Control->FObjectInstance));
    // Hooks attach now, so they see the window's own creation messages and its children's notices.
    if (GHandleObserver)
        GHandleObserver->HandleCreated(Control);
    // The first message is passed on to the thunk as well, so the control handles it like any
    // later one.
    return win::CallWindowProc(Control->FObjectInstance, Wnd, AMsg, W, L);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

RTL_DESCRIBE(TWinControl, B) {
    // Publishes the shared control members by name, then adds this class's own accessors.
    // DoubleBuffered and ParentDoubleBuffered are registered as Protected, the rest as Published.
    for (const std::string_view Name : UsualControlMembers)
        B.Publish(Name);
    // Event entries give the same member as both getter and setter, so they read and write the
    // handler field directly.
    B.Published("Ctl3D", &TWinControl::GetCtl3D, &TWinControl::SetCtl3D)
        .Published("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite)
        .Protected("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered)
        .Published("Padding", &TWinControl::GetPadding, &TWinControl::SetPadding)
        .Published("ParentBackground", &TWinControl::GetParentBackground, &TWinControl::SetParentBackground)
        .Published("ParentCtl3D", &TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D)
        .Protected("ParentDoubleBuffered", &TWinControl::GetParentDoubleBuffered,
                   &TWinControl::SetParentDoubleBuffered)
        .Published("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
        .Published("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
        .Published("UseDockManager", &TWinControl::GetUseDockManager, &TWinControl::SetUseDockManager)
        .Published("OnDockDrop", &TWinControl::OnDockDrop, &TWinControl::OnDockDrop)
        .Published("OnDockOver", &TWinControl::OnDockOver, &TWinControl::OnDockOver)
        .Published("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter)
        .Published("OnExit", &TWinControl::OnExit, &TWinControl::OnExit)
        .Published("OnGetSiteInfo", &TWinControl::OnGetSiteInfo, &TWinControl::OnGetSiteInfo)
        .Published("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown)
        .Published("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress)
        .Published("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp)
        .Published("OnUnDock", &TWinControl::OnUnDock, &TWinControl::OnUnDock);
}

TWinControl::TWinControl(rtl::TComponent* AOwner)
    : TControl(AOwner), FBrush(std::make_unique<TBrush>()), FPadding(std::make_unique<TPadding>(this)) {
    // The brush starts with the control's colour.
    FBrush->SetColor(GetColor());
}

TWinControl::~TWinControl() {
    // Leaves the parent while this is still a windowed control to the parent's lists.
    if (GetParent())
        GetParent()->RemoveControl(this);
    // Reached without BeforeDestruction when deleted directly: same clean-up, at this class's level.
    while (!FWinControls.empty() || !FControls.empty()) {
        // Windowed children are taken from the back first, then graphic ones. RemoveControl clears
        // each child's parent before the delete, so the child's own destructor finds no parent to
        // leave.
        TControl* C = FWinControls.empty() ? FControls.back() : FWinControls.back();
        RemoveControl(C);
        delete C;
    }
    // Runs after the children are gone, so only this control's own window is left to destroy.
    DestroyHandle();
    // The thunk is freed last, once no window can still call it.
    if (FObjectInstance) {
        win::FreeObjectInstance(FObjectInstance);
        FObjectInstance = nullptr;
    }
}

// Does the same clean-up as the destructor, but while the object is still whole. Children are
// released with Free rather than delete, and the handle is destroyed before the destructor chain
// starts.
void TWinControl::BeforeDestruction() {
    inherited::BeforeDestruction();
    while (!FWinControls.empty() || !FControls.empty()) {
        TControl* C = FWinControls.empty() ? FControls.back() : FWinControls.back();
        RemoveControl(C);
        C->Free();
    }
    DestroyHandle();
}

// Maps a window back to its control through the property InitWndProc set. A null handle gives null
// without asking the system.
TWinControl* TWinControl::FindControl(win::HWND AWnd) {
    if (!AWnd)
        return nullptr;
    return static_cast<TWinControl*>(win::GetProp(AWnd, ControlProperty));
}

// --- handle

win::HWND TWinControl::GetHandle() {
    // The handle is made on first request, together with any parent handles it needs.
    HandleNeeded();
    return FHandle;
}

// Applies only to controls with no parent control. With an old and a new parent window, and a live
// new one, the existing window is moved under the new parent. Any other change destroys the
// window: for example, going from no parent window to H destroys a popup window, and it is remade
// as a child of H if visible. Going from H to none destroys the window and does not remake it.
void TWinControl::SetParentWindow(win::HWND AValue) {
    if (FParent || FParentWindow == AValue)
        return;
    if (FHandle && FParentWindow && AValue && win::IsWindow(AValue))
        win::SetParent(FHandle, AValue);
    else
        DestroyHandle();
    FParentWindow = AValue;
    if (FParentWindow && GetVisible() && !FHandle)
        CreateHandle();
}

void TWinControl::HandleNeeded() {
    if (!FHandle)
        CreateHandle();
}

// Rebuilds the parameters from scratch on every call. Subclasses can override this to adjust the
// result before CreateWnd uses it.
void TWinControl::CreateParams(TCreateParams& AParams) {
    AParams = TCreateParams();
    AParams.Caption = GetText();
    AParams.Style = win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_CLIPSIBLINGS;
    // Replaces, not extends, the child style, so a control with no parent of either kind becomes a
    // popup.
    if (!FParent && !FParentWindow)
        AParams.Style = win::WS_POPUP | win::WS_CLIPCHILDREN;
    // A popup is always created hidden, even when Visible is set.
    if (GetVisible() && (FParent || FParentWindow))
        AParams.Style |= win::WS_VISIBLE;
    if (!GetEnabled())
        AParams.Style |= win::WS_DISABLED;
    if (FTabStop)
        AParams.Style |= win::WS_TABSTOP;
    // Right-to-left reading puts the vertical scroll bar on the left.
    if (GetBiDiMode() == bdRightToLeft)
        AParams.ExStyle |= win::WS_EX_LEFTSCROLLBAR;
    AParams.X = GetLeft();
    AParams.Y = GetTop();
    AParams.Width = GetWidth();
    AParams.Height = GetHeight();
    // Reads the parent's FHandle directly. CreateHandle makes the parent's window first, so it is
    // set by the time CreateWnd checks it.
    AParams.WndParent = FParent ? FParent->FHandle : FParentWindow;
    AParams.WindowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS;
    // This procedure is kept as FDefWndProc for unhandled messages. The registered class itself
    // gets InitWndProc instead.
    AParams.WindowClass.lpfnWndProc = &win::DefWindowProc;
    AParams.WindowClass.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    // Each class name gets its own window class.
    AParams.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams Params;
    CreateParams(Params);
    // A child style with no parent window cannot be created, so it fails here before any class is
    // registered.
    if ((Params.Style & win::WS_CHILD) && !Params.WndParent)
        throw rtl::EInvalidOperation("Control '" + GetName() + "' has no parent window");
    FDefWndProc = Params.WindowClass.lpfnWndProc ? Params.WindowClass.lpfnWndProc : &win::DefWindowProc;
    win::WNDCLASS Existing;
    // An existing class of this name is reused only if it already routes through InitWndProc.
    // Otherwise any class by that name is unregistered, ignoring failure, and registered again
    // with InitWndProc.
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
    // Made once per control and kept when the handle is recreated. Every message it receives goes
    // to MainWndProc on this control.
    if (!FObjectInstance)
        FObjectInstance = win::MakeObjectInstance([this](win::HWND, win::UINT AMsg, win::WPARAM W,
                                                         win::LPARAM L) { return MainWndProc(AMsg, W, L); });
    CreateWindowHandle(Params);
    // FHandle is set only by InitWndProc during CreateWindowEx, so null here means the window
    // never reached it.
    if (!FHandle)
        throw rtl::EOutOfResources("Error creating window");
    // Reads the window's actual placement back into the control's bounds.
    UpdateBounds();
    if (GHandleObserver)
        GHandleObserver->HandleCreated(this);
}

void TWinControl::CreateWindowHandle(const TCreateParams& AParams) {
    // GCreationControl names this control only for the length of CreateWindowEx, and its earlier
    // value is restored afterwards.
    const rtl::TRestore Creating(GCreationControl, this);
    // Child windows each take the next number from GNextChildId as their id. Top-level windows
    // pass null, because that argument is a menu for them.
    const win::HMENU Id =
        (AParams.Style & win::WS_CHILD) ? reinterpret_cast<win::HMENU>(GNextChildId++) : nullptr;
    win::CreateWindowEx(AParams.ExStyle, AParams.WinClassName.c_str(), AParams.Caption.c_str(), AParams.Style,
                        AParams.X, AParams.Y, AParams.Width, AParams.Height, AParams.WndParent, Id, nullptr,
                        AParams.Param);
}

// The parent's window comes first, then this window, its Z order, its children's windows and the
// alignment of its children.
void TWinControl::CreateHandle() {
    if (FHandle)
        return;
    if (FParent)
        FParent->HandleNeeded(); // may have made this window already, with the parent's children
    if (FHandle)
        return;
    // csCreating is set while the window is built and cleared on every exit, including a throw
    // from CreateWnd.
    FControlState.Include(csCreating);
    const rtl::TScopeExit Reset([this] { FControlState.Exclude(csCreating); });
    CreateWnd();
    PlaceWindowInZOrder();
    CreateChildHandles();
    Realign();
}

void TWinControl::CreateChildHandles() {
    if (!FHandle)
        return;
    // Works on a copy, because creating a child's window can run handlers that change the list.
    // Children that are invisible, or that left this control meanwhile, are skipped.
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* C : Children) {
        if (!C->GetVisible() || !ContainsControl(C))
            continue;
        // Children that already have a window are searched again, so their own children get
        // windows too.
        if (!C->FHandle)
            C->CreateHandle();
        else
            C->CreateChildHandles();
    }
}

// Keeps the Z order of sibling windows the same as the order of FWinControls. This window is put
// directly behind the first later sibling that has a handle, and later entries stay above earlier
// ones. For example, with the list [A,B,C], B goes behind C and A is not moved. With no later
// sibling that has a handle, the window is left where it is.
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
    // The observer is told while the handle is still valid.
    if (GHandleObserver && FHandle)
        GHandleObserver->HandleDestroying(this);
    DestroyWindowHandle();
}

// Each child's window is destroyed separately, deepest first, before this one. That way every
// child's DestroyWnd runs and the observer hears of each window. csDestroyingHandle is set
// throughout and cleared on exit.
void TWinControl::DestroyHandle() {
    if (!FHandle)
        return;
    FControlState.Include(csDestroyingHandle);
    const rtl::TScopeExit Reset([this] { FControlState.Exclude(csDestroyingHandle); });
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* C : Children)
        C->DestroyHandle();
    DestroyWnd();
}

// Does nothing without a handle. Otherwise the work is left to the handler of CM_RECREATEWND.
void TWinControl::RecreateWnd() {
    if (FHandle)
        Perform(win::CM_RECREATEWND, 0, 0);
}

// GMessageDepth counts nested dispatch. Cached device contexts are freed only when the outermost
// message returns. The result is read from the local message, not from the control.
win::LRESULT TWinControl::MainWndProc(win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    TMessage M{AMsg, W, L, 0};
    ++GMessageDepth;
    const rtl::TScopeExit Depth([] {
        if (--GMessageDepth == 0)
            FreeDeviceContexts();
    });
    // The control may be freed by its own handler: nothing below touches it.
    DeliverMessage(M);
    return M.Result;
}

// Sends unhandled messages to the procedure saved from CreateParams. Without a handle, Result
// stays as the handler left it.
void TWinControl::DefaultHandler(TMessage& Message) {
    if (FHandle)
        Message.Result =
            win::CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// --- children

TControl* TWinControl::GetControl(int AIndex) const {
    // Graphic controls come first in the index, then windowed ones. For example, with 2 graphic
    // and 3 windowed children, index 3 gives FWinControls[1].
    if (AIndex < 0 || AIndex >= GetControlCount())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    const size_t I = size_t(AIndex);
    return I < FControls.size() ? FControls[I] : FWinControls[I - FControls.size()];
}

// Walks up the parent chain, so the control counts as containing itself. A null argument gives
// false.
bool TWinControl::ContainsControl(const TControl* AControl) const {
    for (const TControl* C = AControl; C; C = C->FParent)
        if (C == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->FParent == this)
        return;
    // Refuses to adopt a windowed ancestor of this control, since that would make a cycle in the
    // parent chain.
    if (auto* W = dynamic_cast<TWinControl*>(AControl); W && W->ContainsControl(this))
        throw rtl::EInvalidOperation("A control cannot have one of its children as its parent");
    AControl->FParent = this;
    auto* Windowed = dynamic_cast<TWinControl*>(AControl);
    if (Windowed) {
        FWinControls.push_back(Windowed);
        // A new windowed child goes to the end of the tab order.
        FTabList.push_back(Windowed);
    } else {
        FControls.push_back(AControl);
    }
    // Each property the child takes from its parent is refreshed now that the parent has changed.
    if (AControl->FParentColor)
        AControl->Perform(win::CM_PARENTCOLORCHANGED, 0, 0);
    if (AControl->FParentFont)
        AControl->Perform(win::CM_PARENTFONTCHANGED, 0, 0);
    if (AControl->FParentShowHint)
        AControl->Perform(win::CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (AControl->FParentBiDiMode)
        AControl->Perform(win::CM_PARENTBIDIMODECHANGED, 0, 0);
    if (Windowed) {
        // The child's window waits until this one shows (or someone asks for it): made inside a
        // form that was never shown, it would take whatever size the child has at this moment.
        if (Showing() && Windowed->GetVisible())
            Windowed->CreateHandle();
    } else {
        AControl->Invalidate();
    }
    // Only aligned children change the layout of their siblings, so Realign runs only for them.
    if (AControl->FAlign != alNone)
        Realign();
    ControlBoundsChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->FParent != this)
        return;
    // Focus, mouse and capture pointers are cleared before the child leaves, so no global keeps
    // pointing at a control outside this tree.
    if (TCustomForm* Form = GetParentForm(this))
        Form->DefocusControl(AControl);
    if (GMouseControl && IsChildOf(GMouseControl, AControl))
        GMouseControl = nullptr;
    if (GCaptureControl && IsChildOf(GCaptureControl, AControl)) {
        GCaptureControl = nullptr;
        win::ReleaseCapture();
    }
    if (auto* Windowed = dynamic_cast<TWinControl*>(AControl)) {
        // The child's window lives inside this one, so it is destroyed before the child is
        // unlinked.
        Windowed->DestroyHandle();
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), Windowed),
                           FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), Windowed), FTabList.end());
    } else {
        // A graphic child has no window of its own, so the area it covered is invalidated while it
        // still has a parent to draw in.
        AControl->InvalidateControl(true);
        FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    }
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone)
        Realign();
    ControlBoundsChanged(AControl);
}

// APoint is in this control's client coordinates. Windowed children are tried before graphic ones,
// and each list is tried from its end, so the topmost match wins. A hit needs the child to be
// visible, enabled unless disabled ones are allowed, within its bounds, and to answer CM_HITTEST
// with a non-zero value.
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
                    // Moves the point into W's client coordinates using both screen origins. For
                    // example, with this origin at (100,100), W's at (130,150) and APoint at
                    // (40,60), Inner is (10,10).
                    const TPoint Inner(APoint.X + Mine.X - O.X, APoint.Y + Mine.Y - O.Y);
                    if (C.Contains(Inner))
                        if (TControl* Deeper = W->ControlAtPos(Inner, AAllowDisabled, true, true))
                            return Deeper;
                }
                // W itself is returned when the deeper search finds nothing under the point.
                return W;
            }
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (Hit(*It))
            return *It;
    return nullptr;
}

// Works on a snapshot of the children and skips any that left during the loop. It stops at the
// first child that sets a non-zero result, and that result stays in Message for the caller.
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

// Unlike Broadcast, this reaches every child. The result is reset before each child and is not
// reported back.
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

// At the pbChild stage it draws nothing and returns false. At other stages it erases and paints
// this control into the child's device context.
bool TWinControl::PaintChildBackground(TControl*, win::HDC ADC, TParentBackgroundStage AStage) {
    if (AStage == pbChild)
        return false;
    Perform(win::WM_ERASEBKGND, win::WPARAM(ADC), 0);
    PaintWindow(ADC);
    return true;
}

void TWinControl::PaintHandler(win::HDC ADC) {
    // With no visible graphic children, the window paint alone is enough.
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
    const rtl::TLifeWatch Alive = GetAliveToken();
    {
        TSavedDC Saved(ADC);
        // Opaque graphic children cover their whole area, so that area is clipped out of the
        // window's own paint. Saved restores the clip before the children are painted.
        for (TControl* C : FControls)
            if (C->GetVisible() && C->FControlStyle.Contains(csOpaque))
                gdi::ExcludeClipRect(ADC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
        PaintWindow(ADC); // a paint handler may free the control
    }
    // Graphic children are painted only if the control survived its own paint handler.
    if (!Alive.expired())
        PaintControls(ADC, nullptr);
}

// Paints graphic children from AFirst to the end of the list, so later ones draw over earlier
// ones. An AFirst not in the list paints them all.
void TWinControl::PaintControls(win::HDC ADC, TControl* AFirst) {
    auto Start = FControls.begin();
    if (AFirst) {
        Start = std::find(FControls.begin(), FControls.end(), AFirst);
        if (Start == FControls.end())
            Start = FControls.begin();
    }
    win::RECT Clip;
    // If GetClipBox fails, no child is skipped for lying outside the clip.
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
        // Each child draws in its own coordinates. For a child at (10,20) sized 50x30, logical
        // (0,0) falls on parent (10,20), and drawing is clipped to 50x30.
        gdi::OffsetWindowOrgEx(ADC, -C->FLeft, -C->FTop, nullptr);
        gdi::IntersectClipRect(ADC, 0, 0, C->FWidth, C->FHeight);
        C->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(ADC), 0);
    }
}

// Draws this control and its visible windowed descendants into ADC with its top-left at (X,Y).
// csPaintCopy is set for the whole call and cleared on every exit.
void TWinControl::PaintTo(win::HDC ADC, int X, int Y) {
    HandleNeeded();
    FControlState.Include(csPaintCopy);
    const rtl::TScopeExit Reset([this] { FControlState.Exclude(csPaintCopy); });
    TSavedDC Saved(ADC);
    gdi::OffsetWindowOrgEx(ADC, -X, -Y, nullptr);
    gdi::IntersectClipRect(ADC, 0, 0, GetWidth(), GetHeight());
    // The frame, drawn by the default window procedure exactly as on screen.
    Perform(win::WM_PRINT, reinterpret_cast<win::WPARAM>(ADC), win::PRF_NONCLIENT);
    win::POINT Client{0, 0};
    win::RECT Window;
    win::ClientToScreen(FHandle, &Client);
    win::GetWindowRect(FHandle, &Window);
    // The offset of the client area inside the window, which is the frame width. For example, a
    // window whose left edge is at 200 and whose client area starts at 203 gives DX 3.
    const int DX = Client.x - Window.left;
    const int DY = Client.y - Window.top;
    const TRect R = GetClientRect();
    // The second offset adds to the first one inside the same saved state, so the client paint
    // lands inside the frame just drawn.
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
    // Opaque controls paint their whole area, so their background is not erased first.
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

// --- visibility

bool TWinControl::Showing() const {
    // IsWindowVisible is true only when this window and all its ancestors have the visible style,
    // so a visible child of a hidden form is not Showing.
    return FHandle && win::IsWindowVisible(FHandle);
}

void TWinControl::UpdateShowing() {
    if (GetVisible()) {
        // A control can show only under a parent that has a window, or, without a parent, under a
        // parent window.
        if ((FParent && FParent->FHandle) || (!FParent && FParentWindow)) {
            if (!FHandle) {
                CreateHandle();
            } else {
                win::ShowWindow(FHandle, win::SW_SHOWNA);
                // Children's windows are made only once this window is really visible. This
                // matches InsertControl, which waits for Showing before making them.
                if (Showing())
                    CreateChildHandles();
            }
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
    // The argument is ignored: this control asks its own parent to show it, one level at a time up
    // the chain.
    if (GetParent())
        GetParent()->ShowControl(this);
}

bool TWinControl::CanFocus() {
    TCustomForm* Form = GetParentForm(this);
    const TWinControl* Stop = Form ? static_cast<TWinControl*>(Form) : nullptr;
    // Checks every control from this one up to the form, not including the form, for visibility
    // and the enabled state. Only the form's enabled state is then checked, not its visibility.
    // Without a form, the whole chain is checked.
    for (const TWinControl* C = this; C && C != Stop; C = C->FParent)
        if (!C->GetVisible() || !C->GetEnabled())
            return false;
    if (Form && (!Form->GetEnabled()))
        return false;
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* Form = GetParentForm(this);
    // Inside a form, focus goes through the form without the CanFocus check here. That check
    // applies only to a form itself or to a control outside any form.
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
    // The position in the parent's tab list. It is -1 with no parent, or when the control is not
    // in the list.
    const auto& List = FParent->FTabList;
    const auto It = std::find(List.begin(), List.end(), this);
    return It == List.end() ? -1 : int(It - List.begin());
}

void TWinControl::SetTabOrder(int AValue) {
    // While loading, the value is only stored in FTabOrder, and the list is left unchanged.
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
    // The index is clamped to the shortened list. For example, with 4 controls left, 10 becomes 4,
    // which is the end, and -3 becomes 0.
    const int Index = std::clamp(AValue, 0, int(List.size()));
    List.insert(List.begin() + Index, this);
}

void TWinControl::SetTabStop(bool AValue) {
    if (FTabStop == AValue)
        return;
    FTabStop = AValue;
    if (FHandle) {
        // Updates the live window as well; CreateParams adds the same bit when the window is next
        // made.
        const win::LONG_PTR Style = win::GetWindowLongPtr(FHandle, win::GWL_STYLE);
        win::SetWindowLongPtr(FHandle, win::GWL_STYLE,
                              AValue ? (Style | win::WS_TABSTOP) : (Style & ~win::LONG_PTR(win::WS_TABSTOP)));
    }
    Perform(win::CM_TABSTOPCHANGED, 0, 0);
}

// Appends without clearing AList, each child followed by all its descendants in tab order: a
// depth-first walk.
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
    // When ACurrent is null or not in the list, Start is set so that the first step lands on the
    // first entry going forward, or on the last going backward.
    int Start = ACurrent ? int(std::find(List.begin(), List.end(), ACurrent) - List.begin()) : Count;
    if (Start == Count)
        Start = AGoForward ? Count - 1 : 0;
    int I = Start;
    // Count steps wrap around the list once and end back at Start. For example, with 4 entries and
    // ACurrent at index 3 going forward, index 0 is tried first.
    for (int Step = 0; Step < Count; ++Step) {
        I = AGoForward ? (I + 1) % Count : (I - 1 + Count) % Count;
        TWinControl* C = List[size_t(I)];
        if (C == ACurrent)
            continue;
        // ACheckParent limits the result to direct children of this control.
        if (C->CanFocus() && (!ACheckTabStop || C->FTabStop) && (!ACheckParent || C->FParent == this))
            return C;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop) {
    // Tab-stop checking and the direct-child limit are opposites here: a tab-stop search may go
    // into nested controls, and a search without it stays among direct children.
    if (TWinControl* C = FindNextControl(ACurrent, AGoForward, ACheckTabStop, !ACheckTabStop))
        C->SetFocus();
}

// --- streamed settings

void TWinControl::SetDoubleBuffered(bool AValue) {
    // An explicit value stops this control from taking the parent's setting.
    FParentDoubleBuffered = false;
    FDoubleBuffered = AValue;
}

void TWinControl::SetParentDoubleBuffered(bool AValue) {
    FParentDoubleBuffered = AValue;
    // Copies the parent's current value once when switched on. Nothing here follows later changes
    // to the parent.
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

} // namespace vcl

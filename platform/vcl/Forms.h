// platform/vcl/Forms.h
// Forms (top-level windows holding controls), the application object with its message loop, and
// the screen. A form class whose name in upper case names a linked form resource ("TFORM1") reads
// it once constructed, then fires OnCreate.
//
// The application owns the forms CreateForm makes and frees them when the unit "Forms" is
// finalized; library units that must be gone before the forms list "Forms" in their uses.
#pragma once
#include "platform/vcl/Controls.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace win {
struct MSG;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
}

namespace vcl {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
RTL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
RTL_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = rtl::TSet<TBorderIcon>;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
RTL_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
         poDesktopCenter, poMainFormCenter, poOwnerFormCenter)

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
RTL_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
RTL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)

enum TCloseAction { caNone, caHide, caFree, caMinimize };
RTL_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)

enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
RTL_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsActivated)
using TFormState = rtl::TSet<TFormStateItem>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;

using TCloseEvent = rtl::TEvent<void(rtl::TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& CanClose)>;
using TExceptionEvent = rtl::TEvent<void(rtl::TObject* Sender, const std::exception& E)>;
using TIdleEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& Done)>;
// Sees a message the loop took from the queue before anything else does; Handled drops it, and a
// message rewritten to WM_NULL reaches nobody.
using TMessageEvent = rtl::TEvent<void(win::MSG& Msg, bool& Handled)>;

class THintWindow;
class TTimer;
class TMonitor;

// The form designer's side of a form being designed: told of every change made to it by anything
// other than the designer itself.
class IDesignerHook {
public:
    virtual ~IDesignerHook() = default;
    // The component being designed (the form, or the frame or module it stands for); the owner
    // of everything dropped on it.
    virtual rtl::TComponent* GetRoot() const = 0;
    virtual void Modified() = 0;
};

// ---------------------------------------------------------------------------------------------

class TCustomForm : public TWinControl {
    RTL_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(rtl::TComponent* AOwner);
    ~TCustomForm() override;
    // Reads the form's resource (if any), then OnCreate.
    void AfterConstruction() override;
    // OnDestroy while every component is still there.
    void BeforeDestruction() override;

    // Show: OnShow, the window placed (Position, on the first showing) and activated.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // OnCloseQuery, OnClose; then the main form ends the application, others hide (or what
    // OnClose asked for). A modal form only sets ModalResult to mrCancel.
    void Close();
    bool CloseQuery();
    // Shows the form with every other form disabled and runs the message loop until ModalResult
    // is set (or the application terminates: mrCancel); returns ModalResult.
    TModalResult ShowModal();
    // Frees the form once the messages queued so far are handled (posts CM_RELEASE).
    void Release();

    // The designer of a form being designed; not owned, null otherwise.
    IDesignerHook* GetDesigner() const { return FDesigner; }
    void SetDesigner(IDesignerHook* AValue) { FDesigner = AValue; }

    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AValue) { FModalResult = AValue; }
    TFormState GetFormState() const { return FFormState; }
    bool GetActive() const { return FActive; }

    // The control that has (or will get) the focus when the form is active.
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* AValue);
    // Makes AControl the active control and focuses it when the form is showing; raises
    // EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot take the focus.
    void FocusControl(TWinControl* AControl);
    // A window of the form got the focus: CM_FOCUSCHANGED to every control of the form, CM_EXIT to
    // the old focused control, CM_ENTER to the new.
    void SetFocusedControl(TWinControl* AControl);
    // AControl (or a control inside it) goes away: the form forgets it as active or focused control.
    void DefocusControl(TControl* AControl);

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons AValue);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition AValue) { FPosition = AValue; }
    TFormStyle GetFormStyle() const { return FFormStyle; }
    // MDI styles raise EInvalidOperation "MDI forms are not supported".
    void SetFormStyle(TFormStyle AValue);
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState AValue);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }
    int GetTextHeight() const { return FTextHeight; }
    void SetTextHeight(int AValue) { FTextHeight = AValue; }
    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool AValue) { FOldCreateOrder = AValue; }
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool AValue) { FKeyPreview = AValue; }
    // The MDI client window; there is none.
    win::HWND GetClientHandle() const { return nullptr; }

    // The display the form's window lies on most (the nearest when none).
    TMonitor* GetMonitor();

    rtl::TNotifyEvent OnCreate;
    rtl::TNotifyEvent OnDestroy;
    rtl::TNotifyEvent OnShow;
    rtl::TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    rtl::TNotifyEvent OnActivate;
    rtl::TNotifyEvent OnDeactivate;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void Dispatch(TMessage& Message) override;
    void Loaded() override;
    // A form behind a child is its erased background only: its own painting is what the child
    // covers.
    bool PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage) override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& AAction);
    virtual void Activate();
    virtual void Deactivate();

private:
    void ShowWindowNow();
    void ApplyPosition();
    void CloseModal();
    void ActivateFocus();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDefaultPosOnly;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    IDesignerHook* FDesigner = nullptr;
    bool FOldCreateOrder = false;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FPositioned = false;
    bool FDestroyNotified = false;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
};

class TForm : public TCustomForm {
    RTL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(rtl::TComponent* AOwner) : TCustomForm(AOwner) {}
};

// ---------------------------------------------------------------------------------------------

class TApplication : public rtl::TComponent {
    RTL_CLASS(TApplication, rtl::TComponent)
public:
    explicit TApplication(rtl::TComponent* AOwner);
    ~TApplication() override;

    void Initialize();
    // Makes a form of AFormClass owned by the application and stores it in AReference once it is
    // built (streamed, OnCreate run). The first form made this way becomes the main form.
    template <class T> void CreateForm(rtl::TClass AFormClass, T*& AReference) {
        AReference = rtl::As<T>(CreateFormInstance(AFormClass));
    }
    template <class T> void CreateForm(T*& AReference) { CreateForm(T::StaticClassInfo(), AReference); }

    // Shows the main form and handles messages until the application terminates (the main form
    // closed or Terminate was called). Returns at once without a main form.
    void Run();
    // Handles every message waiting, then returns.
    void ProcessMessages();
    // Handles one message, or waits for one (after OnIdle) when none is waiting.
    void HandleMessage();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }

    // The loop's catch: OnException, else ShowException.
    void HandleException(std::exception_ptr AException);
    // Writes "Exception <class>: <message>" to stderr (there is no message box).
    void ShowException(const std::exception& AException);

    TCustomForm* GetMainForm() const { return FMainForm; }
    bool GetMainFormOnTaskbar() const { return FMainFormOnTaskbar; }
    void SetMainFormOnTaskbar(bool AValue) { FMainFormOnTaskbar = AValue; }
    bool GetShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool AValue) { FShowMainForm = AValue; }
    // The program's file name until set; names the Qt application and its windows' class.
    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& AValue);
    int GetModalLevel() const { return FModalLevel; }

    TExceptionEvent OnException;
    TIdleEvent OnIdle;

    // --- hints. Resting HintPause ms over a control with ShowHint and a Hint shows it in a window
    // of the HintWindowClass below the pointer; it goes after HintHidePause ms, when the pointer
    // leaves the control, on a press or a key. Negative pauses count as 0.
    int GetHintPause() const { return FHintPause; }
    void SetHintPause(int AValue);
    int GetHintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int AValue);
    // Off hides a shown hint and shows none until on again.
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue);
    // Hides the hint and forgets the control: the next pointer move over it waits HintPause again.
    // A hint that timed out stays away until the pointer leaves its control.
    void CancelHint();
    // The application's hint window while one was made (for inspection), else null.
    THintWindow* GetHintWindow() const { return FHintWindow; }

    // Called for every message any loop of the application takes from the queue (modal loops and
    // popup menus included), before keys go to their controls. Sent messages never come here.
    TMessageEvent OnMessage;

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    friend class TCustomForm;
    friend class TPopupMenu;
    // OnMessage; true when the message must go no further.
    bool DoMessageHook(win::MSG& AMsg);
    void HintMessage(const win::MSG& AMsg);
    void HintTimerFired(rtl::TObject* Sender);
    void ShowHintNow();
    void StartHintTimer(int AInterval);
    void HideHintWindow();

    int FHintPause = 500;
    int FHintHidePause = 2500;
    bool FShowHint = true;
    bool FHintShown = false;
    bool FHintDone = false; // shown or cancelled over this control: wait for the pointer to leave
    TControl* FHintControl = nullptr;
    THintWindow* FHintWindow = nullptr;
    rtl::TClass FHintWindowKind = nullptr; // the class FHintWindow was made of
    TTimer* FHintTimer = nullptr;

    rtl::TObject* CreateFormInstance(rtl::TClass AFormClass);
    bool ProcessMessage(win::MSG& AMsg);
    bool IsKeyMsg(win::MSG& AMsg);
    void Idle();

    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FMainFormOnTaskbar = false;
    bool FShowMainForm = true;
    int FModalLevel = 0;
    std::string FTitle;
};

// A display as the window system reports it now (its rectangles follow the back end's list).
class TMonitor {
public:
    explicit TMonitor(win::HMONITOR AHandle) : FHandle(AHandle) {}
    win::HMONITOR GetHandle() const { return FHandle; }
    TRect GetBoundsRect() const;
    TRect GetWorkareaRect() const;
    int GetPixelsPerInch() const;
    bool GetPrimary() const;

private:
    win::HMONITOR FHandle;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };
RTL_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary)

class TScreen : public rtl::TComponent {
    RTL_CLASS(TScreen, rtl::TComponent)
public:
    explicit TScreen(rtl::TComponent* AOwner);
    ~TScreen() override;

    int GetWidth() const;
    int GetHeight() const;
    int GetPixelsPerInch() const { return 96; }
    int GetFormCount() const { return int(FForms.size()); }
    TCustomForm* GetForm(int AIndex) const;
    TCustomForm* GetActiveForm() const { return FActiveForm; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    // crDefault lets every control show its own cursor; anything else shows everywhere.
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor AValue);

    // --- displays. A TMonitor stays valid while the screen exists; null only with mdNull.
    int GetMonitorCount() const;
    TMonitor* GetMonitor(int AIndex);
    TMonitor* MonitorFromPoint(const TPoint& APoint, TMonitorDefaultTo ADefault = mdNearest);
    TMonitor* MonitorFromRect(const TRect& ARect, TMonitorDefaultTo ADefault = mdNearest);
    TMonitor* MonitorFromWindow(win::HWND AWnd, TMonitorDefaultTo ADefault = mdNearest);
    // The primary display's work area.
    TRect GetWorkAreaRect() const;
    // The font hints show in: the system's status font in clInfoText.
    TFont* GetHintFont() const { return FHintFont.get(); }
    void SetHintFont(TFont* AValue);

private:
    friend class TCustomForm;
    TMonitor* MonitorOf(win::HMONITOR AHandle);
    void CreateHintFont();
    std::vector<std::unique_ptr<TMonitor>> FMonitors; // one per handle seen, never dropped
    std::unique_ptr<TFont> FHintFont;
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
};

// The application and the screen, made on first use.
TApplication* Application();
TScreen* Screen();

// The form AControl lies on (the outermost one; with ATopForm false the nearest); null if none.
TCustomForm* GetParentForm(TControl* AControl, bool ATopForm = true);

// Whether AKey (a character or virtual-key code) is the key marked with '&' in ACaption.
bool IsAccel(win::WORD AKey, const std::string& ACaption);

} // namespace vcl

// platform/vcl/Controls.h
// The control model: TControl (anything on a form), TWinControl (a control with a window handle and
// children), TCustomControl (a windowed control that paints itself on a canvas) and TGraphicControl
// (a windowless control its parent paints).
//
// Messages: Perform and the window procedure hand a TMessage to the style hook (if one is attached),
// then to WindowProc (WndProc unless replaced). WndProc maps mouse and key input, then calls
// Dispatch, where each class handles the messages it knows and passes the rest on to its ancestor's
// Dispatch; what nobody handles reaches DefaultHandler (for windowed controls the default window
// procedure). Descendants add handlers by overriding Dispatch and calling inherited::Dispatch for
// everything else, or after their own work.
//
// Exceptions thrown while handling a message pass through to whoever sent it (Perform, SendMessage,
// Repaint, UpdateWindow); only the message loop's dispatch hands them to Application.HandleException.
#pragma once
#include "platform/base/Extents.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Lifetime.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Touch.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TControl;
class TWinControl;
class TPopupMenu;
class TCustomForm;
class TControlActionLink;

// ---------------------------------------------------------------------------------------------
// Messages

struct TMessage {
    win::UINT Msg = 0;
    win::WPARAM WParam = 0;
    win::LPARAM LParam = 0;
    win::LRESULT Result = 0;
};

using TWndMethod = rtl::TEvent<void(TMessage& Message)>;

// The slot a style engine plugs into: the hook sees every message of its control before the control
// does and returns true when it handled the message (the control then never sees it).
class TStyleHookSlot {
public:
    virtual ~TStyleHookSlot() = default;
    virtual bool HandleMessage(TMessage& Message) = 0;
};

// ---------------------------------------------------------------------------------------------
// Types

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
RTL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
RTL_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = rtl::TSet<TAnchorKind>;

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
RTL_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
RTL_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)

// Where a text sits vertically in its box.
enum TTextLayout { tlTop, tlCenter, tlBottom };
RTL_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)

enum TMouseButton { mbLeft, mbRight, mbMiddle };
RTL_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
RTL_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = rtl::TSet<TShiftStateItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking,
    csDesignerHide,
    csPanning,
    csRecreating,
    csAligning,
    csGlassPaint,
    csPrintClient
};
RTL_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csFocusing, csCreating,
         csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating,
         csAligning, csGlassPaint, csPrintClient)
using TControlState = rtl::TSet<TControlStateItem>;

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
    csNeedsBorderPaint,
    csParentBackground,
    csPannable,
    csAlignWithMargins,
    csGestures,
    csPaintBlackOpaqueOnGlass,
    csOverrideStylePaint
};
RTL_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
         csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
         csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents,
         csNeedsBorderPaint, csParentBackground, csPannable, csAlignWithMargins, csGestures,
         csPaintBlackOpaqueOnGlass, csOverrideStylePaint)
using TControlStyle = rtl::TSet<TControlStyleItem>;

// Which parts of a control a custom style may paint.
enum TStyleElement { seFont, seClient, seBorder };
RTL_ENUM(TStyleElement, seFont, seClient, seBorder)
using TStyleElements = rtl::TSet<TStyleElement>;

enum TDragMode { dmManual, dmAutomatic };
RTL_ENUM(TDragMode, dmManual, dmAutomatic)
enum TDragKind { dkDrag, dkDock };
RTL_ENUM(TDragKind, dkDrag, dkDock)

// Cursors: the standard shapes are negative, crDefault lets the parent or window class decide.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The window-system cursor of a standard shape (arrow for shapes without one); null for crNone.
win::HCURSOR CursorHandle(TCursor ACursor);

using TMouseEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = rtl::TEvent<void(rtl::TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = rtl::TEvent<void(rtl::TObject* Sender, char32_t& Key)>;
using TContextPopupEvent = rtl::TEvent<void(rtl::TObject* Sender, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = rtl::TEvent<void(rtl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
// MousePos is in screen coordinates, as the wheel message carries it.
using TMouseWheelEvent = rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, int WheelDelta,
                                          TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Drag-and-drop and docking events. This model has no drag and drop nor docking: forms stream
// handlers into them by name, and nothing ever fires them.
class TDragObject;
class TDragDockObject;
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TConstrainedResizeEvent =
    rtl::TEvent<void(rtl::TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;
using TDragDropEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y)>;
using TDragOverEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y,
                                        TDragState State, bool& Accept)>;
using TEndDragEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Target, int X, int Y)>;
using TStartDragEvent = rtl::TEvent<void(rtl::TObject* Sender, TDragObject*& DragObject)>;
using TStartDockEvent = rtl::TEvent<void(rtl::TObject* Sender, TDragDockObject*& DragObject)>;
using TDockDropEvent = rtl::TEvent<void(rtl::TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TDockOverEvent = rtl::TEvent<void(rtl::TObject* Sender, TDragDockObject* Source, int X, int Y,
                                        TDragState State, bool& Accept)>;
using TGetSiteInfoEvent = rtl::TEvent<void(rtl::TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                           TPoint MousePos, bool& CanDock)>;
using TUnDockEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;

// MK_* flags of a mouse message as a shift state.
TShiftState KeysToShiftState(win::WPARAM AKeys);
// The modifier keys as GetKeyState sees them.
TShiftState KeyboardStateToShiftState();
// The shift state of a key message: Shift and Ctrl as GetKeyState sees them, Alt from the
// message's context bit (bit 29 of its lParam).
TShiftState KeyDataToShiftState(win::LPARAM AKeyData);

// Lower and upper bounds of a control's size; 0 means no bound.
class TSizeConstraints : public rtl::TPersistent {
    RTL_CLASS(TSizeConstraints, rtl::TPersistent)
public:
    explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}
    void Assign(rtl::TPersistent* ASource) override;

    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int AValue);
    int GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(int AValue);
    int GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int AValue);
    int GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int AValue);

    // AWidth and AHeight pulled into the bounds.
    void Apply(int& AWidth, int& AHeight) const;

private:
    void Changed();
    TControl* FControl;
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
};

// Space kept free inside a windowed control's client area when its children are aligned. Each side
// is stored clamped to 0..win::MaxWindowCoordinate.
class TPadding : public rtl::TPersistent {
    RTL_CLASS(TPadding, rtl::TPersistent)
public:
    explicit TPadding(TWinControl* AControl) : FControl(AControl) {}
    void Assign(rtl::TPersistent* ASource) override;

    int GetLeft() const { return FLeft; }
    void SetLeft(int AValue) { Set(FLeft, AValue); }
    int GetTop() const { return FTop; }
    void SetTop(int AValue) { Set(FTop, AValue); }
    int GetRight() const { return FRight; }
    void SetRight(int AValue) { Set(FRight, AValue); }
    int GetBottom() const { return FBottom; }
    void SetBottom(int AValue) { Set(FBottom, AValue); }

private:
    void Set(int& AField, int AValue);
    TWinControl* FControl;
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
};

// What CreateWnd makes the window from.
struct TCreateParams {
    std::string Caption;
    win::DWORD Style = 0;
    win::DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    win::HWND WndParent = nullptr;
    void* Param = nullptr;
    // lpfnWndProc is the procedure that handles what the control leaves to its default handling
    // (DefWindowProc unless a descendant names another); lpszClassName is ignored, see WinClassName.
    win::WNDCLASS WindowClass;
    std::string WinClassName;
};

// ---------------------------------------------------------------------------------------------
// TControl

// The members of TControl that every standard control publishes: the usual properties, and the
// mouse, drag, dock, gesture and resize events. TWinControl adds its own (tab order, padding, docking,
// focus and key events). Graphic and windowed controls publish them in their class descriptions.
inline constexpr std::string_view UsualControlMembers[] = {"Align",          "Anchors",
                                                           "BiDiMode",       "Color",
                                                           "Constraints",    "DragCursor",
                                                           "DragKind",       "DragMode",
                                                           "Enabled",        "Font",
                                                           "ParentBiDiMode", "ParentColor",
                                                           "ParentFont",     "ParentShowHint",
                                                           "PopupMenu",      "ShowHint",
                                                           "StyleElements",  "Touch",
                                                           "Visible",        "OnCanResize",
                                                           "OnClick",        "OnConstrainedResize",
                                                           "OnContextPopup", "OnDblClick",
                                                           "OnDragDrop",     "OnDragOver",
                                                           "OnEndDock",      "OnEndDrag",
                                                           "OnGesture",      "OnMouseDown",
                                                           "OnMouseEnter",   "OnMouseLeave",
                                                           "OnMouseMove",    "OnMouseUp",
                                                           "OnMouseWheel",   "OnMouseWheelDown",
                                                           "OnMouseWheelUp", "OnResize",
                                                           "OnStartDock",    "OnStartDrag"};

class TControl : public rtl::TComponent {
    RTL_CLASS(TControl, rtl::TComponent)
public:
    explicit TControl(rtl::TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    // Expires when the control is freed: code that calls out to user code takes it first and, once
    // it has expired, returns without touching the control.
    rtl::TLifeWatch GetAliveToken() const { return FLifetime.Watch(); }

    // --- messages
    // Hands the message to the style hook, then WindowProc; returns its result.
    win::LRESULT Perform(win::UINT AMsg, win::WPARAM W, win::LPARAM L);
    void Perform(TMessage& Message) { DeliverMessage(Message); }
    virtual void WndProc(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    // WndProc unless replaced (subclassing); an unassigned value restores WndProc.
    TWndMethod GetWindowProc() const { return FWindowProc; }
    void SetWindowProc(TWndMethod AValue);
    TStyleHookSlot* GetStyleHook() const { return FStyleHook.get(); }
    // The control owns the hook; null detaches (and frees) the current one.
    void SetStyleHook(std::unique_ptr<TStyleHookSlot> AHook);

    // --- parent
    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    rtl::TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(rtl::TComponent* AParent) override;

    // --- geometry (parent-client coordinates)
    int GetLeft() const { return FLeft; }
    void SetLeft(int AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
    int GetTop() const { return FTop; }
    void SetTop(int AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
    int GetWidth() const { return FWidth; }
    void SetWidth(int AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
    int GetHeight() const { return FHeight; }
    void SetHeight(int AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }
    // Applies the constraints, moves and resizes; aligned siblings and children realign at once.
    // Positions are stored clamped to +-win::MaxWindowCoordinate, sizes to 0..MaxWindowCoordinate.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& ARect) {
        SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    }
    // (0, 0, client width, client height).
    virtual TRect GetClientRect();
    TRect ClientRect() { return GetClientRect(); }
    int GetClientWidth() { return GetClientRect().Width(); }
    void SetClientWidth(int AValue);
    int GetClientHeight() { return GetClientRect().Height(); }
    void SetClientHeight(int AValue);
    // Keeps the outer size minus the client size.
    void SetClientSize(int AWidth, int AHeight);
    // Screen position of the client area's top-left corner.
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& APoint);
    TPoint ScreenToClient(const TPoint& APoint);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign AValue);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors AValue);
    TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* AValue) { FConstraints->Assign(AValue); }

    // --- appearance
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& AValue);
    const std::string& GetCaption() const { return FText; }
    void SetCaption(const std::string& AValue) { SetText(AValue); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool AValue);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* AValue) { FFont->Assign(AValue); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool AValue);
    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool AValue);
    // Asks the parent chain to bring the control into view (a page container switches to the page
    // holding it), then makes it visible. SetVisible alone asks nobody.
    void Show();
    void Hide() { SetVisible(false); }
    virtual bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool AValue);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor AValue);
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& AValue) { FHint = AValue; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool AValue);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* AValue);
    TStyleElements GetStyleElements() const { return FStyleElements; }
    void SetStyleElements(TStyleElements AValue);
    // The registered style this control paints with; empty: the application's active style.
    const std::string& GetStyleName() const { return FStyleName; }
    void SetStyleName(const std::string& AValue);
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode AValue);
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool AValue);
    bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
    // DrawText flags for this control's reading order: in right-to-left mode DT_LEFT and DT_RIGHT
    // swap (not for bdRightToLeftReadingOnly) and DT_RTLREADING is added.
    win::UINT DrawTextBiDiModeFlags(win::UINT AFlags) const;
    // Shown on screen: visible, with every parent up to the form showing.
    virtual bool Showing() const;

    TControlState GetControlState() const { return FControlState; }
    void SetControlState(TControlState AValue) { FControlState = AValue; }
    TControlStyle GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle AValue) { FControlStyle = AValue; }

    // Top or bottom of its parent's list of the same kind (windowed or not).
    void BringToFront();
    void SendToBack();

    // --- painting
    virtual void Invalidate();
    // Paints now what is invalid (the parent's window for a windowless control).
    virtual void Update();
    // Invalidate and Update: painted before it returns; nothing without a window to paint in.
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // --- scaling: 96 pixels per inch is scale factor 1.0
    double GetScaleFactor() const { return FScaleFactor; }
    int GetCurrentPPI() const { return FCurrentPPI; }
    // Rescales bounds, font and children from the current pixels per inch to ANewPPI.
    virtual void ScaleForPPI(int ANewPPI);
    int ScaleValue(int AValue) const;
    // A system metric at this control's pixels per inch.
    int GetSystemMetrics(int AIndex) const;

    // --- actions
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* AValue);
    TControlActionLink* GetActionLink() const { return FActionLink.get(); }
    virtual void InitiateAction();

    // --- mouse
    bool GetMouseCapture() const;
    void SetMouseCapture(bool AValue);
    // A synthetic click: OnClick or the action.
    virtual void Click();

    // --- drag and dock settings (streamed; this model has no drag and drop)
    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode AValue) { FDragMode = AValue; }
    TDragKind GetDragKind() const { return FDragKind; }
    void SetDragKind(TDragKind AValue) { FDragKind = AValue; }
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor AValue) { FDragCursor = AValue; }
    // Touch settings, streamed and kept; nothing acts on them (see TTouchManager).
    TTouchManager* GetTouch() const { return FTouch.get(); }
    void SetTouch(TTouchManager* AValue) { FTouch->Assign(AValue); }

    rtl::TNotifyEvent OnClick;
    rtl::TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    rtl::TNotifyEvent OnMouseEnter;
    rtl::TNotifyEvent OnMouseLeave;
    rtl::TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TContextPopupEvent OnContextPopup;
    // Streamed, never fired (see the drag-and-drop event types).
    TConstrainedResizeEvent OnConstrainedResize;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDock;
    TEndDragEvent OnEndDrag;
    TStartDockEvent OnStartDock;
    TStartDragEvent OnStartDrag;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TGestureEvent OnGesture; // streamed, never fired

protected:
    // Handlers of the messages this class knows; the rest goes to DefaultHandler.
    virtual void Dispatch(TMessage& Message);

    virtual void DblClick();
    virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
    virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
    virtual void MouseMove(TShiftState AShift, int X, int Y);
    // OnMouseWheel, then OnMouseWheelDown/Up by the delta's sign; true when one of them handled
    // the turn. An unhandled turn goes on to the window procedure.
    virtual bool DoMouseWheel(TShiftState AShift, int AWheelDelta, TPoint AMousePos);
    virtual bool DoMouseWheelDown(TShiftState AShift, TPoint AMousePos);
    virtual bool DoMouseWheelUp(TShiftState AShift, TPoint AMousePos);
    virtual void Resize();
    virtual bool CanResize(int& ANewWidth, int& ANewHeight);
    // The bounds SetBounds stores for a request: within the coordinate range, constrained, and
    // the old size when OnCanResize refuses.
    void FitBounds(int& ALeft, int& ATop, int& AWidth, int& AHeight);
    virtual void DoContextPopup(TPoint AMousePos, bool& AHandled);
    // Multiplies bounds (and the font unless ParentFont) by AM / AD.
    virtual void ChangeScale(int AM, int AD, bool AIsDpiChange);
    virtual void ActionChange(rtl::TObject* ASender, bool ACheckDefaults);
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // The style engine's elements changed.
    virtual void UpdateStyleElements() {}
    // Asks the parent to realign when this control is aligned or anchored.
    virtual void RequestAlign();
    void Loaded() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void DeliverMessage(TMessage& Message);
    void InvalidateControl(bool AErase);

    TControlStyle FControlStyle;
    TControlState FControlState;

private:
    friend class TWinControl;
    friend class TSizeConstraints;
    friend class TControlActionLink;

    void FontChanged(rtl::TObject* Sender);
    void DoActionChange(rtl::TObject* Sender);
    void MouseButtonDown(TMessage& Message, TMouseButton AButton, bool ADouble);
    void MouseButtonUp(TMessage& Message, TMouseButton AButton);
    // Stores new bounds; the windowed class does the window's part.
    void UpdateBoundsFields(int ALeft, int ATop, int AWidth, int AHeight);

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    std::unique_ptr<TSizeConstraints> FConstraints;
    std::string FText;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingFont = false; // taking the parent's font: ParentFont stays set
    bool FVisible = true;
    bool FEnabled = true;
    TCursor FCursor = crDefault;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TPopupMenu* FPopupMenu = nullptr;
    TStyleElements FStyleElements{seFont, seClient, seBorder};
    std::string FStyleName;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;
    std::unique_ptr<TTouchManager> FTouch = std::make_unique<TTouchManager>();
    double FScaleFactor = 1.0;
    int FCurrentPPI = 96;
    std::unique_ptr<TControlActionLink> FActionLink;
    TWndMethod FWindowProc;
    std::unique_ptr<TStyleHookSlot> FStyleHook;
    rtl::TLifetime FLifetime;
};

// The link between a control and its action: the control follows the action's caption, enabled
// state, hint, visibility and OnExecute (as OnClick).
class TControlActionLink : public TActionLink {
    RTL_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FControl(AClient) {}

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsVisibleLinked() override;
    bool IsOnExecuteLinked() override;
    void SetCaption(const std::string& AValue) override;
    void SetEnabled(bool AValue) override;
    void SetHint(const std::string& AValue) override;
    void SetVisible(bool AValue) override;
    void SetOnExecute(const rtl::TNotifyEvent& AValue) override;

protected:
    TControl* FControl;
};

// ---------------------------------------------------------------------------------------------
// TWinControl

// Where a request for the background behind a child stands; see PaintChildBackground.
enum TParentBackgroundStage { pbChild, pbParent };

class TWinControl : public TControl {
    RTL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(rtl::TComponent* AOwner);
    ~TWinControl() override;
    // Frees the child controls and the window while the object is still whole.
    void BeforeDestruction() override;

    // --- window handle
    // The window, created (with the parents' windows) when there is none yet.
    win::HWND GetHandle();
    win::HWND Handle() { return GetHandle(); }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Destroys the window and makes it again (through CM_RECREATEWND) when it exists.
    void RecreateWnd();
    // The control whose window this is; null for other windows.
    static TWinControl* FindControl(win::HWND AWnd);
    // A foreign window to live in while the control has no Parent: its window is made as a child
    // of that one, and it is in no control's Controls(). Changing it moves an existing window.
    win::HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(win::HWND AValue);

    // --- children. Controls(I): the windowless children bottom to top, then the windowed ones
    // bottom to top (every windowed child lies above every windowless one).
    int GetControlCount() const { return int(FControls.size() + FWinControls.size()); }
    int ControlCount() const { return GetControlCount(); }
    TControl* GetControl(int AIndex) const;
    TControl* Controls(int AIndex) const { return GetControl(AIndex); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* AControl) const;
    // The topmost child under APoint (client coordinates): visible, enabled unless AAllowDisabled,
    // windowless unless AAllowWinControls; with AAllLevels the deepest such descendant.
    TControl* ControlAtPos(const TPoint& APoint, bool AAllowDisabled, bool AAllowWinControls = false,
                           bool AAllLevels = false);
    // Sends the message to every child until one answers non-zero.
    void Broadcast(TMessage& Message);
    void NotifyControls(win::UINT AMsg);

    // --- painting
    // Paints the control and its windowed children into ADC with the control's top-left at (X, Y):
    // frame, background, client (with windowless children), then each visible windowed child cut at
    // the client edge.
    void PaintTo(win::HDC ADC, int X, int Y);
    void PaintTo(TCanvas* ACanvas, int X, int Y) { PaintTo(ACanvas->GetHandle(), X, Y); }
    // Paints the visible windowless children from AFirst (all: null) upwards, each with its own
    // origin and clip.
    void PaintControls(win::HDC ADC, TControl* AFirst);
    // Paints the client area into ADC (origin at the client's top-left); nothing in the base.
    virtual void PaintWindow(win::HDC ADC);
    // Paints what lies behind AChild, a child showing its parent through, for a control that draws
    // its own background. Asked twice. At pbChild ADC has the child's coordinates and nothing is
    // prepared: a container that paints the whole background itself does so and answers true, and
    // the caller stops. At pbParent ADC has this control's client origin and clip, and this control
    // is marked csPaintCopy: it paints its own background (the answer is not used), and the caller
    // paints the graphic siblings below the child over it. The base answers false at pbChild, and
    // erases then paints its client at pbParent.
    virtual bool PaintChildBackground(TControl* AChild, win::HDC ADC, TParentBackgroundStage AStage);
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    TBrush* GetBrush() const { return FBrush.get(); }

    // --- geometry and alignment
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void DisableAlign();
    void EnableAlign();
    bool AlignDisabled() const { return FAlignLevel > 0; }
    void Realign();
    TPadding* GetPadding() const { return FPadding.get(); }
    void SetPadding(TPadding* AValue) { FPadding->Assign(AValue); }

    // --- focus and tabbing
    bool Focused() const;
    // A container's chance to bring AControl into view before it is shown; the default asks this
    // control's own parent to show it in turn.
    virtual void ShowControl(TControl* AControl);
    virtual bool CanFocus();
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
    virtual void SetFocus();
    int GetTabOrder() const;
    void SetTabOrder(int AValue);
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool AValue);
    // Focusable descendants in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& AList);
    // The next (previous) control after ACurrent in tab order that can take the focus; null if none.
    TWinControl* FindNextControl(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop,
                                 bool ACheckParent);
    void SelectNext(TWinControl* ACurrent, bool AGoForward, bool ACheckTabStop);

    bool Showing() const override;

    // --- streamed settings kept for descendants
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool AValue);
    bool GetParentDoubleBuffered() const { return FParentDoubleBuffered; }
    void SetParentDoubleBuffered(bool AValue);
    bool GetParentBackground() const { return FControlStyle.Contains(csParentBackground); }
    void SetParentBackground(bool AValue);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool AValue) { FCtl3D = AValue; }
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool AValue) { FParentCtl3D = AValue; }
    bool GetUseDockManager() const { return FUseDockManager; }
    void SetUseDockManager(bool AValue) { FUseDockManager = AValue; }
    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool AValue) { FDockSite = AValue; }

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    rtl::TNotifyEvent OnEnter;
    rtl::TNotifyEvent OnExit;
    // Streamed, never fired (see the drag-and-drop event types).
    TDockDropEvent OnDockDrop;
    TDockOverEvent OnDockOver;
    TGetSiteInfoEvent OnGetSiteInfo;
    TUnDockEvent OnUnDock;

protected:
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    // The default window procedure of the window (for messages nobody handled); 0 without a window.
    void DefaultHandler(TMessage& Message) override;

    virtual void CreateParams(TCreateParams& AParams);
    // Registers the window class when needed and makes the window from CreateParams.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual void CreateWindowHandle(const TCreateParams& AParams);
    virtual void DestroyWindowHandle();
    // CreateWnd, then the windows of the visible windowed children.
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // Windows for the visible windowed children, at any depth, that have none yet: a child placed
    // on a parent that was not showing waits for this.
    void CreateChildHandles();

    // Places the aligned and anchored children inside ARect (the client area less the padding).
    virtual void AlignControls(TControl* AControl, TRect& ARect);
    // A child came, went, moved or was resized (after any realignment); scrolling controls follow
    // the children's extent here.
    virtual void ControlBoundsChanged(TControl*) {}
    virtual void AdjustClientRect(TRect& ARect);
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

    virtual void KeyDown(win::WORD& AKey, TShiftState AShift);
    virtual void KeyUp(win::WORD& AKey, TShiftState AShift);
    virtual void KeyPress(char32_t& AKey);
    virtual void DoEnter();
    virtual void DoExit();
    void Loaded() override;

    // The WM_PAINT work: the client without the opaque windowless children, then those children.
    void PaintHandler(win::HDC ADC);
    win::WNDPROC GetDefWndProc() const { return FDefWndProc; }
    // Tab, arrows, Enter and Escape go to the form as CM_DIALOGKEY unless the control wants them;
    // returns whether the form used the key.
    bool DoDialogKey(TMessage& Message);

private:
    friend class TControl;
    friend class TPadding;
    friend struct TWindowBinding;

    win::LRESULT MainWndProc(win::UINT AMsg, win::WPARAM W, win::LPARAM L);
    void UpdateBounds();
    void UpdateShowing();
    void PlaceWindowInZOrder();
    void AdjustSize(TControl* AControl);
    bool IsControlMouseMsg(TMessage& Message);
    void TrackMouse(TMessage& Message);
    void ReflectToChild(TMessage& Message, win::HWND AChild);
    // A WM_DRAWITEM / WM_MEASUREITEM this control's window sent itself.
    bool IsOwnNotice(const TMessage& Message) const;
    void SetCursorFor(TMessage& Message);
    void ClientFrameInsets(int& ALeft, int& ATop, int& ARight, int& ABottom);
    void AnchorChildren(int ADeltaWidth, int ADeltaHeight);
    void DoKeyMessage(TMessage& Message);
    // Dispatch by message family; each answers true when it handled the message.
    bool DispatchPaintMessage(TMessage& Message);
    bool DispatchWindowMessage(TMessage& Message);
    bool DispatchMouseMessage(TMessage& Message);
    bool DispatchNotification(TMessage& Message);
    bool DispatchKeyMessage(TMessage& Message);
    bool DispatchControlMessage(TMessage& Message);

    win::HWND FHandle = nullptr;
    win::HWND FParentWindow = nullptr;
    win::WNDPROC FObjectInstance = nullptr;
    win::WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;       // windowless children, bottom to top
    std::vector<TWinControl*> FWinControls; // windowed children, bottom to top
    std::vector<TWinControl*> FTabList;
    int FTabOrder = -1; // wanted position, applied once loaded
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FAlignPending = false;
    int FAlignedWidth = -1; // client size at the last alignment, for anchored children
    int FAlignedHeight = -1;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPadding> FPadding;
    bool FDoubleBuffered = false;
    bool FParentDoubleBuffered = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FUseDockManager = false;
    bool FDockSite = false;
    int FDispatchDepth = 0;
};

// ---------------------------------------------------------------------------------------------
// Canvases and painted controls

// A canvas on a control: the paint DC while the control paints, else a DC made on demand (on the
// parent's window with the control's origin and clip for a windowless control), given back once the
// message being handled is done.
class TControlCanvas : public TCanvas {
    RTL_CLASS(TControlCanvas, TCanvas)
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* AControl);
    // Gives back a DC the canvas made itself.
    void FreeHandle();
    // Whether the handle is such a DC, rather than one a paint lent it.
    bool OwnsHandle() const { return FDeviceContext != nullptr; }

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    win::HDC FDeviceContext = nullptr;
    win::HWND FWindow = nullptr;
};

class TCustomControl : public TWinControl {
    RTL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(rtl::TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TCanvas* Canvas() const { return FCanvas.get(); }
    void PaintWindow(win::HDC ADC) override;

protected:
    // Draws on Canvas; empty in the base.
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

class TGraphicControl : public TControl {
    RTL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(rtl::TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    void Dispatch(TMessage& Message) override;
    // Draws on Canvas (origin at the control's top-left, clipped to it); empty in the base.
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Mouse capture, look-ups, window notifications

// Told when a windowed control's window has just been made and when it is about to be destroyed
// (the style engine attaches and frees hooks there). One observer at a time; null removes it.
class TWindowHandleObserver {
public:
    virtual ~TWindowHandleObserver() = default;
    virtual void HandleCreated(TWinControl* AControl) = 0;
    virtual void HandleDestroying(TWinControl* AControl) = 0;
    // The control's own style changed while its window exists.
    virtual void StyleNameChanged(TWinControl* AControl) { HandleCreated(AControl); }
};
void SetWindowHandleObserver(TWindowHandleObserver* AObserver);

// The control that gets the mouse while a button is held (a windowless one through its parent's
// window); null when none.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* AControl);
// The control whose window lies under the screen point (the windowed one; null if not ours).
TWinControl* FindVCLWindow(const TPoint& APos);
// The control the pointer was last reported over (the target of CM_MOUSEENTER), null if none.
TControl* GetMouseControl();

} // namespace vcl

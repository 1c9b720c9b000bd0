// platform/win/backends/QtBackend.cpp: the back end of real windows through Qt
#include "platform/win/backends/QtBackend.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/win/Carets.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowRecords.h"
#include "platform/win/Windows.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QBackingStore>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <xcb/xcb.h>

namespace win {

namespace {

// Rounds each coordinate to the nearest whole pixel, so a global position of (10.5, 3.4) becomes
// (11, 3).
POINT ToPOINT(const QPointF& P) {
    return POINT{LONG(std::lround(P.x())), LONG(std::lround(P.y()))};
}

// Returns 0 for any button without a virtual key, and the mouse handler drops events carrying 0.
int ButtonKey(Qt::MouseButton AButton) {
    switch (AButton) {
    case Qt::LeftButton:
        return VK_LBUTTON;
    case Qt::RightButton:
        return VK_RBUTTON;
    case Qt::MiddleButton:
        return VK_MBUTTON;
    case Qt::BackButton:
        return VK_XBUTTON1;
    case Qt::ForwardButton:
        return VK_XBUTTON2;
    default:
        return 0;
    }
}

// Keypad keys are tried first, so the keypad's 5 gives VK_NUMPAD5 and its Enter gives VK_RETURN,
// while the main row's 5 gives '5'.
int VirtualKeyOf(const QKeyEvent* E) {
    const int Key = E->key();
    const bool Keypad = E->modifiers() & Qt::KeypadModifier;
    if (Keypad) {
        if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
            return VK_NUMPAD0 + (Key - Qt::Key_0);
        switch (Key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Enter:
            return VK_RETURN;
        default:
            break;
        }
    }
    // Qt's letter and digit codes run in the same order as the virtual keys, so offsets carry
    // over. For example, Key_C gives 'A' + 2 = 'C', and Key_F5 gives VK_F1 + 4.
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return 'A' + (Key - Qt::Key_A);
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return '0' + (Key - Qt::Key_0);
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        return VK_F1 + (Key - Qt::Key_F1);
    switch (Key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Help:
        return VK_HELP;
    // Punctuation by its place on a US keyboard; shifted symbols share their key's code.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    // Shifted digit symbols take their digit's key on a US layout, so '!' reports '1' and ')'
    // reports '0'.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    // Keys with no mapping return 0, and the key handler then sends their text as VK_PACKET
    // presses instead.
    default:
        return 0;
    }
}

// Any id not listed, including 0, falls back to the arrow.
Qt::CursorShape StandardShape(int AId) {
    switch (AId) {
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_UPARROW:
        return Qt::UpArrowCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_NO:
        return Qt::ForbiddenCursor;
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_APPSTARTING:
        return Qt::BusyCursor;
    case IDC_HELP:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// A custom cursor needs both masks. A nonzero standard id, or a missing mask, gives a standard
// shape, and StandardId 0 with no masks gives the arrow.
QCursor CursorOf(const TCursorShape& AShape) {
    if (AShape.StandardId || !AShape.AndMask || !AShape.XorMask)
        return QCursor(StandardShape(AShape.StandardId));
    // Qt: mask 1 shows the pixel, bitmap 1 makes it black. AND 0 / XOR 0 is black, AND 0 / XOR 1
    // white, AND 1 transparent (inverting pixels cannot be shown and stay transparent).
    QImage Bitmap(AShape.Width, AShape.Height, QImage::Format_MonoLSB);
    QImage Mask(AShape.Width, AShape.Height, QImage::Format_MonoLSB);
    Bitmap.fill(0);
    Mask.fill(0);
    // Source mask rows are padded to whole 16-bit words. A 20-pixel-wide cursor has (20 + 15) / 16
    // * 2 = 4 bytes per row, and so does a 32-pixel one.
    const int Row = (AShape.Width + 15) / 16 * 2;
    for (int Y = 0; Y < AShape.Height; ++Y)
        for (int X = 0; X < AShape.Width; ++X) {
            // Bits run from the most significant one. Pixel X = 10 reads byte Y * Row + 1 with bit
            // 0x80 >> 2 = 0x20.
            const int Byte = Y * Row + X / 8, Bit = 0x80 >> (X % 8);
            const bool And = AShape.AndMask[Byte] & Bit;
            const bool Xor = AShape.XorMask[Byte] & Bit;
            Mask.setPixel(X, Y, And ? 0 : 1);
            Bitmap.setPixel(X, Y, !And && !Xor ? 1 : 0);
        }
    return QCursor(QBitmap::fromImage(Bitmap), QBitmap::fromImage(Mask), AShape.HotX, AShape.HotY);
}

// One Qt window per window-system handle. It keeps a backing store of presented pixels, draws the
// caret into that store, and turns Qt events into queued TInputEvents for the handle.
class TQtWindow : public QWindow {
public:
    TQtWindow(HWND AHandle, DWORD AStyle, DWORD AExStyle) : FHandle(AHandle) {
        setSurfaceType(QSurface::RasterSurface);
        Qt::WindowFlags Flags = Qt::Window;
        // A popup is WS_POPUP without a dialog or sizing frame. Tool, topmost or non-activating
        // popups become frameless tooltip windows, and other popups become frameless normal
        // windows.
        const bool Popup = (AStyle & WS_POPUP) && !(AStyle & (WS_DLGFRAME | WS_THICKFRAME));
        if (Popup)
            Flags = (AExStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE))
                        ? Qt::ToolTip | Qt::FramelessWindowHint
                        : Qt::Window | Qt::FramelessWindowHint;
        if (AExStyle & WS_EX_TOPMOST)
            Flags |= Qt::WindowStaysOnTopHint;
        setFlags(Flags);
        // Only framed windows without WS_THICKFRAME are fixed. SetBounds pins their minimum and
        // maximum size to the bounds.
        FFixed = !Popup && !(AStyle & WS_THICKFRAME);
        FStore = std::make_unique<QBackingStore>(this);
    }

    void SetBounds(const QRect& ARect, bool AHostPlaces) {
        if (FFixed) {
            // Without a sizing frame the host must not resize the window either.
            setMinimumSize(QSize(0, 0));
            setMaximumSize(QSize(16777215, 16777215));
        }
        // Asking for a position, even the stand-in one, would make it the user's choice: a window
        // manager then keeps it and may leave the title bar above the screen.
        if (AHostPlaces) {
            // Keeps the earlier requested top-left with the new size, so the Move/Resize check in
            // event() still compares against a full rectangle.
            FRequested = QRect(FRequested.topLeft(), ARect.size());
            resize(ARect.size());
        } else {
            FRequested = ARect;
            setGeometry(ARect);
        }
        if (FFixed) {
            setMinimumSize(ARect.size());
            setMaximumSize(ARect.size());
        }
    }

    // Copies the damaged parts of the surface into the backing store, then redraws the caret over
    // them and flushes. An empty surface is ignored.
    void Present(const TSurfacePixels& APixels, const std::vector<RECT>& ADamage) {
        const QSize Size(APixels.Width, APixels.Height);
        if (Size.isEmpty())
            return;
        // A new size loses the store's contents, so the next copy covers the whole window. FWhole
        // also starts true, so the first present is whole too.
        if (FStore->size() != Size) {
            FStore->resize(Size);
            FWhole = true;
        }
        QRegion Region;
        // Damage rectangles are window-relative and right/bottom-exclusive. For example, {5, 5,
        // 15, 9} becomes a 10 x 4 rectangle at (5, 5). Empty damage paints nothing.
        if (FWhole)
            Region = QRect(QPoint(0, 0), Size);
        else
            for (const RECT& R : ADamage)
                Region |= QRect(R.left, R.top, R.right - R.left, R.bottom - R.top);
        FWhole = false;
        // The image wraps the surface's bits without copying them, so it is only used inside this
        // call.
        const QImage Source(static_cast<const uchar*>(APixels.Bits), APixels.Width, APixels.Height,
                            APixels.Stride, QImage::Format_ARGB32_Premultiplied);
        FStore->beginPaint(Region);
        {
            QPainter P(FStore->paintDevice());
            // Source mode copies the surface's alpha as it is, rather than blending it over what
            // the store held.
            P.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& R : Region)
                P.drawImage(R, Source, R);
        }
        FStore->endPaint();
        // Fresh pixels under the caret come from the surface, which never holds it.
        if (!FCaret.isEmpty() && Region.intersects(FCaret))
            Invert(Region.intersected(FCaret));
        // While not exposed, nothing is flushed. The Expose handler later flushes the whole store.
        if (isExposed())
            FStore->flush(Region);
    }

    // The caret is an inversion over the presented pixels: inverting again takes it away.
    void SetCaret(const QRect& ARect) {
        const QRect Old = FCaret;
        if (!Old.isEmpty())
            Invert(Old);
        // The caret is clipped to the store, so a rectangle partly outside the window inverts only
        // its visible part.
        FCaret = ARect.intersected(QRect(QPoint(0, 0), FStore->size()));
        if (!FCaret.isEmpty())
            Invert(FCaret);
        // The flush covers both the old and new rectangles, so the erased place and the drawn
        // place reach the screen together.
        if (isExposed())
            FStore->flush(QRegion(Old) | FCaret);
        // Blinking clears the rectangle; the input method keeps the place it was last shown at.
        if (!FCaret.isEmpty() && FCaret != FCaretPlace) {
            FCaretPlace = FCaret;
            if (QGuiApplication::focusWindow() == this)
                QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        }
    }

    HWND Handle() const { return FHandle; }

protected:
    // Mouse, wheel, key and input-method events are consumed here, so Qt's default handling never
    // sees them. Focus, expose and move/resize events fall through to QWindow::event after being
    // noted.
    bool event(QEvent* E) override {
        switch (E->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* M = static_cast<QMouseEvent*>(E);
            TInputEvent I;
            // Positions are global, so the queued input is in screen coordinates whatever window
            // Qt delivered it to.
            I.Point = ToPOINT(M->globalPosition());
            if (E->type() == QEvent::MouseMove) {
                I.Kind = TInputEvent::TKind::MouseMove;
            } else {
                I.Kind = E->type() == QEvent::MouseButtonPress ? TInputEvent::TKind::MouseDown
                                                               : TInputEvent::TKind::MouseUp;
                I.Button = ButtonKey(M->button());
                // A press or release of an unmapped button is swallowed and not queued.
                if (!I.Button)
                    return true;
            }
            QueueInput(I);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // The second press came as a press already; double clicks are made from it.
            return true;
        case QEvent::Wheel: {
            const auto* W = static_cast<QWheelEvent*>(E);
            const QPoint Delta = W->angleDelta();
            TInputEvent I;
            I.Point = ToPOINT(W->globalPosition());
            // One wheel event can queue both a vertical and a horizontal event. Qt's angle delta
            // is in eighths of a degree, commonly 120 per notch, and is passed on unchanged except
            // that the horizontal sign is flipped.
            if (Delta.y()) {
                I.Kind = TInputEvent::TKind::Wheel;
                I.WheelDelta = Delta.y();
                QueueInput(I);
            }
            if (Delta.x()) {
                I.Kind = TInputEvent::TKind::HWheel;
                I.WheelDelta = -Delta.x();
                QueueInput(I);
            }
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* K = static_cast<QKeyEvent*>(E);
            TInputEvent I;
            I.Kind = E->type() == QEvent::KeyPress ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
            I.VirtualKey = VirtualKeyOf(K);
            // Releases of keys without a virtual key are dropped, since only the press carried the
            // packets.
            if (!I.VirtualKey) {
                // Characters without a key of their own (composed, dead-key or layout-only ones)
                // arrive as VK_PACKET presses, one per code point.
                if (E->type() == QEvent::KeyPress)
                    QueuePackets(K->text());
                return true;
            }
            I.ScanCode = K->nativeScanCode();
            I.AutoRepeat = K->isAutoRepeat();
            const QString Text = K->text();
            // Char is the first code point of the press's text. Keys with empty text, such as
            // arrows, leave Char at its default, and releases never carry one.
            if (I.Kind == TInputEvent::TKind::KeyDown && !Text.isEmpty())
                I.Char = Text.toUcs4().value(0);
            QueueInput(I);
            return true;
        }
        case QEvent::InputMethodQuery: {
            // Input methods talk to the window only while something takes text: a caret exists.
            auto* Q = static_cast<QInputMethodQueryEvent*>(E);
            POINT Caret;
            // GetCaretPos decides ImEnabled. Without a caret, input methods stay off for this
            // window.
            const bool Taking = GetCaretPos(&Caret);
            Q->setValue(Qt::ImEnabled, Taking);
            if (Q->queries() & Qt::ImCursorRectangle)
                Q->setValue(Qt::ImCursorRectangle, FCaretPlace);
            Q->setValue(Qt::ImHints, int(Qt::ImhNone));
            Q->accept();
            return true;
        }
        case QEvent::InputMethod: {
            // A committed composition is typed text; the preedit is left to the input method's
            // own window.
            QueuePackets(static_cast<QInputMethodEvent*>(E)->commitString());
            E->accept();
            return true;
        }
        case QEvent::Leave: {
            TInputEvent I;
            I.Kind = TInputEvent::TKind::PointerLeft;
            I.Window = FHandle;
            QueueInput(I);
            return true;
        }
        case QEvent::FocusIn: {
            TInputEvent I;
            I.Kind = TInputEvent::TKind::Activated;
            I.Window = FHandle;
            QueueInput(I);
            // Breaks rather than returning, so Qt still records the focus change after the
            // activation is queued.
            break;
        }
        case QEvent::Close:
            // The close is ignored in Qt and turned into SC_CLOSE on the handle, so the window's
            // own message handling decides whether it goes away.
            PostMessage(FHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
            E->ignore();
            return true;
        case QEvent::Expose:
            // Re-sends the whole stored image, which is what the skipped flushes in Present and
            // SetCaret rely on.
            if (isExposed() && !FStore->size().isEmpty())
                FStore->flush(QRect(QPoint(0, 0), FStore->size()));
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Before it shows, the geometry is only what was asked for (or Qt's stand-in).
            if (isVisible() && geometry() != FRequested && !geometry().isEmpty()) {
                // The host moved or resized the window: the window system follows.
                FRequested = geometry();
                TInputEvent I;
                I.Kind = TInputEvent::TKind::Moved;
                I.Window = FHandle;
                I.Point = POINT{geometry().x(), geometry().y()};
                I.Size = SIZE{geometry().width(), geometry().height()};
                QueueInput(I);
            }
            break;
        default:
            break;
        }
        return QWindow::event(E);
    }

private:
    // The window-system handle reported in the queued input events.
    HWND FHandle;
    bool FFixed = false;
    std::unique_ptr<QBackingStore> FStore;
    QRect FRequested;
    // True when the next Present must copy the whole surface instead of its damage.
    bool FWhole = true;
    // The caret as currently inverted in the store, in window coordinates, and empty when none is
    // drawn.
    QRect FCaret;
    // The last non-empty caret rectangle, answered to ImCursorRectangle queries.
    QRect FCaretPlace;

    // One VK_PACKET press and release per code point.
    void QueuePackets(const QString& AText) {
        // Each code point gives a KeyDown carrying the character and a KeyUp with Char 0. "é" as
        // one code point gives two events, and as e plus a combining accent gives four.
        for (const char32_t C : AText.toUcs4()) {
            TInputEvent Packet;
            Packet.Kind = TInputEvent::TKind::KeyDown;
            Packet.VirtualKey = VK_PACKET;
            Packet.Char = C;
            QueueInput(Packet);
            Packet.Kind = TInputEvent::TKind::KeyUp;
            Packet.Char = 0;
            QueueInput(Packet);
        }
    }

    void Invert(const QRegion& ARegion) {
        // Skips an empty region or an empty store, since beginPaint on either has nothing to draw
        // into.
        if (ARegion.isEmpty() || FStore->size().isEmpty())
            return;
        FStore->beginPaint(ARegion);
        {
            QPainter P(FStore->paintDevice());
            P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            for (const QRect& R : ARegion)
                P.fillRect(R, Qt::white);
        }
        FStore->endPaint();
    }
};

// An X window of ours destroyed by someone else (another client, without a close request first):
// Qt keeps a window object without a window, so the window system is told here.
class TDestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit TDestroyWatch(const std::map<HWND, std::unique_ptr<TQtWindow>>& AWindows) : FWindows(AWindows) {}

    // Always returns false, so Qt still handles every native event after this look.
    bool nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr*) override {
        if (AType != "xcb_generic_event_t")
            return false;
        const auto* Event = static_cast<const xcb_generic_event_t*>(AMessage);
        // The mask drops the bit xcb sets on events sent by another client, so a sent destroy
        // notice is caught too.
        if ((Event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* Destroyed = static_cast<const xcb_destroy_notify_event_t*>(AMessage);
        for (const auto& [Wnd, W] : FWindows)
            if (W->handle() && W->winId() == WId(Destroyed->window)) {
                TInputEvent I;
                I.Kind = TInputEvent::TKind::Destroyed;
                I.Window = Wnd;
                QueueInput(I);
            }
        return false;
    }

private:
    // A reference to the backend's own map. TQtBackend declares FWindows before FDestroyWatch, so
    // the map is built before this filter and outlives it.
    const std::map<HWND, std::unique_ptr<TQtWindow>>& FWindows;
};

class TQtBackend : public Backend {
public:
    // Wait and Wake use the dispatcher of the thread that built the backend.
    TQtBackend() : FDispatcher(QThread::currentThread()->eventDispatcher()), FDestroyWatch(FWindows) {
        QCoreApplication::instance()->installNativeEventFilter(&FDestroyWatch);
    }

    ~TQtBackend() override {
        // The application may already be gone at teardown, and then there is no filter left to
        // remove.
        if (QCoreApplication* App = QCoreApplication::instance())
            App->removeNativeEventFilter(&FDestroyWatch);
    }

    const char* Name() const override { return "qt"; }

    // Unknown handles are ignored by every call below, since each looks its window up through
    // Find. Creating an existing handle replaces and destroys its earlier window.
    void CreateNativeWindow(HWND Wnd, const RECT& ABounds, bool AHostPlaces, DWORD AStyle,
                            DWORD AExStyle) override {
        auto W = std::make_unique<TQtWindow>(Wnd, AStyle, AExStyle);
        W->SetBounds(
            QRect(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top),
            AHostPlaces);
        FWindows[Wnd] = std::move(W);
    }

    void DestroyNativeWindow(HWND Wnd) override {
        // Capture is cleared first, so a later SetNativeCapture does not try to release a grab on
        // an erased window.
        if (FCapture == Wnd)
            FCapture = nullptr;
        // Erasing destroys the QWindow through its unique_ptr.
        FWindows.erase(Wnd);
    }

    void ShowNativeWindow(HWND Wnd, bool AShow, bool AActivate) override {
        if (TQtWindow* W = Find(Wnd)) {
            if (!AShow) {
                W->hide();
                return;
            }
            W->show();
            if (AActivate)
                W->requestActivate();
        }
    }

    void SetNativeBounds(HWND Wnd, const RECT& ABounds, bool AHostPlaces) override {
        if (TQtWindow* W = Find(Wnd))
            W->SetBounds(
                QRect(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top),
                AHostPlaces);
    }

    void SetNativeAlpha(HWND Wnd, BYTE AAlpha) override {
        if (TQtWindow* W = Find(Wnd))
            W->setOpacity(AAlpha / 255.0);
    }

    void SetNativeTitle(HWND Wnd, const std::string& ATitle) override {
        if (TQtWindow* W = Find(Wnd))
            W->setTitle(QString::fromStdString(ATitle));
    }

    void RestackNativeWindows(const std::vector<HWND>& ABottomToTop) override {
        // Raising from bottom to top leaves the last visible handle uppermost. Hidden windows keep
        // their place.
        for (HWND Wnd : ABottomToTop)
            if (TQtWindow* W = Find(Wnd); W && W->isVisible())
                W->raise();
    }

    void ActivateNativeWindow(HWND Wnd) override {
        if (TQtWindow* W = Find(Wnd); W && W->isVisible() && !W->isActive())
            W->requestActivate();
    }

    // The grab is released on the old window before the new one takes it. A null or unknown handle
    // simply ends the capture.
    void SetNativeCapture(HWND Wnd) override {
        if (TQtWindow* Old = Find(FCapture))
            Old->setMouseGrabEnabled(false);
        FCapture = Wnd;
        if (TQtWindow* W = Find(Wnd))
            W->setMouseGrabEnabled(true);
    }

    void Present(HWND Wnd, const TSurfacePixels& APixels, const std::vector<RECT>& ADamage) override {
        if (TQtWindow* W = Find(Wnd))
            W->Present(APixels, ADamage);
    }

    void SetCaret(HWND ATopLevel, const RECT* ARect) override {
        // Moving the caret to another top-level erases it from the previous one first.
        if (FCaretWindow != ATopLevel)
            if (TQtWindow* Old = Find(FCaretWindow))
                Old->SetCaret(QRect());
        // FCaretWindow is null when the caret is hidden, so a later call for any window has no old
        // caret to erase.
        FCaretWindow = ARect ? ATopLevel : nullptr;
        if (TQtWindow* W = Find(ATopLevel))
            W->SetCaret(ARect ? QRect(ARect->left, ARect->top, ARect->right - ARect->left, ARect->bottom - ARect->top)
                              : QRect());
    }

    SIZE GetScreenSize() override {
        const QScreen* S = QGuiApplication::primaryScreen();
        // Without a primary screen, a 1920 x 1080 size is reported.
        const QSize Size = S ? S->geometry().size() : QSize(1920, 1080);
        return SIZE{Size.width(), Size.height()};
    }

    std::vector<TMonitorRects> GetMonitors() override {
        std::vector<TMonitorRects> Result;
        const QScreen* Primary = QGuiApplication::primaryScreen();
        for (const QScreen* S : QGuiApplication::screens()) {
            const QRect G = S->geometry(), A = S->availableGeometry();
            TMonitorRects M;
            M.Bounds = RECT{G.left(), G.top(), G.left() + G.width(), G.top() + G.height()};
            M.WorkArea = RECT{A.left(), A.top(), A.left() + A.width(), A.top() + A.height()};
            M.PixelsPerInch = int(std::lround(S->logicalDotsPerInch()));
            // The primary screen is moved to the front and the others keep Qt's order. With no
            // screens at all, the base class's list is used.
            if (S == Primary)
                Result.insert(Result.begin(), M);
            else
                Result.push_back(M);
        }
        return Result.empty() ? Backend::GetMonitors() : Result;
    }

    void SetCursorShape(HWND AWindow, const TCursorShape& AShape) override {
        if (TQtWindow* W = Find(AWindow))
            W->setCursor(CursorOf(AShape));
    }

    void SetCursorPos(POINT APoint) override { QCursor::setPos(APoint.x, APoint.y); }

    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void Wait(int ATimeoutMs) override {
        // A zero timeout only polls. A negative one waits without a deadline until an event or
        // Wake arrives.
        if (ATimeoutMs == 0) {
            ProcessEvents();
            return;
        }
        // A single-shot timer at the next platform timer's deadline ends the wait in time.
        std::unique_ptr<QTimer> Deadline;
        if (ATimeoutMs > 0) {
            Deadline = std::make_unique<QTimer>();
            Deadline->setSingleShot(true);
            Deadline->start(ATimeoutMs);
        }
        // The timer's expiry is itself an event, so processEvents returns by then at the latest.
        // The timer is destroyed when the wait ends.
        FDispatcher.load()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    void Wake() override {
        // Interrupts a blocked Wait by waking the dispatcher.
        if (QAbstractEventDispatcher* D = FDispatcher.load())
            D->wakeUp();
    }

    TQtWindow* Find(HWND Wnd) {
        auto It = FWindows.find(Wnd);
        return It == FWindows.end() ? nullptr : It->second.get();
    }

private:
    // Read through atomic loads, both in Wait and in Wake.
    std::atomic<QAbstractEventDispatcher*> FDispatcher;
    std::map<HWND, std::unique_ptr<TQtWindow>> FWindows;
    TDestroyWatch FDestroyWatch;
    HWND FCapture = nullptr;
    HWND FCaretWindow = nullptr;
};

// Null when the active backend is not the Qt one, which makes the helpers below report false.
TQtBackend* ActiveQt() {
    return dynamic_cast<TQtBackend*>(detail::ActiveBackend());
}

} // namespace

std::unique_ptr<Backend> CreateQtBackend() {
    // An empty platform name means no Qt display is wanted, so no backend is made.
    const std::string Wanted = gdi::DisplayQtPlatform();
    if (Wanted.empty())
        return nullptr;
    gdi::EnsureQtRuntime();
    // Someone started Qt on another platform (the program itself, or PLATFORM_BACKEND=headless
    // before asking for real windows): the windows go where that application shows them.
    const std::string Actual = QGuiApplication::platformName().toStdString();
    static std::atomic<bool> GToldMismatch{false};
    // The mismatch is reported once per process; the exchange makes any later calls stay silent.
    if (Actual != Wanted && !GToldMismatch.exchange(true))
        std::fprintf(stderr, "Qt already runs on the \"%s\" platform; windows open there, not on \"%s\"\n",
                     Actual.c_str(), Wanted.c_str());
    // Without an event dispatcher on this thread, Wait and Wake could not work, so no backend is
    // made.
    if (!QThread::currentThread()->eventDispatcher())
        return nullptr;
    return std::make_unique<TQtBackend>();
}

bool IsNativeWindowExposed(HWND Wnd) {
    TQtBackend* B = ActiveQt();
    TQtWindow* W = B ? B->Find(Wnd) : nullptr;
    return W && W->isExposed();
}

// Reads back what the screen shows for the window, not the stored surface. It fails for an unknown
// window, for one without a screen, or when the grab returns no image.
bool GrabNativeWindow(HWND Wnd, TPixelImage& AImage) {
    TQtBackend* B = ActiveQt();
    TQtWindow* W = B ? B->Find(Wnd) : nullptr;
    if (!W || !W->screen())
        return false;
    const QImage Image =
        W->screen()->grabWindow(W->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull())
        return false;
    AImage.Width = Image.width();
    AImage.Height = Image.height();
    AImage.Pixels.resize(size_t(AImage.Width) * size_t(AImage.Height));
    // Rows are copied one at a time because the QImage's lines may be padded, while AImage's rows
    // are packed at Width pixels each.
    for (int Y = 0; Y < AImage.Height; ++Y)
        std::memcpy(AImage.Pixels.data() + size_t(Y) * size_t(AImage.Width), Image.constScanLine(Y),
                    size_t(AImage.Width) * 4);
    return true;
}

} // namespace win

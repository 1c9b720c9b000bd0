// platform/win/backends/HeadlessBackend.cpp: the in-memory screen back end
#include "platform/win/backends/HeadlessBackend.h"

#include "platform/base/SysColors.h"
#include "platform/win/WindowRecords.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

namespace win {

// Holds all state of the in-memory screen: one record per native window keyed by handle, the
// stacking order, recently presented screen rectangles, capture, cursor id, optional monitor
// layout, the caret and the wake flag used by Wait and Wake.
struct HeadlessBackend::TImpl {
    // Width and Height come from the last Present, not from Bounds; Pixels holds Width*Height
    // premultiplied 32-bit pixels and is empty until something is presented.
    struct TNative {
        RECT Bounds;
        bool Shown = false;
        BYTE Alpha = 255;
        std::string Title;
        int Width = 0;
        int Height = 0;
        std::vector<uint32_t> Pixels; // as presented
    };
    int Width;
    int Height;
    std::map<HWND, TNative> Windows;
    // GrabScreen composites in this order, and it reads each entry with at(), so every handle here
    // must have a record in Windows.
    std::vector<HWND> Order; // bottom to top
    // Screen-coordinate rectangles of every damaged area copied by Present, drained by
    // TakePresentedRects.
    std::vector<RECT> Presented;
    HWND Capture = nullptr;
    int CursorId = 0;
    std::vector<TMonitorRects> Monitors; // empty: the base's one display
    HWND CaretWindow = nullptr;
    RECT Caret{};

    // A window's presented pixels with its caret inverted on top.
    std::vector<uint32_t> Shown(HWND Wnd, const TNative& N) const {
        // Works on a copy, so the caret never reaches the stored pixels and moving it needs no
        // repaint.
        std::vector<uint32_t> Pixels = N.Pixels;
        if (Wnd != CaretWindow || Pixels.empty())
            return Pixels;
        // The caret rectangle is in the window's pixel coordinates and is clipped to the presented
        // size.
        for (int Y = std::max<int>(Caret.top, 0); Y < std::min<int>(Caret.bottom, N.Height); ++Y)
            for (int X = std::max<int>(Caret.left, 0); X < std::min<int>(Caret.right, N.Width); ++X) {
                uint32_t& P = Pixels[size_t(Y) * size_t(N.Width) + size_t(X)];
                const uint32_t A = P >> 24;
                // Premultiplied: the inverse of a colour channel c under alpha a is a - c.
                uint32_t Out = A << 24;
                for (int Shift = 0; Shift < 24; Shift += 8)
                    Out |= (A - std::min(A, (P >> Shift) & 0xFF)) << Shift;
                P = Out;
            }
        return Pixels;
    }

    // Guard Woken, which Wake sets and Wait consumes.
    std::mutex WakeLock;
    std::condition_variable WakeSignal;
    bool Woken = false;

    // Returns null for handles without a native record, so the setters below silently ignore such
    // windows.
    TNative* Find(HWND Wnd) {
        auto It = Windows.find(Wnd);
        return It == Windows.end() ? nullptr : &It->second;
    }
};

HeadlessBackend::HeadlessBackend(int AWidth, int AHeight) : F(std::make_unique<TImpl>()) {
    F->Width = AWidth;
    F->Height = AHeight;
}

HeadlessBackend::~HeadlessBackend() = default;

// The in-memory screen has nobody to choose a place: windows stay where the window system put them.
void HeadlessBackend::CreateNativeWindow(HWND Wnd, const RECT& ABounds, bool, DWORD, DWORD) {
    // operator[] creates the record; the new window goes on top of the stacking order.
    auto& N = F->Windows[Wnd];
    N.Bounds = ABounds;
    F->Order.push_back(Wnd);
}

void HeadlessBackend::DestroyNativeWindow(HWND Wnd) {
    F->Windows.erase(Wnd);
    F->Order.erase(std::remove(F->Order.begin(), F->Order.end(), Wnd), F->Order.end());
    // Clearing capture and caret here keeps NativeCapture and Shown from referring to a handle
    // that no longer has a record.
    if (F->Capture == Wnd)
        F->Capture = nullptr;
    if (F->CaretWindow == Wnd)
        F->CaretWindow = nullptr;
}

void HeadlessBackend::SetCaret(HWND ATopLevel, const RECT* ARect) {
    // A null rectangle removes the caret from every window.
    F->CaretWindow = ARect ? ATopLevel : nullptr;
    F->Caret = ARect ? *ARect : RECT{};
}

void HeadlessBackend::ShowNativeWindow(HWND Wnd, bool AShow, bool) {
    if (auto* N = F->Find(Wnd))
        N->Shown = AShow;
}

void HeadlessBackend::SetNativeBounds(HWND Wnd, const RECT& ABounds, bool) {
    if (auto* N = F->Find(Wnd))
        N->Bounds = ABounds;
}

void HeadlessBackend::SetNativeAlpha(HWND Wnd, BYTE AAlpha) {
    if (auto* N = F->Find(Wnd))
        N->Alpha = AAlpha;
}

void HeadlessBackend::SetNativeTitle(HWND Wnd, const std::string& ATitle) {
    if (auto* N = F->Find(Wnd))
        N->Title = ATitle;
}

void HeadlessBackend::RestackNativeWindows(const std::vector<HWND>& ABottomToTop) {
    // Handles without a record are skipped, and recorded windows left out of the list drop out of
    // Order, so GrabScreen no longer draws them.
    std::vector<HWND> Order;
    for (HWND W : ABottomToTop)
        if (F->Find(W))
            Order.push_back(W);
    F->Order = Order;
}

void HeadlessBackend::ActivateNativeWindow(HWND) {}

void HeadlessBackend::SetNativeCapture(HWND Wnd) {
    F->Capture = Wnd;
}

void HeadlessBackend::Present(HWND Wnd, const TSurfacePixels& APixels, const std::vector<RECT>& ADamage) {
    auto* N = F->Find(Wnd);
    if (!N || !APixels.Bits)
        return;
    // A size change replaces the buffer with zeros (fully transparent) rather than keeping pixels
    // laid out for the old width.
    if (N->Width != APixels.Width || N->Height != APixels.Height) {
        N->Width = APixels.Width;
        N->Height = APixels.Height;
        N->Pixels.assign(size_t(N->Width) * size_t(N->Height), 0);
    }
    const auto* Source = static_cast<const uint8_t*>(APixels.Bits);
    for (const RECT& R : ADamage) {
        // Damage is clipped to the buffer; empty or fully outside rectangles are skipped.
        const int Left = std::max<int>(R.left, 0), Right = std::min<int>(R.right, N->Width);
        const int Top = std::max<int>(R.top, 0), Bottom = std::min<int>(R.bottom, N->Height);
        if (Left >= Right || Top >= Bottom)
            continue;
        // Each row copies Right-Left pixels of 4 bytes; the source advances Stride bytes per row,
        // which may exceed Width*4.
        for (int Y = Top; Y < Bottom; ++Y)
            std::memcpy(N->Pixels.data() + size_t(Y) * size_t(N->Width) + size_t(Left),
                        Source + size_t(Y) * size_t(APixels.Stride) + size_t(Left) * 4,
                        size_t(Right - Left) * 4);
        // Offsets by the window's screen position: with Bounds.left 100 and damage left 10 the
        // reported left is 110.
        F->Presented.push_back(
            RECT{N->Bounds.left + Left, N->Bounds.top + Top, N->Bounds.left + Right, N->Bounds.top + Bottom});
    }
    // Dropped in batches, so keeping the latest stays cheap per frame.
    if (F->Presented.size() > 2 * kPresentedKept)
        F->Presented.erase(F->Presented.begin(), F->Presented.end() - kPresentedKept);
}

SIZE HeadlessBackend::GetScreenSize() {
    return SIZE{F->Width, F->Height};
}

std::vector<TMonitorRects> HeadlessBackend::GetMonitors() {
    // An empty monitor list means the base class's answer is used.
    return F->Monitors.empty() ? Backend::GetMonitors() : F->Monitors;
}

void HeadlessBackend::SetMonitors(std::vector<TMonitorRects> AMonitors) {
    F->Monitors = std::move(AMonitors);
}

void HeadlessBackend::SetCursorShape(HWND, const TCursorShape& AShape) {
    F->CursorId = AShape.StandardId;
}

void HeadlessBackend::SetCursorPos(POINT) {}

void HeadlessBackend::Wait(int ATimeoutMs) {
    std::unique_lock Lock(F->WakeLock);
    // A negative timeout waits until woken; otherwise it waits at most that long. Woken is reset
    // either way, so a Wake before Wait makes the next Wait return at once and several Wakes count
    // as one.
    if (ATimeoutMs < 0)
        F->WakeSignal.wait(Lock, [this] { return F->Woken; });
    else
        F->WakeSignal.wait_for(Lock, std::chrono::milliseconds(ATimeoutMs), [this] { return F->Woken; });
    F->Woken = false;
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard Lock(F->WakeLock);
        F->Woken = true;
    }
    // Notifies after the lock is released so the waiter can take it at once.
    F->WakeSignal.notify_all();
}

TPixelImage HeadlessBackend::GrabScreen() const {
    TPixelImage Screen;
    Screen.Width = F->Width;
    Screen.Height = F->Height;
    const COLORREF Desktop = GetSysColor(COLOR_DESKTOP);
    const uint32_t Background = 0xFF000000u | (uint32_t(GetRValue(Desktop)) << 16) |
                                (uint32_t(GetGValue(Desktop)) << 8) | GetBValue(Desktop);
    // Starts from the opaque desktop colour, then draws shown windows bottom to top; hidden
    // windows and windows never presented are skipped.
    Screen.Pixels.assign(size_t(F->Width) * size_t(F->Height), Background);
    for (HWND Wnd : F->Order) {
        const auto& N = F->Windows.at(Wnd);
        if (!N.Shown || N.Pixels.empty())
            continue;
        const std::vector<uint32_t> Pixels = F->Shown(Wnd, N);
        const uint32_t Alpha = N.Alpha;
        for (int Y = 0; Y < N.Height; ++Y) {
            const int SY = N.Bounds.top + Y;
            // Rows and columns outside the screen are skipped, so windows partly off screen are
            // cropped.
            if (SY < 0 || SY >= F->Height)
                continue;
            for (int X = 0; X < N.Width; ++X) {
                const int SX = N.Bounds.left + X;
                if (SX < 0 || SX >= F->Width)
                    continue;
                uint32_t S = Pixels[size_t(Y) * size_t(N.Width) + size_t(X)];
                uint32_t& D = Screen.Pixels[size_t(SY) * size_t(F->Width) + size_t(SX)];
                if (Alpha != 255) {
                    uint32_t Scaled = 0;
                    for (int Shift = 0; Shift < 32; Shift += 8)
                        Scaled |= ((((S >> Shift) & 0xFF) * Alpha + 127) / 255) << Shift;
                    S = Scaled;
                }
                // Source over, premultiplied.
                const uint32_t Keep = 255 - (S >> 24);
                uint32_t Out = 0;
                for (int Shift = 0; Shift < 32; Shift += 8) {
                    // Each output channel is source plus destination times (255 - source
                    // alpha)/255, capped at 255. Example: source alpha 100 and destination channel
                    // 255 give 155 plus the source channel.
                    const uint32_t C = ((S >> Shift) & 0xFF) + (((D >> Shift) & 0xFF) * Keep + 127) / 255;
                    Out |= std::min<uint32_t>(C, 255) << Shift;
                }
                D = Out;
            }
        }
    }
    return Screen;
}

TPixelImage HeadlessBackend::GrabWindow(HWND Wnd) const {
    TPixelImage Image;
    // An unknown window gives an empty image; a known one includes the caret.
    auto It = F->Windows.find(Wnd);
    if (It == F->Windows.end())
        return Image;
    Image.Width = It->second.Width;
    Image.Height = It->second.Height;
    Image.Pixels = F->Shown(Wnd, It->second);
    return Image;
}

std::vector<RECT> HeadlessBackend::TakePresentedRects() {
    std::vector<RECT> Rects;
    // Swapping hands over the list and leaves it empty, so each rectangle is reported once.
    Rects.swap(F->Presented);
    return Rects;
}

std::string HeadlessBackend::WindowTitle(HWND Wnd) const {
    auto It = F->Windows.find(Wnd);
    return It == F->Windows.end() ? std::string() : It->second.Title;
}

bool HeadlessBackend::IsShown(HWND Wnd) const {
    auto It = F->Windows.find(Wnd);
    return It != F->Windows.end() && It->second.Shown;
}

HWND HeadlessBackend::NativeCapture() const {
    return F->Capture;
}

int HeadlessBackend::CursorId() const {
    return F->CursorId;
}

// Input methods only queue events, in call order, for the window system to process later.
void HeadlessBackend::MoveMouse(int X, int Y) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::MouseMove;
    E.Point = POINT{X, Y};
    QueueInput(E);
}

void HeadlessBackend::PressButton(int AButton) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::MouseDown;
    // The button event takes whatever GetCursorPos reports when it is queued.
    GetCursorPos(&E.Point);
    E.Button = AButton;
    QueueInput(E);
}

void HeadlessBackend::ReleaseButton(int AButton) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::MouseUp;
    GetCursorPos(&E.Point);
    E.Button = AButton;
    QueueInput(E);
}

void HeadlessBackend::Click(int X, int Y, int AButton) {
    // Queues move, press and release in that order.
    MoveMouse(X, Y);
    PressButton(AButton);
    ReleaseButton(AButton);
}

void HeadlessBackend::TurnWheel(int ADelta) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::Wheel;
    GetCursorPos(&E.Point);
    E.WheelDelta = ADelta;
    QueueInput(E);
}

void HeadlessBackend::PressKey(int AVirtualKey, DWORD AChar) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::KeyDown;
    E.VirtualKey = AVirtualKey;
    E.Char = AChar;
    QueueInput(E);
}

void HeadlessBackend::ReleaseKey(int AVirtualKey) {
    TInputEvent E;
    E.Kind = TInputEvent::TKind::KeyUp;
    E.VirtualKey = AVirtualKey;
    QueueInput(E);
}

void HeadlessBackend::TypeText(const std::string& AText) {
    // Decodes UTF-8 into code points and sends each as a VK_PACKET press and release carrying the
    // code point as its character.
    for (char32_t C : QString::fromUtf8(AText.data(), qsizetype(AText.size())).toStdU32String()) {
        PressKey(VK_PACKET, DWORD(C));
        ReleaseKey(VK_PACKET);
    }
}

std::unique_ptr<Backend> CreateHeadlessBackend(int AWidth, int AHeight) {
    return std::make_unique<HeadlessBackend>(AWidth, AHeight);
}

HeadlessBackend* GetHeadlessBackend() {
    // Null when the active back end is not the headless one.
    return dynamic_cast<HeadlessBackend*>(detail::ActiveBackend());
}

} // namespace win

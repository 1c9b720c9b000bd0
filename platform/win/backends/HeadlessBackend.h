// platform/win/backends/HeadlessBackend.h
// The in-memory screen: top-level windows composed in z-order over the desktop colour, read back
// as pixels, with input injected by the caller. The default without a display, and in tests.
#pragma once
#include "platform/win/Backend.h"
#include "platform/win/Input.h"

#include <memory>

namespace win {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int AWidth = 1920, int AHeight = 1080);
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }
    void CreateNativeWindow(HWND Wnd, const RECT& ABounds, DWORD AStyle, DWORD AExStyle) override;
    void DestroyNativeWindow(HWND Wnd) override;
    void ShowNativeWindow(HWND Wnd, bool AShow, bool AActivate) override;
    void SetNativeBounds(HWND Wnd, const RECT& ABounds) override;
    void SetNativeAlpha(HWND Wnd, BYTE AAlpha) override;
    void SetNativeTitle(HWND Wnd, const std::string& ATitle) override;
    void RestackNativeWindows(const std::vector<HWND>& ABottomToTop) override;
    void ActivateNativeWindow(HWND Wnd) override;
    void SetNativeCapture(HWND Wnd) override;
    void Present(HWND Wnd, const TSurfacePixels& APixels, const std::vector<RECT>& ADamage) override;
    void SetCaret(HWND ATopLevel, const RECT* ARect) override;
    SIZE GetScreenSize() override;
    std::vector<TMonitorRects> GetMonitors() override;
    void SetCursorShape(HWND AWindow, const TCursorShape& AShape) override;
    void SetCursorPos(POINT APoint) override;
    void ProcessEvents() override {}
    void Wait(int ATimeoutMs) override;
    void Wake() override;

    // The screen as last presented: shown top-level windows bottom to top, blended with their
    // alpha, over the desktop colour; a caret that is on shows inverted over its window.
    TPixelImage GrabScreen() const;
    // A window's pixels as last presented (its whole rectangle), with its caret when it is on;
    // empty for an unknown window. Call win::PresentWindows() first for what was painted since the
    // loop last went idle; TPixelImage::SavePng writes it as a screenshot.
    TPixelImage GrabWindow(HWND Wnd) const;
    // Rectangles presented since the last call, per call of Present, in screen coordinates: at
    // least the latest kPresentedKept of them, so a program that never asks (the headless demo)
    // does not grow with every frame.
    static constexpr size_t kPresentedKept = 256;
    std::vector<RECT> TakePresentedRects();
    std::string WindowTitle(HWND Wnd) const;
    bool IsShown(HWND Wnd) const;
    HWND NativeCapture() const;
    // The standard id of the cursor last set (0 for a custom one).
    int CursorId() const;

    // The displays GetMonitors reports (the primary first); an empty list restores the default,
    // one display covering the screen.
    void SetMonitors(std::vector<TMonitorRects> AMonitors);

    // Injected input, queued like a device's.
    void MoveMouse(int X, int Y);
    void PressButton(int AButton = VK_LBUTTON);
    void ReleaseButton(int AButton = VK_LBUTTON);
    void Click(int X, int Y, int AButton = VK_LBUTTON);
    void TurnWheel(int ADelta);
    void PressKey(int AVirtualKey, DWORD AChar = 0);
    void ReleaseKey(int AVirtualKey);
    // UTF-8 text as VK_PACKET key presses, one per code point.
    void TypeText(const std::string& AText);

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

std::unique_ptr<Backend> CreateHeadlessBackend(int AWidth = 1920, int AHeight = 1080);
// The active back end when it is the headless one, else null.
HeadlessBackend* GetHeadlessBackend();

} // namespace win

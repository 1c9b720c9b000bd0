// tests/orvanta/HeadlessSupport.h
// The in-memory screen for the pack's tests that show top-level windows: input, displays, and a
// window's pixels as a 32-bit bitmap for golden comparisons.
#pragma once
#include "platform/vcl/Graphics.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <cstdint>
#include <memory>

namespace headlesssupport {

inline win::HeadlessBackend& Headless() {
    return *win::GetHeadlessBackend();
}

// The window's pixels as last presented.
inline std::unique_ptr<vcl::TBitmap> GrabWindowBitmap(win::HWND Wnd) {
    win::PresentWindows();
    const win::TPixelImage Pixels = Headless().GrabWindow(Wnd);
    auto Shot = std::make_unique<vcl::TBitmap>();
    Shot->SetPixelFormat(vcl::pf32bit);
    Shot->SetSize(Pixels.Width, Pixels.Height);
    for (int Y = 0; Y < Pixels.Height; ++Y)
        for (int X = 0; X < Pixels.Width; ++X)
            static_cast<uint32_t*>(Shot->ScanLine(Y))[X] = Pixels.Pixel(X, Y);
    return Shot;
}

} // namespace headlesssupport

// One line of dialog text drawn on a 32-bit bitmap DC, as controls draw their captions.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtRuntime.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void BM_DrawTextSingleLine(benchmark::State& State) {
    using namespace gdi;
    EnsureQtRuntime();
    BITMAPINFO Info{};
    // A negative height makes the bitmap top-down, 400 x 40 with 32 bits per pixel.
    Info.bmiHeader.biWidth = 400;
    Info.bmiHeader.biHeight = -40;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ OldBitmap = SelectObject(DC, Bitmap);
    LOGFONT Font{};
    Font.lfHeight = -11;
    std::strcpy(Font.lfFaceName, "Tahoma");
    HFONT TextFont = CreateFontIndirect(&Font);
    HGDIOBJ OldFont = SelectObject(DC, TextFont);
    // TRANSPARENT keeps DrawText from filling the background, so only the glyphs are timed.
    SetBkMode(DC, TRANSPARENT);
    const char* Text = "Press Flip page to turn pages."; // 30 characters
    for (auto _ : State) {
        RECT R{4, 4, 396, 36};
        // A length of -1 tells DrawText to read up to the terminating nul. DoNotOptimize keeps the
        // call and its result from being removed.
        benchmark::DoNotOptimize(DrawText(DC, Text, -1, &R, DT_SINGLELINE | DT_VCENTER | DT_LEFT));
    }
    // Finishes any pending drawing before the objects are deselected and deleted.
    GdiFlush();
    SelectObject(DC, OldFont);
    SelectObject(DC, OldBitmap);
    DeleteObject(TextFont);
    DeleteDC(DC);
    DeleteObject(Bitmap);
}

} // namespace

BENCHMARK(BM_DrawTextSingleLine);
// Supplies main; this program needs no backend or units, because the benchmark starts the Qt
// runtime itself.
BENCHMARK_MAIN();

// orvanta/ovOSProbes.cpp
// Operating-system probes: the version and build the drawing unit decides by, the custom-style
// questions, and the optional buffered-animation entry points bound at start-up.
#include "orvanta/ovOSProbes.h"

#include "orvanta/ovDrawCommon.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Modules.h"
#include "platform/win/OSVersion.h"
#include "platform/win/SystemMetrics.h"

#include <cmath>
#include <vector>

namespace orvanta {

using namespace vcl;
using namespace detail;

// Null until InitializeUnit binds them, and null again after FinalizeUnit. Each also stays null
// when uxtheme.dll cannot be loaded or lacks the named export.
win::TBeginBufferedAnimation BeginBufferedAnimation = nullptr;
win::TEndBufferedAnimation EndBufferedAnimation = nullptr;
win::TBufferedPaintRenderAnimation BufferedPaintRenderAnimation = nullptr;
win::TBufferedPaintStopAllAnimations BufferedPaintStopAllAnimations = nullptr;

namespace {

// Cached numbers, filled by ReadOSVersion and ReadOSBuild. GOSRead is set by ReadOSVersion alone,
// so it records that the version was read, not that the build was.
int GOSMajor = 0;
int GOSMinor = 0;
int GOSBuild = 0;
bool GOSRead = false;
// Module handles loaded at start-up and released by FinalizeUnit. Only GUxTheme is searched for
// entry points here.
win::HMODULE GUxTheme = nullptr;
win::HMODULE GDwmApi = nullptr;
win::HMODULE GUser32 = nullptr;

// The unit normally reads the version when it starts; a program that never starts units still
// gets true answers.
void EnsureOSRead() {
    // Both reads run together, and the build comes second because ReadOSBuild decides by the major
    // number.
    if (!GOSRead) {
        ReadOSVersion();
        ReadOSBuild();
    }
}

// A null module leaves the variable null without calling GetProcAddress. A missing export also
// gives null, which callers test for.
template <class F> void Bind(F& AVariable, win::HMODULE AModule, const char* AName) {
    AVariable = AModule ? reinterpret_cast<F>(win::GetProcAddress(AModule, AName)) : nullptr;
}

void InitializeUnit() {
    ReadOSVersion();
    ReadOSBuild();
    GUxTheme = win::LoadLibraryW("uxtheme.dll");
    GDwmApi = win::LoadLibraryW("dwmapi.dll");
    GUser32 = win::LoadLibraryW("user32.dll");
    Bind(BeginBufferedAnimation, GUxTheme, "BeginBufferedAnimation");
    Bind(EndBufferedAnimation, GUxTheme, "EndBufferedAnimation");
    Bind(BufferedPaintRenderAnimation, GUxTheme, "BufferedPaintRenderAnimation");
    Bind(BufferedPaintStopAllAnimations, GUxTheme, "BufferedPaintStopAllAnimations");
}

// The pointers are cleared before the modules are freed, so none is left pointing into a released
// library. Each handle is reset to null so that a second finalization frees nothing twice.
void FinalizeUnit() {
    BeginBufferedAnimation = nullptr;
    EndBufferedAnimation = nullptr;
    BufferedPaintRenderAnimation = nullptr;
    BufferedPaintStopAllAnimations = nullptr;
    for (win::HMODULE* M : {&GUxTheme, &GDwmApi, &GUser32}) {
        if (*M)
            win::FreeLibrary(*M);
        *M = nullptr;
    }
}

// Registered as "ovDrawUtils" with no dependencies. Units such as ovPanel list it as a dependency,
// so these numbers and bindings are ready before those units start.
rtl::TUnitRegistration GUnit("ovDrawUtils", {}, InitializeUnit, FinalizeUnit);

} // namespace

void ReadOSVersion() {
    // GetVersion keeps the major number in the lowest byte and the minor number in the next one.
    // For example, a low word of 0x0206 gives major 6 and minor 2.
    const win::DWORD Version = win::GetVersion();
    GOSMajor = int(Version & 0xFF);
    GOSMinor = int((Version >> 8) & 0xFF);
    GOSRead = true;
    // Above 6.1 the reported version may be capped; the workstation record is not.
    if (GOSMajor > 6 || (GOSMajor == 6 && GOSMinor > 1)) {
        win::BYTE* Buffer = nullptr;
        // The workstation record replaces the numbers only when the call succeeds. Otherwise the
        // possibly capped GetVersion answer stays.
        if (win::NetWkstaGetInfo(nullptr, 100, &Buffer) == win::NERR_Success && Buffer) {
            const auto* Info = reinterpret_cast<const win::WKSTA_INFO_100*>(Buffer);
            GOSMajor = int(Info->wki100_ver_major);
            GOSMinor = int(Info->wki100_ver_minor);
        }
        // The buffer is released whenever one was returned, even after a failed call.
        if (Buffer)
            win::NetApiBufferFree(Buffer);
    }
}

void ReadOSBuild() {
    if (!GOSRead)
        ReadOSVersion();
    // Builds are read only on 10 and later; earlier systems report build 0.
    if (!IsWindows10OrLater()) {
        GOSBuild = 0;
        return;
    }
    GOSBuild = win::TOSVersion::Build();
    // When the platform's version record gives no build, GetVersionExW is asked instead. If that
    // also fails, the build stays 0.
    if (GOSBuild == 0) {
        win::OSVERSIONINFOEXW Info;
        Info.dwOSVersionInfoSize = 284;
        if (win::GetVersionExW(&Info))
            GOSBuild = int(Info.dwBuildNumber);
    }
}

int GetWindowsBuild() {
    EnsureOSRead();
    return GOSBuild;
}

bool IsWindows10OrLater() {
    if (!GOSRead)
        ReadOSVersion();
    return GOSMajor >= 10;
}

bool IsWindows11OrLater() {
    // A build of 0 from a failed read counts as earlier than 11.
    return IsWindows10OrLater() && GetWindowsBuild() >= 22000;
}

bool IsWindows8() {
    EnsureOSRead();
    return GOSMajor == 6 && GOSMinor > 1;
}

bool IsWindowsXP() {
    EnsureOSRead();
    return GOSMajor == 5 && GOSMinor == 1;
}

bool IsCustomStyle() {
    return TStyleManager::IsCustomStyleActive();
}

bool IsWindowsStyleName() {
    if (!IsCustomStyle())
        return false;
    std::string Name = TStyleManager::ActiveStyle()->Name();
    // Only ASCII capitals are lowered before the search, so a style named "MyWindowsLook" becomes
    // "mywindowslook" and matches.
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; });
    return Name.find("windows") != std::string::npos;
}

int detail::ScaleToActiveMonitor(int AValue) {
    vcl::TScreen* S = vcl::Screen();
    vcl::TCustomForm* Active = S->GetActiveForm();
    // With no active form the value comes back unscaled.
    if (!Active)
        return AValue;
    // The value is scaled by the active form's monitor DPI over the screen's DPI: 10 pixels at 144
    // against 96 become 15.
    return rtl::MulDiv(AValue, S->MonitorFromWindow(Active->GetHandle())->GetPixelsPerInch(),
                       S->GetPixelsPerInch());
}

int GetCursorHeight() {
    // The system's cursor height is the answer whenever the mask cannot be read, and it is
    // returned unscaled.
    int Result = win::GetSystemMetrics(win::SM_CYCURSOR);
    win::ICONINFO Info;
    if (!win::GetIconInfo(win::GetCursor(), &Info))
        return Result;
    // GetIconInfo hands back bitmaps that the caller must delete. The guard deletes them on every
    // return below.
    rtl::TScopeExit Free([&Info] {
        if (Info.hbmMask)
            gdi::DeleteObject(Info.hbmMask);
        if (Info.hbmColor)
            gdi::DeleteObject(Info.hbmColor);
    });
    gdi::BITMAPINFO Header;
    const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
    // The first call, with no bits, only fills the header. A mask that is not 1 bit per pixel
    // falls back to the system height.
    if (!gdi::GetDIBits(DC, Info.hbmMask, 0, 0, nullptr, &Header, gdi::DIB_RGB_COLORS) ||
        Header.bmiHeader.biBitCount != 1) {
        gdi::DeleteDC(DC);
        return Result;
    }
    const int Width = Header.bmiHeader.biWidth;
    const int Height = std::abs(Header.bmiHeader.biHeight);
    // Rows are padded to 32 bits, so a width of 32 gives 4 bytes per line and a width of 20 also
    // gives 4.
    const int BytesPerLine = ((Width * 1 + 31) >> 5) * 4;
    // Bottom-up rows: the AND mask (the upper half) is the last block of the memory.
    struct {
        gdi::BITMAPINFOHEADER bmiHeader;
        gdi::RGBQUAD bmiColors[2];
    } Request;
    Request.bmiHeader = Header.bmiHeader;
    // A positive height asks for bottom-up rows, which the block arithmetic below relies on.
    Request.bmiHeader.biHeight = Height;
    Request.bmiHeader.biBitCount = 1;
    std::vector<uint8_t> Bits(size_t(BytesPerLine) * size_t(Height));
    const int Lines = gdi::GetDIBits(DC, Info.hbmMask, 0, win::UINT(Height), Bits.data(),
                                     reinterpret_cast<gdi::BITMAPINFO*>(&Request), gdi::DIB_RGB_COLORS);
    gdi::DeleteDC(DC);
    if (Lines != Height)
        return Result;
    // One block is Width rows, the square half of a mask twice as tall as wide. A width of 32
    // gives 32 rows of 4 bytes, which is 128 bytes.
    const size_t Block = size_t(Width) * size_t(BytesPerLine);
    if (Block > Bits.size())
        return Result;
    // Bytes of a block that remain after skipping its bottom rows' bytes equal to ASkip.
    auto Remaining = [&](size_t AStart, uint8_t ASkip) {
        size_t I = 0;
        while (I < Block && Bits[AStart + I] == ASkip)
            ++I;
        return Block - I;
    };
    // The AND half is read from its bottom row up. With 20 fully transparent rows, 80 bytes of
    // 0xFF are skipped and 48 remain.
    size_t Left = Remaining(Bits.size() - Block, 0xFF);
    // When the AND half is all transparent, the cursor is drawn by its XOR half alone. In that
    // case the XOR half is measured instead, skipping black bytes, but only if the bitmap holds
    // two blocks.
    if (Left == 0 && Height >= 2 * Width && Bits.size() >= 2 * Block)
        Left = Remaining(Bits.size() - 2 * Block, 0);
    // The lowest visible row counts whichever of its bytes holds the pixel.
    const int Rows = int((Left + size_t(BytesPerLine) - 1) / size_t(BytesPerLine));
    // The cursor comes at the system's size; hints are placed on the monitor the user works on.
    return detail::ScaleToActiveMonitor(Rows - int(Info.yHotspot));
}

void MakeUniqueComponentName(const std::string& AFormat, rtl::TComponent* AOwner, std::string& AName) {
    // Counting starts at 1, and without an owner the first name is kept unchecked. For example,
    // with format "X%d" and X1 and X2 taken, the loop ends at X3.
    int N = 1;
    AName = rtl::Format(AFormat, N);
    if (!AOwner)
        return;
    while (AOwner->FindComponent(AName))
        AName = rtl::Format(AFormat, ++N);
}

} // namespace orvanta

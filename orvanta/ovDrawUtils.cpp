// orvanta/ovDrawUtils.cpp
#include "orvanta/ovDrawUtils.h"

#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Frame3D.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/Modules.h"
#include "platform/win/OSVersion.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace orvanta {

using namespace vcl;

// =============================================================================================
// Operating-system probes and optional entry points

win::TBeginBufferedAnimation BeginBufferedAnimation = nullptr;
// These four entry points start null and are bound from uxtheme.dll by InitializeUnit. A null
// value means the library or that export was not found, so code using them has to test for null
// before each call.
win::TEndBufferedAnimation EndBufferedAnimation = nullptr;
win::TBufferedPaintRenderAnimation BufferedPaintRenderAnimation = nullptr;
win::TBufferedPaintStopAllAnimations BufferedPaintStopAllAnimations = nullptr;

namespace {

// Cached version parts. ReadOSVersion fills the major and minor parts and ReadOSBuild fills the
// build. GOSRead records that ReadOSVersion has run once, so later probes skip the system calls.
int GOSMajor = 0;
int GOSMinor = 0;
int GOSBuild = 0;
bool GOSRead = false;
// Module handles loaded at start-up and kept so that FinalizeUnit can free each one. Only GUxTheme
// has entry points bound from it here.
win::HMODULE GUxTheme = nullptr;
win::HMODULE GDwmApi = nullptr;
win::HMODULE GUser32 = nullptr;

// The unit normally reads the version when it starts; a program that never starts units still
// gets true answers.
void EnsureOSRead() {
    // GOSRead is set by ReadOSVersion alone. So this reads the build only when the version has not
    // been read yet: a call to IsWindows10OrLater before any start-up leaves GOSBuild as it was.
    if (!GOSRead) {
        ReadOSVersion();
        ReadOSBuild();
    }
}

// With a null module the variable becomes null without calling GetProcAddress. With a loaded
// module, a missing export also gives null, because that is what GetProcAddress returns.
template <class F> void Bind(F& AVariable, win::HMODULE AModule, const char* AName) {
    AVariable = AModule ? reinterpret_cast<F>(win::GetProcAddress(AModule, AName)) : nullptr;
}

// The version must be read before the build, because ReadOSBuild asks IsWindows10OrLater and
// records a build only from major version 10 on.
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

// The entry points are cleared before the modules are freed, so no pointer into an unloaded
// uxtheme.dll stays reachable after shut-down.
void FinalizeUnit() {
    BeginBufferedAnimation = nullptr;
    EndBufferedAnimation = nullptr;
    BufferedPaintRenderAnimation = nullptr;
    BufferedPaintStopAllAnimations = nullptr;
    // Walks the addresses of the three handles so that each is freed and reset to null in one
    // place. Handles that failed to load are skipped but still reset.
    for (win::HMODULE* M : {&GUxTheme, &GDwmApi, &GUser32}) {
        if (*M)
            win::FreeLibrary(*M);
        *M = nullptr;
    }
}

// Registers the start-up and shut-down routines with the runtime under the unit's name, so the
// version probes and the bound entry points are ready before other units use them.
rtl::TUnitRegistration GUnit("ovDrawUtils", {}, InitializeUnit, FinalizeUnit);

} // namespace

void ReadOSVersion() {
    // GetVersion packs the major version in the low byte and the minor version in the next byte. A
    // low word of 0x0106, for example, gives major 6 and minor 1.
    const win::DWORD Version = win::GetVersion();
    GOSMajor = int(Version & 0xFF);
    GOSMinor = int((Version >> 8) & 0xFF);
    // Set before the workstation query, so a failed query still counts as read and leaves the
    // GetVersion values in place.
    GOSRead = true;
    // Above 6.1 the reported version may be capped; the workstation record is not.
    if (GOSMajor > 6 || (GOSMajor == 6 && GOSMinor > 1)) {
        // NetWkstaGetInfo at level 100 allocates the record itself. The buffer is released below
        // whenever one came back, whether or not the call reported success.
        win::BYTE* Buffer = nullptr;
        if (win::NetWkstaGetInfo(nullptr, 100, &Buffer) == win::NERR_Success && Buffer) {
            const auto* Info = reinterpret_cast<const win::WKSTA_INFO_100*>(Buffer);
            GOSMajor = int(Info->wki100_ver_major);
            GOSMinor = int(Info->wki100_ver_minor);
        }
        if (Buffer)
            win::NetApiBufferFree(Buffer);
    }
}

void ReadOSBuild() {
    if (!GOSRead)
        ReadOSVersion();
    // Builds are recorded only from major version 10 on; older systems keep 0, which
    // IsWindows11OrLater reads as too old.
    if (!IsWindows10OrLater()) {
        GOSBuild = 0;
        return;
    }
    GOSBuild = win::TOSVersion::Build();
    // When the runtime reports no build, GetVersionExW is asked instead. Its size field is set
    // before the call as that function requires. If the call fails, GOSBuild stays 0.
    if (GOSBuild == 0) {
        win::OSVERSIONINFOEXW Info;
        Info.dwOSVersionInfoSize = 284;
        if (win::GetVersionExW(&Info))
            GOSBuild = int(Info.dwBuildNumber);
    }
}

int GetWindowsBuild() {
    // Ensures the cached numbers exist before answering, since this can run before the unit's
    // start-up.
    EnsureOSRead();
    return GOSBuild;
}

bool IsWindows10OrLater() {
    if (!GOSRead)
        ReadOSVersion();
    return GOSMajor >= 10;
}

bool IsWindows11OrLater() {
    // A build of 22000 or more on major 10 counts as Windows 11. For example, major 10 with build
    // 22631 gives true and build 19045 gives false.
    return IsWindows10OrLater() && GetWindowsBuild() >= 22000;
}

bool IsWindows8() {
    EnsureOSRead();
    // Versions 6.2 and 6.3 both count, so 6.3 gives true while 6.1 and 10.0 give false.
    return GOSMajor == 6 && GOSMinor > 1;
}

bool IsWindowsXP() {
    EnsureOSRead();
    // Only 5.1 matches; 5.2 and 6.0 give false.
    return GOSMajor == 5 && GOSMinor == 1;
}

bool IsCustomStyle() {
    return TStyleManager::IsCustomStyleActive();
}

// False without a custom style. Otherwise it lowers the ASCII letters of the active style's name
// and looks for "windows" anywhere in it, so "Windows Blue" matches as "windows blue".
bool IsWindowsStyleName() {
    if (!IsCustomStyle())
        return false;
    std::string Name = TStyleManager::ActiveStyle()->Name();
    // Only A to Z are lowered; other bytes, including UTF-8 sequences, pass through unchanged.
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; });
    return Name.find("windows") != std::string::npos;
}

// The height from the current cursor's hotspot down to its lowest visible row. It starts from the
// system cursor height and returns that height unchanged whenever the cursor, its mask or the bit
// read cannot be used.
int GetCursorHeight() {
    int Result = win::GetSystemMetrics(win::SM_CYCURSOR);
    win::ICONINFO Info;
    if (!win::GetIconInfo(win::GetCursor(), &Info))
        return Result;
    // GetIconInfo creates the mask and colour bitmaps for the caller. This guard deletes them on
    // every return path below.
    struct TFree {
        win::ICONINFO& Info;
        ~TFree() {
            if (Info.hbmMask)
                gdi::DeleteObject(Info.hbmMask);
            if (Info.hbmColor)
                gdi::DeleteObject(Info.hbmColor);
        }
    } Free{Info};
    gdi::BITMAPINFO Header;
    const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
    // The first GetDIBits call, with no bit buffer, only fills the header. Only monochrome masks
    // are scanned; colour cursors keep the system height.
    if (!gdi::GetDIBits(DC, Info.hbmMask, 0, 0, nullptr, &Header, gdi::DIB_RGB_COLORS) ||
        Header.bmiHeader.biBitCount != 1) {
        gdi::DeleteDC(DC);
        return Result;
    }
    const int Width = Header.bmiHeader.biWidth;
    const int Height = std::abs(Header.bmiHeader.biHeight);
    // DIB rows are padded to 32 bits. A 32-pixel-wide mask gives ((32 + 31) >> 5) * 4 = 4 bytes
    // per row, and a 20-pixel one also gives 4.
    const int BytesPerLine = ((Width * 1 + 31) >> 5) * 4;
    // Bottom-up rows: the AND mask (the upper half) is the last block of the memory.
    struct {
        gdi::BITMAPINFOHEADER bmiHeader;
        gdi::RGBQUAD bmiColors[2];
    } Request;
    Request.bmiHeader = Header.bmiHeader;
    // A positive height asks for bottom-up rows, which the scan below depends on.
    Request.bmiHeader.biHeight = Height;
    Request.bmiHeader.biBitCount = 1;
    std::vector<uint8_t> Bits(size_t(BytesPerLine) * size_t(Height));
    const int Lines = gdi::GetDIBits(DC, Info.hbmMask, 0, win::UINT(Height), Bits.data(),
                                     reinterpret_cast<gdi::BITMAPINFO*>(&Request), gdi::DIB_RGB_COLORS);
    gdi::DeleteDC(DC);
    // A partial read would leave the scanned block incomplete, so anything short of every row
    // falls back to the system height.
    if (Lines != Height)
        return Result;
    // One scanned block spans Width rows of BytesPerLine bytes, so a 32-pixel-wide mask gives 32 *
    // 4 = 128 bytes. The check keeps the block inside the buffer for masks wider than half their
    // height.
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
    // The last block is scanned first, skipping 0xFF. If it is entirely 0xFF and the mask is at
    // least twice as tall as wide, the block before it is scanned instead, skipping zero bytes.
    size_t Left = Remaining(Bits.size() - Block, 0xFF);
    if (Left == 0 && Height >= 2 * Width && Bits.size() >= 2 * Block)
        Left = Remaining(Bits.size() - 2 * Block, 0);
    // The lowest visible row counts whichever of its bytes holds the pixel.
    const int Rows = int((Left + size_t(BytesPerLine) - 1) / size_t(BytesPerLine));
    // The screen has one pixel density, so no correction for the active form's monitor is due.
    return Rows - int(Info.yHotspot);
}

// Formats AFormat with 1, 2, 3 and so on until the owner has no component of that name. With
// "Button%d" and an owner holding Button1 and Button2 the result is Button3. Without an owner the
// first candidate is returned unchecked.
void MakeUniqueComponentName(const std::string& AFormat, rtl::TComponent* AOwner, std::string& AName) {
    int N = 1;
    AName = rtl::Format(AFormat, N);
    if (!AOwner)
        return;
    while (AOwner->FindComponent(AName))
        AName = rtl::Format(AFormat, ++N);
}

// =============================================================================================
// Styled colours and colour arithmetic

namespace {

TCustomStyleServices* Style() {
    return vcl::StyleServices();
}

bool Themed() {
    return Style()->Enabled();
}

// TColor keeps red in the low byte, green in the next and blue in the third, so MakeColor(0x12,
// 0x34, 0x56) gives 0x563412.
uint8_t Red(TColor C) {
    return uint8_t(C & 0xFF);
}
uint8_t Green(TColor C) {
    return uint8_t((C >> 8) & 0xFF);
}
uint8_t Blue(TColor C) {
    return uint8_t((C >> 16) & 0xFF);
}
TColor MakeColor(int R, int G, int B) {
    return TColor(R | (G << 8) | (B << 16));
}

// A plain average of the three channels after system colours are resolved to RGB. For example,
// (200, 100, 30) gives 110.
int Brightness(TColor C) {
    const TColor RGB = ColorToRGB(C);
    return (Red(RGB) + Green(RGB) + Blue(RGB)) / 3;
}

using TStateDetails = TThemedElementDetails[5]; // normal, hot, pressed, focused, disabled

// ADetails is indexed by the state's enum value, so the five slots must stay in the enum's order:
// normal, hot, pressed, focused, disabled. Only a custom style consults the element; otherwise the
// classic button or gray text colour is returned.
TColor ElementTextColor(TovsCtrlState AState, const TStateDetails& ADetails) {
    const TColor Classic = AState == ovsDisabled ? clGrayText : clBtnText;
    if (!IsCustomStyle())
        return Classic;
    TColor C = clNone;
    // clNone counts as "no colour" even when the style reports success, so such styles also fall
    // through to the style's button text colour.
    if (Style()->GetElementColor(ADetails[AState], ecTextColor, C) && C != clNone)
        return C;
    // A style without the colour keeps text readable on its faces.
    return Style()->GetSystemColor(clBtnText);
}

} // namespace

TColor GetStyledSystemColor(TColor AColor) {
    // Without a custom style the colour is returned as given, which may still be a system colour
    // constant rather than RGB.
    return IsCustomStyle() ? Style()->GetSystemColor(AColor) : AColor;
}

TColor GetEditBackgroundColor(bool ADisabled) {
    if (IsCustomStyle())
        return Style()->GetStyleColor(ADisabled ? scEditDisabled : scEdit);
    return clWindow;
}

TColor GetEditTextColor(TovsCtrlState AState) {
    if (IsCustomStyle())
        return Style()->GetStyleFontColor(AState == ovsNormal ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
    return AState == ovsDisabled ? clGrayText : clWindowText;
}

// Dark means an average channel below 128. For example, a face of (45, 45, 48) averages 46 and
// counts as dark.
bool IsDarkFaceColor() {
    return Brightness(GetStyledSystemColor(clBtnFace)) < 128;
}

bool IsDarkWindowColor() {
    return Brightness(GetStyledSystemColor(clWindow)) < 128;
}

TColor GetSelectionTextColor() {
    // The checks run in order: classic systems and unstyled XP use the highlight text colour,
    // Windows 11 without a custom style uses window text, and everything else asks the style's
    // selected grid cell, falling back to highlight text.
    if (!Themed() || (IsWindowsXP() && !IsCustomStyle()))
        return clHighlightText;
    if (IsWindows11OrLater() && !IsCustomStyle())
        return clWindowText;
    TColor C = clNone;
    if (Style()->GetElementColor(GetElementDetails(tgCellSelected), ecTextColor, C) && C != clNone)
        return C;
    return clHighlightText;
}

TColor GetButtonTextColor(TovsCtrlState AState) {
    // Built once, on the first call. The focused slot uses the defaulted push button, so a focused
    // button's text matches the default-button look.
    static const TStateDetails Details = {
        GetElementDetails(tbPushButtonNormal), GetElementDetails(tbPushButtonHot),
        GetElementDetails(tbPushButtonPressed), GetElementDetails(tbPushButtonDefaulted),
        GetElementDetails(tbPushButtonDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetToolButtonTextColor(TovsCtrlState AState) {
    // Tool buttons have no focused element, so the focused slot repeats the hot one.
    static const TStateDetails Details = {GetElementDetails(ttbButtonNormal), GetElementDetails(ttbButtonHot),
                                          GetElementDetails(ttbButtonPressed),
                                          GetElementDetails(ttbButtonHot),
                                          GetElementDetails(ttbButtonDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetCheckBoxTextColor(TovsCtrlState AState) {
    // The unchecked family is used for every check state, since the text colour is taken per
    // control state only; the focused slot reuses hot.
    static const TStateDetails Details = {
        GetElementDetails(tbCheckBoxUncheckedNormal), GetElementDetails(tbCheckBoxUncheckedHot),
        GetElementDetails(tbCheckBoxUncheckedPressed), GetElementDetails(tbCheckBoxUncheckedHot),
        GetElementDetails(tbCheckBoxUncheckedDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetHeaderTextColor(TovsCtrlState AState) {
    // The header element has no disabled state; the check box's stands in.
    static const TStateDetails Details = {
        GetElementDetails(tgFixedCellNormal), GetElementDetails(tgFixedCellHot),
        GetElementDetails(tgFixedCellPressed), GetElementDetails(tgFixedCellNormal),
        GetElementDetails(tbCheckBoxUncheckedDisabled)};
    return ElementTextColor(AState, Details);
}

// The pressed slot repeats normal and the focused slot uses the selected tab.
TColor GetTabTextColor(TovsCtrlState AState) {
    static const TStateDetails Details = {GetElementDetails(ttTabItemNormal), GetElementDetails(ttTabItemHot),
                                          GetElementDetails(ttTabItemNormal),
                                          GetElementDetails(ttTabItemSelected),
                                          GetElementDetails(ttTabItemDisabled)};
    return ElementTextColor(AState, Details);
}

TColor GetTabButtonTextColor(TovsCtrlState AState) {
    // A pressed tab button reads as the selected tab, so its text takes the focused (selected)
    // colour.
    return GetTabTextColor(AState == ovsPressed ? ovsFocused : AState);
}

// APercent is capped at 100 and each channel loses that share of itself through MulDiv. For
// example, 200 at 10% gives 200 - 20 = 180, and 100% gives black.
TColor DarkerColor(TColor AColor, uint8_t APercent) {
    const int P = std::min<int>(APercent, 100);
    const TColor C = ColorToRGB(AColor);
    auto Channel = [&](int V) { return V - rtl::MulDiv(V, P, 100); };
    return MakeColor(Channel(Red(C)), Channel(Green(C)), Channel(Blue(C)));
}

// Each channel moves that share of its distance toward 255. For example, 55 at 50% gives 55 + 100
// = 155, and 100% gives white.
TColor LighterColor(TColor AColor, uint8_t APercent) {
    const int P = std::min<int>(APercent, 100);
    const TColor C = ColorToRGB(AColor);
    auto Channel = [&](int V) { return V + rtl::MulDiv(255 - V, P, 100); };
    return MakeColor(Channel(Red(C)), Channel(Green(C)), Channel(Blue(C)));
}

// A channel-wise average, with the halves truncated. For example, pure red and pure blue give
// (127, 0, 127).
TColor MixColors(TColor AColor1, TColor AColor2) {
    const TColor A = ColorToRGB(AColor1), B = ColorToRGB(AColor2);
    return MakeColor((Red(A) + Red(B)) >> 1, (Green(A) + Green(B)) >> 1, (Blue(A) + Blue(B)) >> 1);
}

// Hue, saturation and lightness, each from 0 to 1. Greys return hue and saturation 0. Pure red
// gives H 0, S 1, L 0.5, and pure green gives H 2 / 6, about 0.333.
void RGBToHSL(TColor AColor, double& AH, double& AS, double& AL) {
    const TColor C = ColorToRGB(AColor);
    const double R = Red(C) / 255.0, G = Green(C) / 255.0, B = Blue(C) / 255.0;
    const double Max = std::max({R, G, B}), Min = std::min({R, G, B});
    AL = (Max + Min) / 2;
    if (Max == Min) {
        AH = 0;
        AS = 0;
        return;
    }
    const double D = Max - Min;
    AS = AL > 0.5 ? D / (2 - Max - Min) : D / (Max + Min);
    // Adding 6 when green is below blue keeps the red sector positive. For R 1, G 0, B 0.5 this
    // gives (0 - 0.5) / 1 + 6 = 5.5, and after the division by 6 about 0.917.
    if (Max == R)
        AH = (G - B) / D + (G < B ? 6 : 0);
    else if (Max == G)
        AH = (B - R) / D + 2;
    else
        AH = (R - G) / D + 4;
    AH /= 6;
}

// Brightness and saturation are given in percent (0 to 100) and hue in degrees. For example, (255,
// 128, 0) gives B 100, S 100 and H 60 * 128 / 255, about 30.
void RGBToHSB(TColor AColor, int& AH, int& AS, int& AB) {
    const TColor C = ColorToRGB(AColor);
    const int R = Red(C), G = Green(C), B = Blue(C);
    const int Max = std::max({R, G, B}), Min = std::min({R, G, B});
    AB = int(rtl::Round(100.0 * Max / 255));
    AS = Max == 0 ? 0 : int(rtl::Round(100.0 * (Max - Min) / Max));
    if (Max == Min) {
        AH = 0;
        return;
    }
    const double D = Max - Min;
    double H;
    if (Max == R)
        H = 60 * ((G - B) / D);
    else if (Max == G)
        H = 60 * ((B - R) / D + 2);
    else
        H = 60 * ((R - G) / D + 4);
    if (H < 0)
        H += 360;
    // The modulo folds a hue that rounds up to 360 back to 0.
    AH = int(rtl::Round(H)) % 360;
}

// Keeps the HSB brightness and saturation but, for coloured input, replaces the hue with the HSL
// hue scaled to 0 through 359. Pure blue then gives 359 * 0.667, which rounds to 239, instead of
// 240.
void RGBToHSBFixed(TColor AColor, int& AH, int& AS, int& AB) {
    RGBToHSB(AColor, AH, AS, AB);
    if (AS != 0) {
        double H, S, L;
        RGBToHSL(AColor, H, S, L);
        AH = int(rtl::Round(359 * H));
    }
}

// Bright colours (B of 50 or more) are darkened by 10% and dark ones lightened by 10%, so the
// shade always stands apart from its base: white darkens and black lightens.
TColor ContrastShade(TColor AColor) {
    int H, S, B;
    RGBToHSB(AColor, H, S, B);
    return B >= 50 ? DarkerColor(AColor, 10) : LighterColor(AColor, 10);
}

// =============================================================================================
// Text and glyph layout

bool Win10ArrowInCustomStyles = false;

namespace detail {
// The hook every text of the unit passes through; by default it forwards to DrawText. The text
// pointer is writable because DT_MODIFYSTRING may write the shortened string back.
TDrawTextFn DrawTextFn = [](win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat) {
    return gdi::DrawText(DC, AText, ACount, ARect, AFormat);
};
} // namespace detail

namespace {

using win::UINT;

// Rounds through the runtime's Round and narrows to int; the glyph sizes below all go through
// this.
int R(double X) {
    return int(rtl::Round(X));
}

// Scale factors below 1, and NaN, count as 1, so glyphs never shrink below their base size. For
// example, 0.75 gives 1 and 1.5 stays 1.5.
double AtLeastOne(double AScale) {
    return AScale < 1 || std::isnan(AScale) ? 1.0 : AScale;
}

// DrawText on the canvas with its font, font colour and brush (clear brush: transparent).
int CanvasDrawText(TCanvas* ACanvas, const std::string& AText, TRect& ARect, UINT AFlags) {
    // Selects the canvas font, text colour, background mode and background colour straight into
    // the DC, and restores each in reverse order after drawing. The canvas objects themselves are
    // left unchanged.
    const win::HDC DC = ACanvas->GetHandle();
    TFont* Font = ACanvas->GetFont();
    const win::HGDIOBJ OldFont = gdi::SelectObject(DC, Font->GetHandle());
    const win::COLORREF OldColor = gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Font->GetColor())));
    const bool Clear = ACanvas->GetBrush()->GetStyle() == bsClear;
    const int OldMode = gdi::SetBkMode(DC, Clear ? gdi::TRANSPARENT : gdi::OPAQUE);
    const win::COLORREF OldBk =
        gdi::SetBkColor(DC, win::COLORREF(ColorToRGB(ACanvas->GetBrush()->GetColor())));
    // Room for DT_MODIFYSTRING's "...".
    std::vector<char> Buffer(AText.size() + 5, '\0');
    std::memcpy(Buffer.data(), AText.data(), AText.size());
    win::RECT Rc = ARect;
    const int Height = detail::DrawTextFn(DC, Buffer.data(), int(AText.size()), &Rc, AFlags);
    gdi::SetBkColor(DC, OldBk);
    gdi::SetBkMode(DC, OldMode);
    gdi::SetTextColor(DC, OldColor);
    gdi::SelectObject(DC, OldFont);
    // The rectangle is written back, so with DT_CALCRECT the caller receives the measured extent.
    ARect = Rc;
    return Height;
}

// ARect is taken by value, so any rectangle DrawText computes is dropped and the caller's own
// rectangle stays as it was.
void DrawTextIn(TCanvas* ACanvas, const std::string& AText, TRect ARect, UINT AFlags) {
    CanvasDrawText(ACanvas, AText, ARect, AFlags);
}

TRect MeasureText(TCanvas* ACanvas, const std::string& AText, TRect ARect, UINT AFlags) {
    // DT_CALCRECT makes DrawText only measure, so nothing is painted. The returned rectangle keeps
    // ARect's top-left corner and takes the text's extent.
    CanvasDrawText(ACanvas, AText, ARect, AFlags | gdi::DT_CALCRECT);
    return ARect;
}

UINT AlignmentFlag(TAlignment A) {
    // Left alignment adds no flag because DT_LEFT is zero.
    return A == taRightJustify ? gdi::DT_RIGHT : A == taCenter ? gdi::DT_CENTER : 0;
}

// Removes the last UTF-8 character.
void PopCharacter(std::string& S) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte and erases from there.
    // For "aé" (61 C3 A9) it stops at index 1 and leaves "a". Empty text is left as it is.
    if (S.empty())
        return;
    size_t I = S.size() - 1;
    while (I > 0 && (uint8_t(S[I]) & 0xC0) == 0x80)
        --I;
    S.erase(I);
}

// Splits UTF-8 text into characters.
std::vector<std::string> Characters(const std::string& S) {
    // Each item is a lead byte followed by its continuation bytes, so "aé" becomes {"a", "é"}.
    // Stray continuation bytes at the start join the first item.
    std::vector<std::string> Result;
    for (size_t I = 0; I < S.size();) {
        size_t N = 1;
        while (I + N < S.size() && (uint8_t(S[I + N]) & 0xC0) == 0x80)
            ++N;
        Result.push_back(S.substr(I, N));
        I += N;
    }
    return Result;
}

void SetPixel(TCanvas* ACanvas, int X, int Y, TColor AColor) {
    ACanvas->SetPixels(X, Y, AColor);
}

void Line(TCanvas* ACanvas, int X1, int Y1, int X2, int Y2) {
    // GDI's LineTo leaves out the end point, so the glyph routines extend their ends by one where
    // a pixel has to be included.
    ACanvas->MoveTo(X1, Y1);
    ACanvas->LineTo(X2, Y2);
}

int CenterX(const TRect& A) {
    // Integer halving rounds toward the left or top. For example, Left 10 with Width 7 gives 13.
    return A.Left + A.Width() / 2;
}
int CenterY(const TRect& A) {
    return A.Top + A.Height() / 2;
}

} // namespace

// Mirrors horizontal alignment for right-to-left text: right becomes left by clearing DT_RIGHT,
// left (no flag) becomes right, and centred stays centred. DT_RTLREADING is added in every
// right-to-left case.
UINT AdjustBiDiTextFlags(UINT AFlags, bool ARightToLeft) {
    if (!ARightToLeft)
        return AFlags;
    if (AFlags & gdi::DT_RIGHT)
        AFlags &= ~gdi::DT_RIGHT;
    else if (!(AFlags & gdi::DT_CENTER))
        AFlags |= gdi::DT_RIGHT;
    return AFlags | gdi::DT_RTLREADING;
}

void DrawVCenteredText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ARightToLeft,
                       bool ANoPrefix) {
    if (AText.empty())
        return;
    // DT_VCENTER only takes effect with DT_SINGLELINE. DT_NOCLIP lets glyph overhangs pass the
    // rectangle. Ampersands are treated as mnemonics unless ANoPrefix is set.
    UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOCLIP;
    if (ANoPrefix)
        Flags |= gdi::DT_NOPREFIX;
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

void DrawWordWrapText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, TAlignment AAlignment,
                      bool ARightToLeft) {
    // Empty text draws nothing. Ampersands are always drawn literally here.
    if (AText.empty())
        return;
    const UINT Flags =
        gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_NOCLIP | gdi::DT_NOPREFIX | AlignmentFlag(AAlignment);
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

void DrawAlignedText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, TAlignment AAlignment,
                     bool ARightToLeft, bool AEndEllipsis) {
    if (AText.empty())
        return;
    UINT Flags =
        gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_NOCLIP | AlignmentFlag(AAlignment);
    // The end ellipsis is drawn only on screen; the caller's string keeps its full text.
    if (AEndEllipsis)
        Flags |= gdi::DT_END_ELLIPSIS;
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

// Text that already fits is left alone. Otherwise characters are removed from the end until the
// text plus "..." fits. If no prefix fits, the loop empties the text, leaving "..." alone, which
// may itself be wider than AMaxWidth.
void CutTextToWidth(TCanvas* ACanvas, std::string& AText, int AMaxWidth) {
    if (ACanvas->TextWidth(AText) <= AMaxWidth)
        return;
    while (!AText.empty()) {
        PopCharacter(AText);
        if (ACanvas->TextWidth(AText + "...") <= AMaxWidth)
            break;
    }
    AText += "...";
}

void DrawFittedText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect) {
    if (AText.empty())
        return;
    // Measures with the given flags against the full rectangle; text fits when both the width and
    // the height stay within ARect.
    const auto Fits = [&](UINT AFlags) {
        const TRect M = MeasureText(ACanvas, AText, ARect, AFlags);
        return M.Width() <= ARect.Width() && M.Height() <= ARect.Height();
    };
    const UINT Single = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    const UINT Wrapped = gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    // Three attempts in order: one line, then word-wrapped lines, and finally one line ending in
    // an ellipsis. DT_MODIFYSTRING writes only into CanvasDrawText's own buffer, so AText is not
    // changed.
    if (Fits(Single))
        DrawTextIn(ACanvas, AText, ARect, Single);
    else if (Fits(Wrapped))
        DrawTextIn(ACanvas, AText, ARect, Wrapped);
    else
        DrawTextIn(ACanvas, AText, ARect, Single | gdi::DT_END_ELLIPSIS | gdi::DT_MODIFYSTRING);
}

void DrawFittedWrapText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ACharWrap) {
    if (AText.empty())
        return;
    const UINT Flags = gdi::DT_WORDBREAK | gdi::DT_CENTER | gdi::DT_NOPREFIX;
    // With ACharWrap a space is inserted wherever the current run of non-blank characters would
    // outgrow the rectangle, so DT_WORDBREAK can also break words longer than a line. If "abc"
    // fits but "abcd" does not, "abcdef" becomes "abc def".
    if (ACharWrap) {
        // A blank before each character that would make the current run too wide gives word
        // breaking a place to break.
        std::string Text, Run;
        for (const std::string& Ch : Characters(AText)) {
            // An existing blank ends the run, so widths are measured from the last break point.
            if (Ch == " ") {
                Run.clear();
            } else if (!Run.empty() && ACanvas->TextWidth(Run + Ch) > ARect.Width()) {
                Text += ' ';
                Run.clear();
            }
            Text += Ch;
            if (Ch != " ")
                Run += Ch;
        }
        DrawTextIn(ACanvas, Text, ARect, Flags);
        return;
    }
    // Without character wrapping the word-wrapped text is measured whole. When it does not fit,
    // characters are removed from the end until the shortened text plus "..." fits the rectangle.
    const auto Fits = [&](const std::string& S) {
        const TRect M = MeasureText(ACanvas, S, ARect, Flags);
        return M.Width() <= ARect.Width() && M.Height() <= ARect.Height();
    };
    if (Fits(AText)) {
        DrawTextIn(ACanvas, AText, ARect, Flags);
        return;
    }
    std::string Cut = AText;
    while (!Cut.empty()) {
        PopCharacter(Cut);
        if (Fits(Cut + "..."))
            break;
    }
    DrawTextIn(ACanvas, Cut + "...", ARect, Flags);
}

// Accepts only plain decimal digits: no sign, no blanks. "12" gives 12, while "", "-3", "1a" and
// anything above 2147483647 give 0. The 64-bit accumulator catches the overflow before narrowing.
int StrToIntIfDigits(std::string_view AText) {
    if (AText.empty())
        return 0;
    int64_t Value = 0;
    for (char C : AText) {
        if (C < '0' || C > '9')
            return 0;
        Value = Value * 10 + (C - '0');
        if (Value > 2147483647)
            return 0;
    }
    return int(Value);
}

void DrawTabbedText(const std::string& AText, rtl::TStrings* ATabs, TCanvas* ACanvas, const TRect& ARect,
                    int AOffset) {
    if (AText.empty())
        return;
    // At most ten tab stops are read. Entries that are not plain digits become stop 0.
    int Tabs[10] = {};
    int Count = 0;
    if (ATabs)
        for (; Count < std::min(ATabs->Count(), 10); ++Count)
            Tabs[Count] = StrToIntIfDigits(ATabs->Strings(Count));
    // The text is centred vertically by the canvas text height. For example, Top 10, Bottom 30 and
    // a height of 13 give Y = 20 - 6 = 14.
    const int Y = (ARect.Top + ARect.Bottom) / 2 - ACanvas->TextHeight(AText) / 2;
    const win::HDC DC = ACanvas->GetHandle();
    TFont* Font = ACanvas->GetFont();
    const win::HGDIOBJ OldFont = gdi::SelectObject(DC, Font->GetHandle());
    const win::COLORREF OldColor = gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Font->GetColor())));
    const int OldMode =
        gdi::SetBkMode(DC, ACanvas->GetBrush()->GetStyle() == bsClear ? gdi::TRANSPARENT : gdi::OPAQUE);
    // Drawn from 2 pixels past Left plus AOffset, with the tab origin at 0. The rectangle's right
    // edge does not bound the output.
    gdi::TabbedTextOut(DC, ARect.Left + AOffset + 2, Y, AText.c_str(), int(AText.size()), Count, Tabs, 0);
    gdi::SetBkMode(DC, OldMode);
    gdi::SetTextColor(DC, OldColor);
    gdi::SelectObject(DC, OldFont);
}

// Places a glyph and a text block in ARect. AMargin -1 centres the pair as one group along the
// layout's axis; any other margin puts the glyph that far from its edge. On the cross axis both
// parts are always centred.
void CalcGlyphTextLayout(TButtonLayout ALayout, const TRect& ARect, int AGlyphWidth, int AGlyphHeight,
                         int ATextWidth, int ATextHeight, int ASpacing, int AMargin, int& ATextLeft,
                         int& ATextTop, int& AGlyphLeft, int& AGlyphTop) {
    // Without a glyph the spacing is dropped, so text alone centres exactly.
    if (AGlyphWidth == 0)
        ASpacing = 0;
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int W = AGlyphWidth + ASpacing + ATextWidth;
    const int H = AGlyphHeight + ASpacing + ATextHeight;
    const bool Horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
    // A centred group with text that is wider or taller than the rectangle switches to margin 0,
    // so it starts at the rectangle's edge rather than spilling past both sides.
    if (AMargin == -1 && ATextWidth > 0 && (Horizontal ? W > ARect.Width() : H > ARect.Height()))
        AMargin = 0;
    if (AMargin == -1) {
        switch (ALayout) {
        case blGlyphLeft:
            // Worked case: CX 50, glyph 16, spacing 4, text 40 give W 60. The glyph goes to 50 -
            // 30 = 20 and the text to 50 + 30 - 40 = 40, which is the glyph's 20 + 16 + 4.
            AGlyphLeft = CX - W / 2;
            ATextLeft = CX + W / 2 - ATextWidth;
            break;
        case blGlyphRight:
            ATextLeft = CX - W / 2;
            AGlyphLeft = CX + W / 2 - AGlyphWidth;
            break;
        case blGlyphTop:
            AGlyphTop = CY - H / 2;
            ATextTop = CY + H / 2 - ATextHeight;
            break;
        case blGlyphBottom:
            ATextTop = CY - H / 2;
            AGlyphTop = CY + H / 2 - AGlyphHeight;
            break;
        }
        if (Horizontal) {
            AGlyphTop = CY - AGlyphHeight / 2;
            ATextTop = CY - ATextHeight / 2;
        } else {
            AGlyphLeft = CX - AGlyphWidth / 2;
            ATextLeft = CX - ATextWidth / 2;
        }
        return;
    }
    // Margin mode measures from the glyph's edge. A spacing below -100 acts as a switch that
    // centres the text in the space beside the glyph instead of spacing it off.
    switch (ALayout) {
    case blGlyphLeft:
        AGlyphLeft = ARect.Left + AMargin;
        ATextLeft = AGlyphLeft + AGlyphWidth + ASpacing;
        if (ASpacing < -100) {
            // For example, Left 0, Right 100, margin 4 and glyph 16 give G 20. A 30-wide text then
            // starts at 20 + 40 - 15 = 45, centred in 20 to 100.
            const int G = ARect.Left + AMargin + AGlyphWidth;
            ATextLeft = G + (ARect.Right - G) / 2 - ATextWidth / 2;
        }
        break;
    case blGlyphRight:
        AGlyphLeft = ARect.Right - AGlyphWidth - AMargin;
        ATextLeft = AGlyphLeft - ASpacing - ATextWidth;
        if (ASpacing < -100)
            ATextLeft = AGlyphLeft - ATextWidth + ATextWidth / 2 - (ARect.Width() - AGlyphWidth) / 2;
        break;
    case blGlyphTop:
        AGlyphTop = ARect.Top + AMargin;
        ATextTop = AGlyphTop + AGlyphHeight + ASpacing;
        if (ASpacing < -100) {
            const int G = AGlyphTop + AGlyphHeight;
            ATextTop = G + (ARect.Height() - G) / 2 - ATextHeight / 2;
        }
        break;
    case blGlyphBottom:
        AGlyphTop = ARect.Bottom - AGlyphHeight - AMargin;
        ATextTop = AGlyphTop - ASpacing - ATextHeight;
        if (ASpacing < -100)
            ATextTop = AGlyphTop - ATextHeight + ATextHeight / 2 - (ARect.Height() - AGlyphHeight) / 2;
        break;
    }
    // As in the centred mode, the cross axis is centred for every layout.
    if (Horizontal) {
        AGlyphTop = CY - AGlyphHeight / 2;
        ATextTop = CY - ATextHeight / 2;
    } else {
        AGlyphLeft = CX - AGlyphWidth / 2;
        ATextLeft = CX - ATextWidth / 2;
    }
}

namespace {

bool ImageIndexValid(TCustomImageList* AImages, int AIndex) {
    return AImages && AIndex >= 0 && AIndex < AImages->GetCount();
}

// A list sharing its images is drawn through the system image list, 25% blended when disabled. A
// list whose class is exactly TVirtualImageList is drawn disabled at alpha 80. Every other list
// uses its own Draw with the enabled flag.
void DrawGlyph(TCanvas* ACanvas, int X, int Y, TCustomImageList* AImages, int AIndex, bool AEnabled) {
    if (AImages->GetShareImages()) {
        gdi::ImageList_DrawEx(AImages->GetHandle(), AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, AEnabled ? gdi::ILD_NORMAL : gdi::ILD_BLEND25);
    } else if (!AEnabled && AImages->ClassName() == "TVirtualImageList") {
        DrawImageListImageAlpha(ACanvas, X, Y, AImages, AIndex, 80);
    } else {
        AImages->Draw(ACanvas, X, Y, AIndex, AEnabled);
    }
}

// Fills through a temporary GDI brush, so the canvas brush keeps its colour and style. FillWith,
// by contrast, changes the canvas brush.
void FillSolid(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    if (ARect.IsEmpty())
        return;
    const win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(ColorToRGB(AColor)));
    const win::RECT Rc = ARect;
    gdi::FillRect(ACanvas->GetHandle(), &Rc, Brush);
    gdi::DeleteObject(Brush);
}

// Bundles the glow options for ImageAndText. The buffer fields point at the caller's cached bitmap
// pointers, which DrawGlowText and DrawImageGlow may delete and replace. Recreate discards both
// caches first.
struct TGlowArgs {
    vcl::TBitmap** TextBuffer;
    vcl::TBitmap** ImageBuffer;
    bool Recreate;
    int Offset;
    TColor Color;
    int Size;
    bool Intensive;
    uint8_t Alpha;
    bool GlowImage;
};

// The shared steps of the image-and-caption painters; AGlow draws the caption (and, when asked,
// the glyph) with a glow.
void ImageAndText(TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing, TButtonLayout ALayout,
                  const std::string& ACaption, int AImageIndex, TCustomImageList* AImages, bool AEnabled,
                  bool AUnderline, TColor AUnderlineColor, bool AFocused, bool ARightToLeft, bool ANoPrefix,
                  double AScaleFactor, bool AWordWrap, bool AHorz, bool AShowEllipsis,
                  const TGlowArgs* AGlow) {
    // The steps every image-and-caption painter shares: measure the caption in the room the glyph
    // leaves, lay both out, then draw the caption (plain or glowing) with its focus rectangle,
    // then the glyph, then the optional underline.
    const double Scale = AtLeastOne(AScaleFactor);
    const bool HasGlyph = ImageIndexValid(AImages, AImageIndex);
    const int GW = HasGlyph ? AImages->GetWidth() : 0;
    const int GH = HasGlyph ? AImages->GetHeight() : 0;
    // Without a valid glyph the spacing is cleared here too, so the text measure and the layout
    // agree.
    if (!HasGlyph)
        ASpacing = 0;
    const bool Horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
    UINT Extra = 0;
    if (ANoPrefix)
        Extra |= gdi::DT_NOPREFIX;
    if (AWordWrap)
        Extra |= gdi::DT_WORDBREAK;
    int TW = 0, TH = 0;
    if (!ACaption.empty()) {
        // Horizontal layouts take the glyph width, the spacing and the margin (negative margins
        // counting as 0) from the width. Vertical layouts take the glyph height and the spacing
        // from the height.
        TRect Space(0, 0, ARect.Width(), ARect.Height());
        if (Horizontal)
            Space.Right -= GW + ASpacing + std::max(AMargin, 0);
        else
            Space.Bottom -= GH + ASpacing;
        const TRect M = MeasureText(ACanvas, ACaption, Space, gdi::DT_CALCRECT | gdi::DT_EXPANDTABS | Extra);
        TW = M.Width();
        TH = M.Height();
    }
    int TL = 0, TT = 0, GL = 0, GT = 0;
    CalcGlyphTextLayout(ALayout, ARect, GW, GH, TW, TH, ASpacing, AMargin, TL, TT, GL, GT);
    // A clear brush makes CanvasDrawText draw transparently, and the glow painter draws over its
    // blurred buffer the same way.
    ACanvas->GetBrush()->SetStyle(bsClear);
    TRect Box(TL, TT, TL + TW, TT + TH);
    if (!ACaption.empty()) {
        UINT Flags;
        // Only the Horz painters set AHorz. Their text keeps its measured box without DT_CENTER,
        // and the plain painter can add an end ellipsis.
        if (AHorz) {
            Flags = gdi::DT_NOCLIP | gdi::DT_VCENTER | Extra;
            if (!AGlow)
                Flags |= gdi::DT_EXPANDTABS;
            // For side-by-side layouts with an ellipsis, the text box is cut at the rectangle's
            // right edge and kept 4 pixels clear of the glyph. With the glyph on the right at 80,
            // for example, the text ends at 76 at most.
            if (!AGlow && AShowEllipsis && Horizontal) {
                Box.Right = std::min(Box.Right, ARect.Right);
                Flags |= gdi::DT_END_ELLIPSIS;
                if (HasGlyph && ALayout == blGlyphLeft)
                    Box.Left = std::max(Box.Left, GL + GW + 4);
                else if (HasGlyph)
                    Box.Right = std::min(Box.Right, GL - 4);
            }
        } else {
            Flags = gdi::DT_NOCLIP | gdi::DT_EXPANDTABS | gdi::DT_CENTER | gdi::DT_VCENTER | Extra;
        }
        // The mirroring comes last, so right-to-left captions flip whatever alignment the cases
        // above chose.
        Flags = AdjustBiDiTextFlags(Flags, ARightToLeft);
        if (AGlow)
            DrawGlowText(*AGlow->TextBuffer, AGlow->Recreate, ACanvas, Box, ACaption, Flags, AGlow->Offset,
                         AGlow->Color, AGlow->Size, AGlow->Intensive, AGlow->Alpha, false, false);
        else
            DrawTextIn(ACanvas, ACaption, Box, Flags);
        // The focus rectangle surrounds the text box with 2 pixels to spare; a glyph gets one only
        // when there is no caption.
        if (AFocused)
            DrawScaledFocusRect(ACanvas, TRect(Box.Left - 2, Box.Top - 2, Box.Right + 2, Box.Bottom + 2),
                                Scale);
    }
    if (HasGlyph) {
        if (AGlow && AGlow->GlowImage)
            DrawImageGlow(*AGlow->ImageBuffer, AGlow->Recreate, ACanvas, GL, GT, AImages, AImageIndex,
                          AGlow->Offset, AGlow->Color, AGlow->Size, AGlow->Alpha);
        else
            DrawGlyph(ACanvas, GL, GT, AImages, AImageIndex, AEnabled);
        if (ACaption.empty() && AFocused)
            DrawScaledFocusRect(ACanvas, TRect(GL - 2, GT - 2, GL + GW + 2, GT + GH + 2), Scale);
    }
    if (AUnderline) {
        // The underline is trunc(2 * scale) + 1 pixels thick: 3 at scale 1, 4 at 1.5 and 5 at 2.
        // It goes under the glyph when there is one, else under the text, else it fills a block
        // inset into the rectangle.
        const int Lines = int(rtl::Trunc(2 * Scale)) + 1;
        if (HasGlyph)
            FillSolid(ACanvas, TRect(GL, GT + GH, GL + GW, GT + GH + Lines), AUnderlineColor);
        else if (!ACaption.empty())
            FillSolid(ACanvas, TRect(Box.Left, Box.Bottom, Box.Right, Box.Bottom + Lines), AUnderlineColor);
        else
            FillSolid(ACanvas, TRect(ARect.Left + 4, ARect.Top + 4, ARect.Right - 2, ARect.Bottom - 4),
                      AUnderlineColor);
    }
}

} // namespace

void DrawImageAndText(TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing, TButtonLayout ALayout,
                      const std::string& ACaption, int AImageIndex, TCustomImageList* AImages, bool AEnabled,
                      bool AUnderline, TColor AUnderlineColor, bool AFocused, bool ARightToLeft,
                      bool ANoPrefix, double AScaleFactor, bool AWordWrap) {
    // Non-horizontal and glow-free: the caption is centred in its measured box with tabs expanded.
    ImageAndText(ACanvas, ARect, AMargin, ASpacing, ALayout, ACaption, AImageIndex, AImages, AEnabled,
                 AUnderline, AUnderlineColor, AFocused, ARightToLeft, ANoPrefix, AScaleFactor, AWordWrap,
                 false, false, nullptr);
}

void DrawImageAndTextHorz(TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          TCustomImageList* AImages, bool AEnabled, bool AUnderline, TColor AUnderlineColor,
                          bool AFocused, bool ARightToLeft, bool ANoPrefix, double AScaleFactor,
                          bool AWordWrap, bool AShowEllipsis) {
    ImageAndText(ACanvas, ARect, AMargin, ASpacing, ALayout, ACaption, AImageIndex, AImages, AEnabled,
                 AUnderline, AUnderlineColor, AFocused, ARightToLeft, ANoPrefix, AScaleFactor, AWordWrap,
                 true, AShowEllipsis, nullptr);
}

void DrawScaledFocusRect(TCanvas* ACanvas, const TRect& ARect, double AScaleFactor) {
    // Uses the canvas font colour, so the focus ring matches the text it surrounds.
    DrawScaledFocusRectColor(ACanvas, ARect, ACanvas->GetFont()->GetColor(), AScaleFactor);
}

// Draws a dotted ring pixel by pixel; right and bottom are made inclusive. Scales below 1.5 give
// one ring and larger scales two, each one pixel further in. The loop stops early once an inner
// rectangle collapses.
void DrawScaledFocusRectColor(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    int L = ARect.Left, T = ARect.Top, Rt = ARect.Right - 1, B = ARect.Bottom - 1;
    const int Rings = AtLeastOne(AScaleFactor) < 1.5 ? 1 : 2;
    // Both rows and columns must remain, so a rectangle narrower than the rings ends the loop.
    for (int Ring = 0; Ring < Rings && Rt >= L && B >= T; ++Ring) {
        // Clockwise from the top-left corner, each pixel once.
        std::vector<TPoint> Walk;
        for (int X = L; X <= Rt; ++X)
            Walk.push_back({X, T});
        for (int Y = T + 1; Y <= B; ++Y)
            Walk.push_back({Rt, Y});
        // One-pixel-high or one-pixel-wide rectangles skip the return legs, so no pixel is walked
        // twice.
        if (B > T)
            for (int X = Rt - 1; X >= L; --X)
                Walk.push_back({X, B});
        if (Rt > L)
            for (int Y = B - 1; Y > T; --Y)
                Walk.push_back({L, Y});
        // The first pixel is lit unless both inclusive spans are even. A 5 by 5 ring (spans 4 and
        // 4) therefore starts unlit, while a 4 by 4 ring starts lit.
        bool On = !((Rt - L) % 2 == 0 && (B - T) % 2 == 0);
        for (const TPoint& P : Walk) {
            if (On)
                SetPixel(ACanvas, P.X, P.Y, AColor);
            On = !On;
        }
        ++L;
        ++T;
        --Rt;
        --B;
    }
}

// Lights every second pixel from the start point and leaves the end point out. For example, X1 0
// to X2 6 lights 0, 2 and 4. Only horizontal or vertical lines are drawn; any other pair draws
// nothing.
void DrawDottedLine(TCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor) {
    if (Y1 == Y2) {
        const int Step = X2 >= X1 ? 2 : -2;
        for (int X = X1; Step > 0 ? X < X2 : X > X2; X += Step)
            SetPixel(ACanvas, X, Y1, AColor);
    } else if (X1 == X2) {
        const int Step = Y2 >= Y1 ? 2 : -2;
        for (int Y = Y1; Step > 0 ? Y < Y2 : Y > Y2; Y += Step)
            SetPixel(ACanvas, X1, Y, AColor);
    }
}

namespace {

// A pen of width 1 in AColor for the glyph routines.
void GlyphPen(TCanvas* ACanvas, TColor AColor) {
    // Style, width and mode are all reset, since a previous caller may have left a dotted, wide or
    // XOR pen on the canvas.
    ACanvas->GetPen()->SetStyle(psSolid);
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetPen()->SetMode(pmCopy);
    ACanvas->GetPen()->SetColor(AColor);
}

// Two strokes from the apex, each leaving out its end point.
void Strokes(TCanvas* ACanvas, TPoint AApex, TPoint AEnd1, TPoint AEnd2) {
    // Both lines start at the apex, so the apex pixel is drawn and the two far ends are not.
    Line(ACanvas, AApex.X, AApex.Y, AEnd1.X, AEnd1.Y);
    Line(ACanvas, AApex.X, AApex.Y, AEnd2.X, AEnd2.Y);
}

} // namespace

// Picks one of three looks. A stroked chevron is drawn on Windows 10 or later without a custom
// style, or under a custom style whose name holds "windows" or when Win10ArrowInCustomStyles is
// set. A filled triangle is drawn before Windows 8 and under other custom styles. Windows 8
// without a custom style gets a thicker chevron.
void DrawDropDownArrow(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    GlyphPen(ACanvas, AColor);
    if ((IsWindows10OrLater() && !IsCustomStyle()) ||
        (IsCustomStyle() && (IsWindowsStyleName() || Win10ArrowInCustomStyles))) {
        // At scale 1, A is 5, D is 2 and two strokes are stacked. The first has its apex at CY + 1
        // with arms one pixel shorter; the second sits one row lower with full arms, so the pair
        // forms a two-pixel line with tidy ends.
        const int A = R(5 * S), D = R(2 * S);
        for (int I = 0; I < R(S + 1); ++I) {
            const TPoint Apex{CX, CY + D + I - 1};
            if (I == 0)
                Strokes(ACanvas, Apex, {CX - A + 1, Apex.Y - A + 1}, {CX + A - 1, Apex.Y - A + 1});
            else
                Strokes(ACanvas, Apex, {CX - A, Apex.Y - A}, {CX + A, Apex.Y - A});
        }
    } else if (!IsWindows8() || IsCustomStyle()) {
        // Scales other than 1 gain 0.1, so a scale of 1.5 counts as 1.6: C = R(3.2) = 3 and the
        // widths come from R(4.8) = 5.
        if (S != 1)
            S += 0.1;
        const int C = R(2 * S);
        // At scale 1, C is 2 and N runs from 3 to 0: rows from CY - 1 to CY + 2, narrowing from 7
        // pixels to 1, give a triangle pointing down.
        for (int N = R(3 * S); N >= 0; --N)
            Line(ACanvas, CX - N, CY + C - N, CX + N + 1, CY + C - N);
    } else {
        // At scale 1 this stacks three strokes with arms 4 pixels long, one row apart.
        const int A = R(4 * S);
        for (int I = 0; I < R(3 * S); ++I) {
            const TPoint Apex{CX, CY + R(2 * S) + I - 1};
            Strokes(ACanvas, Apex, {CX - A, Apex.Y - A}, {CX + A, Apex.Y - A});
        }
    }
}

// At scale 1, B is 4 and two strokes are stacked, the first with arms one pixel shorter, as in the
// stroked drop-down arrow.
void DrawDownChevron(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int B = R(4 * S);
    GlyphPen(ACanvas, AColor);
    for (int I = 0; I < R(S + 1); ++I) {
        const TPoint Apex{CX, CY + R(2 * S) - 1 + I};
        if (I == 0)
            Strokes(ACanvas, Apex, {CX - B + 1, Apex.Y - B + 1}, {CX + B - 1, Apex.Y - B + 1});
        else
            Strokes(ACanvas, Apex, {CX - B, Apex.Y - B}, {CX + B, Apex.Y - B});
    }
}

void DrawTriangleArrow(TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind, double AScaleFactor) {
    double S = AtLeastOne(AScaleFactor);
    // A fraction of .5 or more rounds the scale up to the next whole number, so 1.5 becomes 2
    // while 1.25 stays.
    if (S - std::floor(S) >= 0.5)
        S = std::floor(S) + 1;
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int Tip = R(2 * S);
    // At scale 1, Tip is 2 and Count is 4, giving lines of 1, 3, 5 and 7 pixels from the tip
    // outward.
    const int Count = R(2 * S + 1) + 1;
    GlyphPen(ACanvas, AColor);
    for (int I = 0; I < Count; ++I) {
        switch (AKind) {
        case 1: // left
            Line(ACanvas, CX - Tip + I, CY - I, CX - Tip + I, CY + I + 1);
            break;
        case 2: // right
            Line(ACanvas, CX + Tip - I, CY - I, CX + Tip - I, CY + I + 1);
            break;
        case 3: // up
            Line(ACanvas, CX - I, CY - Tip + I, CX + I + 1, CY - Tip + I);
            break;
        case 4: // down
            Line(ACanvas, CX - I, CY + Tip - I, CX + I + 1, CY + Tip - I);
            break;
        // Any kind outside 1 to 4 returns during the first pass, so nothing is drawn.
        default:
            return;
        }
    }
}

// Draws with the stock DC pen and its DC colour straight on the DC, leaving the canvas pen
// untouched. Kind 1 puts the apex right of centre with both arms running left; any other kind
// mirrors this. Each further pass shifts one pixel left to thicken the strokes.
void DrawChevronArrow(TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int E = R(4 * S);
    const win::HDC DC = ACanvas->GetHandle();
    const win::HGDIOBJ OldPen = gdi::SelectObject(DC, gdi::GetStockObject(gdi::DC_PEN));
    const win::COLORREF OldColor = gdi::SetDCPenColor(DC, win::COLORREF(ColorToRGB(AColor)));
    for (int K = 0; K < int(rtl::Trunc(S + 1)); ++K) {
        // There are trunc(S + 1) passes: 2 at scales 1 to 1.99 and 3 from 2 on.
        const int X = (AKind == 1 ? CX + R(2 * S) : CX - R(2 * S)) - K;
        const int EndX = AKind == 1 ? X - E : X + E;
        gdi::MoveToEx(DC, X, CY, nullptr);
        gdi::LineTo(DC, EndX, CY - E);
        gdi::MoveToEx(DC, X, CY, nullptr);
        gdi::LineTo(DC, EndX, CY + E);
    }
    gdi::SetDCPenColor(DC, OldColor);
    gdi::SelectObject(DC, OldPen);
}

// The modern look, used when asked for and always from Windows 10 on, is a stroked chevron. The
// classic look is a filled triangle with edge-coloured outer pixels. Kind 1 points right; other
// kinds use the alternate shape.
void DrawTreeExpandGlyph(TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor AEdgeColor, int AKind,
                         double AScaleFactor, bool AModern) {
    double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    if (AModern || IsWindows10OrLater()) {
        // Large scales are reduced by 0.5 but not below 1.5, so 2 becomes 1.5, 2.5 becomes 2 and
        // 1.75 becomes 1.5.
        if (S > 1.5)
            S = std::max(1.5, S - 0.5);
        const int Arm = R(5 * S);
        GlyphPen(ACanvas, AColor);
        for (int I = 0; I < R(3 * S); ++I) {
            // The first stroke ends one pixel short at both ends.
            const int Short = I == 0 ? 1 : 0;
            if (AKind == 1) {
                // Kind 1 puts the apex right of centre with arms reaching up-left and down-left;
                // the other kind puts it below centre with arms reaching up on both sides.
                const TPoint Apex{CX + R(S) + I - 1, CY};
                Strokes(ACanvas, Apex, {Apex.X - Arm + Short, CY - Arm + Short},
                        {Apex.X - Arm + Short, CY + Arm - Short});
            } else {
                const TPoint Apex{CX, CY + R(S) + I - 1};
                Strokes(ACanvas, Apex, {CX - Arm + Short, Apex.Y - Arm + Short},
                        {CX + Arm - Short, Apex.Y - Arm + Short});
            }
        }
        return;
    }
    // The same 0.1 boost as the filled drop-down arrow.
    if (S != 1)
        S += 0.1;
    if (AKind == 1) {
        // Kind 1 draws columns from widest to narrowest moving right, each 2 * I + 1 tall, forming
        // a right-pointing triangle. At scale 1, N is 4 and the columns run from CX - 2 to CX + 2.
        const int N = R(3 * S + 1);
        for (int I = N; I >= 0; --I) {
            const int X = CX + R(2 * S) - I;
            GlyphPen(ACanvas, I == N ? AEdgeColor : AColor);
            Line(ACanvas, X, CY - I, X, CY + I + 1);
            // The widest column is drawn wholly in the edge colour; the others get only their two
            // end pixels in it, which outlines the triangle.
            if (I != N) {
                SetPixel(ACanvas, X, CY - I, AEdgeColor);
                SetPixel(ACanvas, X, CY + I, AEdgeColor);
            }
        }
    } else {
        // The other kind draws rows that grow by one pixel per line downward, all ending at End,
        // which forms a right triangle in the lower-right corner. Row 0 is skipped because it
        // would have no width.
        const int N = R(5 * S + 1);
        const int End = CX + R(2 * S) - 1;
        for (int I = N; I >= 0; --I) {
            if (I == 0)
                continue;
            const int Y = CY + I - R(2 * S) - 1;
            GlyphPen(ACanvas, I == N ? AEdgeColor : AColor);
            Line(ACanvas, End - I + 1, Y, End + 1, Y);
            if (I != N) {
                SetPixel(ACanvas, End - I + 1, Y, AEdgeColor);
                SetPixel(ACanvas, End, Y, AEdgeColor);
            }
        }
    }
}

namespace {

// Builds the box in a private bitmap and then draws it once. The bitmap is R(8 * S) + 1 square, so
// 9 pixels at scale 1. It holds the fill, a one-pixel frame, an optional top line, a minus bar,
// and a crossbar when collapsed.
void DrawButtonBox(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFill, TColor AFrame,
                   TColor AGlyph, TColor ATopLine, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    const int Size = R(8 * S) + 1;
    vcl::TBitmap Box;
    Box.SetPixelFormat(pf32bit);
    Box.SetSize(Size, Size);
    TCanvas* C = Box.GetCanvas();
    FillSolid(C, TRect(0, 0, Size, Size), AFill);
    const win::HBRUSH Frame = gdi::CreateSolidBrush(win::COLORREF(ColorToRGB(AFrame)));
    const win::RECT All{0, 0, Size, Size};
    gdi::FrameRect(C->GetHandle(), &All, Frame);
    gdi::DeleteObject(Frame);
    if (ATopLine != clNone)
        FillSolid(C, TRect(1, 1, Size - 1, 2), ATopLine);
    const int M = Size / 2;
    // Bars are 1 pixel thick below scale 2 and 3 pixels from 2 on, centred on M (4 at scale 1).
    const int Half = S >= 2 ? 1 : 0;
    FillSolid(C, TRect(2, M - Half, Size - 2, M + Half + 1), AGlyph);
    if (!AExpanded)
        FillSolid(C, TRect(M - Half, 2, M + Half + 1, Size - 2), AGlyph);
    // The box's centre lands on the rectangle's centre, one pixel lower.
    ACanvas->Draw(CenterX(ARect) - M, CenterY(ARect) - M + 1, &Box);
}

} // namespace

void DrawTreeButtonBox(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor ABackColor,
                       TColor AGlyphColor, double AScaleFactor) {
    // The frame takes a 10% contrast shade of the back colour, and clNone leaves out the top line.
    DrawButtonBox(ACanvas, ARect, AExpanded, ABackColor, ContrastShade(ABackColor), AGlyphColor, clNone,
                  AScaleFactor);
}

void DrawTreeButtonBox3D(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFrameColor,
                         double AScaleFactor) {
    const TColor Face = ColorToRGB(GetStyledSystemColor(clBtnFace));
    const TColor Text = ColorToRGB(GetStyledSystemColor(clBtnText));
    // The bars are three parts text to one part face. For example, black text on a (240, 240, 240)
    // face gives (60, 60, 60).
    const TColor Bars = MakeColor((3 * Red(Text) + Red(Face)) / 4, (3 * Green(Text) + Green(Face)) / 4,
                                  (3 * Blue(Text) + Blue(Face)) / 4);
    DrawButtonBox(ACanvas, ARect, AExpanded, Face, MixColors(AFrameColor, Face), Bars,
                  GetStyledSystemColor(clBtnHighlight), AScaleFactor);
}

// =============================================================================================
// Element painters

bool ScaledCheckBoxBitmaps = true;

namespace {

int Dpi(double AScaleFactor) {
    // Scale factors map to a DPI of 96 times the scale: 1.5 gives 144, and anything below 1 gives
    // 96.
    return R(96 * AtLeastOne(AScaleFactor));
}

// The state index of the four-state element families: normal, hot (also focused), pressed, disabled.
int FourState(TovsCtrlState AState) {
    switch (AState) {
    case ovsHot:
    case ovsFocused:
        return 1;
    case ovsPressed:
        return 2;
    case ovsDisabled:
        return 3;
    default:
        return 0;
    }
}

// Relies on each element family's states being consecutive enum values, so the first member plus
// an index selects the state.
template <class E> TThemedElementDetails Nth(E AFirst, int AIndex) {
    return GetElementDetails(E(int(AFirst) + AIndex));
}

bool DrawStyled(TCanvas* ACanvas, const TThemedElementDetails& ADetails, const TRect& ARect, int ADpi = 0,
                const TRect* AClip = nullptr) {
    // Forwards the clip and DPI unchanged. Callers that pass no DPI send the default of 0 on to
    // the style.
    return Style()->DrawElement(ACanvas->GetHandle(), ADetails, ARect, AClip, ADpi);
}

void ClassicFrame(TCanvas* ACanvas, const TRect& ARect, win::UINT AType, win::UINT AState) {
    win::RECT Rc = ARect;
    gdi::DrawFrameControl(ACanvas->GetHandle(), &Rc, AType, AState);
}

void FillWith(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    // The canvas brush keeps this colour and solid style after the fill.
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->FillRect(ARect);
}

void Ring(TCanvas* ACanvas, TRect& ARect, TColor ATopLeft, TColor ABottomRight) {
    vcl::Frame3D(ACanvas, ARect, ATopLeft, ABottomRight, 1);
}

// One arrow, three looks: the custom style's scroll bar arrow, the system theme's spin element,
// and the classic DFCS scroll flag.
struct TArrowKind {
    TThemedScrollBar Custom;
    TThemedSpin System;
    win::UINT Classic;
};

void DrawArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor,
                     const TArrowKind& AKind) {
    // All three looks share the four-state index, so hot and focused draw alike.
    const int Index = FourState(AState);
    const int D = Dpi(AScaleFactor);
    if (IsCustomStyle()) {
        DrawStyled(ACanvas, Nth(AKind.Custom, Index), ARect, D);
    } else if (Themed()) {
        const TThemedElementDetails Details = Nth(AKind.System, Index);
        DrawStyled(ACanvas, Details, ARect, D);
        // A tiny spin button keeps its top border: the element drawn taller, only its top kept.
        if (AKind.System == tsUpNormal && ARect.Height() <= 9) {
            const TRect Tall(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 10);
            const TRect Top(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 2);
            DrawStyled(ACanvas, Details, Tall, D, &Top);
        }
    } else {
        // Classic arrows show only pressed and disabled; hot and focused draw as normal.
        win::UINT State = AKind.Classic;
        if (AState == ovsPressed)
            State |= gdi::DFCS_PUSHED;
        if (AState == ovsDisabled)
            State |= gdi::DFCS_INACTIVE;
        ClassicFrame(ACanvas, ARect, gdi::DFC_SCROLL, State);
    }
}

// Negative amounts shrink, so Inflated(R, -3) is the inset used for focus rectangles.
TRect Inflated(const TRect& A, int D) {
    return TRect(A.Left - D, A.Top - D, A.Right + D, A.Bottom + D);
}

// A focused push button takes the defaulted look.
TThemedElementDetails PushButtonDetails(TovsCtrlState AState) {
    switch (AState) {
    case ovsHot:
        return GetElementDetails(tbPushButtonHot);
    case ovsPressed:
        return GetElementDetails(tbPushButtonPressed);
    case ovsFocused:
        return GetElementDetails(tbPushButtonDefaulted);
    case ovsDisabled:
        return GetElementDetails(tbPushButtonDisabled);
    default:
        return GetElementDetails(tbPushButtonNormal);
    }
}

void PushButtonFocus(TCanvas* ACanvas, const TRect& ARect, bool AShowFocus, double AScaleFactor,
                     bool AThemed) {
    if (!AShowFocus)
        return;
    // With themes on, a focus rectangle is drawn only under the system style. Without themes and
    // without a custom style, the canvas draws it, which GDI does by XOR, so drawing it twice
    // removes it.
    if (AThemed) {
        if (Style()->IsSystemStyle())
            DrawScaledFocusRect(ACanvas, Inflated(ARect, -3), AScaleFactor);
    } else if (!IsCustomStyle()) {
        ACanvas->DrawFocusRect(Inflated(ARect, -3));
    }
}

// The classic face shows only the pressed state; hot, focused and disabled draw flat.
void PushButtonFace(TCanvas* ACanvas, const TRect& AFace, TovsCtrlState AState) {
    if (Themed())
        DrawStyled(ACanvas, PushButtonDetails(AState), AFace);
    else
        ClassicFrame(ACanvas, AFace, gdi::DFC_BUTTON,
                     gdi::DFCS_BUTTONPUSH | (AState == ovsPressed ? gdi::DFCS_PUSHED : 0));
}

// Segment 1 extends 20 pixels right, segment 3 extends 20 pixels left and segment 2 both ways, so
// the face's rounded ends lie past the sides shared with neighbours. Other values leave the
// rectangle as it is.
TRect SegmentFace(const TRect& ARect, int ASegment) {
    TRect Face = ARect;
    if (ASegment == 1 || ASegment == 2)
        Face.Right += 20;
    if (ASegment == 2 || ASegment == 3)
        Face.Left -= 20;
    return Face;
}

// Each separator is 2 pixels wide and straddles the shared edge, inset 2 pixels from top and
// bottom.
void SegmentSeparators(TCanvas* ACanvas, const TRect& ARect, int ASegment) {
    if (ASegment == 1 || ASegment == 2)
        DrawEtchedSeparator(ACanvas,
                            TRect(ARect.Right - 1, ARect.Top + 2, ARect.Right + 1, ARect.Bottom - 2));
    if (ASegment == 2 || ASegment == 3)
        DrawEtchedSeparator(ACanvas, TRect(ARect.Left - 1, ARect.Top + 2, ARect.Left + 1, ARect.Bottom - 2));
}

TThemedElementDetails ToolButtonDetails(TovsCtrlState AState) {
    return Nth(ttbButtonNormal, FourState(AState));
}

// The classic one-pixel tool button ring: raised when hot or focused, sunken when pressed.
void ClassicToolRing(TCanvas* ACanvas, TRect& ARect, TovsCtrlState AState) {
    // Normal and disabled draw no ring.
    if (AState == ovsHot || AState == ovsFocused)
        Ring(ACanvas, ARect, clBtnHighlight, clBtnShadow);
    else if (AState == ovsPressed)
        Ring(ACanvas, ARect, clBtnShadow, clBtnHighlight);
}

} // namespace

void DrawUpArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnUpNormal, tsUpNormal, gdi::DFCS_SCROLLUP});
}

void DrawDownArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnDownNormal, tsDownNormal, gdi::DFCS_SCROLLDOWN});
}

void DrawRightArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    // The horizontal spin elements stand in for left and right: up-horizontal for right,
    // down-horizontal for left.
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnRightNormal, tsUpHorzNormal, gdi::DFCS_SCROLLRIGHT});
}

void DrawLeftArrowButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, double AScaleFactor) {
    DrawArrowButton(ACanvas, ARect, AState, AScaleFactor,
                    {tsArrowBtnLeftNormal, tsDownHorzNormal, gdi::DFCS_SCROLLLEFT});
}

void DrawPushButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                    double AScaleFactor) {
    PushButtonFace(ACanvas, ARect, AState);
    PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, Themed());
}

void DrawPushButtonW11(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                       double AScaleFactor) {
    // On Windows 11 with the system style and themes on, push buttons take the read-only combo box
    // element's four states instead of the push button element.
    if (IsWindows11OrLater() && Style()->IsSystemStyle() && Themed()) {
        DrawStyled(ACanvas, Nth(tcReadOnlyNormal, FourState(AState)), ARect);
        PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, true);
        return;
    }
    DrawPushButton(ACanvas, ARect, AState, AShowFocus, AScaleFactor);
}

void DrawSegmentedPushButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AShowFocus,
                             int ASegment, double AScaleFactor) {
    // A focused segment draws with the hot face, since its focus is shown by the rectangle inside.
    PushButtonFace(ACanvas, SegmentFace(ARect, ASegment), AState == ovsFocused ? ovsHot : AState);
    PushButtonFocus(ACanvas, ARect, AShowFocus, AScaleFactor, Themed());
    SegmentSeparators(ACanvas, ARect, ASegment);
}

// The themed face and the classic ring both use the widened segment rectangle; the separators use
// the original one.
void DrawSegmentedToolButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, int ASegment) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), SegmentFace(ARect, ASegment));
    } else {
        TRect Face = SegmentFace(ARect, ASegment);
        ClassicToolRing(ACanvas, Face, AState);
    }
    SegmentSeparators(ACanvas, ARect, ASegment);
}

void DrawToolButtonFrame(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), ARect);
        return;
    }
    TRect Rc = ARect;
    ClassicToolRing(ACanvas, Rc, AState);
}

void DrawToolButtonFrame2(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        DrawStyled(ACanvas, ToolButtonDetails(AState), ARect);
        return;
    }
    // The outer ring is painted in the face colour, so the state ring sits one pixel in and no old
    // frame shows around it.
    TRect Rc = ARect;
    Ring(ACanvas, Rc, clBtnFace, clBtnFace);
    ClassicToolRing(ACanvas, Rc, AState);
}

void DrawButtonFrame(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    if (Themed()) {
        // Header cell elements have no disabled slot, so disabled and normal draw alike; focused
        // shares hot.
        const int Index = AState == ovsPressed ? 2 : (AState == ovsHot || AState == ovsFocused) ? 1 : 0;
        DrawStyled(ACanvas, Nth(tgFixedCellNormal, Index), ARect);
        return;
    }
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    if (AState == ovsPressed)
        Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
    else
        Ring(ACanvas, Rc, clBtnHighlight, clBtnShadow);
}

// The size is 13 by default, or the themed element's width at the scale's DPI. It is multiplied by
// the scale only under a custom style or without themes, where the size did not already follow the
// DPI. For example, classic at 1.5 gives R(19.5).
int GetCheckBoxSize(TCanvas* ACanvas, double AScaleFactor) {
    int Result = 13;
    if (Themed()) {
        TSize Size{};
        if (Style()->GetElementSize(ACanvas ? ACanvas->GetHandle() : nullptr,
                                    GetElementDetails(tbCheckBoxCheckedNormal), esActual, Size,
                                    Dpi(AScaleFactor)))
            Result = Size.cx;
    }
    if (AScaleFactor > 1 && (IsCustomStyle() || !Themed()))
        Result = R(Result * AScaleFactor);
    return Result;
}

// Lowers the scale in tenths until the scaled box is smaller than a 13-pixel box at the original
// scale plus 2. For example, ASize 16 at scale 2 (limit 28) passes 32, 30 and 29 and stops at 1.7,
// which gives 27.
double FitCheckBoxScale(int ASize, double AScaleFactor) {
    const double Initial = AtLeastOne(AScaleFactor);
    const int Limit = R(13 * Initial) + 2;
    if (R(Initial * ASize) <= Limit)
        return Initial;
    // Tenths counted as integers, so repeated subtraction cannot drift past 1.
    int Steps = 0;
    // The second test keeps the result at 1 or more; the 1e-9 absorbs floating error in the
    // comparison.
    while (R((Initial - 0.1 * Steps) * ASize) >= Limit && Initial - 0.1 * (Steps + 1) >= 1 - 1e-9)
        ++Steps;
    return std::max(1.0, Initial - 0.1 * Steps);
}

namespace {

enum class TCheckPlace { Tree, List, Centered };

// Grayed shows as checked and inactive. Disabled boxes always look inactive, so grayed and checked
// look the same there. Pressed adds the pushed look to the check.
win::UINT ClassicCheckFlags(TovsCtrlState AState, TCheckBoxState ACheck) {
    win::UINT Flags = gdi::DFCS_BUTTONCHECK;
    const win::UINT Checked = ACheck == cbChecked  ? gdi::DFCS_CHECKED
                              : ACheck == cbGrayed ? gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE
                                                   : 0;
    switch (AState) {
    case ovsPressed:
        return Flags | gdi::DFCS_PUSHED | Checked;
    case ovsDisabled:
        return Flags | (ACheck == cbUnchecked ? gdi::DFCS_INACTIVE : gdi::DFCS_CHECKED | gdi::DFCS_INACTIVE);
    default:
        return Flags | Checked;
    }
}

// Centred places the box in the middle both ways. The other places put it at ARect's left edge,
// centred vertically. Tree also pulls it back inside the right edge when the rectangle is narrower
// than the box.
TRect PlaceBox(const TRect& ARect, int ASide, TCheckPlace APlace) {
    TRect Box(0, 0, ASide, ASide);
    if (APlace == TCheckPlace::Centered)
        return Bounds(ARect.Left + (ARect.Width() - ASide) / 2, ARect.Top + (ARect.Height() - ASide) / 2,
                      ASide, ASide);
    CenterRectVert(Box, ARect);
    if (APlace == TCheckPlace::Tree && Box.Right > ARect.Right) {
        Box.Left = ARect.Right - ASide;
        Box.Right = ARect.Right;
    }
    return Box;
}

void DrawCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheck,
                  double AScaleFactor, TCheckPlace APlace) {
    const double Scale = AtLeastOne(AScaleFactor);
    // Without themes, a focused request draws nothing. A centred box is 2 * R(6S) + 1 pixels
    // square (13 at scale 1); the others are R(13S).
    if (!Themed()) {
        if (AState == ovsFocused)
            return;
        TRect Box;
        if (APlace == TCheckPlace::Centered) {
            const int CX = CenterX(ARect), CY = CenterY(ARect), H = R(6 * Scale);
            Box = TRect(CX - H, CY - H, CX + H + 1, CY + H + 1);
        } else {
            Box = PlaceBox(ARect, R(13 * Scale), TCheckPlace::List);
        }
        ClassicFrame(ACanvas, Box, gdi::DFC_BUTTON, ClassicCheckFlags(AState, ACheck));
        return;
    }
    // Themed, a focused state draws only for list boxes, and then as normal.
    if (AState == ovsFocused) {
        if (APlace != TCheckPlace::List)
            return;
        AState = ovsNormal;
    }
    // Index check * 4 + state, relying on check states ordered unchecked, checked, grayed and
    // families of four. Grayed and hot, for example, is 2 * 4 + 1 = 9 past the first element.
    const TThemedElementDetails Details = Nth(tbCheckBoxUncheckedNormal, int(ACheck) * 4 + FourState(AState));
    const int D = Dpi(Scale);
    TSize Size{13, 13};
    // If the style gives no size, 13 is used.
    if (!Style()->GetElementSize(ACanvas->GetHandle(), GetElementDetails(tbCheckBoxCheckedNormal), esActual,
                                 Size, D))
        Size = TSize{13, 13};
    const int Side = Size.cx;
    // Custom styles at 1.25 or more: the element is drawn at 96 DPI into a bitmap with a one-pixel
    // margin, then scaled by the fitted factor and blended onto the canvas, so styles without
    // larger images still scale.
    if (IsCustomStyle() && Scale >= 1.25) {
        if (ScaledCheckBoxBitmaps) {
            const double Fit = FitCheckBoxScale(Side, Scale);
            vcl::TBitmap Bitmap;
            Bitmap.SetPixelFormat(pf32bit);
            Bitmap.SetSize(Side + 2, Side + 2);
            Bitmap.SetAlphaFormat(afPremultiplied);
            DrawStyled(Bitmap.GetCanvas(), Details, TRect(1, 1, Side + 1, Side + 1), 96);
            const TRect Box = PlaceBox(ARect, R(Fit * (Side + 2)), APlace);
            DrawScaledBitmapAlpha(&Bitmap, ACanvas, Box.Left, Box.Top, 255, Fit);
        } else {
            TSize Plain{13, 13};
            Style()->GetElementSize(ACanvas->GetHandle(), GetElementDetails(tbCheckBoxCheckedNormal),
                                    esActual, Plain, 96);
            const TRect Box = PlaceBox(ARect, R(Plain.cx * Scale), APlace);
            DrawStyled(ACanvas, Details, PlaceBox(Box, Plain.cx, TCheckPlace::Centered));
        }
        return;
    }
    DrawStyled(ACanvas, Details, PlaceBox(ARect, Side, APlace), D);
}

} // namespace

void DrawTreeCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheckState,
                      double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::Tree);
}

void DrawListCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, TCheckBoxState ACheckState,
                      double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::List);
}

void DrawCenteredCheckBox(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState,
                          TCheckBoxState ACheckState, double AScaleFactor) {
    DrawCheckBox(ACanvas, ARect, AState, ACheckState, AScaleFactor, TCheckPlace::Centered);
}

namespace {

std::unique_ptr<vcl::TBitmap> Bitmap32(int AWidth, int AHeight) {
    // The bitmap is sized after its format is set, so the pixels are allocated as 32-bit from the
    // start.
    auto B = std::make_unique<vcl::TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(AWidth, AHeight);
    return B;
}

} // namespace

// Blends a rectangle of the canvas brush colour at AAlpha through an opaque 32-bit bitmap. Empty
// rectangles draw nothing.
void FillRectAlpha(TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha) {
    if (ARect.IsEmpty())
        return;
    auto B = Bitmap32(ARect.Width(), ARect.Height());
    FillBitmap32(B.get(), ColorToARGB(ACanvas->GetBrush()->GetColor(), 255));
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, AAlpha);
}

void DrawSelectionBackgroundAlpha(TCanvas* ACanvas, const TRect& ARect, uint8_t AAlpha) {
    if (ARect.IsEmpty())
        return;
    auto B = Bitmap32(ARect.Width(), ARect.Height());
    const TRect All(0, 0, ARect.Width(), ARect.Height());
    // The selection is rendered into a bitmap first (the style's cell, the system grid cell, or a
    // highlight fill) and then blended at AAlpha.
    if (IsCustomStyle())
        DrawStyled(B->GetCanvas(), GetElementDetails(tgCellSelected), All);
    else if (Themed() && !IsWindowsXP())
        DrawStyled(B->GetCanvas(), GetElementDetails(tmcGridCellBackgroundSelected), All);
    else
        FillBitmap32(B.get(), ColorToARGB(clHighlight, 255));
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, AAlpha);
}

void DrawSelectionBackground(TCanvas* ACanvas, const TRect& ARect, bool AFocused, bool AShowAsFocused) {
    const bool AsFocused = AFocused || AShowAsFocused;
    // Under a custom style an unfocused selection is the style's selected cell at alpha 175.
    // Themed systems other than XP draw the element directly. The classic look fills with the
    // highlight colour, solid when focused and at alpha 200 otherwise.
    if (IsCustomStyle() && !AsFocused) {
        DrawSelectionBackgroundAlpha(ACanvas, ARect, 175);
        return;
    }
    if ((Themed() && !IsWindowsXP()) || IsCustomStyle()) {
        if (IsCustomStyle())
            DrawStyled(ACanvas, GetElementDetails(tgCellSelected), ARect);
        else
            DrawStyled(ACanvas,
                       GetElementDetails(AsFocused ? tmcGridCellBackgroundSelected
                                                   : tmcGridCellBackgroundSelectedNotFocused),
                       ARect);
        return;
    }
    ACanvas->GetBrush()->SetColor(clHighlight);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    if (AsFocused)
        ACanvas->FillRect(ARect);
    else
        FillRectAlpha(ACanvas, ARect, 200);
}

void DrawProgressBar(TCanvas* ACanvas, const TRect& ARect, int AMin, int AMax, int APosition) {
    // The fraction stays 0 when min equals max or the position is below min, and is clamped to 0
    // to 1 otherwise. Min 0, max 200 and position 50 give 0.25, so a 102-wide bar fills 25 of its
    // 100 inner pixels.
    double Fraction = 0;
    if (AMax != AMin && APosition >= AMin)
        Fraction = std::clamp(double(APosition - AMin) / double(AMax - AMin), 0.0, 1.0);
    const TRect Inside = Inflated(ARect, -1);
    const int Width = std::max(0, R((ARect.Width() - 2) * Fraction));
    const TRect Fill(Inside.Left, Inside.Top, Inside.Left + Width, Inside.Bottom);
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(tpBar), ARect);
        if (Width > 0)
            DrawStyled(ACanvas, GetElementDetails(tpChunk), Fill);
        return;
    }
    ACanvas->GetPen()->SetColor(clBtnShadow);
    ACanvas->GetPen()->SetStyle(psSolid);
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetBrush()->SetColor(clWhite);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->Rectangle(ARect);
    if (Width > 0)
        FillWith(ACanvas, Fill, 0x008000);
}

void DrawEditBorder(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    TRect Rc = ARect;
    // Classic borders are two sunken rings. Themed ones first paint two rings of face colour, so
    // pixels the element leaves out do not keep an old frame, then draw the element over the whole
    // rectangle.
    if (!Themed()) {
        Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
        Ring(ACanvas, Rc, cl3DDkShadow, cl3DLight);
        return;
    }
    const TColor Face = GetStyledSystemColor(clBtnFace);
    Ring(ACanvas, Rc, Face, Face);
    Ring(ACanvas, Rc, Face, Face);
    TThemedEdit Element = teEditBorderNoScrollNormal;
    switch (AState) {
    case ovsHot:
        Element = teEditBorderNoScrollHot;
        break;
    case ovsFocused:
    case ovsPressed: // drawn as focused
        // A custom style shows the focused and pressed borders with its hot element.
        Element = IsCustomStyle() ? teEditBorderNoScrollHot : teEditBorderNoScrollFocused;
        break;
    case ovsDisabled:
        Element = teEditBorderNoScrollDisabled;
        break;
    default:
        break;
    }
    DrawStyled(ACanvas, GetElementDetails(Element), ARect);
}

void DrawDropDownButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState, bool AInEditFrame,
                        bool ARightToLeft, double AScaleFactor) {
    const int Index = FourState(AState);
    // Inside an edit frame on a themed system without a custom style, the button grows one pixel
    // up, down and outward, so it covers the edit's frame on those sides.
    if (AInEditFrame && !IsCustomStyle() && Themed() && win::TOSVersion::Major() >= 6) {
        // The button shares the edit's frame: it reaches over it on three sides.
        TRect Rc = ARect;
        if (ARightToLeft)
            --Rc.Left;
        else
            ++Rc.Right;
        --Rc.Top;
        ++Rc.Bottom;
        DrawStyled(ACanvas,
                   Nth(ARightToLeft ? tcDropDownButtonLeftNormal : tcDropDownButtonRightNormal, Index), Rc,
                   Dpi(AScaleFactor));
        return;
    }
    if (Themed()) {
        DrawStyled(ACanvas, Nth(tcDropDownButtonNormal, Index), ARect);
        return;
    }
    ClassicFrame(ACanvas, ARect, gdi::DFC_BUTTON,
                 gdi::DFCS_BUTTONPUSH | (AState == ovsPressed ? gdi::DFCS_PUSHED : 0));
    // The classic button draws its own downward triangle at scale 1.
    DrawTriangleArrow(ACanvas, ARect, clBtnText, 4, 1);
}

void DrawPopupFrame(TCanvas* ACanvas, const TRect& ARect) {
    TRect Rc = ARect;
    const TColor Outer = GetStyledSystemColor(clBtnShadow), Inner = GetStyledSystemColor(clWindow);
    Ring(ACanvas, Rc, Outer, Outer);
    Ring(ACanvas, Rc, Inner, Inner);
}

void DrawTabButton(TCanvas* ACanvas, const TRect& ARect, TovsCtrlState AState) {
    // A pressed tab draws as selected. A selected tab reaches 2 pixels lower to join the pane;
    // classic unselected tabs start 2 pixels lower, so the selected one stands taller.
    if (AState == ovsPressed)
        AState = ovsFocused;
    const bool Themes = Themed();
    TRect Rc = ARect;
    if (AState == ovsFocused)
        Rc.Bottom += 2;
    else if (!Themes)
        Rc.Top += 2;
    // Disabled tabs are drawn only with themes, as the normal tab blended at alpha 150; classic
    // disabled tabs draw nothing.
    if (AState == ovsDisabled) {
        if (!Themes || Rc.IsEmpty())
            return;
        auto B = Bitmap32(Rc.Width(), Rc.Height());
        DrawStyled(B->GetCanvas(), GetElementDetails(ttTabItemNormal), TRect(0, 0, Rc.Width(), Rc.Height()));
        DrawBitmapAlpha(B.get(), ACanvas, Rc.Left, Rc.Top, 150);
        return;
    }
    if (Themes) {
        const TThemedTab Element = AState == ovsFocused ? ttTabItemSelected
                                   : AState == ovsHot   ? ttTabItemHot
                                                        : ttTabItemNormal;
        DrawStyled(ACanvas, GetElementDetails(Element), Rc);
        return;
    }
    // Two raised rings on the left, top and right; open at the bottom.
    FillWith(ACanvas, Rc, clBtnFace);
    // The side lines end at Rc.Bottom, and LineTo leaves that pixel out, so the tab stays open at
    // the bottom.
    const int L = Rc.Left, T = Rc.Top, Rt = Rc.Right - 1, B = Rc.Bottom;
    GlyphPen(ACanvas, clBtnHighlight);
    Line(ACanvas, L, B, L, T);
    Line(ACanvas, L, T, Rt, T);
    GlyphPen(ACanvas, cl3DLight);
    Line(ACanvas, L + 1, B, L + 1, T + 1);
    Line(ACanvas, L + 1, T + 1, Rt - 1, T + 1);
    GlyphPen(ACanvas, cl3DDkShadow);
    Line(ACanvas, Rt, T, Rt, B);
    GlyphPen(ACanvas, clBtnShadow);
    Line(ACanvas, Rt - 1, T + 1, Rt - 1, B);
}

void DrawTabPaneBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(ttPane), ARect);
        return;
    }
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    Ring(ACanvas, Rc, clBtnHighlight, cl3DDkShadow);
    Ring(ACanvas, Rc, cl3DLight, clBtnShadow);
}

void DrawPanelBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed())
        DrawStyled(ACanvas, GetElementDetails(teToolBar, 0, 0), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

void DrawFormBackground(TCanvas* ACanvas, const TRect& ARect) {
    // Only a custom style paints the window element; otherwise, themed or not, the form takes the
    // face colour.
    if (IsCustomStyle())
        DrawStyled(ACanvas, GetElementDetails(teWindow, 0, 0), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

void DrawStatusBarBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed())
        DrawStyled(ACanvas, GetElementDetails(tsStatusRoot), ARect);
    else
        FillWith(ACanvas, ARect, clBtnFace);
}

void DrawStatusPaneBackground(TCanvas* ACanvas, const TRect& ARect) {
    if (Themed()) {
        DrawStyled(ACanvas, GetElementDetails(tsPane), ARect);
        return;
    }
    FillWith(ACanvas, ARect, clBtnFace);
    TRect Rc = ARect;
    // The classic status pane is a single sunken ring.
    Ring(ACanvas, Rc, clBtnShadow, clBtnHighlight);
}

namespace {

// The shadow and highlight of etched lines: the style's under a custom style.
void EtchedColors(TColor& AShadow, TColor& AHighlight) {
    AShadow = GetStyledSystemColor(clBtnShadow);
    AHighlight = GetStyledSystemColor(clBtnHighlight);
}

} // namespace

// Builds a 2-pixel-wide column, shadow on the left and highlight on the right, and blends it at
// alpha 125 so the etch softens over any background. AAtRight puts it against the right edge.
void DrawEtchedSeparator(TCanvas* ACanvas, const TRect& ARect, bool AAtRight) {
    if (ARect.Height() <= 0)
        return;
    TColor Shadow, Highlight;
    EtchedColors(Shadow, Highlight);
    auto B = Bitmap32(2, ARect.Height());
    uint32_t* P = BitmapPixels(B.get());
    for (int Y = 0; Y < ARect.Height(); ++Y) {
        P[Y * 2] = ColorToARGB(Shadow, 255);
        P[Y * 2 + 1] = ColorToARGB(Highlight, 255);
    }
    DrawBitmapAlpha(B.get(), ACanvas, AAtRight ? ARect.Right - 2 : ARect.Left, ARect.Top, 125);
}

void DrawEtchedHorzSeparator(TCanvas* ACanvas, const TRect& ARect) {
    if (ARect.Width() <= 0)
        return;
    TColor Shadow, Highlight;
    EtchedColors(Shadow, Highlight);
    auto B = Bitmap32(ARect.Width(), 2);
    uint32_t* P = BitmapPixels(B.get());
    for (int X = 0; X < ARect.Width(); ++X) {
        // Row 0 holds the shadow and row 1 the highlight; both rows are ARect.Width() pixels long.
        P[X] = ColorToARGB(Shadow, 255);
        P[ARect.Width() + X] = ColorToARGB(Highlight, 255);
    }
    DrawBitmapAlpha(B.get(), ACanvas, ARect.Left, ARect.Top, 125);
}

void DrawFrame3D(TCanvas* ACanvas, TRect& ARect, TColor ATopLeftColor, TColor ABottomRightColor) {
    vcl::Frame3D(ACanvas, ARect, ATopLeftColor, ABottomRightColor, 1);
}

win::HRGN CreateEmptyRegion() {
    // A rectangle of no area gives an empty region. The caller owns the handle and must delete it.
    return gdi::CreateRectRgn(-1, -1, -1, -1);
}

TRect CenterRectVert(TRect& ARect, const TRect& ABounds) {
    const int W = ARect.Width(), H = ARect.Height();
    // Keeps the size and moves the rectangle to ABounds' left edge, centred vertically. For
    // example, a 13-high box in bounds with Top 0 and Height 20 gets Top 3.
    ARect = Bounds(ABounds.Left, ABounds.Top + (ABounds.Height() - H) / 2, W, H);
    return ARect;
}

namespace {

bool ClassIs(const rtl::TObject* AObject, const char* AName) {
    // Compares exact class names, so subclasses of the named class do not match.
    return AObject && AObject->ClassName() == AName;
}

// Walks the class chain, so any class derived from the named one matches.
bool InheritsFromName(const rtl::TObject* AObject, const char* AName) {
    for (rtl::TClass C = AObject ? AObject->ClassType() : nullptr; C; C = C->Parent)
        if (C->Name == AName)
            return true;
    return false;
}

void SetPaintCopy(TControl* AControl, bool AOn) {
    TControlState S = AControl->GetControlState();
    if (AOn)
        S.Include(csPaintCopy);
    else
        S.Exclude(csPaintCopy);
    AControl->SetControlState(S);
}

bool Intersects(const TRect& A, const TRect& B) {
    // Strict comparisons, so rectangles that only touch along an edge do not intersect.
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

// Paints onto ACanvas what lies behind AControl, in the control's client coordinates. Some parents
// have their own painters; otherwise the DC is shifted into the parent's coordinates for the
// parent to erase and paint, and the graphic siblings beneath the control are painted after.
void DrawParentBackground(TWinControl* AControl, TCanvas* ACanvas) {
    if (!AControl || !AControl->GetParent())
        return;
    TWinControl* P = AControl->GetParent();
    const win::HDC DC = ACanvas->GetHandle();
    if (ClassIs(P, "TovStatusBar")) {
        // The status bar background is widened 5 pixels each way and stretched over the bar's full
        // height. For example, a control at top 3, 16 high, in a 22-high bar gets Top -3 and
        // Bottom 16 + 22 - 3 - 16 = 19.
        TRect Rc(-5, 0, AControl->GetWidth() + 5, AControl->GetHeight());
        Rc.Top -= AControl->GetTop();
        Rc.Bottom += P->GetHeight() - AControl->GetTop() - AControl->GetHeight();
        DrawStatusBarBackground(ACanvas, Rc);
        DrawStatusPaneBackground(ACanvas, Rc);
        return;
    }
    const TRect ParentArea(-P->GetLeft(), -P->GetTop(), P->GetClientWidth() + P->GetLeft(),
                           P->GetClientHeight() + P->GetTop());
    if (ClassIs(P, "TTabPage") && ClassIs(P->GetParent(), "TTabbedNotebook")) {
        DrawTabPaneBackground(ACanvas, ParentArea);
        return;
    }
    if (IsCustomStyle() && ClassIs(P, "TovToolBar")) {
        Style()->DrawParentBackground(AControl->GetHandle(), DC, nullptr, false);
        return;
    }
    // csPaintCopy stays set on the parent only while it paints for the control; the guard clears
    // it on every return path.
    SetPaintCopy(P, true);
    struct TUnmark {
        TWinControl* P;
        ~TUnmark() { SetPaintCopy(P, false); }
    } Unmark{P};
    const TRect Own = AControl->GetBoundsRect();
    // The control's client area starts inside its frame.
    TPoint Offset(-AControl->GetLeft(), -AControl->GetTop());
    if (AControl->HandleAllocated()) {
        win::RECT Window;
        win::GetWindowRect(AControl->GetHandle(), &Window);
        const TPoint Client = AControl->GetClientOrigin();
        Offset.X -= Client.X - Window.left;
        Offset.Y -= Client.Y - Window.top;
    }
    {
        // The saved DC state is restored when the block ends, so the viewport shift and clip do
        // not reach the sibling painting below.
        const int Saved = gdi::SaveDC(DC);
        struct TRestore {
            win::HDC DC;
            int Saved;
            ~TRestore() { gdi::RestoreDC(DC, Saved); }
        } Restore{DC, Saved};
        gdi::OffsetViewportOrgEx(DC, Offset.X, Offset.Y, nullptr);
        // The clip keeps the parent's painting within its client size.
        gdi::IntersectClipRect(DC, 0, 0, P->GetClientWidth(), P->GetClientHeight());
        if (ClassIs(P, "TovToolBar")) {
            DrawPanelBackground(ACanvas, ParentArea);
        } else if (ClassIs(P, "TovTabSheet")) {
            P->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
        } else if (ClassIs(P, "TTabPage") && Themed()) {
            DrawTabPaneBackground(ACanvas, ParentArea);
        } else if (InheritsFromName(P, "TFrame") && P->GetControlStyle().Contains(csParentBackground)) {
            // A frame with a transparent background hands the erase to its own parent, shifted by
            // the frame's position. The shift is undone afterwards so the DC's viewport matches
            // the saved state's frame of reference again.
            if (TWinControl* Outer = P->GetParent()) {
                gdi::OffsetViewportOrgEx(DC, -P->GetLeft(), -P->GetTop(), nullptr);
                Outer->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
                gdi::OffsetViewportOrgEx(DC, P->GetLeft(), P->GetTop(), nullptr);
            }
        } else {
            // Forms only erase; other parents also paint their client area into the DC.
            P->Perform(win::WM_ERASEBKGND, win::WPARAM(DC), 0);
            if (!InheritsFromName(P, "TCustomForm"))
                P->PaintWindow(DC);
        }
    }
    // Graphic siblings below the control (they come first in the list) that overlap it.
    for (int I = 0; I < P->ControlCount(); ++I) {
        TControl* Sibling = P->Controls(I);
        // Controls after the control in the list lie above it, so the walk stops there.
        if (Sibling == AControl)
            break;
        if (!Sibling->Is<TGraphicControl>() || !Sibling->GetVisible() ||
            !Intersects(Sibling->GetBoundsRect(), Own))
            continue;
        // Each sibling paints with its own DC state and csPaintCopy set; the guard restores both
        // at the end of every pass, including passes that leave early.
        SetPaintCopy(Sibling, true);
        const int Saved = gdi::SaveDC(DC);
        struct TRestore {
            win::HDC DC;
            int Saved;
            TControl* C;
            ~TRestore() {
                gdi::RestoreDC(DC, Saved);
                SetPaintCopy(C, false);
            }
        } Restore{DC, Saved, Sibling};
        // Moves the origin to the sibling's position, clips to its size, and sends WM_PAINT with
        // the DC in wParam.
        gdi::OffsetViewportOrgEx(DC, Sibling->GetLeft() + Offset.X, Sibling->GetTop() + Offset.Y, nullptr);
        gdi::IntersectClipRect(DC, 0, 0, Sibling->GetWidth(), Sibling->GetHeight());
        Sibling->Perform(win::WM_PAINT, win::WPARAM(DC), 0);
    }
}

// =============================================================================================
// 32-bit bitmaps and glow

namespace {

// The pixels as one array of Width * Height values (rows top-down).
uint32_t* Pixels(vcl::TBitmap* ABitmap) {
    // GdiFlush makes pending GDI drawing land in the bitmap before its bits are read or written
    // directly.
    gdi::GdiFlush();
    return BitmapPixels(ABitmap);
}

// A size_t product, so large bitmaps cannot overflow int.
size_t PixelCount(const vcl::TBitmap* ABitmap) {
    return size_t(ABitmap->GetWidth()) * size_t(ABitmap->GetHeight());
}

void Make32(vcl::TBitmap* ABitmap) {
    if (ABitmap->GetPixelFormat() != pf32bit)
        ABitmap->SetPixelFormat(pf32bit);
}

} // namespace

// Packs alpha, red, green and blue from high byte to low, the order a 32-bit DIB pixel has. For
// example, TColor 0x563412 at alpha 255 gives 0xFF123456.
uint32_t ColorToARGB(TColor AColor, uint8_t AAlpha) {
    const TColor C = ColorToRGB(AColor);
    return uint32_t(AAlpha) << 24 | uint32_t(Red(C)) << 16 | uint32_t(Green(C)) << 8 | Blue(C);
}

void SetBitmapAlpha(vcl::TBitmap* ABitmap, uint8_t AAlpha) {
    uint32_t* P = Pixels(ABitmap);
    if (!P)
        return;
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        P[I] = (P[I] & 0x00FFFFFF) | uint32_t(AAlpha) << 24;
}

void FillBitmap32(vcl::TBitmap* ABitmap, uint32_t APixel) {
    uint32_t* P = Pixels(ABitmap);
    if (P)
        std::fill(P, P + PixelCount(ABitmap), APixel);
}

// Any pixel with alpha below 255 counts, so a fully opaque 32-bit bitmap gives false.
bool HasTransparentPixels(vcl::TBitmap* ABitmap) {
    const uint32_t* P = Pixels(ABitmap);
    if (!P)
        return false;
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        if ((P[I] >> 24) != 255)
            return true;
    return false;
}

void AlphaBlendBitmap(vcl::TBitmap* ABitmap, TCanvas* ACanvas, const TRect& ASrcRect, const TRect& ADstRect,
                      uint8_t AAlpha) {
    if (!ABitmap || ABitmap->GetEmpty() || ASrcRect.IsEmpty() || ADstRect.IsEmpty())
        return;
    // AC_SRC_ALPHA makes AlphaBlend treat the source as premultiplied. AAlpha scales the whole
    // bitmap on top of its own alpha.
    gdi::BLENDFUNCTION Blend;
    Blend.BlendOp = gdi::AC_SRC_OVER;
    Blend.SourceConstantAlpha = AAlpha;
    Blend.AlphaFormat = gdi::AC_SRC_ALPHA;
    gdi::AlphaBlend(ACanvas->GetHandle(), ADstRect.Left, ADstRect.Top, ADstRect.Width(), ADstRect.Height(),
                    ABitmap->GetCanvas()->GetHandle(), ASrcRect.Left, ASrcRect.Top, ASrcRect.Width(),
                    ASrcRect.Height(), Blend);
}

void DrawBitmapAlpha(vcl::TBitmap* ABitmap, TCanvas* ACanvas, int X, int Y, uint8_t AAlpha) {
    if (!ABitmap)
        return;
    const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
    AlphaBlendBitmap(ABitmap, ACanvas, TRect(0, 0, W, H), Bounds(X, Y, W, H), AAlpha);
}

void DrawScaledBitmapAlpha(vcl::TBitmap* ABitmap, TCanvas* ACanvas, int X, int Y, uint8_t AAlpha,
                           double AScale) {
    if (!ABitmap || ABitmap->GetEmpty())
        return;
    // Scale 1 blends directly. Any other scale resamples into a bitmap of the rounded size, so 16
    // by 16 at 1.5 becomes 24 by 24.
    if (AScale == 1) {
        DrawBitmapAlpha(ABitmap, ACanvas, X, Y, AAlpha);
        return;
    }
    auto Scaled = Bitmap32(R(AScale * ABitmap->GetWidth()), R(AScale * ABitmap->GetHeight()));
    ResampleBitmap(ABitmap, Scaled.get());
    DrawBitmapAlpha(Scaled.get(), ACanvas, X, Y, AAlpha);
}

void DrawImageListImageAlpha(TCanvas* ACanvas, int X, int Y, TCustomImageList* AImages, int AIndex,
                             uint8_t AAlpha) {
    if (!ImageIndexValid(AImages, AIndex))
        return;
    const int W = AImages->GetWidth(), H = AImages->GetHeight();
    auto Image = Bitmap32(W, H);
    // 32-bit lists already carry alpha. For other lists the top-left pixel's colour is the
    // transparent key: matching pixels get alpha 0 and every other pixel is made opaque.
    if (AImages->GetColorDepth() == cd32Bit) {
        AImages->GetBitmap(AIndex, Image.get());
    } else {
        // No alpha to go by: the top-left pixel's colour is the transparent one.
        auto Keyed = Bitmap32(W, H);
        AImages->GetBitmap(AIndex, Keyed.get());
        const uint32_t* Src = Pixels(Keyed.get());
        uint32_t* Dst = Pixels(Image.get());
        const uint32_t Key = Src[0];
        for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I)
            Dst[I] = Src[I] == Key ? 0 : (Src[I] | 0xFF000000u);
    }
    DrawBitmapAlpha(Image.get(), ACanvas, X, Y, AAlpha);
}

bool PointInRectInclusive(const TRect& ARect, const TPoint& APoint) {
    // Unlike the half-open test used by GDI rectangles, the right and bottom edges count as inside
    // here.
    return APoint.X >= ARect.Left && APoint.X <= ARect.Right && APoint.Y >= ARect.Top &&
           APoint.Y <= ARect.Bottom;
}

namespace {

// One line of the stack blur: triangular weights Radius + 1 - |i|, as two box sums of Radius + 1
// pixels in a row (edge pixels repeated), divided through the table.
void BlurLine(uint8_t* ALine, int ACount, int AStride, int ARadius, const std::vector<uint8_t>& ATable,
              std::vector<int>& ABox) {
    // With Rd 1, Box(y) is p[y] + p[y + 1] and Triangle(x) is Box(x - 1) + Box(x), which gives p[x
    // - 1] + 2p[x] + p[x + 1]. The weights 1, 2, 1 add up to (Rd + 1)^2 = 4, the table's divisor.
    const int N = ACount, Rd = ARadius;
    // Clamping the index repeats the edge pixels past both ends.
    auto At = [&](int I) { return int(ALine[size_t(std::clamp(I, 0, N - 1)) * size_t(AStride)]); };
    // Box(y) = sum of pixels y .. y + Rd, for y = -Rd .. N - 1.
    ABox.assign(size_t(N + Rd), 0);
    int Sum = 0;
    for (int K = 0; K <= Rd; ++K)
        Sum += At(-Rd + K);
    for (int Y = -Rd; Y < N; ++Y) {
        ABox[size_t(Y + Rd)] = Sum;
        // Slides the window by one pixel: adds the next pixel and drops the first.
        Sum += At(Y + Rd + 1) - At(Y);
    }
    // Triangle(x) = sum of Box(x - Rd .. x).
    int Tri = 0;
    // Triangle(0) is Box(-Rd) through Box(0), which is stored at indices 0 to Rd.
    for (int J = 0; J <= Rd; ++J)
        Tri += ABox[size_t(J)];
    for (int X = 0; X < N; ++X) {
        ALine[size_t(X) * size_t(AStride)] = ATable[size_t(Tri)];
        if (X + 1 < N)
            Tri += ABox[size_t(X + 1 + Rd)] - ABox[size_t(X)];
    }
}

} // namespace

void StackBlurBitmap(vcl::TBitmap* ABitmap, int ARadius) {
    if (!ABitmap || ARadius <= 0 || ABitmap->GetEmpty())
        return;
    // The radius is capped at 64, keeping the lookup table within 256 * 65 * 65 bytes.
    const int Radius = std::min(ARadius, 64);
    Make32(ABitmap);
    const int W = ABitmap->GetWidth(), H = ABitmap->GetHeight();
    const int Divisor = (Radius + 1) * (Radius + 1);
    // Sums reach at most 255 * Divisor, so a table of 256 * Divisor entries covers every sum, and
    // each entry is the sum divided by Divisor.
    std::vector<uint8_t> Table(size_t(256) * size_t(Divisor));
    for (size_t I = 0; I < Table.size(); ++I)
        Table[I] = uint8_t(I / size_t(Divisor));
    auto* Bytes = reinterpret_cast<uint8_t*>(Pixels(ABitmap));
    std::vector<int> Box;
    // Rows are blurred first, then columns with a stride of one row. Bytes 0 to 2 of each pixel
    // (blue, green, red) are blurred and alpha is not; it is set to 255 afterwards.
    for (int Y = 0; Y < H; ++Y)
        for (int Channel = 0; Channel < 3; ++Channel)
            BlurLine(Bytes + size_t(Y) * size_t(W) * 4 + size_t(Channel), W, 4, Radius, Table, Box);
    for (int X = 0; X < W; ++X)
        for (int Channel = 0; Channel < 3; ++Channel)
            BlurLine(Bytes + size_t(X) * 4 + size_t(Channel), H, W * 4, Radius, Table, Box);
    for (size_t I = 0, N = size_t(W) * size_t(H); I < N; ++I)
        Bytes[I * 4 + 3] = 255;
}

void ResampleBitmap(vcl::TBitmap* ASource, vcl::TBitmap* ADest) {
    if (!ASource || !ADest)
        return;
    const int SW = ASource->GetWidth(), SH = ASource->GetHeight();
    const int DW = ADest->GetWidth(), DH = ADest->GetHeight();
    if (SW == 0 || SH == 0 || DW == 0 || DH == 0)
        return;
    // Equal sizes copy the source instead of resampling.
    if (SW == DW && SH == DH) {
        ADest->Assign(ASource);
        return;
    }
    Make32(ADest);
    int64_t XStep, YStep;
    // Steps are 16.16 fixed point. Upscaling shrinks the step a little, so the last pixels stay
    // inside the source. For example, 16 to 32 gives a step of 16 * 65536 / 33 = 31775, and X 31
    // maps to source column 15 plus a small fraction. 32 to 16 steps exactly 2.0.
    if (DW > SW) {
        const int K = DW / SW;
        XStep = int64_t(SW) * 65536 / (DW + K - 1);
        YStep = int64_t(SH) * 65536 / (DH + K - 1);
    } else {
        XStep = int64_t(SW) * 65536 / DW;
        YStep = int64_t(SH) * 65536 / DH;
    }
    // The source may share nothing with the destination, but read it first all the same.
    std::vector<uint32_t> Src(Pixels(ASource), Pixels(ASource) + size_t(SW) * size_t(SH));
    uint32_t* Dst = Pixels(ADest);
    for (int Y = 0; Y < DH; ++Y) {
        const int64_t SY = Y * YStep;
        const int Y0 = std::min(int(SY >> 16), SH - 1);
        const int Y1 = std::min(Y0 + 1, SH - 1);
        const int64_t FY = SY & 0xFFFF;
        for (int X = 0; X < DW; ++X) {
            const int64_t SX = X * XStep;
            const int X0 = std::min(int(SX >> 16), SW - 1);
            const int X1 = std::min(X0 + 1, SW - 1);
            const int64_t FX = SX & 0xFFFF;
            const uint32_t P00 = Src[size_t(Y0) * SW + X0], P10 = Src[size_t(Y0) * SW + X1];
            const uint32_t P01 = Src[size_t(Y1) * SW + X0], P11 = Src[size_t(Y1) * SW + X1];
            uint32_t Out = 0;
            // Each of the four bytes, alpha included, is interpolated on its own: first across X
            // in the upper and lower rows, then between them by the Y fraction.
            for (int Shift = 0; Shift < 32; Shift += 8) {
                const int64_t Top =
                    (int64_t((P00 >> Shift) & 0xFF) * (65536 - FX) + int64_t((P10 >> Shift) & 0xFF) * FX) >>
                    16;
                const int64_t Bottom =
                    (int64_t((P01 >> Shift) & 0xFF) * (65536 - FX) + int64_t((P11 >> Shift) & 0xFF) * FX) >>
                    16;
                const int64_t V = (Top * (65536 - FY) + Bottom * FY) >> 16;
                Out |= uint32_t(std::clamp<int64_t>(V, 0, 255)) << Shift;
            }
            Dst[size_t(Y) * DW + X] = Out;
        }
    }
}

// Blurs the bitmap and turns it into a one-colour glow: every pixel takes AColor, with its alpha
// taken from the blurred red byte, so white areas become opaque and black ones fully transparent.
void ColorizeBlurBitmap(vcl::TBitmap* ABitmap, int ARadius, TColor AColor) {
    if (!ABitmap || ABitmap->GetEmpty())
        return;
    Make32(ABitmap);
    // The colours written below are straight; premultiplying them is the last step.
    if (ABitmap->GetAlphaFormat() != afIgnored)
        ABitmap->SetAlphaFormat(afIgnored);
    StackBlurBitmap(ABitmap, ARadius);
    uint32_t* P = Pixels(ABitmap);
    const uint32_t Color = ColorToARGB(AColor, 0);
    for (size_t I = 0, N = PixelCount(ABitmap); I < N; ++I)
        P[I] = Color | (((P[I] >> 16) & 0xFF) << 24);
    ABitmap->SetAlphaFormat(afPremultiplied);
}

// Builds a glow in ADest, larger than ASource by G pixels on each side. The shape is painted white
// on opaque black, then blurred and coloured. G is clamped to 0 through 64.
void MakeGlowBitmap(vcl::TBitmap* ADest, vcl::TBitmap* ASource, int ASize, TColor AColor) {
    if (!ADest || !ASource)
        return;
    const int G = std::clamp(ASize, 0, 64);
    const int SW = ASource->GetWidth(), SH = ASource->GetHeight();
    ADest->SetAlphaFormat(afIgnored);
    ADest->SetPixelFormat(pf32bit);
    ADest->SetSize(SW + 2 * G, SH + 2 * G);
    FillBitmap32(ADest, 0xFF000000u);
    if (SW > 0 && SH > 0) {
        const int DW = ADest->GetWidth();
        uint32_t* Dst = Pixels(ADest);
        // A 32-bit source with transparency takes its shape from pixels with any alpha. Other
        // sources are copied into a 32-bit bitmap and keyed on their top-left colour.
        if (ASource->GetPixelFormat() == pf32bit && HasTransparentPixels(ASource)) {
            const uint32_t* Src = Pixels(ASource);
            for (int Y = 0; Y < SH; ++Y)
                for (int X = 0; X < SW; ++X)
                    if (Src[size_t(Y) * SW + X] >> 24)
                        Dst[size_t(Y + G) * DW + X + G] = 0xFFFFFFFFu;
        } else {
            auto Copy = Bitmap32(SW, SH);
            Copy->GetCanvas()->Draw(0, 0, ASource);
            const uint32_t* Src = Pixels(Copy.get());
            const uint32_t Key = Src[0];
            for (int Y = 0; Y < SH; ++Y)
                for (int X = 0; X < SW; ++X)
                    if (Src[size_t(Y) * SW + X] != Key)
                        Dst[size_t(Y + G) * DW + X + G] = 0xFFFFFFFFu;
        }
    }
    // Blurring by G lets the glow fade out within the margin the bitmap was enlarged by.
    ColorizeBlurBitmap(ADest, G, AColor);
}

void MakeImageGlowBitmap(vcl::TBitmap* ADest, TCustomImageList* AImages, int AIndex, int ASize,
                         TColor AColor) {
    if (!ImageIndexValid(AImages, AIndex))
        return;
    auto Image = Bitmap32(AImages->GetWidth(), AImages->GetHeight());
    AImages->GetBitmap(AIndex, Image.get());
    MakeGlowBitmap(ADest, Image.get(), ASize, AColor);
}

// ABuffer is the caller's cached glow and the caller owns it; ARecreate deletes it. The glow is
// built once from the text in white on black, blurred and coloured. It is blended at AAlpha,
// shifted by AOffset, and the text is then drawn on top in the canvas font colour.
void DrawGlowText(vcl::TBitmap*& ABuffer, bool ARecreate, TCanvas* ACanvas, TRect ARect,
                  const std::string& AText, win::UINT AFlags, int AOffset, TColor AColor, int AGlowSize,
                  bool AIntensive, uint8_t AAlpha, bool ARightToLeft, bool ANoPrefix) {
    if (ANoPrefix)
        AFlags |= gdi::DT_NOPREFIX;
    AFlags = AdjustBiDiTextFlags(AFlags, ARightToLeft);
    if (ARecreate) {
        delete ABuffer;
        ABuffer = nullptr;
    }
    if (AText.empty())
        return;
    const int G = std::clamp(AGlowSize, 0, 64);
    TRect TextRect = ARect;
    if (!ABuffer) {
        // A rectangle smaller than 2G in either direction is enlarged so the glow has room, and
        // this enlarged rectangle is also where the text is drawn on the pass that builds the
        // buffer.
        TextRect.Right = std::max(TextRect.Right, TextRect.Left + 2 * G);
        TextRect.Bottom = std::max(TextRect.Bottom, TextRect.Top + 2 * G);
        const int W = TextRect.Width(), H = TextRect.Height();
        auto Buffer = Bitmap32(W + 2 * G, H + 2 * G);
        FillBitmap32(Buffer.get(), 0xFF000000u);
        TCanvas* C = Buffer->GetCanvas();
        C->SetFont(ACanvas->GetFont());
        C->GetFont()->SetColor(clWhite);
        C->GetBrush()->SetStyle(bsClear);
        const TRect Inside(G, G, G + W, G + H);
        // Intensive glow draws the text four times, shifted one pixel in each direction, so the
        // blurred shape is thicker and brighter.
        if (AIntensive) {
            for (const TPoint D : {TPoint(-1, 0), TPoint(1, 0), TPoint(0, -1), TPoint(0, 1)})
                DrawTextIn(
                    C, AText,
                    TRect(Inside.Left + D.X, Inside.Top + D.Y, Inside.Right + D.X, Inside.Bottom + D.Y),
                    AFlags);
        } else {
            DrawTextIn(C, AText, Inside, AFlags);
        }
        SetBitmapAlpha(Buffer.get(), 255);
        ColorizeBlurBitmap(Buffer.get(), G, AColor);
        ABuffer = Buffer.release();
    } else {
        TextRect = ARect;
    }
    // The buffer holds G pixels of margin before the text, so its origin is placed G pixels up and
    // left of the text, plus the offset.
    DrawBitmapAlpha(ABuffer, ACanvas, ARect.Left + AOffset - G, ARect.Top + AOffset - G, AAlpha);
    ACanvas->GetBrush()->SetStyle(bsClear);
    DrawTextIn(ACanvas, AText, TextRect, AFlags);
}

void DrawImageGlow(vcl::TBitmap*& ABuffer, bool ARecreate, TCanvas* ACanvas, int X, int Y,
                   TCustomImageList* AImages, int AIndex, int AOffset, TColor AColor, int AGlowSize,
                   uint8_t AAlpha) {
    // The cache follows the same rule as the text glow: freed on ARecreate, built once and reused
    // until then.
    if (ARecreate) {
        delete ABuffer;
        ABuffer = nullptr;
    }
    if (!ImageIndexValid(AImages, AIndex))
        return;
    const int G = std::clamp(AGlowSize, 0, 64);
    if (!ABuffer) {
        auto Buffer = std::make_unique<vcl::TBitmap>();
        MakeImageGlowBitmap(Buffer.get(), AImages, AIndex, G, AColor);
        ABuffer = Buffer.release();
    }
    DrawBitmapAlpha(ABuffer, ACanvas, X + AOffset - G, Y + AOffset - G, AAlpha);
    // The glyph goes over its glow always drawn as enabled, whatever state the caller is in.
    if (AImages->GetShareImages())
        gdi::ImageList_DrawEx(AImages->GetHandle(), AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, gdi::ILD_NORMAL);
    else
        AImages->Draw(ACanvas, X, Y, AIndex, true);
}

void DrawImageAndTextGlow(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                          TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          TCustomImageList* AImages, bool AEnabled, bool AUnderline, TColor AUnderlineColor,
                          int AGlowOffset, TColor AGlowColor, int AGlowSize, bool AGlowIntensive,
                          uint8_t AGlowAlpha, bool AGlowImage, bool AFocused, bool ARightToLeft,
                          bool ANoPrefix, double AScaleFactor, bool AWordWrap) {
    // Bundles the glow options and runs the shared painter without the horizontal mode, so the
    // caption is centred in its box.
    const TGlowArgs Glow{&ATextBuffer, &AImageBuffer,  ARecreate,  AGlowOffset, AGlowColor,
                         AGlowSize,    AGlowIntensive, AGlowAlpha, AGlowImage};
    ImageAndText(ACanvas, ARect, AMargin, ASpacing, ALayout, ACaption, AImageIndex, AImages, AEnabled,
                 AUnderline, AUnderlineColor, AFocused, ARightToLeft, ANoPrefix, AScaleFactor, AWordWrap,
                 false, false, &Glow);
}

void DrawImageAndTextGlowHorz(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                              TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                              TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                              TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                              TColor AUnderlineColor, int AGlowOffset, TColor AGlowColor, int AGlowSize,
                              bool AGlowIntensive, uint8_t AGlowAlpha, bool AGlowImage, bool AFocused,
                              bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap) {
    // The horizontal mode keeps the measured text box, and no ellipsis is drawn while glowing.
    const TGlowArgs Glow{&ATextBuffer, &AImageBuffer,  ARecreate,  AGlowOffset, AGlowColor,
                         AGlowSize,    AGlowIntensive, AGlowAlpha, AGlowImage};
    ImageAndText(ACanvas, ARect, AMargin, ASpacing, ALayout, ACaption, AImageIndex, AImages, AEnabled,
                 AUnderline, AUnderlineColor, AFocused, ARightToLeft, ANoPrefix, AScaleFactor, AWordWrap,
                 true, false, &Glow);
}

// =============================================================================================
// Glow effect options

RTL_DESCRIBE(TovGlowEffect, B) {
    // Describes the effect's properties for streaming; OnChange is public, not published.
    B.Published("Enabled", &TovGlowEffect::GetEnabled, &TovGlowEffect::SetEnabled)
        .Published("Color", &TovGlowEffect::GetColor, &TovGlowEffect::SetColor, TColorTypeInfo())
        .Published("AlphaValue", &TovGlowEffect::GetAlphaValue, &TovGlowEffect::SetAlphaValue)
        .Published("GlowSize", &TovGlowEffect::GetGlowSize, &TovGlowEffect::SetGlowSize)
        .Published("Offset", &TovGlowEffect::GetOffset, &TovGlowEffect::SetOffset)
        .Published("Intensive", &TovGlowEffect::GetIntensive, &TovGlowEffect::SetIntensive)
        .Published("StyleColors", &TovGlowEffect::GetStyleColors, &TovGlowEffect::SetStyleColors)
        .Public("OnChange", &TovGlowEffect::OnChange, &TovGlowEffect::OnChange);
}

void TovGlowEffect::Changed() {
    // Notifications are held back while the effect is disabled, so changes made while it is off do
    // not make the owner repaint.
    if (FEnabled && OnChange)
        OnChange(this);
}

// Copies every field and then notifies once through Changed. Sources of other types go to the base
// class's Assign.
void TovGlowEffect::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovGlowEffect*>(ASource)) {
        FEnabled = Source->FEnabled;
        FColor = Source->FColor;
        FAlphaValue = Source->FAlphaValue;
        FGlowSize = Source->FGlowSize;
        FOffset = Source->FOffset;
        FIntensive = Source->FIntensive;
        FStyleColors = Source->FStyleColors;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

void TovGlowEffect::SetEnabled(bool AValue) {
    if (FEnabled == AValue)
        return;
    FEnabled = AValue;
    // Switching off must reach the owner too, so it is not gated by Enabled.
    if (OnChange)
        OnChange(this);
}

// Each setter leaves equal values alone and otherwise stores the value and calls Changed, which
// notifies only while the effect is enabled.
#define OV_GLOW_SETTER(TClass, Name, TValue, Field)                                                          \
    void TClass::Set##Name(TValue AValue) {                                                                  \
        if (Field == AValue)                                                                                 \
            return;                                                                                          \
        Field = AValue;                                                                                      \
        Changed();                                                                                           \
    }

OV_GLOW_SETTER(TovGlowEffect, Color, TColor, FColor)
OV_GLOW_SETTER(TovGlowEffect, AlphaValue, uint8_t, FAlphaValue)
OV_GLOW_SETTER(TovGlowEffect, GlowSize, uint8_t, FGlowSize)
OV_GLOW_SETTER(TovGlowEffect, Offset, uint8_t, FOffset)
OV_GLOW_SETTER(TovGlowEffect, Intensive, bool, FIntensive)
OV_GLOW_SETTER(TovGlowEffect, StyleColors, bool, FStyleColors)
OV_GLOW_SETTER(TovButtonGlowEffect, HotColor, TColor, FHotColor)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedColor, TColor, FPressedColor)
OV_GLOW_SETTER(TovButtonGlowEffect, FocusedColor, TColor, FFocusedColor)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedAlphaValue, uint8_t, FPressedAlphaValue)
OV_GLOW_SETTER(TovButtonGlowEffect, PressedGlowSize, uint8_t, FPressedGlowSize)
OV_GLOW_SETTER(TovButtonGlowEffect, States, TovsCtrlStates, FStates)

#undef OV_GLOW_SETTER

TColor TovGlowEffect::StyledColor(TColor AColor) const {
    // Style colours are followed only when StyleColors is set and a custom style is active;
    // otherwise the colour is returned as given.
    return FStyleColors && IsCustomStyle() ? GetStyledSystemColor(AColor) : AColor;
}

TColor TovGlowEffect::GetStyledColor() const {
    return StyledColor(FColor);
}

uint8_t TovGlowEffect::GetStyledAlphaValue() const {
    // A highlight glow at full strength is too heavy on classic system colours.
    if (FColor == clHighlight && FAlphaValue > 170 && !IsCustomStyle() && !Themed())
        return uint8_t(FAlphaValue - 80);
    return FAlphaValue;
}

RTL_DESCRIBE(TovButtonGlowEffect, B) {
    B.Published("HotColor", &TovButtonGlowEffect::GetHotColor, &TovButtonGlowEffect::SetHotColor,
                TColorTypeInfo())
        .Published("PressedColor", &TovButtonGlowEffect::GetPressedColor,
                   &TovButtonGlowEffect::SetPressedColor, TColorTypeInfo())
        .Published("FocusedColor", &TovButtonGlowEffect::GetFocusedColor,
                   &TovButtonGlowEffect::SetFocusedColor, TColorTypeInfo())
        .Published("PressedAlphaValue", &TovButtonGlowEffect::GetPressedAlphaValue,
                   &TovButtonGlowEffect::SetPressedAlphaValue)
        .Published("PressedGlowSize", &TovButtonGlowEffect::GetPressedGlowSize,
                   &TovButtonGlowEffect::SetPressedGlowSize)
        .Published("States", &TovButtonGlowEffect::GetStates, &TovButtonGlowEffect::SetStates);
}

// The button's own fields are copied first, so the single Changed notification from the base
// Assign, when the source is a glow effect, already sees them.
void TovButtonGlowEffect::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TovButtonGlowEffect*>(ASource)) {
        FHotColor = Source->FHotColor;
        FPressedColor = Source->FPressedColor;
        FFocusedColor = Source->FFocusedColor;
        FPressedAlphaValue = Source->FPressedAlphaValue;
        FPressedGlowSize = Source->FPressedGlowSize;
        FStates = Source->FStates;
    }
    inherited::Assign(ASource);
}

uint8_t TovButtonGlowEffect::GetStyledPressedAlphaValue() const {
    // Only for a highlight pressed colour on classic, unthemed systems above 200: 230 becomes 180.
    if (FPressedColor == clHighlight && FPressedAlphaValue > 200 && !IsCustomStyle() && !Themed())
        return uint8_t(FPressedAlphaValue - 50);
    return FPressedAlphaValue;
}

} // namespace orvanta

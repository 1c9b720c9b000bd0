// platform/vcl/Graphics.cpp: colours, fonts, pens, brushes, canvases and bitmaps of the component library
#include "platform/vcl/Graphics.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtRuntime.h"
#include "platform/gdi/Surface.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Identifiers.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace vcl {

namespace {

// System colours are resolved through ColorToRGB first. Only the low three bytes are kept, which
// is the form gdi's colour arguments take.
gdi::COLORREF ToColorRef(TColor AColor) {
    return gdi::COLORREF(ColorToRGB(AColor)) & 0x00FFFFFF;
}

// Gives the text after the last dot, in lower case. It is empty when there is no dot or the last
// dot lies in a directory name, so "a.dir/file" gives "" and "Photo.PNG" gives "png".
std::string LowerExtension(const std::string& AFileName) {
    const size_t Dot = AFileName.rfind('.');
    const size_t Slash = AFileName.find_last_of("/\\");
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return {};
    return rtl::LowerCase(std::string_view(AFileName).substr(Dot + 1));
}

// Reads the whole file into memory in one go; a file that cannot be opened raises EFOpenError.
std::vector<uint8_t> ReadFileBytes(const std::string& AFileName) {
    std::ifstream In(AFileName, std::ios::binary);
    if (!In)
        throw EFOpenError("Cannot open file \"" + AFileName + "\"");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The file is truncated on open. A failed open and a failed write both raise EFCreateError; the
// second check catches a stream that opened but could not take all the bytes.
void WriteFileBytes(const std::string& AFileName, const std::vector<uint8_t>& AData) {
    std::ofstream Out(AFileName, std::ios::binary | std::ios::trunc);
    if (!Out)
        throw EFCreateError("Cannot create file \"" + AFileName + "\"");
    Out.write(reinterpret_cast<const char*>(AData.data()), std::streamsize(AData.size()));
    if (!Out)
        throw EFCreateError("Cannot create file \"" + AFileName + "\"");
}

// pfDevice is held like pf32bit, so it also keeps alpha, scan lines and per-pixel blending.
bool Is32Bit(TPixelFormat AFormat) {
    return AFormat == pf32bit || AFormat == pfDevice;
}

// Scales a channel by alpha/255, rounded to nearest. For example, channel 200 at alpha 128 gives
// (25600 + 127) / 255 = 100.
uint8_t Premultiply(uint8_t AChannel, uint8_t AAlpha) {
    return uint8_t((AChannel * AAlpha + 127) / 255);
}

// Undoes Premultiply, rounded and capped at 255; alpha 0 gives 0 because no colour is left to
// recover. For example, 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a round trip can lose
// a step.
uint8_t Unpremultiply(uint8_t AChannel, uint8_t AAlpha) {
    if (AAlpha == 0)
        return 0;
    return uint8_t(std::min(255, (AChannel * 255 + AAlpha / 2) / AAlpha));
}

// Pixels are held with alpha in the top byte, then red, green and blue; alpha itself passes
// through unchanged.
uint32_t PremultiplyPixel(uint32_t P) {
    const uint8_t A = uint8_t(P >> 24);
    return uint32_t(A) << 24 | uint32_t(Premultiply(uint8_t(P >> 16), A)) << 16 |
           uint32_t(Premultiply(uint8_t(P >> 8), A)) << 8 | Premultiply(uint8_t(P), A);
}

uint32_t UnpremultiplyPixel(uint32_t P) {
    const uint8_t A = uint8_t(P >> 24);
    return uint32_t(A) << 24 | uint32_t(Unpremultiply(uint8_t(P >> 16), A)) << 16 |
           uint32_t(Unpremultiply(uint8_t(P >> 8), A)) << 8 | Unpremultiply(uint8_t(P), A);
}

// Builds a source-over blend with AOpacity as the constant opacity for the whole image. APerPixel
// also applies the source's own alpha channel.
gdi::BLENDFUNCTION Blend(uint8_t AOpacity, bool APerPixel) {
    gdi::BLENDFUNCTION B;
    B.BlendOp = gdi::AC_SRC_OVER;
    B.SourceConstantAlpha = AOpacity;
    B.AlphaFormat = APerPixel ? gdi::AC_SRC_ALPHA : 0;
    return B;
}

// Little-endian readers and writers for the fields of bitmap file headers.
uint16_t ReadU16(const uint8_t* P) {
    return uint16_t(P[0] | P[1] << 8);
}
uint32_t ReadU32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
void PutU16(std::vector<uint8_t>& D, uint16_t V) {
    D.push_back(uint8_t(V));
    D.push_back(uint8_t(V >> 8));
}
void PutU32(std::vector<uint8_t>& D, uint32_t V) {
    for (int I = 0; I < 4; ++I)
        D.push_back(uint8_t(V >> (8 * I)));
}

struct TCharsetName {
    int Charset;
    const char* Name;
};

// Charset numbers and the names they stream as; lookups in both directions take the first entry
// that matches.
constexpr TCharsetName CharsetNames[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

// The canvas of a bitmap: a memory DC of its own with the bitmap selected, made on first use and
// dropped whenever the bitmap's handle changes.
class TBitmapCanvas final : public TCanvas {
    RTL_CLASS(TBitmapCanvas, TCanvas)
public:
    explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // SetHandle(nullptr) runs first and puts back the objects the canvas selected into the DC.
    // Only then is the DC deleted, with its original objects in it. It is safe to call again,
    // since FDC is null after the first call.
    void FreeContext() {
        if (!FDC)
            return;
        const win::HDC DC = FDC;
        SetHandle(nullptr);
        FDC = nullptr;
        gdi::DeleteDC(DC);
    }

protected:
    // Called from RequiredState when a DC is first needed. A bitmap that has no handle yet gets a
    // DC with nothing selected. If CreateCompatibleDC fails, FDC stays null, and RequiredState
    // raises "Canvas does not allow drawing".
    void CreateHandle() override {
        if (FDC)
            return;
        const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
        if (!DC)
            return;
        if (const win::HBITMAP Bitmap = FBitmap->GetHandle())
            gdi::SelectObject(DC, Bitmap);
        FDC = DC;
        SetHandle(DC);
    }

private:
    // Not owned: the bitmap owns this canvas and calls FreeContext whenever it frees, replaces or
    // gives away its handle.
    TBitmap* FBitmap;
    win::HDC FDC = nullptr;
};

RTL_DESCRIBE(TBitmapCanvas, B) {}

} // namespace

// ---------------------------------------------------------------------------------------------
// Charset names

const rtl::TTypeInfo* TFontCharsetTypeInfo() {
    // Built once, on first call. It also registers an ident conversion, so TFontCharset values can
    // be read from names such as "ANSI_CHARSET" as well as from numbers.
    static const rtl::TTypeInfo Info = [] {
        RegisterIntegerConsts("TFontCharset", [](std::string_view AIdent, int64_t& AValue) {
            int Charset = 0;
            if (!IdentToCharset(AIdent, Charset))
                return false;
            AValue = Charset;
            return true;
        });
        return rtl::MakeAliasTypeInfo<TFontCharset>("TFontCharset");
    }();
    return &Info;
}

// Matches case-insensitively against the table; ACharset is left untouched when nothing matches.
bool IdentToCharset(std::string_view AIdent, int& ACharset) {
    for (const TCharsetName& N : CharsetNames)
        if (rtl::SameText(AIdent, N.Name)) {
            ACharset = N.Charset;
            return true;
        }
    return false;
}

// A number missing from the table gives false and leaves AIdent unchanged.
bool CharsetToIdent(int ACharset, std::string& AIdent) {
    for (const TCharsetName& N : CharsetNames)
        if (N.Charset == ACharset) {
            AIdent = N.Name;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TGraphicsObject, TFont, TPen, TBrush

RTL_DESCRIBE(TGraphicsObject, B) {
    B.Public("OnChange", &TGraphicsObject::OnChange, &TGraphicsObject::OnChange);
}

// Every setter calls this only after a value really changed. The canvas hooks OnChange on its own
// font, pen and brush so that it reselects them.
void TGraphicsObject::Changed() {
    if (OnChange)
        OnChange(this);
}

TFont::TFont() = default;

RTL_DESCRIBE(TFont, B) {
    B.Published("Charset", &TFont::GetCharset, &TFont::SetCharset, TFontCharsetTypeInfo())
        .Published("Color", &TFont::GetColor, &TFont::SetColor, TColorTypeInfo())
        .Published("Height", &TFont::GetHeight, &TFont::SetHeight)
        .Published("Name", &TFont::GetName, &TFont::SetName)
        .Published("Orientation", &TFont::GetOrientation, &TFont::SetOrientation)
        .Published("Pitch", &TFont::GetPitch, &TFont::SetPitch)
        .Published("Quality", &TFont::GetQuality, &TFont::SetQuality)
        .Published("Size", &TFont::GetSize, &TFont::SetSize)
        .Published("Style", &TFont::GetStyle, &TFont::SetStyle)
        .Public("PixelsPerInch", &TFont::GetPixelsPerInch, &TFont::SetPixelsPerInch);
}

TFont::~TFont() {
    FreeHandle();
}

void TFont::FreeHandle() {
    if (FHandle)
        gdi::DeleteObject(FHandle);
    FHandle = nullptr;
}

// Only marks the handle stale instead of freeing it. GetHandle compares the handle-relevant fields
// and rebuilds only when they differ, so a colour change alone keeps the same font handle.
void TFont::Changed() {
    FHandleStale = true;
    inherited::Changed();
}

// Height is rescaled to this font's PixelsPerInch so the point size carries over; for example, -16
// at 96 ppi becomes -16 × 120 / 96 = -20 at 120 ppi. Assigning a font to itself returns without
// firing Changed.
void TFont::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TFont*>(ASource)) {
        if (Source == this)
            return;
        FName = Source->FName;
        FHeight = rtl::MulDiv(Source->FHeight, FPixelsPerInch, Source->FPixelsPerInch);
        FStyle = Source->FStyle;
        FColor = Source->FColor;
        FCharset = Source->FCharset;
        FPitch = Source->FPitch;
        FQuality = Source->FQuality;
        FOrientation = Source->FOrientation;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

// Everything the gdi font is built from. Colour is left out because it goes to the DC as the text
// colour when the canvas selects the font.
TFont::THandleKey TFont::HandleKey() const {
    return {FName, FHeight, FStyle, FCharset, FPitch, FQuality, FOrientation};
}

// The handle is made lazily. A stale handle whose key still matches is kept; otherwise it is freed
// and rebuilt. The face name is cut to LF_FACESIZE - 1 bytes and always terminated.
win::HFONT TFont::GetHandle() {
    if (FHandle) {
        if (!FHandleStale)
            return FHandle;
        FHandleStale = false;
        if (HandleKey() == FHandleKey)
            return FHandle;
        FreeHandle();
    }
    FHandleStale = false;
    FHandleKey = HandleKey();
    gdi::LOGFONT LF;
    LF.lfHeight = FHeight;
    LF.lfEscapement = FOrientation;
    LF.lfOrientation = FOrientation;
    LF.lfWeight = FStyle.Contains(fsBold) ? gdi::FW_BOLD : gdi::FW_NORMAL;
    LF.lfItalic = FStyle.Contains(fsItalic);
    LF.lfUnderline = FStyle.Contains(fsUnderline);
    LF.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    LF.lfCharSet = FCharset;
    // fqClearTypeNatural maps to 6. Every other quality passes its enum position, so those
    // positions must line up with gdi's quality values.
    LF.lfQuality = uint8_t(FQuality == fqClearTypeNatural ? 6 : int(FQuality));
    LF.lfPitchAndFamily = FPitch == fpFixed      ? gdi::FIXED_PITCH
                          : FPitch == fpVariable ? gdi::VARIABLE_PITCH
                                                 : gdi::DEFAULT_PITCH;
    const size_t Length = std::min(FName.size(), size_t(gdi::LF_FACESIZE - 1));
    std::memcpy(LF.lfFaceName, FName.data(), Length);
    LF.lfFaceName[Length] = 0;
    FHandle = gdi::CreateFontIndirect(&LF);
    return FHandle;
}

// Only reads the description of AValue; the font never keeps AValue itself, and Changed leaves the
// old handle to be checked against the new key. A null or unreadable handle changes nothing.
// Heights outside the allowed range are clamped, and weights from FW_SEMIBOLD up count as bold.
void TFont::SetHandle(win::HFONT AValue) {
    gdi::LOGFONT LF;
    if (!AValue || gdi::GetObject(AValue, sizeof(LF), &LF) == 0)
        return;
    FName = LF.lfFaceName;
    FHeight = std::clamp(int(LF.lfHeight), -MaxFontHeight, MaxFontHeight);
    TFontStyles Style;
    if (LF.lfWeight >= gdi::FW_SEMIBOLD)
        Style.Include(fsBold);
    if (LF.lfItalic)
        Style.Include(fsItalic);
    if (LF.lfUnderline)
        Style.Include(fsUnderline);
    if (LF.lfStrikeOut)
        Style.Include(fsStrikeOut);
    FStyle = Style;
    FCharset = LF.lfCharSet;
    FOrientation = LF.lfEscapement;
    // The pitch sits in the low two bits of lfPitchAndFamily; any value other than fixed or
    // variable reads as fpDefault.
    const int Pitch = LF.lfPitchAndFamily & 3;
    FPitch = Pitch == gdi::FIXED_PITCH ? fpFixed : Pitch == gdi::VARIABLE_PITCH ? fpVariable : fpDefault;
    Changed();
}

// An empty name is ignored and the current name stays.
void TFont::SetName(const std::string& AValue) {
    if (AValue.empty() || AValue == FName)
        return;
    FName = AValue;
    Changed();
}

static_assert(TFont::MaxFontHeight == gdi::MaxFontEm, "a font's height range is the em sizes gdi makes");

// Height is in pixels, where a negative value is the character height without internal leading, as
// in LOGFONT. Values are clamped to ±MaxFontHeight, and an unchanged value fires no Changed.
void TFont::SetHeight(int AValue) {
    AValue = std::clamp(AValue, -MaxFontHeight, MaxFontHeight);
    if (AValue == FHeight)
        return;
    FHeight = AValue;
    Changed();
}

// Converts the pixel height back to points; for example, Height -16 at 96 ppi gives 16 × 72 / 96 =
// 12.
int TFont::GetSize() const {
    return -rtl::MulDiv(FHeight, 72, FPixelsPerInch);
}

// For example, Size 12 at 96 ppi gives Height -(12 × 96 / 72) = -16. std::max keeps the divisor at
// 1 or more when PixelsPerInch is 0.
void TFont::SetSize(int AValue) {
    // Clamped before converting, so the product cannot overflow.
    const int Limit = rtl::MulDiv(MaxFontHeight, 72, std::max(FPixelsPerInch, 1));
    SetHeight(-rtl::MulDiv(std::clamp(AValue, -Limit, Limit), FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles AValue) {
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TFont::SetColor(TColor AValue) {
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

void TFont::SetCharset(TFontCharset AValue) {
    if (AValue == FCharset)
        return;
    FCharset = AValue;
    Changed();
}

void TFont::SetPitch(TFontPitch AValue) {
    if (AValue == FPitch)
        return;
    FPitch = AValue;
    Changed();
}

void TFont::SetQuality(TFontQuality AValue) {
    if (AValue == FQuality)
        return;
    FQuality = AValue;
    Changed();
}

void TFont::SetOrientation(int AValue) {
    if (AValue == FOrientation)
        return;
    FOrientation = AValue;
    Changed();
}

RTL_DESCRIBE(TPen, B) {
    B.Published("Color", &TPen::GetColor, &TPen::SetColor, TColorTypeInfo())
        .Published("Mode", &TPen::GetMode, &TPen::SetMode)
        .Published("Style", &TPen::GetStyle, &TPen::SetStyle)
        .Published("Width", &TPen::GetWidth, &TPen::SetWidth);
}

TPen::~TPen() {
    FreeHandle();
}

void TPen::FreeHandle() {
    if (FHandle)
        gdi::DeleteObject(FHandle);
    FHandle = nullptr;
}

// Unlike TFont, any change frees the handle at once; the next GetHandle builds a new pen.
void TPen::Changed() {
    FreeHandle();
    inherited::Changed();
}

void TPen::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TPen*>(ASource)) {
        if (Source == this)
            return;
        FColor = Source->FColor;
        FWidth = Source->FWidth;
        FStyle = Source->FStyle;
        FMode = Source->FMode;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

// Styles is indexed by the TPenStyle value, so its order must follow the enum's order.
win::HPEN TPen::GetHandle() {
    if (FHandle)
        return FHandle;
    static constexpr int Styles[] = {gdi::PS_SOLID,       gdi::PS_DASH,       gdi::PS_DOT,
                                     gdi::PS_DASHDOT,     gdi::PS_DASHDOTDOT, gdi::PS_NULL,
                                     gdi::PS_INSIDEFRAME, gdi::PS_SOLID,      gdi::PS_ALTERNATE};
    FHandle = gdi::CreatePen(Styles[FStyle], FWidth, ToColorRef(FColor));
    return FHandle;
}

void TPen::SetColor(TColor AValue) {
    if (AValue == FColor)
        return;
    FColor = AValue;
    Changed();
}

// Negative widths are ignored and leave the width unchanged.
void TPen::SetWidth(int AValue) {
    if (AValue < 0 || AValue == FWidth)
        return;
    FWidth = AValue;
    Changed();
}

void TPen::SetStyle(TPenStyle AValue) {
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TPen::SetMode(TPenMode AValue) {
    if (AValue == FMode)
        return;
    FMode = AValue;
    Changed();
}

RTL_DESCRIBE(TBrush, B) {
    B.Published("Color", &TBrush::GetColor, &TBrush::SetColor, TColorTypeInfo())
        .Published("Style", &TBrush::GetStyle, &TBrush::SetStyle);
}

TBrush::~TBrush() {
    FreeHandle();
}

void TBrush::FreeHandle() {
    if (FHandle)
        gdi::DeleteObject(FHandle);
    FHandle = nullptr;
}

void TBrush::Changed() {
    FreeHandle();
    inherited::Changed();
}

// FBitmap is shared, not copied, so both brushes then point at the same bitmap. Neither brush
// frees it when destroyed.
void TBrush::Assign(rtl::TPersistent* ASource) {
    if (auto* Source = dynamic_cast<TBrush*>(ASource)) {
        if (Source == this)
            return;
        FColor = Source->FColor;
        FStyle = Source->FStyle;
        FBitmap = Source->FBitmap;
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

// A pattern bitmap that has a handle takes priority over the style, and bsClear uses the stock
// null brush. Hatches map by offset: bsHorizontal gives HS_HORIZONTAL and the next style
// HS_HORIZONTAL + 1, so the hatch styles must follow bsHorizontal in gdi's order.
win::HBRUSH TBrush::GetHandle() {
    if (FHandle)
        return FHandle;
    if (FBitmap && FBitmap->GetHandle()) {
        FHandle = gdi::CreatePatternBrush(FBitmap->GetHandle());
        return FHandle;
    }
    switch (FStyle) {
    case bsSolid:
        FHandle = gdi::CreateSolidBrush(ToColorRef(FColor));
        break;
    case bsClear:
        FHandle = gdi::GetStockObject(gdi::NULL_BRUSH);
        break;
    default:
        FHandle =
            gdi::CreateHatchBrush(gdi::HS_HORIZONTAL + (int(FStyle) - int(bsHorizontal)), ToColorRef(FColor));
        break;
    }
    return FHandle;
}

// Setting a colour on a clear brush also makes it solid. That fires Changed even when the colour
// is the same.
void TBrush::SetColor(TColor AValue) {
    if (AValue == FColor && FStyle != bsClear)
        return;
    FColor = AValue;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle AValue) {
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    Changed();
}

void TBrush::SetBitmap(TBitmap* AValue) {
    if (AValue == FBitmap)
        return;
    FBitmap = AValue;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TCanvas

RTL_DESCRIBE(TCanvas, B) {
    B.Published("Brush", &TCanvas::GetBrush, &TCanvas::SetBrush)
        .Published("CopyMode", &TCanvas::GetCopyMode, &TCanvas::SetCopyMode)
        .Published("Font", &TCanvas::GetFont, &TCanvas::SetFont)
        .Published("Pen", &TCanvas::GetPen, &TCanvas::SetPen);
}

// The canvas owns its font, pen and brush and listens to their OnChange. A change only clears the
// matching state bit, and the object is selected again before the next drawing that needs it.
TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
    FFont->OnChange = rtl::MakeEvent<&TCanvas::FontChanged>(this);
    FPen->OnChange = rtl::MakeEvent<&TCanvas::PenChanged>(this);
    FBrush->OnChange = rtl::MakeEvent<&TCanvas::BrushChanged>(this);
}

// Puts the DC's original objects back before the canvas goes; the DC itself is not deleted here.
TCanvas::~TCanvas() {
    SetHandle(nullptr);
}

win::HDC TCanvas::GetHandle() {
    RequiredState(StateHandle);
    return FHandle;
}

// When the DC is switched, objects are first deselected from the old one. The new DC starts with
// only StateHandle, so font, pen and brush are selected into it on demand; a null DC clears every
// state bit.
void TCanvas::SetHandle(win::HDC ADC) {
    if (ADC == FHandle)
        return;
    DeselectHandles();
    FHandle = ADC;
    FState = ADC ? unsigned(StateHandle) : 0u;
}

// Restores only the kinds this canvas has selected, each to the object the DC held before the
// first selection. Refresh goes through here, so the next drawing selects everything again.
void TCanvas::DeselectHandles() {
    if (FHandle) {
        if ((FState & StateFont) && FOldFont)
            gdi::SelectObject(FHandle, FOldFont);
        if ((FState & StatePen) && FOldPen)
            gdi::SelectObject(FHandle, FOldPen);
        if ((FState & StateBrush) && FOldBrush)
            gdi::SelectObject(FHandle, FOldBrush);
    }
    FOldFont = FOldPen = FOldBrush = nullptr;
    FState &= ~unsigned(StateFont | StatePen | StateBrush);
}

void TCanvas::Refresh() {
    DeselectHandles();
}

// Selects only what AState asks for and FState lacks. The displaced object is saved only on the
// first selection, so after several reselects the DC's original object is still the one restored.
// Raises EInvalidOperation when CreateHandle gives no DC.
void TCanvas::RequiredState(unsigned AState) {
    const unsigned Needed = AState & ~FState;
    if (!Needed)
        return;
    if (Needed & StateHandle) {
        CreateHandle();
        if (!FHandle)
            throw rtl::EInvalidOperation("Canvas does not allow drawing");
    }
    if (Needed & StateFont) {
        const win::HGDIOBJ Old = gdi::SelectObject(FHandle, FFont->GetHandle());
        if (!FOldFont)
            FOldFont = Old;
        // The text colour is set together with the font, so a font colour change takes effect
        // through reselection.
        gdi::SetTextColor(FHandle, ToColorRef(FFont->GetColor()));
    }
    if (Needed & StatePen) {
        const win::HGDIOBJ Old = gdi::SelectObject(FHandle, FPen->GetHandle());
        if (!FOldPen)
            FOldPen = Old;
        // Modes is indexed by the TPenMode value, so its order must follow the enum's order.
        static constexpr int Modes[] = {
            gdi::R2_BLACK,       gdi::R2_WHITE,      gdi::R2_NOP,         gdi::R2_NOT,
            gdi::R2_COPYPEN,     gdi::R2_NOTCOPYPEN, gdi::R2_MERGEPENNOT, gdi::R2_MASKPENNOT,
            gdi::R2_MERGENOTPEN, gdi::R2_MASKNOTPEN, gdi::R2_MERGEPEN,    gdi::R2_NOTMERGEPEN,
            gdi::R2_MASKPEN,     gdi::R2_NOTMASKPEN, gdi::R2_XORPEN,      gdi::R2_NOTXORPEN};
        gdi::SetROP2(FHandle, Modes[FPen->GetMode()]);
    }
    if (Needed & StateBrush) {
        const win::HGDIOBJ Old = gdi::SelectObject(FHandle, FBrush->GetHandle());
        if (!FOldBrush)
            FOldBrush = Old;
        // Text and hatches fill their background only under a solid brush.
        if (FBrush->GetStyle() == bsSolid) {
            gdi::SetBkColor(FHandle, ToColorRef(FBrush->GetColor()));
            gdi::SetBkMode(FHandle, gdi::OPAQUE);
        } else {
            // In transparent mode the background colour is set to the complement of the brush
            // colour.
            gdi::SetBkColor(FHandle, ~ToColorRef(FBrush->GetColor()) & 0x00FFFFFF);
            gdi::SetBkMode(FHandle, gdi::TRANSPARENT);
        }
    }
    FState |= Needed;
}

// Every drawing call passes the state it needs here and uses the returned DC.
win::HDC TCanvas::DrawingHandle(unsigned AState) {
    RequiredState(AState | StateHandle);
    return FHandle;
}

// These handlers only clear the bit; the old object stays selected in the DC until the next
// drawing reselects it.
void TCanvas::FontChanged(rtl::TObject*) {
    FState &= ~unsigned(StateFont);
}
void TCanvas::PenChanged(rtl::TObject*) {
    FState &= ~unsigned(StatePen);
}
void TCanvas::BrushChanged(rtl::TObject*) {
    FState &= ~unsigned(StateBrush);
}

void TCanvas::Changing() {
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange)
        OnChange(this);
}

// FLockCount counts the holds taken by Lock and by a successful TryLock; Unlock gives one back.
void TCanvas::Lock() {
    FLock.lock();
    ++FLockCount;
}

void TCanvas::Unlock() {
    --FLockCount;
    FLock.unlock();
}

bool TCanvas::TryLock() {
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}

TPoint TCanvas::GetPenPos() {
    win::POINT P;
    gdi::GetCurrentPositionEx(DrawingHandle(StateHandle), &P);
    return P;
}

TRect TCanvas::GetClipRect() {
    win::RECT R;
    gdi::GetClipBox(DrawingHandle(StateHandle), &R);
    return R;
}

// Moving the pen draws nothing, so OnChanging and OnChange are not fired.
void TCanvas::MoveTo(int X, int Y) {
    gdi::MoveToEx(DrawingHandle(StateHandle), X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    gdi::LineTo(DC, X, Y);
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    gdi::Rectangle(DC, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::FillRect(const TRect& ARect) {
    const win::HDC DC = DrawingHandle(StateBrush);
    Changing();
    const win::RECT R = ARect;
    gdi::FillRect(DC, &R, FBrush->GetHandle());
    Changed();
}

// Draws a border of the brush's pattern around ARect, without filling the inside.
void TCanvas::FrameRect(const TRect& ARect) {
    const win::HDC DC = DrawingHandle(StateBrush);
    Changing();
    const win::RECT R = ARect;
    gdi::FrameRect(DC, &R, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& ARect) {
    const win::HDC DC = DrawingHandle(StateBrush);
    Changing();
    const win::RECT R = ARect;
    gdi::DrawFocusRect(DC, &R);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    gdi::Ellipse(DC, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    gdi::RoundRect(DC, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> APoints) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    static_assert(sizeof(TPoint) == sizeof(win::POINT));
    gdi::Polygon(DC, reinterpret_cast<const win::POINT*>(APoints.data()), int(APoints.size()));
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> APoints) {
    const win::HDC DC = DrawingHandle(StatePen | StateBrush);
    Changing();
    gdi::Polyline(DC, reinterpret_cast<const win::POINT*>(APoints.data()), int(APoints.size()));
    Changed();
}

// After the text is drawn, the current position moves to its right end on row Y, so GetPenPos
// reports where the text stopped.
void TCanvas::TextOut(int X, int Y, std::string_view AText) {
    const win::HDC DC = DrawingHandle(StateFont | StateBrush);
    Changing();
    gdi::TextOut(DC, X, Y, AText.data(), int(AText.size()));
    win::SIZE Extent;
    gdi::GetTextExtentPoint32(DC, AText.data(), int(AText.size()), &Extent);
    gdi::MoveToEx(DC, X + Extent.cx, Y, nullptr);
    Changed();
}

// The text is clipped to ARect. Unless the brush is clear, ARect is first filled with the
// background colour set from the brush.
void TCanvas::TextRect(const TRect& ARect, int X, int Y, std::string_view AText) {
    const win::HDC DC = DrawingHandle(StateFont | StateBrush);
    Changing();
    const win::RECT R = ARect;
    const win::UINT Options = gdi::ETO_CLIPPED | (FBrush->GetStyle() == bsClear ? 0 : gdi::ETO_OPAQUE);
    gdi::ExtTextOut(DC, X, Y, Options, &R, AText.data(), int(AText.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(std::string_view AText) {
    win::SIZE Result;
    gdi::GetTextExtentPoint32(DrawingHandle(StateFont), AText.data(), int(AText.size()), &Result);
    return Result;
}

// A null or empty graphic draws nothing and fires no change events. Otherwise it is drawn at its
// own width and height.
void TCanvas::Draw(int X, int Y, TGraphic* AGraphic) {
    if (!AGraphic || AGraphic->Empty())
        return;
    RequiredState(StateHandle);
    Changing();
    AGraphic->Draw(this, Bounds(X, Y, AGraphic->GetWidth(), AGraphic->GetHeight()));
    Changed();
}

// Opacity 255 is the plain Draw. Lower values go through the graphic's DrawTransparent with the
// same bounds.
void TCanvas::Draw(int X, int Y, TGraphic* AGraphic, uint8_t AOpacity) {
    if (AOpacity == 255) {
        Draw(X, Y, AGraphic);
        return;
    }
    if (!AGraphic || AGraphic->Empty())
        return;
    RequiredState(StateHandle);
    Changing();
    AGraphic->DrawTransparent(this, Bounds(X, Y, AGraphic->GetWidth(), AGraphic->GetHeight()), AOpacity);
    Changed();
}

// Same as Draw, except that the graphic is scaled to fill ARect.
void TCanvas::StretchDraw(const TRect& ARect, TGraphic* AGraphic) {
    if (!AGraphic || AGraphic->Empty())
        return;
    RequiredState(StateHandle);
    Changing();
    AGraphic->Draw(this, ARect);
    Changed();
}

// Stretches ASource from ACanvas into ADest with this canvas's CopyMode. Both canvases get their
// DC, font and brush selected first.
void TCanvas::CopyRect(const TRect& ADest, TCanvas* ACanvas, const TRect& ASource) {
    const win::HDC DC = DrawingHandle(StateFont | StateBrush);
    const win::HDC Source = ACanvas->DrawingHandle(StateFont | StateBrush);
    Changing();
    gdi::StretchBlt(DC, ADest.Left, ADest.Top, ADest.Width(), ADest.Height(), Source, ASource.Left,
                    ASource.Top, ASource.Width(), ASource.Height(), FCopyMode);
    Changed();
}

// The COLORREF that GetPixel returns is passed back as a TColor unchanged.
TColor TCanvas::GetPixels(int X, int Y) {
    return TColor(gdi::GetPixel(DrawingHandle(StateHandle), X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor AColor) {
    const win::HDC DC = DrawingHandle(StatePen);
    Changing();
    gdi::SetPixel(DC, X, Y, ToColorRef(AColor));
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TGraphic

RTL_DESCRIBE(TGraphic, B) {}

// The whole file is read, then handed to the format's LoadFromStream.
void TGraphic::LoadFromFile(const std::string& AFileName) {
    LoadFromStream(ReadFileBytes(AFileName));
}

// The bytes are built before the file is opened, so if SaveToStream raises, the file is left
// untouched.
void TGraphic::SaveToFile(const std::string& AFileName) {
    std::vector<uint8_t> Data;
    SaveToStream(Data);
    WriteFileBytes(AFileName, Data);
}

// Width and height both go through SetSize. Graphics that do not override it reach the base
// version below, which raises EInvalidGraphicOperation.
void TGraphic::SetWidth(int AValue) {
    SetSize(AValue, GetHeight());
}
void TGraphic::SetHeight(int AValue) {
    SetSize(GetWidth(), AValue);
}

void TGraphic::SetSize(int, int) {
    throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName());
}

void TGraphic::SetTransparent(bool AValue) {
    if (AValue == FTransparent)
        return;
    FTransparent = AValue;
    Changed();
}

// True calls Changed, which sets FModified and fires OnChange; false only clears the flag, with no
// event.
void TGraphic::SetModified(bool AValue) {
    if (AValue)
        Changed();
    else
        FModified = false;
}

void TGraphic::Changed() {
    FModified = true;
    if (OnChange)
        OnChange(this);
}

// The copy is made at the graphic's own size, and AlphaBlend stretches it to ARect.
void TGraphic::DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity) {
    // Through a premultiplied copy, which gives any graphic's own transparency to the blend.
    TBitmap Copy(GetWidth(), GetHeight());
    Copy.SetPixelFormat(pf32bit);
    Copy.GetCanvas()->Draw(0, 0, this);
    gdi::AlphaBlend(ACanvas->GetHandle(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                    Copy.GetCanvas()->GetHandle(), 0, 0, Copy.GetWidth(), Copy.GetHeight(),
                    Blend(AOpacity, true));
}

// ---------------------------------------------------------------------------------------------
// TBitmap

RTL_DESCRIBE(TBitmap, B) {
    B.Public("AlphaFormat", &TBitmap::GetAlphaFormat, &TBitmap::SetAlphaFormat)
        .Public("HandleType", &TBitmap::GetHandleType, &TBitmap::SetHandleType)
        .Public("PixelFormat", &TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat)
        .Public("TransparentColor", &TBitmap::GetTransparentColor, &TBitmap::SetTransparentColor,
                TColorTypeInfo())
        .Public("TransparentMode", &TBitmap::GetTransparentMode, &TBitmap::SetTransparentMode);
}

TBitmap::TBitmap() = default;

// Goes through SetSize, so negative sizes become 0 and give an empty bitmap.
TBitmap::TBitmap(int AWidth, int AHeight) {
    SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() {
    FreeHandleAndCanvas();
}

// Accepts null and returns null, so callers holding a possibly missing bitmap need no check of
// their own.
uint32_t* BitmapPixels(TBitmap* ABitmap) {
    return ABitmap ? ABitmap->Pixels() : nullptr;
}

// Returns null when there is no handle or no surface. For images made by NewImage, rows are FWidth
// pixels each, top row first.
uint32_t* TBitmap::Pixels() {
    if (!FHandle)
        return nullptr;
    gdi::TSurface* Surface = gdi::GetBitmapSurface(FHandle);
    // Bits() also ends the surface's painter, so what was drawn is in the memory.
    return Surface ? static_cast<uint32_t*>(Surface->Bits()) : nullptr;
}

// Only the canvas's DC goes; the canvas object survives, so pointers to it stay valid and it makes
// a new DC on its next drawing.
void TBitmap::FreeHandleAndCanvas() {
    if (FCanvas)
        static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    if (FHandle)
        gdi::DeleteObject(FHandle);
    FHandle = nullptr;
    FWidth = FHeight = 0;
}

// Every image made here is a top-down 32-bit DIB, whatever PixelFormat says. A width or height of
// 0 or less leaves the bitmap empty, and a failed allocation raises EOutOfResources.
void TBitmap::NewImage(int AWidth, int AHeight) {
    FreeHandleAndCanvas();
    if (AWidth <= 0 || AHeight <= 0)
        return;
    gdi::BITMAPINFO Info{};
    Info.bmiHeader.biWidth = AWidth;
    Info.bmiHeader.biHeight = -AHeight;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    FHandle = gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!FHandle)
        throw rtl::EOutOfResources("Out of system resources");
    FWidth = AWidth;
    FHeight = AHeight;
    // Formats without alpha start as opaque white; the 32-bit formats keep the pixels the new DIB
    // comes with.
    if (!Is32Bit(FPixelFormat))
        std::fill_n(Pixels(), size_t(AWidth) * size_t(AHeight), 0xFFFFFFFFu);
}

// Negative sizes count as 0. The top-left part of the old image is kept; for example, going from
// 4×3 to 2×5 copies two pixels from each of three rows, and the rest is new area.
void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    // The old image lives until its pixels are across: a resize allocates one image, not two.
    const int OldWidth = FWidth, OldHeight = FHeight;
    if (FCanvas)
        static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    const win::HBITMAP Old = std::exchange(FHandle, nullptr);
    // DeleteOld frees the old handle on every exit from this function, including a throw from
    // NewImage.
    struct TDeleteOld {
        win::HBITMAP Handle;
        ~TDeleteOld() {
            if (Handle)
                gdi::DeleteObject(Handle);
        }
    } DeleteOld{Old};
    NewImage(AWidth, AHeight);
    gdi::TSurface* From = Old ? gdi::GetBitmapSurface(Old) : nullptr;
    const auto* Source = From ? static_cast<const uint32_t*>(From->Bits()) : nullptr;
    if (uint32_t* P = Pixels(); P && Source) {
        // The source stride comes from the old surface, since its rows need not be packed at the
        // old width.
        const size_t SourceStride = size_t(From->Stride()) / sizeof(uint32_t);
        const int W = std::min(OldWidth, AWidth), H = std::min(OldHeight, AHeight);
        for (int Y = 0; Y < H; ++Y)
            std::copy_n(Source + size_t(Y) * SourceStride, W, P + size_t(Y) * size_t(AWidth));
    }
    Changed();
}

// Leaving a 32-bit format sets every pixel's alpha to opaque and resets AlphaFormat to afIgnored.
// Switching back to 32 bits does not bring the old alpha back.
void TBitmap::SetPixelFormat(TPixelFormat AValue) {
    if (AValue == FPixelFormat)
        return;
    FPixelFormat = AValue;
    if (!Is32Bit(AValue)) {
        if (uint32_t* P = Pixels())
            for (size_t I = 0, N = size_t(FWidth) * size_t(FHeight); I < N; ++I)
                P[I] |= 0xFF000000u;
        FAlphaFormat = afIgnored;
    }
    Changed();
}

// Only a move to or from afPremultiplied touches the pixels; switching between afIgnored and
// afDefined only changes the label.
void TBitmap::SetAlphaFormat(TAlphaFormat AValue) {
    if (AValue == FAlphaFormat)
        return;
    const bool WasPremultiplied = FAlphaFormat == afPremultiplied;
    FAlphaFormat = AValue;
    if (uint32_t* P = Pixels()) {
        const size_t N = size_t(FWidth) * size_t(FHeight);
        if (AValue == afPremultiplied)
            std::transform(P, P + N, P, PremultiplyPixel);
        else if (WasPremultiplied)
            std::transform(P, P + N, P, UnpremultiplyPixel);
    }
    Changed();
}

// AValue is checked before the old image is freed, so a handle that cannot be read raises and
// leaves the bitmap as it was. The bitmap then owns AValue and deletes it when the bitmap is
// replaced or destroyed. A one-bit handle becomes pf1bit; every other handle becomes pf32bit.
void TBitmap::SetHandle(win::HBITMAP AValue) {
    if (AValue == FHandle)
        return;
    gdi::BITMAP Info;
    if (AValue && gdi::GetObject(AValue, sizeof(Info), &Info) == 0)
        throw EInvalidGraphic("Bitmap image is not valid");
    FreeHandleAndCanvas();
    if (AValue) {
        FHandle = AValue;
        FWidth = Info.bmWidth;
        FHeight = Info.bmHeight;
        FPixelFormat = Info.bmBitsPixel == 1 ? pf1bit : pf32bit;
        FHandleType = Info.bmBits ? bmDIB : bmDDB;
    }
    Changed();
}

// The caller owns the returned handle, and the bitmap is left empty. Changed is not fired.
win::HBITMAP TBitmap::ReleaseHandle() {
    if (FCanvas)
        static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    const win::HBITMAP Result = FHandle;
    FHandle = nullptr;
    FWidth = FHeight = 0;
    return Result;
}

// The canvas is made on first use. Drawing on it reaches CanvasChanged, which marks the bitmap as
// modified and fires its OnChange.
TCanvas* TBitmap::GetCanvas() {
    if (!FCanvas) {
        FCanvas.reset(new TBitmapCanvas(this));
        FCanvas->OnChange = rtl::MakeEvent<&TBitmap::CanvasChanged>(this);
    }
    return FCanvas.get();
}

void TBitmap::CanvasChanged(rtl::TObject*) {
    Changed();
}

// Raises for formats other than 32-bit and for rows outside 0 to Height - 1. Each row is FWidth
// pixels of four bytes.
void* TBitmap::ScanLine(int ARow) {
    if (!Is32Bit(FPixelFormat))
        throw EInvalidGraphic("Scan lines are available for 32-bit bitmaps only");
    if (ARow < 0 || ARow >= FHeight)
        throw EInvalidGraphic("Scan line index out of range");
    return Pixels() + size_t(ARow) * size_t(FWidth);
}

// In tmFixed mode with a colour set, that colour is returned. Otherwise the bottom-left pixel
// decides, and an empty bitmap gives clDefault.
TColor TBitmap::GetTransparentColor() const {
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (GetEmpty())
        return clDefault;
    // With top-down rows, index (FHeight - 1) × FWidth is column 0 of the last row, the
    // bottom-left pixel.
    const uint32_t P = const_cast<TBitmap*>(this)->Pixels()[size_t(FHeight - 1) * size_t(FWidth)];
    return TColor(win::RGB(uint8_t(P >> 16), uint8_t(P >> 8), uint8_t(P)));
}

// clDefault switches the mode back to automatic; any other colour makes it fixed.
void TBitmap::SetTransparentColor(TColor AValue) {
    if (AValue == FTransparentColor)
        return;
    FTransparentColor = AValue;
    FTransparentMode = AValue == clDefault ? tmAuto : tmFixed;
    Changed();
}

// Going to tmFixed freezes the current automatic colour, the bottom-left pixel, as the fixed
// colour. On an empty bitmap that colour is clDefault, so the mode stays tmAuto.
void TBitmap::SetTransparentMode(TTransparentMode AValue) {
    if (AValue == FTransparentMode)
        return;
    if (AValue == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(GetTransparentColor());
}

// A null source empties the bitmap. A bitmap source gives its formats and transparency settings,
// then a fresh image of its size with its pixels copied.
void TBitmap::Assign(rtl::TPersistent* ASource) {
    if (!ASource) {
        NewImage(0, 0);
        Changed();
        return;
    }
    if (auto* Source = dynamic_cast<TBitmap*>(ASource)) {
        if (Source == this)
            return;
        FPixelFormat = Source->FPixelFormat;
        FAlphaFormat = Source->FAlphaFormat;
        FHandleType = Source->FHandleType;
        FTransparentMode = Source->FTransparentMode;
        FTransparentColor = Source->FTransparentColor;
        FTransparent = Source->FTransparent;
        NewImage(Source->FWidth, Source->FHeight);
        if (uint32_t* P = Pixels())
            std::copy_n(Source->Pixels(), size_t(FWidth) * size_t(FHeight), P);
        Changed();
        return;
    }
    inherited::Assign(ASource);
}

// A 32-bit bitmap with alpha in use is blended at full opacity. A transparent one uses its
// transparent colour as the key colour, and any other is stretch-copied with the destination
// canvas's CopyMode.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& ARect) {
    if (GetEmpty())
        return;
    const win::HDC Dest = ACanvas->GetHandle();
    if (Is32Bit(FPixelFormat) && FAlphaFormat != afIgnored) {
        DrawTransparent(ACanvas, ARect, 255);
        return;
    }
    const win::HDC Source = GetCanvas()->GetHandle();
    if (GetTransparent())
        gdi::TransparentBlt(Dest, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), Source, 0, 0, FWidth,
                            FHeight, ToColorRef(GetTransparentColor()));
    else
        gdi::StretchBlt(Dest, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), Source, 0, 0, FWidth,
                        FHeight, ACanvas->GetCopyMode());
}

// Straight alpha (afDefined) is drawn through a premultiplied copy, so this bitmap's pixels stay
// as they are. Without per-pixel alpha, only the constant opacity applies.
void TBitmap::DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity) {
    if (GetEmpty())
        return;
    const bool PerPixel = Is32Bit(FPixelFormat) && FAlphaFormat != afIgnored;
    if (PerPixel && FAlphaFormat == afDefined) {
        TBitmap Premultiplied;
        Premultiplied.Assign(this);
        Premultiplied.SetAlphaFormat(afPremultiplied);
        Premultiplied.DrawTransparent(ACanvas, ARect, AOpacity);
        return;
    }
    gdi::AlphaBlend(ACanvas->GetHandle(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                    GetCanvas()->GetHandle(), 0, 0, FWidth, FHeight, Blend(AOpacity, PerPixel));
}

// The 14-byte file header holds the pixel data offset at byte 10. The info header follows, and its
// first field gives its size.
void TBitmap::LoadFromStream(std::span<const uint8_t> AData) {
    constexpr size_t FileHeader = 14;
    if (AData.size() < FileHeader + 40 || AData[0] != 'B' || AData[1] != 'M')
        throw EInvalidGraphic("Bitmap image is not valid");
    const uint8_t* Info = AData.data() + FileHeader;
    const uint32_t OffBits = ReadU32(AData.data() + 10);
    const uint32_t HeaderSize = ReadU32(Info);
    // The old 12-byte header has 16-bit sizes; any other size short of the 40-byte header is no
    // header Qt's reader should guess at.
    const bool Core = HeaderSize == 12;
    if (!Core && HeaderSize < 40)
        throw EInvalidGraphic("Bitmap image is not valid");
    // A 12-byte core header holds a 16-bit width at 4 and height at 6. Larger headers hold a
    // 32-bit width at 4, height at 8, bit count at 14 and compression at 16.
    const int32_t Width = Core ? int32_t(ReadU16(Info + 4)) : int32_t(ReadU32(Info + 4));
    const int32_t RawHeight = Core ? int32_t(ReadU16(Info + 6)) : int32_t(ReadU32(Info + 8));
    const uint16_t BitCount = ReadU16(Info + (Core ? 10 : 14));
    const uint32_t Compression = Core ? uint32_t(gdi::BI_RGB) : ReadU32(Info + 16);
    // Uncompressed 24- and 32-bit images with a full header are decoded here; palettes,
    // compression and other layouts go to Qt. For 32-bit bitfields, the three masks are read at
    // bytes 40 to 51 of the info header, which is why 52 bytes are required.
    bool Own = HeaderSize >= 40 && (BitCount == 24 || BitCount == 32) && Compression == gdi::BI_RGB;
    if (HeaderSize >= 40 && BitCount == 32 && Compression == gdi::BI_BITFIELDS &&
        AData.size() >= FileHeader + 52) {
        // Only the usual channel layout is read here; any other goes to Qt.
        Own = ReadU32(Info + 40) == 0x00FF0000 && ReadU32(Info + 44) == 0x0000FF00 &&
              ReadU32(Info + 48) == 0x000000FF;
    }

    // Both readers below keep to these bounds: Qt would otherwise decode whatever size a header
    // claims, filling in what a short file lacks (a 78-byte file can ask for millions of pixels).
    // Uncompressed rows must all be in the file; compressed ones may be shorter.
    const size_t Stride = (size_t(std::max(Width, 0)) * BitCount + 31) / 32 * 4;
    // Rows are padded to four bytes; for example, width 3 at 24 bits gives (72 + 31) / 32 × 4 = 12
    // bytes. INT32_MIN is rejected because its absolute value does not fit in int32_t.
    if (Width <= 0 || RawHeight == 0 || RawHeight == INT32_MIN || Width > 65535 || std::abs(RawHeight) > 65535)
        throw EInvalidGraphic("Bitmap image is not valid");
    // The row count is checked by division, so Stride × height is never computed and cannot
    // overflow.
    if ((Compression == gdi::BI_RGB || Compression == gdi::BI_BITFIELDS) &&
        (Stride == 0 || OffBits > AData.size() || (AData.size() - OffBits) / Stride < size_t(std::abs(RawHeight))))
        throw EInvalidGraphic("Bitmap image is not valid");

    std::vector<uint32_t> Decoded;
    int W = 0, H = 0;
    TPixelFormat Format = pf24bit;
    if (Own) {
        W = Width;
        H = std::abs(RawHeight);
        Decoded.resize(size_t(W) * size_t(H));
        for (int Y = 0; Y < H; ++Y) {
            // A negative height means rows are stored top-down. With a positive height, output row
            // Y comes from stored row H - 1 - Y.
            const uint8_t* Row = AData.data() + OffBits + Stride * size_t(RawHeight < 0 ? Y : H - 1 - Y);
            uint32_t* Out = Decoded.data() + size_t(Y) * size_t(W);
            // 24-bit rows store blue, green, red, and each pixel is made opaque. 32-bit pixels are
            // taken as they are, alpha byte included.
            for (int X = 0; X < W; ++X)
                Out[X] = BitCount == 32 ? ReadU32(Row + 4 * X)
                                        : 0xFF000000u | uint32_t(Row[3 * X + 2]) << 16 |
                                              uint32_t(Row[3 * X + 1]) << 8 | Row[3 * X];
        }
        Format = BitCount == 32 ? pf32bit : pf24bit;
    } else {
        gdi::EnsureQtRuntime();
        QImage Image;
        // Qt's decoder handles every case the own decoder does not, and its result is converted to
        // 32 bits per pixel.
        if (!Image.loadFromData(AData.data(), int(AData.size()), "BMP"))
            throw EInvalidGraphic("Bitmap image is not valid");
        const bool Alpha = Image.hasAlphaChannel();
        Image = Image.convertToFormat(Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        W = Image.width();
        H = Image.height();
        Decoded.resize(size_t(W) * size_t(H));
        for (int Y = 0; Y < H; ++Y)
            std::memcpy(Decoded.data() + size_t(Y) * size_t(W), Image.constScanLine(Y), size_t(W) * 4);
        // Palette bitmaps keep their depth as their format; their pixels are held as any other's.
        Format = Alpha ? pf32bit : BitCount == 1 ? pf1bit : BitCount == 4 ? pf4bit : BitCount == 8 ? pf8bit : pf24bit;
    }
    // AlphaFormat becomes afIgnored, so a 32-bit file's alpha is stored but not blended until
    // AlphaFormat is set.
    FPixelFormat = Format;
    FAlphaFormat = afIgnored;
    NewImage(W, H);
    if (uint32_t* P = Pixels())
        std::copy(Decoded.begin(), Decoded.end(), P);
    Changed();
}

// Writes a 40-byte info header with pixel data at offset 54. 32-bit formats write alpha and the
// others 24 bits; for example, width 3 at 24 bits writes 9 bytes per row plus 3 zeros.
void TBitmap::SaveToStream(std::vector<uint8_t>& AData) {
    const bool Alpha = Is32Bit(FPixelFormat);
    const int BitCount = Alpha ? 32 : 24;
    const size_t Stride = (size_t(FWidth) * size_t(BitCount) + 31) / 32 * 4;
    const uint32_t ImageSize = uint32_t(Stride * size_t(FHeight));
    AData.clear();
    AData.reserve(54 + ImageSize);
    AData.push_back('B');
    AData.push_back('M');
    PutU32(AData, 54 + ImageSize);
    PutU32(AData, 0);
    PutU32(AData, 54);
    PutU32(AData, 40);
    PutU32(AData, uint32_t(FWidth));
    PutU32(AData, uint32_t(FHeight)); // bottom-up, as most readers expect
    PutU16(AData, 1);
    PutU16(AData, uint16_t(BitCount));
    PutU32(AData, gdi::BI_RGB);
    PutU32(AData, ImageSize);
    PutU32(AData, 3780); // 96 dpi in pixels per metre
    PutU32(AData, 3780);
    PutU32(AData, 0);
    PutU32(AData, 0);
    const uint32_t* P = Pixels();
    for (int Y = FHeight - 1; Y >= 0; --Y) {
        const uint32_t* Row = P + size_t(Y) * size_t(FWidth);
        const size_t Start = AData.size();
        for (int X = 0; X < FWidth; ++X) {
            AData.push_back(uint8_t(Row[X]));
            AData.push_back(uint8_t(Row[X] >> 8));
            AData.push_back(uint8_t(Row[X] >> 16));
            if (Alpha)
                AData.push_back(uint8_t(Row[X] >> 24));
        }
        // Pads the row with zeros up to the four-byte stride.
        AData.resize(Start + Stride, 0);
    }
}

// A "png" extension in any case writes a PNG. Any other name gets BMP bytes, whatever its
// extension.
void TBitmap::SaveToFile(const std::string& AFileName) {
    if (LowerExtension(AFileName) == "png")
        SaveToPng(AFileName);
    else
        inherited::SaveToFile(AFileName);
}

// An empty bitmap gives a null image and raises EFCreateError, with nothing written. afDefined
// pixels are saved as straight alpha, and the others as premultiplied.
void TBitmap::SaveToPng(const std::string& AFileName) {
    gdi::EnsureQtRuntime();
    QImage Image;
    if (!GetEmpty()) {
        const bool Straight = FAlphaFormat == afDefined;
        Image =
            QImage(FWidth, FHeight, Straight ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
        const uint32_t* P = Pixels();
        const bool Opaque = !Is32Bit(FPixelFormat);
        for (int Y = 0; Y < FHeight; ++Y) {
            auto* Out = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
            for (int X = 0; X < FWidth; ++X) {
                uint32_t Pixel = P[size_t(Y) * size_t(FWidth) + size_t(X)];
                // Formats without alpha are written fully opaque, whatever their top byte holds.
                if (Opaque)
                    Pixel |= 0xFF000000u;
                else if (!Straight) {
                    // A premultiplied colour never exceeds its alpha; clamp what drawing left behind.
                    const uint32_t A = Pixel >> 24;
                    const uint32_t R = std::min((Pixel >> 16) & 0xFF, A),
                                   G = std::min((Pixel >> 8) & 0xFF, A), B = std::min(Pixel & 0xFF, A);
                    Pixel = A << 24 | R << 16 | G << 8 | B;
                }
                Out[X] = Pixel;
            }
        }
    }
    if (Image.isNull() || !Image.save(QString::fromStdString(AFileName), "PNG"))
        throw EFCreateError("Cannot create file \"" + AFileName + "\"");
}

// ---------------------------------------------------------------------------------------------
// TPicture

RTL_DESCRIBE(TPicture, B) {
    B.Public("Graphic", &TPicture::GetGraphic, &TPicture::SetGraphic)
        .Public("Bitmap", &TPicture::GetBitmap, &TPicture::SetBitmap)
        .Public("Width", &TPicture::GetWidth)
        .Public("Height", &TPicture::GetHeight);
}

TPicture::~TPicture() = default;

namespace {

// The graphic class whose format the bytes are in, judged by their signature.
std::unique_ptr<TGraphic> GraphicForContent(std::span<const uint8_t> AData) {
    // Only a few leading bytes are checked; the chosen class's LoadFromStream reads the rest.
    static constexpr uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (AData.size() >= 8 && std::equal(std::begin(PngSignature), std::end(PngSignature), AData.begin()))
        return std::make_unique<TPngImage>();
    if (AData.size() >= 3 && AData[0] == 0xFF && AData[1] == 0xD8 && AData[2] == 0xFF)
        return std::make_unique<TJPEGImage>();
    if (AData.size() >= 2 && AData[0] == 'B' && AData[1] == 'M')
        return std::make_unique<TBitmap>();
    return nullptr;
}

// Expects an extension already lowered, as LowerExtension gives it.
std::unique_ptr<TGraphic> GraphicForExtension(const std::string& AExtension) {
    if (AExtension == "png")
        return std::make_unique<TPngImage>();
    if (AExtension == "jpg" || AExtension == "jpeg" || AExtension == "jpe" || AExtension == "jfif")
        return std::make_unique<TJPEGImage>();
    if (AExtension == "bmp" || AExtension == "dib")
        return std::make_unique<TBitmap>();
    return nullptr;
}

} // namespace

// The picture owns its graphic, and the previous one is freed here. The new graphic's changes fire
// the picture's OnChange, and Changed fires even when the picture is set to null.
void TPicture::Adopt(std::unique_ptr<TGraphic> AGraphic) {
    FGraphic = std::move(AGraphic);
    if (FGraphic)
        FGraphic->OnChange = rtl::MakeEvent<&TPicture::GraphicChanged>(this);
    Changed();
}

void TPicture::GraphicChanged(rtl::TObject*) {
    Changed();
}

void TPicture::Changed() {
    if (OnChange)
        OnChange(this);
}

// The picture never keeps the caller's object. It makes a new instance of the same class through
// its class info and assigns AValue into it, so the caller still owns AValue.
void TPicture::SetGraphic(TGraphic* AValue) {
    if (AValue == FGraphic.get())
        return;
    if (!AValue) {
        Adopt(nullptr);
        return;
    }
    rtl::TObject* Instance = AValue->ClassType()->CreateInstance();
    std::unique_ptr<TGraphic> Copy(static_cast<TGraphic*>(Instance));
    Copy->Assign(AValue);
    Adopt(std::move(Copy));
}

// A graphic that is not a bitmap is discarded and replaced with an empty bitmap.
TBitmap* TPicture::GetBitmap() {
    if (!dynamic_cast<TBitmap*>(FGraphic.get()))
        Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

// The content decides first, and the extension only when the bytes are not recognised. The new
// graphic is adopted only after it loads, so a failed load leaves the current graphic in place.
void TPicture::LoadFromFile(const std::string& AFileName) {
    const std::vector<uint8_t> Data = ReadFileBytes(AFileName);
    std::unique_ptr<TGraphic> Graphic = GraphicForContent(Data);
    if (!Graphic)
        Graphic = GraphicForExtension(LowerExtension(AFileName));
    if (!Graphic)
        throw EInvalidGraphic("Unknown picture file extension (." + LowerExtension(AFileName) + ")");
    Graphic->LoadFromStream(Data);
    Adopt(std::move(Graphic));
}

// Unlike LoadFromFile, there is no extension to fall back on, so unrecognised bytes raise
// EInvalidGraphic.
void TPicture::LoadFromStream(std::span<const uint8_t> AData) {
    std::unique_ptr<TGraphic> Graphic = GraphicForContent(AData);
    if (!Graphic)
        throw EInvalidGraphic("Unsupported image format");
    Graphic->LoadFromStream(AData);
    Adopt(std::move(Graphic));
}

// An empty picture writes no file and raises nothing.
void TPicture::SaveToFile(const std::string& AFileName) {
    if (FGraphic)
        FGraphic->SaveToFile(AFileName);
}

// A null source clears the picture. A picture or graphic source is copied through SetGraphic, so
// this picture gets its own copy.
void TPicture::Assign(rtl::TPersistent* ASource) {
    if (!ASource)
        SetGraphic(nullptr);
    else if (auto* Picture = dynamic_cast<TPicture*>(ASource))
        SetGraphic(Picture->GetGraphic());
    else if (auto* Graphic = dynamic_cast<TGraphic*>(ASource))
        SetGraphic(Graphic);
    else
        inherited::Assign(ASource);
}

// Copies into a graphic only when this picture holds one; anything else goes to the inherited
// AssignTo.
void TPicture::AssignTo(rtl::TPersistent* ADest) {
    if (auto* Graphic = dynamic_cast<TGraphic*>(ADest); Graphic && FGraphic)
        Graphic->Assign(FGraphic.get());
    else
        inherited::AssignTo(ADest);
}

} // namespace vcl

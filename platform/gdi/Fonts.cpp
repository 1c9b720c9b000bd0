// platform/gdi/Fonts.cpp: logical fonts resolved through Qt's font database, and their metrics
#include "platform/gdi/Fonts.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/gdi/Records.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {

// Face is matched case-insensitively; Family is the name handed to Qt instead.
struct TSubstitute {
    const char* Face;
    const char* Family;
};

// Faces the libraries name that are not installed, mapped to metric-compatible ones.
constexpr TSubstitute Substitutes[] = {
    {"", "Tahoma"},
    {"MS Shell Dlg", "Tahoma"},
    {"MS Shell Dlg 2", "Tahoma"},
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// The font-wide values GDI derives its metrics from, in font units.
struct TFaceMetrics {
    // Zero when Qt reports no units per em, which makes MakeFontRecord fall back to Qt's own
    // metrics.
    int UnitsPerEm = 0;
    int WinAscent = 0;
    int WinDescent = 0;
    int AvgCharWidth = 0;
    int HheaAscent = 0;
    int HheaDescent = 0;
    int HheaLineGap = 0;
    int MaxAdvance = 0;
};

// Returns 0 past the end (unlike the -1 of the enumeration's reader). Callers check the table size
// first.
int ReadU16(const QByteArray& T, int AOffset) {
    if (AOffset + 2 > T.size())
        return 0;
    return (uint8_t(T[AOffset]) << 8) | uint8_t(T[AOffset + 1]);
}

// Reinterprets the 16 bits as signed: 0xFFF0 gives -16.
int ReadS16(const QByteArray& T, int AOffset) {
    return int16_t(uint16_t(ReadU16(T, AOffset)));
}

TFaceMetrics ReadFaceMetrics(const QRawFont& ARaw) {
    TFaceMetrics M;
    M.UnitsPerEm = int(ARaw.unitsPerEm());
    const QByteArray Os2 = ARaw.fontTable("OS/2");
    // 78 bytes are needed to reach both win values at offsets 74 and 76.
    if (Os2.size() >= 78) {
        M.AvgCharWidth = ReadS16(Os2, 2);
        M.WinAscent = ReadU16(Os2, 74);
        M.WinDescent = ReadU16(Os2, 76);
    }
    const QByteArray Hhea = ARaw.fontTable("hhea");
    if (Hhea.size() >= 12) {
        M.HheaAscent = ReadS16(Hhea, 4);
        M.HheaDescent = ReadS16(Hhea, 6);
        M.HheaLineGap = ReadS16(Hhea, 8);
        M.MaxAdvance = ReadU16(Hhea, 10);
    }
    // With no usable OS/2 values, the hhea values stand in. The hhea descender is negative below
    // the baseline, hence the negation: -434 becomes 434.
    if (M.WinAscent + M.WinDescent == 0) {
        M.WinAscent = M.HheaAscent;
        M.WinDescent = -M.HheaDescent;
    }
    return M;
}

// Rounds to nearest; for example 1854 units at a 16-pixel em with 2048 units per em gives 14.48,
// so 14. It is only called when UnitsPerEm > 0.
LONG Scale(int AUnits, int AEm, int AUnitsPerEm) {
    return LONG(std::lround(double(AUnits) * AEm / AUnitsPerEm));
}

QFont MakeQFont(const LOGFONT& L) {
    QFont F(QString::fromUtf8(ResolveFaceName(L.lfFaceName)));
    // GDI places glyphs by hinted whole-pixel advances, without kerning or ligatures; shaping
    // stays on for scripts that need it.
    int Strategy = QFont::PreferNoShaping | QFont::NoSubpixelAntialias;
    // Only NONANTIALIASED_QUALITY turns antialiasing off; every other quality prefers it.
    Strategy |= L.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias;
    F.setStyleStrategy(QFont::StyleStrategy(Strategy));
    F.setHintingPreference(QFont::PreferFullHinting);
    F.setKerning(false);
    // FW_DONTCARE becomes 400, and the result is clamped to 1..1000.
    F.setWeight(
        QFont::Weight(std::clamp(L.lfWeight == FW_DONTCARE ? int(FW_NORMAL) : int(L.lfWeight), 1, 1000)));
    F.setItalic(L.lfItalic != 0);
    // The low two bits are the pitch and the high nibble the family. Fixed pitch or FF_MODERN asks
    // for a monospace face; FF_ROMAN asks for a serif one.
    if ((L.lfPitchAndFamily & 0x03) == FIXED_PITCH || (L.lfPitchAndFamily & 0xF0) == FF_MODERN)
        F.setStyleHint(QFont::Monospace);
    else if ((L.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        F.setStyleHint(QFont::Serif);
    return F;
}

} // namespace

const char* ResolveFaceName(const char* AFaceName) {
    // A null name is treated as empty, which the table maps to Tahoma. The result points either
    // into the table or at the caller's own string.
    const char* Face = AFaceName ? AFaceName : "";
    for (const TSubstitute& S : Substitutes)
        if (QString::fromUtf8(Face).compare(QString::fromUtf8(S.Face), Qt::CaseInsensitive) == 0)
            return S.Family;
    return Face;
}

namespace detail {

std::shared_ptr<TFontRecord> MakeFontRecord(const LOGFONT& ALogFont) {
    EnsureQtRuntime();
    auto R = std::make_shared<TFontRecord>();
    R->Log = ALogFont;
    // Forcing the last byte to NUL keeps every later read of the name inside the array.
    R->Log.lfFaceName[LF_FACESIZE - 1] = 0;
    QFont F = MakeQFont(R->Log);

    // The face's tables do not depend on the size: read them once at any size, then size the font.
    F.setPixelSize(64);
    TFaceMetrics M = ReadFaceMetrics(QRawFont::fromFont(F));
    const bool HaveTables = M.UnitsPerEm > 0 && M.WinAscent + M.WinDescent > 0;
    // A positive height is the cell height; 0 asks for a default cell of 16 pixels. The em is capped
    // as bitmaps are (2^28 pixels): a glyph no bitmap could hold is drawn at the largest size one can,
    // and the metrics below stay far from overflowing.
    const int64_t Cell = ALogFont.lfHeight == 0 ? 16 : ALogFont.lfHeight;
    double Em = double(Cell < 0 ? -Cell : Cell);
    // Converts a cell height to an em. Example: cell 16, 2048 units per em, win 1854 + 434 = 2288
    // gives round(16 * 2048 / 2288) = 14.
    if (Cell > 0 && HaveTables)
        Em = std::round(Em * M.UnitsPerEm / (M.WinAscent + M.WinDescent));
    // Never below 1, so a tiny em that rounds to 0 still makes a font.
    const int EmPixels = int(std::clamp(Em, 1.0, double(MaxFontEm)));
    F.setPixelSize(EmPixels);

    TEXTMETRIC& T = R->Metrics;
    const QFontMetrics Qm(F);
    if (HaveTables) {
        T.tmAscent = Scale(M.WinAscent, EmPixels, M.UnitsPerEm);
        T.tmDescent = Scale(M.WinDescent, EmPixels, M.UnitsPerEm);
        const int HheaHeight = M.HheaAscent - M.HheaDescent;
        // The hhea gap minus how far the win height exceeds the hhea height, floored at 0. When
        // both heights are 2288 and the gap is 67, the leading is 67 scaled.
        T.tmExternalLeading = std::max<LONG>(
            0, Scale(M.HheaLineGap - (M.WinAscent + M.WinDescent - HheaHeight), EmPixels, M.UnitsPerEm));
        T.tmMaxCharWidth = Scale(M.MaxAdvance, EmPixels, M.UnitsPerEm);
        // Falls back to the advance of 'x' when OS/2 gives no positive average width.
        T.tmAveCharWidth = M.AvgCharWidth > 0 ? Scale(M.AvgCharWidth, EmPixels, M.UnitsPerEm)
                                              : LONG(Qm.horizontalAdvance(QLatin1Char('x')));
    } else {
        T.tmAscent = Qm.ascent();
        T.tmDescent = Qm.descent();
        T.tmExternalLeading = std::max(0, Qm.leading());
        T.tmMaxCharWidth = Qm.maxWidth();
        T.tmAveCharWidth = Qm.averageCharWidth();
    }
    T.tmHeight = T.tmAscent + T.tmDescent;
    // Cell minus em, for example 16 - 14 = 2.
    T.tmInternalLeading = std::max<LONG>(0, T.tmHeight - EmPixels);
    T.tmWeight = ALogFont.lfWeight == FW_DONTCARE ? FW_NORMAL : ALogFont.lfWeight;
    T.tmDigitizedAspectX = 96;
    T.tmDigitizedAspectY = 96;
    T.tmFirstChar = 0x20;
    T.tmLastChar = 0xFFFC;
    T.tmDefaultChar = 0x1F;
    T.tmBreakChar = 0x20;
    T.tmItalic = ALogFont.lfItalic ? 1 : 0;
    T.tmUnderlined = ALogFont.lfUnderline ? 1 : 0;
    T.tmStruckOut = ALogFont.lfStrikeOut ? 1 : 0;
    // Pitch is taken from the face Qt actually resolved, not from the request. The
    // TMPF_FIXED_PITCH bit is set for a variable-pitch face, and every font is reported as
    // TrueType and vector.
    const bool Fixed = QFontInfo(F).fixedPitch();
    BYTE Family = BYTE(ALogFont.lfPitchAndFamily & 0xF0);
    if (Family == FF_DONTCARE)
        Family = Fixed ? FF_MODERN : FF_SWISS;
    T.tmPitchAndFamily = BYTE(Family | TMPF_TRUETYPE | TMPF_VECTOR | (Fixed ? 0 : TMPF_FIXED_PITCH));
    // DEFAULT_CHARSET is reported as ANSI.
    T.tmCharSet = ALogFont.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : ALogFont.lfCharSet;

    // Each line position and thickness is at least one pixel.
    R->UnderlinePos = std::max(1, Qm.underlinePos());
    R->UnderlineThickness = std::max(1, Qm.lineWidth());
    R->StrikeOutPos = std::max(1, Qm.strikeOutPos());
    R->Font = F;
    // The quality is appended so that fonts differing only in quality get different keys. The hash
    // is computed once here.
    R->Key = F.key() + QLatin1Char('/') + QString::number(ALogFont.lfQuality);
    R->KeyHash = qHash(R->Key);
    return R;
}

} // namespace detail

using namespace detail;

// A null LOGFONT gives a null handle.
HFONT CreateFontIndirect(const LOGFONT* ALogFont) {
    return ALogFont ? RegisterObject(MakeFontRecord(*ALogFont)) : nullptr;
}

HFONT CreateFont(int AHeight, int AWidth, int AEscapement, int AOrientation, int AWeight, DWORD AItalic,
                 DWORD AUnderline, DWORD AStrikeOut, DWORD ACharSet, DWORD AOutPrecision,
                 DWORD AClipPrecision, DWORD AQuality, DWORD APitchAndFamily, const char* AFaceName) {
    LOGFONT L;
    L.lfHeight = AHeight;
    L.lfWidth = AWidth;
    L.lfEscapement = AEscapement;
    L.lfOrientation = AOrientation;
    L.lfWeight = AWeight;
    L.lfItalic = BYTE(AItalic != 0);
    L.lfUnderline = BYTE(AUnderline != 0);
    L.lfStrikeOut = BYTE(AStrikeOut != 0);
    L.lfCharSet = BYTE(ACharSet);
    L.lfOutPrecision = BYTE(AOutPrecision);
    L.lfClipPrecision = BYTE(AClipPrecision);
    L.lfQuality = BYTE(AQuality);
    L.lfPitchAndFamily = BYTE(APitchAndFamily);
    // The copy stops at LF_FACESIZE - 1 bytes; the default-initialised array supplies the
    // terminator.
    if (AFaceName)
        std::strncpy(L.lfFaceName, AFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&L);
}

BOOL GetTextMetrics(HDC DC, TEXTMETRIC* AMetrics) {
    TDCRecord* Record = GetDC(DC);
    // Fails when no font is selected.
    if (!Record || !AMetrics || !Record->State.Font)
        return FALSE;
    *AMetrics = Record->State.Font->Metrics;
    return TRUE;
}

int GetTextFace(HDC DC, int ASize, char* AName) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Record->State.Font)
        return 0;
    const char* Face = Record->State.Font->Log.lfFaceName;
    // An empty face reports its substitute (Tahoma) rather than an empty name.
    if (!*Face)
        Face = ResolveFaceName(Face);
    const int Length = int(std::strlen(Face));
    if (!AName)
        return Length + 1;
    if (ASize <= 0)
        return 0;
    // Truncates to ASize - 1 bytes: "Tahoma" with ASize 4 copies "Tah" and returns 3.
    const int Copied = std::min(Length, ASize - 1);
    std::memcpy(AName, Face, size_t(Copied));
    AName[Copied] = 0;
    return Copied;
}

bool GetFontQFont(HFONT AFont, QFont& AResult) {
    auto* R = Get<TFontRecord>(AFont);
    if (!R)
        return false;
    AResult = R->Font;
    // Underline and strike-out are set on the returned copy only; R->Font, and so Key, carry
    // neither.
    AResult.setUnderline(R->Log.lfUnderline != 0);
    AResult.setStrikeOut(R->Log.lfStrikeOut != 0);
    return true;
}

} // namespace gdi

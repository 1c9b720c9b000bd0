// platform/gdi/FontEnum.cpp: the font families a device lists, from Qt's database or a given table
#include "platform/gdi/FontEnum.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/gdi/Records.h"

#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>
#include <cstring>
#include <optional>

namespace gdi {

namespace detail {

// Stored in a DC record's Device field through a shared_ptr: while set, Fonts replaces the screen
// table in EnumFontFamilies (via DeviceTable) and Dpi replaces GScreenDpi in DeviceLogPixels.
struct TFontDevice {
    TFontTable Fonts;
    int Dpi = 96;
};

} // namespace detail

using namespace detail;

namespace {

// The screen's LOGPIXELSX/Y answer; SetScreenLogPixels accepts only positive values, so this stays
// at least 1.
int GScreenDpi = 96;
TFontChangeHandler GFontChangeHandler = nullptr;

// The database's table is read once; a test's table stands in front of it while set.
std::optional<TFontTable>& DatabaseTable() {
    // Filled once by ScreenFontTable and not reset anywhere in this file, so families added to the
    // database after the first read are not listed.
    static std::optional<TFontTable> Table;
    return Table;
}

// While this holds a table, ScreenFontTable returns it and does not touch the database copy.
std::optional<TFontTable>& OverrideTable() {
    static std::optional<TFontTable> Table;
    return Table;
}

// Big-endian 16-bit read; -1 marks an offset outside the table, which lets the cmap scan stop on a
// truncated table.
int ReadU16(const QByteArray& T, qsizetype AOffset) {
    if (AOffset < 0 || AOffset + 2 > T.size())
        return -1;
    return (uint8_t(T[AOffset]) << 8) | uint8_t(T[AOffset + 1]);
}

// A cmap whose only encodings are Windows symbol ones (3, 0): the face maps no Unicode text.
bool IsSymbolOnlyCmap(const QByteArray& ACmap) {
    // The header's count sits at offset 2, and the 8-byte encoding records start at offset 4. A
    // table shorter than 4 bytes gives -1, so the loop never runs and the face counts as not
    // symbol-only.
    const int Count = ReadU16(ACmap, 2);
    bool Symbol = false;
    for (int I = 0; I < Count; ++I) {
        const int Platform = ReadU16(ACmap, 4 + I * 8);
        const int Encoding = ReadU16(ACmap, 6 + I * 8);
        // A truncated record ends the scan, keeping whatever symbol encoding was already seen.
        if (Platform < 0 || Encoding < 0)
            break;
        // Any Unicode encoding returns false at once, whatever its position, so a face with both
        // (3, 0) and (3, 1) is not symbol-only. Encodings of other platforms neither set nor clear
        // the flag.
        if (Platform == 3 && Encoding == 0)
            Symbol = true;
        else if (Platform == 0 || (Platform == 3 && (Encoding == 1 || Encoding == 10)))
            return false;
    }
    return Symbol;
}

// A single missing character fails the test. The range 0x7F-0x9F (DEL and the C1 controls) is
// skipped, so only U+0020-007E and U+00A0-00FF must be present.
bool CoversAnsi(const QRawFont& ARaw) {
    for (char32_t C = 0x20; C <= 0xFF; ++C) {
        if (C > 0x7E && C < 0xA0)
            continue;
        if (!ARaw.supportsCharacter(C))
            return false;
    }
    return true;
}

// Every style counts toward scalability and pitch, even one with no valid raw font. Only the first
// valid style decides the charset.
TFontFamilyInfo ReadFamily(const QString& AFamily) {
    TFontFamilyInfo Info;
    Info.Name = AFamily.toStdString();
    const QStringList Styles = QFontDatabase::styles(AFamily);
    bool AnyScalable = false;
    bool AllFixed = true;
    bool TrueType = false;
    std::optional<QRawFont> First;
    for (const QString& Style : Styles) {
        Info.Styles.push_back(Style.toStdString());
        AnyScalable = AnyScalable || QFontDatabase::isScalable(AFamily, Style);
        AllFixed = AllFixed && QFontDatabase::isFixedPitch(AFamily, Style);
        QFont F = QFontDatabase::font(AFamily, Style, 12);
        // The size is arbitrary here: the tables and character coverage read below do not depend
        // on it.
        F.setPixelSize(16);
        const QRawFont Raw = QRawFont::fromFont(F);
        if (!Raw.isValid())
            continue;
        if (!First)
            First = Raw;
        TrueType = TrueType || !Raw.fontTable("glyf").isEmpty() || !Raw.fontTable("CFF ").isEmpty();
    }
    // TrueType wins over the other types; a scalable family with neither a glyf nor a CFF table
    // gets type 0.
    Info.FontType = TrueType ? TRUETYPE_FONTTYPE : AnyScalable ? 0 : RASTER_FONTTYPE;
    // With no styles AllFixed would stay true vacuously, so an empty family counts as variable
    // pitch.
    Info.Pitch = AllFixed && !Styles.isEmpty() ? FIXED_PITCH : VARIABLE_PITCH;
    Info.CharSet = DEFAULT_CHARSET;
    if (First) {
        if (IsSymbolOnlyCmap(First->fontTable("cmap")))
            Info.CharSet = SYMBOL_CHARSET;
        else if (CoversAnsi(*First))
            Info.CharSet = ANSI_CHARSET;
    }
    if (Info.FontType == RASTER_FONTTYPE && !Styles.isEmpty()) {
        // The sizes from pointSizes are used as pixel sizes. Example: a 13-pixel strike with
        // ascent 11.2 and descent 3.1 gives Cell = int(14.8) = 14 and internal leading 1. With no
        // valid raw font, Cell = Pixels and the leading is 0.
        for (int Pixels : QFontDatabase::pointSizes(AFamily, Styles.front())) {
            QFont F = QFontDatabase::font(AFamily, Styles.front(), 12);
            F.setPixelSize(Pixels);
            const QRawFont Raw = QRawFont::fromFont(F);
            const int Cell = Raw.isValid() ? int(Raw.ascent() + Raw.descent() + 0.5) : Pixels;
            Info.Strikes.push_back({Cell, std::max(0, Cell - Pixels)});
        }
    }
    return Info;
}

// A DC without a Device is the screen.
const TFontTable& DeviceTable(const TDCRecord& ADC) {
    return ADC.Device ? ADC.Device->Fonts : ScreenFontTable();
}

void NotifyFontChange() {
    if (GFontChangeHandler)
        GFontChangeHandler();
}

// The enumeration's records for one family at one style and size; ACell 0 takes the face's own
// cell at a 12-pixel em.
void MakeRecords(const TFontFamilyInfo& AInfo, const std::string& AStyle, const TFontStrike* AStrike,
                 LOGFONT& ALog, TEXTMETRIC& AMetrics) {
    // Resetting zero-fills the face name, so after a copy capped at LF_FACESIZE - 1 bytes the name
    // is always NUL-terminated.
    ALog = LOGFONT();
    const size_t Length = std::min(AInfo.Name.size(), size_t(LF_FACESIZE - 1));
    std::memcpy(ALog.lfFaceName, AInfo.Name.data(), Length);
    ALog.lfCharSet = AInfo.CharSet;
    ALog.lfPitchAndFamily = AInfo.Pitch;
    ALog.lfOutPrecision = AInfo.FontType & TRUETYPE_FONTTYPE ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS;
    const QString Family = QString::fromStdString(AInfo.Name);
    const QString Style = QString::fromStdString(AStyle);
    // Weight and italic come from the database only for a style it knows. A test table's invented
    // style keeps FW_NORMAL and no italic.
    const bool Known = !AStyle.empty() && QFontDatabase::styles(Family).contains(Style);
    if (Known) {
        ALog.lfWeight = QFontDatabase::weight(Family, Style);
        ALog.lfItalic = QFontDatabase::italic(Family, Style) ? 1 : 0;
    }

    AMetrics = TEXTMETRIC();
    // A strike supplies only the cell and the leading. Otherwise a font probed at a 12-pixel em
    // (lfHeight -12) supplies the full metrics.
    if (AStrike) {
        AMetrics.tmHeight = AStrike->Cell;
        AMetrics.tmInternalLeading = AStrike->InternalLeading;
    } else {
        LOGFONT Probe = ALog;
        Probe.lfHeight = -12;
        AMetrics = MakeFontRecord(Probe)->Metrics;
    }
    // A positive lfHeight means a cell height, so passing this LOGFONT back to CreateFontIndirect
    // asks for the same cell.
    ALog.lfHeight = AMetrics.tmHeight;
    AMetrics.tmWeight = ALog.lfWeight;
    AMetrics.tmItalic = ALog.lfItalic;
    AMetrics.tmCharSet = AInfo.CharSet;
    // TMPF_FIXED_PITCH set means a variable pitch.
    AMetrics.tmPitchAndFamily =
        BYTE((AMetrics.tmPitchAndFamily & 0xF0) | (AInfo.Pitch == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH) |
             (AInfo.FontType & TRUETYPE_FONTTYPE ? TMPF_TRUETYPE | TMPF_VECTOR : 0) |
             (AInfo.FontType & DEVICE_FONTTYPE ? 0x08 : 0));
}

} // namespace

namespace detail {

int DeviceLogPixels(const TDCRecord& ADC) {
    // Devices made by CreateFontDeviceDC answer their own DPI; all other DCs answer the screen's.
    return ADC.Device ? ADC.Device->Dpi : GScreenDpi;
}

} // namespace detail

const TFontTable& ScreenFontTable() {
    if (OverrideTable())
        return *OverrideTable();
    auto& Table = DatabaseTable();
    if (!Table) {
        // Qt's runtime must exist before the font database is queried.
        EnsureQtRuntime();
        TFontTable Read;
        for (const QString& Family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(Family))
                Read.push_back(ReadFamily(Family));
        Table = std::move(Read);
    }
    return *Table;
}

// The table is replaced before the handler runs, so windows reacting to the change already see the
// new fonts.
void SetScreenFontTable(TFontTable ATable) {
    OverrideTable() = std::move(ATable);
    NotifyFontChange();
}

void ResetScreenFontTable() {
    OverrideTable().reset();
    NotifyFontChange();
}

void SetFontChangeHandler(TFontChangeHandler AHandler) {
    GFontChangeHandler = AHandler;
}

void SetScreenLogPixels(int ADpi) {
    if (ADpi > 0)
        GScreenDpi = ADpi;
}

int GetScreenLogPixels() {
    return GScreenDpi;
}

HDC CreateFontDeviceDC(TFontTable ATable, int ADpi) {
    // If GetDC cannot find the new DC, the device is dropped and the plain memory DC is returned.
    auto Device = std::make_shared<TFontDevice>();
    Device->Fonts = std::move(ATable);
    Device->Dpi = ADpi > 0 ? ADpi : 96;
    const HDC DC = CreateCompatibleDC(nullptr);
    if (TDCRecord* Record = GetDC(DC))
        Record->Device = std::move(Device);
    return DC;
}

// Returns 0 for an unknown DC or a null callback, and 0 as soon as the callback answers 0.
int EnumFontFamilies(HDC DC, const char* AFamily, FONTENUMPROC AProc, LPARAM AParam) {
    const TDCRecord* Record = GetDC(DC);
    if (!Record || !AProc)
        return 0;
    // A copy: the callback may change the table (a test swapping fonts mid-way).
    const TFontTable Table = DeviceTable(*Record);
    int Answer = 1;
    LOGFONT Log;
    TEXTMETRIC Metrics;
    for (const TFontFamilyInfo& Info : Table) {
        // Without a family, each family gives exactly one record, built from its first style and
        // first strike.
        if (!AFamily) {
            MakeRecords(Info, Info.Styles.empty() ? std::string() : Info.Styles.front(),
                        Info.Strikes.empty() ? nullptr : &Info.Strikes.front(), Log, Metrics);
            if ((Answer = AProc(&Log, &Metrics, Info.FontType, AParam)) == 0)
                return 0;
            continue;
        }
        // A name matching no family makes no call, so the result is 1.
        if (QString::fromStdString(Info.Name).compare(QString::fromUtf8(AFamily), Qt::CaseInsensitive) != 0)
            continue;
        // A family without styles still gets one pass, with an empty style, so MakeRecords keeps
        // the default weight.
        const std::vector<std::string> Styles =
            Info.Styles.empty() ? std::vector<std::string>{std::string()} : Info.Styles;
        for (const std::string& Style : Styles) {
            // A raster family with no strikes produces no records at all.
            if (Info.FontType & RASTER_FONTTYPE) {
                for (const TFontStrike& Strike : Info.Strikes) {
                    MakeRecords(Info, Style, &Strike, Log, Metrics);
                    if ((Answer = AProc(&Log, &Metrics, Info.FontType, AParam)) == 0)
                        return 0;
                }
                continue;
            }
            MakeRecords(Info, Style, nullptr, Log, Metrics);
            if ((Answer = AProc(&Log, &Metrics, Info.FontType, AParam)) == 0)
                return 0;
        }
    }
    // The last nonzero answer, or 1 when the callback was never called.
    return Answer;
}

} // namespace gdi

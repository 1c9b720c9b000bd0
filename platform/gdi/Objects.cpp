// platform/gdi/Objects.cpp: pens, brushes, stock objects and the calls common to every GDI object
#include "platform/gdi/Objects.h"

#include "platform/gdi/QtRuntime.h"
#include "platform/gdi/Records.h"

#include <QBrush>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace gdi {

namespace detail {

namespace {

// One slot per stock index up to DC_PEN; the default memory-DC bitmap takes the extra slot just
// past them, so GStock has StockCount + 1 entries. Indices no stock object is made for stay null.
constexpr int StockCount = DC_PEN + 1;
constexpr int DefaultBitmapIndex = StockCount; // the 1 x 1 monochrome bitmap of new memory DCs

std::array<HGDIOBJ, StockCount + 1> GStock{};
std::once_flag GStockOnce;

// Marking the record Stock makes DeleteObject report success without releasing the handle, so
// stock handles stay valid for the whole process.
template <class T> HGDIOBJ RegisterStock(std::shared_ptr<T> ARecord) {
    ARecord->Stock = true;
    return RegisterObject(std::move(ARecord));
}

HGDIOBJ StockBrush(COLORREF AColor, UINT AStyle, bool ADCColor = false) {
    auto B = std::make_shared<TBrushRecord>();
    B->Style = AStyle;
    B->Color = AColor;
    B->UsesDCColor = ADCColor;
    return RegisterStock(B);
}

HGDIOBJ StockPen(COLORREF AColor, int AStyle, bool ADCColor = false) {
    auto P = std::make_shared<TPenRecord>();
    P->Style = AStyle;
    P->Color = AColor;
    P->UsesDCColor = ADCColor;
    return RegisterStock(P);
}

HGDIOBJ StockFont(const char* AFace, int AHeight, int AWeight) {
    LOGFONT L;
    L.lfHeight = AHeight;
    L.lfWeight = AWeight;
    std::strncpy(L.lfFaceName, AFace, LF_FACESIZE - 1);
    return RegisterStock(MakeFontRecord(L));
}

// The Qt runtime is started first because the font records hold QFont objects, which need the
// application object.
void MakeStockObjects() {
    EnsureQtRuntime();
    GStock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID);
    GStock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), BS_SOLID);
    GStock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), BS_SOLID);
    GStock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), BS_SOLID);
    GStock[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), BS_SOLID);
    GStock[NULL_BRUSH] = StockBrush(0, BS_NULL);
    GStock[WHITE_PEN] = StockPen(RGB(255, 255, 255), PS_SOLID);
    GStock[BLACK_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID);
    GStock[NULL_PEN] = StockPen(0, PS_NULL);
    GStock[OEM_FIXED_FONT] = StockFont("Courier New", 12, FW_NORMAL);
    GStock[ANSI_FIXED_FONT] = StockFont("Courier New", 13, FW_NORMAL);
    GStock[ANSI_VAR_FONT] = StockFont("MS Shell Dlg", -11, FW_NORMAL);
    GStock[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD);
    GStock[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD);
    GStock[SYSTEM_FIXED_FONT] = StockFont("Courier New", 16, FW_NORMAL);
    GStock[DEFAULT_GUI_FONT] = StockFont("MS Shell Dlg", -11, FW_NORMAL);
    GStock[DC_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID, true);
    GStock[DC_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID, true);
    // The 1 x 1 monochrome bitmap holds one opaque black pixel; ResetState selects it into every
    // new memory DC.
    auto Mono = MakeBitmapRecord(1, 1, 1);
    Mono->Pixels[0] = 0xFF000000;
    GStock[DefaultBitmapIndex] = RegisterStock(Mono);
}

// 8 x 8 hatch cells: the line pixels of each style.
bool HatchPixel(int AHatch, int X, int Y) {
    // Each style marks the line pixels of an 8 x 8 cell: lines sit on row 7 or column 7, and
    // HS_FDIAGONAL runs from (0,0) to (7,7). For example, HS_BDIAGONAL at (2,5) is a line pixel
    // because 2 + 5 == 7. Unknown styles give an all-gap cell.
    switch (AHatch) {
    case HS_HORIZONTAL:
        return Y == 7;
    case HS_VERTICAL:
        return X == 7;
    case HS_FDIAGONAL:
        return X == Y;
    case HS_BDIAGONAL:
        return X + Y == 7;
    case HS_CROSS:
        return X == 7 || Y == 7;
    case HS_DIAGCROSS:
        return X == Y || X + Y == 7;
    default:
        return false;
    }
}

} // namespace

// Unlike GetStockObject, this also accepts DefaultBitmapIndex. call_once builds every stock object
// on the first request from any thread.
HGDIOBJ StockObject(int AIndex) {
    if (AIndex < 0 || AIndex > DefaultBitmapIndex)
        return nullptr;
    std::call_once(GStockOnce, MakeStockObjects);
    return GStock[size_t(AIndex)];
}

// The state is built apart and moved in whole, so AState never holds a mix of old and new
// selections. The shared pointers keep the selected records alive alongside their handles.
// Non-memory DCs get no bitmap.
void ResetState(TDCState& AState, bool AMemory) {
    TDCState Fresh;
    Fresh.PenHandle = StockObject(BLACK_PEN);
    Fresh.Pen = Find<TPenRecord>(Fresh.PenHandle);
    Fresh.BrushHandle = StockObject(WHITE_BRUSH);
    Fresh.Brush = Find<TBrushRecord>(Fresh.BrushHandle);
    Fresh.FontHandle = StockObject(SYSTEM_FONT);
    Fresh.Font = Find<TFontRecord>(Fresh.FontHandle);
    if (AMemory) {
        Fresh.BitmapHandle = StockObject(DefaultBitmapIndex);
        Fresh.Bitmap = Find<TBitmapRecord>(Fresh.BitmapHandle);
    }
    AState = std::move(Fresh);
}

TBrushRecord* BrushFromHandle(HBRUSH ABrush) {
    if (auto* B = Get<TBrushRecord>(ABrush))
        return B;
    // Window classes give backgrounds as a colour index + 1.
    const uintptr_t Value = reinterpret_cast<uintptr_t>(ABrush);
    // A value that is not a live brush handle is taken as a system colour index + 1. For example,
    // value 6 gives GetSysColorBrush(5). Anything above COLOR_MENUBAR + 1 yields null.
    if (Value >= 1 && Value <= uintptr_t(win::COLOR_MENUBAR) + 1)
        return Get<TBrushRecord>(GetSysColorBrush(int(Value - 1)));
    return nullptr;
}

bool ResolveBrush(const TDCRecord& DC, const TBrushRecord& ABrush, QBrush& AResult) {
    // DC_BRUSH-style records follow the DC's current SetDCBrushColor colour instead of their own.
    const COLORREF Color = ABrush.UsesDCColor ? DC.State.DCBrushColor : ABrush.Color;
    switch (ABrush.Style) {
    case BS_SOLID:
        AResult = QBrush(ToQColor(Color));
        return true;
    case BS_HATCHED: {
        // The gaps show the background colour only in opaque background mode.
        QImage Cell(8, 8, QImage::Format_ARGB32_Premultiplied);
        const uint32_t Line = ToPixel(Color);
        // In transparent mode the gaps are fully transparent premultiplied pixels (0), so whatever
        // lies underneath shows through.
        const uint32_t Gap = DC.State.BkMode == OPAQUE ? ToPixel(DC.State.BkColor) : 0;
        for (int Y = 0; Y < 8; ++Y) {
            auto* Row = reinterpret_cast<uint32_t*>(Cell.scanLine(Y));
            for (int X = 0; X < 8; ++X)
                Row[X] = HatchPixel(ABrush.Hatch, X, Y) ? Line : Gap;
        }
        AResult = QBrush(Cell);
        return true;
    }
    case BS_PATTERN: {
        if (ABrush.Pattern.isNull())
            return false;
        // Colour patterns are drawn as stored. Monochrome ones are recoloured per DC, so the
        // stored pattern is copied first.
        if (!ABrush.MonoPattern) {
            AResult = QBrush(ABrush.Pattern);
            return true;
        }
        QImage Cell = ABrush.Pattern.copy();
        const uint32_t Fore = ToPixel(DC.State.TextColor), Back = ToPixel(DC.State.BkColor);
        for (int Y = 0; Y < Cell.height(); ++Y) {
            auto* Row = reinterpret_cast<uint32_t*>(Cell.scanLine(Y));
            for (int X = 0; X < Cell.width(); ++X)
                Row[X] = (Row[X] & 0xFFFFFF) ? Back : Fore;
        }
        AResult = QBrush(Cell);
        return true;
    }
    default:
        // BS_NULL and unknown styles land here, so FillArea draws nothing for them.
        return false;
    }
}

void FillArea(const TDrawContext& AContext, const QRegion& AArea, const TBrushRecord& ABrush) {
    QBrush Brush;
    if (!ResolveBrush(*AContext.DC, ABrush, Brush))
        return;
    // An empty intersection returns before the shared painter is touched.
    const QRegion Area = AArea & AContext.Clip;
    if (Area.isEmpty())
        return;
    QPainter& P = AContext.Surface->Painter();
    // The surface's painter is shared with other drawing calls, so transform, clipping,
    // antialiasing and composition are reset explicitly. Clipping is off because the area was
    // already intersected with the clip.
    P.resetTransform();
    P.setClipping(false);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const POINT& Org = AContext.DC->State.BrushOrg;
    // Patterns and hatches are anchored at the DC's device origin plus its brush origin, so
    // adjacent fills line up.
    P.setBrushOrigin(AContext.DC->Offset + QPoint(Org.x, Org.y));
    for (const QRect& R : Area)
        P.fillRect(R, Brush);
}

} // namespace detail

using namespace detail;

namespace {

COLORREF CleanColor(COLORREF C) {
    // The top byte is dropped, so special values such as CLR_NONE become a plain RGB colour.
    return C & 0x00FFFFFF;
}

HPEN MakePen(int AStyle, int AWidth, COLORREF AColor, bool AExtended) {
    const int Kind = AStyle & PS_STYLE_MASK;
    // Style 7 and anything above PS_ALTERNATE have no meaning and are refused. The cap, join and
    // geometric bits above the style nibble pass through to the record unchanged.
    if (Kind > PS_ALTERNATE || Kind == 7)
        return nullptr;
    auto P = std::make_shared<TPenRecord>();
    P->Style = AStyle;
    // Widths of 0 or below are stored as 1.
    P->Width = std::max(AWidth, 1);
    P->Color = CleanColor(AColor);
    P->Extended = AExtended;
    return RegisterObject(std::move(P));
}

} // namespace

HPEN CreatePen(int AStyle, int AWidth, COLORREF AColor) {
    return MakePen(AStyle, AWidth, AColor, false);
}

HPEN CreatePenIndirect(const LOGPEN* ALogPen) {
    return ALogPen ? MakePen(int(ALogPen->lopnStyle), ALogPen->lopnWidth.x, ALogPen->lopnColor, false)
                   : nullptr;
}

HPEN ExtCreatePen(DWORD AStyle, DWORD AWidth, const LOGBRUSH* ABrush, DWORD AStyleCount,
                  const DWORD* AStyles) {
    (void)AStyles;
    // Only solid-brush pens with no custom dash entries are made, which is why AStyles is never
    // read.
    if (!ABrush || ABrush->lbStyle != BS_SOLID || AStyleCount != 0)
        return nullptr;
    return MakePen(int(AStyle), int(AWidth), ABrush->lbColor, true);
}

HBRUSH CreateSolidBrush(COLORREF AColor) {
    auto B = std::make_shared<TBrushRecord>();
    B->Color = CleanColor(AColor);
    return RegisterObject(std::move(B));
}

HBRUSH CreateHatchBrush(int AHatch, COLORREF AColor) {
    // Only HS_HORIZONTAL through HS_DIAGCROSS are accepted, matching the cases HatchPixel draws.
    if (AHatch < HS_HORIZONTAL || AHatch > HS_DIAGCROSS)
        return nullptr;
    auto B = std::make_shared<TBrushRecord>();
    B->Style = BS_HATCHED;
    B->Hatch = AHatch;
    B->Color = CleanColor(AColor);
    return RegisterObject(std::move(B));
}

HBRUSH CreatePatternBrush(HBITMAP ABitmap) {
    auto* Bitmap = Get<TBitmapRecord>(ABitmap);
    if (!Bitmap)
        return nullptr;
    auto B = std::make_shared<TBrushRecord>();
    B->Style = BS_PATTERN;
    B->Pattern = Bitmap->Surface->Image().copy();
    // A 1-bit source is remembered so that ResolveBrush can recolour it with the DC's text and
    // background colours.
    B->MonoPattern = Bitmap->BitsPixel == 1;
    return RegisterObject(std::move(B));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* ALogBrush) {
    if (!ALogBrush)
        return nullptr;
    switch (ALogBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(ALogBrush->lbColor);
    case BS_NULL: {
        auto B = std::make_shared<TBrushRecord>();
        B->Style = BS_NULL;
        return RegisterObject(std::move(B));
    }
    case BS_HATCHED:
        return CreateHatchBrush(int(ALogBrush->lbHatch), ALogBrush->lbColor);
    case BS_PATTERN:
        // For BS_PATTERN, lbHatch carries the bitmap handle, as LOGBRUSH documents.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(ALogBrush->lbHatch));
    default:
        return nullptr;
    }
}

HGDIOBJ GetStockObject(int AIndex) {
    // Stops at DC_PEN, so callers cannot reach the internal default bitmap slot.
    if (AIndex < 0 || AIndex > DC_PEN)
        return nullptr;
    return StockObject(AIndex);
}

BOOL DeleteObject(HGDIOBJ AObject) {
    TGdiObject* Object = GetObjectRecord(AObject);
    // DCs and image lists are refused here. Image lists are destroyed through ImageList_Destroy.
    if (!Object || Object->Kind == TObjectKind::DC || Object->Kind == TObjectKind::ImageList)
        return FALSE;
    if (Object->Stock)
        return TRUE;
    return ReleaseHandle(AObject) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ AObject) {
    TGdiObject* Object = GetObjectRecord(AObject);
    if (!Object)
        return 0;
    switch (Object->Kind) {
    case TObjectKind::Pen:
        // Extended pens report OBJ_EXTPEN, and memory DCs report OBJ_MEMDC. Image lists have no
        // object type and give 0.
        return static_cast<TPenRecord*>(Object)->Extended ? OBJ_EXTPEN : OBJ_PEN;
    case TObjectKind::Brush:
        return OBJ_BRUSH;
    case TObjectKind::Font:
        return OBJ_FONT;
    case TObjectKind::Bitmap:
        return OBJ_BITMAP;
    case TObjectKind::Region:
        return OBJ_REGION;
    case TObjectKind::DC:
        return static_cast<TDCRecord*>(Object)->Memory ? OBJ_MEMDC : OBJ_DC;
    case TObjectKind::ImageList:
        return 0;
    }
    return 0;
}

namespace {

template <class T> int CopyOut(const T& AValue, int ASize, void* ABuffer) {
    // With a null buffer this returns the size needed. A buffer too small gives 0 and is left
    // untouched.
    if (!ABuffer)
        return int(sizeof(T));
    if (ASize < int(sizeof(T)))
        return 0;
    std::memcpy(ABuffer, &AValue, sizeof(T));
    return int(sizeof(T));
}

} // namespace

int GetObject(HGDIOBJ AObject, int ASize, void* ABuffer) {
    TGdiObject* Object = GetObjectRecord(AObject);
    if (!Object)
        return 0;
    switch (Object->Kind) {
    case TObjectKind::Pen: {
        auto* P = static_cast<TPenRecord*>(Object);
        LOGPEN L;
        // Only the style nibble is reported, so cap and join bits set through ExtCreatePen do not
        // appear.
        L.lopnStyle = UINT(P->Style & PS_STYLE_MASK);
        L.lopnWidth.x = P->Width;
        L.lopnColor = P->Color;
        return CopyOut(L, ASize, ABuffer);
    }
    case TObjectKind::Brush: {
        auto* B = static_cast<TBrushRecord*>(Object);
        LOGBRUSH L;
        L.lbStyle = B->Style;
        L.lbColor = B->Color;
        L.lbHatch = uintptr_t(B->Hatch);
        return CopyOut(L, ASize, ABuffer);
    }
    case TObjectKind::Font:
        return CopyOut(static_cast<TFontRecord*>(Object)->Log, ASize, ABuffer);
    case TObjectKind::Bitmap: {
        auto* B = static_cast<TBitmapRecord*>(Object);
        DIBSECTION D;
        D.dsBm.bmWidth = B->Width;
        D.dsBm.bmHeight = B->Height;
        D.dsBm.bmBitsPixel = WORD(B->BitsPixel);
        // Monochrome rows are reported as GDI pads them (16 bits); the pixels themselves stay 32-bit.
        D.dsBm.bmWidthBytes = B->BitsPixel == 1 ? ((B->Width + 15) / 16) * 2 : B->Width * 4;
        D.dsBm.bmBits = B->Dib ? B->Pixels.get() : nullptr;
        // The full DIBSECTION is written only for a DIB with a buffer large enough. A null buffer
        // or a smaller one gets the BITMAP part, so a size query returns sizeof(BITMAP).
        if (B->Dib && ABuffer && ASize >= int(sizeof(DIBSECTION))) {
            D.dsBmih.biWidth = B->Width;
            // A negative height marks the rows as top-down, matching the in-memory order of
            // Pixels.
            D.dsBmih.biHeight = -B->Height;
            D.dsBmih.biBitCount = 32;
            D.dsBmih.biSizeImage = DWORD(B->Width) * DWORD(B->Height) * 4;
            return CopyOut(D, ASize, ABuffer);
        }
        return CopyOut(D.dsBm, ASize, ABuffer);
    }
    case TObjectKind::Region:
    case TObjectKind::DC:
    case TObjectKind::ImageList:
        return 0;
    }
    return 0;
}

} // namespace gdi

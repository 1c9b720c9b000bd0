// platform/vcl/Graphics.h
// Colours, fonts, pens, brushes, canvases and the graphic classes of the component library.
// Canvases draw through gdi; the classes here hold no Qt types, so units that only need colours
// (or declare a canvas parameter) can include this header without linking Qt.
#pragma once
#include "platform/base/SysColors.h"
#include "platform/base/Types.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// ---------------------------------------------------------------------------------------------
// Colours

// 0x00BBGGRR for plain colours; 0xFF0000xx names system colour xx.
using TColor = int32_t;

namespace detail {
constexpr TColor SystemColor(int AIndex) {
    return static_cast<TColor>(0xFF000000u | uint32_t(AIndex));
}
} // namespace detail

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clScrollBar = detail::SystemColor(win::COLOR_SCROLLBAR);
constexpr TColor clBackground = detail::SystemColor(win::COLOR_BACKGROUND);
constexpr TColor clActiveCaption = detail::SystemColor(win::COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = detail::SystemColor(win::COLOR_INACTIVECAPTION);
constexpr TColor clMenu = detail::SystemColor(win::COLOR_MENU);
constexpr TColor clWindow = detail::SystemColor(win::COLOR_WINDOW);
constexpr TColor clWindowFrame = detail::SystemColor(win::COLOR_WINDOWFRAME);
constexpr TColor clMenuText = detail::SystemColor(win::COLOR_MENUTEXT);
constexpr TColor clWindowText = detail::SystemColor(win::COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = detail::SystemColor(win::COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = detail::SystemColor(win::COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = detail::SystemColor(win::COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = detail::SystemColor(win::COLOR_APPWORKSPACE);
constexpr TColor clHighlight = detail::SystemColor(win::COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = detail::SystemColor(win::COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = detail::SystemColor(win::COLOR_BTNFACE);
constexpr TColor clBtnShadow = detail::SystemColor(win::COLOR_BTNSHADOW);
constexpr TColor clGrayText = detail::SystemColor(win::COLOR_GRAYTEXT);
constexpr TColor clBtnText = detail::SystemColor(win::COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = detail::SystemColor(win::COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = detail::SystemColor(win::COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = detail::SystemColor(win::COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = detail::SystemColor(win::COLOR_3DLIGHT);
constexpr TColor clInfoText = detail::SystemColor(win::COLOR_INFOTEXT);
constexpr TColor clInfoBk = detail::SystemColor(win::COLOR_INFOBK);
constexpr TColor clHotLight = detail::SystemColor(win::COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = detail::SystemColor(win::COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = detail::SystemColor(win::COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = detail::SystemColor(win::COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = detail::SystemColor(win::COLOR_MENUBAR);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Resolves a system colour through the current system colour table; any other value, clNone and
// clDefault included, comes back unchanged.
inline constexpr TColor ColorToRGB(TColor AColor) {
    return AColor < 0 ? static_cast<TColor>(win::GetSysColor(AColor & 0xFF)) : AColor;
}

// The type information colour properties are published with, so streaming can tell a colour
// from a plain integer and accept identifiers such as clRed.
inline const rtl::TTypeInfo* TColorTypeInfo() {
    static const rtl::TTypeInfo Info = rtl::MakeAliasTypeInfo<int32_t>("TColor");
    return &Info;
}

// Colour names for streaming (IdentToColor, ColorTypeInfo) live in Identifiers.h; the reader
// recognises colour properties by the type name "TColor", which this type information carries too.

// ---------------------------------------------------------------------------------------------
// Geometry: the component library's point and rectangle, laid out like POINT and RECT.

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int32_t AX, int32_t AY) : X(AX), Y(AY) {}
    constexpr TPoint(const win::POINT& P) : X(P.x), Y(P.y) {}
    constexpr operator win::POINT() const { return win::POINT{X, Y}; }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
    constexpr TRect(TPoint ATopLeft, TPoint ABottomRight)
        : Left(ATopLeft.X), Top(ATopLeft.Y), Right(ABottomRight.X), Bottom(ABottomRight.Y) {}
    constexpr TRect(const win::RECT& R) : Left(R.left), Top(R.top), Right(R.right), Bottom(R.bottom) {}
    constexpr operator win::RECT() const { return win::RECT{Left, Top, Right, Bottom}; }

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    constexpr bool Contains(TPoint P) const {
        return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

using TSize = win::SIZE;

constexpr TPoint Point(int32_t X, int32_t Y) {
    return {X, Y};
}
constexpr TRect Rect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
    return {ALeft, ATop, ARight, ABottom};
}
constexpr TRect Bounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}

// ---------------------------------------------------------------------------------------------
// Exceptions

RTL_EXCEPTION(EInvalidGraphic, rtl::Exception)
RTL_EXCEPTION(EInvalidGraphicOperation, rtl::Exception)
// "Cannot open file "<name>"" and "Cannot create file "<name>"".
RTL_EXCEPTION(EFOpenError, rtl::Exception)
RTL_EXCEPTION(EFCreateError, rtl::Exception)

// ---------------------------------------------------------------------------------------------
// Fonts, pens and brushes

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
RTL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = rtl::TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
RTL_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)

enum TFontQuality {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};
RTL_ENUM(TFontQuality, fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
         fqClearTypeNatural)

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
// Type information named "TFontCharset"; its first use registers the charset names below with the
// form reader's identifier maps.
const rtl::TTypeInfo* TFontCharsetTypeInfo();
// "DEFAULT_CHARSET" <-> 1 and the other charset names streaming writes.
bool IdentToCharset(std::string_view AIdent, int& ACharset);
bool CharsetToIdent(int ACharset, std::string& AIdent);

enum TPenStyle {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};
RTL_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle,
         psAlternate)

enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
RTL_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
         pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
RTL_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
         bsDiagCross)

class TBitmap;
class TCanvas;
class TGraphic;

// Font, pen and brush: each owns the gdi object it describes, made on first use and dropped on
// every change, which also fires OnChange (a canvas listens and reselects before it next draws).
class TGraphicsObject : public rtl::TPersistent {
    RTL_CLASS(TGraphicsObject, rtl::TPersistent)
public:
    TGraphicsObject() = default;
    rtl::TNotifyEvent OnChange;

protected:
    virtual void Changed();
};

class TFont : public TGraphicsObject {
    RTL_CLASS(TFont, TGraphicsObject)
public:
    TFont();
    ~TFont() override;
    void Assign(rtl::TPersistent* ASource) override;

    // The font's gdi object, created on demand and owned by the font.
    win::HFONT GetHandle();
    // Takes over a font's description (not the handle itself, which stays the caller's).
    void SetHandle(win::HFONT AValue);

    const std::string& GetName() const { return FName; }
    void SetName(const std::string& AValue);
    // Negative: the em size in pixels; positive: the cell height (ascent + descent). Clamped to
    // -MaxFontHeight..MaxFontHeight: no bitmap holds a bigger glyph.
    static constexpr int MaxFontHeight = 16384;
    int GetHeight() const { return FHeight; }
    void SetHeight(int AValue);
    // Points at PixelsPerInch; setting it sets Height to the matching negative em size, so a size
    // beyond MaxFontHeight's reads back as the largest size that fits.
    int GetSize() const;
    void SetSize(int AValue);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles AValue);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset AValue);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch AValue);
    TFontQuality GetQuality() const { return FQuality; }
    void SetQuality(TFontQuality AValue);
    // Tenths of a degree, counter-clockwise.
    int GetOrientation() const { return FOrientation; }
    void SetOrientation(int AValue);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }

protected:
    void Changed() override;

private:
    // What the handle was made from: a change that leaves it the same (a colour, or an Assign of
    // an equal font) keeps the handle, since making one reads the face's tables.
    struct THandleKey {
        std::string Name;
        int Height = 0;
        TFontStyles Style;
        TFontCharset Charset = 0;
        TFontPitch Pitch = fpDefault;
        TFontQuality Quality = fqDefault;
        int Orientation = 0;
        bool operator==(const THandleKey&) const = default;
    };
    THandleKey HandleKey() const;
    void FreeHandle();

    std::string FName = "Tahoma";
    int FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    TFontQuality FQuality = fqDefault;
    int FOrientation = 0;
    int FPixelsPerInch = 96;
    win::HFONT FHandle = nullptr;
    THandleKey FHandleKey;
    bool FHandleStale = false;
};

class TPen : public TGraphicsObject {
    RTL_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;
    ~TPen() override;
    void Assign(rtl::TPersistent* ASource) override;

    win::HPEN GetHandle();

    TColor GetColor() const { return FColor; }
    void SetColor(TColor AValue);
    int GetWidth() const { return FWidth; }
    void SetWidth(int AValue);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle AValue);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode AValue);

protected:
    void Changed() override;

private:
    void FreeHandle();

    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
    win::HPEN FHandle = nullptr;
};

class TBrush : public TGraphicsObject {
    RTL_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;
    ~TBrush() override;
    void Assign(rtl::TPersistent* ASource) override;

    win::HBRUSH GetHandle();

    TColor GetColor() const { return FColor; }
    // A colour makes a bsClear brush solid again.
    void SetColor(TColor AValue);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle AValue);
    // A pattern brush from the bitmap (referenced, not owned; copied when the handle is made).
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* AValue);

protected:
    void Changed() override;

private:
    void FreeHandle();

    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
    win::HBRUSH FHandle = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Canvas

using TCopyMode = uint32_t; // a raster operation (SRCCOPY, ...)

// Drawing on a DC with a font, pen and brush. A plain canvas wraps a DC someone else owns
// (SetHandle); descendants make their own DC on demand in CreateHandle. The font, pen and brush are
// selected into the DC lazily, before the first call that needs them after a change. Drawing
// without a DC raises EInvalidOperation "Canvas does not allow drawing".
class TCanvas : public rtl::TPersistent {
    RTL_CLASS(TCanvas, rtl::TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    win::HDC GetHandle();
    // Wraps ADC (not owned) or, with null, lets the current DC go: the objects the canvas selected
    // into it are swapped back for the ones it found there.
    void SetHandle(win::HDC ADC);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* AValue) { FFont->Assign(AValue); }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* AValue) { FPen->Assign(AValue); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* AValue) { FBrush->Assign(AValue); }

    TPoint GetPenPos();
    void SetPenPos(TPoint AValue) { MoveTo(AValue.X, AValue.Y); }
    TCopyMode GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode AValue) { FCopyMode = AValue; }
    // What can be drawn on, in logical coordinates.
    TRect GetClipRect();

    // Serialises drawing from several threads; recursive.
    void Lock();
    void Unlock();
    bool TryLock();
    int GetLockCount() const { return FLockCount; }

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& ARect) { Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
    void FillRect(const TRect& ARect);
    void FrameRect(const TRect& ARect);
    void DrawFocusRect(const TRect& ARect);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& ARect) { Ellipse(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Polygon(std::span<const TPoint> APoints);
    void Polyline(std::span<const TPoint> APoints);

    // Text at (X, Y), the top-left of its cell; the background is filled unless the brush is
    // bsClear. The pen position moves to the end of the text.
    void TextOut(int X, int Y, std::string_view AText);
    // Text at (X, Y) clipped to ARect; a solid brush fills ARect first.
    void TextRect(const TRect& ARect, int X, int Y, std::string_view AText);
    TSize TextExtent(std::string_view AText);
    int TextWidth(std::string_view AText) { return TextExtent(AText).cx; }
    int TextHeight(std::string_view AText) { return TextExtent(AText).cy; }

    // The graphic at its own size with its top-left corner at (X, Y).
    void Draw(int X, int Y, TGraphic* AGraphic);
    // The same, blended at constant opacity (255: as Draw).
    void Draw(int X, int Y, TGraphic* AGraphic, uint8_t AOpacity);
    void StretchDraw(const TRect& ARect, TGraphic* AGraphic);
    // ASource of ACanvas into ADest, stretched, with CopyMode.
    void CopyRect(const TRect& ADest, TCanvas* ACanvas, const TRect& ASource);

    // CLR_INVALID (as a TColor: -1) outside the clip.
    TColor GetPixels(int X, int Y);
    void SetPixels(int X, int Y, TColor AColor);

    // Deselects the font, pen and brush, so the next drawing call selects them afresh.
    void Refresh();

    rtl::TNotifyEvent OnChange;
    rtl::TNotifyEvent OnChanging;

protected:
    // Makes a DC when the canvas has none; the base has nothing to make one from.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();

    enum : unsigned { StateHandle = 1, StateFont = 2, StatePen = 4, StateBrush = 8 };
    // Creates the DC and selects whatever AState names that is not selected yet.
    void RequiredState(unsigned AState);
    // The DC, made on demand; raises when there is none.
    win::HDC DrawingHandle(unsigned AState);

private:
    void FontChanged(rtl::TObject* Sender);
    void PenChanged(rtl::TObject* Sender);
    void BrushChanged(rtl::TObject* Sender);
    void DeselectHandles();

    win::HDC FHandle = nullptr;
    unsigned FState = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TCopyMode FCopyMode = 0x00CC0020; // SRCCOPY
    // What the DC had selected before the canvas put its own objects there.
    win::HGDIOBJ FOldFont = nullptr;
    win::HGDIOBJ FOldPen = nullptr;
    win::HGDIOBJ FOldBrush = nullptr;
    std::recursive_mutex FLock;
    int FLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Graphics

// Anything a picture can hold: loads from and saves to files and byte buffers, draws on a canvas.
class TGraphic : public rtl::TPersistent {
    RTL_CLASS(TGraphic, rtl::TPersistent)
    friend class TCanvas;

public:
    TGraphic() = default;

    void LoadFromFile(const std::string& AFileName);
    virtual void SaveToFile(const std::string& AFileName);
    // A broken or unsupported image raises EInvalidGraphic and leaves the graphic as it was.
    virtual void LoadFromStream(std::span<const uint8_t> AData) = 0;
    virtual void SaveToStream(std::vector<uint8_t>& AData) = 0;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int AValue);
    virtual void SetHeight(int AValue);
    virtual void SetSize(int AWidth, int AHeight);
    virtual bool GetEmpty() const = 0;
    bool Empty() const { return GetEmpty(); }
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool AValue);
    bool GetModified() const { return FModified; }
    void SetModified(bool AValue);

    rtl::TNotifyEvent OnChange;

protected:
    // Draws the graphic scaled into ARect.
    virtual void Draw(TCanvas* ACanvas, const TRect& ARect) = 0;
    // Draws it at constant opacity; the base draws through a premultiplied 32-bit copy.
    virtual void DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity);
    virtual void Changed();

    bool FTransparent = false;

private:
    bool FModified = false;
};

using TGraphicClass = rtl::TClass;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
RTL_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)

enum TBitmapHandleType { bmDIB, bmDDB };
RTL_ENUM(TBitmapHandleType, bmDIB, bmDDB)

enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };
RTL_ENUM(TAlphaFormat, afIgnored, afDefined, afPremultiplied)

enum TTransparentMode { tmAuto, tmFixed };
RTL_ENUM(TTransparentMode, tmAuto, tmFixed)

// A bitmap kept as a 32-bit top-down DIB: ScanLine(0) is the first row of the memory and the rows
// follow at 4 * Width bytes. Every pixel format is held that way; formats without alpha keep every
// alpha byte at 255, and only 32-bit bitmaps (pf32bit, pfDevice) hand out scan lines. New pixels are
// transparent black in 32-bit bitmaps and opaque white in the others.
class TBitmap : public TGraphic {
    RTL_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;

    void Assign(rtl::TPersistent* ASource) override;

    // BMP (24- and 32-bit uncompressed read and written here, other BMPs read through Qt).
    void LoadFromStream(std::span<const uint8_t> AData) override;
    void SaveToStream(std::vector<uint8_t>& AData) override;
    // PNG for a ".png" name, BMP otherwise.
    void SaveToFile(const std::string& AFileName) override;
    // The pixels as PNG: 32-bit bitmaps with their alpha (premultiplied unless AlphaFormat is
    // afDefined), others opaque. For looking at what was drawn.
    void SaveToPng(const std::string& AFileName);

    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int AValue) override { SetSize(AValue, FHeight); }
    void SetHeight(int AValue) override { SetSize(FWidth, AValue); }
    // Keeps the pixels that the old and new sizes share. EOutOfResources "Out of system resources"
    // past gdi's largest bitmap (gdi::MaxBitmapPixels), the bitmap unchanged.
    void SetSize(int AWidth, int AHeight) override;
    bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }

    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat AValue);
    TBitmapHandleType GetHandleType() const { return FHandleType; }
    void SetHandleType(TBitmapHandleType AValue) { FHandleType = AValue; }
    TAlphaFormat GetAlphaFormat() const { return FAlphaFormat; }
    // Becoming afPremultiplied multiplies every colour by its alpha; leaving it divides again.
    void SetAlphaFormat(TAlphaFormat AValue);

    // Null while the bitmap is empty.
    win::HBITMAP GetHandle() const { return FHandle; }
    // Adopts a bitmap handle (owned from now on); its pixels become this bitmap's.
    void SetHandle(win::HBITMAP AValue);
    // Gives up the handle (now the caller's); the bitmap becomes empty.
    win::HBITMAP ReleaseHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    TCanvas* GetCanvas();
    // Row ARow of the pixels (B, G, R, A per pixel); EInvalidGraphic for a row outside the bitmap
    // or a bitmap that is not 32-bit.
    void* ScanLine(int ARow);
    void Dormant() {}
    void FreeImage() {}

    // The colour drawn transparent when Transparent is set: with tmAuto the bottom-left pixel's.
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor AValue);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode AValue);

    // The bitmap resource AName of module AInstance (vcl/Resources.h); EResNotFound
    // "Resource <name> not found" when the module has none, the bitmap unchanged.
    void LoadFromResourceName(win::HMODULE AInstance, std::string_view AName);

protected:
    void Draw(TCanvas* ACanvas, const TRect& ARect) override;
    void DrawTransparent(TCanvas* ACanvas, const TRect& ARect, uint8_t AOpacity) override;

private:
    friend uint32_t* BitmapPixels(TBitmap* ABitmap);
    void CanvasChanged(rtl::TObject* Sender);
    // A fresh image of the size (none for an empty size) in place of the current one.
    void NewImage(int AWidth, int AHeight);
    void FreeHandleAndCanvas();
    uint32_t* Pixels();

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TBitmapHandleType FHandleType = bmDIB;
    TAlphaFormat FAlphaFormat = afIgnored;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    win::HBITMAP FHandle = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
};

// The pixel memory of any bitmap (4 bytes per pixel, rows top-down; null when empty), for the
// graphic classes that convert from and to bitmaps whatever their pixel format.
uint32_t* BitmapPixels(TBitmap* ABitmap);

// A container for any graphic; loads by content (PNG, JPEG, BMP), falling back on the extension.
class TPicture : public rtl::TPersistent {
    RTL_CLASS(TPicture, rtl::TPersistent)
public:
    TPicture() = default;
    ~TPicture() override;

    void Assign(rtl::TPersistent* ASource) override;

    // Null when empty. Setting copies AValue into a new graphic of its class.
    TGraphic* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(TGraphic* AValue);
    // The graphic as a bitmap; a graphic of another kind is replaced by an empty bitmap.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* AValue) { SetGraphic(AValue); }

    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

    // Unknown content with an unknown extension raises EInvalidGraphic; the picture keeps its graphic.
    void LoadFromFile(const std::string& AFileName);
    void LoadFromStream(std::span<const uint8_t> AData);
    void SaveToFile(const std::string& AFileName);

    rtl::TNotifyEvent OnChange;

protected:
    void AssignTo(rtl::TPersistent* ADest) override;
    virtual void Changed();

private:
    void GraphicChanged(rtl::TObject* Sender);
    void Adopt(std::unique_ptr<TGraphic> AGraphic);

    std::unique_ptr<TGraphic> FGraphic;
};

} // namespace vcl

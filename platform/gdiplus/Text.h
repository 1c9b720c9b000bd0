// platform/gdiplus/Text.h
// Fonts and string formats. Text is laid out by Qt: a line's box is its widest advance plus a
// sixth of the em on each side, lines are the font's line spacing apart.
#pragma once
#include "platform/gdiplus/Types.h"

#include <memory>
#include <string>

class QFont;

namespace gdip {

struct TGPFontData {
    std::string Family; // the face text is drawn with
    REAL Size = 0;      // em size in Unit
    INT Style = FontStyleRegular;
    gdip::Unit Unit = UnitPixel;
};

class TGPFont {
public:
    // The font of a gdi font handle: the same face and em size (in pixels) gdi draws with.
    TGPFont(HDC DC, HFONT AFont);
    // UnitPixel, UnitWorld and UnitDisplay take AEmSize as pixels, UnitPoint as points at 96 dpi.
    // Qt draws whole pixel sizes, so the em is rounded.
    TGPFont(const std::string& AFamily, REAL AEmSize, INT AStyle = FontStyleRegular,
            gdip::Unit AUnit = UnitPoint);
    ~TGPFont();
    TGPFont(const TGPFont&);
    TGPFont& operator=(const TGPFont&) = delete;

    bool IsAvailable() const;
    REAL GetSize() const { return FData.Size; }
    INT GetStyle() const { return FData.Style; }
    gdip::Unit GetUnit() const { return FData.Unit; }
    std::string GetFamilyName() const { return FData.Family; }
    // The em in pixels, and the distance between two lines in pixels.
    REAL GetEmPixels() const;
    REAL GetHeight() const;

    const TGPFontData& GetData() const { return FData; }
    const QFont& GetQFont() const;
    // The last failure, then Ok again.
    Status GetLastStatus();

private:
    TGPFontData FData;
    std::unique_ptr<QFont> FFont;
    Status FLastStatus = Ok;
};

struct TGPStringFormatData {
    INT Flags = 0;
    LANGID Language = LANG_NEUTRAL;
    StringAlignment Alignment = StringAlignmentNear;
    StringAlignment LineAlignment = StringAlignmentNear;
    StringTrimming Trimming = StringTrimmingCharacter;
    gdip::HotkeyPrefix HotkeyPrefix = HotkeyPrefixNone;
};

class TGPStringFormat {
public:
    explicit TGPStringFormat(INT AFormatFlags = 0, LANGID ALanguage = LANG_NEUTRAL);

    Status SetFormatFlags(INT AFlags);
    INT GetFormatFlags() const { return FData.Flags; }
    // Near is the reading direction's start: the right edge for right-to-left text in a rectangle.
    Status SetAlignment(StringAlignment AAlignment);
    StringAlignment GetAlignment() const { return FData.Alignment; }
    Status SetLineAlignment(StringAlignment AAlignment);
    StringAlignment GetLineAlignment() const { return FData.LineAlignment; }
    Status SetTrimming(StringTrimming ATrimming);
    StringTrimming GetTrimming() const { return FData.Trimming; }
    // Show: '&' underlines the next character and "&&" draws one '&'; Hide drops the '&'s.
    Status SetHotkeyPrefix(gdip::HotkeyPrefix APrefix);
    gdip::HotkeyPrefix GetHotkeyPrefix() const { return FData.HotkeyPrefix; }

    const TGPStringFormatData& GetData() const { return FData; }
    Status GetLastStatus();

private:
    Status Fail(Status AStatus);

    TGPStringFormatData FData;
    Status FLastStatus = Ok;
};

} // namespace gdip

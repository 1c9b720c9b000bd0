// orvanta/ovTextLayout.cpp
// Text and glyph layout: aligned, fitted and tabbed text, the glyph-and-caption layout of buttons
// and their painters (with or without glow), focus rectangles and the small vector glyphs.
#include "orvanta/ovTextLayout.h"

#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace orvanta {

using namespace vcl;
using namespace detail;

// DrawDropDownArrow reads this flag to draw the Windows 10 arrow under any custom style.
bool Win10ArrowInCustomStyles = false;

namespace detail {
// CanvasDrawText draws all of its text through this pointer, so replacing it redirects every
// DrawText call in this module.
TDrawTextFn DrawTextFn = [](win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat) {
    return gdi::DrawText(DC, AText, ACount, ARect, AFormat);
};

// DrawText on the canvas with its font, font colour and brush (clear brush: transparent).
int CanvasDrawText(TCanvas* ACanvas, const std::string& AText, TRect& ARect, win::UINT AFlags) {
    const win::HDC DC = ACanvas->GetHandle();
    TFont* Font = ACanvas->GetFont();
    // Font, text colour, background mode and background colour are set from the canvas and
    // restored in reverse order afterwards, so the DC leaves in the state it came in.
    const win::HGDIOBJ OldFont = gdi::SelectObject(DC, Font->GetHandle());
    const win::COLORREF OldColor = gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Font->GetColor())));
    const bool Clear = ACanvas->GetBrush()->GetStyle() == bsClear;
    // A clear brush makes the text transparent; any other brush style fills behind the glyphs with
    // the brush colour.
    const int OldMode = gdi::SetBkMode(DC, Clear ? gdi::TRANSPARENT : gdi::OPAQUE);
    const win::COLORREF OldBk =
        gdi::SetBkColor(DC, win::COLORREF(ColorToRGB(ACanvas->GetBrush()->GetColor())));
    // Room for DT_MODIFYSTRING's "...".
    std::vector<char> Buffer(AText.size() + 5, '\0');
    // The bytes after the text stay zero, so the buffer is terminated. The count passed below is
    // still the text's length only.
    std::memcpy(Buffer.data(), AText.data(), AText.size());
    win::RECT Rc = ARect;
    const int Height = detail::DrawTextFn(DC, Buffer.data(), int(AText.size()), &Rc, AFlags);
    gdi::SetBkColor(DC, OldBk);
    gdi::SetBkMode(DC, OldMode);
    gdi::SetTextColor(DC, OldColor);
    gdi::SelectObject(DC, OldFont);
    // ARect receives the rectangle DrawText leaves. With DT_CALCRECT, that is the measured size.
    ARect = Rc;
    return Height;
}

void DrawTextIn(TCanvas* ACanvas, const std::string& AText, TRect ARect, win::UINT AFlags) {
    // ARect is a copy, so the caller's rectangle is not changed.
    CanvasDrawText(ACanvas, AText, ARect, AFlags);
}

TRect MeasureText(TCanvas* ACanvas, const std::string& AText, TRect ARect, win::UINT AFlags) {
    // Measuring starts from ARect, so word-breaking flags wrap at ARect's width and the returned
    // rectangle holds the wrapped size.
    CanvasDrawText(ACanvas, AText, ARect, AFlags | gdi::DT_CALCRECT);
    return ARect;
}

// A pen of width 1 in AColor for the glyph routines.
void GlyphPen(TCanvas* ACanvas, TColor AColor) {
    ACanvas->GetPen()->SetStyle(psSolid);
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetPen()->SetMode(pmCopy);
    ACanvas->GetPen()->SetColor(AColor);
}
} // namespace detail

namespace {

using win::UINT;

UINT AlignmentFlag(TAlignment A) {
    // DT_LEFT is zero, so left alignment adds no flag.
    return A == taRightJustify ? gdi::DT_RIGHT : A == taCenter ? gdi::DT_CENTER : 0;
}

// Where each UTF-8 character of S ends, in bytes.
std::vector<size_t> CharacterEnds(std::string_view S) {
    std::vector<size_t> Result;
    for (size_t I = 0; I < S.size();) {
        size_t N = 1;
        // UTF-8 continuation bytes, of the form 10xxxxxx, join the character before them. Example:
        // "a" followed by C3 A9 gives ends {1, 3}.
        while (I + N < S.size() && (uint8_t(S[I + N]) & 0xC0) == 0x80)
            ++N;
        I += N;
        Result.push_back(I);
    }
    return Result;
}

// The first ACount characters of S, whose character ends AEnds gives.
std::string_view FirstCharacters(std::string_view S, const std::vector<size_t>& AEnds, size_t ACount) {
    // A count of 0 gives the empty prefix, and ACount must not exceed AEnds' size.
    return S.substr(0, ACount ? AEnds[ACount - 1] : 0);
}

// The largest K in 0..AMax for which AFits(K) holds, where AFits(K) asks about the first K
// characters and a prefix that does not fit has no longer one that does (text only grows). Short
// prefixes are tried first, so a caption of a million characters costs what its fitting part costs.
template <class TFits> size_t LongestFitting(size_t AMax, const TFits& AFits) {
    // Probes of 16, 32, 64 and so on run until one fails or AMax is reached, then the gap is
    // bisected. Example: AMax 100 with 40 fitting tries 16 and 32 (fit), then 64 (fails), and
    // bisects to 40.
    size_t Lo = 0, Hi = AMax;
    for (size_t Probe = 16;; Probe *= 2) {
        // When the probe reaches AMax, the whole length is tried once. If that fails, Hi stays
        // AMax and the bisection runs from the last fitting probe, or from 0.
        if (Probe >= AMax) {
            if (AFits(AMax))
                return AMax;
            break;
        }
        if (!AFits(Probe)) {
            Hi = Probe;
            break;
        }
        Lo = Probe;
    }
    // The loop keeps Lo fitting, or 0, and Hi not fitting. AFits(0) is never asked, so 0 is
    // returned when even one character fails.
    while (Hi - Lo > 1) {
        const size_t Mid = Lo + (Hi - Lo) / 2;
        (AFits(Mid) ? Lo : Hi) = Mid;
    }
    return Lo;
}

void SetPixel(TCanvas* ACanvas, int X, int Y, TColor AColor) {
    ACanvas->SetPixels(X, Y, AColor);
}

// The text with a blank before each character that would make its word wider than ARect, so that
// word breaking can break there. Each such blank starts a row, and words are laid out as word
// breaking lays them out; once twice the rows that ARect shows are filled (room for measuring
// words alone and in their line to differ), the rest cannot show and is left out.
std::string CharWrapped(TCanvas* ACanvas, const std::string& AText, const TRect& ARect) {
    const int Width = ARect.Width();
    const int RowsShown = std::max(ARect.Height(), 0) / std::max(ACanvas->TextHeight("Wq"), 1) + 1;
    const int Blank = ACanvas->TextWidth(" ");
    std::string Text;
    int Rows = 1, RowWidth = 0;
    bool RowEmpty = true;
    for (size_t I = 0; I < AText.size() && Rows <= 2 * RowsShown;) {
        // Existing blanks are copied as they are and leave the row count alone, just as word
        // breaking may absorb them.
        if (AText[I] == ' ') {
            Text += ' ';
            ++I;
            continue;
        }
        size_t End = AText.find(' ', I);
        if (End == std::string::npos)
            End = AText.size();
        std::string_view Word = std::string_view(AText).substr(I, End - I);
        I = End;
        // An over-long word becomes runs of the most characters that fit, at least one each.
        bool FirstRun = true;
        while (!Word.empty()) {
            const std::vector<size_t> Ends = CharacterEnds(Word);
            // At least one character is taken even when none fits, so every pass shortens Word and
            // the loop ends.
            const size_t Count = std::max<size_t>(
                1, LongestFitting(Ends.size(), [&](size_t K) {
                    return ACanvas->TextWidth(FirstCharacters(Word, Ends, K)) <= Width;
                }));
            const std::string_view Run = Word.substr(0, Ends[Count - 1]);
            const int RunWidth = ACanvas->TextWidth(Run);
            // Every run after the first goes onto a new row behind an inserted blank. A first run
            // that cannot follow the row's content plus a blank moves to a new row, as word
            // breaking would move it.
            if (!FirstRun) {
                Text += ' ';
                ++Rows;
                RowWidth = 0;
                RowEmpty = true;
            } else if (!RowEmpty && RowWidth + Blank + RunWidth > Width) {
                ++Rows;
                RowWidth = 0;
                RowEmpty = true;
            }
            // A blank counts toward the row's width only between runs on the same row.
            RowWidth += (RowEmpty ? 0 : Blank) + RunWidth;
            RowEmpty = false;
            Text += Run;
            Word.remove_prefix(Run.size());
            FirstRun = false;
        }
    }
    return Text;
}

} // namespace

// In right-to-left text, left and right swap. DT_RIGHT is dropped, plain left gains DT_RIGHT,
// centred text stays centred, and DT_RTLREADING is added in every case.
UINT AdjustBiDiTextFlags(UINT AFlags, bool ARightToLeft) {
    if (!ARightToLeft)
        return AFlags;
    if (AFlags & gdi::DT_RIGHT)
        AFlags &= ~gdi::DT_RIGHT;
    else if (!(AFlags & gdi::DT_CENTER))
        AFlags |= gdi::DT_RIGHT;
    return AFlags | gdi::DT_RTLREADING;
}

// Empty text draws nothing. Text is centred vertically on one line and not clipped to ARect.
void DrawVCenteredText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ARightToLeft,
                       bool ANoPrefix) {
    if (AText.empty())
        return;
    UINT Flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOCLIP;
    if (ANoPrefix)
        Flags |= gdi::DT_NOPREFIX;
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

// Word-wrapped text is not clipped, and ampersands show as written.
void DrawWordWrapText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, TAlignment AAlignment,
                      bool ARightToLeft) {
    if (AText.empty())
        return;
    const UINT Flags =
        gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_NOCLIP | gdi::DT_NOPREFIX | AlignmentFlag(AAlignment);
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

// With AEndEllipsis, text too wide for ARect ends in "..." instead of running past it.
void DrawAlignedText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, TAlignment AAlignment,
                     bool ARightToLeft, bool AEndEllipsis) {
    if (AText.empty())
        return;
    UINT Flags =
        gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_NOCLIP | AlignmentFlag(AAlignment);
    if (AEndEllipsis)
        Flags |= gdi::DT_END_ELLIPSIS;
    DrawTextIn(ACanvas, AText, ARect, AdjustBiDiTextFlags(Flags, ARightToLeft));
}

// If every character fits, AText is left unchanged. Otherwise the longest prefix that still fits
// with "..." is kept. When none fits, AText becomes just "...", even if that is wider than
// AMaxWidth.
void CutTextToWidth(TCanvas* ACanvas, std::string& AText, int AMaxWidth) {
    const std::vector<size_t> Ends = CharacterEnds(AText);
    const auto Prefix = [&](size_t ACount) { return FirstCharacters(AText, Ends, ACount); };
    const size_t Whole = LongestFitting(
        Ends.size(), [&](size_t K) { return ACanvas->TextWidth(Prefix(K)) <= AMaxWidth; });
    if (Whole == Ends.size())
        return;
    // Only prefixes shorter than Whole are tried, because appending "..." can only widen a prefix.
    const size_t Kept = LongestFitting(Whole, [&](size_t K) {
        return ACanvas->TextWidth(std::string(Prefix(K)) + "...") <= AMaxWidth;
    });
    AText.resize(Prefix(Kept).size());
    AText += "...";
}

// Text that fits on one line is drawn that way. Otherwise it is word-wrapped if the wrapped block
// fits both width and height. Failing both, it is drawn on one line with an end ellipsis in
// CanvasDrawText's copy, and AText is not touched.
void DrawFittedText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect) {
    if (AText.empty())
        return;
    const auto Fits = [&](UINT AFlags) {
        const TRect M = MeasureText(ACanvas, AText, ARect, AFlags);
        return M.Width() <= ARect.Width() && M.Height() <= ARect.Height();
    };
    const UINT Single = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    const UINT Wrapped = gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
    if (Fits(Single))
        DrawTextIn(ACanvas, AText, ARect, Single);
    else if (Fits(Wrapped))
        DrawTextIn(ACanvas, AText, ARect, Wrapped);
    else
        DrawTextIn(ACanvas, AText, ARect, Single | gdi::DT_END_ELLIPSIS | gdi::DT_MODIFYSTRING);
}

// With ACharWrap, CharWrapped inserts break points inside long words first. Otherwise the longest
// prefix whose wrapped block fits ARect is found, and "..." is added when characters had to be
// cut, as CutTextToWidth does for one line.
void DrawFittedWrapText(TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ACharWrap) {
    if (AText.empty())
        return;
    const UINT Flags = gdi::DT_WORDBREAK | gdi::DT_CENTER | gdi::DT_NOPREFIX;
    if (ACharWrap) {
        DrawTextIn(ACanvas, CharWrapped(ACanvas, AText, ARect), ARect, Flags);
        return;
    }
    const auto Fits = [&](std::string_view S) {
        const TRect M = MeasureText(ACanvas, std::string(S), ARect, Flags);
        return M.Width() <= ARect.Width() && M.Height() <= ARect.Height();
    };
    const std::vector<size_t> Ends = CharacterEnds(AText);
    const auto Prefix = [&](size_t ACount) { return FirstCharacters(AText, Ends, ACount); };
    const size_t Whole = LongestFitting(Ends.size(), [&](size_t K) { return Fits(Prefix(K)); });
    if (Whole == Ends.size()) {
        DrawTextIn(ACanvas, AText, ARect, Flags);
        return;
    }
    const size_t Kept = LongestFitting(Whole, [&](size_t K) { return Fits(std::string(Prefix(K)) + "..."); });
    DrawTextIn(ACanvas, std::string(Prefix(Kept)) + "...", ARect, Flags);
}

// Only non-empty runs of ASCII digits convert. Signs, spaces and values above 2147483647 all give
// 0. The check after each digit keeps the 64-bit sum from overflowing.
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
    // At most 10 tab stops are read. Entries that are not plain digits become stops at 0.
    int Tabs[10] = {};
    int Count = 0;
    if (ATabs)
        for (; Count < std::min(ATabs->Count(), 10); ++Count)
            Tabs[Count] = StrToIntIfDigits(ATabs->Strings(Count));
    // Y centres the text's height in ARect.
    const int Y = (ARect.Top + ARect.Bottom) / 2 - ACanvas->TextHeight(AText) / 2;
    const win::HDC DC = ACanvas->GetHandle();
    TFont* Font = ACanvas->GetFont();
    const win::HGDIOBJ OldFont = gdi::SelectObject(DC, Font->GetHandle());
    const win::COLORREF OldColor = gdi::SetTextColor(DC, win::COLORREF(ColorToRGB(Font->GetColor())));
    const int OldMode =
        gdi::SetBkMode(DC, ACanvas->GetBrush()->GetStyle() == bsClear ? gdi::TRANSPARENT : gdi::OPAQUE);
    // Text starts 2 pixels past ARect.Left plus AOffset, and the tab origin is 0. Only font,
    // colour and mode are set here, so an opaque brush fills with the DC's current background
    // colour.
    gdi::TabbedTextOut(DC, ARect.Left + AOffset + 2, Y, AText.c_str(), int(AText.size()), Count, Tabs, 0);
    gdi::SetBkMode(DC, OldMode);
    gdi::SetTextColor(DC, OldColor);
    gdi::SelectObject(DC, OldFont);
}

void CalcGlyphTextLayout(TButtonLayout ALayout, const TRect& ARect, int AGlyphWidth, int AGlyphHeight,
                         int ATextWidth, int ATextHeight, int ASpacing, int AMargin, int& ATextLeft,
                         int& ATextTop, int& AGlyphLeft, int& AGlyphTop) {
    // With no glyph there is no spacing, so the text alone is centred or placed at the margin.
    if (AGlyphWidth == 0)
        ASpacing = 0;
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int W = AGlyphWidth + ASpacing + ATextWidth;
    const int H = AGlyphHeight + ASpacing + ATextHeight;
    const bool Horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
    // A margin of -1 means "centre glyph and text as one block". When the text makes that block
    // longer than the rect in the layout direction, the margin falls back to 0.
    if (AMargin == -1 && ATextWidth > 0 && (Horizontal ? W > ARect.Width() : H > ARect.Height()))
        AMargin = 0;
    if (AMargin == -1) {
        switch (ALayout) {
        case blGlyphLeft:
            // Example: a rect 0..100, glyph 16, spacing 4 and text 60 give W = 80, so the glyph
            // sits at 10 and the text at 50 + 40 - 60 = 30.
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
    switch (ALayout) {
    case blGlyphLeft:
        AGlyphLeft = ARect.Left + AMargin;
        ATextLeft = AGlyphLeft + AGlyphWidth + ASpacing;
        // A spacing below -100 centres the text in the room right of the glyph. Example: rect
        // 0..100, margin 4, glyph 16 and text 40 give G = 20 and text at 20 + 40 - 20 = 40.
        if (ASpacing < -100) {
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
    // The axis across the layout is always centred, for both glyph and text.
    if (Horizontal) {
        AGlyphTop = CY - AGlyphHeight / 2;
        ATextTop = CY - ATextHeight / 2;
    } else {
        AGlyphLeft = CX - AGlyphWidth / 2;
        ATextLeft = CX - ATextWidth / 2;
    }
}

namespace {

void DrawGlyph(TCanvas* ACanvas, int X, int Y, TCustomImageList* AImages, int AIndex, bool AEnabled) {
    // Images from a shared list are drawn straight from its handle, blended when disabled.
    // Disabled images from a list of class TVirtualImageList are drawn at alpha 80. Everything
    // else uses the list's own Draw.
    if (AImages->GetShareImages()) {
        gdi::ImageList_DrawEx(AImages->GetHandle(), AIndex, ACanvas->GetHandle(), X, Y, 0, 0, gdi::CLR_NONE,
                              gdi::CLR_NONE, AEnabled ? gdi::ILD_NORMAL : gdi::ILD_BLEND25);
    } else if (!AEnabled && AImages->ClassName() == "TVirtualImageList") {
        DrawImageListImageAlpha(ACanvas, X, Y, AImages, AIndex, 80);
    } else {
        AImages->Draw(ACanvas, X, Y, AIndex, AEnabled);
    }
}

void FillSolid(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    // Empty rectangles are skipped. A solid brush is created for each call and deleted after the
    // fill.
    if (ARect.IsEmpty())
        return;
    const win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(ColorToRGB(AColor)));
    const win::RECT Rc = ARect;
    gdi::FillRect(ACanvas->GetHandle(), &Rc, Brush);
    gdi::DeleteObject(Brush);
}

// The buffer members are references, so the glow painters work on the caller's buffers, which
// outlive the call.
struct TGlowArgs {
    std::unique_ptr<vcl::TBitmap>& TextBuffer;
    std::unique_ptr<vcl::TBitmap>& ImageBuffer;
    bool Recreate;
    const TovGlowTextParams& Params;
    bool GlowImage;
};

// The shared steps of the image-and-caption painters; AGlow draws the caption (and, when asked,
// the glyph) with a glow.
void ImageAndText(TCanvas* ACanvas, const TovImageTextParams& A, bool AHorz, const TGlowArgs* AGlow) {
    // The caption is measured in the room left after the glyph, then placed by
    // CalcGlyphTextLayout. The caption is drawn, then the glyph, then the focus rectangle and
    // underline.
    const TRect& ARect = A.Rect;
    const int AMargin = A.Margin;
    int ASpacing = A.Spacing;
    const TButtonLayout ALayout = A.Layout;
    const std::string& ACaption = A.Caption;
    const int AImageIndex = A.ImageIndex;
    TCustomImageList* AImages = A.Images;
    const double Scale = AtLeastOne(A.ScaleFactor);
    const bool HasGlyph = ImageIndexValid(AImages, AImageIndex);
    const int GW = HasGlyph ? AImages->GetWidth() : 0;
    const int GH = HasGlyph ? AImages->GetHeight() : 0;
    // No glyph means no spacing, both in the measure below and in the layout.
    if (!HasGlyph)
        ASpacing = 0;
    const bool Horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
    UINT Extra = 0;
    if (A.NoPrefix)
        Extra |= gdi::DT_NOPREFIX;
    if (A.WordWrap)
        Extra |= gdi::DT_WORDBREAK;
    int TW = 0, TH = 0;
    if (!ACaption.empty()) {
        // Side layouts take the glyph, the spacing and any non-negative margin off the measuring
        // width. Top and bottom layouts take the glyph and the spacing off the height.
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
    // A clear brush makes CanvasDrawText draw the caption transparently over whatever is already
    // there.
    ACanvas->GetBrush()->SetStyle(bsClear);
    TRect Box(TL, TT, TL + TW, TT + TH);
    if (!ACaption.empty()) {
        UINT Flags;
        // The horizontal variant does not centre text inside its box. Ellipsis trimming applies
        // only without glow, with ShowEllipsis set, and for side layouts. The box is then cut at
        // the rect's right edge and kept 4 pixels clear of the glyph.
        if (AHorz) {
            Flags = gdi::DT_NOCLIP | gdi::DT_VCENTER | Extra;
            if (!AGlow)
                Flags |= gdi::DT_EXPANDTABS;
            if (!AGlow && A.ShowEllipsis && Horizontal) {
                Box.Right = std::min(Box.Right, ARect.Right);
                Flags |= gdi::DT_END_ELLIPSIS;
                if (HasGlyph && ALayout == blGlyphLeft)
                    Box.Left = std::max(Box.Left, GL + GW + 4);
                else if (HasGlyph)
                    Box.Right = std::min(Box.Right, GL - 4);
            }
        } else {
            // The other variant centres the text both ways inside its measured box.
            Flags = gdi::DT_NOCLIP | gdi::DT_EXPANDTABS | gdi::DT_CENTER | gdi::DT_VCENTER | Extra;
        }
        Flags = AdjustBiDiTextFlags(Flags, A.RightToLeft);
        if (AGlow)
            DrawGlowText(AGlow->TextBuffer, AGlow->Recreate, ACanvas, Box, ACaption, Flags, AGlow->Params,
                         false, false);
        else
            DrawTextIn(ACanvas, ACaption, Box, Flags);
        // The focus rectangle sits 2 pixels outside the caption box. With no caption, it frames
        // the glyph instead.
        if (A.Focused)
            DrawScaledFocusRect(ACanvas, TRect(Box.Left - 2, Box.Top - 2, Box.Right + 2, Box.Bottom + 2),
                                Scale);
    }
    if (HasGlyph) {
        if (AGlow && AGlow->GlowImage)
            DrawImageGlow(AGlow->ImageBuffer, AGlow->Recreate, ACanvas, GL, GT, AImages, AImageIndex,
                          AGlow->Params);
        else
            DrawGlyph(ACanvas, GL, GT, AImages, AImageIndex, A.Enabled);
        if (ACaption.empty() && A.Focused)
            DrawScaledFocusRect(ACanvas, TRect(GL - 2, GT - 2, GL + GW + 2, GT + GH + 2), Scale);
    }
    if (A.Underline) {
        // Underline thickness grows with the scale: Scale 1 gives 3 rows and Scale 1.5 gives 4. It
        // goes under the glyph, else under the caption, else fills an inset of the whole rect.
        const int Lines = int(rtl::Trunc(2 * Scale)) + 1;
        if (HasGlyph)
            FillSolid(ACanvas, TRect(GL, GT + GH, GL + GW, GT + GH + Lines), A.UnderlineColor);
        else if (!ACaption.empty())
            FillSolid(ACanvas, TRect(Box.Left, Box.Bottom, Box.Right, Box.Bottom + Lines), A.UnderlineColor);
        else
            FillSolid(ACanvas, TRect(ARect.Left + 4, ARect.Top + 4, ARect.Right - 2, ARect.Bottom - 4),
                      A.UnderlineColor);
    }
}

} // namespace

void DrawImageAndText(TCanvas* ACanvas, const TovImageTextParams& AParams) {
    ImageAndText(ACanvas, AParams, false, nullptr);
}

void DrawImageAndTextHorz(TCanvas* ACanvas, const TovImageTextParams& AParams) {
    ImageAndText(ACanvas, AParams, true, nullptr);
}

void DrawImageAndTextGlow(std::unique_ptr<vcl::TBitmap>& ATextBuffer,
                          std::unique_ptr<vcl::TBitmap>& AImageBuffer, bool ARecreate, TCanvas* ACanvas,
                          const TovImageTextParams& AParams, const TovGlowTextParams& AGlow,
                          bool AGlowImage) {
    const TGlowArgs Glow{ATextBuffer, AImageBuffer, ARecreate, AGlow, AGlowImage};
    ImageAndText(ACanvas, AParams, false, &Glow);
}

void DrawImageAndTextGlowHorz(std::unique_ptr<vcl::TBitmap>& ATextBuffer,
                              std::unique_ptr<vcl::TBitmap>& AImageBuffer, bool ARecreate, TCanvas* ACanvas,
                              const TovImageTextParams& AParams, const TovGlowTextParams& AGlow,
                              bool AGlowImage) {
    const TGlowArgs Glow{ATextBuffer, AImageBuffer, ARecreate, AGlow, AGlowImage};
    ImageAndText(ACanvas, AParams, true, &Glow);
}

void DrawScaledFocusRect(TCanvas* ACanvas, const TRect& ARect, double AScaleFactor) {
    // The focus dots take the canvas's current font colour.
    DrawScaledFocusRectColor(ACanvas, ARect, ACanvas->GetFont()->GetColor(), AScaleFactor);
}

void DrawScaledFocusRectColor(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    int L = ARect.Left, T = ARect.Top, Rt = ARect.Right - 1, B = ARect.Bottom - 1;
    // Small scales draw one ring of dots. Scales of 1.5 or more draw a second ring one pixel
    // inside the first. Rings stop once they collapse.
    const int Rings = AtLeastOne(AScaleFactor) < 1.5 ? 1 : 2;
    for (int Ring = 0; Ring < Rings && Rt >= L && B >= T; ++Ring) {
        // Clockwise from the top-left corner, each pixel once.
        std::vector<TPoint> Walk;
        // The walk covers the top row, then the right column, the bottom row and the left column.
        // The guards keep a one-row or one-column rectangle from repeating pixels.
        for (int X = L; X <= Rt; ++X)
            Walk.push_back({X, T});
        for (int Y = T + 1; Y <= B; ++Y)
            Walk.push_back({Rt, Y});
        if (B > T)
            for (int X = Rt - 1; X >= L; --X)
                Walk.push_back({X, B});
        if (Rt > L)
            for (int Y = B - 1; Y > T; --Y)
                Walk.push_back({L, Y});
        // The starting phase depends on the rectangle's span. Example: a 3 by 3 ring has both
        // spans even, so the walk starts off, lighting the four edge midpoints and leaving the
        // corners dark.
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

void DrawDottedLine(TCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor) {
    // Every other pixel is lit from the start point toward the end, and the end is excluded. Lines
    // that are neither horizontal nor vertical draw nothing.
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

// Two strokes from the apex, each leaving out its end point.
void Strokes(TCanvas* ACanvas, TPoint AApex, TPoint AEnd1, TPoint AEnd2) {
    Line(ACanvas, AApex.X, AApex.Y, AEnd1.X, AEnd1.Y);
    Line(ACanvas, AApex.X, AApex.Y, AEnd2.X, AEnd2.Y);
}

} // namespace

void DrawDropDownArrow(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    GlyphPen(ACanvas, AColor);
    // The Windows 10 chevron is used on Windows 10 and later without a custom style, or under a
    // custom style with a Windows style name or the global flag set. The first stroke is one pixel
    // shorter at each end, and each further stroke sits one row lower to thicken the chevron.
    if ((IsWindows10OrLater() && !IsCustomStyle()) ||
        (IsCustomStyle() && (IsWindowsStyleName() || Win10ArrowInCustomStyles))) {
        const int A = R(5 * S), D = R(2 * S);
        for (int I = 0; I < R(S + 1); ++I) {
            const TPoint Apex{CX, CY + D + I - 1};
            if (I == 0)
                Strokes(ACanvas, Apex, {CX - A + 1, Apex.Y - A + 1}, {CX + A - 1, Apex.Y - A + 1});
            else
                Strokes(ACanvas, Apex, {CX - A, Apex.Y - A}, {CX + A, Apex.Y - A});
        }
    } else if (!IsWindows8() || IsCustomStyle()) {
        // Other systems, and custom styles without the chevron, get a filled triangle. Its rows
        // narrow downward from the widest at the top to a single pixel at the bottom.
        if (S != 1)
            S += 0.1;
        const int C = R(2 * S);
        for (int N = R(3 * S); N >= 0; --N)
            Line(ACanvas, CX - N, CY + C - N, CX + N + 1, CY + C - N);
    } else {
        // Windows 8 without a custom style gets a thicker chevron with shorter arms.
        const int A = R(4 * S);
        for (int I = 0; I < R(3 * S); ++I) {
            const TPoint Apex{CX, CY + R(2 * S) + I - 1};
            Strokes(ACanvas, Apex, {CX - A, Apex.Y - A}, {CX + A, Apex.Y - A});
        }
    }
}

void DrawDownChevron(TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int B = R(4 * S);
    GlyphPen(ACanvas, AColor);
    // The strokes follow the Windows 10 arrow's scheme: a shortened first stroke, then full
    // strokes one row lower each.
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
    // A fractional part of one half or more rounds the scale up. Example: 1.5 becomes 2, while
    // 1.25 is kept.
    if (S - std::floor(S) >= 0.5)
        S = std::floor(S) + 1;
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int Tip = R(2 * S);
    const int Count = R(2 * S + 1) + 1;
    GlyphPen(ACanvas, AColor);
    // Each line grows one pixel on each side, starting from a single-pixel tip at Tip from the
    // centre. An unknown AKind draws nothing.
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
        default:
            return;
        }
    }
}

void DrawChevronArrow(TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    const int E = R(4 * S);
    const win::HDC DC = ACanvas->GetHandle();
    // The stock DC pen is selected and coloured directly, and both the pen and its colour are
    // restored afterwards.
    const win::HGDIOBJ OldPen = gdi::SelectObject(DC, gdi::GetStockObject(gdi::DC_PEN));
    const win::COLORREF OldColor = gdi::SetDCPenColor(DC, win::COLORREF(ColorToRGB(AColor)));
    for (int K = 0; K < int(rtl::Trunc(S + 1)); ++K) {
        // AKind 1 puts the apex right of centre with its arms going left, so the chevron points
        // right. Any other kind points left. Each further stroke sits one pixel left of the one
        // before.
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

void DrawTreeExpandGlyph(TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor AEdgeColor, int AKind,
                         double AScaleFactor, bool AModern) {
    double S = AtLeastOne(AScaleFactor);
    const int CX = CenterX(ARect), CY = CenterY(ARect);
    if (AModern || IsWindows10OrLater()) {
        // Scales above 1.5 are reduced by 0.5, though not below 1.5. Example: 2 becomes 1.5 and 3
        // becomes 2.5.
        if (S > 1.5)
            S = std::max(1.5, S - 0.5);
        const int Arm = R(5 * S);
        GlyphPen(ACanvas, AColor);
        for (int I = 0; I < R(3 * S); ++I) {
            // The first stroke ends one pixel short at both ends.
            const int Short = I == 0 ? 1 : 0;
            // AKind 1 draws a right-pointing chevron; any other kind draws one pointing down.
            if (AKind == 1) {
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
    // The classic style draws filled triangles. The outermost line takes the edge colour, and both
    // end pixels of every other line do too, which outlines the shape.
    if (S != 1)
        S += 0.1;
    if (AKind == 1) {
        const int N = R(3 * S + 1);
        for (int I = N; I >= 0; --I) {
            const int X = CX + R(2 * S) - I;
            GlyphPen(ACanvas, I == N ? AEdgeColor : AColor);
            Line(ACanvas, X, CY - I, X, CY + I + 1);
            if (I != N) {
                SetPixel(ACanvas, X, CY - I, AEdgeColor);
                SetPixel(ACanvas, X, CY + I, AEdgeColor);
            }
        }
    } else {
        // The rows are right-aligned at End and grow by one pixel per row downward, so the widest,
        // edge-coloured row is at the bottom. Row 0 is skipped.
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

void DrawButtonBox(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFill, TColor AFrame,
                   TColor AGlyph, TColor ATopLine, double AScaleFactor) {
    const double S = AtLeastOne(AScaleFactor);
    // The box is drawn in its own bitmap of odd size, so the bars have an exact centre row and
    // column.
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
    // Passing clNone leaves out the highlight line under the top edge.
    if (ATopLine != clNone)
        FillSolid(C, TRect(1, 1, Size - 1, 2), ATopLine);
    const int M = Size / 2;
    // The bars are 3 pixels thick at a scale of 2 or more, otherwise 1. They stay 2 pixels inside
    // the frame. Only the horizontal bar is drawn when expanded, giving a minus; otherwise a plus.
    const int Half = S >= 2 ? 1 : 0;
    FillSolid(C, TRect(2, M - Half, Size - 2, M + Half + 1), AGlyph);
    if (!AExpanded)
        FillSolid(C, TRect(M - Half, 2, M + Half + 1, Size - 2), AGlyph);
    // The box is centred on ARect, shifted one pixel down.
    ACanvas->Draw(CenterX(ARect) - M, CenterY(ARect) - M + 1, &Box);
}

} // namespace

void DrawTreeButtonBox(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor ABackColor,
                       TColor AGlyphColor, double AScaleFactor) {
    // The frame is a 10 % shade of the background, darker or lighter so it stands out, and there
    // is no top highlight.
    DrawButtonBox(ACanvas, ARect, AExpanded, ABackColor, ContrastShade(ABackColor), AGlyphColor, clNone,
                  AScaleFactor);
}

void DrawTreeButtonBox3D(TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFrameColor,
                         double AScaleFactor) {
    const TColor Face = ColorToRGB(GetStyledSystemColor(clBtnFace));
    const TColor Text = ColorToRGB(GetStyledSystemColor(clBtnText));
    // The bars are three parts text colour to one part face. Example: black text on a (240, 240,
    // 240) face gives (60, 60, 60).
    const TColor Bars = MakeColor((3 * Red(Text) + Red(Face)) / 4, (3 * Green(Text) + Green(Face)) / 4,
                                  (3 * Blue(Text) + Blue(Face)) / 4);
    // The frame is the mean of AFrameColor and the face, and the top line takes the style's button
    // highlight.
    DrawButtonBox(ACanvas, ARect, AExpanded, Face, MixColors(AFrameColor, Face), Bars,
                  GetStyledSystemColor(clBtnHighlight), AScaleFactor);
}

} // namespace orvanta

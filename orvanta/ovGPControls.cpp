// orvanta/ovGPControls.cpp
// Captions, labels and values drawn as text with the vector API.
#include "orvanta/ovGPControls.h"

#include "orvanta/ovGPUtils.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Text.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Text.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace orvanta {

namespace {

// The graphics a text routine draws with: the caller's, switched to the default pixel offset for
// the text (and switched back by Restore or at the latest on the way out), or one of its own.
class TTextGraphics {
public:
    // With the caller's graphics, it saves that graphics' pixel offset mode and switches it to the
    // default. Without one, it builds a graphics on the canvas handle and owns it. Both paths then
    // turn on anti-aliased text rendering.
    TTextGraphics(gdip::TGPGraphics* G, vcl::TCanvas* ACanvas) {
        if (G) {
            FGraphics = G;
            FSavedMode = G->GetPixelOffsetMode();
            G->SetPixelOffsetMode(gdip::PixelOffsetModeDefault);
        } else {
            FOwn = std::make_unique<gdip::TGPGraphics>(ACanvas->GetHandle());
            FGraphics = FOwn.get();
        }
        FGraphics->SetTextRenderingHint(gdip::TextRenderingHintAntiAlias);
    }
    ~TTextGraphics() { Restore(); }
    TTextGraphics(const TTextGraphics&) = delete;
    TTextGraphics& operator=(const TTextGraphics&) = delete;

    gdip::TGPGraphics* operator->() const { return FGraphics; }
    gdip::TGPGraphics* Get() const { return FGraphics; }
    // Resets the mode only once, because FSavedMode is emptied. The destructor's call after an
    // explicit Restore therefore does nothing, and so does any call on an owned graphics, which
    // never saved a mode.
    void Restore() {
        if (FSavedMode) {
            FGraphics->SetPixelOffsetMode(*FSavedMode);
            FSavedMode.reset();
        }
    }

private:
    // Set only when no graphics was passed in; FGraphics points either at this or at the caller's
    // graphics.
    std::unique_ptr<gdip::TGPGraphics> FOwn;
    gdip::TGPGraphics* FGraphics = nullptr;
    // Holds a value only from construction with a caller's graphics until the first Restore.
    std::optional<gdip::PixelOffsetMode> FSavedMode;
};

// The caller's font, or one made from the canvas font for the length of the call.
class TTextFont {
public:
    // A null font makes one from the canvas handle and the canvas font's handle; this object owns
    // it and frees it at the end of the call.
    TTextFont(const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas) : FFont(AFont) {
        if (!FFont) {
            FOwn = std::make_unique<gdip::TGPFont>(ACanvas->GetHandle(), ACanvas->GetFont()->GetHandle());
            FFont = FOwn.get();
        }
    }
    const gdip::TGPFont* Get() const { return FFont; }

private:
    std::unique_ptr<gdip::TGPFont> FOwn;
    const gdip::TGPFont* FFont;
};

// Zero or negative means opaque, and values above 255 are clamped: 300 gives 255, 128 stays 128,
// -5 gives 255.
uint8_t TextAlpha(int AAlpha) {
    return AAlpha > 0 ? uint8_t(std::min(AAlpha, 255)) : 255;
}

} // namespace

void GPDrawTextAt(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, int X, int Y,
                  const std::string& AText, bool ARightToLeft, int AAlpha) {
    // Returns before any graphics, font or brush is created.
    if (AText.empty())
        return;
    TTextGraphics Graphics(G, ACanvas);
    TTextFont Font(AFont, ACanvas);
    gdip::TGPStringFormat Format(0, gdip::LANG_NEUTRAL);
    gdip::INT Flags = gdip::StringFormatFlagsNoClip | gdip::StringFormatFlagsNoWrap;
    if (ARightToLeft)
        Flags |= gdip::StringFormatFlagsDirectionRightToLeft;
    Format.SetFormatFlags(Flags);
    Format.SetTrimming(gdip::StringTrimmingNone);
    gdip::TGPSolidBrush Brush(ColorToGPColor(ACanvas->GetFont()->GetColor(), TextAlpha(AAlpha)));
    // The point overload has no layout box, so alignment flags would have nothing to align in; -1
    // lets the library take the text's own length.
    Graphics->DrawString(AText, -1, Font.Get(), gdip::TGPPointF{float(X), float(Y)}, &Format, &Brush);
}

void GPDrawText(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, vcl::TRect& R,
                const std::string& AText, uint32_t AFlags, int AAlpha) {
    // An empty text with DT_CALCRECT zeroes all of R, including Left and Top, whereas a measured
    // text keeps Left and Top.
    if (AText.empty()) {
        if (AFlags & gdi::DT_CALCRECT)
            R = vcl::TRect(0, 0, 0, 0);
        return;
    }
    TTextGraphics Graphics(G, ACanvas);
    TTextFont Font(AFont, ACanvas);
    gdip::TGPStringFormat Format(0, gdip::LANG_NEUTRAL);
    // Text wraps only when DT_WORDBREAK is given; otherwise it stays on one line.
    gdip::INT Flags = gdip::StringFormatFlagsNoClip;
    if (!(AFlags & gdi::DT_WORDBREAK))
        Flags |= gdip::StringFormatFlagsNoWrap;
    if (AFlags & gdi::DT_RTLREADING)
        Flags |= gdip::StringFormatFlagsDirectionRightToLeft;
    Format.SetFormatFlags(Flags);
    Format.SetTrimming((AFlags & gdi::DT_END_ELLIPSIS) ? gdip::StringTrimmingEllipsisCharacter
                                                       : gdip::StringTrimmingNone);
    // Without DT_NOPREFIX, an ampersand is hidden and the character after it is underlined.
    if (!(AFlags & gdi::DT_NOPREFIX))
        Format.SetHotkeyPrefix(gdip::HotkeyPrefixShow);
    // DT_RIGHT takes precedence over DT_CENTER; with neither, the format's default near alignment
    // is kept.
    if (AFlags & gdi::DT_RIGHT)
        Format.SetAlignment(gdip::StringAlignmentFar);
    else if (AFlags & gdi::DT_CENTER)
        Format.SetAlignment(gdip::StringAlignmentCenter);
    if (AFlags & gdi::DT_VCENTER)
        Format.SetLineAlignment(gdip::StringAlignmentCenter);

    const gdip::TGPRectF Layout = RectToGPRectF(R);
    // Measures against R as the layout box, then keeps Left and Top and adds the rounded size. For
    // example, R starting at (10, 20) with a measured box of 45.6 × 15.2 becomes (10, 20, 56, 35).
    if (AFlags & gdi::DT_CALCRECT) {
        gdip::TGPRectF Box;
        Graphics->MeasureString(AText, -1, Font.Get(), Layout, &Format, &Box);
        R.Right = R.Left + int32_t(rtl::Round(Box.Width));
        R.Bottom = R.Top + int32_t(rtl::Round(Box.Height));
        return;
    }
    gdip::TGPSolidBrush Brush(ColorToGPColor(ACanvas->GetFont()->GetColor(), TextAlpha(AAlpha)));
    Graphics->DrawString(AText, -1, Font.Get(), Layout, &Format, &Brush);
}

void GPDrawImageAndText(gdip::TGPGraphics* G, vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                        bool ACenterAlignment) {
    const vcl::TRect& R = AParams.Rect;
    const int AMargin = AParams.Margin;
    const TButtonLayout ALayout = AParams.Layout;
    const std::string& AText = AParams.Caption;
    const int AImageIndex = AParams.ImageIndex;
    vcl::TCustomImageList* AImages = AParams.Images;
    const bool Horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
    // A glyph is drawn only with an image list and an index inside 0 to Count-1; otherwise its
    // width and height count as 0.
    const bool HasGlyph = AImages && AImageIndex >= 0 && AImageIndex < AImages->GetCount();
    const bool HasText = !AText.empty();
    int Spacing = AParams.Spacing;
    const int GW = HasGlyph ? AImages->GetWidth() : 0;
    const int GH = HasGlyph ? AImages->GetHeight() : 0;
    // Spacing separates the glyph from the text, so it is dropped when either one is missing.
    if (!HasGlyph || !HasText)
        Spacing = 0;

    TTextGraphics Graphics(G, ACanvas);
    std::unique_ptr<gdip::TGPFont> Font;
    gdip::TGPStringFormat Format(0, gdip::LANG_NEUTRAL);
    int TW = 0, TH = 0;
    if (HasText) {
        // The font always comes from the canvas font here, even when the caller passes a graphics.
        Font = std::make_unique<gdip::TGPFont>(ACanvas->GetHandle(), ACanvas->GetFont()->GetHandle());
        gdip::INT Flags = gdip::StringFormatFlagsNoClip;
        if (!AParams.WordWrap)
            Flags |= gdip::StringFormatFlagsNoWrap;
        if (AParams.RightToLeft)
            Flags |= gdip::StringFormatFlagsDirectionRightToLeft;
        Format.SetFormatFlags(Flags);
        Format.SetHotkeyPrefix(AParams.NoPrefix ? gdip::HotkeyPrefixNone : gdip::HotkeyPrefixShow);
        // Near alignment is used only for glyph-left or glyph-right layouts without
        // ACenterAlignment; top and bottom layouts always centre.
        Format.SetAlignment(Horizontal && !ACenterAlignment ? gdip::StringAlignmentNear
                                                            : gdip::StringAlignmentCenter);
        Format.SetTrimming(AParams.ShowEllipsis ? gdip::StringTrimmingEllipsisCharacter
                                                : gdip::StringTrimmingNone);
        Format.SetLineAlignment(gdip::StringAlignmentCenter);

        // The measuring box is the control's size less the glyph and spacing along the layout
        // axis. Horizontal layouts also lose a positive margin: a width of 100 with GW 16, Spacing
        // 4 and Margin 5 leaves 75.
        gdip::TGPRectF Box{0, 0, float(R.Width()), float(R.Height())};
        if (Horizontal) {
            Box.Width -= float(GW + Spacing);
            if (AMargin > 0)
                Box.Width -= float(AMargin);
        } else {
            Box.Height -= float(GH + Spacing);
        }
        gdip::TGPRectF Measured;
        Graphics->MeasureString(AText, -1, Font.get(), Box, &Format, &Measured);
        // Each measured side gets 2 pixels added before rounding.
        TW = int(rtl::Round(Measured.Width + 2));
        TH = int(rtl::Round(Measured.Height + 2));
    }

    ACanvas->GetBrush()->SetStyle(vcl::bsClear);
    int TX = 0, TY = 0, GX = 0, GY = 0;
    // Gives text and glyph origins from the sizes; a missing part enters with width and height 0.
    CalcGlyphTextLayout(ALayout, R, GW, GH, TW, TH, Spacing, AMargin, TX, TY, GX, GY);

    if (HasText) {
        vcl::TRect T(TX, TY, TX + TW, TY + TH);
        // Only with ShowEllipsis in a horizontal layout, the text rectangle is cut at R's right
        // edge and kept 4 pixels clear of the glyph. With GX 4 and GW 16 on the left, T.Left
        // becomes at least 24.
        if (AParams.ShowEllipsis && Horizontal) {
            T.Right = std::min(T.Right, R.Right);
            if (HasGlyph) {
                if (ALayout == blGlyphLeft && T.Left < GX + GW + 4)
                    T.Left = GX + GW + 4;
                else if (ALayout == blGlyphRight && T.Right > GX - 4)
                    T.Right = GX - 4;
            }
        }
        gdip::TGPRectF Layout = RectToGPRectF(T);
        // Only the drawn text moves 1 pixel right and down; the focus rectangle still uses the
        // unshifted T.
        if (Horizontal) {
            Layout.X += 1;
            Layout.Y += 1;
        }
        // This routine always draws the text fully opaque; it takes no alpha.
        const gdip::ARGB TextColor = ColorToGPColor(ACanvas->GetFont()->GetColor(), 255);
        gdip::TGPSolidBrush Brush(TextColor);
        Graphics->DrawString(AText, -1, Font.get(), Layout, &Format, &Brush);
        // The focus rectangle is drawn after the caller's own pixel offset mode is back; the later
        // Restore then does nothing.
        Graphics.Restore();
        if (AParams.Focused)
            DrawGPFocusRect(Graphics.Get(), RectToGPRectF(T), TextColor, AParams.ScaleFactor);
    }
    // Covers the no-text path, where the mode set in the constructor is still in force.
    Graphics.Restore();

    if (!HasGlyph)
        return;
    // The glyph is drawn onto the canvas after the text. Shared lists draw through the image-list
    // handle without blending; enabled buttons use Draw; disabled buttons use Draw's disabled form
    // for TVirtualImageList and alpha 80 otherwise.
    if (AImages->GetShareImages())
        gdi::ImageList_DrawEx(AImages->GetHandle(), AImageIndex, ACanvas->GetHandle(), GX, GY, 0, 0,
                              gdi::CLR_NONE, gdi::CLR_NONE, gdi::ILD_NORMAL);
    else if (AParams.Enabled)
        AImages->Draw(ACanvas, GX, GY, AImageIndex, true);
    else if (AImages->ClassName() == "TVirtualImageList")
        AImages->Draw(ACanvas, GX, GY, AImageIndex, false);
    else
        DrawImageListImageAlpha(ACanvas, GX, GY, AImages, AImageIndex, 80);
}

} // namespace orvanta

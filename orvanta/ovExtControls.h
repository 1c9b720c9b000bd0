// orvanta/ovExtControls.h
// The pack's scroll box: a painted background (form, panel or tab pane) with images from
// collections, an optional kept paint buffer transparent children copy their background from, and
// scrolling without flicker (redrawing is switched off while it scrolls, one full redraw follows).
// Under a custom style it gets TovScrollBoxStyleHook, which paints a plain styled background.
#pragma once
#include "orvanta/ovControls.h"
#include "orvanta/ovImageCollection.h"
#include "platform/vcl/ScrollBox.h"

#include <memory>

namespace orvanta {

enum TovsbBackgroundStyle { ovsbsFormBackground, ovsbsPanel, ovsbsTabSheet };
RTL_ENUM(TovsbBackgroundStyle, ovsbsFormBackground, ovsbsPanel, ovsbsTabSheet)

class TovCustomScrollBox : public vcl::TScrollBox {
    RTL_CLASS(TovCustomScrollBox, vcl::TScrollBox)
public:
    // Timer ids on the box's window: the redraw after a rescale, the layered window's first one.
    static constexpr win::UINT_PTR RescaleTimerId = 100;
    static constexpr win::UINT_PTR FluentUITimerId = 101;

    explicit TovCustomScrollBox(rtl::TComponent* AOwner);
    ~TovCustomScrollBox() override;

    // The window and its children at once, then the frame; nothing without a parent or window.
    void FullRedraw();
    // With FullUpdate, both run inside one redraw lock (ScrollInView only when the control is not
    // already within 2 px of the client area).
    void ScrollInView(vcl::TControl* AControl) override;
    void ScrollBy(int ADeltaX, int ADeltaY) override;

    TovsbBackgroundStyle GetBackgroundStyle() const { return FBackgroundStyle; }
    void SetBackgroundStyle(TovsbBackgroundStyle AValue);
    TovCustomImageCollection* GetWallpapers() const { return FWallpapers; }
    void SetWallpapers(TovCustomImageCollection* AValue);
    int GetWallpaperIndex() const { return FWallpaperIndex; }
    void SetWallpaperIndex(int AValue);
    TovCustomImageCollection* GetCustomImages() const { return FCustomImages; }
    void SetCustomImages(TovCustomImageCollection* AValue);
    int GetCustomBackgroundImageIndex() const { return FCustomBackgroundImageIndex; }
    void SetCustomBackgroundImageIndex(int AValue);
    bool GetFullUpdate() const { return FFullUpdate; }
    void SetFullUpdate(bool AValue) { FFullUpdate = AValue; }
    // Clearing it frees the kept buffer.
    bool GetStorePaintBuffer() const { return FStorePaintBuffer; }
    void SetStorePaintBuffer(bool AValue);
    // A layered window on systems that support it (the change recreates the window).
    bool GetFluentUIOpaque() const { return FFluentUIOpaque; }
    void SetFluentUIOpaque(bool AValue);
    // The wheel moves a bar by one Increment; without it the platform's wheel handling runs.
    bool GetMouseWheelSupport() const { return FMouseWheelSupport; }
    void SetMouseWheelSupport(bool AValue) { FMouseWheelSupport = AValue; }
    // Lock while scrolling as if AutoScroll were on.
    bool GetIgnoreAutoScroll() const { return FIgnoreAutoScroll; }
    void SetIgnoreAutoScroll(bool AValue) { FIgnoreAutoScroll = AValue; }

    // The kept background of the client size; null when none is kept yet.
    vcl::TBitmap* GetPaintBuffer() const { return FPaintBuffer.get(); }
    // The kept buffer when it has exactly the client size, else null.
    vcl::TBitmap* GetClientSizedPaintBuffer();

protected:
    void WndProc(vcl::TMessage& Message) override;
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateWnd() override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void AutoScrollInView(vcl::TControl* AControl) override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    bool IsFluentUIOpaque() const;

    bool FIgnoreAutoScroll = false;
    bool FFluentUIOpaque = false;
    bool FMouseWheelSupport = false;

private:
    void EraseBackground(win::HDC DC);
    // The background style over ARect.
    void DrawBackgroundStyle(vcl::TCanvas* ACanvas, const vcl::TRect& ARect);
    bool WallpaperAvailable() const;
    bool CustomImageAvailable() const;
    // Counted: only the outermost pair switches redrawing off and on (and redraws).
    void LockRedraw();
    void UnlockRedraw();
    bool ScrollLockWanted() const;
    bool SizeLockWanted() const;
    bool IsOutOfView(vcl::TControl* AControl);
    bool MayLock() const;
    // Runs AOperation inside a lock when the control is out of view.
    template <class F> void InViewLocked(vcl::TControl* AControl, F AOperation);
    void WheelScrollStep(vcl::TMessage& Message);

    TovsbBackgroundStyle FBackgroundStyle = ovsbsFormBackground;
    TovCustomImageCollection* FWallpapers = nullptr;
    int FWallpaperIndex = -1;
    TovCustomImageCollection* FCustomImages = nullptr;
    int FCustomBackgroundImageIndex = -1;
    bool FFullUpdate = true;
    bool FStorePaintBuffer = false;
    std::unique_ptr<vcl::TBitmap> FPaintBuffer;
    int FLockCount = 0;
};

class TovScrollBox : public TovCustomScrollBox {
    RTL_CLASS(TovScrollBox, TovCustomScrollBox)
public:
    explicit TovScrollBox(rtl::TComponent* AOwner) : TovCustomScrollBox(AOwner) {}
};

// The scroll box under a custom style: a plain background in the style's panel colour (the
// control's own colour without seClient) instead of the background style and images.
class TovScrollBoxStyleHook : public TovScrollingStyleHook {
    RTL_CLASS(TovScrollBoxStyleHook, TovScrollingStyleHook)
public:
    explicit TovScrollBoxStyleHook(vcl::TWinControl* AControl);

protected:
    void WndProc(vcl::TMessage& Message) override;
};

// --- Font pickers: sorted lists of the installed font families of the screen, the printer or
// both, filtered by options, each name drawn in its own face with a double-T mark in front of
// TrueType fonts; and a list of a font's point sizes.

enum TovFontDevice { fdScreen, fdPrinter, fdBoth };
RTL_ENUM(TovFontDevice, fdScreen, fdPrinter, fdBoth)
enum TovFontListOption {
    foAnsiOnly,
    foTrueTypeOnly,
    foFixedPitchOnly,
    foNoOEMFonts,
    foOEMFontsOnly,
    foScalableOnly,
    foNoSymbolFonts
};
RTL_ENUM(TovFontListOption, foAnsiOnly, foTrueTypeOnly, foFixedPitchOnly, foNoOEMFonts, foOEMFontsOnly,
         foScalableOnly, foNoSymbolFonts)
using TovFontListOptions = rtl::TSet<TovFontListOption>;

// The T mark of a TrueType font: a small serif T whose stem is two pixels wide, top-left at (X, Y).
void DrawTrueTypeGlyph(vcl::TCanvas* ACanvas, int X, int Y, double AScaleFactor, TColor AColor);

// An item's object in a font list: the enumeration's font type bits, plus FontItemNotSymbol.
constexpr int FontItemNotSymbol = 0x100;

class TovFontListBox : public TovCustomListBox {
    RTL_CLASS(TovFontListBox, TovCustomListBox)
public:
    explicit TovFontListBox(rtl::TComponent* AOwner);

    // Rebuilds the list from the device's fonts, keeping the item index; only with a window.
    void PopulateList();
    // Rebuilds and selects the same font again; OnClick once when the selection changed.
    void Reset();

    TovFontDevice GetDevice() const { return FDevice; }
    void SetDevice(TovFontDevice AValue);
    TovFontListOptions GetOptions() const { return FOptions; }
    void SetOptions(TovFontListOptions AValue);
    bool GetTrueTypeOnly() const { return FOptions.Contains(foTrueTypeOnly); }
    void SetTrueTypeOnly(bool AValue);
    // The selected name, empty without a selection. Writing a listed name (any letter case)
    // selects it; OnClick follows every write of another name.
    std::string GetFontName();
    void SetFontName(const std::string& AValue);

    void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState) override;

protected:
    void CreateWnd() override;
    void Loaded() override;

private:
    friend struct TFontPickers;
    TovFontDevice FDevice = fdScreen;
    bool FUpdate = false;
    TovFontListOptions FOptions;
    // A name streamed in before the list could exist, selected once it does.
    std::string FPendingFontName;
};

class TovFontComboBox : public TovCustomComboBox {
    RTL_CLASS(TovFontComboBox, TovCustomComboBox)
public:
    explicit TovFontComboBox(rtl::TComponent* AOwner);

    void PopulateList();
    void Reset();

    TovFontDevice GetDevice() const { return FDevice; }
    void SetDevice(TovFontDevice AValue);
    TovFontListOptions GetOptions() const { return FOptions; }
    void SetOptions(TovFontListOptions AValue);
    bool GetTrueTypeOnly() const { return FOptions.Contains(foTrueTypeOnly); }
    void SetTrueTypeOnly(bool AValue);
    std::string GetFontName();
    void SetFontName(const std::string& AValue);

    void DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex, vcl::TOwnerDrawState AState,
                         bool AComboBoxEdit) override;

protected:
    void CreateWnd() override;
    void Loaded() override;
    void Dispatch(vcl::TMessage& Message) override;

private:
    friend struct TFontPickers;
    TovFontDevice FDevice = fdScreen;
    bool FUpdate = false;
    TovFontListOptions FOptions;
    std::string FPendingFontName;
};

class TovFontSizeComboBox : public TovCustomComboBox {
    RTL_CLASS(TovFontSizeComboBox, TovCustomComboBox)
public:
    explicit TovFontSizeComboBox(rtl::TComponent* AOwner);

    // Writing rebuilds the size list: the 16 standard sizes of a TrueType font, a raster font's
    // own sizes (ascending, unique) at the screen's resolution.
    const std::string& GetFontName() const { return FFontName; }
    void SetFontName(const std::string& AValue);
    // The screen's LOGPIXELSY at the last list build.
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }
    // The size as a number: the text of an editable combo, else the selected item; 0 when that is
    // empty, not a whole number (an optional leading minus, digits) or beyond 32 bits.
    int GetSizeValue();

protected:
    // Digits and control characters other than Enter; no leading "0". Refused keys beep.
    void KeyPress(char32_t& AKey) override;

private:
    void BuildList();

    int FPixelsPerInch = 96;
    std::string FFontName;
};

} // namespace orvanta

// orvanta/ovExtControls.h
// The pack's scroll box: a painted background (form, panel or tab pane) with images from
// collections, an optional kept paint buffer transparent children copy their background from, and
// scrolling without flicker (redrawing is switched off while it scrolls, one full redraw follows).
// Under a custom style it gets TovScrollBoxStyleHook, which paints a plain styled background.
#pragma once
#include "orvanta/ovControls.h"
#include "orvanta/ovImageCollection.h"
#include "platform/vcl/Frames.h"
#include "platform/vcl/ScrollBox.h"

#include <memory>
#include <vector>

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

// --- Frame bar: an accordion of header buttons, each opening a frame below it. Frames are made by
// an event when their item first opens and freed (unless the handler keeps them) when it closes;
// opening and closing slide the frame out from under its header in a few synchronous passes.

class TovFrameBar;
class TovFrameBarItem;
class TovFrameAdapter;

enum TovFrameState { ovfsFrameClosed, ovfsFrameOpened, ovfsFrameCloseAction, ovfsFrameOpenAction };
RTL_ENUM(TovFrameState, ovfsFrameClosed, ovfsFrameOpened, ovfsFrameCloseAction, ovfsFrameOpenAction)

enum TovbbButtonStyle { ovbbPushButton, ovbbHeaderSection };
RTL_ENUM(TovbbButtonStyle, ovbbPushButton, ovbbHeaderSection)

using TovCreateFrameEvent = rtl::TEvent<void(rtl::TObject* Sender, vcl::TCustomFrame*& AFrame)>;
using TovFrameDestroyEvent =
    rtl::TEvent<void(rtl::TObject* Sender, vcl::TCustomFrame*& AFrame, bool& ACanDestroy)>;
using TovOnFrameChangeEvent = rtl::TEvent<void(rtl::TObject* Sender, TovFrameBarItem* FrameItem)>;

// An item's header: a button owned by the bar.
class TovFrameBarItemButton : public TovButton {
    RTL_CLASS(TovFrameBarItemButton, TovButton)
public:
    // Takes the bar's button settings.
    explicit TovFrameBarItemButton(TovFrameBar* AFrameBar);

    TovFrameBarItem* GetFrameItem() const { return FrameItem; }

protected:
    friend class TovFrameBarItem;
    TovFrameBar* FrameBar = nullptr;
    TovFrameBarItem* FrameItem = nullptr;
};

class TovFrameBarItem : public rtl::TCollectionItem {
    RTL_CLASS(TovFrameBarItem, rtl::TCollectionItem)
public:
    explicit TovFrameBarItem(rtl::TCollection* ACollection);
    ~TovFrameBarItem() override;
    void Assign(rtl::TPersistent* ASource) override;
    void SetIndex(int AValue) override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // A frozen item ignores clicks on its header (the methods still open and close it).
    bool GetFreezeState() const { return FFreezeState; }
    void SetFreezeState(bool AValue) { FFreezeState = AValue; }
    void* GetData() const { return FData; }
    void SetData(void* AValue) { FData = AValue; }
    TovFrameBar* GetFrameBar() const;

    TovCreateFrameEvent OnFrameCreate;
    TovFrameDestroyEvent OnFrameDestroy;
    rtl::TNotifyEvent OnFrameShow;
    rtl::TNotifyEvent OnFrameClose;
    rtl::TNotifyEvent OnClick;

    vcl::TCustomFrame* Frame = nullptr;
    TovFrameAdapter* FrameAdapter = nullptr;
    TovFrameBarItemButton* FrameButton = nullptr;
    TovFrameState FrameState = ovfsFrameClosed;
    // The frame's full height; 0 until the frame is measured.
    int FrameHeight = 0;

private:
    void HeaderClick(rtl::TObject* Sender);

    std::string FCaption;
    bool FVisible = true;
    void* FData = nullptr;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FFreezeState = false;
};

class TovFrameBarItems : public rtl::TCollection {
    RTL_CLASS(TovFrameBarItems, rtl::TCollection)
public:
    explicit TovFrameBarItems(TovFrameBar* AFrameBar);

    TovFrameBarItem* Add() { return static_cast<TovFrameBarItem*>(inherited::Add()); }
    TovFrameBarItem* GetItem(int AIndex) const { return static_cast<TovFrameBarItem*>(inherited::GetItem(AIndex)); }
    TovFrameBarItem* Items(int AIndex) const { return GetItem(AIndex); }
    // Assigns and lays the bar out again.
    void SetItem(int AIndex, TovFrameBarItem* AValue);
    rtl::TPersistent* GetOwner() const override;
    TovFrameBar* GetFrameBar() const { return FFrameBar; }

protected:
    void Update(rtl::TCollectionItem* AItem) override;

private:
    TovFrameBar* FFrameBar;
};

// Takes over the background erase of the frame that owns it: in the classic look the frame shows
// its parent's background. It puts the frame's window procedure back when it goes first.
class TovFrameAdapter : public rtl::TComponent {
    RTL_CLASS(TovFrameAdapter, rtl::TComponent)
public:
    explicit TovFrameAdapter(rtl::TComponent* AOwner);
    ~TovFrameAdapter() override;

protected:
    void FrameWndProc(vcl::TMessage& Message);

    vcl::TCustomFrame* FFrame = nullptr;
    vcl::TWndMethod OldWindowProc;
};

class TovFrameBar : public TovScrollBox {
    RTL_CLASS(TovFrameBar, TovScrollBox)
public:
    explicit TovFrameBar(rtl::TComponent* AOwner);
    ~TovFrameBar() override;

    // Open the item's frame (no OnFrameChanging); an invalid index is ignored.
    void OpenFrame(int AIndex);
    // Raises EListError for an invalid index.
    void CloseFrame(int AIndex);
    void OpenAllFrames();
    void CloseAllFrames();
    // Lays out headers and frames; with ACanAnimate (and Animation) opening and closing frames
    // slide in seven passes, one system tick apart per moving frame.
    void AdjustControls(bool ACanAnimate);

    TovFrameBarItems* GetItems() const { return FItems.get(); }
    void SetItems(TovFrameBarItems* AValue) { FItems->Assign(AValue); }
    int GetActiveFrameIndex() const { return FActiveFrameIndex; }
    void SetActiveFrameIndex(int AValue);
    bool GetAnimation() const { return FAnimation; }
    void SetAnimation(bool AValue) { FAnimation = AValue; }
    vcl::TFont* GetButtonFont() const { return FButtonFont.get(); }
    void SetButtonFont(vcl::TFont* AValue);
    vcl::TCustomImageList* GetButtonImages() const { return FButtonImages; }
    void SetButtonImages(vcl::TCustomImageList* AValue);
    int GetButtonSpacing() const { return FButtonSpacing; }
    void SetButtonSpacing(int AValue);
    int GetButtonMargin() const { return FButtonMargin; }
    void SetButtonMargin(int AValue);
    // The header height (the property keeps its historical spelling).
    int GetButonHeight() const { return FButtonHeight; }
    void SetButonHeight(int AValue);
    TovbbButtonStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TovbbButtonStyle AValue);
    bool GetButtonTransparentBackground() const { return FButtonTransparentBackground; }
    void SetButtonTransparentBackground(bool AValue);
    bool GetButtonAnimation() const { return FButtonAnimation; }
    void SetButtonAnimation(bool AValue);
    bool GetCanCloseAll() const { return FCanCloseAll; }
    void SetCanCloseAll(bool AValue) { FCanCloseAll = AValue; }
    bool GetCanOpenAll() const { return FCanOpenAll; }
    void SetCanOpenAll(bool AValue) { FCanOpenAll = AValue; }
    int GetScalePercent() const { return FScalePercent; }

    TovOnFrameChangeEvent OnFrameChange;
    TovOnFrameChangeEvent OnFrameChanging;

protected:
    friend class TovFrameBarItem;
    friend class TovFrameBarItemButton;
    void Loaded() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
    void WndProc(vcl::TMessage& Message) override;
    void HeaderClick(TovFrameBarItem* AItem, rtl::TObject* Sender);

    bool Adjusting = false;

private:
    // Places the item's frame (made first through OnFrameCreate when missing) so that its bottom
    // AHeight pixels show below ATop; false without a frame.
    bool PlaceFrame(TovFrameBarItem* AItem, int ATop, bool AFull, int AHeight, int AWidth);
    // Offers the frame to OnFrameDestroy and frees it unless refused.
    void ReleaseFrame(TovFrameBarItem* AItem);
    void UpdateWidths();
    void FireFrameCloses(const std::vector<TovFrameBarItem*>& AItems);
    void ButtonFontChange(rtl::TObject* Sender);
    bool ItemsUpdating() const { return FItems->GetUpdateCount() > 0; }
    // Every header button, hidden ones included.
    template <class F> void ForEachButton(F AAction) {
        for (int I = 0; I < FItems->GetCount(); ++I)
            if (TovFrameBarItemButton* Button = FItems->GetItem(I)->FrameButton)
                AAction(Button);
    }
    // Spins until the system tick moves past AStart.
    static void WaitTick(win::DWORD AStart);

    std::unique_ptr<TovFrameBarItems> FItems;
    TovbbButtonStyle FButtonStyle = ovbbPushButton;
    bool FAnimation = true;
    bool FCanChange = false;
    int FScalePercent = 100;
    int FButtonHeight = 25;
    vcl::TCustomImageList* FButtonImages = nullptr;
    int FButtonSpacing = 5;
    int FButtonMargin = 10;
    std::unique_ptr<vcl::TFont> FButtonFont;
    bool FButtonAnimation = false;
    bool FButtonTransparentBackground = false;
    bool FCanCloseAll = true;
    bool FCanOpenAll = true;
    int FActiveFrameIndex = -1;
};

} // namespace orvanta

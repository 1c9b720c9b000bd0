// orvanta/ovFontPickers.cpp: the font name list, font name combo and font size combo
#include "orvanta/ovDrawCommon.h"
#include "orvanta/ovDrawUtils.h"
#include "orvanta/ovExtControls.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FontEnum.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Printers.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Sound.h"

#include <charconv>

namespace orvanta {

namespace {

// Applies each set flag of the options as a separate test, and a font must pass all of them. An
// empty set accepts every font. foAnsiOnly together with foOEMFontsOnly rejects every font,
// because no charset can be both.
bool FontAccepted(TovFontListOptions AOptions, const gdi::LOGFONT& ALog, win::DWORD AType) {
    const win::BYTE CharSet = ALog.lfCharSet;
    if (AOptions.Contains(foAnsiOnly) && CharSet != gdi::ANSI_CHARSET)
        return false;
    if (AOptions.Contains(foTrueTypeOnly) && !(AType & gdi::TRUETYPE_FONTTYPE))
        return false;
    if (AOptions.Contains(foFixedPitchOnly) && !(ALog.lfPitchAndFamily & gdi::FIXED_PITCH))
        return false;
    if (AOptions.Contains(foNoOEMFonts) && CharSet == gdi::OEM_CHARSET)
        return false;
    if (AOptions.Contains(foOEMFontsOnly) && CharSet != gdi::OEM_CHARSET)
        return false;
    // Only the RASTER_FONTTYPE bit is tested here, so any font without that bit passes
    // foScalableOnly.
    if (AOptions.Contains(foScalableOnly) && (AType & gdi::RASTER_FONTTYPE))
        return false;
    if (AOptions.Contains(foNoSymbolFonts) && CharSet == gdi::SYMBOL_CHARSET)
        return false;
    return true;
}

// Handed to the enumeration through its LPARAM so that AddFamily can reach the target list and the
// filter options.
struct TEnumTarget {
    rtl::TStrings* Items;
    TovFontListOptions Options;
};

// Enumeration callback. Each accepted face is added once, since the screen and printer
// enumerations fill the same list and can report the same face twice. It returns 1 every time so
// the enumeration runs to the end.
int AddFamily(const gdi::LOGFONT* ALog, const gdi::TEXTMETRIC*, win::DWORD AType, win::LPARAM AParam) {
    auto* Target = reinterpret_cast<TEnumTarget*>(AParam);
    const std::string Name = ALog->lfFaceName;
    if (Target->Items->IndexOf(Name) < 0 && FontAccepted(Target->Options, *ALog, AType)) {
        // The item's object slot holds the font type bits, plus FontItemNotSymbol for a non-symbol
        // charset; DrawItem later reads TRUETYPE_FONTTYPE back from it.
        const intptr_t Data =
            intptr_t(AType) | (ALog->lfCharSet != gdi::SYMBOL_CHARSET ? FontItemNotSymbol : 0);
        Target->Items->AddObject(Name, reinterpret_cast<rtl::TObject*>(Data));
    }
    return 1;
}

// Rounded to the nearest point at the given resolution.
int PointSize(int ACell, int AInternalLeading, int APixelsPerInch) {
    // Cell height minus internal leading gives the em height in pixels. For example, cell 16 with
    // leading 3 at 96 dpi gives 13 * 72 / 96 = 9.75, which rounds to 10.
    return int(rtl::Round(double(ACell - AInternalLeading) * 72.0 / double(APixelsPerInch)));
}

struct TSizeTarget {
    rtl::TStrings* Items;
    int PixelsPerInch;
};

// Enumeration callback over the styles of one named family. A TrueType family gets the fixed list
// of common sizes, then returns 0 to stop, so later styles add no duplicates. Any other font adds
// the one size it really has.
int AddSize(const gdi::LOGFONT* ALog, const gdi::TEXTMETRIC* AMetrics, win::DWORD AType, win::LPARAM AParam) {
    auto* Target = reinterpret_cast<TSizeTarget*>(AParam);
    rtl::TStrings* Items = Target->Items;
    if (AType & gdi::TRUETYPE_FONTTYPE) {
        for (const char* Size :
             {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
            Items->Add(Size);
        return 0;
    }
    const int Size = PointSize(ALog->lfHeight, AMetrics->tmInternalLeading, Target->PixelsPerInch);
    // Ascending and unique: an equal entry ends the walk, a greater one takes the size in front.
    for (int I = 0; I < Items->Count(); ++I) {
        // Example: with entries 8, 10, 12 and a size of 9, the 8 moves on and the 10 takes the 9
        // in front of it at index 1.
        const int Listed = std::atoi(Items->Get(I).c_str());
        if (Listed == Size)
            return 1;
        if (Listed > Size) {
            Items->Insert(I, std::to_string(Size));
            return 1;
        }
    }
    // The first size found, or one larger than every entry, goes at the end.
    Items->Add(std::to_string(Size));
    return 1;
}

// A whole number with at most a leading minus; anything else, or a value beyond 32 bits, is 0.
int ParseSize(const std::string& AText) {
    if (AText.empty() || AText == "-")
        return 0;
    int Value = 0;
    const char* End = AText.data() + AText.size();
    const auto [Ptr, Error] = std::from_chars(AText.data(), End, Value);
    // Ptr must reach End, so trailing characters fail. "12" gives 12, while "12pt" and "1.5" give
    // 0. A number too large for int reports result_out_of_range and also gives 0.
    return Error == std::errc() && Ptr == End ? Value : 0;
}

} // namespace

// What the font list box and the font combo share; both keep the same fields.
struct TFontPickers {
    // Rebuilds the items from the screen fonts, the printer fonts or both, filtered by FOptions.
    // It does nothing before the window exists; CreateWnd calls it again once the window is made.
    template <class T> static void PopulateList(T* AControl) {
        if (!AControl->HandleAllocated())
            return;
        // The old selection is restored by position after the rebuild. Reset then reselects by
        // name, because the same position may now hold another font.
        const int Index = AControl->GetItemIndex();
        rtl::TStrings* Items = AControl->GetItems();
        Items->BeginUpdate();
        {
            const win::HDC DC = win::GetDC(nullptr);
            // Releases the screen DC and ends the list update even when an enumeration throws.
            rtl::TScopeExit Done([&] {
                win::ReleaseDC(nullptr, DC);
                Items->EndUpdate();
            });
            Items->Clear();
            TEnumTarget Target{Items, AControl->FOptions};
            // fdPrinter skips the screen and fdScreen skips the printer; any other device value
            // enumerates both into the one deduplicated list.
            if (AControl->FDevice != fdPrinter)
                gdi::EnumFontFamilies(DC, nullptr, AddFamily, win::LPARAM(&Target));
            if (AControl->FDevice != fdScreen) {
                // Without a working printer only its fonts are missing.
                try {
                    gdi::EnumFontFamilies(vcl::Printer()->GetHandle(), nullptr, AddFamily,
                                          win::LPARAM(&Target));
                } catch (const rtl::Exception&) {
                }
            }
        }
        AControl->SetItemIndex(Index);
        // A name stored while loading is applied once, after the first build, and then dropped, so
        // later rebuilds keep whatever is selected.
        if (!AControl->FPendingFontName.empty()) {
            const std::string Pending = std::move(AControl->FPendingFontName);
            // A moved-from string is only valid, not guaranteed empty, so it is cleared to keep
            // the pending check above meaningful.
            AControl->FPendingFontName.clear();
            AControl->SetItemIndex(FindName(AControl, Pending));
        }
    }

    // Case-insensitive lookup; it returns -1 when the name is absent, and PopulateList passes that
    // -1 straight to SetItemIndex.
    template <class T> static int FindName(T* AControl, const std::string& AName) {
        rtl::TStrings* Items = AControl->GetItems();
        for (int I = 0; I < Items->Count(); ++I)
            if (rtl::SameText(Items->Get(I), AName))
                return I;
        return -1;
    }

    // Returns an empty name when nothing is selected or the index lies outside the items.
    template <class T> static std::string FontName(T* AControl) {
        const int Index = AControl->GetItemIndex();
        return Index >= 0 && Index < AControl->GetItems()->Count() ? AControl->GetItems()->Get(Index)
                                                                   : std::string();
    }

    // OnClick stays silent while the form streams in and while FUpdate marks an internal rebuild.
    template <class T> static void FireClick(T* AControl) {
        if (!AControl->GetComponentState().Contains(rtl::csReading) && !AControl->FUpdate &&
            AControl->OnClick)
            AControl->OnClick(AControl);
    }

    // Assigning the name already selected does nothing. While loading, the name is kept as pending
    // because no list exists yet. Otherwise HandleNeeded makes sure the list is built so the name
    // can be found; an unknown name leaves the selection unchanged. FireClick runs in either case.
    template <class T> static void SetFontName(T* AControl, const std::string& AValue) {
        if (AValue == FontName(AControl))
            return;
        if (AControl->GetComponentState().Contains(rtl::csLoading)) {
            AControl->FPendingFontName = AValue;
        } else {
            AControl->HandleNeeded();
            if (const int Index = FindName(AControl, AValue); Index >= 0)
                AControl->SetItemIndex(Index);
        }
        FireClick(AControl);
    }

    // Rebuilds the list and reselects the previous name with clicks held back. It then raises a
    // single OnClick, but only if the rebuild changed the selection, for example when the selected
    // font is no longer installed.
    template <class T> static void Reset(T* AControl) {
        if (!AControl->HandleAllocated())
            return;
        AControl->FUpdate = true;
        // A name streamed in is selected by the list's first build, silently.
        const bool Streamed = !AControl->FPendingFontName.empty();
        const std::string Remembered = FontName(AControl);
        {
            rtl::TScopeExit Done([AControl] { AControl->FUpdate = false; });
            PopulateList(AControl);
            // FUpdate is still set here, so SetFontName's own click stays silent while the name is
            // looked up again after the rebuild.
            SetFontName(AControl, Remembered);
        }
        if (!Streamed && FontName(AControl) != Remembered &&
            !AControl->GetComponentState().Contains(rtl::csReading) && AControl->OnClick)
            AControl->OnClick(AControl);
    }

    template <class T> static void SetDevice(T* AControl, TovFontDevice AValue) {
        if (AControl->FDevice != AValue) {
            AControl->FDevice = AValue;
            // Reset works only with a window. Without one, the new value takes effect when
            // CreateWnd builds the list.
            AControl->Reset();
        }
    }

    template <class T> static void SetOptions(T* AControl, TovFontListOptions AValue) {
        if (AControl->FOptions != AValue) {
            AControl->FOptions = AValue;
            AControl->Reset();
        }
    }

    // Changes only the foTrueTypeOnly flag and goes through SetOptions, so a set that ends up
    // unchanged costs no rebuild.
    template <class T> static void SetTrueTypeOnly(T* AControl, bool AValue) {
        TovFontListOptions Options = AControl->FOptions;
        if (AValue)
            Options.Include(foTrueTypeOnly);
        else
            Options.Exclude(foTrueTypeOnly);
        SetOptions(AControl, Options);
    }

    template <class T> static void CreateWnd(T* AControl) {
        // At design time the list is built silently. At run time Reset may raise OnClick if
        // recreating the window changed the selection.
        if (AControl->GetComponentState().Contains(rtl::csDesigning)) {
            AControl->FUpdate = true;
            rtl::TScopeExit Done([AControl] { AControl->FUpdate = false; });
            PopulateList(AControl);
        } else {
            Reset(AControl);
        }
    }

    // After streaming, the list is built with clicks muted, so the pending FontName is selected
    // without an OnClick.
    template <class T> static void Loaded(T* AControl) {
        AControl->FUpdate = true;
        rtl::TScopeExit Done([AControl] { AControl->FUpdate = false; });
        PopulateList(AControl);
    }

    // The T mark in front of TrueType fonts, then the name in its own face.
    template <class T> static void DrawItem(T* AControl, vcl::TCanvas* ACanvas, TRect R, int AIndex) {
        rtl::TStrings* Items = AControl->GetItems();
        if (AIndex < 0 || AIndex >= Items->Count())
            return;
        // All offsets scale with the control. At scale 1 the mark takes 15 pixels, the glyph
        // starts 6 pixels above the row's middle, and the front copy sits 4 pixels right of and
        // below the back copy.
        const double S = AControl->GetScaleFactor();
        const bool RightToLeft = AControl->GetBiDiMode() == vcl::bdRightToLeft;
        const int Mark = int(rtl::Round(15 * S));
        const auto Data = reinterpret_cast<intptr_t>(Items->GetObject(AIndex));
        // Only TrueType items get the glyph, but every item reserves the mark's space so that the
        // names line up.
        if (Data & gdi::TRUETYPE_FONTTYPE) {
            const int X = RightToLeft ? R.Right - Mark : R.Left + 2;
            const int Y = R.Top + R.Height() / 2 - int(rtl::Round(6 * S));
            const TColor Front = GetStyledSystemColor(vcl::clWindowText);
            // The back copy is drawn in a mix of the window and window-text colours, behind the
            // front copy in full window-text colour.
            const TColor Back = MixColors(GetStyledSystemColor(vcl::clWindow), Front);
            const int Step = int(rtl::Round(4 * S));
            DrawTrueTypeGlyph(ACanvas, X, Y, S, Back);
            DrawTrueTypeGlyph(ACanvas, X + Step, Y + Step, S, Front);
        }
        if (RightToLeft)
            R.Right -= Mark + 2;
        else
            R.Left += Mark + 2;
        // Each name is drawn in its own face with no style, so the list previews the fonts.
        ACanvas->GetFont()->SetName(Items->Get(AIndex));
        ACanvas->GetFont()->SetStyle({});
        DrawVCenteredText(ACanvas, Items->Get(AIndex), R, RightToLeft, true);
    }
};

// Draws a small T from lines. The top bar is W wide with short serifs at both ends. The stem is
// two pixels wide and H tall, with a foot. W is kept odd so the stem sits in the middle: at scale
// 2, W goes from 14 to 13 and H is 16, putting the stem at X+6 and X+7.
void DrawTrueTypeGlyph(vcl::TCanvas* ACanvas, int X, int Y, double AScaleFactor, TColor AColor) {
    int W = int(rtl::Round(7 * AScaleFactor));
    if (W % 2 == 0)
        --W;
    const int H = int(rtl::Round(8 * AScaleFactor));
    ACanvas->GetPen()->SetColor(AColor);
    auto Line = [ACanvas](int X1, int Y1, int X2, int Y2) {
        ACanvas->MoveTo(X1, Y1);
        ACanvas->LineTo(X2, Y2);
    };
    ACanvas->MoveTo(X, Y);
    ACanvas->LineTo(X + W, Y);
    ACanvas->LineTo(X + W, Y + 3);
    Line(X, Y, X, Y + 3);
    Line(X + 1, Y, X + 1, Y + 1);
    Line(X + W - 1, Y, X + W - 1, Y + 1);
    const int C = X + W / 2;
    Line(C, Y, C, Y + H);
    Line(C + 1, Y, C + 1, Y + H);
    Line(C - 1, Y + H, C + 3, Y + H);
}

// --- TovFontListBox --------------------------------------------------------------------------

RTL_DESCRIBE(TovFontListBox, B) {
    using C = TovFontListBox;
    B.Published("Device", &C::GetDevice, &C::SetDevice)
        .Published("Options", &C::GetOptions, &C::SetOptions)
        .Published("FontName", &C::GetFontName, &C::SetFontName)
        .Published("TrueTypeOnly", &C::GetTrueTypeOnly, &C::SetTrueTypeOnly)
        .Published("ItemIndex", &C::GetItemIndex, &C::SetItemIndex)
        .Published("Sorted", &C::GetSorted, &C::SetSorted)
        .Published("LineColor", &C::GetLineColor, &C::SetLineColor, vcl::TColorTypeInfo())
        .Published("ShowLines", &C::GetShowLines, &C::SetShowLines)
        .Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo());
}

// Sorted is switched on from creation, so the order in which fonts are enumerated does not matter.
TovFontListBox::TovFontListBox(rtl::TComponent* AOwner) : TovCustomListBox(AOwner) {
    SetSorted(true);
}

void TovFontListBox::PopulateList() {
    TFontPickers::PopulateList(this);
}

void TovFontListBox::Reset() {
    TFontPickers::Reset(this);
}

void TovFontListBox::SetDevice(TovFontDevice AValue) {
    TFontPickers::SetDevice(this, AValue);
}

void TovFontListBox::SetOptions(TovFontListOptions AValue) {
    TFontPickers::SetOptions(this, AValue);
}

void TovFontListBox::SetTrueTypeOnly(bool AValue) {
    TFontPickers::SetTrueTypeOnly(this, AValue);
}

std::string TovFontListBox::GetFontName() {
    return TFontPickers::FontName(this);
}

void TovFontListBox::SetFontName(const std::string& AValue) {
    TFontPickers::SetFontName(this, AValue);
}

void TovFontListBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                     vcl::TOwnerDrawState) {
    TFontPickers::DrawItem(this, ACanvas, ARect, AIndex);
}

// The native window must exist before TFontPickers builds the list, because PopulateList returns
// early until HandleAllocated is true.
void TovFontListBox::CreateWnd() {
    inherited::CreateWnd();
    TFontPickers::CreateWnd(this);
}

void TovFontListBox::Loaded() {
    inherited::Loaded();
    TFontPickers::Loaded(this);
}

// --- TovFontComboBox -------------------------------------------------------------------------

RTL_DESCRIBE(TovFontComboBox, B) {
    using C = TovFontComboBox;
    B.Published("Device", &C::GetDevice, &C::SetDevice)
        .Published("Options", &C::GetOptions, &C::SetOptions)
        .Published("FontName", &C::GetFontName, &C::SetFontName)
        .Published("TrueTypeOnly", &C::GetTrueTypeOnly, &C::SetTrueTypeOnly)
        .Published("ItemIndex", &C::GetItemIndex, &C::SetItemIndex)
        .Published("Sorted", &C::GetSorted, &C::SetSorted)
        .Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect);
}

TovFontComboBox::TovFontComboBox(rtl::TComponent* AOwner) : TovCustomComboBox(AOwner) {
    SetSorted(true);
    // Owner-drawn with fixed item heights, so DrawItemContent paints every entry.
    SetStyle(vcl::csOwnerDrawFixed);
}

void TovFontComboBox::PopulateList() {
    TFontPickers::PopulateList(this);
}

void TovFontComboBox::Reset() {
    TFontPickers::Reset(this);
}

void TovFontComboBox::SetDevice(TovFontDevice AValue) {
    TFontPickers::SetDevice(this, AValue);
}

void TovFontComboBox::SetOptions(TovFontListOptions AValue) {
    TFontPickers::SetOptions(this, AValue);
}

void TovFontComboBox::SetTrueTypeOnly(bool AValue) {
    TFontPickers::SetTrueTypeOnly(this, AValue);
}

std::string TovFontComboBox::GetFontName() {
    return TFontPickers::FontName(this);
}

void TovFontComboBox::SetFontName(const std::string& AValue) {
    TFontPickers::SetFontName(this, AValue);
}

void TovFontComboBox::DrawItemContent(vcl::TCanvas* ACanvas, const TRect& ARect, int AIndex,
                                      vcl::TOwnerDrawState, bool) {
    TFontPickers::DrawItem(this, ACanvas, ARect, AIndex);
}

void TovFontComboBox::CreateWnd() {
    inherited::CreateWnd();
    TFontPickers::CreateWnd(this);
}

void TovFontComboBox::Loaded() {
    inherited::Loaded();
    TFontPickers::Loaded(this);
}

// WM_FONTCHANGE signals that the installed fonts changed. The list is rebuilt after the default
// handling, and this may raise one OnClick if the selection moved.
void TovFontComboBox::Dispatch(vcl::TMessage& Message) {
    inherited::Dispatch(Message);
    if (Message.Msg == win::WM_FONTCHANGE)
        Reset();
}

// --- TovFontSizeComboBox ---------------------------------------------------------------------

RTL_DESCRIBE(TovFontSizeComboBox, B) {
    using C = TovFontSizeComboBox;
    B.Published("Style", &C::GetStyle, &C::SetStyle)
        .Published("SelectionStyle", &C::GetSelectionStyle, &C::SetSelectionStyle)
        .Published("SelectionColor", &C::GetSelectionColor, &C::SetSelectionColor, vcl::TColorTypeInfo())
        .Published("SelectionTextColor", &C::GetSelectionTextColor, &C::SetSelectionTextColor,
                   vcl::TColorTypeInfo())
        .Published("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
        .Published("StyleKind", &C::GetStyleKind, &C::SetStyleKind)
        .Published("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
        .Published("PixelsPerInch", &C::GetPixelsPerInch, &C::SetPixelsPerInch)
        .Published("Text", &C::GetText, &C::SetText);
}

TovFontSizeComboBox::TovFontSizeComboBox(rtl::TComponent* AOwner) : TovCustomComboBox(AOwner) {
    // Without csSetCaption, the component's name is not copied into its text; the text holds only
    // a size.
    FControlStyle.Exclude(vcl::csSetCaption);
}

// Every assignment rebuilds the size list, even when the name is unchanged.
void TovFontSizeComboBox::SetFontName(const std::string& AValue) {
    FFontName = AValue;
    BuildList();
}

void TovFontSizeComboBox::BuildList() {
    // Clearing the list clears the edit too; the size shown stays what it was.
    const std::string Shown = GetText();
    const win::HDC DC = win::GetDC(nullptr);
    rtl::TStrings* Items = GetItems();
    Items->BeginUpdate();
    rtl::TScopeExit Done([&] {
        Items->EndUpdate();
        win::ReleaseDC(nullptr, DC);
    });
    Items->Clear();
    if (!FFontName.empty()) {
        // The screen's vertical resolution converts raster heights to points. FPixelsPerInch keeps
        // the raw value, but 0 falls back to 96 for the conversion.
        FPixelsPerInch = gdi::GetDeviceCaps(DC, gdi::LOGPIXELSY);
        TSizeTarget Target{Items, FPixelsPerInch > 0 ? FPixelsPerInch : 96};
        // A named enumeration walks only that family's styles; with an empty name the list stays
        // empty.
        gdi::EnumFontFamilies(DC, FFontName.c_str(), AddSize, win::LPARAM(&Target));
    }
    // OnClick is muted while the old size is reselected. It then fires once after each rebuild,
    // even when the size stayed the same.
    const rtl::TNotifyEvent Click = OnClick;
    OnClick = {};
    {
        rtl::TScopeExit Restore([&] { OnClick = Click; });
        SetItemIndex(Items->IndexOf(Shown));
        // In drop-down style, a size not in the new list is kept as typed text; in other styles
        // the selection is simply left empty.
        if (GetItemIndex() < 0 && GetStyle() == vcl::csDropDown)
            SetText(Shown);
    }
    if (OnClick)
        OnClick(this);
}

// Drop-down style reads the edit text, other styles read the selected entry. No selection, or text
// that is not a whole number, gives 0.
int TovFontSizeComboBox::GetSizeValue() {
    if (GetStyle() == vcl::csDropDown)
        return ParseSize(GetText());
    const int Index = GetItemIndex();
    if (Index < 0 || Index >= GetItems()->Count())
        return 0;
    return ParseSize(GetItems()->Get(Index));
}

// Only digits, and control keys other than Enter, pass; any other key becomes 0 and beeps. A 0 is
// also refused while the text is empty.
void TovFontSizeComboBox::KeyPress(char32_t& AKey) {
    const bool Digit = AKey >= U'0' && AKey <= U'9';
    const bool Control = AKey < 0x20 && AKey != U'\r';
    bool Allowed = Digit || Control;
    if (AKey == U'0' && GetText().empty())
        Allowed = false;
    if (!Allowed) {
        AKey = 0;
        win::MessageBeep(0);
    }
    inherited::KeyPress(AKey);
}

} // namespace orvanta

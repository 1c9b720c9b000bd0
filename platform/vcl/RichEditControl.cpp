// platform/vcl/RichEditControl.cpp
// The "RichEdit20W" window class: character formats kept beside the edit window's text, the
// selection notice and painting in those formats.
#include "platform/vcl/RichEditControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/ViewSupport.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace vcl {

using namespace win;

namespace {

// One distinct character format. While CFE_AUTOCOLOR or CFE_AUTOBACKCOLOR is set, system colours
// are painted instead of Color or Back. The defaulted equality compares every field, and Intern
// relies on it.
struct TFormat {
    DWORD Effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    COLORREF Color = 0;
    COLORREF Back = 0;
    LONG Height = 0;  // twips; 0: the window's font
    std::string Face; // empty: the window's font
    friend bool operator==(const TFormat&, const TFormat&) = default;
};

// Apply and GetCharFormat use these same bits both as dwMask selectors and as dwEffects values.
constexpr DWORD EffectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK;

// Only the two structure sizes are accepted; a null pointer or any other cbSize makes the set and
// get messages fail.
bool ValidSize(const CHARFORMATW* AFormat) {
    return AFormat && (AFormat->cbSize == sizeof(CHARFORMATW) || AFormat->cbSize == sizeof(CHARFORMAT2W));
}

// Only a CHARFORMAT2W-sized structure carries crBackColor; the static_casts in Apply and Fill
// depend on this test.
bool HasBack(const CHARFORMATW* AFormat) {
    return AFormat->cbSize == sizeof(CHARFORMAT2W);
}

// Per-window state wrapped around the edit window: messages it does not handle go to EditWndProc,
// and FChars is kept parallel to the edit's text.
class TRichWindow : public TViewState {
public:
    // Index 0 is the default format, and it is never removed; FChars entries of 0 refer to it.
    explicit TRichWindow(HWND Wnd) : TViewState(Wnd) { FTable.push_back(TFormat()); }
    ~TRichWindow() override { FreeFonts(); }

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L) override;

private:
    LRESULT Edit(UINT AMsg, WPARAM W, LPARAM L) { return EditWndProc(FWnd, AMsg, W, L); }
    std::u32string Text();
    std::pair<int, int> Selection();
    int Intern(const TFormat& AFormat);
    void Follow(const std::u32string& AOld, const std::u32string& ANew);
    TFormat Apply(TFormat AFormat, const CHARFORMATW& ASource) const;
    void Fill(CHARFORMATW& AOut, const TFormat& AFormat, DWORD AMask) const;
    LRESULT SetCharFormat(WPARAM AScope, const CHARFORMATW* AFormat);
    LRESULT GetCharFormat(WPARAM AScope, CHARFORMATW* AFormat);
    void NotifySelection(std::pair<int, int> AOld);
    HFONT FontFor(int AFormat, HFONT ABase);
    void FreeFonts();
    void Paint(HDC DC) override;

    // FTable only grows; FChars may lag behind the text, so every user resizes it to the text
    // length first, padding with 0.
    std::vector<TFormat> FTable;  // distinct formats; 0 is the default
    std::vector<int> FChars;      // the format of every code point of the text
    // Pending format for typing at an empty selection. Follow uses it only when an insertion
    // starts exactly at FInsertAt, and it is cleared after any text change.
    int FInsertFormat = -1;       // set for an empty selection at FInsertAt
    int FInsertAt = -1;
    // COLORREF(-1) means the system COLOR_WINDOW colour is used.
    COLORREF FBkColor = COLORREF(-1);
    DWORD FEventMask = 0;
    // Cached fonts keyed by format index, valid only for the base font FFontsBase.
    std::map<int, HFONT> FFonts;
    HFONT FFontsBase = nullptr;
};

TViewStates<TRichWindow>& Riches() {
    static TViewStates<TRichWindow> States;
    return States;
}

// Asks for the length, then reads with room for the terminator and trims it. The UTF-8 is decoded
// so that FChars counts code points.
std::u32string TRichWindow::Text() {
    const int Length = int(Edit(WM_GETTEXTLENGTH, 0, 0));
    std::string Bytes(size_t(Length) + 1, '\0');
    Edit(WM_GETTEXT, WPARAM(Length + 1), reinterpret_cast<LPARAM>(Bytes.data()));
    Bytes.resize(size_t(Length));
    return DecodeUtf8(Bytes);
}

std::pair<int, int> TRichWindow::Selection() {
    DWORD Start = 0, End = 0;
    Edit(EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
    return {int(Start), int(End)};
}

// Linear search, so identical formats share one index; this is what lets Paint merge neighbouring
// characters into one run.
int TRichWindow::Intern(const TFormat& AFormat) {
    for (size_t I = 0; I < FTable.size(); ++I)
        if (FTable[I] == AFormat)
            return int(I);
    FTable.push_back(AFormat);
    return int(FTable.size()) - 1;
}

// The text changed from AOld to ANew: the kept characters keep their formats, inserted ones take
// the format of the character before them (or the one set for an empty selection there).
void TRichWindow::Follow(const std::u32string& AOld, const std::u32string& ANew) {
    // Example: "abcd" to "abXd" gives Prefix 2 and Suffix 1, so Removed and Inserted are both 1.
    // FChars[2] then takes the format of FChars[1], or the pending format if FInsertAt is 2.
    if (AOld == ANew)
        return;
    size_t Prefix = 0;
    while (Prefix < AOld.size() && Prefix < ANew.size() && AOld[Prefix] == ANew[Prefix])
        ++Prefix;
    size_t Suffix = 0;
    // The bounds stop the suffix from overlapping the prefix; for "aa" to "aaa", Prefix is 2,
    // Suffix is 0 and one character is inserted.
    while (Suffix < AOld.size() - Prefix && Suffix < ANew.size() - Prefix &&
           AOld[AOld.size() - 1 - Suffix] == ANew[ANew.size() - 1 - Suffix])
        ++Suffix;
    FChars.resize(AOld.size(), 0);
    int Format = Prefix > 0 ? FChars[Prefix - 1] : 0;
    if (FInsertFormat >= 0 && FInsertAt == int(Prefix))
        Format = FInsertFormat;
    const size_t Removed = AOld.size() - Prefix - Suffix, Inserted = ANew.size() - Prefix - Suffix;
    FChars.erase(FChars.begin() + long(Prefix), FChars.begin() + long(Prefix + Removed));
    FChars.insert(FChars.begin() + long(Prefix), Inserted, Format);
    // Cleared even when the edit only deleted text, so a pending format lasts for one change.
    FInsertFormat = -1;
}

// Works on a copy and changes only the fields whose mask bits are set in ASource.
TFormat TRichWindow::Apply(TFormat AFormat, const CHARFORMATW& ASource) const {
    const DWORD Mask = ASource.dwMask;
    AFormat.Effects = (AFormat.Effects & ~(Mask & EffectBits)) | (ASource.dwEffects & Mask & EffectBits);
    if (Mask & CFM_COLOR) {
        // CFM_COLOR also carries the CFE_AUTOCOLOR choice, so a caller can switch back to the
        // system text colour.
        AFormat.Effects = (AFormat.Effects & ~CFE_AUTOCOLOR) | (ASource.dwEffects & CFE_AUTOCOLOR);
        AFormat.Color = ASource.crTextColor;
    }
    if ((Mask & CFM_BACKCOLOR) && HasBack(&ASource)) {
        AFormat.Effects = (AFormat.Effects & ~CFE_AUTOBACKCOLOR) | (ASource.dwEffects & CFE_AUTOBACKCOLOR);
        AFormat.Back = static_cast<const CHARFORMAT2W&>(ASource).crBackColor;
    }
    if (Mask & CFM_SIZE)
        AFormat.Height = ASource.yHeight;
    // strnlen bounds the read, so a face name that fills the buffer without a terminator is still
    // taken whole.
    if (Mask & CFM_FACE)
        AFormat.Face.assign(ASource.szFaceName, strnlen(ASource.szFaceName, sizeof ASource.szFaceName));
    return AFormat;
}

void TRichWindow::Fill(CHARFORMATW& AOut, const TFormat& AFormat, DWORD AMask) const {
    const bool Two = HasBack(&AOut);
    // A plain CHARFORMATW has no back colour, so CFM_BACKCOLOR and CFE_AUTOBACKCOLOR are stripped
    // from what it reports.
    AOut.dwMask = AMask & (Two ? ~DWORD(0) : ~CFM_BACKCOLOR);
    AOut.dwEffects = AFormat.Effects & (Two ? ~DWORD(0) : ~CFE_AUTOBACKCOLOR);
    AOut.crTextColor = AFormat.Color;
    AOut.yHeight = AFormat.Height;
    CopyTextOut(AFormat.Face, AOut.szFaceName, int(sizeof AOut.szFaceName));
    if (Two)
        static_cast<CHARFORMAT2W&>(AOut).crBackColor = AFormat.Back;
}

LRESULT TRichWindow::SetCharFormat(WPARAM AScope, const CHARFORMATW* AFormat) {
    if (!ValidSize(AFormat))
        return FALSE;
    FChars.resize(Text().size(), 0);
    auto ApplyRange = [&](int AFrom, int ATo) {
        for (int I = AFrom; I < ATo; ++I)
            FChars[size_t(I)] = Intern(Apply(FTable[size_t(FChars[size_t(I)])], *AFormat));
    };
    // SCF_ALL changes the default entry in place and then every character. With neither scope
    // flag, only entry 0 changes, and so do the characters still using it.
    if (AScope & SCF_ALL) {
        FTable[0] = Apply(FTable[0], *AFormat);
        ApplyRange(0, int(FChars.size()));
    } else if (AScope & SCF_SELECTION) {
        const auto [Start, End] = Selection();
        // An empty selection formats nothing now; it records the format that the next text typed
        // at the caret will take.
        if (Start == End) {
            // Typing at the caret takes this format.
            const int Before = Start > 0 && Start <= int(FChars.size()) ? FChars[size_t(Start - 1)] : 0;
            FInsertFormat = Intern(Apply(FTable[size_t(Before)], *AFormat));
            FInsertAt = Start;
        } else {
            // The range is clamped to FChars, so selection ends past the text are ignored.
            ApplyRange(std::max(0, Start), std::min(End, int(FChars.size())));
        }
    } else {
        FTable[0] = Apply(FTable[0], *AFormat);
    }
    // Cached fonts are dropped because entry 0 may have been changed in place under an existing
    // index.
    FreeFonts();
    InvalidateRect(FWnd, nullptr, FALSE);
    return TRUE;
}

LRESULT TRichWindow::GetCharFormat(WPARAM AScope, CHARFORMATW* AFormat) {
    if (!ValidSize(AFormat))
        return 0;
    // The back-colour bit is reported only when the caller's structure can hold it.
    const DWORD All = CFM_ALL | (HasBack(AFormat) ? CFM_BACKCOLOR : 0);
    if (!(AScope & SCF_SELECTION)) {
        Fill(*AFormat, FTable[0], All);
        return LRESULT(AFormat->dwMask);
    }
    FChars.resize(Text().size(), 0);
    const auto [Start, End] = Selection();
    if (Start == End) {
        // At the caret, the format reported is the one typing would get: the pending format, or
        // else that of the character before the caret.
        int Format = Start > 0 && Start <= int(FChars.size()) ? FChars[size_t(Start - 1)] : 0;
        if (FInsertFormat >= 0 && FInsertAt == Start)
            Format = FInsertFormat;
        Fill(*AFormat, FTable[size_t(Format)], All);
        return LRESULT(AFormat->dwMask);
    }
    // A mixed selection reports only what all its characters share.
    const TFormat& First = FTable[size_t(FChars[size_t(Start)])];
    DWORD Mask = All;
    for (int I = Start + 1; I < End && I < int(FChars.size()); ++I) {
        const TFormat& F = FTable[size_t(FChars[size_t(I)])];
        // A bit is cleared when any character differs from the first; for a half-bold selection,
        // CFM_BOLD goes missing and the caller knows bold is mixed.
        Mask &= ~((F.Effects ^ First.Effects) & EffectBits);
        if ((F.Effects ^ First.Effects) & CFE_AUTOCOLOR || F.Color != First.Color)
            Mask &= ~CFM_COLOR;
        if ((F.Effects ^ First.Effects) & CFE_AUTOBACKCOLOR || F.Back != First.Back)
            Mask &= ~CFM_BACKCOLOR;
        if (F.Height != First.Height)
            Mask &= ~CFM_SIZE;
        if (F.Face != First.Face)
            Mask &= ~CFM_FACE;
    }
    Fill(*AFormat, First, Mask);
    return LRESULT(AFormat->dwMask);
}

void TRichWindow::NotifySelection(std::pair<int, int> AOld) {
    const auto Now = Selection();
    // Nothing is sent unless the selection actually moved and the parent asked for ENM_SELCHANGE.
    if (Now == AOld || !(FEventMask & ENM_SELCHANGE))
        return;
    SELCHANGE N;
    N.chrg = CHARRANGE{Now.first, Now.second};
    // 0 for a bare caret and 1 for any non-empty range.
    N.seltyp = Now.first == Now.second ? 0 : 1;
    NotifyParent(FWnd, N.nmhdr, EN_SELCHANGE);
}

// --- painting -----------------------------------------------------------------------------------

void TRichWindow::FreeFonts() {
    for (auto& [Index, Font] : FFonts)
        gdi::DeleteObject(Font);
    FFonts.clear();
}

HFONT TRichWindow::FontFor(int AFormat, HFONT ABase) {
    // A different base font, for example after WM_SETFONT, invalidates every cached font.
    if (ABase != FFontsBase) {
        FreeFonts();
        FFontsBase = ABase;
    }
    if (const auto It = FFonts.find(AFormat); It != FFonts.end())
        return It->second;
    gdi::LOGFONT Log;
    gdi::GetObject(ABase ? HGDIOBJ(ABase) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT), sizeof Log, &Log);
    const TFormat& F = FTable[size_t(AFormat)];
    // Bold only raises the weight; otherwise the base font's weight is kept.
    if (F.Effects & CFE_BOLD)
        Log.lfWeight = gdi::FW_BOLD;
    Log.lfItalic = (F.Effects & CFE_ITALIC) ? 1 : 0;
    Log.lfUnderline = (F.Effects & CFE_UNDERLINE) ? 1 : 0;
    Log.lfStrikeOut = (F.Effects & CFE_STRIKEOUT) ? 1 : 0;
    if (F.Height > 0)
        Log.lfHeight = -int((F.Height * 96 + 720) / 1440);
    if (!F.Face.empty())
        CopyTextOut(F.Face, Log.lfFaceName, gdi::LF_FACESIZE);
    const HFONT Font = gdi::CreateFontIndirect(&Log);
    FFonts.emplace(AFormat, Font);
    return Font;
}

// Fills the background, then walks the visible lines, splits each into runs of equal format and
// selection state, and draws every run at the positions the edit reports.
void TRichWindow::Paint(HDC DC) {
    RECT Client;
    GetClientRect(FWnd, &Client);
    const COLORREF Bk = FBkColor != COLORREF(-1) ? FBkColor : ViewSysColor(FWnd, COLOR_WINDOW);
    const HBRUSH Brush = gdi::CreateSolidBrush(Bk);
    gdi::FillRect(DC, &Client, Brush);
    gdi::DeleteObject(Brush);

    const std::u32string Chars = Text();
    FChars.resize(Chars.size(), 0);
    const HFONT Base = reinterpret_cast<HFONT>(Edit(WM_GETFONT, 0, 0));
    const auto [SelStart, SelEnd] = Selection();
    const DWORD Style = DWORD(GetWindowLong(FWnd, GWL_STYLE));
    // The selection is highlighted only while the window has focus, or when ES_NOHIDESEL is set.
    const bool ShowSelection = SelStart != SelEnd && (GetFocus() == FWnd || (Style & ES_NOHIDESEL));
    const bool Enabled = IsWindowEnabled(FWnd);
    RECT Format;
    Edit(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Format));
    const int Saved = gdi::SaveDC(DC);
    gdi::IntersectClipRect(DC, Format.left, Format.top, Format.right, Format.bottom);
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    gdi::SelectObject(DC, Base ? HGDIOBJ(Base) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(DC, &Metrics);
    // Every line uses the base font's height, at least 1 px; larger run fonts do not change line
    // spacing.
    const int LineHeight = std::max(1, int(Metrics.tmHeight));
    const int Lines = int(Edit(EM_GETLINECOUNT, 0, 0));
    for (int Row = int(Edit(EM_GETFIRSTVISIBLELINE, 0, 0)); Row < Lines; ++Row) {
        const int Start = int(Edit(EM_LINEINDEX, WPARAM(Row), 0));
        // EM_LINELENGTH takes a character index, not a line number.
        const int Length = int(Edit(EM_LINELENGTH, WPARAM(Start), 0));
        const LRESULT Origin = Edit(EM_POSFROMCHAR, WPARAM(Start), 0);
        const int Top = GET_Y_LPARAM(Origin);
        if (Top >= Format.bottom)
            break;
        // Each character at the edit's own position, so caret and text agree.
        std::vector<int> X(size_t(Length) + 1);
        for (int I = 0; I <= Length; ++I)
            X[size_t(I)] = I == 0 ? GET_X_LPARAM(Origin) : GET_X_LPARAM(Edit(EM_POSFROMCHAR, WPARAM(Start + I), 0));
        int I = 0;
        while (I < Length) {
            const size_t Pos = size_t(Start + I);
            const int Fmt = Pos < FChars.size() ? FChars[Pos] : 0;
            const bool Selected = ShowSelection && int(Pos) >= SelStart && int(Pos) < SelEnd;
            int J = I + 1;
            // The run grows while the format index and the selected state both stay the same.
            while (J < Length && size_t(Start + J) < FChars.size() && FChars[size_t(Start + J)] == Fmt &&
                   (ShowSelection && Start + J >= SelStart && Start + J < SelEnd) == Selected)
                ++J;
            const TFormat& F = FTable[size_t(Fmt)];
            const int Right = J < Length || Row + 1 >= Lines ? X[size_t(J)] : X[size_t(J)];
            // Kept at least 1 px wide so a zero-width run still gets a rectangle.
            RECT Back{X[size_t(I)], Top, std::max(Right, X[size_t(I)] + 1), Top + LineHeight};
            COLORREF Ink = (F.Effects & CFE_AUTOCOLOR) ? ViewSysColor(FWnd, COLOR_WINDOWTEXT) : F.Color;
            // Disabled grey overrides the format's colour, and the selection's text colour
            // overrides both.
            if (!Enabled)
                Ink = ViewSysColor(FWnd, COLOR_GRAYTEXT);
            if (Selected) {
                FillSolid(DC, Back, ViewSysColor(FWnd, COLOR_HIGHLIGHT));
                Ink = ViewSysColor(FWnd, COLOR_HIGHLIGHTTEXT);
            } else if (!(F.Effects & CFE_AUTOBACKCOLOR)) {
                const HBRUSH Fill = gdi::CreateSolidBrush(F.Back);
                gdi::FillRect(DC, &Back, Fill);
                gdi::DeleteObject(Fill);
            }
            std::string Bytes;
            std::vector<int> Dx;
            for (int K = I; K < J; ++K) {
                // Tabs are drawn as spaces; the edit's positions still give them their full width.
                const char32_t C = Chars[size_t(Start + K)] == U'\t' ? U' ' : Chars[size_t(Start + K)];
                const std::string One = EncodeUtf8(std::u32string_view(&C, 1));
                Bytes += One;
                Dx.push_back(K + 1 <= Length ? X[size_t(K + 1)] - X[size_t(K)] : 0);
                // Only the first byte of a character carries its advance; for a two-byte "é", Dx
                // gets {w, 0}.
                Dx.insert(Dx.end(), One.size() - 1, 0);
            }
            gdi::SelectObject(DC, FontFor(Fmt, Base));
            gdi::SetTextColor(DC, Ink);
            gdi::ExtTextOut(DC, X[size_t(I)], Top, 0, nullptr, Bytes.data(), int(Bytes.size()), Dx.data());
            I = J;
        }
    }
    // Undoes the clip, the mode and the font selections made while painting.
    gdi::RestoreDC(DC, Saved);
}

// --- messages -----------------------------------------------------------------------------------

bool ChangesText(UINT AMsg) {
    switch (AMsg) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_NCCREATE:
        return true;
    default:
        return false;
    }
}

LRESULT TRichWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case EM_SETCHARFORMAT:
        return SetCharFormat(W, reinterpret_cast<const CHARFORMATW*>(L));
    case EM_GETCHARFORMAT:
        return GetCharFormat(W, reinterpret_cast<CHARFORMATW*>(L));
    case EM_SETBKGNDCOLOR: {
        const COLORREF Old = FBkColor != COLORREF(-1) ? FBkColor : ViewSysColor(FWnd, COLOR_WINDOW);
        // A nonzero W returns to the system colour. The previous effective colour is returned, not
        // the raw stored value.
        FBkColor = W ? COLORREF(-1) : COLORREF(L);
        InvalidateRect(FWnd, nullptr, FALSE);
        return LRESULT(Old);
    }
    case EM_SETEVENTMASK: {
        const DWORD Old = FEventMask;
        FEventMask = DWORD(L);
        // The edit sends EN_CHANGE only while ENM_CHANGE is in the mask.
        Edit(detail::EditSetChangeNotices, (FEventMask & ENM_CHANGE) ? 1 : 0, 0);
        return LRESULT(Old);
    }
    case EM_GETEVENTMASK:
        return LRESULT(FEventMask);
    case EM_EXGETSEL: {
        auto* Range = reinterpret_cast<CHARRANGE*>(L);
        if (Range) {
            const auto [Start, End] = Selection();
            *Range = CHARRANGE{Start, End};
        }
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* Range = reinterpret_cast<const CHARRANGE*>(L);
        if (!Range)
            return 0;
        const auto Old = Selection();
        Edit(EM_SETSEL, WPARAM(Range->cpMin), LPARAM(Range->cpMax));
        NotifySelection(Old);
        // Returns the end of the selection as the edit applied it.
        return Selection().second;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing is skipped.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(AMsg, W);
    case WM_NCDESTROY:
        // Goes straight to the edit, without taking text or selection snapshots.
        return Edit(AMsg, W, L);
    default:
        break;
    }
    // EN_CHANGE waits for ENM_CHANGE, the creation text included.
    if (AMsg == WM_NCCREATE)
        Edit(detail::EditSetChangeNotices, 0, 0);
    const bool TextMayChange = ChangesText(AMsg) && AMsg != WM_NCCREATE;
    // The text is read only for messages that may change it, since each read costs two messages
    // and a decode.
    const std::u32string Before = TextMayChange ? Text() : std::u32string();
    const auto OldSelection = AMsg == WM_NCCREATE ? std::pair<int, int>{0, 0} : Selection();
    const LRESULT Result = Edit(AMsg, W, L);
    // The edit may have destroyed the window while handling the message; if so, no state is
    // touched.
    if (!Alive() || !IsWindow(FWnd))
        return Result;
    if (AMsg == WM_NCCREATE)
        FChars.assign(Text().size(), 0);
    else if (TextMayChange)
        Follow(Before, Text());
    if (AMsg != WM_NCCREATE && AMsg != WM_CREATE)
        NotifySelection(OldSelection);
    return Result;
}

void InitializeUnit() {
    RegisterRichEditClass();
}

// The unit depends on EditControl, because every unhandled message is forwarded to the edit window
// procedure.
const rtl::TUnitRegistration Registration("RichEditControl", {"EditControl"}, InitializeUnit, nullptr);

} // namespace

RTL_KEEP_UNIT;

LRESULT RichEditWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    return Riches().Dispatch(Wnd, AMsg, W, L);
}

void RegisterRichEditClass() {
    // The edit class is registered first; returns early if the rich edit class already exists.
    RegisterEditClass();
    WNDCLASS Existing;
    if (GetClassInfo(nullptr, RichEditClassName, &Existing))
        return;
    WNDCLASS Class;
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = RichEditWndProc;
    Class.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    Class.lpszClassName = RichEditClassName;
    RegisterClass(&Class);
}

} // namespace vcl

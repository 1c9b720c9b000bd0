// platform/vcl/ViewSupport.h
// What the tree view, list view and header windows share: parent notices, scroll bars that show
// only while content overflows, the 16-bit thumb rule, type-ahead and UTF-8 text copies.
#pragma once
#include "platform/rtl/Lifetime.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Types.h"

#include "platform/win/Windows.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Fills the header from Wnd and sends WM_NOTIFY to its parent; 0 without a parent.
win::LRESULT NotifyParent(win::HWND Wnd, NMHDR& AHeader, win::UINT ACode);
inline win::LRESULT NotifyParent(win::HWND Wnd, win::UINT ACode) {
    NMHDR Header;
    return NotifyParent(Wnd, Header, ACode);
}

// Sets a window bar's range, page and position; the bar shows only while the range exceeds the
// page, or stays disabled with ADisableNoScroll.
void SetViewScrollBar(win::HWND Wnd, int ABar, int AMax, int APage, int APos, bool ADisableNoScroll = false);

// The position a WM_*SCROLL request asks for: the message's 16-bit thumb while the range fits in
// it, else the tracking (SB_THUMBTRACK) or set position. Other requests move from APos by a line
// (1) or a page.
int ScrollRequestTarget(win::HWND Wnd, int ABar, win::WPARAM W, int APos, int APage, int AMax, int ALine = 1);

// Copies AText into a caller's buffer of ASize bytes (zero included), cutting at a code point.
void CopyTextOut(std::string_view AText, char* ABuffer, int ASize);

// The text a parent answered a GETDISPINFO notice with: written into the ASize-byte buffer the
// control lent it, or pointed at, zero-ended, of its own; empty for null or LPSTR_TEXTCALLBACKW.
std::string DisplayInfoText(const char* AText, const char* ABuffer, size_t ASize);

// Type-ahead: characters typed within a second of each other form a prefix, matched without
// regard to case. A single character searches from the item after the caret and wraps; a longer
// prefix from the caret itself.
class TTypeAhead {
public:
    // Index of the match, or -1; AText gives the text of item i of ACount.
    int Find(char32_t AChar, int ACaret, int ACount, const std::function<std::string(int)>& AText);

private:
    std::string FPrefix;
    double FLast = -1e9;
};

// The per-window state of a view class. A notice may destroy the window while a handler of the
// state is still on the stack: the state then lives on, marked dead, until the outermost handler
// returns, so handlers test Alive() after every notice and touch nothing once it is false.
struct TViewState {
    explicit TViewState(win::HWND Wnd) : FWnd(Wnd) {}
    virtual ~TViewState() = default;
    virtual win::LRESULT Handle(win::UINT AMsg, win::WPARAM W, win::LPARAM L) = 0;
    bool Alive() const { return !FDead; }
    // WM_PAINT (into wParam's DC when it names one) and WM_PRINTCLIENT, through Paint.
    win::LRESULT PaintMessage(win::UINT AMsg, win::WPARAM W);
    virtual void Paint(win::HDC) {}

    // The start of a view's paint: AClip filled with ABackground, then the parent's CDDS_PREPAINT
    // notice about AClient, sent with ADraw (the head of the caller's own custom-draw record). Unless
    // the parent skips the default drawing or the notice destroyed the window, the DC is saved and
    // gets AFont (the GUI font without one) and transparent text; the caller restores it.
    struct TViewPaint {
        win::LRESULT Answer; // the parent's answer to the notice
        int Saved;           // for RestoreDC
    };
    std::optional<TViewPaint> BeginViewPaint(win::HDC DC, const win::RECT& AClip, const win::RECT& AClient,
                                             win::COLORREF ABackground, win::HFONT AFont,
                                             NMCUSTOMDRAW& ADraw);

    win::HWND FWnd;
    int FDepth = 0;
    bool FDead = false;
};

template <class T> class TViewStates {
public:
    win::LRESULT Dispatch(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
        auto It = FMap.find(Wnd);
        if (It == FMap.end()) {
            if (AMsg == win::WM_NCDESTROY || !win::IsWindow(Wnd))
                return win::DefWindowProc(Wnd, AMsg, W, L);
            It = FMap.emplace(Wnd, std::make_unique<T>(Wnd)).first;
        }
        T* State = It->second.get();
        std::unique_ptr<T> Dying;
        if (AMsg == win::WM_NCDESTROY) {
            State->FDead = true;
            Dying = std::move(It->second);
            FMap.erase(It);
        }
        ++State->FDepth;
        const win::LRESULT Result = State->Handle(AMsg, W, L);
        --State->FDepth;
        if (Dying && State->FDepth > 0)
            FGrave.push_back(std::move(Dying));
        else if (State->FDead && State->FDepth == 0 && !Dying)
            std::erase_if(FGrave, [State](const std::unique_ptr<T>& P) { return P.get() == State; });
        return Result;
    }
    T* Find(win::HWND Wnd) {
        const auto It = FMap.find(Wnd);
        return It == FMap.end() ? nullptr : It->second.get();
    }

private:
    std::map<win::HWND, std::unique_ptr<T>> FMap;
    std::vector<std::unique_ptr<T>> FGrave;
};

// A system colour (COLOR_*) as the window's look has it: the custom style's when one is active.
win::COLORREF ViewSysColor(win::HWND Wnd, int AIndex);

// Fills ARect with a solid colour.
void FillSolid(win::HDC DC, const win::RECT& ARect, win::COLORREF AColor);

// Text measured in a window's font, on a memory DC of its own.
class TTextMeasure {
public:
    TTextMeasure();
    ~TTextMeasure();
    TTextMeasure(const TTextMeasure&) = delete;
    TTextMeasure& operator=(const TTextMeasure&) = delete;
    // Selects AFont (the default GUI font for null); returns its height, at least 1.
    int SetFont(win::HFONT AFont);
    int Width(std::string_view AText) const;

private:
    win::HDC FDC = nullptr;
};

class TControl;

// A view's background and text colours as its window should paint them: under a custom style the
// style's versions, for the elements the control lets the style decide.
win::COLORREF ViewBackColor(const TControl* AControl, TColor AColor);
win::COLORREF ViewTextColor(const TControl* AControl, TColor AColor);

// A canvas drawing on a custom-draw DC while a handler runs, and on nothing after.
class TCanvasOnDC {
public:
    TCanvasOnDC(TCanvas* ACanvas, win::HDC DC) : FCanvas(ACanvas) { FCanvas->SetHandle(DC); }
    // For the canvas of AOwner, whose handlers may free it (and the canvas) meanwhile.
    TCanvasOnDC(TCanvas* ACanvas, win::HDC DC, rtl::TLifeWatch AOwner)
        : FCanvas(ACanvas), FOwner(std::move(AOwner)), FWatched(true) {
        FCanvas->SetHandle(DC);
    }
    ~TCanvasOnDC() {
        if (!FWatched || !FOwner.expired())
            FCanvas->SetHandle(nullptr);
    }
    TCanvasOnDC(const TCanvasOnDC&) = delete;
    TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

private:
    TCanvas* FCanvas;
    rtl::TLifeWatch FOwner;
    bool FWatched = false;
};

// The scale factor of the control whose window this is; 1 for other windows.
double ViewScale(win::HWND Wnd);

// Round(16 * scale): the state icon's side in the views.
int ScaledStateIconSize(double AScale);

} // namespace vcl

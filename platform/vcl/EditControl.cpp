// platform/vcl/EditControl.cpp
// The "EDIT" window class: state per window, input, scrolling, notices and painting.
#include "platform/vcl/EditControl.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/EditBuffer.h"
#include "platform/vcl/EditLayout.h"
#include "platform/win/Carets.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace vcl {

using namespace win;

namespace {

// This is both the default text limit and the ceiling: EM_SETLIMITTEXT with 0 restores it, and
// larger requests are clamped to it.
constexpr int DefaultLimit = 0x7FFFFFFE;

// Only space and tab separate words for word movement and double-click selection; a break also
// ends a word in those loops.
bool IsBlank(char32_t C) {
    return C == U' ' || C == U'\t';
}

bool KeyDown(int AKey) {
    // GetKeyState sets the sign bit while the key is held.
    return GetKeyState(AKey) < 0;
}

// State for one edit window. EditWndProc creates it on the first message and keeps it in Edits()
// by HWND. It owns the text (FBuffer), its division into screen rows (FLayout), and a memory DC
// used only to measure glyphs.
class TEditWindow {
public:
    explicit TEditWindow(HWND Wnd) : FWnd(Wnd) {
        // The measure DC must exist before SetFont, which selects the font into it. The layout
        // measures every character through Measure, which caches its results.
        FLayout.SetAdvance([this](char32_t C) { return Measure(C); });
        FMeasureDC = gdi::CreateCompatibleDC(nullptr);
        SetFont(nullptr);
    }
    ~TEditWindow() {
        if (FMeasureDC)
            gdi::DeleteDC(FMeasureDC);
    }

    LRESULT Handle(UINT AMsg, WPARAM W, LPARAM L);

    // Counters of layout and paint work; GetEditWork reads them and ResetEditWork clears them.
    TEditWork Work;

private:
    // --- styles and geometry
    DWORD Style() const { return DWORD(GetWindowLong(FWnd, GWL_STYLE)); }
    // Styles are read from the window on every call, so SetWindowLong and EM_SETREADONLY take
    // effect at once without any cached copy.
    bool Multi() const { return Style() & ES_MULTILINE; }
    bool SingleLine() const { return !Multi(); }
    bool ReadOnly() const { return Style() & ES_READONLY; }
    // Only a multiline edit without ES_AUTOHSCROLL wraps, and a wrapping edit never scrolls
    // sideways.
    bool Wraps() const { return Multi() && !(Style() & ES_AUTOHSCROLL); }
    int FormatWidth() const { return std::max(0, int(FFormat.right - FFormat.left)); }
    int VisibleRows() const {
        // Counts whole rows only, with at least 1. The divisor is guarded against a zero line
        // height.
        return std::max(1, int(FFormat.bottom - FFormat.top) / std::max(FLineHeight, 1));
    }
    int MaxFirstRow() const { return std::max(0, FLayout.RowCount() - VisibleRows()); }
    int SelStart() const { return std::min(FAnchor, FCaret); }
    int SelEnd() const { return std::max(FAnchor, FCaret); }
    // Without focus, the selection is drawn only with ES_NOHIDESEL.
    bool ShowsSelection() const { return FFocused || (Style() & ES_NOHIDESEL); }

    void SetFont(HFONT AFont);
    int Measure(char32_t C);
    void ResetFormatRect();
    void Relayout();
    int RowLeft(int ARow) const;
    int RowTop(int ARow) const { return FFormat.top + (ARow - FFirstRow) * FLineHeight; }
    POINT PointOf(int APos) const;
    int PosFromPoint(int X, int Y) const;

    // --- scrolling
    void UpdateScrollInfo();
    // Sets the first row and the horizontal offset; true when either changed.
    bool ScrollTo(int AFirstRow, int AXOffset);
    void Scrolled(bool AVertical, bool AHorizontal, bool ANotify);
    bool ScrollBy(int ARows, int APixels, bool ANotify);
    void ScrollCaretIntoView(bool ANotify);
    void ScrollMessage(bool AVertical, WPARAM W);
    // Moves the text already on the screen by a scroll and invalidates what it uncovered.
    void MoveShownText(int ADX, int ADY);

    // --- notices: false when the window went away meanwhile
    bool Notify(WORD ACode);

    // --- selection and text
    void UpdateCaret();
    void InvalidateRows(int AFrom, int ATo);
    void InvalidateSelection(int AOldAnchor, int AOldCaret);
    void Select(int AAnchor, int ACaret, bool ANotify);
    void MoveCaret(int APos, bool AExtend);
    bool Replace(int AFrom, int ATo, const std::string& AText, bool AUser, bool ATyping);
    bool ReplaceSelection(const std::string& AText, bool AUser, bool ATyping = false) {
        return Replace(SelStart(), SelEnd(), AText, AUser, ATyping);
    }
    void SetAllText(const std::string& AText);
    void Undo();
    void Copy() const;
    int WordLeft(int APos) const;
    int WordRight(int APos) const;
    int NextPos(int APos) const;
    int PrevPos(int APos) const;

    // --- input
    void KeyDownMessage(WPARAM AKey);
    void CharMessage(char32_t AChar);
    void MouseDown(int X, int Y, bool ADouble);
    void MouseMove(int X, int Y);
    void AutoScrollTick();

    // --- painting
    void Paint(HDC DC, bool AOnScreen);

    HWND FWnd;
    TEditBuffer FBuffer;
    TEditLayout FLayout;
    HDC FMeasureDC = nullptr;
    HFONT FFont = nullptr;
    // Advance widths per code point for the current font; SetFont clears them.
    std::unordered_map<char32_t, int> FAdvances;
    int FLineHeight = 13;
    int FAveWidth = 5;
    // The formatting rectangle in client coordinates; text is laid out, drawn and clipped inside
    // it.
    RECT FFormat{};
    // FFirstRow is the top visible row, and FXOffset is the horizontal scroll in pixels.
    int FFirstRow = 0;
    int FXOffset = 0;
    // Selection ends as buffer positions. FCaret is the end that moves; both are kept snapped out
    // of breaks.
    int FAnchor = 0;
    int FCaret = 0;
    // The x that Up and Down aim for across rows of differing widths; -1 means it is taken from
    // the caret on the next vertical move.
    int FGoalX = -1;
    bool FFocused = false;
    bool FCaretMade = false;
    bool FSelecting = false;
    bool FModified = false;
    int FLimit = DefaultLimit;
    // The part of the wheel delta not yet worth a whole notch.
    int FWheelRest = 0;
    // The last paint on the screen filled the client with a solid brush, so the text's pixels
    // there are the edit's alone and a scroll may move them instead of painting them again.
    bool FOwnsShownPixels = false;
    // One-level undo: what the text was before the last change (or the undone text after an
    // undo, so a second undo redoes).
    bool FCanUndo = false;
    // One level of undo as the change to take back: the text FUndoFrom .. FUndoEnd replaced
    // FUndoRemoved. Kept as a difference, so an edit of a long text copies no more than it changed.
    int FUndoFrom = 0, FUndoEnd = 0;
    std::string FUndoRemoved;
    int FUndoAnchor = 0, FUndoCaret = 0;
    bool FTyping = false; // the last change was typing that the next character may extend
    // When false, EN_CHANGE is not sent; set through detail::EditSetChangeNotices.
    bool FChangeNotices = true;
};

std::map<HWND, std::unique_ptr<TEditWindow>>& Edits() {
    // The map is a function-local static, so it exists before any window message arrives.
    // unique_ptr keeps each TEditWindow at a fixed address while entries come and go.
    static std::map<HWND, std::unique_ptr<TEditWindow>> Map;
    return Map;
}

// --- geometry -------------------------------------------------------------------------------

void TEditWindow::SetFont(HFONT AFont) {
    // A null FFont means the default GUI font; WM_GETFONT returns FFont as it was set. The cached
    // advances belong to the old font and are dropped, and both metrics are kept at least 1
    // because they are used as divisors.
    FFont = AFont;
    const HGDIOBJ Font = AFont ? HGDIOBJ(AFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT);
    gdi::SelectObject(FMeasureDC, Font);
    gdi::TEXTMETRIC Metrics;
    gdi::GetTextMetrics(FMeasureDC, &Metrics);
    FLineHeight = std::max(1, int(Metrics.tmHeight));
    FAveWidth = std::max(1, int(Metrics.tmAveCharWidth));
    FAdvances.clear();
}

int TEditWindow::Measure(char32_t C) {
    if (const auto It = FAdvances.find(C); It != FAdvances.end())
        return It->second;
    // One code point is measured as its UTF-8 bytes on the measure DC, and the width is cached.
    const std::string Text = EncodeUtf8(std::u32string_view(&C, 1));
    SIZE Size{0, 0};
    gdi::GetTextExtentPoint32(FMeasureDC, Text.data(), int(Text.size()), &Size);
    FAdvances.emplace(C, Size.cx);
    return Size.cx;
}

void TEditWindow::ResetFormatRect() {
    RECT Client;
    GetClientRect(FWnd, &Client);
    // The text area keeps one pixel free on the left and right, with the right edge never left of
    // the left. A client 0..100 wide gives 1..99.
    FFormat = RECT{Client.left + 1, Client.top, std::max(Client.left + 1, Client.right - 1), Client.bottom};
}

void TEditWindow::Relayout() {
    const int Before = FLayout.MeasuredLines;
    // A width of 0 turns wrapping off; tab stops are eight average character widths.
    FLayout.Configure(Wraps() ? std::max(FormatWidth(), 1) : 0, 8 * FAveWidth);
    FLayout.Rebuild(FBuffer);
    // The layout's running count goes into Work as the difference, so only this rebuild's
    // measuring is added.
    Work.MeasuredLines += FLayout.MeasuredLines - Before;
    // The clamp is needed because the row count may have shrunk.
    FFirstRow = std::clamp(FFirstRow, 0, MaxFirstRow());
    UpdateScrollInfo();
}

int TEditWindow::RowLeft(int ARow) const {
    int Left = FFormat.left - FXOffset;
    // Alignment applies only to rows narrower than the format width. Example: width 200, a
    // 120-pixel row and ES_CENTER move the row 40 pixels right.
    const int Spare = FormatWidth() - FLayout.Row(ARow).Width;
    if (Spare > 0) {
        if (Style() & ES_CENTER)
            Left += Spare / 2;
        else if (Style() & ES_RIGHT)
            Left += Spare;
    }
    return Left;
}

POINT TEditWindow::PointOf(int APos) const {
    const int Row = FLayout.RowOf(FBuffer, APos);
    return POINT{RowLeft(Row) + FLayout.XOf(FBuffer, APos), RowTop(Row)};
}

int TEditWindow::PosFromPoint(int X, int Y) const {
    // Division truncates toward zero, so a point a little above the top would give row 0; the
    // extra -1 sends it to the row above. Example: top 10, height 13, Y 5 gives 0 - 1, one row
    // above FFirstRow.
    int Row = FFirstRow + (Y - FFormat.top) / FLineHeight - (Y < FFormat.top ? 1 : 0);
    Row = std::clamp(Row, 0, FLayout.RowCount() - 1);
    return FLayout.PosAt(FBuffer, Row, X - RowLeft(Row));
}

// --- scrolling ------------------------------------------------------------------------------

void TEditWindow::UpdateScrollInfo() {
    SCROLLINFO Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Info.nMin = 0;
    // The vertical range is in rows with a page of visible rows; the horizontal range is in pixels
    // up to the widest row, with a page of the format width.
    Info.nMax = FLayout.RowCount() - 1;
    Info.nPage = UINT(VisibleRows());
    Info.nPos = FFirstRow;
    SetScrollInfo(FWnd, SB_VERT, &Info, TRUE);
    Info.nMax = FLayout.MaxWidth();
    Info.nPage = UINT(FormatWidth());
    Info.nPos = FXOffset;
    SetScrollInfo(FWnd, SB_HORZ, &Info, TRUE);
}

bool TEditWindow::ScrollTo(int AFirstRow, int AXOffset) {
    // A single-line edit always stays on row 0.
    const int Row = Multi() ? std::clamp(AFirstRow, 0, MaxFirstRow()) : 0;
    const int MaxX = std::max(0, FLayout.MaxWidth() - FormatWidth() + (SingleLine() ? 1 : 0));
    // The upper bound is never below a non-negative request, so in effect only negative offsets
    // are changed, to 0.
    const int X = Wraps() ? 0 : std::clamp(AXOffset, 0, std::max(MaxX, std::max(AXOffset, 0)));
    const bool Vertical = Row != FFirstRow, Horizontal = X != FXOffset;
    if (!Vertical && !Horizontal)
        return false;
    // The deltas are taken before the fields change. Moving the first row from 5 to 3 with height
    // 13 gives DY = 26, so the shown text moves down.
    const int DX = FXOffset - X, DY = (FFirstRow - Row) * FLineHeight;
    FFirstRow = Row;
    FXOffset = X;
    UpdateScrollInfo();
    // UpdateCaret runs after the pixels move, so the caret is placed over the text's new position.
    MoveShownText(DX, DY);
    UpdateCaret();
    return true;
}

void TEditWindow::MoveShownText(int ADX, int ADY) {
    // Worth it only while a whole row stays in view (a page moves everything but a partial row).
    const bool Copyable = FOwnsShownPixels && std::abs(ADX) < FormatWidth() &&
                          std::abs(ADY) + FLineHeight <= int(FFormat.bottom - FFormat.top);
    const HDC DC = Copyable ? GetDC(FWnd) : nullptr;
    if (!DC) {
        InvalidateRect(FWnd, &FFormat, FALSE);
        return;
    }
    // What still waits to be painted moves with the text, so it is painted where it now shows.
    const HRGN Pending = gdi::CreateRectRgn(0, 0, 0, 0);
    const HRGN Format = gdi::CreateRectRgnIndirect(&FFormat);
    // The part of the pending update inside the format is validated and then added back offset by
    // the scroll, so that area is repainted where its text now lies.
    if (GetUpdateRgn(FWnd, Pending, FALSE) > gdi::NULLREGION) {
        gdi::CombineRgn(Pending, Pending, Format, gdi::RGN_AND);
        ValidateRgn(FWnd, Pending);
        gdi::OffsetRgn(Pending, ADX, ADY);
        gdi::CombineRgn(Pending, Pending, Format, gdi::RGN_AND);
    }
    const HRGN Uncovered = gdi::CreateRectRgn(0, 0, 0, 0);
    // ScrollDC reports the strip it uncovered; that strip and the moved pending area are
    // invalidated together, and all three regions are deleted.
    ScrollDC(DC, ADX, ADY, &FFormat, &FFormat, Uncovered, nullptr);
    ReleaseDC(FWnd, DC);
    gdi::CombineRgn(Uncovered, Uncovered, Pending, gdi::RGN_OR);
    InvalidateRgn(FWnd, Uncovered, FALSE);
    for (HRGN R : {Pending, Format, Uncovered})
        gdi::DeleteObject(R);
}

bool TEditWindow::ScrollBy(int ARows, int APixels, bool ANotify) {
    const int OldRow = FFirstRow, OldX = FXOffset;
    if (!ScrollTo(FFirstRow + ARows, FXOffset + APixels))
        return false;
    if (ANotify) {
        // The parent's handler for EN_VSCROLL may destroy the window. When it has, no state is
        // touched.
        if (FFirstRow != OldRow && !Notify(EN_VSCROLL))
            return true;
        if (FXOffset != OldX)
            Notify(EN_HSCROLL);
    }
    return true;
}

void TEditWindow::ScrollCaretIntoView(bool ANotify) {
    // The view scrolls vertically as little as possible. With 10 visible rows, first row 0 and the
    // caret on row 12, the first row becomes 3.
    const int Row = FLayout.RowOf(FBuffer, FCaret);
    int First = FFirstRow;
    if (Row < First)
        First = Row;
    else if (Row >= First + VisibleRows())
        First = Row - VisibleRows() + 1;
    // Sideways by a third of the width, so typing does not scroll at every character.
    int X = FXOffset;
    if (!Wraps()) {
        // Example: width 300, offset 0 and caret x 350 give X = 350 - 300 + 100 = 150, so the
        // caret sits a third of the width from the right edge.
        const int CaretX = FLayout.XOf(FBuffer, FCaret);
        const int Width = std::max(FormatWidth(), 1);
        if (CaretX < X)
            X = std::max(0, CaretX - Width / 3);
        else if (CaretX >= X + Width)
            X = CaretX - Width + Width / 3;
    }
    ScrollBy(First - FFirstRow, X - FXOffset, ANotify);
}

void TEditWindow::ScrollMessage(bool AVertical, WPARAM W) {
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(FWnd, AVertical ? SB_VERT : SB_HORZ, &Info);
    // The 16-bit position of the message holds only while the range fits in it.
    const bool Tracking = LOWORD(W) == SB_THUMBTRACK;
    // When the range exceeds the 16-bit position, the 32-bit track or current position is taken
    // from GetScrollInfo instead.
    const int Thumb = Info.nMax <= 0xFFFF ? int(HIWORD(W)) : (Tracking ? Info.nTrackPos : Info.nPos);
    if (AVertical) {
        int Target = FFirstRow;
        switch (LOWORD(W)) {
        case SB_LINEUP: Target -= 1; break;
        case SB_LINEDOWN: Target += 1; break;
        case SB_PAGEUP: Target -= VisibleRows(); break;
        case SB_PAGEDOWN: Target += VisibleRows(); break;
        case SB_TOP: Target = 0; break;
        case SB_BOTTOM: Target = MaxFirstRow(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: Target = Thumb; break;
        // Other codes, such as SB_ENDSCROLL, change nothing.
        default: return;
        }
        ScrollBy(Target - FFirstRow, 0, true);
    } else {
        // A horizontal line step is one average character width, and a page is the format width.
        const int Line = std::max(1, FAveWidth);
        int Target = FXOffset;
        switch (LOWORD(W)) {
        case SB_LINELEFT: Target -= Line; break;
        case SB_LINERIGHT: Target += Line; break;
        case SB_PAGELEFT: Target -= FormatWidth(); break;
        case SB_PAGERIGHT: Target += FormatWidth(); break;
        case SB_LEFT: Target = 0; break;
        case SB_RIGHT: Target = FLayout.MaxWidth(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: Target = Thumb; break;
        default: return;
        }
        ScrollBy(0, Target - FXOffset, true);
    }
}

bool TEditWindow::Notify(WORD ACode) {
    // Wnd is copied first, because the parent's handler may destroy the window and this object
    // with it. The map check afterwards tells whether the state still exists.
    const HWND Wnd = FWnd;
    if (ACode == EN_CHANGE && !FChangeNotices)
        return true;
    if (const HWND Parent = GetParent(Wnd))
        SendMessage(Parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), ACode), reinterpret_cast<LPARAM>(Wnd));
    return IsWindow(Wnd) && Edits().count(Wnd);
}

// --- selection and text ---------------------------------------------------------------------

void TEditWindow::UpdateCaret() {
    // A caret exists only while the edit has focus; at other times positions are not pushed to it.
    if (!FCaretMade)
        return;
    const POINT P = PointOf(FCaret);
    SetCaretPos(P.x, P.y);
}

void TEditWindow::InvalidateRows(int AFrom, int ATo) {
    // Rows are clipped to the view, including the partly visible row at FFirstRow + VisibleRows; a
    // range wholly outside invalidates nothing.
    const int First = std::max(AFrom, FFirstRow), Last = std::min(ATo, FFirstRow + VisibleRows());
    if (First > Last)
        return;
    // The bottom is cut to the format so a partial row does not invalidate below the text area.
    const RECT R{FFormat.left, RowTop(First), FFormat.right, std::min<LONG>(FFormat.bottom, RowTop(Last + 1))};
    InvalidateRect(FWnd, &R, FALSE);
}

void TEditWindow::InvalidateSelection(int AOldAnchor, int AOldCaret) {
    // Old and new selections are repainted as one span from the lowest to the highest of the four
    // ends, and nothing when both are empty.
    const bool OldEmpty = AOldAnchor == AOldCaret, NewEmpty = FAnchor == FCaret;
    if (OldEmpty && NewEmpty)
        return;
    const int From = std::min({AOldAnchor, AOldCaret, FAnchor, FCaret});
    const int To = std::max({AOldAnchor, AOldCaret, FAnchor, FCaret});
    InvalidateRows(FLayout.RowOf(FBuffer, From), FLayout.RowOf(FBuffer, To));
}

void TEditWindow::Select(int AAnchor, int ACaret, bool ANotify) {
    const int OldAnchor = FAnchor, OldCaret = FCaret;
    // Snapping keeps both ends off the second half of a CR LF and inside 0..length.
    FAnchor = FBuffer.Snap(AAnchor);
    FCaret = FBuffer.Snap(ACaret);
    // Typing may only continue while the selection stays empty and the caret has not moved, so a
    // click elsewhere starts a new undo step.
    FTyping = FTyping && FAnchor == FCaret && FCaret == OldCaret;
    if (ShowsSelection())
        InvalidateSelection(OldAnchor, OldCaret);
    // Invalidation uses the old rows before the scroll, and the caret is placed after the scroll
    // settles.
    ScrollCaretIntoView(ANotify);
    UpdateCaret();
}

void TEditWindow::MoveCaret(int APos, bool AExtend) {
    // Horizontal and direct moves forget the goal x. Extending keeps the anchor and moves only the
    // caret.
    FGoalX = -1;
    Select(AExtend ? FAnchor : APos, APos, true);
}

bool TEditWindow::Replace(int AFrom, int ATo, const std::string& AText, bool AUser, bool ATyping) {
    // Read-only blocks only user edits; EM_REPLACESEL passes AUser false and still changes the
    // text.
    if (AUser && ReadOnly())
        return false;
    const int From = FBuffer.Snap(std::min(AFrom, ATo)), To = FBuffer.Snap(std::max(AFrom, ATo));
    std::string Text = AText;
    // The limit counts the text as it would be stored.
    TEditBuffer Probe;
    // The probe applies the same break normalisation and single-line cut as the buffer. Room is
    // the limit less what stays after removing From..To. Example: limit 10, length 8 and 2
    // selected give Room 4, so a 6-character paste keeps its first 4.
    Probe.SetText(Text, SingleLine());
    const int Room = FLimit - (FBuffer.GetLength() - (To - From));
    if (Probe.GetLength() > Room) {
        if (Room <= 0) {
            Notify(EN_MAXTEXT);
            return false;
        }
        // GetRange snaps the cut, so a limit that falls inside a break stops before it.
        Text = Probe.GetRange(0, Room);
    }
    // A change that removes and inserts nothing leaves undo, Modified and notices alone.
    if (From == To && Text.empty())
        return false;
    // Consecutive typing grows the change it continues.
    const bool Extends = ATyping && FTyping && FCanUndo && From == To && From == FCaret && From == FUndoEnd;
    // When typing continues the last change, FUndoFrom, FUndoRemoved and the saved selection stay,
    // and only FUndoEnd moves below. Typing "a" then "b" at 5 gives range 5..7 with nothing
    // removed.
    if (!Extends) {
        FUndoFrom = From;
        FUndoRemoved = FBuffer.GetRange(From, To);
        FUndoAnchor = FAnchor;
        FUndoCaret = FCaret;
    }
    FCanUndo = true;
    // Both are taken before the buffer changes, while the layout still describes the old text.
    const int RowsBefore = FLayout.RowCount();
    const int FirstRow = FLayout.RowOf(FBuffer, From);
    const TEditBuffer::TChange Change = FBuffer.Replace(From, To, Text, SingleLine());
    FUndoEnd = Change.End;
    const int Measured = FLayout.MeasuredLines;
    // The layout is updated from the changed line range instead of rebuilt.
    FLayout.Update(FBuffer, Change);
    Work.MeasuredLines += FLayout.MeasuredLines - Measured;
    FModified = true;
    FAnchor = FCaret = Change.End;
    FGoalX = -1;
    // Only what moved repaints: the changed rows, or everything below them when rows came or went.
    const bool SameRows = FLayout.RowCount() == RowsBefore && Change.RemovedLines == Change.InsertedLines;
    // With the same row and line counts, repainting ends at the row holding the end of the last
    // inserted line: that line's first row plus the row offset of its end. Otherwise it runs down
    // to the partial row below the view.
    const int LastRow = SameRows ? FLayout.FirstRowOfLine(Change.FirstLine + Change.InsertedLines - 1) +
                                       int(FLayout.RowOf(FBuffer, FBuffer.LineStart(Change.FirstLine +
                                                                                    Change.InsertedLines - 1) +
                                                                  int(FBuffer.Line(Change.FirstLine +
                                                                                   Change.InsertedLines - 1)
                                                                          .size())) -
                                           FLayout.FirstRowOfLine(Change.FirstLine + Change.InsertedLines - 1))
                                 : FFirstRow + VisibleRows();
    // The lower of the old and new rows of From is taken, since rewrapping may move From to
    // another row.
    InvalidateRows(std::min(FirstRow, FLayout.RowOf(FBuffer, From)), LastRow);
    if (!SameRows || FLayout.MaxWidth() != 0)
        UpdateScrollInfo();
    // Scroll notices are sent only for user edits.
    ScrollCaretIntoView(AUser);
    UpdateCaret();
    // Set last, after any Select-free repositioning, so the next typed character can extend this
    // change.
    FTyping = ATyping;
    // Returns false when the EN_CHANGE handler destroyed the window.
    return Notify(EN_CHANGE);
}

// Selection and scroll go back to the start and the layout is fully rebuilt. Undo is not touched
// here; WM_SETTEXT clears it.
void TEditWindow::SetAllText(const std::string& AText) {
    FBuffer.SetText(AText, SingleLine());
    FAnchor = FCaret = 0;
    FFirstRow = 0;
    FXOffset = 0;
    FGoalX = -1;
    FTyping = false;
    Relayout();
    InvalidateRect(FWnd, &FFormat, FALSE);
    UpdateCaret();
}

void TEditWindow::Undo() {
    if (!FCanUndo)
        return;
    // Taking the change back is itself a change, which the next undo takes back.
    const std::string Current = FBuffer.GetRange(FUndoFrom, FUndoEnd);
    const int Anchor = FAnchor, Caret = FCaret;
    const TEditBuffer::TChange Change = FBuffer.Replace(FUndoFrom, FUndoEnd, FUndoRemoved, SingleLine());
    const int Measured = FLayout.MeasuredLines;
    FLayout.Update(FBuffer, Change);
    Work.MeasuredLines += FLayout.MeasuredLines - Measured;
    // The row count may shrink, so the first row is clamped and the whole format repainted,
    // instead of computing changed rows.
    FFirstRow = std::clamp(FFirstRow, 0, MaxFirstRow());
    UpdateScrollInfo();
    FUndoEnd = Change.End;
    FUndoRemoved = Current;
    FAnchor = FBuffer.Snap(FUndoAnchor);
    FCaret = FBuffer.Snap(FUndoCaret);
    FUndoAnchor = Anchor;
    FUndoCaret = Caret;
    FTyping = false;
    FModified = true;
    InvalidateRect(FWnd, &FFormat, FALSE);
    ScrollCaretIntoView(true);
    UpdateCaret();
    Notify(EN_CHANGE);
}

void TEditWindow::Copy() const {
    // Nothing is copied from an empty selection or from a password edit.
    if (FAnchor != FCaret && !(Style() & ES_PASSWORD))
        SetClipboardText(FBuffer.GetRange(FAnchor, FCaret));
}

int TEditWindow::NextPos(int APos) const {
    // On a break the position jumps both halves of the CR LF; at the end it stays at the length.
    return FBuffer.CharAt(APos) == U'\r' ? APos + 2 : std::min(APos + 1, FBuffer.GetLength());
}

int TEditWindow::PrevPos(int APos) const {
    if (APos <= 0)
        return 0;
    // Going left from a line start gives a position inside the break, which Select and Replace
    // snap to the previous line's end. From 4 after "ab" this returns 3, which snaps to 2;
    // Backspace thus removes 2..4, the break.
    return FBuffer.Snap(APos - 1) < APos - 1 ? APos - 1 : (FBuffer.CharAt(APos - 1) == U'\r' ? APos - 2 : APos - 1);
}

int TEditWindow::WordRight(int APos) const {
    int P = APos;
    const int End = FBuffer.GetLength();
    // From a line end the position goes over the break to the next line's start.
    if (FBuffer.CharAt(P) == U'\r')
        return P + 2;
    // First the rest of the word is skipped, then the blanks after it. In "ab cd", starting at 0
    // gives 3.
    while (P < End && !IsBlank(FBuffer.CharAt(P)) && FBuffer.CharAt(P) != U'\r')
        ++P;
    while (P < End && IsBlank(FBuffer.CharAt(P)))
        ++P;
    return P;
}

int TEditWindow::WordLeft(int APos) const {
    int P = APos;
    // A position just after a break moves to the previous line's end, as Left does.
    if (P > 0 && FBuffer.Snap(P - 1) != P - 1)
        return PrevPos(P);
    // Blanks are skipped first, then the word. In "ab cd", starting at 3 passes " " and "ab" and
    // gives 0; starting at 5 gives 3.
    while (P > 0 && IsBlank(FBuffer.CharAt(P - 1)))
        --P;
    while (P > 0 && FBuffer.Snap(P - 1) == P - 1 && !IsBlank(FBuffer.CharAt(P - 1)) &&
           FBuffer.CharAt(P - 1) != U'\r')
        --P;
    return P;
}

// --- input ----------------------------------------------------------------------------------

void TEditWindow::KeyDownMessage(WPARAM AKey) {
    const bool Shift = KeyDown(VK_SHIFT), Ctrl = KeyDown(VK_CONTROL);
    // The caret's row is taken once, before any scroll or move this key makes.
    const int Row = FLayout.RowOf(FBuffer, FCaret);
    auto Vertical = [&](int ARows) {
        // The goal x survives a run of Up and Down presses, so the caret returns to its column
        // after short rows; it is written back at the end for the next press.
        if (FGoalX < 0)
            FGoalX = FLayout.XOf(FBuffer, FCaret);
        const int Goal = FGoalX;
        const int Target = std::clamp(Row + ARows, 0, FLayout.RowCount() - 1);
        Select(Shift ? FAnchor : -1, FLayout.PosAt(FBuffer, Target, Goal), true);
        // Without Shift the selection collapses onto the new caret.
        if (!Shift)
            Select(FCaret, FCaret, true);
        FGoalX = Goal;
    };
    switch (AKey) {
    case VK_LEFT:
        // With a selection and no Shift, Left only collapses it to its start, and Right to its
        // end.
        if (FAnchor != FCaret && !Shift)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(Ctrl ? WordLeft(FCaret) : PrevPos(FCaret), Shift);
        break;
    case VK_RIGHT:
        if (FAnchor != FCaret && !Shift)
            MoveCaret(SelEnd(), false);
        else
            MoveCaret(Ctrl ? WordRight(FCaret) : NextPos(FCaret), Shift);
        break;
    case VK_UP:
        // In a single-line edit, Up and Down act like Left and Right.
        if (Multi())
            Vertical(-1);
        else
            MoveCaret(PrevPos(FCaret), Shift);
        break;
    case VK_DOWN:
        if (Multi())
            Vertical(1);
        else
            MoveCaret(NextPos(FCaret), Shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (Multi()) {
            const int Page = AKey == VK_NEXT ? VisibleRows() : -VisibleRows();
            // The view scrolls first, then the caret moves the same number of rows from its old
            // row, so it keeps its place on the screen.
            ScrollBy(Page, 0, true);
            Vertical(Page);
        }
        break;
    case VK_HOME: {
        const TEditRow& R = FLayout.Row(Row);
        // Home goes to the start of the caret's row, which for a wrapped row is inside its line;
        // Ctrl+Home goes to 0.
        MoveCaret(Ctrl ? 0 : FBuffer.LineStart(R.Line) + R.From, Shift);
        break;
    }
    case VK_END: {
        const TEditRow& R = FLayout.Row(Row);
        const bool Wrapped = Row + 1 < FLayout.RowCount() && FLayout.Row(Row + 1).Line == R.Line;
        // On a row that wraps onto the next, End stops before the row's last character, so the
        // caret stays on this row and not at the next row's start. A row 0..10 gives 9.
        const int End = FBuffer.LineStart(R.Line) + (Wrapped ? std::max(R.From, R.To - 1) : R.To);
        MoveCaret(Ctrl ? FBuffer.GetLength() : End, Shift);
        break;
    }
    case VK_DELETE:
        // Shift+Delete cuts; the copy happens even in a read-only edit.
        if (Shift) {
            Copy();
            if (!ReadOnly())
                ReplaceSelection("", true);
        } else if (FAnchor != FCaret) {
            ReplaceSelection("", true);
        } else {
            // With no selection, Delete removes the next character, or both halves of a break
            // through NextPos.
            Replace(FCaret, NextPos(FCaret), "", true, false);
        }
        break;
    case VK_INSERT:
        if (Ctrl)
            Copy();
        else if (Shift)
            ReplaceSelection(GetClipboardText(), true);
        break;
    default:
        // Letter shortcuts need Ctrl without Shift.
        if (!Ctrl || Shift)
            break;
        switch (AKey) {
        case 'A':
            Select(0, FBuffer.GetLength(), true);
            break;
        case 'C':
            Copy();
            break;
        case 'X':
            Copy();
            if (!ReadOnly())
                ReplaceSelection("", true);
            break;
        case 'V':
            ReplaceSelection(GetClipboardText(), true);
            break;
        case 'Z':
            if (!ReadOnly())
                Undo();
            break;
        default:
            break;
        }
        break;
    }
}

void TEditWindow::CharMessage(char32_t AChar) {
    // Character 8 is Backspace: it deletes the selection, or else the previous character or break.
    if (AChar == 8) {
        if (FAnchor != FCaret)
            ReplaceSelection("", true);
        else if (FCaret > 0)
            Replace(PrevPos(FCaret), FCaret, "", true, false);
        return;
    }
    if (AChar == 13) {
        // Enter inserts a CR LF only in a multiline edit.
        if (Multi())
            ReplaceSelection("\r\n", true);
        return;
    }
    if (AChar == 9 && !Multi())
        return;
    // Other control characters and 127 are not inserted.
    if ((AChar < 32 && AChar != 9) || AChar == 127)
        return;
    // Passing ATyping true lets consecutive characters merge into one undo step.
    ReplaceSelection(EncodeUtf8(std::u32string_view(&AChar, 1)), true, true);
}

void TEditWindow::MouseDown(int X, int Y, bool ADouble) {
    if (GetFocus() != FWnd)
        SetFocus(FWnd);
    if (!Edits().count(FWnd))
        return;
    const int Pos = PosFromPoint(X, Y);
    if (ADouble) {
        // A double-click goes back over non-blank characters to the word's start, then WordRight
        // takes the word and its trailing blanks.
        int From = Pos, To = Pos;
        while (From > 0 && FBuffer.Snap(From - 1) == From - 1 && !IsBlank(FBuffer.CharAt(From - 1)) &&
               FBuffer.CharAt(From - 1) != U'\r')
            --From;
        To = WordRight(From);
        Select(From, To, true);
        return;
    }
    FGoalX = -1;
    // Shift+click extends from the current anchor. Capture keeps mouse moves coming during a drag
    // outside the window.
    Select(KeyDown(VK_SHIFT) ? FAnchor : Pos, Pos, true);
    FSelecting = true;
    SetCapture(FWnd);
}

void TEditWindow::MouseMove(int X, int Y) {
    if (!FSelecting)
        return;
    const bool Outside = Y < FFormat.top || Y >= FFormat.bottom || X < FFormat.left || X >= FFormat.right;
    // Outside the text only the timer scrolls; the selection follows the nearest visible row.
    if (Outside)
        SetTimer(FWnd, EditAutoScrollTimer, 50, nullptr);
    else
        KillTimer(FWnd, EditAutoScrollTimer);
    // Bottom is the last pixel of the last visible row, and at least the top, so the clamped point
    // always hits a shown row. Example: top 0, height 13 and 7 rows in a 100-pixel format give
    // RowTop 91 and Bottom 90.
    const int Bottom = std::max<int>(FFormat.top, std::min<int>(FFormat.bottom, RowTop(FFirstRow + VisibleRows())) - 1);
    // Selection moves during a drag send no scroll notices.
    Select(FAnchor, PosFromPoint(X, std::clamp<int>(Y, FFormat.top, Bottom)), false);
}

// Scrolls one row (or a few pixels) toward the pointer while a drag is outside the text.
void TEditWindow::AutoScrollTick() {
    // The timer stops once the drag has ended or the capture has gone.
    if (!FSelecting || GetCapture() != FWnd) {
        KillTimer(FWnd, EditAutoScrollTimer);
        return;
    }
    POINT P;
    GetCursorPos(&P);
    ScreenToClient(FWnd, &P);
    // Each tick scrolls one row vertically, or one average character width horizontally when not
    // wrapping, toward the pointer.
    const int Rows = P.y < FFormat.top ? -1 : (P.y >= FFormat.bottom ? 1 : 0);
    const int Pixels = Wraps() ? 0 : (P.x < FFormat.left ? -FAveWidth : (P.x >= FFormat.right ? FAveWidth : 0));
    ScrollBy(Rows, Pixels, true);
    // Scroll notices may destroy the window.
    if (!Edits().count(FWnd))
        return;
    const int Bottom = std::max<int>(FFormat.top, std::min<int>(FFormat.bottom, RowTop(FFirstRow + VisibleRows())) - 1);
    Select(FAnchor, PosFromPoint(P.x, std::clamp<int>(P.y, FFormat.top, Bottom)), false);
}

// --- painting -------------------------------------------------------------------------------

void TEditWindow::Paint(HDC DC, bool AOnScreen) {
    const HWND Parent = GetParent(FWnd);
    // Read-only or disabled edits ask the parent for static colours. The parent may set the DC
    // colours and return a brush; a missing brush means the system window brush.
    const bool Static = ReadOnly() || !IsWindowEnabled(FWnd);
    gdi::SetTextColor(DC, GetSysColor(IsWindowEnabled(FWnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    gdi::SetBkColor(DC, GetSysColor(COLOR_WINDOW));
    HBRUSH Brush = nullptr;
    if (Parent)
        Brush = reinterpret_cast<HBRUSH>(
            SendMessage(Parent, Static ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(DC),
                        reinterpret_cast<LPARAM>(FWnd)));
    // The parent's handler may have destroyed the window.
    if (!Edits().count(FWnd))
        return;
    if (!Brush)
        Brush = gdi::GetSysColorBrush(COLOR_WINDOW);
    RECT Client;
    GetClientRect(FWnd, &Client);
    gdi::LOGBRUSH Fill;
    // Only a solid brush lets later scrolls copy pixels, and only screen paints record it, because
    // WM_PRINTCLIENT draws elsewhere.
    const bool Solid =
        gdi::GetObject(Brush, sizeof(Fill), &Fill) == sizeof(Fill) && Fill.lbStyle == gdi::BS_SOLID;
    if (AOnScreen)
        FOwnsShownPixels = Solid;
    // With the null brush the background is left as it is.
    if (Brush != reinterpret_cast<HBRUSH>(gdi::GetStockObject(gdi::NULL_BRUSH)))
        gdi::FillRect(DC, &Client, Brush);

    const int Saved = gdi::SaveDC(DC);
    // Drawing is clipped to the format, and the clip box limits the rows that are drawn.
    gdi::IntersectClipRect(DC, FFormat.left, FFormat.top, FFormat.right, FFormat.bottom);
    RECT Box;
    gdi::GetClipBox(DC, &Box);
    const HGDIOBJ OldFont = gdi::SelectObject(DC, FFont ? HGDIOBJ(FFont) : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    // FirstRow and LastRow are derived from the clip box's top and bottom, and no further than the
    // last row.
    const int FirstRow = std::max(FFirstRow, FFirstRow + int(Box.top - FFormat.top) / FLineHeight);
    const int LastRow = std::min(FLayout.RowCount() - 1, FFirstRow + int(Box.bottom - FFormat.top - 1) / FLineHeight);
    const bool Selection = ShowsSelection() && FAnchor != FCaret;
    const COLORREF TextColor = gdi::GetTextColor(DC);
    const int BkMode = gdi::GetBkMode(DC);
    std::string Bytes;
    std::vector<int> Dx, ByteAt;
    for (int RowIndex = FirstRow; RowIndex <= LastRow; ++RowIndex) {
        // The clip may be two bands (a scroll's uncovered rows and a change that moved along).
        const RECT RowRect{FFormat.left, RowTop(RowIndex), FFormat.right, RowTop(RowIndex) + FLineHeight};
        if (!gdi::RectVisible(DC, &RowRect))
            continue;
        ++Work.PaintedRows;
        const TEditRow& R = FLayout.Row(RowIndex);
        const int LineStart = FBuffer.LineStart(R.Line);
        const std::u32string& Line = FBuffer.Line(R.Line);
        // One advance per column of the row, from the layout.
        const std::vector<int> Advances = FLayout.Advances(FBuffer, RowIndex);
        const int Left = RowLeft(RowIndex), Top = RowTop(RowIndex);
        auto XAt = [&](int AColumn) {
            int X = Left;
            for (int I = R.From; I < AColumn; ++I)
                X += Advances[size_t(I - R.From)];
            return X;
        };
        // Only the columns that reach the clip box, and one more on each side for overhangs: a row
        // may be far wider than any window.
        int ShownFrom = R.From, X = Left;
        // The scan skips columns ending at or before the clip's left edge, then takes columns
        // until x passes its right edge.
        while (ShownFrom < R.To && X + Advances[size_t(ShownFrom - R.From)] <= Box.left)
            X += Advances[size_t(ShownFrom++ - R.From)];
        int ShownTo = ShownFrom;
        while (ShownTo < R.To && X < Box.right)
            X += Advances[size_t(ShownTo++ - R.From)];
        ShownFrom = std::max(R.From, ShownFrom - 1);
        ShownTo = std::min(R.To, ShownTo + 1);
        // Those columns once as UTF-8 with the layout's advance on the first byte of every code
        // point; pieces (before, in and after the selection) are slices of it.
        Bytes.clear();
        Dx.clear();
        ByteAt.clear();
        for (int I = ShownFrom; I < ShownTo; ++I) {
            ByteAt.push_back(int(Bytes.size()));
            // A tab is drawn as a space, and the layout's tab advance in Dx sets its width.
            const char32_t C = Line[size_t(I)] == U'\t' ? U' ' : Line[size_t(I)];
            if (C < 0x80)
                Bytes.push_back(char(C));
            else
                Bytes += EncodeUtf8(std::u32string_view(&C, 1));
            Dx.push_back(Advances[size_t(I - R.From)]);
            // Dx gets one entry per byte: the advance on the first byte and zero for the others.
            // Example: "é" is 2 bytes, with Dx {w, 0}.
            Dx.resize(Bytes.size(), 0);
        }
        // A closing ByteAt entry lets a piece end at ShownTo.
        ByteAt.push_back(int(Bytes.size()));
        auto DrawPiece = [&](int AFrom, int ATo) {
            // Pieces are cut to the shown columns; XAt measures from the row's left edge, so every
            // piece starts at its true x.
            AFrom = std::clamp(AFrom, ShownFrom, ShownTo);
            ATo = std::clamp(ATo, ShownFrom, ShownTo);
            const int From = ByteAt[size_t(AFrom - ShownFrom)], To = ByteAt[size_t(ATo - ShownFrom)];
            if (To > From)
                gdi::ExtTextOut(DC, XAt(AFrom), Top, 0, nullptr, Bytes.data() + From, To - From, Dx.data() + From);
        };
        // Without a selection both bounds sit at the row end, so the first piece draws the whole
        // row.
        int SelFrom = R.To, SelTo = R.To;
        if (Selection) {
            SelFrom = std::clamp(SelStart() - LineStart, R.From, R.To);
            SelTo = std::clamp(SelEnd() - LineStart, R.From, R.To);
        }
        DrawPiece(R.From, SelFrom);
        if (SelFrom < SelTo) {
            // The highlight is filled, the selected text drawn transparently in the highlight text
            // colour, and the DC's colour and mode restored for the next piece.
            const RECT Highlight{XAt(SelFrom), Top, XAt(SelTo), Top + FLineHeight};
            gdi::FillRect(DC, &Highlight, gdi::GetSysColorBrush(COLOR_HIGHLIGHT));
            gdi::SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
            gdi::SetBkMode(DC, gdi::TRANSPARENT);
            DrawPiece(SelFrom, SelTo);
            gdi::SetTextColor(DC, TextColor);
            gdi::SetBkMode(DC, BkMode);
        }
        DrawPiece(SelTo, R.To);
    }
    gdi::SelectObject(DC, OldFont);
    gdi::RestoreDC(DC, Saved);
}

// --- messages -------------------------------------------------------------------------------

LRESULT TEditWindow::Handle(UINT AMsg, WPARAM W, LPARAM L) {
    switch (AMsg) {
    case WM_CREATE:
        // The format rectangle and layout are built from the client size at creation.
        ResetFormatRect();
        Relayout();
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_SETTEXT: {
        // The text is replaced, Modified and undo are cleared, and DefWindowProc still stores the
        // window text.
        SetAllText(L ? reinterpret_cast<const char*>(L) : "");
        FModified = false;
        FCanUndo = false;
        DefWindowProc(FWnd, AMsg, W, L);
        Notify(EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        // At most W - 1 bytes are copied, with a terminator. The return value counts bytes without
        // it, and breaks come out as CR LF.
        char* Buffer = reinterpret_cast<char*>(L);
        if (!Buffer || W == 0)
            return 0;
        const std::string Text = FBuffer.GetText();
        const size_t Count = std::min(Text.size(), size_t(W) - 1);
        std::copy_n(Text.data(), Count, Buffer);
        Buffer[Count] = 0;
        return LRESULT(Count);
    }
    case WM_GETTEXTLENGTH:
        // The length is in UTF-8 bytes with CR LF breaks, matching what WM_GETTEXT copies.
        return LRESULT(FBuffer.GetText().size());
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(W));
        Relayout();
        UpdateCaret();
        // An existing caret is rebuilt with the new line height.
        if (FCaretMade) {
            DestroyCaret();
            CreateCaret(FWnd, nullptr, 1, FLineHeight);
            UpdateCaret();
            ShowCaret(FWnd);
        }
        // Repaints only when L asks for it.
        if (L)
            InvalidateRect(FWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
        // Any format set by EM_SETRECT is replaced by the client-based one.
        ResetFormatRect();
        Relayout();
        UpdateCaret();
        InvalidateRect(FWnd, nullptr, FALSE);
        return 0;
    case WM_STYLECHANGED:
        Relayout();
        InvalidateRect(FWnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(FWnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        FFocused = true;
        // The caret is one pixel wide and one line high.
        CreateCaret(FWnd, nullptr, 1, FLineHeight);
        FCaretMade = true;
        UpdateCaret();
        ShowCaret(FWnd);
        // A selection hidden while unfocused is repainted when focus comes or goes; with
        // ES_NOHIDESEL it never changes.
        if (FAnchor != FCaret && !(Style() & ES_NOHIDESEL))
            InvalidateSelection(FAnchor, FCaret);
        Notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        FFocused = false;
        if (FCaretMade) {
            DestroyCaret();
            FCaretMade = false;
        }
        if (FAnchor != FCaret && !(Style() & ES_NOHIDESEL))
            InvalidateSelection(FAnchor, FCaret);
        Notify(EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // A multiline edit also asks for all keys, so Enter and Tab reach it instead of the
        // dialog.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (Multi() ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
        KeyDownMessage(W);
        return 0;
    case WM_CHAR:
        CharMessage(char32_t(W));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(GET_X_LPARAM(L), GET_Y_LPARAM(L), AMsg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(L), GET_Y_LPARAM(L));
        return 0;
    case WM_LBUTTONUP:
        // Releasing the button ends the drag, its timer and its capture.
        if (FSelecting) {
            FSelecting = false;
            KillTimer(FWnd, EditAutoScrollTimer);
            if (GetCapture() == FWnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture in any other way also ends the drag.
        FSelecting = false;
        KillTimer(FWnd, EditAutoScrollTimer);
        return 0;
    case WM_TIMER:
        if (W == EditAutoScrollTimer) {
            AutoScrollTick();
            return 0;
        }
        return DefWindowProc(FWnd, AMsg, W, L);
    case WM_MOUSEWHEEL: {
        if (!Multi())
            return DefWindowProc(FWnd, AMsg, W, L);
        // Three lines a notch; smaller deltas add up.
        FWheelRest += GET_WHEEL_DELTA_WPARAM(W);
        // Example: two deltas of 60 add up to 120, one notch, scrolling 3 rows up; a positive
        // delta scrolls up.
        const int Notches = FWheelRest / WHEEL_DELTA;
        FWheelRest -= Notches * WHEEL_DELTA;
        if (Notches)
            ScrollBy(-3 * Notches, 0, true);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollMessage(AMsg == WM_VSCROLL, W);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the background itself, so erasing is skipped to avoid flicker.
        return 1;
    case WM_PAINT:
        // Given a DC in W, the edit paints into it without BeginPaint; that is not a screen paint
        // for FOwnsShownPixels.
        if (W) {
            Paint(reinterpret_cast<HDC>(W), false);
        } else {
            PAINTSTRUCT P;
            const HDC DC = BeginPaint(FWnd, &P);
            if (DC)
                Paint(DC, true);
            EndPaint(FWnd, &P);
        }
        return 0;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(W), false);
        return 0;
    case WM_CUT:
        Copy();
        if (!ReadOnly())
            ReplaceSelection("", true);
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        ReplaceSelection(GetClipboardText(), true);
        return 0;
    case WM_CLEAR:
        ReplaceSelection("", true);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        // Undo is refused in a read-only edit and when nothing is stored.
        if (ReadOnly() || !FCanUndo)
            return FALSE;
        Undo();
        return TRUE;
    case EM_CANUNDO:
        return FCanUndo;
    case EM_EMPTYUNDOBUFFER:
        FCanUndo = false;
        FTyping = false;
        return 0;
    case EM_GETSEL:
        // The pointers get full 32-bit ends; the return packs both into 16-bit halves, capped at
        // 0xFFFF.
        if (W)
            *reinterpret_cast<DWORD*>(W) = DWORD(SelStart());
        if (L)
            *reinterpret_cast<DWORD*>(L) = DWORD(SelEnd());
        return LRESULT(MAKELPARAM(std::min(SelStart(), 0xFFFF), std::min(SelEnd(), 0xFFFF)));
    case EM_SETSEL: {
        int Anchor = int(W), Caret = int(L);
        // An anchor of -1 collapses the selection onto the caret.
        if (Anchor == -1) {
            Select(FCaret, FCaret, false);
            return 0;
        }
        // A caret of -1 or past the end selects to the end.
        if (Caret == -1 || Caret > FBuffer.GetLength())
            Caret = FBuffer.GetLength();
        FGoalX = -1;
        Select(Anchor, Caret, false);
        return 0;
    }
    case EM_REPLACESEL:
        Replace(SelStart(), SelEnd(), L ? reinterpret_cast<const char*>(L) : "", false, false);
        // With W zero the change cannot be undone.
        if (!W)
            FCanUndo = false;
        return 0;
    case EM_SCROLLCARET:
        ScrollCaretIntoView(false);
        return TRUE;
    case EM_GETLINECOUNT:
        // Lines here are layout rows, so each wrapped piece counts as a line.
        return FLayout.RowCount();
    case EM_LINEINDEX: {
        // -1 means the caret's row; rows out of range give -1.
        const int Row = int(W) == -1 ? FLayout.RowOf(FBuffer, FCaret) : int(W);
        if (Row < 0 || Row >= FLayout.RowCount())
            return -1;
        const TEditRow& R = FLayout.Row(Row);
        return FBuffer.LineStart(R.Line) + R.From;
    }
    case EM_LINEFROMCHAR:
        return FLayout.RowOf(FBuffer, int(W) == -1 ? FCaret : int(W));
    case EM_LINELENGTH: {
        const TEditRow& R = FLayout.Row(FLayout.RowOf(FBuffer, int(W) == -1 ? FCaret : int(W)));
        // The length is in code points of the row, without its break.
        return R.To - R.From;
    }
    case EM_GETLINE: {
        auto* Buffer = reinterpret_cast<char*>(L);
        if (!Buffer || int(W) < 0 || int(W) >= FLayout.RowCount())
            return 0;
        WORD Size;
        // The first two bytes of the buffer hold its capacity. The row's UTF-8 bytes are copied
        // over it without a terminator, and the count is returned.
        std::copy_n(Buffer, sizeof Size, reinterpret_cast<char*>(&Size));
        const TEditRow& R = FLayout.Row(int(W));
        const std::string Text =
            EncodeUtf8(std::u32string_view(FBuffer.Line(R.Line)).substr(size_t(R.From), size_t(R.To - R.From)));
        const size_t Count = std::min(Text.size(), size_t(Size));
        std::copy_n(Text.data(), Count, Buffer);
        return LRESULT(Count);
    }
    case EM_GETFIRSTVISIBLELINE:
        // A single-line edit returns its first visible character instead of a row.
        return Multi() ? FFirstRow : FLayout.PosAt(FBuffer, 0, FXOffset);
    case EM_LINESCROLL:
        // W counts characters as average widths, and L counts rows; no notices are sent.
        ScrollBy(int(L), int(W) * FAveWidth, false);
        return TRUE;
    case EM_SCROLL: {
        const int Before = FFirstRow;
        ScrollMessage(true, W);
        // The low word holds the rows actually moved.
        return LRESULT(MAKELPARAM(FFirstRow - Before, TRUE));
    }
    case EM_GETRECT:
        if (L)
            *reinterpret_cast<RECT*>(L) = FFormat;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (L)
            FFormat = *reinterpret_cast<const RECT*>(L);
        else
            ResetFormatRect();
        Relayout();
        UpdateCaret();
        // EM_SETRECTNP sets the rectangle without repainting.
        if (AMsg == EM_SETRECT)
            InvalidateRect(FWnd, nullptr, FALSE);
        return 0;
    case EM_GETMODIFY:
        return FModified;
    case EM_SETMODIFY:
        FModified = W != 0;
        return 0;
    case detail::EditSetChangeNotices:
        FChangeNotices = W != 0;
        return 0;
    case EM_SETLIMITTEXT:
        // Zero and values above the ceiling both end at DefaultLimit.
        FLimit = W ? int(std::min<WPARAM>(W, WPARAM(DefaultLimit))) : DefaultLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return FLimit;
    case EM_SETREADONLY: {
        const DWORD S = Style();
        // Only the style bit changes; the next Replace and Paint read it.
        SetWindowLong(FWnd, GWL_STYLE, LONG(W ? (S | ES_READONLY) : (S & ~ES_READONLY)));
        InvalidateRect(FWnd, nullptr, FALSE);
        return TRUE;
    }
    case EM_POSFROMCHAR: {
        const POINT P = PointOf(int(W));
        // Client coordinates are packed into two 16-bit halves.
        return LRESULT(MAKELPARAM(P.x, P.y));
    }
    case EM_CHARFROMPOS: {
        const int Pos = PosFromPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L));
        // The low word is the position and the high word its row, both capped at 0xFFFF.
        return LRESULT(MAKELPARAM(std::min(Pos, 0xFFFF), std::min(FLayout.RowOf(FBuffer, Pos), 0xFFFF)));
    }
    default:
        return DefWindowProc(FWnd, AMsg, W, L);
    }
}

void InitializeUnit() {
    // Registration is skipped when the class already exists.
    RegisterEditClass();
}

const rtl::TUnitRegistration Registration("EditControl", {}, InitializeUnit, nullptr);

} // namespace

LRESULT EditWndProc(HWND Wnd, UINT AMsg, WPARAM W, LPARAM L) {
    auto& Map = Edits();
    auto It = Map.find(Wnd);
    if (It == Map.end()) {
        // Messages after destruction, or for a window that is gone, get no new state.
        if (AMsg == WM_NCDESTROY || !IsWindow(Wnd))
            return DefWindowProc(Wnd, AMsg, W, L);
        It = Map.emplace(Wnd, std::make_unique<TEditWindow>(Wnd)).first;
    }
    // A window built on the edit may have set the state up before its creation reaches here.
    if (AMsg == WM_NCCREATE) {
        // The initial text comes from the creation name through the WM_SETTEXT path, which also
        // clears Modified and undo; returning TRUE lets creation go on.
        const auto* Create = reinterpret_cast<const CREATESTRUCT*>(L);
        DefWindowProc(Wnd, AMsg, W, L);
        It->second->Handle(WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>(Create && Create->lpszName ? Create->lpszName : ""));
        return TRUE;
    }
    if (AMsg == WM_NCDESTROY) {
        // A handler further up the stack may still hold the state: free it after this message.
        std::unique_ptr<TEditWindow> Dying = std::move(It->second);
        // The entry is erased before DefWindowProc, so map checks made during destruction already
        // see the window as gone.
        Map.erase(It);
        // A capture held for a drag is not left on the destroyed window.
        if (GetCapture() == Wnd)
            ReleaseCapture();
        return DefWindowProc(Wnd, AMsg, W, L);
    }
    // The state may go away while it handles a message (a notice destroys the window).
    TEditWindow* Edit = It->second.get();
    // A raw pointer is used because the map entry may be erased while Handle runs.
    return Edit->Handle(AMsg, W, L);
}

void RegisterEditClass() {
    WNDCLASS Existing;
    if (GetClassInfo(nullptr, EditClassName, &Existing))
        return;
    WNDCLASS Class;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, which selects a word.
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = EditWndProc;
    Class.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    Class.lpszClassName = EditClassName;
    RegisterClass(&Class);
}

TEditWork GetEditWork(HWND Wnd) {
    const auto It = Edits().find(Wnd);
    // An unknown window gives zeroed counters.
    return It == Edits().end() ? TEditWork() : It->second->Work;
}

void ResetEditWork(HWND Wnd) {
    // Counters are reset only for a window that has state.
    if (const auto It = Edits().find(Wnd); It != Edits().end())
        It->second->Work = TEditWork();
}

} // namespace vcl

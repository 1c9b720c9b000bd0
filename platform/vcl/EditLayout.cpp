// platform/vcl/EditLayout.cpp
// Wrapping and pixel arithmetic of edit rows.
#include "platform/vcl/EditLayout.h"

#include <algorithm>

namespace vcl {

void TEditLayout::Configure(int AWrapWidth, int ATabWidth) {
    FWrapWidth = std::max(AWrapWidth, 0);
    FTabWidth = std::max(ATabWidth, 1);
}

// A tab runs to the next multiple of FTabWidth measured from AX, so its width depends on where it
// starts. With a tab width of 8 at AX 13, (13/8+1)*8-13 gives 3; at AX 16 it gives a full 8 and
// never 0. Without an advance function every other code point is 0 wide.
int TEditLayout::Advance(char32_t AChar, int AX) const {
    if (AChar == U'\t')
        return (AX / FTabWidth + 1) * FTabWidth - AX;
    return FAdvance ? FAdvance(AChar) : 0;
}

// Every call counts one measured line and returns at least one row; an empty line gives a single
// row with From, To and Width all 0.
std::vector<TEditRow> TEditLayout::LayOut(const std::u32string& AText, int ALine) {
    ++MeasuredLines;
    std::vector<TEditRow> Rows;
    TEditRow Row{ALine, 0, 0, 0};
    int Break = -1; // column after the last blank of the row
    int BreakWidth = 0;
    for (int I = 0; I < int(AText.size()); ++I) {
        const char32_t C = AText[size_t(I)];
        const bool Blank = C == U' ' || C == U'\t';
        int W = Advance(C, Row.Width);
        // Blanks hang past the edge; anything else that does not fit starts a new row.
        if (FWrapWidth && !Blank && I > Row.From && Row.Width + W > FWrapWidth) {
            // The row breaks after its last blank if that blank lies past the row's start;
            // otherwise an over-long word is cut just before I. With 10-pixel characters, a wrap
            // width of 50 and "ab cdef", the blank sets Break to 3 and BreakWidth to 30. Adding
            // "e" would make 60, so the row is [0,3), 30 wide, and the next row starts at 3.
            const int End = Break > Row.From ? Break : I;
            Row.To = End;
            // Breaking at a blank keeps the width recorded right after that blank, which may pass
            // FWrapWidth because blanks hang past the edge.
            Row.Width = End == Break ? BreakWidth : Row.Width;
            Rows.push_back(Row);
            Row = TEditRow{ALine, End, End, 0};
            Break = -1;
            // The characters carried to the new row are measured again from x 0, since tabs among
            // them get new widths there.
            for (int J = End; J < I; ++J)
                Row.Width += Advance(AText[size_t(J)], Row.Width);
            // The current character is also measured again, because a tab's advance changed with
            // the new x.
            W = Advance(C, Row.Width);
        }
        Row.Width += W;
        Row.To = I + 1;
        if (Blank) {
            Break = I + 1;
            BreakWidth = Row.Width;
        }
    }
    Row.To = int(AText.size());
    Rows.push_back(Row);
    return Rows;
}

// FFirstRow[L] holds the count of rows before line L. Lines with 1, 3 and 2 rows give {0,1,4} and
// a FRowCount of 6; FMaxWidth is the widest row of all.
void TEditLayout::Index() {
    FFirstRow.resize(FRows.size());
    int Count = 0;
    FMaxWidth = 0;
    for (size_t L = 0; L < FRows.size(); ++L) {
        FFirstRow[L] = Count;
        Count += int(FRows[L].size());
        for (const TEditRow& R : FRows[L])
            FMaxWidth = std::max(FMaxWidth, R.Width);
    }
    FRowCount = Count;
}

void TEditLayout::Rebuild(const TEditBuffer& ABuffer) {
    FRows.clear();
    for (int L = 0; L < ABuffer.LineCount(); ++L)
        FRows.push_back(LayOut(ABuffer.Line(L), L));
    Index();
}

// The changed lines laid out again where they are. The index stands while every line keeps its
// number of rows and the widest row is not one that got narrower; else it is built again.
void TEditLayout::UpdateInPlace(const TEditBuffer& ABuffer, const TEditBuffer::TChange& AChange) {
    bool RowsKept = true;
    int OldWidest = 0, NewWidest = 0;
    // This runs only when RemovedLines equals InsertedLines, so these are exactly the lines that
    // were replaced, and their old rows are still in FRows.
    for (int L = AChange.FirstLine; L < AChange.FirstLine + AChange.InsertedLines; ++L) {
        std::vector<TEditRow>& Rows = FRows[size_t(L)];
        for (const TEditRow& R : Rows)
            OldWidest = std::max(OldWidest, R.Width);
        std::vector<TEditRow> Fresh = LayOut(ABuffer.Line(L), L);
        RowsKept = RowsKept && Fresh.size() == Rows.size();
        for (const TEditRow& R : Fresh)
            NewWidest = std::max(NewWidest, R.Width);
        Rows = std::move(Fresh);
    }
    // A row count that changed shifts every later first row. A widest row that got narrower may
    // leave no row as wide as FMaxWidth. Only a full Index settles either case; otherwise the
    // maximum can only grow.
    if (!RowsKept || (OldWidest >= FMaxWidth && NewWidest < OldWidest))
        Index();
    else
        FMaxWidth = std::max(FMaxWidth, NewWidest);
}

void TEditLayout::Update(const TEditBuffer& ABuffer, const TEditBuffer::TChange& AChange) {
    // If the line counts disagree, the stored rows no longer match the buffer and only a full
    // rebuild is sound.
    if (int(FRows.size()) - AChange.RemovedLines + AChange.InsertedLines != ABuffer.LineCount()) {
        Rebuild(ABuffer);
        return;
    }
    if (AChange.RemovedLines == AChange.InsertedLines) {
        UpdateInPlace(ABuffer, AChange);
        return;
    }
    FRows.erase(FRows.begin() + AChange.FirstLine, FRows.begin() + AChange.FirstLine + AChange.RemovedLines);
    std::vector<std::vector<TEditRow>> Fresh;
    for (int L = AChange.FirstLine; L < AChange.FirstLine + AChange.InsertedLines; ++L)
        Fresh.push_back(LayOut(ABuffer.Line(L), L));
    FRows.insert(FRows.begin() + AChange.FirstLine, std::make_move_iterator(Fresh.begin()),
                 std::make_move_iterator(Fresh.end()));
    // Rows after the change keep their layout; only their line numbers moved.
    const int Shift = AChange.InsertedLines - AChange.RemovedLines;
    // Row.Line must equal the row's index in FRows, because Advances, XOf and PosAt fetch text
    // through R.Line.
    if (Shift)
        for (size_t L = size_t(AChange.FirstLine + AChange.InsertedLines); L < FRows.size(); ++L)
            for (TEditRow& R : FRows[L])
                R.Line = int(L);
    Index();
}

const TEditRow& TEditLayout::Row(int AIndex) const {
    // Rows are found through their line's first row.
    const auto It = std::upper_bound(FFirstRow.begin(), FFirstRow.end(), std::clamp(AIndex, 0, FRowCount - 1));
    const size_t Line = size_t(It - FFirstRow.begin()) - 1;
    return FRows[Line][size_t(std::clamp(AIndex, 0, FRowCount - 1) - FFirstRow[Line])];
}

// A column equal to the next row's From moves to that row, so a wrap point belongs to the
// following row.
int TEditLayout::RowOf(const TEditBuffer& ABuffer, int APos) const {
    const int P = ABuffer.Snap(APos);
    const int Line = ABuffer.LineOf(P);
    const int Column = P - ABuffer.LineStart(Line);
    const std::vector<TEditRow>& Rows = FRows[size_t(Line)];
    size_t I = 0;
    while (I + 1 < Rows.size() && Column >= Rows[I + 1].From)
        ++I;
    return FFirstRow[size_t(Line)] + int(I);
}

// X restarts at 0 for each row, as in LayOut, so the widths of tabs agree with the layout.
std::vector<int> TEditLayout::Advances(const TEditBuffer& ABuffer, int ARow) const {
    const TEditRow& R = Row(ARow);
    const std::u32string& Text = ABuffer.Line(R.Line);
    std::vector<int> Result;
    Result.reserve(size_t(R.To - R.From));
    int X = 0;
    for (int I = R.From; I < R.To; ++I) {
        const int W = Advance(Text[size_t(I)], X);
        Result.push_back(W);
        X += W;
    }
    return Result;
}

int TEditLayout::XOf(const TEditBuffer& ABuffer, int APos) const {
    const int P = ABuffer.Snap(APos);
    const int RowIndex = RowOf(ABuffer, P);
    const TEditRow& R = Row(RowIndex);
    const int Column = P - ABuffer.LineStart(R.Line);
    const std::u32string& Text = ABuffer.Line(R.Line);
    int X = 0;
    for (int I = R.From; I < Column && I < R.To; ++I)
        X += Advance(Text[size_t(I)], X);
    return X;
}

int TEditLayout::PosAt(const TEditBuffer& ABuffer, int ARow, int AX) const {
    const TEditRow& R = Row(ARow);
    const std::u32string& Text = ABuffer.Line(R.Line);
    const int Start = ABuffer.LineStart(R.Line);
    // A wrapped row ends before its successor's first column: the caret there is the next row's.
    const bool Wrapped = ARow + 1 < FRowCount && Row(ARow + 1).Line == R.Line;
    const int Last = Wrapped ? std::max(R.From, R.To - 1) : R.To;
    int X = 0;
    for (int I = R.From; I < Last; ++I) {
        const int W = Advance(Text[size_t(I)], X);
        // A point left of a character's middle, rounded up, gives the position before it. With W 7
        // the middle is at X+4.
        if (AX < X + (W + 1) / 2)
            return Start + I;
        X += W;
    }
    return Start + Last;
}

} // namespace vcl

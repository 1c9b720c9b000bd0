// platform/vcl/EditLayout.h
// Display rows of an edit's text: where lines wrap, how wide rows are, and the mapping between
// positions and pixels. Advances come from one function, so caret, hit tests and drawing agree.
#pragma once
#include "platform/vcl/EditBuffer.h"

#include <functional>
#include <vector>

namespace vcl {

struct TEditRow {
    int Line = 0; // logical line
    int From = 0; // first column
    int To = 0;   // one past the last column
    int Width = 0;
};

class TEditLayout {
public:
    // The advance of one code point; tabs are the layout's.
    using TAdvance = std::function<int(char32_t)>;

    void SetAdvance(TAdvance AAdvance) { FAdvance = std::move(AAdvance); }
    // AWrapWidth 0: rows are whole lines; else lines wrap at blanks, over-long words between
    // characters. Tabs stop every ATabWidth pixels.
    void Configure(int AWrapWidth, int ATabWidth);
    int GetWrapWidth() const { return FWrapWidth; }

    // Lays out every line.
    void Rebuild(const TEditBuffer& ABuffer);
    // Lays out only the lines a replacement touched.
    void Update(const TEditBuffer& ABuffer, const TEditBuffer::TChange& AChange);

    int RowCount() const { return FRowCount; }
    const TEditRow& Row(int AIndex) const;
    // The row that shows APos; a position where a wrapped line continues belongs to the next row.
    int RowOf(const TEditBuffer& ABuffer, int APos) const;
    int FirstRowOfLine(int ALine) const { return FFirstRow[size_t(ALine)]; }
    // Pixels from the row's start to APos.
    int XOf(const TEditBuffer& ABuffer, int APos) const;
    // The position nearest to AX in ARow.
    int PosAt(const TEditBuffer& ABuffer, int ARow, int AX) const;
    // Pixel advances of the row's code points (tabs expanded).
    std::vector<int> Advances(const TEditBuffer& ABuffer, int ARow) const;
    int MaxWidth() const { return FMaxWidth; }

    // How many lines were measured since the counter was reset (for tests of incremental work).
    int MeasuredLines = 0;

private:
    int Advance(char32_t AChar, int AX) const;
    std::vector<TEditRow> LayOut(const std::u32string& AText, int ALine);
    void Index();
    void UpdateInPlace(const TEditBuffer& ABuffer, const TEditBuffer::TChange& AChange);

    TAdvance FAdvance;
    int FWrapWidth = 0;
    int FTabWidth = 8;
    std::vector<std::vector<TEditRow>> FRows; // per logical line
    std::vector<int> FFirstRow;               // per logical line
    int FRowCount = 0;
    int FMaxWidth = 0;
};

} // namespace vcl

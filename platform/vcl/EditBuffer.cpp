// platform/vcl/EditBuffer.cpp
// Edit text storage: UTF-8 decoding, break normalisation and position arithmetic.
#include "platform/vcl/EditBuffer.h"

#include <algorithm>

namespace vcl {

// Each lead byte sets how many continuation bytes follow, the payload bits it carries, and the
// smallest value that length may encode. Each continuation byte shifts in six more bits. Example:
// C3 A9 gives More 1 and C 0x03, then (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view AText) {
    std::u32string Result;
    Result.reserve(AText.size());
    size_t I = 0;
    const size_t N = AText.size();
    while (I < N) {
        const auto B = static_cast<unsigned char>(AText[I]);
        int More = 0;
        char32_t C = 0, Min = 0;
        // ASCII bytes are code points as they are and need no further checks.
        if (B < 0x80) {
            Result.push_back(B);
            ++I;
            continue;
        }
        if ((B & 0xE0) == 0xC0) {
            More = 1, C = B & 0x1F, Min = 0x80;
        } else if ((B & 0xF0) == 0xE0) {
            More = 2, C = B & 0x0F, Min = 0x800;
        } else if ((B & 0xF8) == 0xF0) {
            More = 3, C = B & 0x07, Min = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte of F8 or above, becomes one U+FFFD and
            // consumes only that byte.
            Result.push_back(0xFFFD);
            ++I;
            continue;
        }
        size_t J = I + 1;
        // The loop stops at the end of the input, after More bytes, or at the first byte that is
        // not a continuation.
        for (; J < N && J <= I + size_t(More); ++J) {
            const auto Next = static_cast<unsigned char>(AText[J]);
            if ((Next & 0xC0) != 0x80)
                break;
            C = (C << 6) | (Next & 0x3F);
        }
        // A short sequence is one bad character; the byte that broke it starts the next one.
        if (J != I + size_t(More) + 1 || C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
            C = 0xFFFD;
        // Overlong forms such as C0 80 (value 0, below Min 0x80), values above U+10FFFF and UTF-16
        // surrogates were all replaced by U+FFFD above, so every stored value is a Unicode scalar
        // value.
        Result.push_back(C);
        I = J;
    }
    return Result;
}

// The inverse of DecodeUtf8. Surrogates and values above U+10FFFF become U+FFFD, so the output is
// always well-formed UTF-8. The reserve assumes one byte per code point, which is only a lower
// bound.
std::string EncodeUtf8(std::u32string_view AText) {
    std::string Result;
    Result.reserve(AText.size());
    for (char32_t C : AText) {
        if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
            C = 0xFFFD;
        if (C < 0x80) {
            Result.push_back(char(C));
        } else if (C < 0x800) {
            // Two-byte form: 0xE9 >> 6 = 3 gives C3, and 0xE9 & 0x3F = 0x29 gives A9.
            Result.push_back(char(0xC0 | (C >> 6)));
            Result.push_back(char(0x80 | (C & 0x3F)));
        } else if (C < 0x10000) {
            Result.push_back(char(0xE0 | (C >> 12)));
            Result.push_back(char(0x80 | ((C >> 6) & 0x3F)));
            Result.push_back(char(0x80 | (C & 0x3F)));
        } else {
            Result.push_back(char(0xF0 | (C >> 18)));
            Result.push_back(char(0x80 | ((C >> 12) & 0x3F)));
            Result.push_back(char(0x80 | ((C >> 6) & 0x3F)));
            Result.push_back(char(0x80 | (C & 0x3F)));
        }
    }
    return Result;
}

namespace {

// Splits decoded text at CR LF, LF and CR.
std::vector<std::u32string> SplitLines(std::string_view AText, bool ASingleLine) {
    // Breaks are looked for in the decoded text, so a CR or LF byte inside a broken sequence has
    // already become U+FFFD or ended it.
    const std::u32string Text = DecodeUtf8(AText);
    // Starting with one empty line means empty text yields one empty line, and a trailing break
    // yields a trailing empty line: "a\r\nb\n" gives {"a", "b", ""}.
    std::vector<std::u32string> Lines(1);
    for (size_t I = 0; I < Text.size(); ++I) {
        const char32_t C = Text[I];
        if (C != U'\r' && C != U'\n') {
            Lines.back().push_back(C);
            continue;
        }
        // In single-line mode everything from the first break on is dropped.
        if (ASingleLine)
            break;
        // A CR followed by an LF is one break. A lone CR or a lone LF is also one break.
        if (C == U'\r' && I + 1 < Text.size() && Text[I + 1] == U'\n')
            ++I;
        Lines.emplace_back();
    }
    return Lines;
}

} // namespace

// All lines are replaced, and the start index is marked stale so the next position query rebuilds
// it.
void TEditBuffer::SetText(std::string_view AText, bool ASingleLine) {
    FLines = SplitLines(AText, ASingleLine);
    FIndexed = false;
}

// Breaks come back as CR LF whatever kind the stored text had, which matches the 2 that each break
// counts in positions.
std::string TEditBuffer::GetText() const {
    std::string Result;
    for (size_t I = 0; I < FLines.size(); ++I) {
        if (I)
            Result += "\r\n";
        Result += EncodeUtf8(FLines[I]);
    }
    return Result;
}

// Line starts are running sums in which each line adds its length plus 2 for its break. Example:
// lines "ab", "" and "c" start at 0, 4 and 6, and the length is 6 + 1 = 7.
void TEditBuffer::IndexLines() const {
    if (FIndexed)
        return;
    FStarts.resize(FLines.size());
    int Pos = 0;
    for (size_t I = 0; I < FLines.size(); ++I) {
        FStarts[I] = Pos;
        Pos += int(FLines[I].size()) + 2;
    }
    FIndexed = true;
}

int TEditBuffer::GetLength() const {
    IndexLines();
    // FLines is never empty, because it starts with one line, SplitLines returns at least one, and
    // Replace inserts at least one, so back() is always valid.
    return FStarts.back() + int(FLines.back().size());
}

int TEditBuffer::LineStart(int AIndex) const {
    IndexLines();
    // The index is clamped, so a negative or too-large line number gives the first or last line's
    // start.
    return FStarts[size_t(std::clamp(AIndex, 0, LineCount() - 1))];
}

int TEditBuffer::LineOf(int APos) const {
    IndexLines();
    const auto It = std::upper_bound(FStarts.begin(), FStarts.end(), std::max(APos, 0));
    return int(It - FStarts.begin()) - 1;
}

int TEditBuffer::Snap(int APos) const {
    if (APos <= 0)
        return 0;
    const int Line = LineOf(APos);
    // The position is clamped to the end of its line's text. With "ab" at 0, positions 2 and 3
    // both give 2, and anything past the last line gives the total length.
    return std::min(APos, LineStart(Line) + int(FLines[size_t(Line)].size()));
}

char32_t TEditBuffer::CharAt(int APos) const {
    const int P = Snap(APos);
    const int Line = LineOf(P);
    const int Column = P - LineStart(Line);
    const std::u32string& L = FLines[size_t(Line)];
    if (Column < int(L.size()))
        return L[size_t(Column)];
    // A column at the line's end is either a break, reported as CR, or the end of the text,
    // reported as 0.
    return Line + 1 < LineCount() ? U'\r' : 0;
}

std::string TEditBuffer::GetRange(int AFrom, int ATo) const {
    int From = Snap(std::min(AFrom, ATo)), To = Snap(std::max(AFrom, ATo));
    const int First = LineOf(From), Last = LineOf(To);
    std::string Result;
    for (int L = First; L <= Last; ++L) {
        const std::u32string& Line = FLines[size_t(L)];
        const int Begin = L == First ? From - LineStart(L) : 0;
        const int End = L == Last ? To - LineStart(L) : int(Line.size());
        // The first and last lines are cut at the snapped columns; lines in between are taken
        // whole.
        Result += EncodeUtf8(std::u32string_view(Line).substr(size_t(Begin), size_t(End - Begin)));
        if (L != Last)
            Result += "\r\n";
    }
    return Result;
}

// The kept Head and Tail of the edge lines are joined to the first and last inserted lines. End is
// From plus the inserted code points plus 2 for each inserted break. Example: From 3 with
// "x\r\nyz" gives {"x", "yz"} and End = 3 + 1 + 2 + 2 = 8.
TEditBuffer::TChange TEditBuffer::Replace(int AFrom, int ATo, std::string_view AText, bool ASingleLine) {
    const int From = Snap(std::min(AFrom, ATo)), To = Snap(std::max(AFrom, ATo));
    const int First = LineOf(From), Last = LineOf(To);
    const std::u32string Head = FLines[size_t(First)].substr(0, size_t(From - LineStart(First)));
    const std::u32string Tail = FLines[size_t(Last)].substr(size_t(To - LineStart(Last)));
    std::vector<std::u32string> Inserted = SplitLines(AText, ASingleLine);
    TChange Change;
    Change.FirstLine = First;
    Change.RemovedLines = Last - First + 1;
    Change.InsertedLines = int(Inserted.size());
    Change.End = From;
    for (size_t I = 0; I < Inserted.size(); ++I)
        Change.End += int(Inserted[I].size()) + (I ? 2 : 0);
    // Head and Tail are attached only after End is counted, so End covers the inserted text alone.
    Inserted.front().insert(0, Head);
    Inserted.back() += Tail;
    if (First == Last && Inserted.size() == 1) {
        // Within one line, the common case while typing: the later lines only move.
        const int Shift = int(Inserted.front().size()) - int(FLines[size_t(First)].size());
        FLines[size_t(First)] = std::move(Inserted.front());
        // A stale index is left alone, because it will be rebuilt anyway.
        if (FIndexed && Shift)
            for (size_t I = size_t(First) + 1; I < FStarts.size(); ++I)
                FStarts[I] += Shift;
        return Change;
    }
    // When lines were split or joined, the whole range of lines is swapped out and the index
    // rebuilt on the next query.
    FLines.erase(FLines.begin() + First, FLines.begin() + Last + 1);
    FLines.insert(FLines.begin() + First, std::make_move_iterator(Inserted.begin()),
                  std::make_move_iterator(Inserted.end()));
    FIndexed = false;
    return Change;
}

} // namespace vcl

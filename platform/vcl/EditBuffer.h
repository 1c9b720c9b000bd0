// platform/vcl/EditBuffer.h
// The edit window's text: logical lines of code points, addressed by positions in which every
// line break counts two (CR LF), as the edit messages count them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Code points of UTF-8 text; every invalid or truncated sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view AText);
std::string EncodeUtf8(std::u32string_view AText);

class TEditBuffer {
public:
    // What a replacement did to the lines, for the layout: lines FirstLine .. FirstLine +
    // RemovedLines - 1 became lines FirstLine .. FirstLine + InsertedLines - 1.
    struct TChange {
        int FirstLine = 0;
        int RemovedLines = 0;
        int InsertedLines = 0;
        int End = 0; // the position after the inserted text
    };

    // CR LF, LF and CR all end a line; with ASingleLine the text stops at the first break.
    void SetText(std::string_view AText, bool ASingleLine);
    // Lines joined with CR LF.
    std::string GetText() const;
    // Code points, every break counted 2.
    int GetLength() const;

    int LineCount() const { return int(FLines.size()); }
    const std::u32string& Line(int AIndex) const { return FLines[size_t(AIndex)]; }
    int LineStart(int AIndex) const;
    // The line holding APos (after snapping).
    int LineOf(int APos) const;
    // APos in 0..length; a position inside a break moves before it.
    int Snap(int APos) const;
    // The code point at APos; U'\r' at a break, 0 at the end.
    char32_t CharAt(int APos) const;

    // The text between two positions (either order), breaks as CR LF.
    std::string GetRange(int AFrom, int ATo) const;
    // Replaces the text between two positions (either order) with AText, whose breaks are
    // normalised as in SetText.
    TChange Replace(int AFrom, int ATo, std::string_view AText, bool ASingleLine);

private:
    void IndexLines() const;

    std::vector<std::u32string> FLines{std::u32string()};
    mutable std::vector<int> FStarts; // line starts, rebuilt after a change when asked
    mutable bool FIndexed = false;
};

} // namespace vcl

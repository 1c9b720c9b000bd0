// platform/gdi/Text.cpp: text output and measuring with a DC's font and colours
#include "platform/gdi/Text.h"

#include "platform/gdi/Fonts.h"
#include "platform/gdi/Records.h"
#include "platform/rtl/NoDestroy.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

namespace gdi {

using namespace detail;

namespace {

// ---- Shaped runs -------------------------------------------------------------------------------

// One piece of text without tabs or line breaks, laid out once: glyph runs with the baseline
// at y = 0 and whole-pixel positions, and the x of every caret position.
struct TShaped {
    QList<QGlyphRun> Runs;
    std::vector<int> CaretX; // size = text length + 1
    int Width = 0;
};

using TShapedPtr = std::shared_ptr<const TShaped>;

// A font's layout and a text. The font's hash is kept with the font, so a look-up hashes only the
// text: editors draw a screen of lines through here on every scroll.
struct TShapeKey {
    QString Font;
    size_t FontHash = 0;
    QString Text;
    friend bool operator==(const TShapeKey& A, const TShapeKey& B) {
        return A.FontHash == B.FontHash && A.Text == B.Text && A.Font == B.Font;
    }
};

size_t qHash(const TShapeKey& AKey, size_t ASeed = 0) {
    return qHashMulti(ASeed, AKey.FontHash, AKey.Text);
}

// The most recently used layouts within a fixed budget of memory: text drawn every frame stays
// cached, while text that changes every frame (a moving meter's value) pushes out only the oldest
// and never grows the heap past the budget, however long a program runs.
class TShapeCache {
public:
    TShapedPtr Get(const TFontRecord& AFont, const QString& AText) {
        TShapeKey Key{AFont.Key, AFont.KeyHash, AText};
        std::lock_guard Guard(FLock);
        if (auto It = FIndex.constFind(Key); It != FIndex.cend()) {
            FEntries.splice(FEntries.begin(), FEntries, It.value());
            return It.value()->Shaped;
        }
        TShapedPtr Result = Shape(AFont, AText);
        const size_t Cost = CostOf(Key, *Result);
        while (!FEntries.empty() && FBytes + Cost > Budget) {
            FBytes -= FEntries.back().Cost;
            FIndex.remove(FEntries.back().Key);
            FEntries.pop_back();
        }
        FEntries.push_front({Key, Result, Cost});
        FIndex.insert(std::move(Key), FEntries.begin());
        FBytes += Cost;
        return Result;
    }

private:
    struct TEntry {
        TShapeKey Key;
        TShapedPtr Shaped;
        size_t Cost;
    };

    static constexpr size_t Budget = 128 * 1024;

    // What an entry holds on the heap, roughly: the texts, the glyphs with their positions, the
    // caret table and the bookkeeping around them.
    static size_t CostOf(const TShapeKey& AKey, const TShaped& AShaped) {
        size_t Glyphs = 0;
        for (const QGlyphRun& Run : AShaped.Runs)
            Glyphs += size_t(Run.glyphIndexes().size());
        return 256 + size_t(AKey.Font.size() + 2 * AKey.Text.size()) * sizeof(QChar) +
               Glyphs * (sizeof(quint32) + sizeof(QPointF)) + AShaped.CaretX.size() * sizeof(int) +
               size_t(AShaped.Runs.size()) * 128;
    }

    static TShapedPtr Shape(const TFontRecord& AFont, const QString& AText) {
        auto Result = std::make_shared<TShaped>();
        Result->CaretX.assign(size_t(AText.size()) + 1, 0);
        if (AText.size() <= LongText) {
            ShapePiece(*Result, AFont, AText, 0, AText.size());
        } else {
            // Qt's caret positions cost time in the square of a layout's length, so a long text is
            // laid out in pieces, and only until it is wider than any line can show.
            qsizetype Start = 0;
            while (Start < AText.size() && Result->CaretX[size_t(Start)] < MaxLineExtent) {
                const qsizetype End = PieceEnd(AText, Start);
                ShapePiece(*Result, AFont, AText, Start, End);
                Start = End;
            }
            std::fill(Result->CaretX.begin() + Start, Result->CaretX.end(), Result->CaretX[size_t(Start)]);
        }
        Result->Width = Result->CaretX.back();
        return Result;
    }

    // Texts up to this length are laid out whole; longer ones in pieces of about LongText / 4.
    static constexpr qsizetype LongText = 4096;

    // Where a piece that starts at AStart ends: after a blank near its nominal length when there
    // is one, else not inside a character or before a combining mark.
    static qsizetype PieceEnd(const QString& AText, qsizetype AStart) {
        const qsizetype Nominal = AStart + LongText / 4;
        if (Nominal >= AText.size())
            return AText.size();
        for (qsizetype I = Nominal; I > AStart + LongText / 8; --I)
            if (AText[I - 1] == QLatin1Char(' '))
                return I;
        qsizetype End = Nominal;
        while (End < AText.size() && (AText[End].isLowSurrogate() || AText[End].isMark() ||
                                      AText[End].unicode() == 0x200D || AText[End].unicode() == 0x200C))
            ++End;
        return End;
    }

    // Lays out AText[AStart, AEnd) after what is already shaped: its glyph runs and the caret
    // positions from AStart + 1 to AEnd.
    static void ShapePiece(TShaped& AShaped, const TFontRecord& AFont, const QString& AText, qsizetype AStart,
                           qsizetype AEnd) {
        if (AEnd <= AStart)
            return;
        const QString Piece = AStart == 0 && AEnd == AText.size() ? AText : AText.mid(AStart, AEnd - AStart);
        const int Origin = AShaped.CaretX[size_t(AStart)];
        QTextLayout Layout(Piece, AFont.Font);
        QTextOption Option;
        Option.setWrapMode(QTextOption::NoWrap);
        Option.setFlags(QTextOption::IncludeTrailingSpaces);
        Layout.setTextOption(Option);
        Layout.beginLayout();
        QTextLine Line = Layout.createLine();
        Line.setLineWidth(1e7);
        Layout.endLayout();
        const qreal Ascent = Line.ascent();
        for (QGlyphRun Run : Layout.glyphRuns()) {
            QList<QPointF> Positions = Run.positions();
            for (QPointF& P : Positions)
                P = QPointF(std::round(P.x()) + Origin, P.y() - Ascent);
            Run.setPositions(Positions);
            AShaped.Runs.append(Run);
        }
        for (qsizetype I = AStart == 0 ? 0 : 1; I <= Piece.size(); ++I)
            AShaped.CaretX[size_t(AStart + I)] = Origin + int(std::lround(Line.cursorToX(int(I))));
        // The next piece starts after this one whichever way this one runs.
        if (AEnd < AText.size())
            AShaped.CaretX[size_t(AEnd)] = std::max(AShaped.CaretX[size_t(AEnd)],
                                                    Origin + int(std::lround(Line.horizontalAdvance())));
    }

    std::mutex FLock;
    std::list<TEntry> FEntries; // most recently used first
    QHash<TShapeKey, std::list<TEntry>::iterator> FIndex;
    size_t FBytes = 0;
};

TShapeCache& Cache() {
    static rtl::TNoDestroy<TShapeCache> Instance;
    return *Instance;
}

TShapedPtr Shape(const TFontRecord& AFont, const QString& AText) {
    return Cache().Get(AFont, AText);
}

// Characters without a glyph of their own in the calls that do not interpret them.
QString Flatten(QString AText, bool ABreaksToo) {
    for (QChar& C : AText) {
        if (C == QLatin1Char('\t'))
            C = QLatin1Char(' ');
        else if (ABreaksToo && (C == QLatin1Char('\r') || C == QLatin1Char('\n')))
            C = QChar(0x200B);
    }
    return AText;
}

// ---- Drawing -----------------------------------------------------------------------------------

void DrawRuns(QPainter& P, const TShaped& AShaped, QPointF ABaseline) {
    for (const QGlyphRun& Run : AShaped.Runs)
        DrawGlyphRunWeighted(P, ABaseline, Run);
}

// Pieces placed one by one (caller-given advances) drawn as one glyph run per font: a painter
// call per character costs more than the glyphs it draws.
void DrawPlacedRuns(QPainter& P, const std::vector<std::pair<int, TShapedPtr>>& APieces, QPointF AOrigin) {
    struct TMerged {
        QRawFont Font;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    std::vector<TMerged> Merged;
    for (const auto& [X, Piece] : APieces)
        for (const QGlyphRun& Run : Piece->Runs) {
            const QRawFont Font = Run.rawFont();
            auto It = std::find_if(Merged.begin(), Merged.end(), [&](const TMerged& M) { return M.Font == Font; });
            if (It == Merged.end()) {
                Merged.push_back({Font, {}, {}});
                It = Merged.end() - 1;
                It->Glyphs.reserve(qsizetype(APieces.size()));
                It->Positions.reserve(qsizetype(APieces.size()));
            }
            const QList<quint32> Glyphs = Run.glyphIndexes();
            const QList<QPointF> Positions = Run.positions();
            It->Glyphs.append(Glyphs);
            for (const QPointF& Pos : std::as_const(Positions))
                It->Positions.append(Pos + QPointF(X, 0));
        }
    for (const TMerged& M : Merged) {
        QGlyphRun Run;
        Run.setRawFont(M.Font);
        Run.setGlyphIndexes(M.Glyphs);
        Run.setPositions(M.Positions);
        DrawGlyphRunWeighted(P, AOrigin, Run);
    }
}

// Underline and strike-out of a font that asks for them, under [X, X + AWidth).
void DrawDecorations(QPainter& P, const TFontRecord& AFont, int X, int ABaseline, int AWidth,
                     const QColor& AColor) {
    if (AWidth <= 0)
        return;
    if (AFont.Log.lfUnderline)
        P.fillRect(QRect(X, ABaseline + AFont.UnderlinePos, AWidth, AFont.UnderlineThickness), AColor);
    if (AFont.Log.lfStrikeOut)
        P.fillRect(QRect(X, ABaseline - AFont.StrikeOutPos, AWidth, AFont.UnderlineThickness), AColor);
}

QPainter& PrepareTextPainter(const TDrawContext& AContext, const QRegion& AClip) {
    TDrawContext Clipped = AContext;
    Clipped.Clip = AClip;
    QPainter& P = PreparePainter(Clipped);
    P.setRenderHint(QPainter::TextAntialiasing, true);
    P.setPen(ToQColor(AContext.DC->State.TextColor));
    return P;
}

// ---- Paragraph layout for DrawText -------------------------------------------------------------

// A paragraph after prefix processing: the text shown, which characters carry the prefix
// underline, and where each shown character came from in the caller's string.
struct TParagraph {
    QString Text;
    std::vector<char> Underlined;
    std::vector<int> Source; // size = Text length + 1, UTF-16 index into the caller's text
    // Pieces between tabs, shaped.
    std::vector<int> PieceStart;
    std::vector<TShapedPtr> Pieces;
};

struct TLine {
    const TParagraph* Paragraph = nullptr;
    int Start = 0;
    int End = 0;
    bool Ellipsis = false;
    int Width = 0;
};

class TTextFormatter {
public:
    TTextFormatter(const TFontRecord& AFont, UINT AFormat, int ATabWidth)
        : FFont(AFont), FFormat(AFormat), FTabWidth(std::max(ATabWidth, 1)) {}

    void AddParagraph(const QString& ASource, int ASourceStart) {
        TParagraph P;
        const bool Prefix = !(FFormat & DT_NOPREFIX);
        const bool ShowPrefix = !(FFormat & DT_HIDEPREFIX);
        const bool ExpandTabs = FFormat & DT_EXPANDTABS;
        P.Text.reserve(ASource.size());
        P.Underlined.reserve(size_t(ASource.size()));
        P.Source.reserve(size_t(ASource.size()) + 1);
        for (qsizetype I = 0; I < ASource.size(); ++I) {
            const qsizetype First = I;
            QChar C = ASource[I];
            bool Mark = false;
            if (Prefix && C == QLatin1Char('&')) {
                if (I + 1 >= ASource.size())
                    break; // a lone trailing '&' shows nothing
                ++I;
                C = ASource[I];
                Mark = C != QLatin1Char('&') && ShowPrefix;
            }
            if (C == QLatin1Char('\t') && !ExpandTabs)
                C = QLatin1Char(' ');
            P.Text.append(C);
            P.Underlined.push_back(Mark ? 1 : 0);
            P.Source.push_back(ASourceStart + int(First));
        }
        P.Source.push_back(ASourceStart + int(ASource.size()));
        int Start = 0;
        for (qsizetype I = 0; I <= P.Text.size(); ++I) {
            if (I == P.Text.size() || P.Text[I] == QLatin1Char('\t')) {
                P.PieceStart.push_back(Start);
                P.Pieces.push_back(Shape(FFont, P.Text.mid(Start, I - Start)));
                Start = int(I) + 1;
            }
        }
        FParagraphs.push_back(std::move(P));
    }

    // X of caret position ATo on a line that starts at AFrom, tabs expanded from the line start.
    int XAt(const TParagraph& P, int AFrom, int ATo) const {
        int X = 0;
        for (size_t K = 0; K < P.Pieces.size(); ++K) {
            const int PieceStart = P.PieceStart[K];
            const int PieceEnd = PieceStart + int(P.Pieces[K]->CaretX.size()) - 1;
            if (PieceEnd < AFrom)
                continue;
            if (PieceStart >= ATo && PieceStart > AFrom)
                break;
            const auto& C = P.Pieces[K]->CaretX;
            const int A = std::max(AFrom, PieceStart), B = std::min(ATo, PieceEnd);
            if (B > A)
                X += C[size_t(B - PieceStart)] - C[size_t(A - PieceStart)];
            if (PieceEnd < ATo) // the tab after this piece lies within the range
                X = (X / FTabWidth + 1) * FTabWidth;
        }
        return X;
    }

    void BreakLines(int AWidth) {
        const bool Wrap = (FFormat & DT_WORDBREAK) && !(FFormat & DT_SINGLELINE);
        for (const TParagraph& P : FParagraphs) {
            const int Length = int(P.Text.size());
            if (!Wrap) {
                FLines.push_back(TLine{&P, 0, Length, false, XAt(P, 0, Length)});
                continue;
            }
            auto IsBlank = [&](int I) {
                return P.Text[I] == QLatin1Char(' ') || P.Text[I] == QLatin1Char('\t');
            };
            int Start = 0;
            do {
                // Take words while they fit; the first word of a line always stays, whole.
                int End = -1;
                int I = Start;
                while (I < Length) {
                    int WordEnd = I;
                    while (WordEnd < Length && !IsBlank(WordEnd))
                        ++WordEnd;
                    if (End >= 0 && XAt(P, Start, WordEnd) > AWidth)
                        break;
                    End = WordEnd;
                    I = WordEnd;
                    while (I < Length && IsBlank(I))
                        ++I;
                    if (XAt(P, Start, End) > AWidth)
                        break;
                }
                if (End < 0)
                    End = Length;
                FLines.push_back(TLine{&P, Start, End, false, XAt(P, Start, End)});
                Start = I;
            } while (Start < Length);
        }
    }

    void ApplyEllipsis(int AWidth) {
        const int Dots = Shape(FFont, QStringLiteral("..."))->Width;
        for (TLine& L : FLines) {
            if (L.Width <= AWidth)
                continue;
            int Cut = L.End;
            const QString& Text = L.Paragraph->Text;
            // Never between the halves of a surrogate pair.
            while (Cut > L.Start && (XAt(*L.Paragraph, L.Start, Cut) + Dots > AWidth ||
                                     (Cut < Text.size() && Text[Cut].isLowSurrogate())))
                --Cut;
            L.End = Cut;
            L.Ellipsis = true;
            L.Width = XAt(*L.Paragraph, L.Start, Cut) + Dots;
        }
    }

    void Draw(QPainter& P, const TLine& L, int X, int ABaseline, const QColor& AColor) const {
        const TParagraph& Par = *L.Paragraph;
        for (size_t K = 0; K < Par.Pieces.size(); ++K) {
            const int PieceStart = Par.PieceStart[K];
            const int PieceEnd = PieceStart + int(Par.Pieces[K]->CaretX.size()) - 1;
            const int A = std::max(L.Start, PieceStart), B = std::min(L.End, PieceEnd);
            if (B <= A)
                continue;
            const int PieceX = X + XAt(Par, L.Start, A);
            const TShapedPtr Piece =
                A == PieceStart && B == PieceEnd ? Par.Pieces[K] : Shape(FFont, Par.Text.mid(A, B - A));
            DrawRuns(P, *Piece, QPointF(PieceX, ABaseline));
        }
        for (int I = L.Start; I < L.End; ++I) {
            if (!Par.Underlined[size_t(I)])
                continue;
            const int X0 = XAt(Par, L.Start, I), X1 = XAt(Par, L.Start, I + 1);
            P.fillRect(QRect(X + X0, ABaseline + FFont.UnderlinePos, X1 - X0, FFont.UnderlineThickness),
                       AColor);
        }
        if (L.Ellipsis) {
            const int DotsX = XAt(Par, L.Start, L.End);
            DrawRuns(P, *Shape(FFont, QStringLiteral("...")), QPointF(X + DotsX, ABaseline));
        }
        DrawDecorations(P, FFont, X, ABaseline, L.Width, AColor);
    }

    const std::vector<TLine>& Lines() const { return FLines; }

private:
    const TFontRecord& FFont;
    UINT FFormat;
    int FTabWidth;
    std::vector<TParagraph> FParagraphs; // stable: lines point into it after all are added
    std::vector<TLine> FLines;
};

// Byte length of the UTF-8 form of each UTF-16 unit (the second unit of a pair counts 0).
std::vector<int> Utf8Lengths(const QString& AText) {
    std::vector<int> Result(size_t(AText.size()), 0);
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const char16_t C = AText[I].unicode();
        if (QChar::isHighSurrogate(C) && I + 1 < AText.size() &&
            QChar::isLowSurrogate(AText[I + 1].unicode())) {
            Result[size_t(I)] = 4;
            ++I;
        } else {
            Result[size_t(I)] = C < 0x80 ? 1 : C < 0x800 ? 2 : 3;
        }
    }
    return Result;
}

// Characters placed one by one need no shaping when each is a plain character of the font itself:
// then its glyph is the one shaping it alone would give, found in the font's table at once. An
// editor draws every row this way, so this spares a layout look-up per character. Anything else
// (marks, complex scripts, surrogates, controls, characters the font lacks) is shaped as before.
bool PlaceByGlyphTable(const TFontRecord& AFont, const QString& AText, const int* ADx,
                       std::vector<std::pair<int, TShapedPtr>>& APieces, int& AWidth) {
    if (AText.isEmpty() || AFont.Log.lfEscapement % 3600 != 0)
        return false;
    for (const QChar C : AText) {
        const char16_t U = C.unicode();
        if (U >= 0x0300 || (U < 0x20 && U != u'\t' && U != u'\r' && U != u'\n') || (U >= 0x7F && U < 0xA0))
            return false;
    }
    auto& Font = const_cast<TFontRecord&>(AFont);
    std::call_once(Font.RawMade, [&Font] { Font.Raw = QRawFont::fromFont(Font.Font); });
    if (!Font.Raw.isValid())
        return false;
    QString Glyphed = AText;
    for (QChar& C : Glyphed)
        if (C == QLatin1Char('\t'))
            C = QLatin1Char(' ');
    QList<quint32> Glyphs = Font.Raw.glyphIndexesForString(Glyphed);
    if (Glyphs.size() != AText.size())
        return false;
    auto Shaped = std::make_shared<TShaped>();
    QList<quint32> Drawn;
    QList<QPointF> Positions;
    Drawn.reserve(Glyphs.size());
    Positions.reserve(Glyphs.size());
    int X = 0, Byte = 0;
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const char16_t U = AText[I].unicode();
        // Line breaks take their advance and show nothing, as when shaped.
        if (U != u'\r' && U != u'\n') {
            if (Glyphs[I] == 0)
                return false;
            Drawn.append(Glyphs[I]);
            Positions.append(QPointF(X, 0));
        }
        const int Bytes = U < 0x80 ? 1 : 2;
        for (int B = 0; B < Bytes; ++B)
            X += ADx[Byte + B];
        Byte += Bytes;
    }
    if (!Drawn.isEmpty()) {
        QGlyphRun Run;
        Run.setRawFont(Font.Raw);
        Run.setGlyphIndexes(Drawn);
        Run.setPositions(Positions);
        Shaped->Runs.append(Run);
    }
    Shaped->Width = X;
    APieces.emplace_back(0, std::move(Shaped));
    AWidth = X;
    return true;
}

int DrawTextCore(HDC DC, const char* AText, char* AWritable, int ACount, RECT* ARect, UINT AFormat,
                 DRAWTEXTPARAMS* AParams) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !ARect || !AText || !Record->State.Font)
        return 0;
    const TFontRecord& Font = *Record->State.Font;
    const TEXTMETRIC& Tm = Font.Metrics;
    const int Count = ACount < 0 ? int(std::strlen(AText)) : ACount;
    if (AParams)
        AParams->uiLengthDrawn = UINT(Count);
    const QString Source = QString::fromUtf8(AText, Count);
    if (Source.isEmpty()) {
        if (AFormat & DT_CALCRECT) {
            ARect->right = ARect->left;
            ARect->bottom = ARect->top;
        }
        return 0;
    }

    const int LeftMargin = AParams ? AParams->iLeftMargin : 0;
    const int RightMargin = AParams ? AParams->iRightMargin : 0;
    const int TabChars = AParams && AParams->iTabLength > 0 ? AParams->iTabLength : 8;
    const int Left = ARect->left + LeftMargin;
    const int Right = ARect->right - RightMargin;
    const int Width = Right - Left;
    const bool SingleLine = AFormat & DT_SINGLELINE;

    TTextFormatter Formatter(Font, AFormat, TabChars * std::max<LONG>(Tm.tmAveCharWidth, 1));
    if (SingleLine) {
        QString Line = Source;
        for (QChar& C : Line)
            if (C == QLatin1Char('\r') || C == QLatin1Char('\n'))
                C = QChar(0x200B); // no line breaks, and no glyph either
        Formatter.AddParagraph(Line, 0);
    } else {
        // "\r\n", "\n\r", "\r" and "\n" each end a line (hints write LF CR as their break).
        qsizetype Start = 0;
        for (qsizetype I = 0; I <= Source.size(); ++I) {
            if (I < Source.size() && Source[I] != QLatin1Char('\r') && Source[I] != QLatin1Char('\n'))
                continue;
            Formatter.AddParagraph(Source.mid(Start, I - Start), int(Start));
            if (I + 1 < Source.size() && Source[I] != Source[I + 1] &&
                (Source[I + 1] == QLatin1Char('\r') || Source[I + 1] == QLatin1Char('\n')))
                ++I;
            Start = I + 1;
        }
    }
    Formatter.BreakLines(Width);
    if (AFormat & DT_END_ELLIPSIS)
        Formatter.ApplyEllipsis(Width);

    const auto& Lines = Formatter.Lines();
    const int LineHeight = Tm.tmHeight + ((AFormat & DT_EXTERNALLEADING) ? Tm.tmExternalLeading : 0);
    const int TextHeight = LineHeight * int(Lines.size());
    int MaxWidth = 0;
    for (const TLine& L : Lines)
        MaxWidth = std::max(MaxWidth, L.Width);

    if ((AFormat & DT_MODIFYSTRING) && AWritable && Lines.size() == 1 && Lines[0].Ellipsis) {
        const QString Cut =
            Source.left(Lines[0].Paragraph->Source[size_t(Lines[0].End)]) + QStringLiteral("...");
        const QByteArray Bytes = Cut.toUtf8();
        // Callers give room for ACount + 4 bytes, as for the platform call this mirrors.
        const size_t Room = size_t(Count) + 4;
        const size_t Copy = std::min(size_t(Bytes.size()), Room - 1);
        std::memcpy(AWritable, Bytes.constData(), Copy);
        AWritable[Copy] = 0;
    }

    if (AFormat & DT_CALCRECT) {
        ARect->right = ARect->left + LeftMargin + MaxWidth + RightMargin;
        ARect->bottom = ARect->top + TextHeight;
        return TextHeight;
    }

    int Top = ARect->top;
    if (SingleLine && (AFormat & DT_VCENTER))
        Top = ARect->top + (ARect->bottom - ARect->top - TextHeight) / 2;
    else if (SingleLine && (AFormat & DT_BOTTOM))
        Top = ARect->bottom - TextHeight;
    const int Result =
        SingleLine && (AFormat & (DT_VCENTER | DT_BOTTOM)) ? Top + TextHeight - ARect->top : TextHeight;

    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return Result;
    QRegion Clip = Context.Clip;
    if (!(AFormat & DT_NOCLIP))
        Clip &= Context.Map(*ARect);
    if (Clip.isEmpty())
        return Result;
    QPainter& P = PrepareTextPainter(Context, Clip);
    P.translate(Context.Origin);
    const QColor Color = ToQColor(Record->State.TextColor);
    const bool Opaque = Record->State.BkMode == OPAQUE;
    int Y = Top;
    for (const TLine& L : Lines) {
        int X = Left;
        if (AFormat & DT_CENTER)
            X = Left + (Width - L.Width) / 2;
        else if (AFormat & DT_RIGHT)
            X = Right - L.Width;
        if (Opaque)
            P.fillRect(QRect(X, Y, L.Width, LineHeight), ToQColor(Record->State.BkColor));
        Formatter.Draw(P, L, X, Y + Tm.tmAscent, Color);
        Y += LineHeight;
    }
    return Result;
}

// ---- Single-line output ------------------------------------------------------------------------

struct TTabStops {
    int Count = 0;
    const int* Stops = nullptr;
    int Default = 8;

    // The next stop after X (both relative to the tab origin).
    int Next(int X) const {
        if (Count == 1 && Stops && Stops[0] > 0)
            return (X / Stops[0] + 1) * Stops[0];
        for (int I = 0; Stops && I < Count; ++I)
            if (std::abs(Stops[I]) > X)
                return std::abs(Stops[I]);
        return (X / Default + 1) * Default;
    }
};

// Pieces of a tabbed string with their x offsets; returns the total width.
int LayoutTabbed(const TFontRecord& AFont, const QString& AText, const TTabStops& ATabs, int AOriginShift,
                 std::vector<std::pair<int, TShapedPtr>>* APieces) {
    int X = 0;
    qsizetype Start = 0;
    for (qsizetype I = 0; I <= AText.size(); ++I) {
        if (I < AText.size() && AText[I] != QLatin1Char('\t'))
            continue;
        TShapedPtr Piece = Shape(AFont, Flatten(AText.mid(Start, I - Start), true));
        if (APieces)
            APieces->emplace_back(X, Piece);
        X += Piece->Width;
        if (I < AText.size())
            X = ATabs.Next(X + AOriginShift) - AOriginShift;
        Start = I + 1;
    }
    return X;
}

// Places a cell of width AWidth at the reference point per the text alignment; returns the cell's
// left and baseline (logical), and moves the current position for TA_UPDATECP.
void AlignText(TDCRecord& DC, int& X, int& Y, int AWidth, int& ALeft, int& ABaseline) {
    const UINT Align = DC.State.TextAlign;
    const TEXTMETRIC& Tm = DC.State.Font->Metrics;
    if (Align & TA_UPDATECP) {
        X = DC.State.Position.x;
        Y = DC.State.Position.y;
    }
    switch (Align & TA_CENTER) {
    case TA_CENTER:
        ALeft = X - AWidth / 2;
        break;
    case TA_RIGHT:
        ALeft = X - AWidth;
        break;
    default:
        ALeft = X;
    }
    switch (Align & TA_BASELINE) {
    case TA_BASELINE:
        ABaseline = Y;
        break;
    case TA_BOTTOM:
        ABaseline = Y - Tm.tmDescent;
        break;
    default:
        ABaseline = Y + Tm.tmAscent;
    }
    if (Align & TA_UPDATECP) {
        if ((Align & TA_CENTER) == TA_LEFT)
            DC.State.Position.x = X + AWidth;
        else if ((Align & TA_CENTER) == TA_RIGHT)
            DC.State.Position.x = X - AWidth;
    }
}

// Draws pieces laid out from (ALeft, ABaseline), honouring escapement, background mode and an
// optional opaque rectangle and clip rectangle.
BOOL OutputPieces(HDC DC, int ALeft, int ABaseline, int AWidth,
                  const std::vector<std::pair<int, TShapedPtr>>& APieces, const RECT* AOpaqueRect,
                  const RECT* AClipRect, int ARefX, int ARefY) {
    TDrawContext Context;
    if (!BeginDrawing(DC, Context))
        return TRUE; // nothing visible is not a failure
    TDCRecord& Record = *Context.DC;
    const TFontRecord& Font = *Record.State.Font;
    QRegion Clip = Context.Clip;
    if (AClipRect)
        Clip &= Context.Map(*AClipRect);
    if (Clip.isEmpty())
        return TRUE;
    QPainter& P = PrepareTextPainter(Context, Clip);
    P.translate(Context.Origin);
    const QColor Back = ToQColor(Record.State.BkColor);
    if (AOpaqueRect)
        P.fillRect(ToQRect(*AOpaqueRect), Back);
    if (Font.Log.lfEscapement % 3600 != 0) {
        P.translate(ARefX, ARefY);
        P.rotate(-(Font.Log.lfEscapement / 10.0)); // negated as a double: the int may be INT_MIN
        P.translate(-ARefX, -ARefY);
    }
    const TEXTMETRIC& Tm = Font.Metrics;
    if (Record.State.BkMode == OPAQUE)
        P.fillRect(QRect(ALeft, ABaseline - Tm.tmAscent, AWidth, Tm.tmHeight), Back);
    if (APieces.size() == 1)
        DrawRuns(P, *APieces.front().second, QPointF(ALeft + APieces.front().first, ABaseline));
    else
        DrawPlacedRuns(P, APieces, QPointF(ALeft, ABaseline));
    DrawDecorations(P, Font, ALeft, ABaseline, AWidth, ToQColor(Record.State.TextColor));
    return TRUE;
}

} // namespace

int DrawText(HDC DC, const char* AText, int ACount, RECT* ARect, UINT AFormat) {
    return DrawTextCore(DC, AText, nullptr, ACount, ARect, AFormat, nullptr);
}

int DrawText(HDC DC, char* AText, int ACount, RECT* ARect, UINT AFormat) {
    return DrawTextCore(DC, AText, AText, ACount, ARect, AFormat, nullptr);
}

int DrawTextEx(HDC DC, char* AText, int ACount, RECT* ARect, UINT AFormat, DRAWTEXTPARAMS* AParams) {
    return DrawTextCore(DC, AText, AText, ACount, ARect, AFormat, AParams);
}

UINT SetTextAlign(HDC DC, UINT AAlign) {
    TDCRecord* Record = GetDC(DC);
    if (!Record)
        return 0xFFFFFFFF;
    const UINT Old = Record->State.TextAlign;
    Record->State.TextAlign = AAlign;
    return Old;
}

UINT GetTextAlign(HDC DC) {
    TDCRecord* Record = GetDC(DC);
    return Record ? Record->State.TextAlign : 0xFFFFFFFF;
}

BOOL TextOut(HDC DC, int X, int Y, const char* AText, int ACount) {
    return ExtTextOut(DC, X, Y, 0, nullptr, AText, ACount, nullptr);
}

BOOL ExtTextOut(HDC DC, int X, int Y, UINT AOptions, const RECT* ARect, const char* AText, int ACount,
                const int* ADx) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Record->State.Font || (!AText && ACount > 0))
        return FALSE;
    const QString Text = FromUtf8(AText, AText ? ACount : 0);
    const TFontRecord& Font = *Record->State.Font;
    std::vector<std::pair<int, TShapedPtr>> Pieces;
    int Width = 0;
    if (ADx && PlaceByGlyphTable(Font, Text, ADx, Pieces, Width)) {
        // Simple text at caller-given advances: one run straight from the font's glyph table.
    } else if (ADx) {
        // Caller-given advances: each character is placed on its own.
        const std::vector<int> Bytes = Utf8Lengths(Text);
        int Byte = 0;
        for (qsizetype I = 0; I < Text.size(); ++I) {
            if (Bytes[size_t(I)] == 0)
                continue;
            const qsizetype Units = Bytes[size_t(I)] == 4 ? 2 : 1;
            Pieces.emplace_back(Width, Shape(Font, Flatten(Text.mid(I, Units), true)));
            for (int B = 0; B < Bytes[size_t(I)]; ++B)
                Width += ADx[Byte + B];
            Byte += Bytes[size_t(I)];
        }
    } else if (!Text.isEmpty()) {
        TShapedPtr Whole = Shape(Font, Flatten(Text, true));
        Pieces.emplace_back(0, Whole);
        Width = Whole->Width;
    }
    int RefX = X, RefY = Y, Left = 0, Baseline = 0;
    AlignText(*Record, RefX, RefY, Width, Left, Baseline);
    const RECT* Opaque = ARect && (AOptions & ETO_OPAQUE) ? ARect : nullptr;
    const RECT* Clip = ARect && (AOptions & ETO_CLIPPED) ? ARect : nullptr;
    return OutputPieces(DC, Left, Baseline, Width, Pieces, Opaque, Clip, RefX, RefY);
}

LONG TabbedTextOut(HDC DC, int X, int Y, const char* AText, int ACount, int ATabCount, const int* ATabs,
                   int ATabOrigin) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Record->State.Font || !AText)
        return 0;
    const TFontRecord& Font = *Record->State.Font;
    const TTabStops Tabs{ATabCount, ATabs, 8 * std::max<LONG>(Font.Metrics.tmAveCharWidth, 1)};
    std::vector<std::pair<int, TShapedPtr>> Pieces;
    const int Width = LayoutTabbed(Font, FromUtf8(AText, ACount), Tabs, X - ATabOrigin, &Pieces);
    int RefX = X, RefY = Y, Left = 0, Baseline = 0;
    AlignText(*Record, RefX, RefY, Width, Left, Baseline);
    OutputPieces(DC, Left, Baseline, Width, Pieces, nullptr, nullptr, RefX, RefY);
    return LONG((uint32_t(Font.Metrics.tmHeight) << 16) | (uint32_t(Width) & 0xFFFF));
}

DWORD GetTabbedTextExtent(HDC DC, const char* AText, int ACount, int ATabCount, const int* ATabs) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Record->State.Font || !AText)
        return 0;
    const TFontRecord& Font = *Record->State.Font;
    const TTabStops Tabs{ATabCount, ATabs, 8 * std::max<LONG>(Font.Metrics.tmAveCharWidth, 1)};
    const int Width = LayoutTabbed(Font, FromUtf8(AText, ACount), Tabs, 0, nullptr);
    return (DWORD(Font.Metrics.tmHeight) << 16) | (DWORD(Width) & 0xFFFF);
}

BOOL GetTextExtentPoint32(HDC DC, const char* AText, int ACount, SIZE* ASize) {
    return GetTextExtentExPoint(DC, AText, ACount, 0, nullptr, nullptr, ASize);
}

BOOL GetTextExtentExPoint(HDC DC, const char* AText, int ACount, int AMaxExtent, int* AFit, int* ADx,
                          SIZE* ASize) {
    TDCRecord* Record = GetDC(DC);
    if (!Record || !Record->State.Font || (!AText && ACount != 0))
        return FALSE;
    const TFontRecord& Font = *Record->State.Font;
    const QString Text = FromUtf8(AText, AText ? ACount : 0);
    const TShapedPtr Shaped = Shape(Font, Flatten(Text, true));
    if (ASize)
        *ASize = SIZE{Shaped->Width, Font.Metrics.tmHeight};
    if (AFit || ADx) {
        const std::vector<int> Bytes = Utf8Lengths(Text);
        int Byte = 0, Fit = 0;
        bool Fits = true;
        for (qsizetype I = 0; I < Text.size(); ++I) {
            if (Bytes[size_t(I)] == 0)
                continue;
            const qsizetype Next = Bytes[size_t(I)] == 4 ? I + 2 : I + 1;
            const int Extent = Shaped->CaretX[size_t(Next)];
            for (int B = 0; B < Bytes[size_t(I)]; ++B)
                if (ADx)
                    ADx[Byte + B] = Extent;
            Byte += Bytes[size_t(I)];
            Fits = Fits && Extent <= AMaxExtent;
            if (Fits)
                Fit = Byte;
        }
        if (AFit)
            *AFit = Fit;
    }
    return TRUE;
}

void DrawGlyphRunWeighted(QPainter& P, const QPointF& AOrigin, const QGlyphRun& ARun) {
    P.drawGlyphRun(AOrigin, ARun);
    const int Overstrike = SyntheticBoldOverstrike(ARun.rawFont());
    for (int Dx = 1; Dx <= Overstrike; ++Dx)
        P.drawGlyphRun(AOrigin + QPointF(Dx, 0), ARun);
}

} // namespace gdi

// platform/gdiplus/Text.cpp: GDI+ fonts, string formats, and text layout through Qt
#include "platform/gdiplus/Text.h"

#include "platform/gdi/Fonts.h"
#include "platform/gdiplus/Backend.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace gdip {

namespace {

// Each set QFont flag adds its FontStyle bit; bold and underlined gives FontStyleBold |
// FontStyleUnderline.
INT StyleOf(const QFont& AFont) {
    INT Style = FontStyleRegular;
    if (AFont.bold())
        Style |= FontStyleBold;
    if (AFont.italic())
        Style |= FontStyleItalic;
    if (AFont.underline())
        Style |= FontStyleUnderline;
    if (AFont.strikeOut())
        Style |= FontStyleStrikeout;
    return Style;
}

// The rates assume 96 pixels per inch: 12 points gives 12 × 96 / 72 = 16 pixels. Pixel and every
// other unit count 1 for 1.
double PixelsPerUnit(Unit AUnit) {
    switch (AUnit) {
    case UnitPoint:
        return 96.0 / 72.0;
    case UnitInch:
        return 96.0;
    case UnitDocument:
        return 96.0 / 300.0;
    case UnitMillimeter:
        return 96.0 / 25.4;
    default:
        return 1.0;
    }
}

// A paragraph after prefix processing: the characters to draw and which of them are underlined.
struct TParagraph {
    QString Text;
    std::vector<int> Underlined;
};

// CR, LF and CRLF each end a paragraph: "a\r\nb" gives two paragraphs and "a\n\nb" gives three,
// the middle one empty. Empty text gives one empty paragraph. Unless the prefix mode is None, an
// '&' is dropped and the character after it is kept as it is, even a line break, so "&&" gives one
// '&'. Under Show, "&File" gives "File" with index 0 underlined; Hide drops the '&' without
// marking anything.
std::vector<TParagraph> SplitParagraphs(const QString& AText, HotkeyPrefix APrefix) {
    std::vector<TParagraph> Result(1);
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const QChar C = AText[I];
        if (C == u'\r' || C == u'\n') {
            if (C == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n')
                ++I;
            Result.emplace_back();
            continue;
        }
        if (C == u'&' && APrefix != HotkeyPrefixNone) {
            if (I + 1 >= AText.size())
                continue; // a trailing '&' marks nothing
            ++I;
            if (AText[I] != u'&' && APrefix == HotkeyPrefixShow)
                Result.back().Underlined.push_back(int(Result.back().Text.size()));
        }
        Result.back().Text += AText[I];
    }
    return Result;
}

// Lines never wrap here and sit at the left whatever the direction; LayoutText and DrawTextBlock
// place them through Line.X. Design metrics are used only when the font asks for no hinting, which
// RenderFont sets for the anti-alias and single-bit hints.
QTextOption LineOption(const QFont& AFont, bool ARightToLeft) {
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(ARightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    Option.setUseDesignMetrics(AFont.hintingPreference() == QFont::PreferNoHinting);
    return Option;
}

// Laid out as one line, so the result is the advance of the whole string.
qreal Advance(const QString& AText, const QFont& AFont, const QTextOption& AOption) {
    if (AText.isEmpty())
        return 0;
    QTextLayout Layout(AText, AFont);
    Layout.setTextOption(AOption);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    Line.setLineWidth(1e6);
    Layout.endLayout();
    return Line.horizontalAdvance(); // the advance, not the ink: a W's ink reaches past it
}

// AText may be the rest of the paragraph rather than the line itself, so the ellipsis shows that
// more text was cut. Nothing happens when AText already fits and is the line's own text.
void Elide(detail::TTextLine& ALine, const QString& AText, const QFontMetricsF& AMetrics,
           Qt::TextElideMode AMode, qreal AWidth) {
    const QString Elided = AMetrics.elidedText(AText, AMode, AWidth);
    if (Elided == AText && AText == ALine.Text)
        return;
    // Marks survive up to the first character the ellipsis replaced.
    qsizetype Same = 0;
    // Example: "Hello world" elided to "Hello w…" shares 7 characters, so marks 0 to 6 stay and
    // marks 7 and above go.
    while (Same < Elided.size() && Same < AText.size() && Elided[Same] == AText[Same])
        ++Same;
    std::erase_if(ALine.Underlined, [&](int I) { return I >= Same; });
    ALine.Text = Elided;
}

} // namespace

namespace detail {

// AntiAlias turns hinting off and prefers anti-aliasing. SingleBitPerPixel turns both off.
// SingleBitPerPixelGridFit only turns anti-aliasing off and keeps the font's hinting. Any other
// hint leaves the font as it is.
QFont RenderFont(const TGPFont& AFont, TextRenderingHint AHint) {
    QFont Font = AFont.GetQFont();
    switch (AHint) {
    case TextRenderingHintAntiAlias:
        Font.setHintingPreference(QFont::PreferNoHinting);
        Font.setStyleStrategy(QFont::PreferAntialias);
        break;
    case TextRenderingHintSingleBitPerPixel:
        Font.setHintingPreference(QFont::PreferNoHinting);
        Font.setStyleStrategy(QFont::NoAntialias);
        break;
    case TextRenderingHintSingleBitPerPixelGridFit:
        Font.setStyleStrategy(QFont::NoAntialias);
        break;
    default:
        break;
    }
    return Font;
}

// Text is split into paragraphs, wrapped, cut to the box's height, trimmed and measured, then each
// line is placed. Empty text returns a block with no lines that still has Em, LineSpacing and
// direction set.
TTextBlock LayoutText(const QString& AText, const QFont& AFont, const TGPStringFormatData& AFormat,
                      const TGPRectF& ALayout, bool AAtPoint) {
    TTextBlock Block;
    const QFontMetricsF Metrics(AFont);
    // A font sized in points has no pixel size, so the em falls back to the pixel size QFontInfo
    // resolves.
    Block.Em = AFont.pixelSize() > 0 ? AFont.pixelSize() : QFontInfo(AFont).pixelSize();
    Block.LineSpacing = Metrics.lineSpacing();
    Block.RightToLeft = AFormat.Flags & StringFormatFlagsDirectionRightToLeft;
    if (AText.isEmpty())
        return Block;

    // The box is the text plus a sixth of the em on each side; callers lay text out with it.
    const qreal Pad = Block.Em / 6;
    const bool RightToLeft = Block.RightToLeft;
    // Only a layout rectangle of positive width counts as a box. Example: em 12 gives Pad 2, and a
    // box 100 wide leaves 96 for the text. Without a box, 1e6 means no line is ever too wide.
    const bool Boxed = !AAtPoint && ALayout.Width > 0;
    const bool Wrap = Boxed && !(AFormat.Flags & StringFormatFlagsNoWrap);
    const qreal Avail = Boxed ? std::max<qreal>(0, ALayout.Width - 2 * Pad) : 1e6;
    const bool KeepSpaces = AFormat.Flags & StringFormatFlagsMeasureTrailingSpaces;
    const QTextOption Option = LineOption(AFont, RightToLeft);

    // Lines, each remembering the rest of its paragraph for trimming.
    struct TPending {
        TTextLine Line;
        QString Rest;
    };
    std::vector<TPending> Lines;
    for (const TParagraph& Para : SplitParagraphs(AText, AFormat.HotkeyPrefix)) {
        // An empty paragraph, or any paragraph when there is no wrapping, becomes one line whose
        // Rest is the whole paragraph.
        if (Para.Text.isEmpty() || !Wrap) {
            Lines.push_back({{Para.Text, Para.Underlined}, Para.Text});
            continue;
        }
        QTextOption WrapOption = Option;
        WrapOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout Layout(Para.Text, AFont);
        Layout.setTextOption(WrapOption);
        Layout.beginLayout();
        // Underline marks are moved to indices within the line. Rest runs from the line's start to
        // the paragraph's end, for eliding if later lines are cut away.
        for (QTextLine L = Layout.createLine(); L.isValid(); L = Layout.createLine()) {
            L.setLineWidth(Avail);
            const int Start = L.textStart(), Length = L.textLength();
            TTextLine Line{Para.Text.mid(Start, Length), {}};
            for (int U : Para.Underlined)
                if (U >= Start && U < Start + Length)
                    Line.Underlined.push_back(U - Start);
            Lines.push_back({std::move(Line), Para.Text.mid(Start)});
        }
        Layout.endLayout();
    }

    // The path mode elides in the middle; character and word modes elide at the right.
    const bool Ellipsis = AFormat.Trimming == StringTrimmingEllipsisCharacter ||
                          AFormat.Trimming == StringTrimmingEllipsisWord ||
                          AFormat.Trimming == StringTrimmingEllipsisPath;
    const Qt::TextElideMode ElideMode =
        AFormat.Trimming == StringTrimmingEllipsisPath ? Qt::ElideMiddle : Qt::ElideRight;

    // Lines past the box's height go when trimming or when only whole lines may show.
    const bool LineLimit = AFormat.Flags & StringFormatFlagsLineLimit;
    // Example: a box 50 high with 16-pixel spacing fits floor(3.125) = 3 lines. The 1e-4 keeps a
    // box exactly 48 high at 3 lines despite rounding.
    if (!AAtPoint && ALayout.Height > 0 && (LineLimit || AFormat.Trimming != StringTrimmingNone)) {
        // Compared as a double: a box 1e30 high (or a zero line spacing) fits every line, and no
        // such quotient is ever converted to an integer.
        const double Fit = std::floor(ALayout.Height / Block.LineSpacing + 1e-4);
        // Without LineLimit at least one line stays even in a box lower than a line; with it, none
        // may stay.
        const size_t Least = LineLimit ? 0 : 1;
        const size_t Keep = Fit >= double(Lines.size()) ? Lines.size()
                            : Fit >= double(Least)      ? size_t(Fit)
                                                        : Least;
        if (Lines.size() > Keep) {
            Lines.resize(Keep);
            // The last kept line is elided from its Rest, so the ellipsis marks the lines that
            // were cut.
            if (Ellipsis && Keep > 0 && Boxed) {
                TPending& Last = Lines.back();
                Elide(Last.Line, Last.Rest, Metrics, ElideMode, Avail);
            }
        }
    }

    // Trailing white space goes unless MeasureTrailingSpaces is set, and it goes before the width
    // test. A boxed line still wider than Avail is elided on its own. Width is then measured from
    // the final text, and CodepointsFitted adds up the QString lengths of the kept lines.
    for (TPending& P : Lines) {
        TTextLine& Line = P.Line;
        if (!KeepSpaces)
            while (!Line.Text.isEmpty() && Line.Text.back().isSpace())
                Line.Text.chop(1);
        if (Ellipsis && Boxed && Advance(Line.Text, AFont, Option) > Avail)
            Elide(Line, Line.Text, Metrics, ElideMode, Avail);
        Line.Width = Advance(Line.Text, AFont, Option);
        Block.CodepointsFitted += int(Line.Text.size());
    }

    // Placement. In a box Near is the reading direction's start; at a point the point stays the
    // left edge whatever the direction.
    StringAlignment Align = AFormat.Alignment;
    // In a right-to-left box Near and Far swap; Center stays.
    if (Boxed && RightToLeft && Align != StringAlignmentCenter)
        Align = Align == StringAlignmentNear ? StringAlignmentFar : StringAlignmentNear;
    qreal Widest = 0;
    for (TPending& P : Lines) {
        TTextLine& Line = P.Line;
        switch (Align) {
        case StringAlignmentCenter:
            Line.X = Boxed ? (ALayout.Width - Line.Width) / 2 : -Line.Width / 2;
            break;
        case StringAlignmentFar:
            Line.X = (Boxed ? ALayout.Width : 0) - Pad - Line.Width;
            break;
        default:
            Line.X = Pad;
            break;
        }
        Widest = std::max(Widest, Line.Width);
        Block.Lines.push_back(std::move(Line));
    }
    // Width pads the widest line by Pad on both sides and is 0 when there are no lines.
    Block.Height = qreal(Block.Lines.size()) * Block.LineSpacing;
    Block.Width = Block.Lines.empty() ? 0 : Widest + 2 * Pad;
    // Vertical placement treats a box of positive height apart from a point. Centre puts the block
    // mid-box, or centres it on the point; Far puts its bottom at the box's bottom or at the
    // point.
    const bool BoxedV = !AAtPoint && ALayout.Height > 0;
    switch (AFormat.LineAlignment) {
    case StringAlignmentCenter:
        Block.Top = BoxedV ? (ALayout.Height - Block.Height) / 2 : -Block.Height / 2;
        break;
    case StringAlignmentFar:
        Block.Top = (BoxedV ? ALayout.Height : 0) - Block.Height;
        break;
    default:
        Block.Top = 0;
        break;
    }
    return Block;
}

namespace {

// Qt rasterises a glyph once at its device size and decides by the em's device area; a transform
// that stretches one axis keeps that area small while each glyph becomes a bitmap of millions of
// pixels. Past this many device pixels in either direction glyphs are filled as outlines instead,
// which costs what the target shows of them.
constexpr qreal MaxRasterGlyph = 1024;

// Stretch is the longer of the device lengths of the transform's two axis vectors. Example: pixel
// size 20 scaled 100 times horizontally gives 2000, above 1024, so glyphs become outlines. Writing
// the test as !(… <= …) also counts a NaN as too large.
bool GlyphsTooLarge(const QPainter& APainter, const QFont& AFont) {
    const QTransform M = APainter.combinedTransform();
    const qreal Stretch = std::max(std::hypot(M.m11(), M.m12()), std::hypot(M.m21(), M.m22()));
    return !(AFont.pixelSize() * Stretch <= MaxRasterGlyph);
}

// The glyphs of one run as outlines, placed from AAt.
QPainterPath RunOutline(const QGlyphRun& ARun, QPointF AAt) {
    // Glyphs are taken only while both the index and the position lists have entries.
    QPainterPath Path;
    const QRawFont Raw = ARun.rawFont();
    const QList<quint32> Indexes = ARun.glyphIndexes();
    const QList<QPointF> Positions = ARun.positions();
    for (qsizetype G = 0; G < Indexes.size() && G < Positions.size(); ++G)
        Path.addPath(Raw.pathForGlyph(Indexes[G]).translated(AAt + Positions[G]));
    return Path;
}

// The line as Layout.draw paints it, as one outline: glyphs, the font's own lines, the underlined
// characters.
QPainterPath LineOutline(const QTextLine& ALine, const TTextLine& AText, const QFont& AFont, QPointF AAt) {
    // Decoration lines are at least one pixel thick. Each underlined character gets a bar between
    // the cursor x of its start and its end; min and abs keep the width positive when a
    // right-to-left character's end lies left of its start.
    QPainterPath Path;
    for (const QGlyphRun& Run : ALine.glyphRuns())
        Path.addPath(RunOutline(Run, AAt));
    const QFontMetricsF Metrics(AFont);
    const qreal Baseline = AAt.y() + ALine.ascent();
    const qreal Thickness = std::max<qreal>(Metrics.lineWidth(), 1);
    auto Stroke = [&](qreal X1, qreal X2, qreal Y) {
        Path.addRect(QRectF(AAt.x() + std::min(X1, X2), Y, std::abs(X2 - X1), Thickness));
    };
    if (AFont.underline())
        Stroke(0, ALine.naturalTextWidth(), Baseline + Metrics.underlinePos());
    if (AFont.strikeOut())
        Stroke(0, ALine.naturalTextWidth(), Baseline - Metrics.strikeOutPos());
    for (int U : AText.Underlined)
        Stroke(ALine.cursorToX(U), ALine.cursorToX(U + 1), Baseline + Metrics.underlinePos());
    return Path;
}

// Glyphs of a bold face without bold outlines drawn again to its right (gdi::SyntheticBoldOverstrike),
// after the line itself.
void OverstrikeLine(QPainter& APainter, const QTextLine& ALine, bool AOutlines, const QBrush& ABrush,
                    QPointF AAt) {
    // A run whose raw font needs an overstrike of N is drawn N more times, 1 to N pixels to the
    // right. The pen is set to the brush at width 0 for these draws and put back after each run.
    for (const QGlyphRun& Run : ALine.glyphRuns()) {
        const int Overstrike = gdi::SyntheticBoldOverstrike(Run.rawFont());
        if (Overstrike == 0)
            continue;
        const QPainterPath Glyphs = AOutlines ? RunOutline(Run, QPointF()) : QPainterPath();
        const QPen Saved = APainter.pen();
        APainter.setPen(QPen(ABrush, 0));
        for (int Dx = 1; Dx <= Overstrike; ++Dx) {
            if (AOutlines)
                APainter.fillPath(Glyphs.translated(AAt + QPointF(Dx, 0)), ABrush);
            else
                APainter.drawGlyphRun(AAt + QPointF(Dx, 0), Run);
        }
        APainter.setPen(Saved);
    }
}

} // namespace

// Each non-empty line gets its own one-line layout in the block's direction. The whole line gets
// the brush, and each mark gets a one-character underline format. An empty line is skipped but
// still keeps its slot, since Y counts from the line index I.
void DrawTextBlock(QPainter& APainter, const TTextBlock& ABlock, const QFont& AFont, const QBrush& ABrush,
                   const TGPRectF& ALayout) {
    const bool Outlines = GlyphsTooLarge(APainter, AFont);
    for (size_t I = 0; I < ABlock.Lines.size(); ++I) {
        const TTextLine& Line = ABlock.Lines[I];
        if (Line.Text.isEmpty())
            continue;
        QTextLayout Layout(Line.Text, AFont);
        Layout.setTextOption(LineOption(AFont, ABlock.RightToLeft));
        QList<QTextLayout::FormatRange> Formats;
        QTextCharFormat Base;
        Base.setForeground(ABrush);
        Formats.push_back({0, int(Line.Text.size()), Base});
        for (int U : Line.Underlined) {
            QTextCharFormat Underline = Base;
            Underline.setFontUnderline(true);
            Formats.push_back({U, 1, Underline});
        }
        Layout.setFormats(Formats);
        Layout.beginLayout();
        QTextLine TL = Layout.createLine();
        // The line is made one pixel wider than the measured Width.
        TL.setLineWidth(Line.Width + 1);
        TL.setPosition(QPointF(0, 0));
        Layout.endLayout();
        const qreal Y = ALayout.Y + ABlock.Top + qreal(I) * ABlock.LineSpacing;
        const QPointF At(ALayout.X + Line.X, Y);
        if (Outlines)
            APainter.fillPath(LineOutline(TL, Line, AFont, At), ABrush);
        else
            Layout.draw(&APainter, At);
        OverstrikeLine(APainter, TL, Outlines, ABrush, At);
    }
}

} // namespace detail

// The device context is not used. If the HFONT cannot be turned into a QFont, the status becomes
// InvalidParameter and FData stays at its defaults.
TGPFont::TGPFont(HDC, HFONT AFont) : FFont(std::make_unique<QFont>()) {
    detail::EnsureStarted();
    if (!gdi::GetFontQFont(AFont, *FFont)) {
        FLastStatus = InvalidParameter;
        return;
    }
    FData.Family = FFont->family().toStdString();
    FData.Size = REAL(FFont->pixelSize());
    FData.Style = StyleOf(*FFont);
    FData.Unit = UnitPixel;
}

TGPFont::TGPFont(const std::string& AFamily, REAL AEmSize, INT AStyle, gdip::Unit AUnit)
    : FFont(std::make_unique<QFont>()) {
    detail::EnsureStarted();
    FData.Size = AEmSize;
    FData.Style = AStyle;
    FData.Unit = AUnit;
    // A size that is zero, negative, NaN or infinite fails. FData keeps the given values, but
    // Family stays empty, so IsAvailable returns false.
    if (!(AEmSize > 0) || !std::isfinite(AEmSize)) {
        FLastStatus = InvalidParameter;
        return;
    }
    FFont->setFamily(QString::fromUtf8(gdi::ResolveFaceName(AFamily.c_str())));
    // The pixel size is rounded and is at least 1: 10 points gives lround(13.33) = 13, and 0.3
    // pixels gives 1.
    FFont->setPixelSize(std::max(1, int(std::lround(AEmSize * PixelsPerUnit(AUnit)))));
    FFont->setBold(AStyle & FontStyleBold);
    FFont->setItalic(AStyle & FontStyleItalic);
    FFont->setUnderline(AStyle & FontStyleUnderline);
    FFont->setStrikeOut(AStyle & FontStyleStrikeout);
    FData.Family = FFont->family().toStdString();
}

// The copy gets its own QFont, so changing one font does not change the other.
TGPFont::TGPFont(const TGPFont& AOther)
    : FData(AOther.FData), FFont(std::make_unique<QFont>(*AOther.FFont)), FLastStatus(AOther.FLastStatus) {}

TGPFont::~TGPFont() = default;

// Judged only by the recorded size and family, not by what Qt resolved.
bool TGPFont::IsAvailable() const {
    return FData.Size > 0 && !FData.Family.empty();
}

const QFont& TGPFont::GetQFont() const {
    return *FFont;
}

REAL TGPFont::GetEmPixels() const {
    return REAL(FFont->pixelSize());
}

// The anti-alias render font is always used, whatever hint the text is later drawn with.
REAL TGPFont::GetHeight() const {
    return REAL(QFontMetricsF(detail::RenderFont(*this, TextRenderingHintAntiAlias)).lineSpacing());
}

// The status is reported once and then reset to Ok.
Status TGPFont::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

TGPStringFormat::TGPStringFormat(INT AFormatFlags, LANGID ALanguage) {
    FData.Flags = AFormatFlags;
    FData.Language = ALanguage;
}

// Only a failure is recorded, so a later success does not wipe an earlier error before
// GetLastStatus reads it.
Status TGPStringFormat::Fail(Status AStatus) {
    if (AStatus != Ok)
        FLastStatus = AStatus;
    return AStatus;
}

Status TGPStringFormat::GetLastStatus() {
    const Status Result = FLastStatus;
    FLastStatus = Ok;
    return Result;
}

// Any flag bits are accepted as they are.
Status TGPStringFormat::SetFormatFlags(INT AFlags) {
    FData.Flags = AFlags;
    return Ok;
}

Status TGPStringFormat::SetAlignment(StringAlignment AAlignment) {
    // An out-of-range value leaves the format as it was and is reported through GetLastStatus.
    if (AAlignment < StringAlignmentNear || AAlignment > StringAlignmentFar)
        return Fail(InvalidParameter);
    FData.Alignment = AAlignment;
    return Ok;
}

Status TGPStringFormat::SetLineAlignment(StringAlignment AAlignment) {
    if (AAlignment < StringAlignmentNear || AAlignment > StringAlignmentFar)
        return Fail(InvalidParameter);
    FData.LineAlignment = AAlignment;
    return Ok;
}

Status TGPStringFormat::SetTrimming(StringTrimming ATrimming) {
    if (ATrimming < StringTrimmingNone || ATrimming > StringTrimmingEllipsisPath)
        return Fail(InvalidParameter);
    FData.Trimming = ATrimming;
    return Ok;
}

Status TGPStringFormat::SetHotkeyPrefix(gdip::HotkeyPrefix APrefix) {
    if (APrefix < HotkeyPrefixNone || APrefix > HotkeyPrefixHide)
        return Fail(InvalidParameter);
    FData.HotkeyPrefix = APrefix;
    return Ok;
}

} // namespace gdip

// platform/vcl/StylePainter.cpp: the vector painters both built-in styles share
#include "platform/vcl/StylePainter.h"

#include "platform/gdi/Surface.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// Each shape is one branch of Paint, and HasTransparentParts also switches on it, so a new shape
// needs a case in both places.
enum class TShape {
    None,       // nothing but the glyph, if any
    Box,        // fill and border, rounded by the style's radius
    Field,      // the same, for edit-like backgrounds
    Frame,      // border ring and an inner ring in the fill colour; the inside stays untouched
    Fill,       // solid fill of the whole rectangle
    Gradient,   // vertical gradient Fill -> Fill2 with a border
    Check,      // a check box square centred in the rectangle
    Radio,      // a radio circle centred in the rectangle
    Tab,        // rounded top corners, open at the bottom
    HeaderCell, // fill with separator lines at the right and bottom
    StatusPane, // fill with a separator line at the right
    ThumbHorz,  // a bar inset across the horizontal track
    ThumbVert,
    LineVert, // a separator line down the middle
    LineHorz,
    DotsVert, // a column of gripper dots
    DotsHorz,
    SizeGrip, // dots in the bottom-right corner
};

enum class TGlyph { None, Up, Down, Left, Right, Tick, Mixed, Dot };

// The resolved look of one element state: Resolve builds it from the palette and the element
// details, Paint draws it, and GetElementColor reads colours out of it. A colour left at clNone
// means that part is not drawn.
struct TLook {
    TShape Shape = TShape::None;
    TColor Fill = clNone;
    TColor Fill2 = clNone;
    TColor Border = clNone;
    TColor Text = clNone;
    TGlyph Glyph = TGlyph::None;
    TColor GlyphColor = clNone;
    bool GlyphAtRight = false; // a small arrow in the right part (drop-down tool buttons)
    // Only Look sets this, so every bare {} returned by the resolvers stays false, and DrawElement
    // and GetElementColor then report the element as unsupported.
    bool Known = false;
};

// The only way the resolvers mark a look as known; Fill2, the glyph fields and GlyphAtRight keep
// their defaults.
TLook Look(TShape AShape, TColor AFill, TColor ABorder, TColor AText) {
    TLook L;
    L.Shape = AShape;
    L.Fill = AFill;
    L.Border = ABorder;
    L.Text = AText;
    L.Known = true;
    return L;
}

// Takes the look by value and returns the changed copy, so calls can be nested around Look(...).
TLook WithGlyph(TLook L, TGlyph AGlyph, TColor AColor) {
    L.Glyph = AGlyph;
    L.GlyphColor = AColor;
    return L;
}

// Normal, hot, pressed, disabled (index 0..3) of the button roles.
struct TStates {
    TColor Face, Border, Text;
};

// Any index other than 1, 2 or 3, negative ones included, gives the normal colours; for example,
// push-button state 0 gives index -1 and so draws as normal.
TStates ButtonState(const TStylePalette& P, int AIndex) {
    switch (AIndex) {
    case 1:
        return {P.FaceHot, P.BorderHot, P.TextHot};
    case 2:
        return {P.FacePressed, P.BorderPressed, P.Text};
    case 3:
        return {P.FaceDisabled, P.BorderDisabled, P.TextDisabled};
    default:
        return {P.Face, P.Border, P.Text};
    }
}

TLook ButtonBox(const TStylePalette& P, int AIndex) {
    const TStates S = ButtonState(P, AIndex);
    return Look(TShape::Box, S.Face, S.Border, S.Text);
}

// Only the disabled index 3 greys the glyph; hot and pressed keep the normal text colour.
TColor GlyphFor(const TStylePalette& P, int AIndex) {
    return AIndex == 3 ? P.TextDisabled : P.Text;
}

// Part and state numbers are 1-based, as the case comments list them.
TLook ButtonLook(const TStylePalette& P, int APart, int AState) {
    switch (APart) {
    case 1: // push button: normal, hot, pressed, disabled, defaulted
        // State 5 is the defaulted button: the normal box with its border swapped for the accent
        // colour.
        if (AState == 5) {
            TLook L = ButtonBox(P, 0);
            L.Border = P.Accent;
            return L;
        }
        // AState - 1 maps states 1..4 onto ButtonState's indices 0..3.
        return ButtonBox(P, AState - 1);
    case 2: { // radio: unchecked / checked x normal, hot, pressed, disabled
        // States 1..4 are unchecked and 5..8 are checked; for example, AState 6 gives S = 1 (hot)
        // and Checked = true.
        const int S = (AState - 1) % 4;
        const bool Checked = AState > 4;
        TLook L = Look(TShape::Radio, S == 3 ? P.FieldDisabled : P.Window,
                       S == 3 ? P.BorderDisabled : (S == 0 ? P.Border : P.Accent),
                       S == 3 ? P.TextDisabled : P.Text);
        if (Checked)
            L = WithGlyph(L, TGlyph::Dot, S == 3 ? P.TextDisabled : P.Accent);
        return L;
    }
    case 3: { // check box: unchecked / checked / mixed x normal, hot, pressed, disabled
        const int S = (AState - 1) % 4;
        // Check is 0 for unchecked, 1 for checked and 2 for mixed; for example, AState 9 gives S =
        // 0 and Check = 2, a normal box with the Mixed glyph.
        const int Check = (AState - 1) / 4;
        // Only the check box takes FacePressed when pressed; the radio keeps the window colour.
        TLook L = Look(TShape::Check, S == 3 ? P.FieldDisabled : (S == 2 ? P.FacePressed : P.Window),
                       S == 3 ? P.BorderDisabled : (S == 0 ? P.Border : P.Accent),
                       S == 3 ? P.TextDisabled : (S == 1 ? P.TextHot : P.Text));
        if (Check > 0)
            L = WithGlyph(L, Check == 1 ? TGlyph::Tick : TGlyph::Mixed,
                          S == 3 ? P.TextDisabled : P.WindowText);
        return L;
    }
    case 4: // group box
        // Only state 2 counts as disabled. With clNone as the inner colour, Frame draws just the
        // border ring and leaves the inside untouched.
        return Look(TShape::Frame, clNone, AState == 2 ? P.BorderDisabled : P.Border,
                    AState == 2 ? P.TextDisabled : P.Text);
    default:
        return {};
    }
}

TLook ComboBoxLook(const TStylePalette& P, int APart, int AState) {
    // Zero-based state shared by every case below.
    const int S = AState - 1;
    switch (APart) {
    case 1: // a free-standing drop-down button
        return WithGlyph(ButtonBox(P, S), TGlyph::Down, GlyphFor(P, S));
    case 2: { // border: normal, hot, focused, disabled
        // The clamp keeps out-of-range states inside the four-entry table, so state 0 uses the
        // normal border and state 9 uses the disabled one.
        const TColor Borders[4] = {P.Border, P.BorderHot, P.Accent, P.BorderDisabled};
        return Look(TShape::Field, S == 3 ? P.FieldDisabled : P.Window, Borders[std::clamp(S, 0, 3)],
                    S == 3 ? P.TextDisabled : P.WindowText);
    }
    case 3: // read-only field drawn as a button face
        return ButtonBox(P, S);
    case 4:
    case 5: { // the drop-down part that shares the edit's frame
        // Shape None draws only the arrow, over whatever the field frame left there; hot and
        // pressed add a solid background.
        TLook L = Look(TShape::None, clNone, clNone, GlyphFor(P, S));
        if (S == 1 || S == 2) {
            L.Shape = TShape::Fill;
            L.Fill = S == 1 ? P.FaceHot : P.FacePressed;
        }
        return WithGlyph(L, TGlyph::Down, GlyphFor(P, S));
    }
    default:
        return {};
    }
}

TLook EditLook(const TStylePalette& P, int APart, int AState) {
    // The border table is indexed by AState - 1, clamped to 0..6; for example, focused (5) gets
    // the accent border and read-only (6) the plain one.
    if (APart == 1) { // text: normal, hot, selected, disabled, focused, read-only, assist
        const TColor Borders[7] = {P.Border, P.BorderHot, P.Accent, P.BorderDisabled,
                                   P.Accent, P.Border,    P.Border};
        // Disabled and read-only both grey the background, but only disabled greys the text.
        const bool Grey = AState == 4 || AState == 6;
        return Look(TShape::Field, Grey ? P.FieldDisabled : P.Window, Borders[std::clamp(AState - 1, 0, 6)],
                    AState == 4 ? P.TextDisabled : P.WindowText);
    }
    // Frame strokes only a border ring and an inner ring, so the edit's contents inside are not
    // painted over.
    if (APart == 2 || APart == 3) { // borders: normal, hot, focused, disabled
        const TColor Borders[4] = {P.Border, P.BorderHot, P.Accent, P.BorderDisabled};
        const int S = std::clamp(AState - 1, 0, 3);
        return Look(TShape::Frame, S == 3 ? P.FieldDisabled : P.Window, Borders[S],
                    S == 3 ? P.TextDisabled : P.WindowText);
    }
    return {};
}

// AIndex is zero-based; the clamp sends anything past pressed to the pressed face and anything
// below zero to the normal one.
TLook HeaderCell(const TStylePalette& P, int AIndex) {
    const TColor Faces[3] = {P.Face, P.FaceHot, P.FacePressed};
    return Look(TShape::HeaderCell, Faces[std::clamp(AIndex, 0, 2)], P.Separator, P.Text);
}

// List, tree and grid items: normal, hot, selected, disabled, selected without focus, hot selected.
TLook ItemLook(const TStylePalette& P, int AState) {
    // Hot-selected (6) looks like selected (3); disabled and normal fill nothing and only set the
    // text colour.
    switch (AState) {
    case 2:
        return Look(TShape::Fill, P.ItemHot, clNone, P.WindowText);
    case 3:
    case 6:
        return Look(TShape::Fill, P.Selection, clNone, P.SelectionText);
    case 4:
        return Look(TShape::None, clNone, clNone, P.TextDisabled);
    case 5:
        return Look(TShape::Fill, P.SelectionInactive, clNone, P.SelectionInactiveText);
    default:
        return Look(TShape::None, clNone, clNone, P.WindowText);
    }
}

TLook ScrollBarLook(const TStylePalette& P, int APart, int AState) {
    // AState packs direction and state in groups of four; for example, AState 7 gives S = 2
    // (pressed) and direction index (7 - 1) / 4 = 1, the Down arrow.
    const int S = (AState - 1) % 4;
    switch (APart) {
    case 1: { // arrow buttons: up, down, left, right x normal, hot, pressed, disabled
        static constexpr TGlyph Dirs[4] = {TGlyph::Up, TGlyph::Down, TGlyph::Left, TGlyph::Right};
        // Disabled arrow buttons keep the track fill; only their glyph turns grey.
        const TColor Fills[4] = {P.Track, P.FaceHot, P.FacePressed, P.Track};
        const TColor Glyphs[4] = {P.Thumb, P.Text, P.Text, P.TextDisabled};
        TLook L = Look(TShape::Fill, Fills[S], clNone, clNone);
        return WithGlyph(L, Dirs[std::clamp((AState - 1) / 4, 0, 3)], Glyphs[S]);
    }
    case 2:
    case 3: {
        // A disabled thumb gets clNone, and Paint then skips the thumb entirely, leaving only the
        // track.
        const TColor Fills[4] = {P.Thumb, P.ThumbHot, P.ThumbPressed, clNone};
        return Look(APart == 2 ? TShape::ThumbHorz : TShape::ThumbVert, Fills[S], clNone, clNone);
    }
    case 4:
    case 5:
    case 6:
    case 7:
        // These parts are plain track fills that switch to FacePressed only while pressed.
        return Look(TShape::Fill, S == 2 ? P.FacePressed : P.Track, clNone, clNone);
    case 8:
        return Look(TShape::DotsHorz, P.Separator, clNone, clNone);
    case 9:
        return Look(TShape::DotsVert, P.Separator, clNone, clNone);
    case 10:
        return Look(TShape::SizeGrip, P.Separator, clNone, clNone);
    default:
        return {};
    }
}

TLook SpinLook(const TStylePalette& P, int APart, int AState) {
    // up, down, up-horizontal (points right), down-horizontal (points left)
    static constexpr TGlyph Dirs[4] = {TGlyph::Up, TGlyph::Down, TGlyph::Right, TGlyph::Left};
    // Parts outside 1..4 would index past Dirs, so they are rejected as unknown.
    if (APart < 1 || APart > 4)
        return {};
    const int S = std::clamp(AState - 1, 0, 3);
    return WithGlyph(ButtonBox(P, S), Dirs[APart - 1], GlyphFor(P, S));
}

TLook TabLook(const TStylePalette& P, int APart, int AState) {
    switch (APart) {
    case 1: { // items: normal, hot, selected, disabled, focused
        // Selected and focused tabs take the Pane colour used by parts 2 and 3, so the active tab
        // blends into its pane.
        const TColor Fills[5] = {P.Face, P.FaceHot, P.Pane, P.FaceDisabled, P.Pane};
        const TColor Texts[5] = {P.Text, P.TextHot, P.Text, P.TextDisabled, P.Text};
        const int S = std::clamp(AState - 1, 0, 4);
        return Look(TShape::Tab, Fills[S], S == 3 ? P.BorderDisabled : P.Border, Texts[S]);
    }
    case 2:
        return Look(TShape::Box, P.Pane, P.Border, P.Text);
    case 3:
        return Look(TShape::Fill, P.Pane, clNone, P.Text);
    default:
        return {};
    }
}

TLook ToolBarLook(const TStylePalette& P, int APart, int AState) {
    // States past the listed six fall to the default branch and draw like normal.
    const int S = AState - 1; // normal, hot, pressed, disabled, checked, checked hot
    if (APart >= 1 && APart <= 4) {
        TLook L;
        switch (S) {
        case 1:
            L = Look(TShape::Box, P.FaceHot, P.BorderHot, P.TextHot);
            break;
        case 2:
            L = Look(TShape::Box, P.FacePressed, P.BorderPressed, P.Text);
            break;
        case 4:
            L = Look(TShape::Box, P.FacePressed, P.Accent, P.Text);
            break;
        case 5:
            L = Look(TShape::Box, P.FaceHot, P.Accent, P.TextHot);
            break;
        default:
            // Normal and disabled buttons draw no background; only the text colour differs.
            L = Look(TShape::None, clNone, clNone, S == 3 ? P.TextDisabled : P.Text);
            break;
        }
        // Part 2 places its arrow in a strip at the right, while part 4 centres the arrow over the
        // whole rectangle.
        if (APart == 2) {
            L = WithGlyph(L, TGlyph::Down, S == 3 ? P.TextDisabled : P.Text);
            L.GlyphAtRight = true;
        } else if (APart == 4) {
            L = WithGlyph(L, TGlyph::Down, S == 3 ? P.TextDisabled : P.Text);
        }
        return L;
    }
    switch (APart) {
    case 5:
        return Look(TShape::LineVert, P.Separator, clNone, clNone);
    case 6:
        return Look(TShape::LineHorz, P.Separator, clNone, clNone);
    case 7:
        // Part 7 is an arrow alone, with no background or text colour.
        return WithGlyph(Look(TShape::None, clNone, clNone, clNone), TGlyph::Down,
                         S == 3 ? P.TextDisabled : P.Text);
    default:
        return {};
    }
}

// Dispatches first on Element and then on Part. Part 0 stands for a plain background of a few
// elements, and any combination not handled here returns an unknown look.
TLook Resolve(const TStylePalette& P, const TThemedElementDetails& D) {
    if (D.Part == 0) {
        // Raw backgrounds.
        switch (D.Element) {
        case teWindow:
        case teToolBar:
        case tePanel:
        case teStatus:
        case teRebar:
            return Look(TShape::Fill, P.Background, clNone, P.Text);
        case teTextLabel:
            return Look(TShape::None, clNone, clNone, P.Text);
        default:
            return {};
        }
    }
    switch (D.Element) {
    case teButton:
        return ButtonLook(P, D.Part, D.State);
    case teComboBox:
        return ComboBoxLook(P, D.Part, D.State);
    case teEdit:
        return EditLook(P, D.Part, D.State);
    case teGrid:
        // For grid cells, state 1 draws the plain window colours and every other state draws as
        // selected.
        if (D.Part == 1)
            return D.State == 1 ? Look(TShape::Fill, P.Window, clNone, P.WindowText)
                                : Look(TShape::Fill, P.Selection, clNone, P.SelectionText);
        if (D.Part == 2)
            return HeaderCell(P, D.State - 1);
        return {};
    case teHeader:
        if (D.Part == 1 || D.Part == 2)
            return HeaderCell(P, D.State - 1);
        if (D.Part == 3)
            return WithGlyph(Look(TShape::None, clNone, clNone, P.Text),
                             D.State == 1 ? TGlyph::Up : TGlyph::Down, P.Text);
        return {};
    case teHint:
    case teToolTip: {
        // Hints get a gradient and tooltips a flat box. Fill2 is set for both, so ecGradientColor2
        // also answers for tooltips.
        TLook L =
            Look(D.Element == teHint ? TShape::Gradient : TShape::Box, P.TipFill, P.TipBorder, P.TipText);
        L.Fill2 = P.TipFill2;
        return L;
    }
    case teListView:
        return D.Part == 1 ? ItemLook(P, D.State) : TLook{};
    case teTreeview:
        if (D.Part == 1)
            return ItemLook(P, D.State);
        if (D.Part == 2 || D.Part == 3)
            return WithGlyph(Look(TShape::None, clNone, clNone, P.Text),
                             D.State == 1 ? TGlyph::Right : TGlyph::Down, D.Part == 3 ? P.Accent : P.Text);
        return {};
    case teMonthCal:
        // Month calendar looks depend on the state alone; the part number is ignored.
        switch (D.State) {
        case 1:
        case 3:
            return Look(TShape::Fill, P.Selection, clNone, P.SelectionText);
        case 2:
            return Look(TShape::Fill, P.ItemHot, clNone, P.WindowText);
        case 4:
            return Look(TShape::Fill, P.SelectionInactive, clNone, P.SelectionInactiveText);
        case 5:
            return Look(TShape::Frame, clNone, P.Accent, P.WindowText);
        default:
            return {};
        }
    case teProgress:
        // Parts 1 and 2 are the bar backgrounds; every other part is the filled chunk.
        if (D.Part == 1 || D.Part == 2)
            return Look(TShape::Field, P.Track, P.Border, clNone);
        return Look(TShape::Fill, P.Chunk, clNone, clNone);
    case teRebar:
        if (D.Part == 1)
            return Look(TShape::DotsVert, P.Separator, clNone, clNone);
        if (D.Part == 2)
            return Look(TShape::DotsHorz, P.Separator, clNone, clNone);
        // Other rebar parts are known but draw nothing, so they only supply a text colour.
        return Look(TShape::None, clNone, clNone, P.Text);
    case teScrollBar:
        return ScrollBarLook(P, D.Part, D.State);
    case teSpin:
        return SpinLook(P, D.Part, D.State);
    case teStatus:
        if (D.Part == 1)
            return Look(TShape::StatusPane, P.Background, P.Separator, P.Text);
        if (D.Part == 2)
            return Look(TShape::Fill, P.Background, clNone, P.Text);
        // Status parts other than 1 and 2 all draw the size grip.
        return Look(TShape::SizeGrip, P.Separator, clNone, clNone);
    case teTab:
        return TabLook(P, D.Part, D.State);
    case teToolBar:
        return ToolBarLook(P, D.Part, D.State);
    default:
        return {};
    }
}

// --- drawing

QColor ToQColor(TColor AColor) {
    // ColorToRGB first turns a system colour into plain RGB, whose low byte is red, then green,
    // then blue.
    const TColor C = ColorToRGB(AColor);
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// clNone is the only colour treated as absent; every other value draws, black included.
bool Visible(TColor AColor) {
    return AColor != clNone;
}

// Bundles the painter with the element's size and pixel metrics. Every method draws in local
// coordinates whose origin is the element's top-left corner, a translation DrawElement sets up
// before calling Paint.
struct TPaint {
    QPainter& P;
    double W, H; // the rectangle's size; painting is in its local coordinates
    double Scale;
    double Radius;
    double Line; // border width

    // Insets every side by AInset; for example, W = 20, H = 10 and AInset = 0.5 give (0.5, 0.5,
    // 19, 9).
    QRectF Inner(double AInset) const { return QRectF(AInset, AInset, W - 2 * AInset, H - 2 * AInset); }

    // The radius is capped at half the shorter side so opposite corners cannot overlap; for
    // example, radius 8 on a height of 10 becomes 5.
    void Box(TColor AFill, TColor ABorder, double ARadius) {
        const double R = std::min({ARadius, W / 2, H / 2});
        if (Visible(ABorder)) {
            P.setPen(QPen(ToQColor(ABorder), Line));
            P.setBrush(Visible(AFill) ? QBrush(ToQColor(AFill)) : QBrush(Qt::NoBrush));
            P.drawRoundedRect(Inner(Line / 2), std::max(0.0, R - Line / 2), std::max(0.0, R - Line / 2));
        } else if (Visible(AFill)) {
            P.setPen(Qt::NoPen);
            P.setBrush(ToQColor(AFill));
            // Without a border, the fill covers the full rectangle at the full radius.
            P.drawRoundedRect(Inner(0), R, R);
        }
    }

    // Only strokes are drawn, with no brush, so whatever lies inside the frame is kept.
    void Frame(TColor AInnerColor, TColor ABorder, double ARadius) {
        const double R = std::min({ARadius, W / 2, H / 2});
        P.setBrush(Qt::NoBrush);
        if (Visible(ABorder)) {
            P.setPen(QPen(ToQColor(ABorder), Line));
            P.drawRoundedRect(Inner(Line / 2), std::max(0.0, R - Line / 2), std::max(0.0, R - Line / 2));
        }
        // The inner ring is skipped when the rectangle is too small to hold two line widths
        // across.
        if (Visible(AInnerColor) && W > 2 * Line && H > 2 * Line) {
            P.setPen(QPen(ToQColor(AInnerColor), Line));
            const double R2 = std::max(0.0, R - Line * 1.5);
            // The inner ring is centred 1.5 line widths in, just inside the border stroke, with
            // its radius reduced to stay concentric.
            P.drawRoundedRect(Inner(Line * 1.5), R2, R2);
        }
    }

    void Fill(const QRectF& ARect, TColor AColor) {
        if (Visible(AColor))
            P.fillRect(ARect, ToQColor(AColor));
    }

    void Chevron(TGlyph AKind, const QRectF& ABox, TColor AColor) {
        const double Size = std::min(ABox.width(), ABox.height());
        // A is the chevron's half-width: 4 scaled pixels, but at most a third of the box and never
        // below 1.5. At scale 1, a 16-pixel box gives A = 4 and B = 2, while a 6-pixel box gives A
        // = 2.
        const double A = std::max(1.5, std::min(4.0 * Scale, Size / 3)); // half-width
        const double B = A / 2;
        const QPointF C = ABox.center();
        QPainterPath Path;
        switch (AKind) {
        case TGlyph::Up:
            Path.moveTo(C.x() - A, C.y() + B);
            Path.lineTo(C.x(), C.y() - B);
            Path.lineTo(C.x() + A, C.y() + B);
            break;
        case TGlyph::Down:
            Path.moveTo(C.x() - A, C.y() - B);
            Path.lineTo(C.x(), C.y() + B);
            Path.lineTo(C.x() + A, C.y() - B);
            break;
        case TGlyph::Left:
            Path.moveTo(C.x() + B, C.y() - A);
            Path.lineTo(C.x() - B, C.y());
            Path.lineTo(C.x() + B, C.y() + A);
            break;
        case TGlyph::Right:
            Path.moveTo(C.x() - B, C.y() - A);
            Path.lineTo(C.x() + B, C.y());
            Path.lineTo(C.x() - B, C.y() + A);
            break;
        default:
            // Kinds other than the four directions draw nothing here; Glyph handles them before it
            // ever calls Chevron.
            return;
        }
        P.setBrush(Qt::NoBrush);
        P.setPen(
            QPen(ToQColor(AColor), std::max(1.0, 1.25 * Scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.drawPath(Path);
    }

    void Glyph(TGlyph AKind, const QRectF& ABox, TColor AColor) {
        if (!Visible(AColor))
            return;
        // S is the side of the largest square centred in the box; the tick's points below are
        // fractions of it.
        const double S = std::min(ABox.width(), ABox.height());
        const QPointF C = ABox.center();
        switch (AKind) {
        case TGlyph::Tick: {
            QPainterPath Path;
            const QPointF O(C.x() - S / 2, C.y() - S / 2);
            Path.moveTo(O + QPointF(0.22 * S, 0.52 * S));
            Path.lineTo(O + QPointF(0.42 * S, 0.72 * S));
            Path.lineTo(O + QPointF(0.78 * S, 0.30 * S));
            P.setBrush(Qt::NoBrush);
            P.setPen(QPen(ToQColor(AColor), std::max(1.5, 1.6 * Scale), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            P.drawPath(Path);
            break;
        }
        case TGlyph::Mixed:
            // Mixed is a filled square half the side of the glyph square, centred.
            P.fillRect(QRectF(C.x() - S * 0.25, C.y() - S * 0.25, S * 0.5, S * 0.5), ToQColor(AColor));
            break;
        case TGlyph::Dot:
            P.setPen(Qt::NoPen);
            P.setBrush(ToQColor(AColor));
            // The dot's radius is a quarter of the side, so its diameter is half.
            P.drawEllipse(C, S * 0.25, S * 0.25);
            break;
        case TGlyph::None:
            break;
        default:
            Chevron(AKind, ABox, AColor);
            break;
        }
    }

    void Dots(bool AVertical, TColor AColor) {
        // The dot size is rounded to whole pixels so the dots stay sharp; Step leaves a one-dot
        // gap between them.
        const double Dot = std::max(1.0, std::round(2 * Scale));
        const double Step = 2 * Dot;
        P.setPen(Qt::NoPen);
        const QColor C = ToQColor(AColor);
        if (AVertical) {
            const double X = std::floor((W - Dot) / 2);
            // The loop keeps a one-dot margin at both ends; with H = 20 and Dot = 2, dots start at
            // Y = 2, 6, 10 and 14, four dots in all.
            for (double Y = Dot; Y + Dot <= H - Dot; Y += Step)
                P.fillRect(QRectF(X, Y, Dot, Dot), C);
        } else {
            const double Y = std::floor((H - Dot) / 2);
            for (double X = Dot; X + Dot <= W - Dot; X += Step)
                P.fillRect(QRectF(X, Y, Dot, Dot), C);
        }
    }

    void SizeGrip(TColor AColor) {
        const double Dot = std::max(1.0, std::round(2 * Scale));
        const double Step = 2 * Dot;
        const QColor C = ToQColor(AColor);
        // Builds a triangle of six dots in the bottom-right corner: row r holds r + 1 dots aligned
        // to the right, so the bottom row, one Step above H, has three.
        for (int Row = 0; Row < 3; ++Row)
            for (int Col = 0; Col <= Row; ++Col) {
                const double X = W - Step * (Col + 1);
                const double Y = H - Step * (3 - Row);
                // On rectangles too small for the triangle, dots that would start left of or above
                // the origin are left out.
                if (X >= 0 && Y >= 0)
                    P.fillRect(QRectF(X, Y, Dot, Dot), C);
            }
    }
};

// Draws the shape and then the glyph over it. Check and Radio return early because they draw their
// glyph inside their own centred square.
void Paint(TPaint& G, const TLook& L) {
    const double W = G.W, H = G.H;
    switch (L.Shape) {
    case TShape::None:
        break;
    case TShape::Box:
    case TShape::Field:
        G.Box(L.Fill, L.Border, G.Radius);
        break;
    case TShape::Frame:
        G.Frame(L.Fill, L.Border, G.Radius);
        break;
    case TShape::Fill:
        G.Fill(QRectF(0, 0, W, H), L.Fill);
        break;
    case TShape::Gradient: {
        QLinearGradient Gradient(0, 0, 0, H);
        Gradient.setColorAt(0, ToQColor(L.Fill));
        // Without Fill2, both stops use Fill, which draws a solid colour.
        Gradient.setColorAt(1, ToQColor(Visible(L.Fill2) ? L.Fill2 : L.Fill));
        G.P.setPen(Visible(L.Border) ? QPen(ToQColor(L.Border), G.Line) : QPen(Qt::NoPen));
        G.P.setBrush(Gradient);
        G.P.drawRect(G.Inner(Visible(L.Border) ? G.Line / 2 : 0));
        break;
    }
    case TShape::Check:
    case TShape::Radio: {
        // The box is 13 pixels scaled, rounded, but no larger than the element; scale 1.5 gives
        // round(19.5) = 20.
        const double Size = std::min({std::round(13 * G.Scale), W, H});
        // Flooring puts the box's top-left on a whole pixel.
        const QRectF BoxRect(std::floor((W - Size) / 2), std::floor((H - Size) / 2), Size, Size);
        // A second TPaint sized to the box; for a radio, a radius of half the size turns Box's
        // rounded rectangle into a circle.
        TPaint Inner{G.P, Size, Size, G.Scale, L.Shape == TShape::Radio ? Size / 2 : G.Radius, G.Line};
        // save and restore bracket the extra translation, so the painter returns to the element's
        // own origin afterwards.
        G.P.save();
        G.P.translate(BoxRect.topLeft());
        Inner.Box(L.Fill, L.Border, Inner.Radius);
        Inner.Glyph(L.Glyph, QRectF(0, 0, Size, Size), L.GlyphColor);
        G.P.restore();
        return;
    }
    case TShape::Tab: {
        const double R = std::min({G.Radius, W / 2, H / 2});
        // The bottom edge lies below the rectangle and is clipped away: the tab stays open there.
        const QRectF Body(G.Line / 2, G.Line / 2, W - G.Line, H + R + G.Line);
        G.P.setPen(Visible(L.Border) ? QPen(ToQColor(L.Border), G.Line) : QPen(Qt::NoPen));
        G.P.setBrush(Visible(L.Fill) ? QBrush(ToQColor(L.Fill)) : QBrush(Qt::NoBrush));
        // The body reaches R + Line past the bottom edge, far enough that both the lower corner
        // curves and the bottom stroke land outside the clip DrawElement set.
        G.P.drawRoundedRect(Body, R, R);
        break;
    }
    case TShape::HeaderCell:
        G.Fill(QRectF(0, 0, W, H), L.Fill);
        // Both separators lie inside the cell, one line wide, along its right and bottom edges.
        G.Fill(QRectF(W - G.Line, 0, G.Line, H), L.Border);
        G.Fill(QRectF(0, H - G.Line, W, G.Line), L.Border);
        break;
    case TShape::StatusPane:
        G.Fill(QRectF(0, 0, W, H), L.Fill);
        // The separator is inset 2 scaled pixels at the top and bottom; max keeps its height at
        // zero or more on very short panes.
        G.Fill(QRectF(W - G.Line, 2 * G.Scale, G.Line, std::max(0.0, H - 4 * G.Scale)), L.Border);
        break;
    case TShape::ThumbHorz:
    case TShape::ThumbVert: {
        if (!Visible(L.Fill))
            break;
        const bool Horz = L.Shape == TShape::ThumbHorz;
        // The bar is inset 2 scaled pixels across the track, but at most a quarter of the track's
        // thickness, so at least half of it stays.
        const double Inset = std::min(2 * G.Scale, (Horz ? H : W) / 4);
        const QRectF Bar = Horz ? QRectF(0, Inset, W, H - 2 * Inset) : QRectF(Inset, 0, W - 2 * Inset, H);
        // With any style radius the thumb becomes a full pill; with a zero radius it stays square.
        const double R = G.Radius > 0 ? std::min(Bar.width(), Bar.height()) / 2 : 0;
        G.P.setPen(Qt::NoPen);
        G.P.setBrush(ToQColor(L.Fill));
        G.P.drawRoundedRect(Bar, R, R);
        break;
    }
    case TShape::LineVert:
        // The line is centred and floored to a whole pixel, inset 2 scaled pixels at each end.
        G.Fill(QRectF(std::floor((W - G.Line) / 2), 2 * G.Scale, G.Line, std::max(0.0, H - 4 * G.Scale)),
               L.Fill);
        break;
    case TShape::LineHorz:
        G.Fill(QRectF(2 * G.Scale, std::floor((H - G.Line) / 2), std::max(0.0, W - 4 * G.Scale), G.Line),
               L.Fill);
        break;
    case TShape::DotsVert:
        G.Dots(true, L.Fill);
        break;
    case TShape::DotsHorz:
        G.Dots(false, L.Fill);
        break;
    case TShape::SizeGrip:
        G.SizeGrip(L.Fill);
        break;
    }
    if (L.Glyph != TGlyph::None) {
        QRectF GlyphBox(0, 0, W, H);
        if (L.GlyphAtRight) {
            // The arrow strip is 14 scaled pixels wide, but no more than half the element.
            const double Part = std::min(W / 2, 14 * G.Scale);
            GlyphBox = QRectF(W - Part, 0, Part, H);
        }
        G.Glyph(L.Glyph, GlyphBox, L.GlyphColor);
    }
}

TColor SysColorFor(const TStylePalette& P, int AIndex) {
    return P.SysColors[AIndex];
}

} // namespace

// Fills the style-colour and font-colour tables once from the palette; GetStyleColor and
// GetStyleFontColor only read these tables.
TPaintedStyle::TPaintedStyle(TStylePalette APalette) : FPalette(std::move(APalette)) {
    const TStylePalette& P = FPalette;
    // Entries must follow TStyleColor's order, because the table is indexed by the enum value;
    // each trailing comment names the slot it fills.
    const TColor StyleColors[scStyleColorCount] = {
        P.Border,        // scBorder
        P.FaceDisabled,  // scButtonDisabled
        P.Face,          // scButtonFocused
        P.FaceHot,       // scButtonHot
        P.Face,          // scButtonNormal
        P.FacePressed,   // scButtonPressed
        P.Window,        // scComboBox
        P.FieldDisabled, // scComboBoxDisabled
        P.Window,        // scEdit
        P.FieldDisabled, // scEditDisabled
        P.Background,    // scGenericBackground
        P.Face,          // scGenericGradientBase
        P.FacePressed,   // scGenericGradientEnd
        P.Window,        // scGrid
        P.TipFill,       // scHintGradientBase
        P.TipFill2,      // scHintGradientEnd
        P.Window,        // scListBox
        P.FieldDisabled, // scListBoxDisabled
        P.Window,        // scListView
        P.Background,    // scPanel
        P.Background,    // scPanelDisabled
        P.Background,    // scSplitter
        P.Face,          // scToolBarGradientBase
        P.Background,    // scToolBarGradientEnd
        P.Window,        // scTreeView
        P.Background,    // scWindow
    };
    std::copy(std::begin(StyleColors), std::end(StyleColors), FStyleColors);
    // Every font starts with the plain text colour, and the switch moves groups of disabled, hot,
    // selected and field fonts to their own palette colours.
    for (int I = 0; I < sfStyleFontCount; ++I) {
        const auto F = TStyleFont(I);
        TColor C = P.Text;
        switch (F) {
        case sfButtonTextDisabled:
        case sfCaptionTextInactive:
        case sfCheckBoxTextDisabled:
        case sfComboBoxItemDisabled:
        case sfEditBoxTextDisabled:
        case sfGroupBoxTextDisabled:
        case sfHeaderSectionTextDisabled:
        case sfListItemTextDisabled:
        case sfMenuItemTextDisabled:
        case sfPanelTextDisabled:
        case sfPopupMenuItemTextDisabled:
        case sfStatusPanelTextDisabled:
        case sfTabTextActiveDisabled:
        case sfTabTextInactiveDisabled:
        case sfTextLabelDisabled:
        case sfToolItemTextDisabled:
        case sfTreeItemTextDisabled:
        case sfWindowTextDisabled:
            C = P.TextDisabled;
            break;
        case sfButtonTextHot:
        case sfCheckBoxTextHot:
        case sfHeaderSectionTextHot:
        case sfMenuItemTextHot:
        case sfPopupMenuItemTextHot:
        case sfTabTextActiveHot:
        case sfTabTextInactiveHot:
        case sfTextLabelHot:
        case sfToolItemTextHot:
            C = P.TextHot;
            break;
        case sfComboBoxItemSelected:
        case sfEditBoxTextSelected:
        case sfGridItemSelected:
        case sfListItemTextSelected:
        case sfMenuItemTextSelected:
        case sfPopupMenuItemTextSelected:
        case sfToolItemTextSelected:
        case sfTreeItemTextSelected:
            C = P.SelectionText;
            break;
        case sfComboBoxItemFocused:
        case sfComboBoxItemHot:
        case sfComboBoxItemNormal:
        case sfEditBoxTextFocused:
        case sfEditBoxTextHot:
        case sfEditBoxTextNormal:
        case sfGridItemNormal:
        case sfListItemTextFocused:
        case sfListItemTextHot:
        case sfListItemTextNormal:
        case sfTreeItemTextFocused:
        case sfTreeItemTextHot:
        case sfTreeItemTextNormal:
        case sfWindowTextNormal:
            C = P.WindowText;
            break;
        default:
            break;
        }
        FFontColors[I] = C;
    }
}

bool TPaintedStyle::DrawElement(win::HDC DC, const TThemedElementDetails& ADetails, const TRect& ARect,
                                const TRect* AClipRect, int ADpi) {
    if (!Enabled())
        return false;
    const TLook L = Resolve(FPalette, ADetails);
    if (!L.Known)
        return false;
    gdi::TSurface* Surface = gdi::GetDCSurface(DC);
    if (!Surface)
        return false;
    if (ARect.IsEmpty())
        return true;
    const win::POINT Origin = gdi::GetDCOrigin(DC);
    // The clip is the DC's own clip, intersected with the target rectangle moved by the DC origin
    // into surface coordinates, and with the surface bounds.
    QRegion Clip = gdi::GetDCClipRegion(DC) &
                   QRect(Origin.x + ARect.Left, Origin.y + ARect.Top, ARect.Width(), ARect.Height()) &
                   QRect(0, 0, Surface->Width(), Surface->Height());
    if (AClipRect)
        Clip &= QRect(Origin.x + AClipRect->Left, Origin.y + AClipRect->Top, AClipRect->Width(),
                      AClipRect->Height());
    if (Clip.isEmpty())
        return true;
    // Scale is measured against 96 DPI, and a missing or non-positive DPI counts as 96; for
    // example, 144 DPI gives 1.5.
    const double Scale = (ADpi > 0 ? ADpi : 96) / 96.0;
    QPainter& P = Surface->Painter();
    // The surface painter is shared, so its composition mode, transform, clip, antialiasing and
    // opacity are all set here before drawing.
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.resetTransform();
    P.setClipRegion(Clip);
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setOpacity(1);
    P.translate(Origin.x + ARect.Left, Origin.y + ARect.Top);
    TPaint G{P,     double(ARect.Width()),   double(ARect.Height()),
             Scale, FPalette.Radius * Scale, std::max(1.0, std::round(Scale))};
    Paint(G, L);
    // Clip and transform are cleared so the next user of the shared painter starts from surface
    // coordinates.
    P.setClipping(false);
    P.resetTransform();
    return true;
}

bool TPaintedStyle::GetElementColor(const TThemedElementDetails& ADetails, TElementColor AKind,
                                    TColor& AColor) {
    const TLook L = Resolve(FPalette, ADetails);
    if (!L.Known)
        return false;
    TColor C = clNone;
    switch (AKind) {
    case ecTextColor:
        C = L.Text;
        break;
    case ecFillColor:
    case ecGradientColor1:
        C = L.Fill;
        break;
    case ecGradientColor2:
        C = Visible(L.Fill2) ? L.Fill2 : L.Fill;
        break;
    case ecBorderColor:
        C = L.Border;
        break;
    case ecGlyphColor:
        C = L.GlyphColor;
        break;
    case ecEdgeLightColor:
        C = SysColorFor(FPalette, win::COLOR_BTNHIGHLIGHT);
        break;
    case ecEdgeShadowColor:
        C = SysColorFor(FPalette, win::COLOR_BTNSHADOW);
        break;
    case ecEdgeFillColor:
        C = SysColorFor(FPalette, win::COLOR_BTNFACE);
        break;
    default:
        break;
    }
    if (C == clNone)
        return false;
    AColor = ColorToRGB(C);
    return true;
}

TColor TPaintedStyle::GetSystemColor(TColor AColor) {
    // Plain RGB values, which are not negative, are returned unchanged, and so is every colour
    // when the palette's System flag is set.
    if (FPalette.System || AColor >= 0)
        return AColor;
    // The index is the low byte. Only values whose upper bits match the checked pattern and whose
    // index is at most COLOR_MENUBAR are mapped to the palette; anything else is returned as
    // given.
    const int Index = AColor & 0xFF;
    if ((uint32_t(AColor) & 0xFFFFFF00u) != 0xFF000000u || Index > win::COLOR_MENUBAR)
        return AColor;
    return FPalette.SysColors[Index];
}

TColor TPaintedStyle::GetStyleColor(TStyleColor AColor) {
    // An out-of-range index returns clNone instead of reading past the table.
    return AColor >= 0 && AColor < scStyleColorCount ? ColorToRGB(FStyleColors[AColor]) : clNone;
}

TColor TPaintedStyle::GetStyleFontColor(TStyleFont AFont) {
    return AFont >= 0 && AFont < sfStyleFontCount ? ColorToRGB(FFontColors[AFont]) : clNone;
}

// Fill-type shapes are opaque exactly when their fill is visible, and boxes also leave corners
// uncovered whenever the style radius is positive. Every other known shape reports transparent
// parts, and an unknown element reports none.
bool TPaintedStyle::HasTransparentParts(const TThemedElementDetails& ADetails) {
    const TLook L = Resolve(FPalette, ADetails);
    switch (L.Shape) {
    case TShape::Fill:
    case TShape::HeaderCell:
    case TShape::StatusPane:
        return !Visible(L.Fill);
    case TShape::Box:
    case TShape::Field:
    case TShape::Gradient:
        return FPalette.Radius > 0 || !Visible(L.Fill);
    default:
        return L.Known;
    }
}

} // namespace vcl

// Forms that give sizes and positions the ends of the int range. Each property keeps the value its
// setter documents (stored, clamped into the coordinate range, or refused), and the form still
// paints: the sanitizer build stops at the first arithmetic overflow on the way.
#include "platform/rtl/Collection.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace rtl;

// Max and Min are held as int64_t so that Expected can store both ends of the int range and the
// comparisons cannot overflow.
constexpr int64_t Max = 2147483647;
constexpr int64_t Min = -Max - 1;
// 1 << 24 = 16777216, the value that clamped positions and sizes end at, or its negative.
constexpr int64_t Coordinate = 1 << 24; // the platform's coordinate limit

// "Options.FrameWidth" or "Panels.1.Width": published objects and collection items by index.
int64_t ReadPath(TObject* AObject, const std::string& APath) {
    // Walks the path one dot-separated segment at a time; "Panels.1.Width" goes to "Panels", then
    // to item 1, then reads "Width".
    std::string::size_type From = 0;
    for (;;) {
        const auto Dot = APath.find('.', From);
        const std::string Name =
            APath.substr(From, Dot == std::string::npos ? std::string::npos : Dot - From);
        if (Dot == std::string::npos) {
            // The last segment must be an ordinal property; a missing one throws with its name,
            // which gtest reports as a failure of the case.
            const TRttiProperty* P = FindProperty(AObject->ClassType(), Name);
            if (!P)
                throw std::runtime_error("no property " + Name);
            return P->GetOrdinal(AObject);
        }
        // Inside a collection the segment is an index read by atoi, so a segment that is not a
        // number gives item 0.
        if (AObject->Is<TCollection>())
            AObject = static_cast<TCollection*>(AObject)->GetItem(std::atoi(Name.c_str()));
        else
            AObject = FindProperty(AObject->ClassType(), Name)->GetObject(AObject);
        From = Dot + 1;
    }
}

struct TExtremeCase {
    const char* Family;
    // Text of one component named C1, placed inside the form's text by the test.
    const char* Object; // the component's text inside the form, named C1
    const char* Path;   // read from C1, or from the form after "Form."
    int64_t Expected;
};

// Expected is the value after reading the form: Coordinate or -Coordinate where a setter clamps,
// Max or Min where the value is stored as given, and smaller values where the setter refuses the
// input and keeps what it had.
const TExtremeCase Cases[] = {
    {"control position and size near INT_MAX",
     "object C1: TovPanel\n Left = 2147483647\n Top = 2147483646\n Width = 2147483647\n Height = "
     "2147483647\nend",
     "Left", Coordinate},
    {"control size near INT_MAX", "object C1: TScrollBox\n Left = 2147483647\n Width = 2147483647\nend",
     "Width", Coordinate},
    {"control position at INT_MIN", "object C1: TovButton\n Left = -2147483648\n Top = -2147483648\nend",
     "Top", -Coordinate},
    {"styled control at INT_MIN, parent background",
     "object C1: TovPanel\n Left = -2147483648\n Width = 40\n TransparentBackground = True\nend", "Left",
     -Coordinate},
    {"form client size near INT_MAX",
     "ClientWidth = 2147483647\n ClientHeight = 2147483647\nobject C1: TovPanel\nend", "Form.Width",
     Coordinate},
    {"padding",
     "object C1: TovPanel\n Padding.Left = 2147483647\n Padding.Right = 2147483647\n object P1: TovPanel\n "
     "Align = alClient\n end\nend",
     "Padding.Left", Coordinate},
    {"list box item height",
     "object C1: TListBox\n Style = lbOwnerDrawFixed\n ItemHeight = 2147483647\n Items.Strings = ('a' "
     "'b')\nend",
     "ItemHeight", Max},
    {"variable list box item height",
     "object C1: TListBox\n Style = lbOwnerDrawVariable\n ItemHeight = 2147483647\n Items.Strings = "
     "('a')\nend",
     "ItemHeight", Max},
    {"colour list box item height", "object C1: TColorListBox\n ItemHeight = 2147483647\nend", "ItemHeight",
     Max},
    {"colour box item height", "object C1: TColorBox\n ItemHeight = 2147483647\nend", "ItemHeight", Max},
    {"styled list box item height",
     "object C1: TovListBox\n Style = lbOwnerDrawFixed\n ItemHeight = 2147483647\n Items.Strings = "
     "('a')\nend",
     "ItemHeight", Max},
    {"styled combo box item height",
     "object C1: TovComboBox\n Style = csOwnerDrawFixed\n ItemHeight = 2147483647\nend", "ItemHeight", Max},
    {"tool bar border width", "object C1: TToolBar\n BorderWidth = 2147483647\nend", "BorderWidth", 0},
    {"cool bar border width", "object C1: TCoolBar\n BorderWidth = 2147483647\nend", "BorderWidth", 0},
    {"cool band minimum height",
     "object C1: TCoolBar\n Bands = <\n item\n MinHeight = 2147483647\n MinWidth = 2147483647\n end\n item\n "
     "MinHeight = 2147483647\n Break = True\n end>\nend",
     "Bands.0.MinHeight", 25},
    {"cool band minimum width",
     "object C1: TCoolBar\n Bands = <\n item\n MinWidth = 2147483647\n Width = 2147483647\n end\n item\n "
     "MinWidth = 2147483647\n end>\nend",
     "Bands.1.MinWidth", 0},
    {"scroll bar range", "object C1: TScrollBar\n Max = 2147483647\n Min = -2147483648\n PageSize = 3\nend",
     "Max", Max},
    {"scroll bar page over the whole range",
     "object C1: TScrollBar\n Max = 2147483647\n Min = -2147483648\n PageSize = 2147483647\nend", "PageSize",
     Max},
    {"status panel width",
     "object C1: TStatusBar\n Panels = <\n item\n Width = 2147483647\n end\n item\n "
     "Width = 2147483647\n end\n item\n end>\nend",
     "Panels.1.Width", Max},
    {"font orientation at INT_MIN",
     "object C1: TovLabel\n Caption = 'Turned'\n Font.Orientation = -2147483648\nend", "Font.Orientation",
     Min},
    {"button margin",
     "object C1: TovButton\n Caption = 'Go'\n Margin = 2147483647\n Spacing = -2147483648\nend", "Margin",
     -1},
    {"GDI+ button frame width",
     "object C1: TovGPButton\n Caption = 'Go'\n Options.FrameWidth = 2147483647\nend", "Options.FrameWidth",
     1},
    {"GDI+ button arrow size",
     "object C1: TovGPButton\n Caption = 'Go'\n Options.ArrowSize = 2147483647\n Options.ArrowAreaSize = "
     "2147483647\n SplitButton = True\n ShowMenuArrow = True\n CustomDropDown = True\nend",
     "Options.ArrowSize", 9},
    {"GDI+ button image margin", "object C1: TovGPButton\n ImageMargin = 2147483647\nend", "ImageMargin", 0},
    {"GDI+ memo corner radius", "object C1: TovGPMemo\n Options.ShapeCornerRadius = 2147483647\nend",
     "Options.ShapeCornerRadius", 0},
    {"GDI+ memo content margin",
     "object C1: TovGPMemo\n ContentMarginLeft = 2147483647\n ContentMarginTop = 2147483647\nend",
     "ContentMarginLeft", 5},
    {"GDI+ memo frame width", "object C1: TovGPMemo\n Options.FrameWidth = 2147483647\nend",
     "Options.FrameWidth", 1},
};

TEST(ExtremeValues, EachPropertyKeepsItsDocumentedValueAndTheFormPaints) {
    for (const TExtremeCase& Case : Cases) {
        SCOPED_TRACE(Case.Family);
        // Each case gets a new form, so one case's extreme values cannot carry over into the next.
        Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
        // The case's component goes between the form's own properties and its closing end; the red
        // form colour differs from the lime fill that is painted under it.
        const std::string Text =
            std::string("object ExtremeForm: TForm\n Width = 120\n Height = 90\n Color = clRed\n") +
            Case.Object + "\nend\n";
        vcl::ReadComponentFromText("EXTREMEFORM", Text, Form.get());
        TComponent* C1 = Form->FindComponent("C1");
        ASSERT_NE(C1, nullptr);
        const std::string Path = Case.Path;
        // A "Form." path drops its first five characters and is read from the form: "Form.Width"
        // reads Width from the form, and any other path is read from C1.
        EXPECT_EQ(Path.starts_with("Form.") ? ReadPath(Form.get(), Path.substr(5)) : ReadPath(C1, Path),
                  Case.Expected);

        // The 64 x 48 target is smaller than the 120 x 90 form, so only the form's top-left corner
        // is painted.
        vcl::TBitmap Target(64, 48);
        Target.GetCanvas()->GetBrush()->SetColor(vcl::clLime);
        Target.GetCanvas()->FillRect(vcl::Rect(0, 0, 64, 48));
        // The form is painted at the origin of the target, and any arithmetic overflow along the
        // way stops the sanitizer build here.
        Form->PaintTo(Target.GetCanvas(), 0, 0);
        // The form's own colour shows where no child covers it; a child covering everything paints
        // over the background in its own colours, never leaving the bitmap as it was.
        EXPECT_NE(Target.GetCanvas()->GetPixels(1, 1), vcl::clLime);
    }
}

} // namespace

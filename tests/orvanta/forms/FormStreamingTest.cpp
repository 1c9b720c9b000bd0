// A form resource names the pack's meter and its sections; nothing here includes or registers them.
#include "platform/rtl/Collection.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rtl;

// Reads a published property as a floating-point value through the property table of the object's
// actual class, so the test never needs the control's C++ type.
double FloatOf(TObject* AObject, const char* AName) {
    return FindProperty(AObject->ClassType(), AName)->GetFloat(AObject);
}
// This is the ordinal variant, used for enumerations, booleans, colours and plain integers; a True
// in the form text reads back as 1.
int64_t OrdinalOf(TObject* AObject, const char* AName) {
    return FindProperty(AObject->ClassType(), AName)->GetOrdinal(AObject);
}

// Loads the METERFORM resource into an empty form, so the meter and its section items can only be
// built from the class names stored in the resource.
TEST(FormStreaming, MeterWithSectionsLoadsByClassNameAlone) {
    Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
    // ASSERT rather than EXPECT, because everything below dereferences components that exist only
    // after a successful read.
    ASSERT_TRUE(vcl::ReadComponentRes("METERFORM", Form.get()));

    // The form is searched, not the meter, so the test expects the reader to make the form the
    // owner of each streamed child.
    TComponent* Meter = Form->FindComponent("Meter1");
    ASSERT_NE(Meter, nullptr);
    EXPECT_EQ(Meter->ClassName(), "TovGPMeter");
    EXPECT_EQ(Meter->GetParentComponent(), Form.get());
    // Exact comparison of doubles holds here because whole numbers such as 8000 are represented
    // exactly.
    EXPECT_EQ(FloatOf(Meter, "MaxValue"), 8000);
    EXPECT_EQ(FloatOf(Meter, "Value"), 4000);
    EXPECT_EQ(OrdinalOf(Meter, "FrameShadow"), 1);

    // ScaleSections is object-valued, so it is read as an object, and its type is checked before
    // the static_cast below.
    TObject* Sections = FindProperty(Meter->ClassType(), "ScaleSections")->GetObject(Meter);
    ASSERT_NE(Sections, nullptr);
    ASSERT_TRUE(Sections->Is<TCollection>());
    auto* Items = static_cast<TCollection*>(Sections);
    ASSERT_EQ(Items->Count(), 2);
    // Items keep the order of the resource, so index 1 is the second section, which starts at
    // 6000.
    EXPECT_EQ(Items->GetItem(1)->ClassName(), "TovScaleSection");
    EXPECT_EQ(FloatOf(Items->GetItem(1), "StartValue"), 6000);
    EXPECT_EQ(OrdinalOf(Items->GetItem(1), "Color"), vcl::clRed);
    EXPECT_EQ(OrdinalOf(Items->GetItem(1), "ColorAlpha"), 200);
    EXPECT_EQ(OrdinalOf(Items->GetItem(0), "Color"), vcl::clLime);
}

// Builds the form from inline text and covers nested objects, dotted sub-object properties,
// enumeration identifiers and a reference to another component.
TEST(FormStreaming, PanelLabelAndLinkButtonLoadByClassNameWithTheirPublishedProperties) {
    Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
    const std::string Text = "object ButtonsForm: TForm\n"
                             "  object Panel1: TovPanel\n"
                             "    Left = 4\n"
                             "    Top = 4\n"
                             "    Width = 300\n"
                             "    Height = 120\n"
                             "    Color = clBtnFace\n"
                             "    BorderStyle = ovpbsLowered\n"
                             "    StyleKind = ovpsToolBar\n"
                             "    ShowCaption = True\n"
                             "    Caption = 'Tools'\n"
                             "    CaptionGlowEffect.Enabled = True\n"
                             "    CaptionGlowEffect.GlowSize = 5\n"
                             "    object Label1: TovLabel\n"
                             "      Left = 8\n"
                             "      Top = 8\n"
                             "      Caption = '&Name'\n"
                             "      VertAlignment = ovvtaCenter\n"
                             "      Layout = tlCenter\n"
                             "      FocusControl = Link1\n"
                             "    end\n"
                             "    object Link1: TovButton\n"
                             "      Left = 8\n"
                             "      Top = 40\n"
                             "      Width = 140\n"
                             "      Height = 24\n"
                             "      Caption = 'www.example.org'\n"
                             "      StyleKind = ovbsLink\n"
                             "      CanFocused = False\n"
                             "      ShowFocusRect = False\n"
                             "      ColorOptions.PressedColor = clRed\n"
                             "      ModalResult = 1\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    // The first argument only labels the text in error messages, as the unknown-class test's
    // "METERFORM(4)" shows.
    vcl::ReadComponentFromText("BUTTONSFORM", Text, Form.get());
    // Label1 and Link1 sit inside Panel1 in the text yet are found on the form: ownership stays
    // with the form, while parentage follows the nesting.
    TComponent* Panel = Form->FindComponent("Panel1");
    TComponent* Label = Form->FindComponent("Label1");
    TComponent* Link = Form->FindComponent("Link1");
    ASSERT_NE(Panel, nullptr);
    ASSERT_NE(Label, nullptr);
    ASSERT_NE(Link, nullptr);
    EXPECT_EQ(Panel->ClassName(), "TovPanel");
    EXPECT_EQ(OrdinalOf(Panel, "BorderStyle"), 3);
    EXPECT_EQ(OrdinalOf(Panel, "StyleKind"), 1);
    EXPECT_EQ(OrdinalOf(Panel, "ShowCaption"), 1);
    // Dotted names such as CaptionGlowEffect.GlowSize set properties on this sub-object, not on
    // the panel itself.
    TObject* Glow = FindProperty(Panel->ClassType(), "CaptionGlowEffect")->GetObject(Panel);
    EXPECT_EQ(OrdinalOf(Glow, "Enabled"), 1);
    EXPECT_EQ(OrdinalOf(Glow, "GlowSize"), 5);
    EXPECT_EQ(Label->GetParentComponent(), Panel);
    EXPECT_EQ(OrdinalOf(Label, "VertAlignment"), 1);
    EXPECT_EQ(OrdinalOf(Label, "Layout"), 1);
    // Link1 is declared after Label1, so this is a forward reference, and the test expects it to
    // resolve to the very same object.
    EXPECT_EQ(FindProperty(Label->ClassType(), "FocusControl")->GetObject(Label), Link);
    EXPECT_EQ(Link->ClassName(), "TovButton");
    EXPECT_EQ(OrdinalOf(Link, "StyleKind"), 5);
    EXPECT_EQ(OrdinalOf(Link, "CanFocused"), 0);
    // TabStop is never written in the text, so it reading 0 shows that setting CanFocused to False
    // is expected to clear it too.
    EXPECT_EQ(OrdinalOf(Link, "TabStop"), 0);
    EXPECT_EQ(OrdinalOf(Link, "ModalResult"), 1);
    TObject* Colors = FindProperty(Link->ClassType(), "ColorOptions")->GetObject(Link);
    EXPECT_EQ(OrdinalOf(Colors, "PressedColor"), vcl::clRed);
    // HotColor is absent from the text and keeps clBtnFace, so assigning one dotted sub-property
    // leaves its siblings alone.
    EXPECT_EQ(OrdinalOf(Colors, "HotColor"), vcl::clBtnFace);
}

// Meter1 reads fine and Meter2 names a class that does not exist, so the error must come from the
// second object.
TEST(FormStreaming, UnknownClassStillNamesClassResourceAndLine) {
    Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
    const std::string Text = "object MeterForm: TForm\n"
                             "  object Meter1: TovGPMeter\n"
                             "  end\n"
                             "  object Meter2: TovGPMeterNoSuch\n"
                             "  end\n"
                             "end\n";
    // FAIL is reached only when the read returns without throwing EReadError.
    try {
        vcl::ReadComponentFromText("METERFORM", Text, Form.get());
        FAIL() << "no error";
    } catch (const EReadError& E) {
        // Lines count from 1, and the fourth line of the text is the one that declares Meter2.
        EXPECT_EQ(E.Message(), "METERFORM(4): Class TovGPMeterNoSuch not found");
    }
    // Meter1 had already been created when the read failed, so a failed read is expected to
    // discard the components it made.
    EXPECT_EQ(Form->ComponentCount(), 0);
}

} // namespace

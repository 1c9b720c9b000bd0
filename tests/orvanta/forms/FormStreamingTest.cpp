// A form resource names the pack's meter and its sections; nothing here includes or registers them.
#include "platform/rtl/Collection.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rtl;

double FloatOf(TObject* AObject, const char* AName) {
    return FindProperty(AObject->ClassType(), AName)->GetFloat(AObject);
}
int64_t OrdinalOf(TObject* AObject, const char* AName) {
    return FindProperty(AObject->ClassType(), AName)->GetOrdinal(AObject);
}

TEST(FormStreaming, MeterWithSectionsLoadsByClassNameAlone) {
    Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
    ASSERT_TRUE(vcl::ReadComponentRes("METERFORM", Form.get()));

    TComponent* Meter = Form->FindComponent("Meter1");
    ASSERT_NE(Meter, nullptr);
    EXPECT_EQ(Meter->ClassName(), "TovGPMeter");
    EXPECT_EQ(Meter->GetParentComponent(), Form.get());
    EXPECT_EQ(FloatOf(Meter, "MaxValue"), 8000);
    EXPECT_EQ(FloatOf(Meter, "Value"), 4000);
    EXPECT_EQ(OrdinalOf(Meter, "FrameShadow"), 1);

    TObject* Sections = FindProperty(Meter->ClassType(), "ScaleSections")->GetObject(Meter);
    ASSERT_NE(Sections, nullptr);
    ASSERT_TRUE(Sections->Is<TCollection>());
    auto* Items = static_cast<TCollection*>(Sections);
    ASSERT_EQ(Items->Count(), 2);
    EXPECT_EQ(Items->GetItem(1)->ClassName(), "TovScaleSection");
    EXPECT_EQ(FloatOf(Items->GetItem(1), "StartValue"), 6000);
    EXPECT_EQ(OrdinalOf(Items->GetItem(1), "Color"), vcl::clRed);
    EXPECT_EQ(OrdinalOf(Items->GetItem(1), "ColorAlpha"), 200);
    EXPECT_EQ(OrdinalOf(Items->GetItem(0), "Color"), vcl::clLime);
}

TEST(FormStreaming, UnknownClassStillNamesClassResourceAndLine) {
    Owned<vcl::TForm> Form(Create<vcl::TForm>(nullptr));
    const std::string Text = "object MeterForm: TForm\n"
                             "  object Meter1: TovGPMeter\n"
                             "  end\n"
                             "  object Meter2: TovGPMeterNoSuch\n"
                             "  end\n"
                             "end\n";
    try {
        vcl::ReadComponentFromText("METERFORM", Text, Form.get());
        FAIL() << "no error";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), "METERFORM(4): Class TovGPMeterNoSuch not found");
    }
    EXPECT_EQ(Form->ComponentCount(), 0);
}

} // namespace

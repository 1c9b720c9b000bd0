// Colours by name and number in every colour property of one class of each family; the reader's
// message for a name that is not published; filters answering their category and inputs themselves.
#include "StreamSupport.h"

#include "platform/rtl/Strings.h"
#include "platform/vcl/FormReader.h"
#include "zephra/ZPImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace streamtest;
using rtl::TObject;

// A colour property of the subject or of an object it owns: Font.Color, Options.HotColor.
struct TColorSlot {
    std::string Path;
    TObject* Owner;
    const rtl::TRttiProperty* Property;
};

std::vector<TColorSlot> ColorSlots(TObject* AObject) {
    std::vector<TColorSlot> Slots;
    for (const rtl::TRttiProperty* P : rtl::GetProperties(AObject->ClassType(), 1u << rtl::mvPublished)) {
        const TKind K = KindOf(P->PropertyType());
        // A colour picker's Selected chooses among the colours it lists; the round trip covers it.
        if (K == TKind::Color && P->IsWritable() && P->Name() != "Selected")
            Slots.push_back({P->Name(), AObject, P});
        if (K != TKind::Object)
            continue;
        TObject* Held = P->GetObject(AObject);
        if (!Held || Held->Is<rtl::TComponent>())
            continue;
        for (const rtl::TRttiProperty* Sub : rtl::GetProperties(Held->ClassType(), 1u << rtl::mvPublished))
            if (KindOf(Sub->PropertyType()) == TKind::Color && Sub->IsWritable())
                Slots.push_back({P->Name() + "." + Sub->Name(), Held, Sub});
    }
    return Slots;
}

TEST(ColorNames, ReadIntoEveryColourOfEachFamily) {
    struct TValue {
        const char* Text;
        int64_t Color;
    };
    const TValue Values[] = {
        {"clRed", vcl::clRed},
        {"clBtnFace", vcl::clBtnFace},
        {"$00FF8000", 0x00FF8000},
        {"4227072", 4227072},
    };
    // List, combo, colour picker, font picker, meter, button.
    const char* const Classes[] = {"TovListBox",      "TovComboBox", "TovColorBox",
                                   "TovFontComboBox", "TovGPMeter",  "TovGPButton"};
    for (const char* Class : Classes) {
        for (const TValue& V : Values) {
            SCOPED_TRACE(std::string(Class) + " = " + V.Text);
            rtl::Owned<TStreamRoot> Root(rtl::Create<TStreamRoot>(nullptr));
            auto* Probe = static_cast<rtl::TComponent*>(rtl::FindClass(Class)->CreateInstance(Root.get()));
            std::string Body;
            for (const TColorSlot& S : ColorSlots(Probe))
                Body += "    " + S.Path + " = " + V.Text + "\n";
            Probe->Free();
            ASSERT_FALSE(Body.empty());
            vcl::ReadComponentFromText("COLOURS",
                                       "object Root: TStreamRoot\n  object Subject: " + std::string(Class) +
                                           "\n" + Body + "  end\nend\n",
                                       Root.get());
            const std::vector<TColorSlot> Read = ColorSlots(Root->FindComponent("Subject"));
            ASSERT_FALSE(Read.empty());
            for (const TColorSlot& S : Read)
                EXPECT_EQ(S.Property->GetOrdinal(S.Owner), V.Color) << S.Path;
        }
    }
}

// Only published names are read; the message names the class that was asked, and it is the one the
// reader has always given.
TEST(ColorNames, UnpublishedNamesKeepTheReadersMessage) {
    struct TCase {
        const char* Class;
        const char* Line;
        const char* Message;
    };
    const TCase Cases[] = {
        {"TovListBox", "Nonexistent = 1", "NAMES(3): Property TovListBox.Nonexistent does not exist"},
        // Declared, but protected: not for forms.
        {"TovListBox", "DoubleBuffered = True",
         "NAMES(3): Property TovListBox.DoubleBuffered does not exist"},
        // Public only: a picture's data cannot be written in a text form.
        {"TZPImageView", "Picture = nil", "NAMES(3): Property TZPImageView.Picture does not exist"},
        {"TovGPButton", "Badge.Shape = 1", "NAMES(3): Property TovGPButtonBadge.Shape does not exist"},
        {"TZPLayerView", "Layer = nil", "NAMES(3): Property TZPLayerView.Layer does not exist"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Line);
        rtl::Owned<TStreamRoot> Root(rtl::Create<TStreamRoot>(nullptr));
        const std::string Text = "object Root: TStreamRoot\n  object Subject: " + std::string(C.Class) +
                                 "\n    " + C.Line + "\n  end\nend\n";
        try {
            vcl::ReadComponentFromText("NAMES", Text, Root.get());
            ADD_FAILURE() << "read without error";
        } catch (const rtl::EReadError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(Root->GetComponentCount(), 0) << "what the failed read built is freed";
    }
}

std::vector<std::string> NamesOf(zephra::TZPFilter* AFilter) {
    std::vector<std::string> Names;
    rtl::TStrings* List = AFilter->PropertyNames();
    for (int I = 0; I < List->GetCount(); ++I)
        Names.push_back(List->Get(I));
    return Names;
}

// Asked of an instance, through the base class, a filter gives the category it is registered with;
// a clamp variant lists the inputs of its twin.
TEST(FilterNames, InstancesAnswerTheirCategoryAndInputs) {
    struct TCase {
        const char* Name;
        const char* Category;
        const char* Twin; // lists the same inputs; empty: none
    };
    const TCase Cases[] = {
        {"GaussianBlurClamp", "Blur", "GaussianBlur"},
        {"GlowClamp", "Effects", "Glow"},
        {"ShadowClamp", "Effects", "Shadow"},
        {"BoxBlur", "Blur", ""},
        {"AffineClamp", "GeometryAdjustment", ""},
        {"SepiaTone", "ColorEffect", ""},
        {"SourceOverCompositing", "Composite", ""},
        {"CheckerboardGenerator", "Generator", ""},
        {"HueAdjust", "ColorAdjustment", ""},
        {"Pixellate", "Stylize", ""},
        {"Sharpen", "Sharpen", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        rtl::Owned<zephra::TZPFilter> Filter = zephra::TZPFilter::CreateWithName(C.Name);
        EXPECT_EQ(Filter->GetCategoty(), C.Category);
        EXPECT_FALSE(NamesOf(Filter.get()).empty());
        if (*C.Twin) {
            rtl::Owned<zephra::TZPFilter> Twin = zephra::TZPFilter::CreateWithName(C.Twin);
            EXPECT_EQ(NamesOf(Filter.get()), NamesOf(Twin.get()));
        }
    }
}

} // namespace

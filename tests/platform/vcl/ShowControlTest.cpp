// tests/platform/vcl/ShowControlTest.cpp
// Show asks the parent chain to bring a control into view before making it visible; Visible asks
// nobody.
#include "VclTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vcl;
using namespace vcltest;

// A container that records which control each ShowControl call was about.
class TShowingContainer : public TCustomControl {
    RTL_CLASS(TShowingContainer, TCustomControl)
public:
    explicit TShowingContainer(rtl::TComponent* AOwner) : TCustomControl(AOwner) {}
    void ShowControl(TControl* AControl) override {
        Asked.push_back(AControl->GetName());
        inherited::ShowControl(AControl);
    }
    std::vector<std::string> Asked;
};

RTL_DESCRIBE(TShowingContainer, B) {}

TEST(ShowControl, ShowAsksEveryContainerUpTheChainAndVisibleAsksNone) {
    auto* Form = Make<TPlainForm>(nullptr);
    auto* Outer = Make<TShowingContainer>(Form);
    Outer->SetName("Outer");
    Outer->SetParent(Form);
    auto* Inner = Make<TShowingContainer>(Form);
    Inner->SetName("Inner");
    Inner->SetParent(Outer);
    auto* Leaf = Make<TRecordingControl>(Form);
    Leaf->SetName("Leaf");
    Leaf->SetParent(Inner);

    Leaf->SetVisible(false);
    Leaf->SetVisible(true);
    EXPECT_TRUE(Inner->Asked.empty());
    EXPECT_TRUE(Outer->Asked.empty());

    Leaf->SetVisible(false);
    Leaf->Show();
    EXPECT_TRUE(Leaf->GetVisible());
    EXPECT_EQ(Inner->Asked, std::vector<std::string>{"Leaf"});
    EXPECT_EQ(Outer->Asked, std::vector<std::string>{"Inner"}) << "each container asks its own parent for itself";
    Form->Free();
}

} // namespace

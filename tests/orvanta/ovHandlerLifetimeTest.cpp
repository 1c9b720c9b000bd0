// tests/orvanta/ovHandlerLifetimeTest.cpp
// A user's handler may do anything to the control whose event it handles: free it, resize it or
// give it a new caption while it paints, delete the tree node being drawn. One table of what a
// handler does, for each control of the pack that raises such an event: the program goes on (the
// sanitizer build checks that nothing freed is touched again) and shows the result: the control
// gone, or painted at its new size with its new caption.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovGPControls.h"
#include "orvanta/ovGPMeters.h"

#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using drawtest::TLook;
using drawtest::TLookScope;

enum class TAct {
    Free,
    Resize,     // 40 pixels taller (and wider where the control lets its width be set)
    Recaption,  // wider and taller, then the caption "B": the new caption paints at once
    DeleteNode, // the node being drawn
};

const char* ActName(TAct A) {
    static const char* const Names[] = {"free", "resize", "new caption and size", "delete the node"};
    return Names[int(A)];
}

// What the control looked like each time its handler was called.
struct TSeen {
    int Width, Height;
    std::string Caption;
};

// Handles every event of the table; acts on its control on the first call only, as a handler that
// reacts to something once.
struct THandler {
    TAct Act = TAct::Free;
    vcl::TControl* Target = nullptr;
    int Calls = 0;
    bool Acted = false;
    std::vector<TSeen> Seen;
    std::vector<std::string> NodesDrawn;

    void Handle() {
        ++Calls;
        Seen.push_back({Target->GetWidth(), Target->GetHeight(), Target->GetText()});
        if (Acted)
            return;
        Acted = true;
        const vcl::TRect B = Target->GetBoundsRect();
        switch (Act) {
        case TAct::Free:
            Target->Free();
            return;
        case TAct::Resize:
            Target->SetBounds(B.Left, B.Top, B.Width() + 40, B.Height() + 40);
            return;
        case TAct::Recaption:
            Target->SetBounds(B.Left, B.Top, B.Width() + 60, B.Height() + 25);
            Target->SetText("B");
            return;
        case TAct::DeleteNode:
            return;
        }
    }

    void Click(rtl::TObject*) { Handle(); }
    // Fills the content with the colour of the caption it paints, so the screen tells which paint
    // it shows.
    void PaintContent(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, TovsCtrlState) {
        ACanvas->GetBrush()->SetStyle(vcl::bsSolid);
        ACanvas->GetBrush()->SetColor(Target->GetText() == "B" ? vcl::clBlue : vcl::clRed);
        ACanvas->FillRect(ARect);
        Handle();
    }
    void ArrowColor(rtl::TObject*, vcl::TColor&, uint8_t&) { Handle(); }
    void DrawItem(int, vcl::TOwnerDrawState, vcl::TCanvas*, const vcl::TRect&) { Handle(); }
    void DrawPanel(vcl::TCustomStatusBar*, vcl::TStatusPanel*, const vcl::TRect&) { Handle(); }
    void DrawItemText(rtl::TObject*, vcl::TCanvas*, const vcl::TRect&, vcl::TTreeNode* ANode,
                      vcl::TCustomDrawState, bool&) {
        NodesDrawn.push_back(ANode->GetText());
        if (Act == TAct::DeleteNode && !Acted) {
            Acted = true;
            ++Calls;
            ANode->Delete();
            return;
        }
        Handle();
    }
};

// A control of one class with one of its events handled by THandler, and how to raise that event.
struct TRig {
    const char* Name;
    std::function<vcl::TControl*(vcl::TForm*, THandler&)> Make;
    std::function<void(vcl::TControl*, THandler&)> Raise;
    TLook Look = TLook::Classic;
};

void PumpAll() {
    vcl::Application()->ProcessMessages();
    win::PresentWindows();
}

win::HeadlessBackend& Screen() {
    return *win::GetHeadlessBackend();
}

void ClickWithMouse(vcl::TControl* AControl, THandler&) {
    const vcl::TPoint At =
        AControl->ClientToScreen(vcl::Point(AControl->GetWidth() / 2, AControl->GetHeight() / 2));
    Screen().MoveMouse(At.X, At.Y);
    PumpAll();
    Screen().PressButton(win::VK_LBUTTON);
    PumpAll();
    Screen().ReleaseButton(win::VK_LBUTTON);
    PumpAll();
}

void ClickWithSpace(vcl::TControl* AControl, THandler&) {
    static_cast<vcl::TWinControl*>(AControl)->SetFocus();
    PumpAll();
    Screen().PressKey(win::VK_SPACE, ' ');
    PumpAll();
    Screen().ReleaseKey(win::VK_SPACE);
    PumpAll();
}

void Invalidate(vcl::TControl* AControl, THandler&) {
    AControl->Invalidate();
    PumpAll();
}

template <class T> T* Place(vcl::TForm* AForm, int AWidth, int AHeight) {
    auto* C = rtl::Create<T>(AForm);
    C->SetName("Target");
    C->SetParent(AForm);
    C->SetBounds(20, 20, AWidth, AHeight);
    return C;
}

template <class T> TRig ClickRig(const char* AName, std::function<void(vcl::TControl*, THandler&)> ARaise) {
    return {AName,
            [](vcl::TForm* F, THandler& H) {
                auto* B = Place<T>(F, 100, 35);
                B->SetCaption("A");
                B->OnClick = rtl::MakeEvent<&THandler::Click>(&H);
                return B;
            },
            std::move(ARaise)};
}

template <class T> TRig PaintContentRig(const char* AName) {
    return {AName,
            [](vcl::TForm* F, THandler& H) {
                auto* B = Place<T>(F, 100, 35);
                B->SetCaption("A");
                B->OnPaintContent = rtl::MakeEvent<&THandler::PaintContent>(&H);
                return B;
            },
            Invalidate};
}

template <class T> TRig ArrowRig(const char* AName, int AWidth, int AHeight) {
    return {AName, [AWidth, AHeight](vcl::TForm* F, THandler&) { return Place<T>(F, AWidth, AHeight); },
            // A value change repaints at once, as an animation step does.
            [](vcl::TControl* C, THandler& H) {
                auto* M = static_cast<T*>(C);
                M->OnGetArrowColor = rtl::MakeEvent<&THandler::ArrowColor>(&H);
                M->SetValue(50);
                PumpAll();
            }};
}

TRig ListRig() {
    return {"list box OnDrawItem",
            [](vcl::TForm* F, THandler& H) {
                auto* L = Place<TovListBox>(F, 120, 80);
                L->GetItems()->Add("one");
                L->GetItems()->Add("two");
                L->OnDrawItem = rtl::MakeEvent<&THandler::DrawItem>(&H);
                return L;
            },
            Invalidate};
}

TRig StatusRig(const char* AName, TLook ALook) {
    return {AName,
            [](vcl::TForm* F, THandler& H) {
                auto* S = Place<TovStatusBar>(F, 300, 24);
                S->GetPanels()->Add()->SetWidth(100);
                S->GetPanels()->Add()->SetStyle(vcl::psOwnerDraw);
                S->OnDrawPanel = rtl::MakeEvent<&THandler::DrawPanel>(&H);
                return S;
            },
            Invalidate, ALook};
}

TRig TreeRig() {
    return {"tree view OnCustomDrawItemText",
            [](vcl::TForm* F, THandler& H) {
                auto* T = Place<TovTreeView>(F, 150, 100);
                T->GetItems()->Add(nullptr, "one");
                T->GetItems()->Add(nullptr, "two");
                T->GetItems()->Add(nullptr, "three");
                T->OnCustomDrawItemText = rtl::MakeEvent<&THandler::DrawItemText>(&H);
                return T;
            },
            Invalidate};
}

class HandlerLifetime : public testing::Test {
protected:
    void SetUp() override {
        win::ResetInputState();
        Screen().MoveMouse(0, 0);
        PumpAll();
    }
    void TearDown() override { win::ResetInputState(); }
};

uint32_t Rgb(vcl::TBitmap& ABitmap, int X, int Y) {
    return static_cast<const uint32_t*>(ABitmap.ScanLine(Y))[X] & 0xFFFFFF;
}

TEST_F(HandlerLifetime, AHandlerMayFreeResizeOrRecaptionItsOwnControl) {
    const struct {
        TRig Rig;
        TAct Act;
    } Cases[] = {
        {ClickRig<TovButton>("styled button OnClick by mouse", ClickWithMouse), TAct::Free},
        {ClickRig<TovGPButton>("vector button OnClick by mouse", ClickWithMouse), TAct::Free},
        {ClickRig<TovButton>("styled button OnClick by key", ClickWithSpace), TAct::Free},
        {ClickRig<TovGPButton>("vector button OnClick by key", ClickWithSpace), TAct::Free},
        {PaintContentRig<TovButton>("styled button OnPaintContent"), TAct::Free},
        {PaintContentRig<TovGPButton>("vector button OnPaintContent"), TAct::Free},
        {PaintContentRig<TovButton>("styled button OnPaintContent"), TAct::Recaption},
        {PaintContentRig<TovGPButton>("vector button OnPaintContent"), TAct::Recaption},
        {ArrowRig<TovGPMeter>("round meter OnGetArrowColor", 100, 100), TAct::Free},
        {ArrowRig<TovGPMeter>("round meter OnGetArrowColor", 100, 100), TAct::Resize},
        {ArrowRig<TovGPMeter120>("120-degree meter OnGetArrowColor", 120, 100), TAct::Free},
        {ArrowRig<TovGPMeter120>("120-degree meter OnGetArrowColor", 120, 100), TAct::Resize},
        {ArrowRig<TovGPHVMeter>("linear meter OnGetArrowColor", 250, 40), TAct::Free},
        {ArrowRig<TovGPHVMeter>("linear meter OnGetArrowColor", 250, 40), TAct::Resize},
        {ListRig(), TAct::Free},
        {StatusRig("status bar OnDrawPanel, classic", TLook::Classic), TAct::Free},
        {StatusRig("status bar OnDrawPanel, custom style", TLook::Custom), TAct::Free},
        {TreeRig(), TAct::Free},
        {TreeRig(), TAct::DeleteNode},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Rig.Name << ": " << ActName(C.Act));
        TLookScope Look(C.Rig.Look);
        auto* Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(vcl::clWhite);
        THandler H;
        H.Act = C.Act;
        H.Target = C.Rig.Make(Form, H);
        Form->Show();
        PumpAll();
        // Showing may already have painted (and acted): what follows is a repeat the control must
        // take just as well.
        if (!H.Acted)
            C.Rig.Raise(H.Target, H);
        PumpAll();
        ASSERT_TRUE(H.Acted) << "the event was not raised";

        auto* Target = dynamic_cast<vcl::TControl*>(Form->FindComponent("Target"));
        switch (C.Act) {
        case TAct::Free:
            EXPECT_EQ(Target, nullptr) << "the control is gone";
            EXPECT_EQ(Form->GetControlCount(), 0);
            break;
        case TAct::Resize:
            ASSERT_NE(Target, nullptr);
            EXPECT_GT(Target->GetHeight(), H.Seen.front().Height);
            // A paint at the new size came after the change.
            EXPECT_EQ(H.Seen.back().Width, Target->GetWidth());
            EXPECT_EQ(H.Seen.back().Height, Target->GetHeight());
            break;
        case TAct::Recaption: {
            ASSERT_NE(Target, nullptr);
            EXPECT_EQ(Target->GetWidth(), 160);
            EXPECT_EQ(Target->GetText(), "B");
            // The screen shows the newest paint, in the whole new size: none of the older paint
            // it interrupted, which drew "A" at the old size.
            const auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
            const vcl::TRect B = Target->GetBoundsRect();
            EXPECT_EQ(Rgb(*Shot, B.Left + 40, B.Top + 20), 0x0000FFu) << "inside the old bounds";
            EXPECT_EQ(Rgb(*Shot, B.Right - 20, B.Bottom - 12), 0x0000FFu) << "in the part that grew";
            break;
        }
        case TAct::DeleteNode: {
            ASSERT_NE(Target, nullptr);
            auto* Tree = static_cast<TovTreeView*>(Target);
            EXPECT_EQ(Tree->GetItems()->GetCount(), 2);
            // The rows that moved up are drawn again.
            H.NodesDrawn.clear();
            Tree->Invalidate();
            PumpAll();
            EXPECT_EQ(H.NodesDrawn, (std::vector<std::string>{"two", "three"}));
            break;
        }
        }
        Form->Free();
        PumpAll();
    }
}

} // namespace
} // namespace orvanta

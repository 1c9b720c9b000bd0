// tests/zephra/ZPLayerTest.cpp
// The layer tree: setters that animate or store, geometry, tree changes, the drawing pipeline and
// the compose filter, read back from the GPU.
#include "FilterReference.h"
#include "ZPLayerTestSupport.h"

#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"

#include <cmath>
#include <functional>
#include <string>

namespace zptest {
namespace {

void ExpectMatrixNear(const TZPMatrix3D& AActual, const TZPMatrix3D& AExpected) {
    // Compares all sixteen entries. A failure names the entry from 1, for example m12 for row 0,
    // column 1.
    for (int I = 0; I < 4; ++I)
        for (int J = 0; J < 4; ++J)
            EXPECT_NEAR(AActual.M(I, J), AExpected.M(I, J), 1e-5) << "m" << I + 1 << J + 1;
}

bool SameAs(const TZPValue& A, const TZPValue& B) {
    // Compares by the kind of A only, with exact equality. Kinds not listed count as different.
    switch (A.Kind()) {
    case ivFloat:
        return A.AsFloat() == B.AsFloat();
    case ivPoint:
        return A.AsPoint() == B.AsPoint();
    case ivSize:
        return A.AsSize() == B.AsSize();
    case ivColor:
        return A.AsColor() == B.AsColor();
    case ivMatrix3D:
        return A.AsMatrix3D() == B.AsMatrix3D();
    default:
        return false;
    }
}

// ---- Setters ----------------------------------------------------------------------------------

struct SetterCase {
    const char* Name;
    TZPValue NewValue;
};

TEST_F(LayerTest, SettersAnimateOnlyInAnEnabledTransactionOnALayerWithAParent) {
    // Nine properties, each run enabled and disabled, on a child and on a root: 36 combinations.
    const SetterCase Cases[] = {
        {"Position", ZPPoint(5, 6)},
        {"Size", ZPSize(7, 8)},
        {"AnchorPoint", ZPPoint(0, 1)},
        {"Transform", CreateScaleMatrix(2, 2, 1)},
        {"Opacity", 0.25f},
        {"BackgroundColor", ZPColorF(0, 1, 0, 1)},
        {"RotationAngle", 30.0f},
        {"XRotationAngle", 40.0f},
        {"YRotationAngle", 50.0f},
    };
    for (const SetterCase& C : Cases)
        for (const bool Enabled : {true, false})
            for (const bool WithParent : {true, false}) {
                SCOPED_TRACE(std::string(C.Name) + (Enabled ? " enabled" : " disabled") +
                             (WithParent ? " child" : " root"));
                // A new root for every combination, so no tween survives into the next one.
                auto Root = MakeRoot(100, 100);
                TZPLayer* Layer = Root.get();
                if (WithParent)
                    Layer = AddChild(Root.get(), 0, 0, 10, 10);
                const TZPValue Before = Layer->GetValue(C.Name);
                // The flag decides whether setters inside this transaction may animate.
                TZPTransaction::BeginUpdate(Enabled);
                Layer->SetValue(C.Name, C.NewValue);
                TZPTransaction::EndUpdate();
                // The rule under test: a tween starts only when the transaction allows it and the
                // layer has a parent. A root stores the value at once.
                const bool Animates = Enabled && WithParent;
                EXPECT_EQ(Layer->AnimationForProperty(C.Name) != nullptr, Animates);
                EXPECT_TRUE(SameAs(Layer->GetValue(C.Name), Animates ? Before : C.NewValue));
                if (Animates) {
                    // One second is enough for the tween to finish, write the new value and remove
                    // itself.
                    Step(1.0);
                    EXPECT_TRUE(SameAs(Layer->GetValue(C.Name), C.NewValue));
                    EXPECT_EQ(Layer->AnimationForProperty(C.Name), nullptr);
                }
            }
}

TEST_F(LayerTest, SettingAnAngleRebuildsTheTransformFromAllThreeAngles) {
    auto Root = MakeRoot(100, 100);
    // The transform set next carries a scale that the angle setter then discards.
    Root->SetXRotationAngle(30);
    Root->SetTransform(CreateScaleMatrix(2, 3, 4));
    Root->SetYRotationAngle(10);
    // The result is the X and Y rotations alone; the Z angle is 0, and the 2, 3, 4 scale is gone.
    ExpectMatrixNear(Root->GetTransform(), Multiply(CreateRotationMatrix(30, ZPPoint3D(1, 0, 0)),
                                                    CreateRotationMatrix(10, ZPPoint3D(0, 1, 0))));
}

TEST_F(LayerTest, LayersTransformOnlyStores) {
    auto Root = MakeRoot(100, 100);
    int Updates = 0;
    // OnUpdate takes a member of an rtl::TObject, hence this small local counter type.
    struct TCounter : rtl::TObject {
        int* Count;
        void Updated(rtl::TObject*) { ++*Count; }
    } Counter;
    Counter.Count = &Updates;
    Root->OnUpdate = rtl::TNotifyEvent::Make<&TCounter::Updated>(&Counter);
    Root->SetLayersTransform(CreatePerspectiveMatrix(1000));
    // Storing the layers transform does not fire OnUpdate.
    EXPECT_EQ(Updates, 0);
    EXPECT_EQ(Root->GetLayersTransform(), CreatePerspectiveMatrix(1000));
}

TEST_F(LayerTest, OpacitySetTwiceLeavesOneTweenFromWhereTheFirstHadGot) {
    for (const bool StepBetween : {false, true}) {
        SCOPED_TRACE(StepBetween ? "a step between" : "no step between");
        auto Root = MakeRoot(100, 100);
        TZPLayer* Child = AddChild(Root.get(), 0, 0, 10, 10);
        TZPTransaction::BeginUpdate(true);
        // A linear curve over one second makes the value after t seconds of a tween simply its
        // start plus t of the way.
        TZPTransaction::SetTimingFunction(LinearTimingFunc);
        TZPTransaction::SetDuration(1);
        Child->SetOpacity(0);
        const TZPAnimationRef First = Child->AnimationForProperty("Opacity");
        if (StepBetween)
            Step(0.5); // the first tween starts from 1 and gets halfway to 0
        Child->SetOpacity(0.8f);
        TZPTransaction::EndUpdate();
        const float Reached = Child->GetOpacity();
        // The second write stops the first tween where it stands: at 1 with no step, or at 0.5
        // after half a second.
        EXPECT_FLOAT_EQ(Reached, StepBetween ? 0.5f : 1.0f) << "the stopped tween's last value stays";
        auto* Tween = dynamic_cast<TZPValueTween*>(Child->AnimationForProperty("Opacity"));
        ASSERT_NE(Tween, nullptr);
        EXPECT_NE(Tween, First.Get());
        Step(0.25);
        // First is a reference that turns empty once its tween is freed. The step is where the
        // stopped tween goes away.
        EXPECT_FALSE(First) << "the first tween was stopped and freed";
        EXPECT_EQ(Engine->Count(), 1);
        EXPECT_FLOAT_EQ(Tween->GetFromValue().AsFloat(), Reached);
        // For example, from 0.5 a quarter of the way to 0.8 gives 0.575; from 1 it gives 0.95.
        EXPECT_NEAR(Child->GetOpacity(), Reached + (0.8f - Reached) * 0.25f, 1e-5);
    }
}

TEST_F(LayerTest, SizeAnimationEndsWithTheContentComposedForTheNewSize) {
    auto Root = MakeRoot(100, 100);
    TZPLayer* Child = AddChild(Root.get(), 0, 0, 10, 10);
    Child->SetBackgroundColor(ZPColorF(0, 0, 1, 1)); // a child: this animates too
    // Finishing the background tween first means the first pre-render sees a settled 10 x 10
    // layer.
    Step(1);
    PreRender(Root.get());
    ASSERT_EQ(Child->GetOutputExtent(), ZPRect(0, 0, 10, 10));
    Child->SetSize(ZPSize(20, 30));
    // A pre-render halfway through composes the content at an in-between size.
    Step(0.1);
    PreRender(Root.get());
    Step(1);
    EXPECT_EQ(Child->GetSize(), ZPSize(20, 30));
    // The finished size tween must leave the layer marked for a redraw; otherwise the in-between
    // output would stay.
    EXPECT_TRUE(Child->GetNeedRedraw());
    PreRender(Root.get());
    EXPECT_EQ(Child->GetOutputExtent(), ZPRect(0, 0, 20, 30));
}

TEST_F(LayerTest, DestroyingALayerStopsItsAnimationsAndLeavesItsParent) {
    auto Root = MakeRoot(100, 100);
    TZPLayer* Child = AddChild(Root.get(), 0, 0, 10, 10);
    Child->SetPosition(ZPPoint(50, 50));
    Child->SetOpacity(0.5f);
    // Both the position tween and the opacity tween are running.
    Step(0.01);
    ASSERT_EQ(Engine->Count(), 2);
    Child->Free();
    EXPECT_EQ(Root->GetLayers()->Count(), 0);
    Step(0.1); // would write to the freed layer
    Step(1);
    EXPECT_EQ(Engine->Count(), 0);
}

// ---- Tree -------------------------------------------------------------------------------------

class TUpdateCounter : public rtl::TObject {
public:
    void Updated(rtl::TObject*) { ++Count; }
    int Count = 0;
};

// Each call below is rejected: nil, a layer that is already a child, the layer itself, and an
// ancestor of the grandchild. None of them sends an update.
TEST_F(LayerTest, AddIgnoresNilDuplicatesItselfAndAncestors) {
    auto Root = MakeRoot(100, 100);
    TZPLayer* Child = AddChild(Root.get(), 0, 0, 10, 10);
    TZPLayer* Grandchild = AddChild(Child, 0, 0, 5, 5);
    TUpdateCounter Counter;
    Root->OnUpdate = rtl::TNotifyEvent::Make<&TUpdateCounter::Updated>(&Counter);
    Root->Add(nullptr);
    Root->Add(Child);
    Child->Add(Child);
    Grandchild->Add(Root.get());
    Grandchild->Add(Child);
    EXPECT_EQ(Counter.Count, 0);
    EXPECT_EQ(Root->GetLayers()->Count(), 1);
    EXPECT_EQ(Child->GetLayers()->Count(), 1);
    EXPECT_EQ(Grandchild->GetLayers()->Count(), 0);
    // Adding the root under its own grandchild was refused, so the root still has no parent.
    EXPECT_EQ(Root->GetParent(), nullptr);

    // Moving a layer to another parent takes it out of the first list.
    Root->Add(Grandchild);
    EXPECT_EQ(Child->GetLayers()->Count(), 0);
    EXPECT_EQ(Grandchild->GetParent(), Root.get());
}

TEST_F(LayerTest, EveryChangeReachesTheRootOnce) {
    auto Root = MakeRoot(100, 100);
    TZPLayer* Child = AddChild(Root.get(), 0, 0, 10, 10);
    TZPLayer* Grandchild = AddChild(Child, 0, 0, 5, 5);
    TUpdateCounter Counter;
    Root->OnUpdate = rtl::TNotifyEvent::Make<&TUpdateCounter::Updated>(&Counter);
    // A disabled transaction makes the setters store immediately, so the count is read right after
    // each one.
    TZPTransaction::BeginUpdate(false);
    Grandchild->SetOpacity(0.5f);
    EXPECT_EQ(Counter.Count, 1);
    Grandchild->SetOpacity(0.5f);
    EXPECT_EQ(Counter.Count, 1) << "an equal value changes nothing";
    Grandchild->SetVisible(false);
    EXPECT_EQ(Counter.Count, 2);
    TZPTransaction::EndUpdate();
}

TEST_F(LayerTest, HitTestAsksOnlyDirectChildren) {
    auto Root = MakeRoot(200, 200);
    TZPLayer* Child = AddChild(Root.get(), 10, 10, 50, 50);
    // The child covers 10..60 on the root, and the grandchild 70..120.
    TZPLayer* Grandchild = AddChild(Child, 60, 60, 50, 50); // at (70, 70) of the root, outside Child
    EXPECT_EQ(Root->HitTest(ZPPoint(20, 20)), Child);
    // HitTest asks only the root's direct children. No child holds (100, 100), so the root answers
    // with itself.
    EXPECT_EQ(Root->HitTest(ZPPoint(100, 100)), Root.get()) << "only the grandchild holds it";
    EXPECT_TRUE(Grandchild->ContainsPoint(ZPPoint(100, 100)));
    // Outside the root's 200 x 200, nothing is hit.
    EXPECT_EQ(Root->HitTest(ZPPoint(300, 20)), nullptr);
}

TEST_F(LayerTest, AbsoluteTransformPlacesTheAnchorAtThePosition) {
    auto Root = MakeRoot(200, 100);
    TZPLayer* Child = AddChild(Root.get(), 0, 0, 40, 20);
    TZPTransaction::BeginUpdate(false);
    Child->SetAnchorPoint(ZPPoint(0, 0));
    Child->SetPosition(ZPPoint(30, 10));
    Child->SetTransform(CreateScaleMatrix(2, 2, 1));
    TZPTransaction::EndUpdate();
    Root->SetLayersTransform(CreateTranslateMatrix(5, 0, 0));
    // Root: anchor at its centre (100, 50) placed at its position (100, 50), so it is the identity.
    const TZPPoint3D Corner = Transform(ZPPoint3D(40, 20, 0), Child->GetAbsoluteTransform());
    EXPECT_NEAR(Corner.X, 80 + 5 + 30, 1e-4);
    EXPECT_NEAR(Corner.Y, 40 + 10, 1e-4);
}

// ---- Pipeline ---------------------------------------------------------------------------------

struct PlacementCase {
    TZPContentMode Mode;
    float ContentWidth, ContentHeight;
    TZPRect Expected;
};

TEST_F(LayerTest, ContentIsPlacedByItsMode) {
    using enum TZPContentMode;
    // In a 201 x 201 layer a 100 x 100 content has (201 - 100) / 2 = 50.5 spare on each side.
    // Centre rounds that to 50, while the edge modes keep 50.5. Fill scales 100 x 50 by 4.02 to
    // 402 x 201, starting at x = -100.5. Fit scales by 2.01 to 201 x 100.5, starting at y = 50.25.
    const PlacementCase Cases[] = {
        {cmCenter, 100, 100, {50, 50, 100, 100}},        {cmTop, 100, 100, {50.5, 0, 100, 100}},
        {cmBottom, 100, 100, {50.5, 101, 100, 100}},     {cmLeft, 100, 100, {0, 50.5, 100, 100}},
        {cmRight, 100, 100, {101, 50.5, 100, 100}},      {cmTopLeft, 100, 100, {0, 0, 100, 100}},
        {cmTopRight, 100, 100, {101, 0, 100, 100}},      {cmBottomLeft, 100, 100, {0, 101, 100, 100}},
        {cmBottomRight, 100, 100, {101, 101, 100, 100}}, {cmStretch, 100, 100, {0, 0, 201, 201}},
        {cmAspectFill, 100, 50, {-100.5, 0, 402, 201}},  {cmAspectFit, 100, 50, {0, 50.25, 201, 100.5}},
    };
    for (const PlacementCase& C : Cases) {
        SCOPED_TRACE(int(C.Mode));
        auto Content = SolidImage(int(C.ContentWidth), int(C.ContentHeight), {0, 0, 255, 255});
        auto Root = MakeRoot(201, 201);
        Root->SetContent(Content.get());
        Root->SetContentMode(C.Mode);
        PreRender(Root.get());
        EXPECT_EQ(Root->GetDrawContentExtent(), C.Expected);
    }
}

TEST_F(LayerTest, CentredContentRoundsHalvesToEven) {
    auto Content = SolidImage(100, 100, {0, 0, 255, 255});
    auto Root = MakeRoot(203, 203);
    Root->SetContent(Content.get());
    PreRender(Root.get());
    // Together with the previous test, 50.5 going to 50 and 51.5 going to 52 show
    // round-half-to-even.
    EXPECT_EQ(Root->GetDrawContentExtent(), ZPRect(52, 52, 100, 100)) << "51.5 rounds to 52";
}

class TRedDrawer : public rtl::TObject {
public:
    void Draw(gdip::TGPGraphics* AGraphics, const TZPRect& ARect) {
        ++Calls;
        // A GDI+ ARGB colour: alpha 0x80, which is 128, over full red, in straight form.
        gdip::TGPSolidBrush Brush(0x80FF0000);
        AGraphics->FillRectangle(&Brush, ARect.X, ARect.Y, ARect.Width, ARect.Height);
    }
    int Calls = 0;
};

TEST_F(LayerTest, PipelineOutputs) {
    // Nothing to show: no output, a shadow changes nothing.
    {
        auto Root = MakeRoot(20, 20);
        Root->SetShowShadow(true);
        PreRender(Root.get());
        // With no content and no background there is nothing to cast a shadow, so there is no
        // output.
        EXPECT_EQ(Root->GetOutputImage(), nullptr);
    }
    // A picture drawn by the event, straight alpha 128, comes out premultiplied.
    {
        auto Root = MakeRoot(20, 20);
        TRedDrawer Drawer;
        Root->SetOnDrawLayer(TDrawLayerEvent::Make<&TRedDrawer::Draw>(&Drawer));
        const TRenderedTree Out = RenderTree(Root.get(), 20, 20);
        EXPECT_EQ(Drawer.Calls, 1) << "drawn once, then kept until a redraw";
        // Premultiplied half red in BGRA.
        ExpectPixel(Out.Pixels, 20, 10, 10, {0, 0, 128, 128});
    }
    // A background alone is an output.
    {
        auto Root = MakeRoot(20, 20);
        Root->SetBackgroundColor(ZPColorF(0, 0, 1, 1));
        const TRenderedTree Out = RenderTree(Root.get(), 20, 20);
        // Opaque blue in BGRA.
        ExpectPixel(Out.Pixels, 20, 3, 3, {255, 0, 0, 255});
    }
}

// Content of the layer's own size over no background needs no compose pass; every change after
// must still show, whichever way the previous run went.
TEST_F(LayerTest, ContentOfTheLayersOwnSizeShowsThroughEveryLaterChange) {
    auto Red = SolidImage(20, 20, {0, 0, 128, 128});
    auto Green = SolidImage(20, 20, {0, 200, 0, 200});
    auto Small = SolidImage(10, 10, {0, 200, 0, 200});
    auto Root = MakeRoot(20, 20);
    Root->SetContentMode(TZPContentMode::cmCenter);
    // The steps run in order on the same root, so each one starts from the state the previous step
    // left.
    const struct {
        const char* What;
        std::function<void()> Change;
        TBgra Centre, Corner;
    } Steps[] = {
        {"content alone", [&] { Root->SetContent(Red.get()); }, {0, 0, 128, 128}, {0, 0, 128, 128}},
        {"under a background",
         [&] { Root->SetBackgroundColor(ZPColorF(0, 0, 1, 1)); },
         {127, 0, 128, 255},
         {127, 0, 128, 255}},
        {"background gone", [&] { Root->SetBackgroundColor(Null); }, {0, 0, 128, 128}, {0, 0, 128, 128}},
        {"other content", [&] { Root->SetContent(Green.get()); }, {0, 200, 0, 200}, {0, 200, 0, 200}},
        {"smaller content", [&] { Root->SetContent(Small.get()); }, {0, 200, 0, 200}, {0, 0, 0, 0}},
        {"full size again", [&] { Root->SetContent(Red.get()); }, {0, 0, 128, 128}, {0, 0, 128, 128}},
    };
    for (const auto& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Change();
        const TRenderedTree Out = RenderTree(Root.get(), 20, 20);
        ExpectPixel(Out.Pixels, 20, 10, 10, S.Centre);
        ExpectPixel(Out.Pixels, 20, 1, 1, S.Corner);
    }
}

TEST_F(LayerTest, ALayerThatLostItsBackgroundShowsNothing) {
    auto Root = MakeRoot(20, 20);
    Root->SetBackgroundColor(ZPColorF(0, 0, 1, 1));
    Root->SetShowShadow(true);
    PreRender(Root.get());
    ASSERT_NE(Root->GetOutputImage(), nullptr);
    // Once the background is cleared, nothing is left to draw or to cast the shadow, so the output
    // goes.
    Root->SetBackgroundColor(Null);
    PreRender(Root.get());
    EXPECT_EQ(Root->GetOutputImage(), nullptr);
}

// ---- Compose filter ---------------------------------------------------------------------------

struct ComposeCase {
    const char* Name;
    TZPRect Dest;
    float Exists;
    TZPColorF Background;
    int X, Y;
    TBgra Expected;
};

// In each case a fresh filter gets the same 100 x 100 input rectangle and the same content; only
// the placement, the exists flag and the background vary.
TEST_F(LayerTest, ComposeFilterPlacesContentOverTheBackground) {
    // Drawn at its own size, so no pixel blends with the transparent border.
    auto Content = SolidImage(50, 50, {0, 255, 0, 255});
    const TZPColorF Blue{0, 0, 1, 1};
    const ComposeCase Cases[] = {
        {"inside the content", {10, 10, 50, 50}, 1, Blue, 30, 30, {0, 255, 0, 255}},
        {"outside the content", {10, 10, 50, 50}, 1, Blue, 5, 5, {255, 0, 0, 255}},
        {"content of no width", {10, 10, 0, 50}, 1, Blue, 30, 30, {255, 0, 0, 255}},
        {"content not a number", {NAN, 10, 50, 50}, 1, Blue, 30, 30, {255, 0, 0, 255}},
        {"no content", {10, 10, 50, 50}, 0, Blue, 30, 30, {255, 0, 0, 255}},
        {"translucent background", {10, 10, 50, 50}, 0, {1, 0, 0, 0.5f}, 30, 30, {0, 0, 128, 128}},
        {"nothing at all", {0, 0, 100, 100}, 0, Null, 30, 30, {0, 0, 0, 0}},
    };
    for (const ComposeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Filter = rtl::MakeOwned<TZPLayerComposeFilter>();
        Filter->SetValue("InputRect", ZPRect(0, 0, 100, 100));
        Filter->SetValue("InputImageDest", C.Dest);
        Filter->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(Content.get())));
        Filter->SetValue("InputImageExists", C.Exists);
        Filter->SetValue("InputBackgroundColor", C.Background);
        const auto Context = rtl::MakeOwned<TZPLayerNullContext>();
        // The output image is requested between BeginRender and EndRender on a null context.
        Context->BeginRender();
        TZPImage* Output = Filter->GetOutputImage();
        Context->EndRender();
        ASSERT_NE(Output->GetTexture(), nullptr);
        // The output covers the input rectangle, whatever the content's placement.
        EXPECT_EQ(Output->GetExtent(), ZPRect(0, 0, 100, 100));
        auto* Texture = dynamic_cast<TDXRenderTexture*>(Output->GetTexture());
        ASSERT_NE(Texture, nullptr);
        ExpectPixel(ReadAll(Texture), 100, C.X, C.Y, C.Expected);
    }
}

} // namespace
} // namespace zptest

namespace zptest {
namespace {

std::vector<uint8_t> ReadImage(TZPImage* AImage) {
    auto* Texture = dynamic_cast<TDXRenderTexture*>(AImage->GetTexture());
    // Any other texture gives an empty vector, which the size check then reports.
    return Texture ? ReadAll(Texture) : std::vector<uint8_t>{};
}

TEST_F(LayerTest, ComposeFilterMatchesTheReferenceFormula) {
    const TRefImage Picture = Fixture(40, 30);
    auto Content = TZPImage::CreateWithBits(Picture.Stored().ToBgra().data(), pfBGRA, 40, 30);
    const TZPRect R{0, 0, 64, 48};
    const TZPRect D{7, 5, 40, 30};
    const TZPColorF Back{0.2f, 0.4f, 0.8f, 0.6f};
    auto Filter = rtl::MakeOwned<TZPLayerComposeFilter>();
    Filter->SetValue("InputRect", R);
    Filter->SetValue("InputImageDest", D);
    Filter->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(Content.get())));
    Filter->SetValue("InputImageExists", 1.0f);
    Filter->SetValue("InputBackgroundColor", Back);
    const auto Context = rtl::MakeOwned<TZPLayerNullContext>();
    Context->BeginRender();
    TZPImage* Output = Filter->GetOutputImage();
    Context->EndRender();
    const TRefImage Stored = Picture.Stored();
    // The background is premultiplied: (0.12, 0.24, 0.48, 0.6).
    const TRgba Premultiplied{Back.R * Back.A, Back.G * Back.A, Back.B * Back.A, Back.A};
    const TRefImage Expected = MapPixels(TRefImage(64, 48, R), [&](const TRefImage&, double U, double V) {
        // U and V are fractions of R, turned back into pixel positions.
        const double X = U * R.Width, Y = V * R.Height;
        // The sample point is relative to D. For example X = 27 gives (27 - 7) / 40 = 0.5 across
        // the picture.
        return SourceOver(Stored.Sample((X - D.X) / D.Width, (Y - D.Y) / D.Height), Premultiplied);
    });
    const std::vector<uint8_t> Actual = ReadImage(Output);
    const std::vector<uint8_t> Wanted = Expected.Stored().ToBgra();
    ASSERT_EQ(Actual.size(), Wanted.size());
    int Worst = 0;
    for (size_t I = 0; I < Actual.size(); ++I)
        Worst = std::max(Worst, std::abs(int(Actual[I]) - int(Wanted[I])));
    // Every byte of the GPU result is within 1 of the reference.
    EXPECT_LE(Worst, 1);
}

TEST_F(LayerTest, ShadowGrowsTheOutputAndFollowsThePlacedContent) {
    auto Square = SolidImage(100, 100, {0, 0, 255, 255});
    auto Small = SolidImage(50, 50, {0, 0, 255, 255});
    // A 100-pixel square: the extent grows by the blur margin and the offset.
    {
        auto Root = MakeRoot(100, 100);
        Root->SetContent(Square.get());
        Root->SetShowShadow(true);
        PreRender(Root.get());
        // The extent grows by 9 on every side and by the 3-pixel downward offset at the bottom:
        // 100 + 18 = 118 wide, 100 + 18 + 3 = 121 high.
        EXPECT_EQ(Root->GetOutputExtent(), ZPRect(-9, -9, 118, 121));
    }
    // A centred 50-pixel square without a background casts nothing near the layer's corner.
    {
        auto Root = MakeRoot(100, 100);
        Root->SetContent(Small.get());
        Root->SetShowShadow(true);
        PreRender(Root.get());
        const TZPRect E = Root->GetOutputExtent();
        const std::vector<uint8_t> Pixels = ReadImage(Root->GetOutputImage());
        // Layer coordinates are turned into output-image coordinates by subtracting the extent's
        // origin.
        ExpectPixel(Pixels, int(E.Width), int(2 - E.X), int(2 - E.Y), {0, 0, 0, 0});
        // The centred content spans 25..75, so the shadow shows just below it at y 77.
        EXPECT_GT(PixelAt(Pixels, int(E.Width), int(50 - E.X), int(77 - E.Y))[3], 0) << "under the content";
    }
}

TEST_F(LayerTest, ShadowIsHalfAsDenseAsAnOpaqueOne) {
    auto Square = SolidImage(100, 100, {0, 0, 255, 255});
    auto Root = MakeRoot(100, 100);
    Root->SetContent(Square.get());
    Root->SetShowShadow(true);
    PreRender(Root.get());
    const TZPRect E = Root->GetOutputExtent();
    // The alpha just below the square's bottom edge, in the layer's own output.
    const int Layer = PixelAt(ReadImage(Root->GetOutputImage()), int(E.Width), int(50 - E.X), int(101 - E.Y))[3];

    // The same shadow settings at full opacity, made directly from the filter for comparison.
    auto Full = TZPFilter::CreateWithName("Shadow");
    Full->SetValue("InputImage", TZPValue(static_cast<rtl::TObject*>(Square.get())));
    Full->SetValue("InputRadius", 3.0f);
    Full->SetValue("InputColor", Black);
    Full->SetValue("InputOffset", ZPPoint(0, 3));
    Full->SetValue("InputOpacity", 1.0f);
    const auto Context = rtl::MakeOwned<TZPLayerNullContext>();
    Context->BeginRender();
    TZPImage* Output = Full->GetOutputImage();
    Context->EndRender();
    const TZPRect F = Output->GetExtent();
    // The same layer point, mapped into the filter's own extent.
    const int Opaque = PixelAt(ReadImage(Output), int(F.Width), int(50 - F.X), int(101 - F.Y))[3];
    EXPECT_GT(Opaque, 0);
    EXPECT_NEAR(Layer, Opaque / 2.0, 2);
}

// A shadow given another colour or offset keeps its blur (on the software driver a blur is the
// shadow's costly step); another radius or other content blurs again. Either way the layer shows
// what a layer made afresh with the same settings shows.
TEST_F(LayerTest, AShadowRestyledInColourOrOffsetKeepsItsBlur) {
    auto Square = SolidImage(60, 60, {0, 0, 255, 255});
    auto Other = SolidImage(40, 60, {255, 0, 0, 255});
    struct TSettings {
        TZPImage* Content;
        TZPColorF Color;
        TZPPoint Offset;
        float Radius;
    };
    auto Apply = [](TZPLayer* ALayer, const TSettings& A) {
        ALayer->SetContent(A.Content);
        ALayer->SetShadowColor(A.Color);
        ALayer->SetShadowOffset(A.Offset);
        ALayer->SetShadowRadius(A.Radius);
    };
    struct Case {
        const char* What;
        std::function<void(TSettings&)> Change;
        size_t Convolutions;
    };
    const Case Cases[] = {
        {"colour", [](TSettings& S) { S.Color = Red; }, 0},
        {"offset", [](TSettings& S) { S.Offset = ZPPoint(4, 6); }, 0},
        {"radius", [](TSettings& S) { S.Radius = 5; }, 2},
        {"content", [&](TSettings& S) { S.Content = Other.get(); }, 2},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Every case starts from the same settings and changes one of them.
        TSettings Settings{Square.get(), Black, ZPPoint(0, 3), 3};
        auto Root = MakeRoot(100, 100);
        Root->SetShowShadow(true);
        Apply(Root.get(), Settings);
        // The first pre-render does the initial blur; only the second one is counted.
        PreRender(Root.get());

        C.Change(Settings);
        Apply(Root.get(), Settings);
        // The seam counts convolutions. A new colour or offset must cause none; a new radius or
        // new content causes two.
        const size_t Before = d3d::seams::CallCount(d3d::seams::FailPoint::Convolve);
        PreRender(Root.get());
        EXPECT_EQ(d3d::seams::CallCount(d3d::seams::FailPoint::Convolve) - Before, C.Convolutions);

        // A layer built directly with the final settings is the reference for the output that was
        // changed in place.
        auto Fresh = MakeRoot(100, 100);
        Fresh->SetShowShadow(true);
        Apply(Fresh.get(), Settings);
        PreRender(Fresh.get());
        EXPECT_EQ(Root->GetOutputExtent(), Fresh->GetOutputExtent());
        EXPECT_EQ(ReadImage(Root->GetOutputImage()), ReadImage(Fresh->GetOutputImage()));
    }
}

TEST_F(LayerTest, AGeneratorAsContentFilterIsAnOutputOfItsOwn) {
    auto Root = MakeRoot(32, 32);
    // Without content or a background, the generator alone gives the layer an output.
    Root->SetContentFilter(TZPFilter::CreateWithName("CheckerboardGenerator").release());
    PreRender(Root.get());
    ASSERT_NE(Root->GetOutputImage(), nullptr);
    EXPECT_NE(Root->GetOutputImage()->GetTexture(), nullptr);
}

} // namespace
} // namespace zptest

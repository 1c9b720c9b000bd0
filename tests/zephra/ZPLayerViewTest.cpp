// tests/zephra/ZPLayerViewTest.cpp
// The layer batch: how quads are grouped into draw calls, where their edges fall, and what each
// layer's opacity and visibility draw.
#include "ZPLayerTestSupport.h"
#include "support/Golden.h"

#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"

#include <vector>

namespace zptest {
namespace {

// One row of the grouping table: how many quads one batch receives, how many distinct textures
// they cycle through, and how many draw calls the batch must issue for them.
struct GroupingCase {
    int Quads;
    int Textures; // quads take them in turn
    int Draws;
};

// The rows pin two limits from both sides. 999 quads on one texture fit one draw call, but 1000
// need a second. 16 quads on 16 textures fit one call, but a 17th texture forces a flush.
TEST_F(LayerTest, BatchGroupsQuadsIntoDrawCalls) {
    const GroupingCase Cases[] = {
        {999, 1, 1},
        {1000, 1, 2},
        {16, 16, 1},
        {17, 17, 2},
    };
    for (const GroupingCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Quads << " quads on " << C.Textures << " textures");
        auto Root = MakeRoot(64, 64);
        TZPLayer* Layer = AddChild(Root.get(), 0, 0, 4, 4);
        std::vector<rtl::Owned<TDXMapTexture>> Textures;
        for (int I = 0; I < C.Textures; ++I)
            Textures.push_back(SolidTexture(4, 4, {0, 0, 255, 255}));
        AcquireLayerBatch();
        auto Target = MakeRenderTexture(64, 64);
        TZPLayerBatch* Batch = LayerBatch();
        Rendering(Target->GetRender(), [&] {
            Batch->SetRender(Target->GetRender());
            Batch->BeginRender();
            for (int I = 0; I < C.Quads; ++I)
                Batch->AddLayer(Layer, Textures[size_t(I % C.Textures)].get(), ZPRect(0, 0, 4, 4));
            Batch->EndRender();
            Batch->SetRender(nullptr);
        });
        EXPECT_EQ(Batch->GetFlushBufferCount(), C.Draws);
        // While the batch is acquired, the shared counter must agree with the batch's own count.
        EXPECT_EQ(LayerBatchFlushCount(), C.Draws);
        ExpectPixel(ReadAll(Target.get()), 64, 2, 2, {0, 0, 255, 255});
        // The batch is released in every pass, so once the loop ends no view holds it, and the
        // check below can expect -1.
        ReleaseLayerBatch();
    }
    EXPECT_EQ(LayerBatchFlushCount(), -1) << "no batch once no view holds it";
}

// A batch draws slot by slot: every quad must still sample its own texture, in the order added,
// across a flush and when a texture comes back after another one.
TEST_F(LayerTest, EveryQuadOfABatchShowsItsOwnTexture) {
    // Quad Q sits at column Q % 5 and row Q / 5, as an 8x8 square inset 2 px into a 12 px cell.
    // The 18 quads fill rows 0 to 3, so the lowest edge is 3 * 12 + 2 + 8 = 46, inside the 64 px
    // target.
    constexpr int Cell = 12, Columns = 5;
    std::vector<rtl::Owned<TDXMapTexture>> Textures;
    std::vector<TBgra> Colors;
    for (int I = 0; I < 17; ++I) {
        // Translucent (premultiplied), so a quad drawn twice or over red shows.
        Colors.push_back({I * 7, 200 - I * 7, (I * 37) % 200, 200});
        Textures.push_back(SolidTexture(4, 4, Colors.back()));
    }
    // 17 distinct textures fill the slots and flush once; the last quad brings back the first
    // texture, in a cell of its own.
    std::vector<int> Order(17);
    for (int I = 0; I < 17; ++I)
        Order[size_t(I)] = I;
    Order.push_back(0);
    auto Root = MakeRoot(64, 64);
    TZPLayer* Layer = AddChild(Root.get(), 0, 0, 64, 64);
    AcquireLayerBatch();
    auto Target = MakeRenderTexture(64, 64);
    TZPLayerBatch* Batch = LayerBatch();
    Rendering(Target->GetRender(), [&] {
        Target->GetRender()->Clear();
        Batch->SetRender(Target->GetRender());
        Batch->BeginRender();
        for (size_t Q = 0; Q < Order.size(); ++Q) {
            const int C = int(Q);
            // Cell 17, the returning texture 0, lands at column 2, row 3: rect (26, 38, 8, 8).
            Batch->AddLayer(Layer, Textures[size_t(Order[Q])].get(),
                            ZPRect(float(C % Columns * Cell + 2), float(C / Columns * Cell + 2), 8, 8));
        }
        Batch->EndRender();
        Batch->SetRender(nullptr);
    });
    // Textures 0 to 15 fill the first draw call, texture 16 forces the flush, and the second call
    // holds texture 16 and the returning texture 0.
    EXPECT_EQ(Batch->GetFlushBufferCount(), 2);
    const std::vector<uint8_t> Pixels = ReadAll(Target.get());
    for (size_t C = 0; C < Order.size(); ++C) {
        SCOPED_TRACE(testing::Message() << "cell " << C);
        // +6 is the middle of the 8x8 quad (2 px inset + 4). Cell 17 is sampled at (30, 42) and
        // must show Colors[0].
        ExpectPixel(Pixels, 64, int(C) % Columns * Cell + 6, int(C) / Columns * Cell + 6,
                    Colors[size_t(Order[C])]);
    }
    ReleaseLayerBatch();
}

// One edge check: the layer's left edge, the column sampled at row 25, and the pixel expected
// there.
struct EdgeCase {
    float Left;
    int X;
    TBgra Expected;
};

TEST_F(LayerTest, QuadEdgesFallOnThePixelsTheLayerCovers) {
    const TBgra Green{0, 255, 0, 255};
    const TBgra Untouched{0, 0, 0, 0};
    const TBgra Half{0, 128, 0, 128};
    const EdgeCase Cases[] = {
        {20, 20, Green}, {20, 29, Green}, {20, 19, Untouched}, {20, 30, Untouched},
        {20.5f, 20, Half}, {20.5f, 30, Half}, {20.5f, 25, Green},
    };
    auto Content = SolidImage(10, 10, Green);
    for (const EdgeCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "left " << C.Left << ", x " << C.X);
        auto Root = MakeRoot(64, 64);
        // The layer spans rows 20 to 29, so the sampled row 25 lies well inside it, and only the
        // horizontal edges are tested.
        AddChild(Root.get(), C.Left, 20, 10, 10)->SetContent(Content.get());
        const TRenderedTree Out = RenderTree(Root.get(), 64, 64);
        ExpectPixel(Out.Pixels, 64, C.X, 25, C.Expected);
    }
}

TEST_F(LayerTest, EachLayerDrawsWithItsOwnOpacityAndVisibility) {
    auto Content = SolidImage(10, 10, {255, 0, 0, 255});
    // The parent's opacity is not inherited.
    {
        auto Root = MakeRoot(64, 64);
        TZPLayer* Parent = AddChild(Root.get(), 0, 0, 64, 64);
        // Opacity is set inside a transaction opened with false, as AddChild does, so the values
        // are stored rather than animated.
        TZPTransaction::BeginUpdate(false);
        Parent->SetOpacity(0);
        TZPLayer* Child = AddChild(Parent, 20, 20, 10, 10);
        Child->SetContent(Content.get());
        Child->SetOpacity(0.5f);
        TZPTransaction::EndUpdate();
        // The content is opaque blue in BGRA. The child's 0.5 halves every component, and the
        // parent's opacity of 0 does not zero it.
        ExpectPixel(RenderTree(Root.get(), 64, 64).Pixels, 64, 25, 25, {128, 0, 0, 128});
    }
    // An invisible parent drops only its own quad.
    {
        auto Root = MakeRoot(64, 64);
        TZPLayer* Parent = AddChild(Root.get(), 0, 0, 64, 64);
        TZPTransaction::BeginUpdate(false);
        Parent->SetBackgroundColor(ZPColorF(0, 1, 0, 1));
        TZPTransaction::EndUpdate();
        AddChild(Parent, 20, 20, 10, 10)->SetContent(Content.get());
        // Before hiding, the parent's green background shows at (5, 5), away from the child. This
        // is the baseline for the cleared pixel expected after hiding.
        ExpectPixel(RenderTree(Root.get(), 64, 64).Pixels, 64, 5, 5, {0, 255, 0, 255});
        Parent->SetVisible(false);
        const TRenderedTree Out = RenderTree(Root.get(), 64, 64);
        // The hidden parent's background is gone at (5, 5), but its child's blue content still
        // draws.
        ExpectPixel(Out.Pixels, 64, 25, 25, {255, 0, 0, 255});
        ExpectPixel(Out.Pixels, 64, 5, 5, {0, 0, 0, 0});
    }
}

TEST_F(LayerTest, ChildrenDrawOverTheirParentAndEarlierSiblings) {
    auto Red = SolidImage(20, 20, {0, 0, 255, 255});
    auto Blue = SolidImage(20, 20, {255, 0, 0, 255});
    auto Root = MakeRoot(64, 64);
    TZPLayer* First = AddChild(Root.get(), 10, 10, 20, 20);
    First->SetContent(Red.get());
    TZPTransaction::BeginUpdate(false);
    // The grandchild sits at (10, 10) inside First, which sits at (10, 10) in the root, so its
    // green square covers root pixels 20 to 40.
    AddChild(First, 10, 10, 20, 20)->SetBackgroundColor(ZPColorF(0, 1, 0, 1)); // (20..40) of the root
    TZPTransaction::EndUpdate();
    // Added to the root after First, this blue layer covers 25 to 45 and must draw over First and
    // First's green child.
    AddChild(Root.get(), 25, 25, 20, 20)->SetContent(Blue.get());
    const TRenderedTree Out = RenderTree(Root.get(), 64, 64);
    // (15, 15) is covered only by First's red content, (22, 22) by the green child over it, and
    // (35, 35) by the blue sibling over both.
    ExpectPixel(Out.Pixels, 64, 15, 15, {0, 0, 255, 255});
    ExpectPixel(Out.Pixels, 64, 22, 22, {0, 255, 0, 255});
    ExpectPixel(Out.Pixels, 64, 35, 35, {255, 0, 0, 255});
    // The red content, the green background and the blue content all go out in one draw call.
    EXPECT_EQ(Out.Flushes, 1);
}

// Callback for the drawn layer: it fills an ellipse inset 4 px on each side of the given rect, so
// a 60x60 layer gets a 52x52 disc.
class TDiscDrawer : public rtl::TObject {
public:
    void Draw(gdip::TGPGraphics* AGraphics, const TZPRect& ARect) {
        gdip::TGPSolidBrush Brush(0xC0FFA000);
        AGraphics->FillEllipse(&Brush, ARect.X + 4, ARect.Y + 4, ARect.Width - 8, ARect.Height - 8);
    }
};

// One picture of what the layer tree does: an X-turned child under perspective at half opacity,
// three content placements, a drawn layer, a shadow and a background colour.
TEST_F(LayerTest, SceneMatchesItsGolden) {
    auto Wide = SolidImage(60, 30, {40, 160, 40, 255});
    auto Small = SolidImage(24, 24, {200, 60, 20, 255});
    TDiscDrawer Disc;
    auto Root = MakeRoot(240, 160);
    // Perspective on the root's sublayers makes the X rotation of the Turned child show
    // foreshortening in the picture.
    Root->SetLayersTransform(CreatePerspectiveMatrix(1000));
    // One non-animated transaction around all the setters, so every property holds its final value
    // when the tree is rendered.
    TZPTransaction::BeginUpdate(false);
    TZPLayer* Turned = AddChild(Root.get(), 20, 20, 90, 60);
    Turned->SetBackgroundColor(ZPColorF(0.2f, 0.3f, 0.9f, 1));
    Turned->SetContent(Small.get());
    Turned->SetXRotationAngle(40);
    Turned->SetOpacity(0.5f);
    TZPLayer* Fit = AddChild(Root.get(), 130, 20, 90, 60);
    Fit->SetBackgroundColor(ZPColorF(0.9f, 0.9f, 0.9f, 1));
    Fit->SetContent(Wide.get());
    Fit->SetContentMode(TZPContentMode::cmAspectFit);
    TZPLayer* Corner = AddChild(Root.get(), 20, 95, 90, 50);
    Corner->SetContent(Small.get());
    Corner->SetContentMode(TZPContentMode::cmBottomRight);
    Corner->SetBackgroundColor(ZPColorF(1, 1, 0, 0.5f));
    TZPLayer* Drawn = AddChild(Root.get(), 140, 90, 60, 60);
    Drawn->SetOnDrawLayer(TDrawLayerEvent::Make<&TDiscDrawer::Draw>(&Disc));
    Drawn->SetShowShadow(true);
    TZPTransaction::EndUpdate();
    // The target has the root's size, so layer coordinates map one to one onto the pixels of the
    // golden picture.
    const TRenderedTree Out = RenderTree(Root.get(), 240, 160);
    const auto Bitmap = ToBitmap(Out.Pixels, 240, 160);
    EXPECT_TRUE(testsupport::MatchesGolden(Bitmap.get(), "layer-scene.png", {1, 0.002}));
}

} // namespace
} // namespace zptest

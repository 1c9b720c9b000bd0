// tests/zephra/ZPImageViewTest.cpp
// The image view on a headless form: where each content mode puts the picture over each
// background, the setters' limits and animation, shadow, grabs, streaming, and the collection
// items with their sizes, fallbacks and lifetimes.
#include "ZPLayerTestSupport.h"
#include "platform/vcl/VclTestSupport.h"

#include "platform/d3d10/Testing.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/ImageCollection.h"
#include "zephra/ZPControls.h"
#include "zephra/ZPImageView.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;

struct TRgb {
    int R, G, B;
};

std::ostream& operator<<(std::ostream& S, const TRgb& C) {
    return S << "(" << C.R << ", " << C.G << ", " << C.B << ")";
}

// Passes only when every channel is within ATolerance (default 2) of the expected one, so {0, 254,
// 1} matches {0, 255, 0}. It is a single EXPECT_TRUE so that a failure prints both colours
// together.
void ExpectRgb(const TRgb& Actual, const TRgb& Expected, int ATolerance = 2) {
    EXPECT_TRUE(std::abs(Actual.R - Expected.R) <= ATolerance && std::abs(Actual.G - Expected.G) <= ATolerance &&
                std::abs(Actual.B - Expected.B) <= ATolerance)
        << "got " << Actual << ", expected " << Expected;
}

// This is the fill colour that MakeView gives every view, so it is what a solid background reads
// as.
constexpr TRgb Blue{0, 0, 255};

// The checkerboard the view lays under the picture: white where the 10-pixel cell's column and
// row add up even, 214 grey where odd.
TRgb Checker(int X, int Y) {
    // Works in view coordinates, which match frame coordinates because the view sits at (0, 0).
    // For example, (30, 75) gives 3 + 7 = 10, which is even, so white; (15, 5) gives 1 + 0 = 1,
    // which is odd, so grey.
    return (X / 10 + Y / 10) % 2 == 0 ? TRgb{255, 255, 255} : TRgb{214, 214, 214};
}

// A premultiplied colour of alpha 128 laid over ABackground.
TRgb HalfOver(TRgb ASource, TRgb ABackground) {
    // Adds the background scaled by 127/255 and rounded, since alpha 128 leaves 127/255 of it
    // uncovered. A background channel of 255 gives (32385 + 127) / 255 = 127, so half red (128, 0,
    // 0) over Blue yields (128, 0, 127). A grey 214 gives 107.
    auto Mix = [](int S, int B) { return S + (B * 127 + 127) / 255; };
    return {Mix(ASource.R, ABackground.R), Mix(ASource.G, ABackground.G), Mix(ASource.B, ABackground.B)};
}

// 80 x 40: the left half opaque green, the right half red at alpha 128.
std::unique_ptr<vcl::TPngImage> TwoHalves() {
    auto Png = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, 80, 40);
    for (int Y = 0; Y < 40; ++Y) {
        // Colour rows hold three bytes per pixel in B, G, R order; alpha lives in its own row of
        // one byte per pixel.
        uint8_t* Bgr = Png->Scanline(Y);
        uint8_t* Alpha = Png->AlphaScanline(Y);
        for (int X = 0; X < 80; ++X) {
            const bool Left = X < 40;
            Bgr[X * 3 + 0] = 0;
            Bgr[X * 3 + 1] = Left ? 255 : 0;
            Bgr[X * 3 + 2] = Left ? 0 : 255;
            // Colour is straight here. Red 255 at alpha 128 is therefore what the tests expect
            // back as the premultiplied (128, 0, 0).
            Alpha[X] = Left ? 255 : 128;
        }
    }
    return Png;
}

// One colour (straight), AAlpha throughout.
std::unique_ptr<vcl::TPngImage> SolidPng(int AWidth, int AHeight, TRgb AColor, uint8_t AAlpha) {
    auto Png = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, AWidth, AHeight);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            // The bytes are written in B, G, R order to match the scanline layout, so AColor's
            // fields are stored reversed.
            uint8_t* P = Png->Scanline(Y) + X * 3;
            P[0] = uint8_t(AColor.B);
            P[1] = uint8_t(AColor.G);
            P[2] = uint8_t(AColor.R);
            Png->AlphaScanline(Y)[X] = AAlpha;
        }
    return Png;
}

// A collection that counts how often an item is drawn: every draw is one reload of the view.
class TCountingCollection : public vcl::TImageCollection {
    RTL_CLASS(TCountingCollection, vcl::TImageCollection)
public:
    // Every instance starts with one item at index 0: a 32 x 32 red square at alpha 128.
    explicit TCountingCollection(rtl::TComponent* AOwner) : vcl::TImageCollection(AOwner) {
        Add("Half red", SolidPng(32, 32, {255, 0, 0}, 128).get());
    }
    // Counts the call before delegating. Draws counts per instance; Total, when set, is a counter
    // shared from outside.
    void Draw(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int AIndex, bool AProportional) override {
        ++Draws;
        if (Total)
            ++*Total;
        inherited::Draw(ACanvas, ARect, AIndex, AProportional);
    }
    int Draws = 0;
    int* Total = nullptr; // outlives the collection
};

RTL_DESCRIBE(TCountingCollection, B) {}

// ChangeScale is protected: the form scaling path is what calls it.
class TScalableImageView : public TZPImageView {
    RTL_CLASS(TScalableImageView, TZPImageView)
public:
    explicit TScalableImageView(rtl::TComponent* AOwner) : TZPImageView(AOwner) {}
    using TZPImageView::ChangeScale;
};

RTL_DESCRIBE(TScalableImageView, B) {}

// Each test starts with a shown 320 x 240 form holding a 200 x 150 view at the origin, filled blue
// and showing the two-halves picture.
class ImageView : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        ResetGpu();
        Form = Make<vcltest::TPlainForm>(nullptr);
        Form->SetBounds(0, 0, 320, 240);
        Form->Show();
        MakeView();
    }
    void TearDown() override {
        // Form is null when a test has freed the form itself and cleared the pointer, as
        // FreeingTheFormReloadsNothing does.
        if (Form)
            Form->Free();
        // The pump runs before the surface provider is cleared, so whatever freeing the form left
        // queued is handled while the provider is still set.
        Pump();
        d3d::SetSurfaceProvider(nullptr);
        LayerTest::TearDown();
    }
    // A fresh 200 x 150 view in place of the current one, showing the two-halves picture unless
    // told otherwise.
    void MakeView(bool APicture = true, bool ADesigning = false) {
        // The form also owns the old view, so freeing it here keeps just one view on the form.
        if (View)
            View->Free();
        View = Make<TScalableImageView>(Form);
        // Designing mode is set before the bounds, parent and picture, so those steps already run
        // on a designing view.
        if (ADesigning)
            View->SetDesigning(true);
        View->SetBounds(0, 0, 200, 150);
        View->SetFillColor(vcl::clBlue);
        View->SetParent(Form);
        if (APicture)
            View->GetPicture()->SetGraphic(TwoHalves().get());
        // The pump lets the view finish its setup before the test reads anything.
        Pump();
    }
    // Paints a frame now and reads it back.
    void Frame() {
        // Repainting first makes the read-back reflect the settings changed since the last frame.
        View->Repaint();
        TDXRenderWindow* Window = View->GetRenderWnd();
        ASSERT_NE(Window, nullptr);
        FrameWidth = Window->GetWidth();
        // Four bytes per pixel: a 200 x 150 window needs 120000 bytes.
        Pixels.assign(size_t(FrameWidth) * size_t(Window->GetHeight()) * 4, 0);
        Window->ReadPixels(Pixels.data(), vcl::Rect(0, 0, FrameWidth, Window->GetHeight()), false);
    }
    TRgb At(int X, int Y) const {
        // The read-back is BGRA; the channels are swapped here into TRgb order.
        const TBgra P = PixelAt(Pixels, FrameWidth, X, Y);
        return {P[2], P[1], P[0]};
    }
    // Each step advances animations by 1/32 s, so nine steps are 0.28125 s. The tests use that to
    // run the view's tweens to their end.
    void Steps(int N) {
        for (int I = 0; I < N; ++I)
            Step(1.0 / 32);
    }

    vcltest::TPlainForm* Form = nullptr;
    TScalableImageView* View = nullptr;
    std::vector<uint8_t> Pixels;
    int FrameWidth = 0;
};

// ---- Placement over the backgrounds -------------------------------------------------------------

struct TPoint2 {
    int X, Y;
};

// Left should show the opaque green half, Right the half-red half, and each Background point only
// the background.
struct ModeCase {
    TZPContentMode Mode;
    TPoint2 Left, Right;
    std::vector<TPoint2> Background;
};

TEST_F(ImageView, EachModePlacesThePictureOverEachBackgroundWithAndWithoutAFilter) {
    // The 80 x 40 picture in the 200 x 150 view. Centre: x 60..140, y 55..95, with the halves
    // meeting at x 100. Fit: scale min(2.5, 3.75) = 2.5 gives 200 x 100 at y 25..125. Fill: scale
    // 3.75 gives 300 x 150 at x -50..250, so the halves meet at x 100 and no background is left.
    const ModeCase Cases[] = {
        {TZPContentMode::cmCenter, {80, 75}, {120, 75}, {{30, 75}, {15, 5}}},
        {TZPContentMode::cmAspectFit, {50, 75}, {150, 75}, {{100, 10}, {100, 140}}},
        {TZPContentMode::cmAspectFill, {10, 10}, {190, 140}, {}},
    };
    // Twelve combinations run on the same view, each setting all three properties, so no earlier
    // combination carries over.
    for (const ModeCase& C : Cases)
        for (TZPBackgroundMode Background : {TZPBackgroundMode::bmSolidColor, TZPBackgroundMode::bmCheckerboard})
            for (bool Invert : {false, true}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(C.Mode) << ", background " << int(Background)
                                                << (Invert ? ", inverted" : ""));
                View->SetContentMode(C.Mode);
                View->SetBackgroundMode(Background);
                // The expectations treat inversion as alpha minus channel: opaque green becomes
                // magenta, and premultiplied (128, 0, 0) at alpha 128 becomes (0, 128, 128).
                View->SetContentFilter(Invert ? TZPFilter::CreateWithName("ColorInvert").release() : nullptr);
                Frame();
                auto Bg = [&](TPoint2 P) { return Background == TZPBackgroundMode::bmSolidColor ? Blue : Checker(P.X, P.Y); };
                ExpectRgb(At(C.Left.X, C.Left.Y), Invert ? TRgb{255, 0, 255} : TRgb{0, 255, 0});
                // Over the solid fill this is HalfOver((128, 0, 0), Blue) = (128, 0, 127). Over
                // the checkerboard it depends on the cell under Right.
                ExpectRgb(At(C.Right.X, C.Right.Y),
                          HalfOver(Invert ? TRgb{0, 128, 128} : TRgb{128, 0, 0}, Bg(C.Right)));
                for (TPoint2 P : C.Background)
                    ExpectRgb(At(P.X, P.Y), Bg(P));
            }
}

TEST_F(ImageView, ACheckerboardFollowsTheViewsSize) {
    View->SetBackgroundMode(TZPBackgroundMode::bmCheckerboard);
    View->SetBounds(0, 0, 300, 200);
    Pump();
    // The checkerboard is a content filter on the view's layer; its InputRect must follow the new
    // 300 x 200 bounds.
    TZPFilter* Filter = View->GetLayer()->GetContentFilter();
    ASSERT_NE(Filter, nullptr);
    const TZPRect R = Filter->GetValue("InputRect").AsRect();
    EXPECT_EQ(R.X, 0);
    EXPECT_EQ(R.Y, 0);
    EXPECT_EQ(R.Width, 300);
    EXPECT_EQ(R.Height, 200);
    Frame();
    // (295, 195) gives 29 + 19 = 48, which is even, so white. The checkerboard reaches the new
    // corner.
    ExpectRgb(At(295, 195), {255, 255, 255});
    View->SetBackgroundMode(TZPBackgroundMode::bmSolidColor);
    // Going back to the solid colour removes the filter altogether.
    EXPECT_EQ(View->GetLayer()->GetContentFilter(), nullptr);
}

// ---- Setters -------------------------------------------------------------------------------------

TEST_F(ImageView, ScaleIsKeptInRangeAndZoomsAboutTheCentre) {
    struct TCase {
        float Write, Stored;
    };
    // NaN is ignored: the value before it stays.
    for (const TCase& C : {TCase{20, 10}, TCase{0, 0.1f}, TCase{NAN, 0.1f}, TCase{0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "write " << C.Write);
        View->SetScale(C.Write);
        EXPECT_FLOAT_EQ(View->GetScale(), C.Stored);
    }
    // These steps let any tween started by the last write finish before the frame is read.
    Steps(9);
    Frame();
    // 40 x 20 centred: (80, 65)-(120, 85).
    ExpectRgb(At(90, 75), {0, 255, 0});
    // x = 70 is left of the scaled picture's 80, so it shows the fill.
    ExpectRgb(At(70, 75), Blue);
}

TEST_F(ImageView, RotationsShowAtOnceWhileDesigningOrNotAnimatableAndAnimateAtRunTime) {
    struct TCase {
        const char* Name;
        bool Designing, Animatable, Animates;
    };
    for (const TCase& C : {TCase{"designing", true, true, false}, TCase{"run time", false, true, true},
                           TCase{"not animatable", false, false, false}}) {
        SCOPED_TRACE(C.Name);
        // A fresh view per case: the designing flag can only be given when the view is made.
        MakeView(true, C.Designing);
        View->SetAnimatable(C.Animatable);
        View->SetYRotationAngle(60);
        Frame();
        // Turned by 60 degrees the picture spans about 80..120: x = 64 shows the background.
        ExpectRgb(At(64, 75), C.Animates ? TRgb{0, 255, 0} : Blue);
        // Exactly one tween is running in the animated case and none otherwise.
        EXPECT_EQ(Engine->Count(), C.Animates ? 1 : 0);
        Steps(9);
        Frame();
        ExpectRgb(At(64, 75), Blue);
        // Once the animation is over, the getter reports the angle that was written.
        EXPECT_FLOAT_EQ(View->GetYRotationAngle(), 60);
    }
}

TEST_F(ImageView, AnEmptyPictureFreesTheImageAndShowsTheBackground) {
    using d3d::seams::LiveObjects;
    using d3d::seams::ObjectKind;
    MakeView(false);
    Frame();
    // The baseline is taken after a frame with no picture, so it already includes the textures an
    // empty view keeps.
    const size_t Baseline = LiveObjects(ObjectKind::Texture2D);
    // A second round checks that loading after a release makes textures again and releases them
    // all again.
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(testing::Message() << "round " << Round);
        View->GetPicture()->SetGraphic(TwoHalves().get());
        Frame();
        ExpectRgb(At(80, 75), {0, 255, 0});
        EXPECT_GT(LiveObjects(ObjectKind::Texture2D), Baseline);
        // An empty picture given through SetPicture is what clears the image, as the next two
        // checks show.
        vcl::TPicture Empty;
        View->SetPicture(&Empty);
        EXPECT_EQ(View->GetImage(), nullptr);
        EXPECT_EQ(View->GetImageLayer()->GetContent(), nullptr);
        Frame();
        ExpectRgb(At(80, 75), Blue);
        // Both the picture's texture and the image layer's compose target go.
        EXPECT_EQ(LiveObjects(ObjectKind::Texture2D), Baseline);
    }
}

TEST_F(ImageView, TheShadowFallsBelowThePicture) {
    View->SetShowShadow(true);
    Frame();
    // The picture ends at y 95. At y 97 the shadow darkens the fill's blue channel below 235; y
    // 115 is beyond its reach.
    EXPECT_LE(At(80, 97).B, 235);
    ExpectRgb(At(80, 115), Blue);
}

// ---- Grabs ---------------------------------------------------------------------------------------

TEST_F(ImageView, GrabsHoldThePictureWithoutTheBackground) {
    // The checkerboard is set so that leaving the background out of the grab is visible as alpha 0
    // at (30, 75).
    View->SetBackgroundMode(TZPBackgroundMode::bmCheckerboard);
    // The grab has the view's size, 200 x 150, not the form's.
    const std::unique_ptr<vcl::TBitmap> Bitmap = View->GrabToBitmap();
    ASSERT_EQ(Bitmap->GetWidth(), 200);
    ASSERT_EQ(Bitmap->GetHeight(), 150);
    auto Bgra = [&](vcl::TBitmap* B, int X, int Y) {
        const auto* P = static_cast<const uint8_t*>(B->ScanLine(Y)) + X * 4;
        return TBgra{P[0], P[1], P[2], P[3]};
    };
    auto Expect = [](TBgra Actual, TBgra Expected) {
        for (int C = 0; C < 4; ++C)
            EXPECT_NEAR(Actual[size_t(C)], Expected[size_t(C)], 2) << "channel " << C;
    };
    EXPECT_EQ(Bgra(Bitmap.get(), 30, 75)[3], 0);
    Expect(Bgra(Bitmap.get(), 80, 75), {0, 255, 0, 255});
    // The bitmap keeps premultiplied BGRA: half red reads (0, 0, 128, 128).
    Expect(Bgra(Bitmap.get(), 120, 75), {0, 0, 128, 128});

    const std::unique_ptr<vcl::TPngImage> Png = View->GrabToPngImage();
    ASSERT_EQ(Png->GetWidth(), 200);
    // The PNG grab holds straight colour: the same pixel reads full red, with alpha 128 kept in
    // the alpha row.
    EXPECT_EQ(Png->GetPixels(120, 75), vcl::TColor(0x0000FF));
    EXPECT_NEAR(Png->AlphaScanline(75)[120], 128, 2);

    View->SetShowShadow(true);
    // The shadow is part of the grab: below the picture's bottom edge at y 95, alpha is non-zero.
    EXPECT_GT(Bgra(View->GrabToBitmap().get(), 80, 97)[3], 0);
}

// ---- Streaming -----------------------------------------------------------------------------------

class TStreamedImageForm : public vcl::TForm {
    RTL_CLASS(TStreamedImageForm, vcl::TForm)
public:
    explicit TStreamedImageForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    TZPImageView* View = nullptr;
    TCountingCollection* Images = nullptr;
};

RTL_DESCRIBE(TStreamedImageForm, B) {
    // These field entries let the reader fill View and Images from the object names in the
    // streamed text.
    B.Field("View", &TStreamedImageForm::View).Field("Images", &TStreamedImageForm::Images);
}

TEST_F(ImageView, AStreamedViewLoadsItsItemOnceAndDoesNotAnimate) {
    // Registering the class lets the reader create TCountingCollection by name. It is unregistered
    // right after reading.
    rtl::RegisterClass(TCountingCollection::StaticClassInfo());
    vcltest::TOwned<TStreamedImageForm> Streamed(Make<TStreamedImageForm>(nullptr));
    // The view refers to Images, which the text declares after it; the reader still resolves the
    // reference. Scale and RotationAngle are streamed values, not animated writes.
    vcl::ReadComponentFromText("TSTREAMEDIMAGEFORM", R"(object F: TStreamedImageForm
  BorderStyle = bsNone
  object View: TZPImageView
    Left = 0
    Top = 0
    Width = 200
    Height = 150
    ImageCollection = Images
    ImageIndex = 0
    Scale = 2
    RotationAngle = 30
  end
  object Images: TCountingCollection
  end
end
)",
                               Streamed.get());
    rtl::UnRegisterClass(TCountingCollection::StaticClassInfo());
    ASSERT_NE(Streamed->View, nullptr);
    ASSERT_NE(Streamed->Images, nullptr);
    EXPECT_EQ(Streamed->View->GetImageCollection(), Streamed->Images);
    // Although several properties that affect the item are read, the item is drawn just once.
    EXPECT_EQ(Streamed->Images->Draws, 1);
    // Streamed values take effect at once, so no tween is left running.
    EXPECT_EQ(Engine->Count(), 0);
    EXPECT_FLOAT_EQ(Streamed->View->GetScale(), 2);
    // The streamed angle lands on the image layer.
    EXPECT_FLOAT_EQ(Streamed->View->GetImageLayer()->GetRotationAngle(), 30);
    ASSERT_NE(Streamed->View->GetImage(), nullptr);
    // With no size streamed, the item is drawn 200 wide, the same default the collection tests
    // see.
    EXPECT_EQ(Streamed->View->GetImage()->GetExtent().Width, 200);
}

// ---- On a page of a page view ---------------------------------------------------------------------

// A form that builds its pages in code: adding the second page flips to it (transitions are on by
// default) before the form has ever been shown, and the capture gives the pages their windows. The
// image view is parented before it is sized, as code often does.
class TPagesInCodeForm : public vcltest::TPlainForm {
    RTL_CLASS(TPagesInCodeForm, vcltest::TPlainForm)
public:
    TPagesInCodeForm(rtl::TComponent* AOwner, bool AViewBeforeFlip) : vcltest::TPlainForm(AOwner) {
        SetBounds(0, 0, 320, 240);
        Pages = Make<TZPPageView>(this);
        Pages->SetParent(this);
        Pages->SetAlign(vcl::alClient);
        // Page 0 comes first; page 1 is added in one of the two ways below, and adding it is what
        // flips to it.
        Pages->GetPages()->Add();
        if (AViewBeforeFlip) {
            // In this case the view is made on page 0 and then moved onto page 1 as that page is
            // created.
            MakeView(Pages->GetPages()->Items(0)->GetPage());
            View->SetParent(Pages->GetPages()->Add()->GetPage());
        } else {
            // In this case page 1 exists before the view is made on it.
            Pages->GetPages()->Add();
            MakeView(Pages->GetPages()->Items(1)->GetPage());
        }
    }
    TZPPageView* Pages = nullptr;
    TZPImageView* View = nullptr;

private:
    void MakeView(TZPPageViewPage* APage) {
        View = Make<TZPImageView>(this);
        View->SetParent(APage);
        View->SetBounds(20, 20, 200, 150);
        View->SetFillColor(vcl::clBlue);
        // An opaque green picture of the view's own size, so every checked point inside the view
        // reads pure green.
        View->GetPicture()->SetGraphic(SolidPng(200, 150, {0, 255, 0}, 255).get());
    }
};

RTL_DESCRIBE(TPagesInCodeForm, B) {}

TEST_F(ImageView, OnAPageAddedInCodeItShowsItsPictureAtStartAndAfterFlips) {
    // Both construction orders run; each builds, shows and frees its own form.
    for (const bool ViewBeforeFlip : {false, true}) {
        SCOPED_TRACE(ViewBeforeFlip ? "view made before the flip" : "view made after the flip");
        // rtl::Create passes the extra constructor argument, which Make is not given anywhere
        // here.
        vcltest::TOwned<TPagesInCodeForm> Paged(rtl::Create<TPagesInCodeForm>(nullptr, ViewBeforeFlip));
        const auto Settle = [&] {
            // 128 steps of 1/32 s are four seconds of animation time, enough for any page
            // transition to finish before the pump.
            for (int I = 0; I < 4 * 32; ++I)
                Step(1.0 / 32);
            Pump();
        };
        const auto PictureShows = [&](const char* AWhen) {
            SCOPED_TRACE(AWhen);
            // Page 1 must be current whenever the picture is checked.
            ASSERT_EQ(Paged->Pages->GetPageIndex(), 1);
            const win::TPixelImage Shot = vcltest::GrabWindow(Paged->GetHandle());
            // The view covers 20..220 by 20..170 on the page. These points sit near its top-left
            // corner, its centre and its bottom-right corner.
            for (const TPoint2 P : {TPoint2{30, 30}, TPoint2{120, 95}, TPoint2{210, 160}})
                EXPECT_EQ(Shot.Rgb(P.X, P.Y), 0x00FF00u) << "at " << P.X << ", " << P.Y;
        };
        Paged->Show();
        Pump();
        Settle();
        PictureShows("start");
        // Two round trips to page 0 and back. The second catches a view that shows only after its
        // first return.
        for (const int Flip : {1, 2}) {
            Paged->Pages->SetPageIndex(0);
            Settle();
            Paged->Pages->SetPageIndex(1);
            Settle();
            PictureShows(Flip == 1 ? "first flip" : "second flip");
        }
    }
}

// ---- Collection items ----------------------------------------------------------------------------

class ImageViewCollection : public ImageView {
protected:
    void SetUp() override {
        ImageView::SetUp();
        // The collection is owned by the form and created after the view, with its one half-red
        // item.
        Images = Make<TCountingCollection>(Form);
    }
    // The view's image, read back as BGRA rows.
    std::vector<uint8_t> ImageBits() {
        TZPImage* Image = View->GetImage();
        // Four bytes per pixel of the image's own extent.
        std::vector<uint8_t> Bits(size_t(Image->GetExtent().Width * Image->GetExtent().Height) * 4);
        Image->ReadBits(Bits.data(), pfBGRA);
        return Bits;
    }
    TCountingCollection* Images = nullptr;
};

TEST_F(ImageViewCollection, AnItemIsDrawnAtTheAskedSizeKeepingPremultipliedColour) {
    // The setters are used with their names as they stand.
    View->SetImageCollecitonWidth(64);
    View->SetImageCollecitonHeight(64);
    View->SetImageCollection(Images);
    View->SetImageIndex(0);
    ASSERT_NE(View->GetImage(), nullptr);
    EXPECT_EQ(View->GetImage()->GetExtent().Width, 64);
    EXPECT_EQ(View->GetImage()->GetExtent().Height, 64);
    // The centre of the 64 x 64 item keeps the premultiplied half red, (0, 0, 128, 128) in BGRA.
    ExpectPixel(ImageBits(), 64, 32, 32, {0, 0, 128, 128}, 2);
}

TEST_F(ImageViewCollection, AWideItemIsFittedCentredOrStretched) {
    Images->Clear();
    // Only this 32 x 16 item remains, at index 0.
    Images->Add("wide", SolidPng(32, 16, {255, 0, 0}, 128).get());
    View->SetImageCollecitonWidth(64);
    View->SetImageCollecitonHeight(64);
    View->SetImageCollection(Images);
    View->SetImageIndex(0);
    struct TCase {
        bool Proportional;
        int Row;
        int Alpha;
    };
    // Fitted proportionally into 64 x 64, the item scales by 2 to 64 x 32, centred on rows 16..47,
    // so rows 15 and 48 are empty. Stretched, it covers rows 0..63.
    for (const TCase& C : {TCase{true, 15, 0}, TCase{true, 16, 128}, TCase{true, 47, 128}, TCase{true, 48, 0},
                           TCase{false, 0, 128}, TCase{false, 63, 128}}) {
        SCOPED_TRACE(testing::Message() << (C.Proportional ? "proportional" : "stretched") << ", row " << C.Row);
        View->SetImageCollecitonProportional(C.Proportional);
        // The image is read after each setter call, so every case sees the item redrawn for its
        // own proportional flag.
        EXPECT_NEAR(PixelAt(ImageBits(), 64, 32, C.Row)[3], C.Alpha, 2);
    }
}

TEST_F(ImageViewCollection, IndexesOutsideFallBackToThePictureAndSizesMustBePositive) {
    View->SetImageCollection(Images);
    struct TCase {
        int Index;
        float Width; // of the image shown: 80 is the picture, 200 the item
    };
    // There is only one item: 5 and -1 fall back to the 80-wide picture, while index 0 shows the
    // 200-wide item.
    for (const TCase& C : {TCase{5, 80}, TCase{-1, 80}, TCase{0, 200}}) {
        SCOPED_TRACE(testing::Message() << "index " << C.Index);
        View->SetImageIndex(C.Index);
        ASSERT_NE(View->GetImage(), nullptr);
        EXPECT_EQ(View->GetImage()->GetExtent().Width, C.Width);
    }
    for (int Width : {0, -5}) {
        // Zero and negative widths are ignored, and the earlier 200 stays.
        View->SetImageCollecitonWidth(Width);
        EXPECT_EQ(View->GetImageCollecitonWidth(), 200);
    }
    const int Before = Images->Draws;
    // Writing the same width twice redraws only once.
    View->SetImageCollecitonWidth(64);
    View->SetImageCollecitonWidth(64);
    EXPECT_EQ(Images->Draws, Before + 1);
}

TEST_F(ImageViewCollection, ACollectionFreedElsewhereIsForgotten) {
    auto* Other = Make<rtl::TComponent>(nullptr);
    // Owned by another component, so it is freed outside the view's form.
    auto* Elsewhere = Make<TCountingCollection>(Other);
    View->SetImageCollection(Elsewhere);
    View->SetImageIndex(0);
    EXPECT_EQ(View->GetImage()->GetExtent().Width, 200);
    // Freeing the owner frees the collection. The view drops its reference and falls back to the
    // picture, 80 wide.
    Other->Free();
    EXPECT_EQ(View->GetImageCollection(), nullptr);
    ASSERT_NE(View->GetImage(), nullptr);
    EXPECT_EQ(View->GetImage()->GetExtent().Width, 80);
    Frame();
    // The frame shows the picture's green half again, not a stale item.
    ExpectRgb(At(80, 75), {0, 255, 0});
}

TEST_F(ImageViewCollection, ADpiChangeScalesTheItemsAndTheShadowOnlyWhenAsked) {
    struct TCase {
        int M, D;
        bool Scaled;
        float Size, Shadow;
    };
    // 144/96 is 1.5, so a scaled item grows from 200 to 300 and the shadow radius from 3 to 4.5.
    // Unscaled, both stay as they are. A zero on either side of the ratio changes nothing.
    for (const TCase& C : {TCase{144, 96, true, 300, 4.5f}, TCase{144, 96, false, 200, 3},
                           TCase{0, 96, true, 200, 3}, TCase{144, 0, true, 200, 3}}) {
        SCOPED_TRACE(testing::Message() << C.M << "/" << C.D << (C.Scaled ? " scaled" : ""));
        // A fresh view per case, so one case's scaling does not build on another's.
        MakeView();
        View->SetImageCollection(Images);
        View->SetImageIndex(0);
        View->SetImageCollectionScaled(C.Scaled);
        View->ChangeScale(C.M, C.D, true);
        EXPECT_EQ(View->GetImageCollecitonWidth(), int(C.Size));
        EXPECT_EQ(View->GetImage()->GetExtent().Width, C.Size);
        EXPECT_EQ(View->GetImage()->GetExtent().Height, C.Size);
        EXPECT_FLOAT_EQ(View->GetShadowRadius(), C.Shadow);
    }
}

// Made after the view, the collection goes first, while the view is already being destroyed: the
// view must neither reload (making textures) nor touch the kit, which may be shut down by then.
TEST_F(ImageViewCollection, FreeingTheFormReloadsNothing) {
    // This local counter outlives the collection, so draws can still be counted after the form is
    // freed.
    int Draws = 0;
    auto* Later = Make<TCountingCollection>(Form);
    // Later is created after the view, and with the form as owner.
    Later->Total = &Draws;
    View->SetImageCollection(Later);
    View->SetImageIndex(0);
    // Selecting the item draws it exactly once.
    ASSERT_EQ(Draws, 1);
    Form->Free();
    // Both pointers are cleared so that TearDown neither frees the form again nor touches the
    // freed view.
    Form = nullptr;
    View = nullptr;
    EXPECT_EQ(Draws, 1);
}

TEST_F(ImageViewCollection, FreeingTheFormAfterTheKitsShutDownEndsCleanly) {
    // The threadsafe style runs the death test by re-running the test binary in a child process,
    // instead of forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child shuts the kit's units down, then frees the form. Exiting with code 0 means the
    // teardown did not crash; the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            auto* Later = Make<TCountingCollection>(Form);
            View->SetImageCollection(Later);
            View->SetImageIndex(0);
            rtl::FinalizeUnits();
            Form->Free();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

// tests/zephra/ZPDXViewTest.cpp
// The Direct3D view on a headless form: when it renders, what it clears to, what it captures behind
// itself, how it is captured into bitmaps; and the kit's style colour helpers.
#include "ZPGpuTestSupport.h"
#include "platform/vcl/VclTestSupport.h"
#include "support/Golden.h"
#include "support/Pixels.h"

#include "platform/d3d10/SurfaceProvider.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Styles.h"
#include "platform/win/GpuSurfaces.h"
#include "platform/win/Timers.h"
#include "zephra/ZPDXView.h"

namespace {

using namespace zptest;
using vcltest::Make;
using vcltest::Pump;
using vcltest::TOwned;

// Counts the frames it is asked to draw; optionally raises or draws a mark.
class TRenderProbe {
public:
    // Increments Calls before anything else, so a raising frame is still counted. It throws before
    // composing, so a raising frame draws no mark. The mark is drawn only when a texture is set,
    // at MarkRect.
    void Rendered(TDXRenderHelper* ARender) {
        ++Calls;
        if (Raise)
            throw rtl::Exception("render failed");
        if (Mark)
            ARender->ComposeRect(MarkRect, Mark.get());
    }
    // Binds Rendered to this instance, so the probe has to outlive every render of a view that
    // holds the event.
    TOnRenderEvent Event() { return TOnRenderEvent::Make<&TRenderProbe::Rendered>(this); }

    int Calls = 0;
    bool Raise = false;
    rtl::Owned<TDXMapTexture> Mark;
    TZPRect MarkRect;
};

// Packs a BGRA pixel as 0xRRGGBB and drops alpha: bytes {0, 0, 255, 255} give 0xFF0000.
uint32_t RgbOf(const TBgra& P) {
    return uint32_t(P[2]) << 16 | uint32_t(P[1]) << 8 | uint32_t(P[0]);
}

// The view's back buffer, read back.
std::vector<uint8_t> BackBuffer(TZPCustomDXView* AView) {
    TDXRenderWindow* Window = AView->GetRenderWnd();
    // Four bytes per pixel, with the product taken in size_t rather than int.
    std::vector<uint8_t> Bytes(size_t(Window->GetWidth()) * size_t(Window->GetHeight()) * 4);
    Window->ReadPixels(Bytes.data(), vcl::Rect(0, 0, Window->GetWidth(), Window->GetHeight()), false);
    return Bytes;
}

uint32_t BackBufferRgb(TZPCustomDXView* AView, int X, int Y) {
    // Reads the whole back buffer for one pixel and uses the window width as the row length. It is
    // kept for the few spot checks the tests make.
    return RgbOf(PixelAt(BackBuffer(AView), AView->GetRenderWnd()->GetWidth(), X, Y));
}

class DXView : public testing::Test {
protected:
    void SetUp() override {
        // Seam state is reset before the form exists, so nothing an earlier test set up carries
        // into this one.
        ResetSeams();
        // The provider is installed before any view makes its render window. TearDown removes it
        // only after the form and its views are freed.
        d3d::SetSurfaceProvider(&win::GetGpuSurfaceProvider());
        Form = Make<vcltest::TPlainForm>(nullptr);
        // The white form background differs from every colour the views are expected to show.
        Form->SetColor(vcl::clWhite);
    }
    void TearDown() override {
        // Views are made with the form as owner, whatever their parent, so this frees them too.
        // The style is reset here because some tests switch to Dark.
        Form->Free();
        vcl::TStyleManager::SetStyle("Windows");
        d3d::SetSurfaceProvider(nullptr);
    }

    TZPDXView* AddView(vcl::TWinControl* AParent, int ALeft, int ATop, int AWidth, int AHeight) {
        // Owned by the form even when AParent is another control, which is why TearDown's single
        // Free is enough.
        auto* View = Make<TZPDXView>(Form);
        View->SetBounds(ALeft, ATop, AWidth, AHeight);
        View->SetParent(AParent);
        return View;
    }
    void ShowForm() {
        Form->Show();
        // The message pump is what lets the view paint before any pixel is read.
        Pump();
    }
    // Captures the whole form each call, so the coordinates are form coordinates: a view pixel (x,
    // y) is at its Left + x, Top + y.
    uint32_t ScreenRgb(int X, int Y) { return vcltest::GrabWindow(Form->Handle()).Rgb(X, Y); }

    vcltest::TPlainForm* Form = nullptr;
};

// A zero-width view gets a handle but no render window. A later resize alone does not make one;
// only a new window at a real size does.
TEST_F(DXView, AViewMadeWithoutSizeRendersOnceItsWindowIsMadeAgainAtASize) {
    TRenderProbe Probe;
    TZPDXView* View = AddView(Form, 10, 10, 0, 30);
    View->OnRender = Probe.Event();
    View->SetFillColor(vcl::clRed);
    ShowForm();
    ASSERT_TRUE(View->HandleAllocated());
    EXPECT_EQ(View->GetRenderWnd(), nullptr);

    View->SetBounds(10, 10, 40, 30);
    Pump();
    EXPECT_EQ(View->GetRenderWnd(), nullptr);
    EXPECT_EQ(Probe.Calls, 0);

    View->RecreateWnd();
    Pump();
    ASSERT_NE(View->GetRenderWnd(), nullptr);
    EXPECT_GT(Probe.Calls, 0);
    // (49, 39) is the bottom-right pixel of the 40 x 30 view at (10, 10), so the red frame covers
    // the full new size.
    EXPECT_EQ(ScreenRgb(10 + 39, 10 + 29), 0xFF0000u);
}

// Its own device context, clipped by its siblings, and never erased: the frame covers it all.
TEST_F(DXView, KeepsItsOwnDeviceContextAndIsNeverErased) {
    TZPDXView* View = AddView(Form, 0, 0, 40, 30);
    ShowForm();
    const win::HWND Wnd = View->Handle();
    EXPECT_EQ(win::GetWindowLong(Wnd, win::GWL_STYLE) & (win::WS_CHILD | win::WS_CLIPSIBLINGS),
              win::LONG(win::WS_CHILD | win::WS_CLIPSIBLINGS));
    EXPECT_TRUE(win::GetClassLongPtr(Wnd, win::GCL_STYLE) & win::CS_OWNDC);
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(40, 30);
    // Returning 1 reports the background as handled, so no erase is painted under the frame. The
    // black, untouched bitmap shows the view draws nothing into the DC it is handed.
    EXPECT_EQ(
        View->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Bitmap.GetCanvas()->GetHandle()), 0),
        1);
    EXPECT_EQ(vcltest::BitmapRgb(&Bitmap, 20, 15), 0u) << "nothing erased";
}

TEST_F(DXView, ClearsToItsFillColourThroughTheActiveStyle) {
    TZPDXView* View = AddView(Form, 10, 20, 40, 30);
    ShowForm();
    // Reads the Dark face once and switches back. The assertion below makes sure the cases can
    // tell the two styles apart.
    vcl::TStyleManager::SetStyle("Dark");
    const vcl::TColor DarkFace = vcl::StyleServices()->GetSystemColor(vcl::clBtnFace);
    vcl::TStyleManager::SetStyle("Windows");
    ASSERT_NE(vcltest::Rgb(DarkFace), vcltest::Rgb(vcl::clBtnFace));

    struct TCase {
        vcl::TColor Fill;
        const char* Style;
        vcl::TColor Expected;
    };
    // A fixed colour ignores the style. clBtnFace is resolved through whichever style is active
    // when the fill is set.
    for (const TCase& C : {TCase{vcl::clRed, "Windows", vcl::clRed}, TCase{vcl::clBtnFace, "Dark", DarkFace},
                           TCase{vcl::clBtnFace, "Windows", vcl::clBtnFace}}) {
        SCOPED_TRACE(C.Style);
        vcl::TStyleManager::SetStyle(C.Style);
        View->SetFillColor(C.Fill);
        Pump();
        // Both the back buffer and the presented pixels at the view's bottom-right corner must
        // agree.
        EXPECT_EQ(BackBufferRgb(View, 0, 0), vcltest::Rgb(C.Expected));
        EXPECT_EQ(ScreenRgb(10 + 39, 20 + 29), vcltest::Rgb(C.Expected));
    }
}

TEST_F(DXView, ARaisingRenderHandlerReachesTheCallerAndLeavesTheViewUsable) {
    TRenderProbe Probe;
    TZPDXView* View = AddView(Form, 0, 0, 40, 30);
    View->OnRender = Probe.Event();
    View->SetFillColor(vcl::clLime);
    ShowForm();
    // Raising is switched on only after the first paint succeeded, so the failure hits a view that
    // has already rendered.
    Probe.Raise = true;
    try {
        View->Repaint();
        ADD_FAILURE() << "the handler's exception was swallowed";
    } catch (const rtl::Exception& E) {
        EXPECT_EQ(E.Message(), "render failed");
    }
    // Checked right after the throw, before the view renders again.
    EXPECT_EQ(View->GetRenderWnd()->GetRender()->GetRenderCount(), 0);

    Probe.Raise = false;
    View->SetFillColor(vcl::clBlue);
    View->Repaint();
    // A blue centre pixel shows the new fill was applied and rendering resumed after the failed
    // frame.
    EXPECT_EQ(BackBufferRgb(View, 20, 15), 0x0000FFu);
}

// A yellow windowed parent holding, bottom to top, a blue graphic control, a green windowed control
// and the view, which overlaps both.
class TransparentView : public DXView {
protected:
    // In form coordinates the view spans x 40..99 and y 20..59. It overlaps the blue graphic on x
    // 40..69 (view x 0..29) and the green window on x 90..99 (view x 50..59).
    void SetUp() override {
        DXView::SetUp();
        Parent = Make<vcltest::TRecordingControl>(Form);
        Parent->Fill = vcl::clYellow;
        Parent->SetBounds(0, 0, 200, 150);
        Parent->SetParent(Form);
        // Counts only paints made while the parent has csPaintCopy set, so its ordinary on-screen
        // paints are not counted.
        Parent->OnPaintHook = [this] {
            if (Parent->GetControlState().Contains(vcl::csPaintCopy))
                ++Captures;
        };
        auto* Blue = Make<vcltest::TRecordingGraphic>(Form);
        Blue->Fill = vcl::clBlue;
        Blue->SetBounds(0, 0, 70, 100);
        Blue->SetParent(Parent);
        auto* Green = Make<vcltest::TRecordingControl>(Form);
        Green->Fill = vcl::clLime;
        Green->SetBounds(90, 0, 40, 100);
        Green->SetParent(Parent);
        View = AddView(Parent, 40, 20, 60, 40);
        View->SetTransparent(true);
    }

    vcltest::TRecordingControl* Parent = nullptr;
    TZPDXView* View = nullptr;
    int Captures = 0;
};

// View x 5 and 29 map to form x 45 and 69, inside the blue graphic (0..69). x 30 maps to 70, which
// is yellow parent. x 55 maps to 95, inside the green window, yet it must still read yellow.
TEST_F(TransparentView, ShowsItsParentAndGraphicSiblingsButNoWindowedSibling) {
    ShowForm();
    struct TProbe {
        int X;
        uint32_t Rgb;
    };
    for (const TProbe& P :
         {TProbe{5, 0x0000FF}, TProbe{29, 0x0000FF}, TProbe{30, 0xFFFF00}, TProbe{55, 0xFFFF00}}) {
        SCOPED_TRACE(P.X);
        EXPECT_EQ(BackBufferRgb(View, P.X, 20), P.Rgb);
        EXPECT_EQ(ScreenRgb(40 + P.X, 20 + 20), P.Rgb);
    }
    const win::TPixelImage Screen = vcltest::GrabWindow(Form->Handle());
    // Copies the grab pixel by pixel into a picture the golden comparison accepts.
    testsupport::TPixels Picture(Screen.Width, Screen.Height);
    for (int Y = 0; Y < Screen.Height; ++Y)
        for (int X = 0; X < Screen.Width; ++X)
            Picture.Set(X, Y, Screen.Pixel(X, Y));
    EXPECT_TRUE(testsupport::MatchesGolden(Picture.Bitmap(), "dxview-transparent.png", {1, 0}));

    // After the move, view x 55 lies at parent x 60, inside the blue graphic. Reading blue there
    // shows the backdrop was captured again for the new position.
    View->SetBounds(5, 30, 60, 40);
    Pump();
    EXPECT_EQ(BackBufferRgb(View, 55, 20), 0x0000FFu);
    EXPECT_EQ(ScreenRgb(5 + 55, 30 + 20), 0x0000FFu);
}

TEST_F(TransparentView, RecapturesOnce50msAfterRescaling) {
    vcltest::TFakeClock Clock;
    ShowForm();
    struct TCase {
        bool StayTransparent;
        int Captures;
    };
    // Each round starts transparent and doubles the PPI. The second round turns transparency off
    // before the timer is due, and must then capture nothing.
    for (const TCase& C : {TCase{true, 1}, TCase{false, 0}}) {
        SCOPED_TRACE(C.StayTransparent);
        View->SetTransparent(true);
        Pump();
        View->ScaleForPPI(View->GetCurrentPPI() * 2);
        Pump();
        if (!C.StayTransparent)
            View->SetTransparent(false);
        // Reset after the scaling pump, so only captures made by the delayed timer are counted.
        Captures = 0;
        // 49 ms must not fire, the 50th must, and 500 ms more must not fire it again.
        Clock.Advance(49);
        Pump();
        EXPECT_EQ(Captures, 0);
        Clock.Advance(1);
        Pump();
        EXPECT_EQ(Captures, C.Captures);
        Clock.Advance(500);
        Pump();
        EXPECT_EQ(Captures, C.Captures);
        // Gone once it fired: there is nothing left to kill.
        EXPECT_FALSE(win::KillTimer(View->Handle(), ZPDXView::RescaleTimerId));
    }
}

TEST_F(DXView, ACaptureIntoABitmapIsTheWholeFrameUpright) {
    TRenderProbe Probe;
    // A 20 x 15 mark, expected as red, sits at the top-left of a blue frame.
    Probe.Mark = SolidTexture(20, 15, {0, 0, 255, 255});
    Probe.MarkRect = ZPRect(0, 0, 20, 15);
    TZPDXView* View = AddView(Form, 0, 0, 40, 30);
    View->OnRender = Probe.Event();
    View->SetFillColor(vcl::clBlue);
    ShowForm();
    // Resized after showing, so the capture has to follow the new 80 x 60 size.
    View->SetBounds(0, 0, 80, 60);
    Pump();

    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(80, 60);
    // The whole 80 x 60 frame is checked: red only where x < 20 and y < 15, blue elsewhere. A
    // frame stored bottom-up would put the red block at the bottom.
    View->PaintTo(Bitmap.GetCanvas(), 0, 0);
    int Wrong = 0;
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            Wrong += vcltest::BitmapRgb(&Bitmap, X, Y) != (X < 20 && Y < 15 ? 0xFF0000u : 0x0000FFu);
    EXPECT_EQ(Wrong, 0);
}

// ---- Streaming ---------------------------------------------------------------------------------

// A form that streams a view and binds its events by handler name.
class TStreamedViewForm : public vcl::TForm {
    RTL_CLASS(TStreamedViewForm, vcl::TForm)
public:
    // The handlers' signatures match the view's events, so the reader can bind them by the names
    // given in the text.
    explicit TStreamedViewForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}

    void ViewRender(TDXRenderHelper*) { ++Renders; }
    void ViewConstrainedResize(rtl::TObject*, int&, int&, int&, int&) {}
    void ViewDockOver(rtl::TObject*, vcl::TDragDockObject*, int, int, vcl::TDragState, bool&) {}
    void ViewDragDrop(rtl::TObject*, rtl::TObject*, int, int) {}
    void ViewUnDock(rtl::TObject*, vcl::TControl*, vcl::TWinControl*, bool&) {}

    TZPDXView* View = nullptr;
    int Renders = 0;
};

RTL_DESCRIBE(TStreamedViewForm, B) {
    // Registers the View field and the handlers by name. The streamed object called View fills the
    // field, and each On... = Name line finds its method.
    B.Field("View", &TStreamedViewForm::View)
        .Method<&TStreamedViewForm::ViewRender>("ViewRender")
        .Method<&TStreamedViewForm::ViewConstrainedResize>("ViewConstrainedResize")
        .Method<&TStreamedViewForm::ViewDockOver>("ViewDockOver")
        .Method<&TStreamedViewForm::ViewDragDrop>("ViewDragDrop")
        .Method<&TStreamedViewForm::ViewUnDock>("ViewUnDock");
}

TEST_F(DXView, AFormFindsTheViewClassAndBindsItsEventsByName) {
    TOwned<TStreamedViewForm> Streamed(Make<TStreamedViewForm>(nullptr));
    vcl::ReadComponentFromText("TSTREAMEDVIEWFORM", R"(object F: TStreamedViewForm
  BorderStyle = bsNone
  object View: TZPDXView
    Left = 0
    Top = 0
    Width = 40
    Height = 30
    FillColor = clRed
    OnConstrainedResize = ViewConstrainedResize
    OnDockOver = ViewDockOver
    OnDragDrop = ViewDragDrop
    OnRender = ViewRender
    OnUnDock = ViewUnDock
  end
end
)",
                               Streamed.get());
    ASSERT_NE(Streamed->View, nullptr);
    EXPECT_EQ(Streamed->View->GetFillColor(), vcl::clRed);
    // Bound, though nothing in this model ever fires them.
    EXPECT_TRUE(Streamed->View->OnConstrainedResize.Assigned());
    EXPECT_TRUE(Streamed->View->OnDockOver.Assigned());
    EXPECT_TRUE(Streamed->View->OnDragDrop.Assigned());
    EXPECT_TRUE(Streamed->View->OnUnDock.Assigned());
    Streamed->Show();
    Pump();
    // Renders can rise only through the method bound from the text, so this shows OnRender was
    // bound.
    EXPECT_GT(Streamed->Renders, 0);
}

// ---- The kit's filters ---------------------------------------------------------------------------

// A program that only links the kit finds every filter by name: the filter units register
// themselves at start-up and stay linked although nothing here names their classes.
TEST(KitFilters, AreRegisteredByNameInTheirCategories) {
    // Nine categories, each listed in the order expected from the registry. Their sizes 3 + 3 + 5
    // + 1 + 4 + 3 + 4 + 1 + 2 add up to the 26 names checked below.
    const std::vector<std::pair<std::string, std::vector<std::string>>> Expected = {
        {"Blur", {"BoxBlur", "GaussianBlur", "GaussianBlurClamp"}},
        {"ColorAdjustment", {"ColorClamp", "GammaAdjust", "HueAdjust"}},
        {"ColorEffect", {"ColorInvert", "ColorMonochrome", "ColorPosterize", "MaskToAlpha", "SepiaTone"}},
        {"Composite", {"SourceOverCompositing"}},
        {"Effects", {"Glow", "GlowClamp", "Shadow", "ShadowClamp"}},
        {"Generator", {"CheckerboardGenerator", "ColorGenerator", "RandomGenerator"}},
        {"GeometryAdjustment", {"AffineClamp", "AffineTransform", "Crop", "Rotation"}},
        {"Sharpen", {"Sharpen"}},
        {"Stylize", {"Convolution3X3", "Pixellate"}},
    };
    auto Strings = [](rtl::TStrings* AList) {
        std::vector<std::string> Result;
        for (int I = 0; I < AList->GetCount(); ++I)
            Result.push_back(AList->Get(I));
        return Result;
    };
    EXPECT_EQ(TZPFilter::FilterNames()->GetCount(), 26);
    std::vector<std::string> Categories;
    for (const auto& [Category, Names] : Expected) {
        Categories.push_back(Category);
        EXPECT_EQ(Strings(TZPFilter::FilterNamesInCategory(Category)), Names) << Category;
    }
    // The categories come back in the same order as the Expected table.
    EXPECT_EQ(Strings(TZPFilter::FilterCategories()), Categories);
    // The category "effects" in lower case finds the same four filters as "Effects", so the lookup
    // ignores case.
    EXPECT_EQ(Strings(TZPFilter::FilterNamesInCategory("effects")),
              (std::vector<std::string>{"Glow", "GlowClamp", "Shadow", "ShadowClamp"}));
    // Every registered name must also produce a filter instance.
    for (const auto& [Category, Names] : Expected)
        for (const std::string& Name : Names)
            EXPECT_NE(TZPFilter::CreateWithName(Name), nullptr) << Name;
}

// ---- Style helpers ------------------------------------------------------------------------------

TEST(StyleHelpers, AskTheControlsOwnStyleUnlessItIsBeingDesigned) {
    vcl::TStyleManager::SetStyle("Dark");
    const vcl::TColor DarkFace = vcl::StyleServices()->GetSystemColor(vcl::clBtnFace);
    vcl::TStyleManager::SetStyle("Windows");
    // ckNone passes no control. ckPlain is a fresh control. The last three set designing or an
    // explicit style name.
    enum TControlKind { ckNone, ckPlain, ckDesigning, ckStyledSystem, ckStyledDark };
    struct TCase {
        const char* Active;
        TControlKind Kind;
        bool Custom;
        vcl::TColor Face;
    };
    // A custom face comes from Dark being active for a plain or absent control, or from a control
    // styled Dark even under Windows. A designing control, or one styled Windows, stays on the
    // system colour.
    const TCase Cases[] = {
        {"Windows", ckNone, false, vcl::clBtnFace},
        {"Windows", ckPlain, false, vcl::clBtnFace},
        {"Dark", ckNone, true, DarkFace},
        {"Dark", ckPlain, true, DarkFace},
        {"Dark", ckDesigning, false, vcl::clBtnFace},
        {"Dark", ckStyledSystem, false, vcl::clBtnFace},
        {"Windows", ckStyledDark, true, DarkFace},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Active << " " << int(C.Kind));
        vcl::TStyleManager::SetStyle(C.Active);
        // A fresh control for each case, so designing and style name never carry over.
        TOwned<vcl::TCustomControl> Control(Make<vcl::TCustomControl>(nullptr));
        if (C.Kind == ckDesigning)
            Control->SetDesigning(true);
        if (C.Kind == ckStyledSystem)
            Control->SetStyleName("Windows");
        if (C.Kind == ckStyledDark)
            Control->SetStyleName("Dark");
        const vcl::TControl* Target = C.Kind == ckNone ? nullptr : Control.get();
        EXPECT_EQ(IsCustomStyle(Target), C.Custom);
        EXPECT_EQ(GetStyleColor(vcl::clBtnFace, Target), C.Face);
    }
    // Restores the default style, which the next test expects.
    vcl::TStyleManager::SetStyle("Windows");
}

} // namespace

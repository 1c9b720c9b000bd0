// tests/platform/vcl/stdctrls/GalleryTest.cpp
// The gallery of standard controls: captures equal the screen, and the three looks' goldens.
#include "Gallery.h"
#include "StdCtrlsTestSupport.h"
#include "support/Golden.h"

#include "platform/vcl/Styles.h"

namespace stdtest {

using namespace vcl;

namespace {

class TGalleryTest : public testing::Test {
protected:
    // Each test builds and shows a fresh gallery and pumps it so the form is painted before any
    // capture. The destructor frees it and restores the system style and theme, so a look set by
    // one test does not carry into the next.
    TGalleryTest() {
        Form = rtl::Create<stdgallery::TGalleryForm>(nullptr);
        Form->Show();
        Pump();
    }
    ~TGalleryTest() override {
        Form->Free();
        TStyleManager::SetStyle(TStyleManager::SystemStyle());
        TStyleManager::SetSystemThemeEnabled(true);
        Pump();
    }
    // The screen's pixels in a rectangle, as a 32-bit bitmap.
    static std::unique_ptr<TBitmap> ScreenArea(const win::RECT& R) {
        // Pixels are copied one by one from the grab, offset by R's top-left, into a 32-bit bitmap
        // the size of R.
        const win::TPixelImage Screen = Headless().GrabScreen();
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf32bit);
        Bitmap->SetSize(R.right - R.left, R.bottom - R.top);
        for (int Y = 0; Y < Bitmap->GetHeight(); ++Y) {
            auto* Row = static_cast<uint32_t*>(Bitmap->ScanLine(Y));
            for (int X = 0; X < Bitmap->GetWidth(); ++X)
                Row[X] = Screen.Pixel(R.left + X, R.top + Y);
        }
        return Bitmap;
    }
    stdgallery::TGalleryForm* Form = nullptr;
    TFakeClock Clock;
};

} // namespace

// Each windowed control prints itself into a bitmap the size of its window. GdiFlush makes pending
// drawing land before the bits are read. Pixels are compared only in their low 24 bits, and every
// one must equal the screen under the control.
TEST_F(TGalleryTest, APrintOfEachControlEqualsItsScreenPixels) {
    const win::TPixelImage Screen = Headless().GrabScreen();
    for (TWinControl* Control : Form->Controls()) {
        SCOPED_TRACE(Control->ClassName());
        win::RECT R;
        win::GetWindowRect(Control->GetHandle(), &R);
        TBitmap Print;
        Print.SetPixelFormat(pf32bit);
        Print.SetSize(R.right - R.left, R.bottom - R.top);
        win::SendMessage(Control->GetHandle(), win::WM_PRINT,
                         reinterpret_cast<win::WPARAM>(Print.GetCanvas()->GetHandle()), 30);
        gdi::GdiFlush();
        int Differ = 0;
        for (int Y = 0; Y < Print.GetHeight(); ++Y) {
            const auto* Row = static_cast<const uint32_t*>(Print.ScanLine(Y));
            for (int X = 0; X < Print.GetWidth(); ++X)
                if ((Row[X] & 0xFFFFFF) != Screen.Rgb(R.left + X, R.top + Y))
                    ++Differ;
        }
        EXPECT_EQ(Differ, 0);
    }
}

TEST_F(TGalleryTest, UnderDarkListsAndEditsTakeTheStylesFieldColours) {
    TStyleManager::SetStyle("Dark");
    Pump();
    const struct {
        const char* Name;
        TWinControl* Control;
        // Points are taken from the left and bottom edges, so they fall in empty field area below
        // the content.
        int X, Y; // from the window's left and bottom edges
        TStyleColor Field;
    } Cases[] = {
        {"a list box below its last item", Form->ListBox, 50, 4, scListBox},
        {"an edit beyond its text", Form->CoolBar->GetBands()->Items(0)->GetControl(), 60, 6, scEdit},
    };
    const win::TPixelImage Screen = Headless().GrabScreen();
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        win::RECT R;
        win::GetWindowRect(C.Control->GetHandle(), &R);
        // The point must show the style's field colour and must differ from clWindow, so a control
        // that kept the plain window colour fails.
        EXPECT_EQ(Screen.Rgb(R.left + C.X, R.bottom - C.Y), Rgb(StyleServices()->GetStyleColor(C.Field)));
        EXPECT_NE(Screen.Rgb(R.left + C.X, R.bottom - C.Y), Rgb(clWindow));
    }
}

// "dark" selects the Dark style, and the other two looks use the system style, with "classic" also
// turning the system theme off. The colour box is dropped down so its list is part of each shot,
// and it is closed again before the next look.
TEST_F(TGalleryTest, MatchesTheGoldenInEachLook) {
    struct TLook {
        const char* Name;
        const char* Golden;
    };
    const TLook Looks[] = {{"system", "std_controls_system.png"},
                           {"dark", "std_controls_dark.png"},
                           {"classic", "std_controls_classic.png"}};
    for (const TLook& L : Looks) {
        SCOPED_TRACE(L.Name);
        if (std::string(L.Name) == "dark")
            TStyleManager::SetStyle("Dark");
        else
            TStyleManager::SetStyle(TStyleManager::SystemStyle());
        TStyleManager::SetSystemThemeEnabled(std::string(L.Name) != "classic");
        Form->ColorBox->SetDroppedDown(true);
        Pump();
        win::RECT R;
        win::GetWindowRect(Form->GetHandle(), &R);
        auto Shot = ScreenArea(R);
        EXPECT_TRUE(testsupport::MatchesGolden(Shot.get(), L.Golden, {.MaxLevel = 2, .Fraction = 0.001}));
        Form->ColorBox->SetDroppedDown(false);
        Pump();
    }
}

} // namespace stdtest

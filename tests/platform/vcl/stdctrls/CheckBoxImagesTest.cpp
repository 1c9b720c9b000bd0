// tests/platform/vcl/stdctrls/CheckBoxImagesTest.cpp
// The check-box state image lists of views: three cells in the control's current look.
#include "StdCtrlsTestSupport.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/vcl/CheckBoxImages.h"
#include "platform/vcl/Styles.h"

#include <cstdlib>
#include <functional>

namespace stdtest {

using namespace vcl;

namespace {

// The value read back from every pixel of a TPicture that APaint left untouched.
constexpr uint32_t Magenta = 0xFFFF00FF;

// A 32-bit picture filled with magenta, drawn on by APaint, then read back.
class TPicture {
public:
    // The negative height makes the DIB top-down, so row 0 is the top and pixel (X, Y) sits at Y *
    // Width + X. The pixels are copied out before the bitmap is deselected and deleted, so the
    // picture outlives its GDI objects.
    TPicture(int AWidth, int AHeight, const std::function<void(win::HDC)>& APaint) : Width(AWidth) {
        gdi::BITMAPINFO Info;
        Info.bmiHeader.biWidth = AWidth;
        Info.bmiHeader.biHeight = -AHeight;
        Info.bmiHeader.biBitCount = 32;
        void* Bits = nullptr;
        const win::HBITMAP Bitmap =
            gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
        const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
        const win::HGDIOBJ Old = gdi::SelectObject(DC, Bitmap);
        const win::HBRUSH Brush = gdi::CreateSolidBrush(win::RGB(255, 0, 255));
        const win::RECT All{0, 0, AWidth, AHeight};
        gdi::FillRect(DC, &All, Brush);
        gdi::DeleteObject(Brush);
        APaint(DC);
        const auto* Pixels = static_cast<const uint32_t*>(Bits);
        FPixels.assign(Pixels, Pixels + AWidth * AHeight);
        gdi::SelectObject(DC, Old);
        gdi::DeleteDC(DC);
        gdi::DeleteObject(Bitmap);
    }
    // No bounds check: callers keep X below Width and Y below the picture's height.
    uint32_t At(int X, int Y) const { return FPixels[size_t(Y * Width + X)]; }
    int Width;

private:
    std::vector<uint32_t> FPixels;
};

// Largest difference over the four bytes, alpha included. For example, 0xFF102030 and 0xFF122030
// give 2.
int ChannelDistance(uint32_t A, uint32_t B) {
    int Most = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Most = std::max(Most, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
    return Most;
}

class TCheckBoxImagesTest : public StdCtrlsFixture {
protected:
    // Puts back the system style and theme so later tests do not inherit a look chosen here.
    ~TCheckBoxImagesTest() override {
        TStyleManager::SetStyle(TStyleManager::SystemStyle());
        TStyleManager::SetSystemThemeEnabled(true);
    }
    // "dark" picks the Dark style. "classic" is the system style with the theme off. Any other
    // name is the themed system style.
    static void UseLook(const std::string& AName) {
        if (AName == "dark")
            TStyleManager::SetStyle("Dark");
        else
            TStyleManager::SetStyle(TStyleManager::SystemStyle());
        TStyleManager::SetSystemThemeEnabled(AName != "classic");
    }
    // The three state images side by side over magenta.
    TPicture StateImages(double AScale, int& ASize) {
        const gdi::HIMAGELIST List = CreateCheckBoxStateImages(Form, AScale);
        int Height = 0;
        // ASize receives the icon width for the caller. The height is only checked to match it,
        // making each cell square.
        gdi::ImageList_GetIconSize(List, &ASize, &Height);
        EXPECT_EQ(Height, ASize);
        EXPECT_EQ(gdi::ImageList_GetImageCount(List), 3);
        const int Size = ASize;
        TPicture Picture(3 * Size, Size, [&](win::HDC DC) {
            for (int I = 0; I < 3; ++I)
                gdi::ImageList_Draw(List, I, DC, I * Size, 0, gdi::ILD_TRANSPARENT);
        });
        // The picture holds its own copy of the pixels, so the list can be destroyed before
        // returning.
        gdi::ImageList_Destroy(List);
        return Picture;
    }
};

} // namespace

// Each image is the box the look draws for that state, in the middle of its cell, with nothing
// around it; image 0 is empty. A change of look shows in a list made after it.
TEST_F(TCheckBoxImagesTest, ImagesAreTheCurrentLooksBoxesInTheMiddleOfTheirCells) {
    // Size is the cell side and Side the box drawn inside it. The box sits at Offset = (Size -
    // Side) / 2, for example (16 - 13) / 2 = 1 and (24 - 20) / 2 = 2.
    struct TCase {
        const char* Look;
        double Scale;
        int Size, Side;
    };
    const TCase Cases[] = {
        {"system", 1.0, 16, 13},
        {"dark", 1.0, 16, 13},
        {"classic", 1.0, 16, 13},
        {"system", 1.5, 24, 20},
    };
    std::vector<std::vector<uint32_t>> Checked; // the checked image of each look at 100 %
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Look << " at " << C.Scale);
        UseLook(C.Look);
        int Size = 0;
        const TPicture Images = StateImages(C.Scale, Size);
        ASSERT_EQ(Size, C.Size);
        const int Offset = (C.Size - C.Side) / 2;
        const TCheckBoxState States[] = {cbUnchecked, cbChecked};
        // Image 0 is checked separately below. Here I = 0 compares the unchecked box with image 1,
        // and I = 1 the checked box with image 2, allowing 1 per channel.
        for (int I = 0; I < 2; ++I) {
            const TPicture Box(C.Size, C.Size, [&](win::HDC DC) {
                DrawCheckBoxInLook(DC, Form, TRect(Offset, Offset, Offset + C.Side, Offset + C.Side),
                                   States[I]);
            });
            int Worst = 0;
            for (int Y = 0; Y < C.Size; ++Y)
                for (int X = 0; X < C.Size; ++X)
                    Worst =
                        std::max(Worst, ChannelDistance(Images.At((I + 1) * C.Size + X, Y), Box.At(X, Y)));
            EXPECT_LE(Worst, 1) << "image " << I + 1;
            // Top-left and bottom-right pixels of the cell. With Size 16 and I = 0 these are (16,
            // 0) and (31, 15).
            EXPECT_EQ(Images.At((I + 1) * C.Size, 0), Magenta) << "outside the box";
            EXPECT_EQ(Images.At((I + 2) * C.Size - 1, C.Size - 1), Magenta) << "outside the box";
        }
        int Differing = 0;
        for (int Y = 0; Y < C.Size; ++Y)
            for (int X = 0; X < C.Size; ++X) {
                EXPECT_EQ(Images.At(X, Y), Magenta) << "image 0 at " << X << "," << Y;
                // Counts the pixels where the unchecked and checked images differ. More than Side
                // of them means the mark shows.
                Differing += Images.At(C.Size + X, Y) != Images.At(2 * C.Size + X, Y);
            }
        EXPECT_GT(Differing, C.Side) << "the checked box shows its mark";
        // Only the three 100 % cases are kept, in Cases order, so Checked[A] belongs to Cases[A]
        // in the loop below.
        if (C.Scale == 1.0) {
            Checked.emplace_back();
            for (int Y = 0; Y < C.Size; ++Y)
                for (int X = 0; X < C.Size; ++X)
                    Checked.back().push_back(Images.At(2 * C.Size + X, Y));
        }
    }
    // Each list took the look current when it was made: no two looks give the same box.
    ASSERT_EQ(Checked.size(), 3u);
    for (size_t A = 0; A < 3; ++A)
        for (size_t B = A + 1; B < 3; ++B) {
            int Differing = 0;
            for (size_t I = 0; I < Checked[A].size(); ++I)
                Differing += ChannelDistance(Checked[A][I], Checked[B][I]) > 8;
            EXPECT_GT(Differing, 13) << Cases[A].Look << " and " << Cases[B].Look;
        }
}

} // namespace stdtest

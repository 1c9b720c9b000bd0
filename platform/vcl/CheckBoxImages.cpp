// platform/vcl/CheckBoxImages.cpp
// Check boxes in a control's current look, singly and as a view's state image list.
#include "platform/vcl/CheckBoxImages.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Styles.h"

#include <algorithm>

namespace vcl {

void DrawCheckBoxInLook(win::HDC DC, const TControl* AControl, const TRect& ABox, TCheckBoxState AState,
                        bool AEnabled) {
    // Grayed maps to the theme's mixed element; any state other than checked or grayed draws
    // unchecked.
    TThemedButton Element = AEnabled ? tbCheckBoxUncheckedNormal : tbCheckBoxUncheckedDisabled;
    if (AState == cbChecked)
        Element = AEnabled ? tbCheckBoxCheckedNormal : tbCheckBoxCheckedDisabled;
    else if (AState == cbGrayed)
        Element = AEnabled ? tbCheckBoxMixedNormal : tbCheckBoxMixedDisabled;
    TCustomStyleServices* Style = StyleServices(AControl);
    // The styled path is taken only when style services exist, are enabled and report that they
    // drew the element; otherwise the classic frame control is drawn.
    if (Style && Style->Enabled() && Style->DrawElement(DC, Element, ABox))
        return;
    win::RECT R = ABox;
    win::UINT State = gdi::DFCS_BUTTONCHECK;
    // A classic grayed box is drawn checked and inactive, which is how the mixed state shows
    // without a theme.
    if (AState != cbUnchecked)
        State |= gdi::DFCS_CHECKED;
    if (!AEnabled || AState == cbGrayed)
        State |= gdi::DFCS_INACTIVE;
    gdi::DrawFrameControl(DC, &R, gdi::DFC_BUTTON, State);
}

gdi::HIMAGELIST CreateCheckBoxStateImages(const TControl* AControl, double AScale) {
    // Scales below 1 are raised to 1. For example, 1.25 gives Size 20, Side 16 and Offset 2.
    const double Scale = std::max(1.0, AScale);
    const int Size = int(rtl::Round(16 * Scale));
    const int Side = int(rtl::Round(13 * Scale));
    const int Offset = (Size - Side) / 2;
    auto Strip = [Size] {
        gdi::BITMAPINFO Info;
        // One strip holds all three images side by side; the negative height makes rows run
        // top-down.
        Info.bmiHeader.biWidth = 3 * Size;
        Info.bmiHeader.biHeight = -Size;
        Info.bmiHeader.biBitCount = 32;
        void* Bits = nullptr;
        return gdi::CreateDIBSection(nullptr, &Info, gdi::DIB_RGB_COLORS, &Bits, nullptr, 0);
    };
    auto BoxOf = [&](int AImage) {
        // At scale 1 (Size 16, Side 13, Offset 1), image 1's box spans x 17..30 and y 1..14.
        const int Left = AImage * Size + Offset;
        return TRect(Left, Offset, Left + Side, Offset + Side);
    };
    // The images in one strip, and a mask that is white everywhere but under the boxes: the
    // empty image would otherwise count as an opaque picture with no alpha of its own.
    const win::HBITMAP Images = Strip(), Mask = Strip();
    const win::HDC DC = gdi::CreateCompatibleDC(nullptr);
    const win::HGDIOBJ Old = gdi::SelectObject(DC, Images);
    // Image 0 is left undrawn, so state index 0 shows no box.
    DrawCheckBoxInLook(DC, AControl, BoxOf(1), cbUnchecked);
    DrawCheckBoxInLook(DC, AControl, BoxOf(2), cbChecked);
    // The same DC draws the mask once the strip bitmap is swapped for it.
    gdi::SelectObject(DC, Mask);
    const win::RECT All{0, 0, 3 * Size, Size};
    gdi::FillRect(DC, &All, reinterpret_cast<win::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    for (int I = 1; I <= 2; ++I) {
        const win::RECT Box = BoxOf(I);
        gdi::FillRect(DC, &Box, reinterpret_cast<win::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
    }
    // The original object is reselected before the DC is deleted, so neither bitmap is still
    // selected when handed to the image list.
    gdi::SelectObject(DC, Old);
    gdi::DeleteDC(DC);
    // The list starts with room for three images and does not grow.
    const gdi::HIMAGELIST List = gdi::ImageList_Create(Size, Size, gdi::ILC_COLOR32 | gdi::ILC_MASK, 3, 0);
    gdi::ImageList_Add(List, Images, Mask);
    // ImageList_Add copies the bitmaps, so both can be deleted here.
    gdi::DeleteObject(Images);
    gdi::DeleteObject(Mask);
    return List;
}

} // namespace vcl

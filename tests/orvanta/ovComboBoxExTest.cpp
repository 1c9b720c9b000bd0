// tests/orvanta/ovComboBoxExTest.cpp
// The extended combo (face rules, item layout, update bracket, capture answers, its hook's capture
// copy and subclass order) and the colour items.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/vcl/ComboBoxExControl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace orvanta;
using drawtest::TLook;
using drawtest::TLookScope;
using pumpsupport::Pump;

namespace {

// Where non-background pixels lie in a bitmap.
struct TBounds {
    // Starts inverted, so the first pixel found replaces every side; Right and Bottom are
    // inclusive here, unlike TRect, and Right < 0 means no pixel was found.
    int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
};

// Reads every pixel of AArea with Right and Bottom exclusive and returns the inclusive box of
// those not equal to ABackground; an area of pure background gives an Empty result.
TBounds InkBounds(vcl::TCanvas* ACanvas, const TRect& AArea, TColor ABackground) {
    TBounds B;
    for (int Y = AArea.Top; Y < AArea.Bottom; ++Y)
        for (int X = AArea.Left; X < AArea.Right; ++X)
            if (ACanvas->GetPixels(X, Y) != ABackground) {
                B.Left = std::min(B.Left, X);
                B.Top = std::min(B.Top, Y);
                B.Right = std::max(B.Right, X);
                B.Bottom = std::max(B.Bottom, Y);
            }
    return B;
}

class ComboBoxEx : public testing::Test {
protected:
    // The form is shown at once, so combos made later get window handles as soon as they are
    // parented.
    ComboBoxEx() {
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(0, 0, 300, 200);
        Form->Show();
    }
    // Freeing the form also frees the combos and image lists it owns; the pump handles the
    // messages that queues.
    ~ComboBoxEx() override {
        Form->Free();
        Pump();
    }

    TovComboBoxEx* MakeCombo(vcl::TComboBoxExStyle AStyle) {
        // The same 150 by 22 geometry is used everywhere; the capture test relies on its bitmaps
        // being 150 by 22.
        auto* C = rtl::Create<TovComboBoxEx>(Form);
        C->SetParent(Form);
        C->SetBounds(10, 10, 150, 22);
        C->SetStyle(AStyle);
        // Three items, so index 3 is the first one past the list.
        for (const char* Caption : {"Zero", "One", "Two"})
            C->GetItemsEx()->AddItem(Caption, 0, -1, -1, -1, nullptr);
        // Pumps so the combo and its inner combo window exist before the test uses their handles.
        Pump();
        return C;
    }

    // Solid red 16 x 16 images.
    vcl::TImageList* MakeImages() {
        auto* Images = rtl::Create<vcl::TImageList>(Form);
        Images->SetSize(16, 16);
        // Unmasked, so the red square is copied as is and can be found by its pure red pixels.
        Images->SetMasked(false);
        vcl::TBitmap Image;
        Image.SetSize(16, 16);
        Image.GetCanvas()->GetBrush()->SetColor(vcl::clRed);
        Image.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        Images->Add(&Image, nullptr);
        return Images;
    }

    vcl::TForm* Form = nullptr;
};

// Only a drop-down list can get the push-button face: by default only with the theme on, and in
// every look with the push-button kind. Edit styles never get a face, and only the default kind
// with the theme off leaves items to the platform.
TEST_F(ComboBoxEx, PushButtonFaceAndOwnItemsFollowStyleKindAndTheme) {
    const struct {
        vcl::TComboBoxExStyle Style;
        TovComboStyleKind Kind;
        TLook Look;
        bool Face, Items;
    } Cases[] = {
        {vcl::csExDropDownList, ovscbDefault, TLook::System, true, true},
        {vcl::csExDropDownList, ovscbDefault, TLook::Classic, false, false},
        {vcl::csExDropDownList, ovscbPushButton, TLook::Classic, true, true},
        {vcl::csExDropDown, ovscbPushButton, TLook::System, false, true},
        {vcl::csExSimple, ovscbDefault, TLook::System, false, true},
    };
    // One combo is reused for every case, with its style, kind and look set again each pass.
    auto* C = MakeCombo(vcl::csExDropDownList);
    for (const auto& K : Cases) {
        SCOPED_TRACE(testing::Message()
                     << int(K.Style) << " kind " << int(K.Kind) << " " << drawtest::LookName(K.Look));
        // The look scope ends with each pass, so each case starts in its own look.
        TLookScope Look(K.Look);
        C->SetStyle(K.Style);
        C->SetStyleKind(K.Kind);
        EXPECT_EQ(C->IsPushButtonFace(), K.Face);
        EXPECT_EQ(C->DrawsListItems(), K.Items);
        // A capture takes the face only from a combo that paints one.
        EXPECT_EQ(win::SendMessage(C->GetHandle(), win::CM_SENCPAINT, 0, 0), K.Face ? win::SE_RESULT : 0);
    }
}

TEST_F(ComboBoxEx, ListItemsIndentTheirImageAndCaptionAndMirrorRightToLeft) {
    TLookScope Look(TLook::Classic);
    auto* C = MakeCombo(vcl::csExDropDownList);
    // Every item then draws image 0 as a red 16 by 16 square.
    C->SetImages(MakeImages());
    C->SetColor(vcl::clWhite);
    C->GetFont()->SetColor(vcl::clBlack);
    // In left to right the image starts at 5 + 10 * indent, so 5, 15 and 25; right to left mirrors
    // it inside the 200 px row, 200 - 25 - 16 = 159.
    const struct {
        int Indent;
        bool RightToLeft;
        int ImageX;
    } Cases[] = {{0, false, 5}, {1, false, 15}, {2, false, 25}, {2, true, 200 - 25 - 16}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(testing::Message() << "indent " << K.Indent << (K.RightToLeft ? " right to left" : ""));
        // Only item 1 is drawn, so only its indent matters.
        C->GetItemsEx()->GetItem(1)->SetIndent(K.Indent);
        C->SetBiDiMode(K.RightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
        vcl::TBitmap Bitmap;
        Bitmap.SetSize(200, 20);
        // Draws item 1 straight into a bitmap DC, without opening the list.
        C->DrawListBoxItem(Bitmap.GetCanvas()->GetHandle(), TRect(0, 0, 200, 20), 1, false);
        vcl::TCanvas* Canvas = Bitmap.GetCanvas();
        // Finds the red run on row 10, the middle of the 20 px row; Right is the last red column,
        // so a 16 px image gives ImageX + 15.
        const TBounds Image = [&] {
            TBounds B;
            for (int X = 0; X < 200; ++X)
                if (Canvas->GetPixels(X, 10) == vcl::clRed) {
                    B.Left = std::min(B.Left, X);
                    B.Right = std::max(B.Right, X);
                }
            return B;
        }();
        EXPECT_EQ(Image.Left, K.ImageX);
        EXPECT_EQ(Image.Right, K.ImageX + 15);
        // The row above the caption shows the item's background.
        const vcl::TColor Background = Canvas->GetPixels(K.RightToLeft ? Image.Left - 2 : Image.Right + 2, 0);
        // The caption is searched only on the side of the image where it should be, so the image
        // itself never counts as ink.
        const TBounds Text = InkBounds(
            Canvas, K.RightToLeft ? TRect(0, 0, Image.Left, 20) : TRect(Image.Right + 1, 0, 200, 20),
            Background);
        ASSERT_FALSE(Text.Empty());
        if (K.RightToLeft) {
            EXPECT_LE(Text.Right, K.ImageX - 5) << "the caption ends 5 px before the image";
        } else {
            EXPECT_GE(Text.Left, K.ImageX + 21) << "the caption starts 21 px after the image";
            EXPECT_LE(Text.Left, K.ImageX + 23);
        }
    }
    // Items beyond the list draw nothing.
    vcl::TBitmap Bitmap;
    // The bitmap is filled lime first, so any pixel the draw wrote would show.
    Bitmap.SetSize(50, 20);
    Bitmap.GetCanvas()->GetBrush()->SetColor(vcl::clLime);
    Bitmap.GetCanvas()->FillRect(TRect(0, 0, 50, 20));
    // Index 3 is past the three items.
    C->DrawListBoxItem(Bitmap.GetCanvas()->GetHandle(), TRect(0, 0, 50, 20), 3, false);
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(25, 10), vcl::clLime);
}

// Logs WM_SETREDRAW reaching a window while alive.
class TRedrawSpy {
public:
    // Subclasses the window: the thunk logs WM_SETREDRAW and then passes each message to the old
    // procedure.
    explicit TRedrawSpy(win::HWND AWnd) : FWnd(AWnd) {
        // The lambda captures this, so the spy must stay where it is built; FOld is read when a
        // message arrives, and the thunk is installed only after FOld is set below.
        FInstance =
            win::MakeObjectInstance([this](win::HWND Wnd, win::UINT Msg, win::WPARAM W, win::LPARAM L) {
                if (Msg == win::WM_SETREDRAW)
                    Log.push_back(int(W));
                return win::CallWindowProc(FOld, Wnd, Msg, W, L);
            });
        FOld = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtr(FWnd, win::GWLP_WNDPROC));
        win::SetWindowLongPtr(FWnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FInstance));
    }
    ~TRedrawSpy() {
        // The old procedure goes back before the thunk is freed, so no message reaches freed code;
        // this holds only if nothing subclassed the window after the spy.
        win::SetWindowLongPtr(FWnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(FOld));
        win::FreeObjectInstance(FInstance);
    }
    std::vector<int> Log;

private:
    win::HWND FWnd;
    win::WNDPROC FInstance = nullptr;
    win::WNDPROC FOld = nullptr;
};

TEST_F(ComboBoxEx, UpdateBracketSwitchesTheInnerRedrawOnlyWhileVisible) {
    TLookScope Look(TLook::Classic);
    auto* C = MakeCombo(vcl::csExDropDown);
    // The spy watches the inner combo window, not the outer control.
    TRedrawSpy Spy(C->GetComboBoxHandle());
    C->BeginUpdate();
    C->EndUpdate();
    // While visible, BeginUpdate sends redraw 0 and EndUpdate sends redraw 1 to the inner combo.
    EXPECT_EQ(Spy.Log, (std::vector<int>{0, 1}));
    Spy.Log.clear();
    // Once hidden, the same bracket sends nothing to the inner combo.
    C->SetVisible(false);
    C->BeginUpdate();
    C->EndUpdate();
    EXPECT_TRUE(Spy.Log.empty());
}

// Queues a mouse move to a screen point and pumps until it is delivered; the form sits at (0, 0)
// with no border, so screen and form coordinates are the same.
void MovePointer(int X, int Y) {
    win::TInputEvent E;
    E.Kind = win::TInputEvent::TKind::MouseMove;
    E.Point = {X, Y};
    win::QueueInput(E);
    Pump();
}

// The pointer over the inner combo makes the face hot; leaving it makes it normal again.
TEST_F(ComboBoxEx, FaceIsHotOnlyWhileThePointerIsOverIt) {
    TLookScope Look(TLook::System);
    auto* C = MakeCombo(vcl::csExDropDownList);
    ASSERT_TRUE(C->IsPushButtonFace());
    // (250, 150) lies on the form but outside the combo, which covers (10, 10) to (160, 32); (50,
    // 20) lies inside it.
    MovePointer(250, 150);
    EXPECT_FALSE(C->GetMouseIn());
    MovePointer(50, 20);
    EXPECT_TRUE(C->GetMouseIn());
    MovePointer(250, 150);
    EXPECT_FALSE(C->GetMouseIn());
}

// The hook is chained over the control's own subclass of the inner combo; going, it puts the
// control's back, and the control's face paints again.
TEST_F(ComboBoxEx, HookSubclassComesAndGoesOverTheControls) {
    auto* C = MakeCombo(vcl::csExDropDownList);
    const win::HWND Inner = C->GetComboBoxHandle();
    ASSERT_NE(Inner, nullptr);
    // The control's own window procedure on the inner combo, kept so it can be compared after the
    // hook has come and gone.
    const win::LONG_PTR Own = win::GetWindowLongPtr(Inner, win::GWLP_WNDPROC);
    // The "Dark" style brings a style hook; the repaint below lets the style engine handle the
    // control before the hook is looked up.
    vcl::TStyleManager::SetStyle("Dark");
    C->Invalidate();
    win::RedrawWindow(C->GetHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
    Pump();
    auto* Hook = dynamic_cast<TovComboBoxExStyleHook*>(vcl::TCustomStyleEngine::GetHook(C));
    ASSERT_NE(Hook, nullptr);
    EXPECT_EQ(Hook->GetComboBoxHandle(), Inner);
    // A different procedure shows the hook has chained itself over the control's.
    EXPECT_NE(win::GetWindowLongPtr(Inner, win::GWLP_WNDPROC), Own);
    EXPECT_EQ(win::SendMessage(C->GetHandle(), win::CM_SENCPAINT, 0, 0), win::SE_RESULT)
        << "the hook always answers";
    // Going back to the system style removes the hook, which must put the control's procedure back
    // exactly.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
    Pump();
    EXPECT_EQ(win::GetWindowLongPtr(Inner, win::GWLP_WNDPROC), Own);
}

// A capture copy shows the item's text where the edit draws it: (-2, +1) beside an image, (-4, +2)
// without one.
TEST_F(ComboBoxEx, HookCaptureCopyMovesTheTextToTheEdits) {
    vcl::TStyleManager::SetStyle("Dark");
    const struct {
        bool Images;
        int DX, DY;
    } Cases[] = {{true, -2, 1}, {false, -4, 2}};
    // Each case builds and frees its own combo, so the image list from the first case does not
    // carry into the second.
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Images ? "with images" : "without");
        auto* C = MakeCombo(vcl::csExDropDown);
        if (K.Images)
            C->SetImages(MakeImages());
        // Selecting item 1 gives the edit a text to draw in both bitmaps.
        C->SetItemIndex(1);
        win::RedrawWindow(C->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
        Pump();
        ASSERT_NE(dynamic_cast<TovComboBoxExStyleHook*>(vcl::TCustomStyleEngine::GetHook(C)), nullptr);
        vcl::TBitmap Plain, Copy;
        Plain.SetSize(150, 22);
        Copy.SetSize(150, 22);
        // The plain bitmap gets the inner combo's own paint through the DC passed in wParam; the
        // copy gets the hook's capture through the outer control.
        win::SendMessage(C->GetComboBoxHandle(), win::WM_PAINT, win::WPARAM(Plain.GetCanvas()->GetHandle()),
                         0);
        win::SendMessage(C->GetHandle(), win::CM_SEPAINT, win::WPARAM(Copy.GetCanvas()->GetHandle()), 0);
        // The text area (after the image) ends before the button; its right end is background in both.
        const TRect Area(K.Images ? 24 : 3, 3, 110, 19);
        // The background colour is sampled at (108, 11), inside the area just before its right
        // end, where both images show plain background.
        const TBounds A = InkBounds(Plain.GetCanvas(), Area, Plain.GetCanvas()->GetPixels(108, 11));
        const TBounds B = InkBounds(Copy.GetCanvas(), Area, Copy.GetCanvas()->GetPixels(108, 11));
        ASSERT_FALSE(A.Empty());
        ASSERT_FALSE(B.Empty());
        // Comparing the top-left corners of the two ink boxes gives the shift of the copy against
        // the plain paint.
        EXPECT_EQ(B.Left - A.Left, K.DX);
        EXPECT_EQ(B.Top - A.Top, K.DY);
        // Freed within the pass, so the next case's combo does not share the form with this one.
        C->Free();
        Pump();
    }
    // The system style is put back, so later tests do not start under "Dark".
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

// 150 x 18 item: swatch (2, 2)-(16, 16) framed in the font colour, a pixel smaller on a
// push-button face, the name 4 px after the swatch.
TEST_F(ComboBoxEx, ColourItemsFrameTheSwatchAndPlaceTheName) {
    // A list box shows colour items with no push-button face; the colour box below is given the
    // push-button kind for the face case.
    auto* List = rtl::Create<TovColorListBox>(Form);
    List->SetParent(Form);
    auto* Box = rtl::Create<TovColorBox>(Form);
    Box->SetParent(Form);
    Box->SetStyleKind(ovscbPushButton);
    Pump();
    // The list's own index is used for the list; the box looks up its own index for the face, so
    // the two orders need not match.
    const int Red = List->GetItems()->IndexOf("clRed");
    ASSERT_GE(Red, 0);
    // Outer and Inner are the frame's corners on the diagonal: 2 and 15 in the list, 3 and 14 on a
    // face, one pixel smaller on each side.
    const struct {
        bool Face;
        int Outer, Inner;
    } Cases[] = {{false, 2, 15}, {true, 3, 14}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Face ? "face" : "list");
        vcl::TBitmap Bitmap;
        Bitmap.SetSize(150, 18);
        vcl::TCanvas* Canvas = Bitmap.GetCanvas();
        Canvas->GetBrush()->SetColor(vcl::clWhite);
        Canvas->FillRect(TRect(0, 0, 150, 18));
        Canvas->GetFont()->SetColor(vcl::clBlack);
        // The face case paints through the box's item painter with its extra argument set to true;
        // the list case paints through the list's.
        if (K.Face)
            Box->DrawItemContent(Canvas, TRect(0, 0, 150, 18), Box->GetItems()->IndexOf("clRed"), {}, true);
        else
            List->DrawItemContent(Canvas, TRect(0, 0, 150, 18), Red, {});
        // Walking the diagonal: the frame corner is black, the pixel inside it is red, the last
        // red pixel meets the far frame corner, and the pixel beyond is the white background.
        EXPECT_EQ(Canvas->GetPixels(K.Outer, K.Outer), vcl::clBlack);
        EXPECT_EQ(Canvas->GetPixels(K.Outer + 1, K.Outer + 1), vcl::clRed);
        EXPECT_EQ(Canvas->GetPixels(K.Inner - 1, K.Inner - 1), vcl::clRed);
        EXPECT_EQ(Canvas->GetPixels(K.Inner, K.Inner), vcl::clBlack);
        EXPECT_EQ(Canvas->GetPixels(K.Inner + 1, K.Inner + 1), vcl::clWhite);
        // The search starts at 17, past the list's frame, so only the name's ink is found.
        const TBounds Name = InkBounds(Canvas, TRect(17, 0, 150, 18), vcl::clWhite);
        ASSERT_FALSE(Name.Empty());
        // 4 px of gap after the frame column Inner gives a first ink column of Inner + 5, with one
        // pixel of slack for the glyph's side bearing.
        EXPECT_GE(Name.Left, K.Inner + 5);
        EXPECT_LE(Name.Left, K.Inner + 6);
    }
}

} // namespace

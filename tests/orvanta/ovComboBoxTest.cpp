// tests/orvanta/ovComboBoxTest.cpp
// The styled combo box: when it paints a push-button face, the face's state and geometry, the item
// heights, the face during an open list, quiet selection changes, painting into a foreign DC and
// the capture messages.
#include "DrawTestSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace orvanta;
using drawtest::TLook;
using drawtest::TLookScope;
using pumpsupport::Pump;
using testsupport::Opaque;
using testsupport::TPixels;

namespace {

// One log for the whole file, shared by the combo and the recorder so their entries mix in the
// order they happen; the fixture constructor clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> L;
    return L;
}

// Logs the redraw switches, selection changes and paints that reach the control.
class TLoggedCombo : public TovComboBox {
    // Logs each watched message before the base class handles it, so an entry appears before
    // anything that message causes.
    RTL_CLASS(TLoggedCombo, TovComboBox)
public:
    // ChangeScale is made public so a test can scale the combo directly.
    explicit TLoggedCombo(rtl::TComponent* AOwner) : TovComboBox(AOwner) {}
    using TovCustomComboBox::ChangeScale;

protected:
    void Dispatch(vcl::TMessage& Message) override {
        if (Message.Msg == win::WM_SETREDRAW)
            Log().push_back("redraw " + std::to_string(Message.WParam));
        else if (Message.Msg == vcl::CB_SETCURSEL)
            Log().push_back("select");
        else if (Message.Msg == win::WM_PAINT)
            Log().push_back("paint");
        inherited::Dispatch(Message);
    }
};
RTL_DESCRIBE(TLoggedCombo, B) {}

// A pack parent that notes whether it was asked for its plain background while it painted.
class TBackgroundProbe : public TovCustomControl {
    RTL_CLASS(TBackgroundProbe, TovCustomControl)
public:
    explicit TBackgroundProbe(rtl::TComponent* AOwner) : TovCustomControl(AOwner) {}
    std::vector<bool> Seen;

protected:
    void DrawControl(vcl::TCanvas* ACanvas, TovsCtrlState) override {
        // Records the flag at the moment the probe paints, since it is expected to be set only
        // during a capture.
        Seen.push_back(GetControlBG());
        ACanvas->GetBrush()->SetColor(vcl::clTeal);
        ACanvas->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(TBackgroundProbe, B) {}

// One item-painter call: the index, its rectangle and the canvas font colour at that moment.
struct TFaceDraw {
    int Index;
    TRect Rect;
    TColor Font;
};

class TFaceRecorder : public rtl::TObject {
    RTL_CLASS(TFaceRecorder, rtl::TObject)
public:
    std::vector<TFaceDraw> Calls;
    // When set, DrawItem throws after recording and logging, so tests can check that state is put
    // back after a painter failure.
    bool Throw = false;
    void DrawItem(int AIndex, vcl::TOwnerDrawState, vcl::TCanvas* ACanvas, const TRect& ARect) {
        // Logs "face N" as well, so the tests can see when the face was drawn compared with other
        // events.
        Calls.push_back({AIndex, ARect, ACanvas->GetFont()->GetColor()});
        Log().push_back("face " + std::to_string(AIndex));
        if (Throw)
            throw std::runtime_error("item painter failed");
    }
    void Select(rtl::TObject*) { Log().push_back("OnSelect"); }
    // Binds DrawItem to this recorder; the recorder must outlive every combo that holds the event.
    TovDrawItemEvent Event() { return TovDrawItemEvent::Make<&TFaceRecorder::DrawItem>(this); }
};
RTL_DESCRIBE(TFaceRecorder, B) {}

class ComboBoxes : public testing::Test {
protected:
    // The form is placed at screen (50, 50) with no border, so a combo at (10, 10) has its
    // top-left corner at screen (60, 60).
    ComboBoxes() {
        Log().clear();
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(50, 50, 400, 300);
    }
    ~ComboBoxes() override {
        Form->Free();
        Pump();
    }

    // Sets a fixed Tahoma -11 font before the style, so item heights and face geometry do not
    // depend on the system font.
    template <class T = TLoggedCombo>
    T* Make(vcl::TComboBoxStyle AStyle, vcl::TWinControl* AParent = nullptr, bool AShow = true) {
        auto* C = rtl::Create<T>(Form);
        C->GetFont()->SetName("Tahoma");
        C->GetFont()->SetHeight(-11);
        C->SetStyle(AStyle);
        C->SetParent(AParent ? AParent : Form);
        C->SetBounds(10, 10, 120, 22);
        // Seven items, "zero" to "six", so indices 0 to 6 are valid.
        for (const char* S : {"zero", "one", "two", "three", "four", "five", "six"})
            C->GetItems()->Add(S);
        // With AShow false the form is neither shown nor pumped, so only the face rules are
        // checked, without painting.
        if (AShow) {
            Form->Show();
            Pump();
        }
        return C;
    }

    // Outlives every look the tests set, whose removal repaints the combos.
    TFaceRecorder Recorder;
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

TEST_F(ComboBoxes, PushButtonFaceByStyleKindStyleThemeAndSystem) {
    struct TCase {
        const char* Name;
        TovComboStyleKind Kind;
        vcl::TComboBoxStyle Style;
        TLook Look;
        bool XP;
        bool Expected;
    };
    // A face needs the list or owner-drawn style; the default kind also needs the theme on, a
    // non-XP system and the plain list style, while the push-button kind on an edit style falls
    // back to default.
    const TCase Cases[] = {
        {"push, list", ovscbPushButton, vcl::csDropDownList, TLook::System, false, true},
        {"push, owner drawn", ovscbPushButton, vcl::csOwnerDrawFixed, TLook::System, false, true},
        {"default, list", ovscbDefault, vcl::csDropDownList, TLook::System, false, true},
        {"default, list, theme off", ovscbDefault, vcl::csDropDownList, TLook::Classic, false, false},
        {"default, list, XP", ovscbDefault, vcl::csDropDownList, TLook::System, true, false},
        {"default, owner drawn", ovscbDefault, vcl::csOwnerDrawFixed, TLook::System, false, false},
        {"push on drop-down keeps default", ovscbPushButton, vcl::csDropDown, TLook::System, false, false},
        {"push on simple keeps default", ovscbPushButton, vcl::csSimple, TLook::System, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLookScope Look(C.Look);
        // Fakes the system version: 5.1 for XP, otherwise a Windows 10 build.
        drawtest::TScopedOS OS(C.XP ? drawtest::OS(5, 1) : drawtest::OS(10, 0, 19045));
        auto* Combo = Make(C.Style, nullptr, false);
        Combo->SetStyleKind(C.Kind);
        EXPECT_EQ(Combo->IsPushButtonFace(), C.Expected);
        // The kind is read back only for the edit styles, where setting it must not stick.
        if (C.Style == vcl::csDropDown || C.Style == vcl::csSimple) {
            EXPECT_EQ(Combo->GetStyleKind(), ovscbDefault);
        }
        // Freed within the pass, so the next case builds a new combo under its own look and system
        // version.
        Combo->Free();
    }
}

TEST_F(ComboBoxes, EditStylesResetThePushButtonKind) {
    auto* Combo = Make(vcl::csDropDownList, nullptr, false);
    Combo->SetStyleKind(ovscbPushButton);
    ASSERT_EQ(Combo->GetStyleKind(), ovscbPushButton);
    // Switching to an edit style drops the push-button kind on its own.
    Combo->SetStyle(vcl::csSimple);
    EXPECT_EQ(Combo->GetStyleKind(), ovscbDefault);
    Combo->SetStyle(vcl::csDropDownList);
    // The kind is set again on the list style before the switch to csDropDown, so that switch is
    // also shown to reset it.
    Combo->SetStyleKind(ovscbPushButton);
    Combo->SetStyle(vcl::csDropDown);
    EXPECT_EQ(Combo->GetStyleKind(), ovscbDefault);
}

TEST_F(ComboBoxes, ItemHeightFollowsTheFontForDropDownAndScalesForListStyles) {
    // For a drop-down the item height follows the font: -13 gives 18 and -11 gives 15.
    for (const auto& [Height, Expected] : {std::pair{-13, 18}, std::pair{-11, 15}}) {
        auto* Combo = Make(vcl::csDropDownList, nullptr, false);
        Combo->GetFont()->SetHeight(Height);
        Combo->SetStyle(vcl::csDropDown);
        EXPECT_EQ(Combo->GetItemHeight(), Expected) << "font height " << Height;
        Combo->Free();
    }
    // A shown list style with the default -11 font starts at 16; scaling by 3/2 gives 16 * 3 / 2 =
    // 24.
    auto* Combo = Make(vcl::csDropDownList);
    ASSERT_EQ(Combo->GetItemHeight(), 16);
    Combo->ChangeScale(3, 2, false);
    EXPECT_EQ(Combo->GetItemHeight(), 24);
}

TEST_F(ComboBoxes, FaceGeometryOfButtonItemAndFocus) {
    for (bool RightToLeft : {false, true}) {
        SCOPED_TRACE(RightToLeft ? "right to left" : "left to right");
        TLookScope Look(TLook::System);
        auto* Combo = Make(vcl::csDropDownList);
        if (RightToLeft)
            Combo->SetBiDiMode(vcl::bdRightToLeft);
        Recorder.Calls.clear();
        Recorder.Throw = false;
        Combo->OnDrawItem = Recorder.Event();
        Combo->SetItemIndex(1);
        // Focus goes to the form first, so the unfocused bitmap is painted without the combo's
        // focus.
        win::SetFocus(Form->GetHandle());
        Pump();
        ASSERT_FALSE(Combo->Focused());
        TPixels Unfocused(120, 22);
        // The unfocused snapshot is taken with the same selected item, so the two paints differ
        // only by focus.
        Combo->PaintToDC(Unfocused.DC(), 0, 0);
        Combo->SetFocus();
        Pump();
        ASSERT_TRUE(Combo->Focused());
        Look->Calls.clear();
        Recorder.Calls.clear();
        TPixels Pixels(120, 22);
        Combo->PaintToDC(Pixels.DC(), 0, 0);

        // The drop-down button shares the edit frame, so its element reaches one pixel beyond
        // the button on three sides.
        ASSERT_FALSE(Look->Calls.empty());
        const TRect Button = Look->Calls.back().Rect;
        // The button is the last element drawn; for the 120 by 22 combo it spans 101 to 119, or 2
        // to 20 right to left.
        EXPECT_EQ(Button, RightToLeft ? TRect(2, 1, 20, 21) : TRect(101, 1, 119, 21));
        if (!RightToLeft) {
            ASSERT_EQ(Recorder.Calls.size(), 1u);
            EXPECT_EQ(Recorder.Calls[0].Index, 1);
            // The item painter gets the area between the frame and the button, 4 to 99 across and
            // 2 to 20 down.
            EXPECT_EQ(Recorder.Calls[0].Rect, TRect(4, 2, 99, 20));
            // The dotted focus rectangle (3, 3, 100, 19) is all the focus changes: its edge columns
            // differ from the unfocused face, their neighbours do not.
            const auto Changed = [&](int X) {
                int N = 0;
                for (int Y = 0; Y < 22; ++Y)
                    N += Pixels.At(X, Y) != Unfocused.At(X, Y);
                return N;
            };
            EXPECT_GT(Changed(3), 4);
            EXPECT_GT(Changed(99), 4);
            EXPECT_EQ(Changed(2), 0);
            EXPECT_EQ(Changed(100), 0);
            // Counts changed pixels on rows 2 and 19 across the whole width.
            int Rows = 0;
            for (int X = 0; X < 120; ++X)
                Rows += (Pixels.At(X, 2) != Unfocused.At(X, 2)) + (Pixels.At(X, 19) != Unfocused.At(X, 19));
            EXPECT_EQ(Rows, 0) << "nothing above row 3 or below row 18";
        }
        Combo->OnDrawItem = nullptr;
        Combo->Free();
    }
}

TEST_F(ComboBoxes, FaceStateFollowsDropDownFocusHoverAndEnabled) {
    // The face's first element is the button DrawPushButtonW11 draws for the state.
    const auto ElementFor = [](TLookScope& ALook, TovsCtrlState AState) {
        // Clears the calls, paints a reference button for AState, and takes its first element's
        // details, so the expected element comes from the painter under the same look.
        ALook->Calls.clear();
        TPixels Scratch(120, 22);
        DrawPushButtonW11(Scratch.Canvas(), TRect(0, 0, 120, 22), AState, false, 1.0);
        return ALook->Calls.at(0).Details;
    };
    struct TCase {
        const char* Name;
        TLook Look;
        bool Drop, Focus, Hover, Disable;
        TovsCtrlState Expected;
    };
    // Focus shows as a focused face only under the custom style; under the system theme a focused
    // face stays normal.
    const TCase Cases[] = {
        {"dropped", TLook::System, true, false, false, false, ovsPressed},
        {"focused, custom style", TLook::Custom, false, true, false, false, ovsFocused},
        {"focused, system theme", TLook::System, false, true, false, false, ovsNormal},
        {"hovered", TLook::System, false, false, true, false, ovsHot},
        {"disabled", TLook::System, false, false, false, true, ovsDisabled},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLookScope Look(C.Look);
        auto* Combo = Make(vcl::csDropDownList);
        Combo->SetStyleKind(ovscbPushButton);
        // The focus rectangle is turned off, so focus can change only the face element.
        Combo->SetShowFocusRect(false);
        // Parks the pointer at (0, 0), off the combo, so only the hover case is hot.
        win::SetCursorPos(0, 0);
        if (C.Focus)
            Combo->SetFocus();
        // The hover point is the form's 50 plus the combo's 10 plus an offset of 30 across and 5
        // down, which lands inside the combo.
        if (C.Hover)
            win::SetCursorPos(50 + 10 + 30, 50 + 10 + 5);
        if (C.Disable)
            Combo->SetEnabled(false);
        // The drop comes last, after focus, hover and enabled are set.
        if (C.Drop)
            Combo->SetDroppedDown(true);
        // Pumps so focus, pointer and drop changes reach the control before it is painted.
        Pump();
        Look->Calls.clear();
        TPixels Pixels(120, 22);
        Combo->PaintToDC(Pixels.DC(), 0, 0);
        ASSERT_FALSE(Look->Calls.empty());
        const vcl::TThemedElementDetails Face = Look->Calls[0].Details;
        const vcl::TThemedElementDetails Expected = ElementFor(Look, C.Expected);
        EXPECT_EQ(Face.Element, Expected.Element);
        EXPECT_EQ(Face.Part, Expected.Part);
        EXPECT_EQ(Face.State, Expected.State);
        // The list is closed before the combo is freed.
        if (C.Drop)
            Combo->SetDroppedDown(false);
        Combo->Free();
        Pump();
    }
}

TEST_F(ComboBoxes, SelectionChangeWhileOpenReachesTheFaceBeforeThePlatform) {
    TLookScope Look(TLook::System);
    auto* Combo = Make(vcl::csDropDownList);
    Recorder.Calls.clear();
    Combo->OnDrawItem = Recorder.Event();
    Combo->OnSelect = rtl::TNotifyEvent::Make<&TFaceRecorder::Select>(&Recorder);
    Combo->SetItemIndex(0);
    Combo->SetDroppedDown(true);
    Pump();
    // CB_SETCURSEL sets the current selection to 3 while the list is open, before the notice.
    win::SendMessage(Combo->GetHandle(), vcl::CB_SETCURSEL, 3, 0);
    // The log is cleared after the setup, so only the effects of the notice below are checked.
    Log().clear();
    // Sends the CBN_SELCHANGE notice the control receives as CN_COMMAND, with the combo's own
    // handle in lParam.
    Combo->Perform(win::CN_COMMAND, win::MAKEWPARAM(0, vcl::CBN_SELCHANGE),
                   reinterpret_cast<win::LPARAM>(Combo->GetHandle()));
    // The open list's pending choice is kept as the temporary index.
    EXPECT_EQ(Combo->GetTempItemIndex(), 3);
    const auto Select = std::find(Log().begin(), Log().end(), "OnSelect");
    ASSERT_NE(Select, Log().end());
    // "face 3" must come before OnSelect in the log, so the face is updated before the platform
    // reports the selection.
    EXPECT_NE(std::find(Log().begin(), Select, "face 3"), Select) << "the face showed item 3 first";

    // Hovering another item of the open list moves its highlight only: the face keeps item 3.
    const int Row = int(win::SendMessage(Combo->GetListHandle(), vcl::LB_GETITEMHEIGHT, 0, 0));
    // Moves over the middle of row 5: y = 5 * Row + Row / 2.
    win::SendMessage(Combo->GetListHandle(), win::WM_MOUSEMOVE, 0, win::MAKELPARAM(20, 5 * Row + Row / 2));
    ASSERT_EQ(win::SendMessage(Combo->GetListHandle(), vcl::LB_GETCURSEL, 0, 0), 5) << "the highlight moved";
    Log().clear();
    Combo->Repaint();
    // The combo's selection is still 3 even though the list now highlights 5.
    EXPECT_EQ(win::SendMessage(Combo->GetHandle(), vcl::CB_GETCURSEL, 0, 0), 3);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "face 3");
    Combo->SetDroppedDown(false);
    Pump();
}

TEST_F(ComboBoxes, SelectingOnAShownFaceIsQuietThenPaintsOnce) {
    TLookScope Look(TLook::System);
    auto* Combo = Make(vcl::csDropDownList);
    // A second pump clears paints still queued from showing the form.
    Pump();
    Log().clear();
    // The expected order is: redraw off, the select message, redraw on, and one paint once pumped.
    Combo->SetItemIndex(2);
    Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{"redraw 0", "select", "redraw 1", "paint"}));

    // Without the face the platform paints as it likes.
    Combo->SetStyle(vcl::csOwnerDrawFixed);
    // The style change is pumped before the log is cleared, so repaints caused by the change are
    // not counted.
    Pump();
    Log().clear();
    Combo->SetItemIndex(1);
    // No "redraw 0" in the log means the quiet bracket is used only for the face.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "redraw 0"), 0);
}

TEST_F(ComboBoxes, PaintToDCPaintsAHiddenComboAtItsPlaceAndRestoresTheState) {
    TLookScope Look(TLook::Classic);
    auto* Combo = Make(vcl::csDropDownList);
    // The classic look with the push-button kind still has a face, so the item painter runs during
    // PaintToDC.
    Combo->SetStyleKind(ovscbPushButton);
    // Hidden, so the control's own window paint cannot be what lands in the bitmap.
    Combo->SetVisible(false);
    Recorder.Calls.clear();
    Combo->OnDrawItem = Recorder.Event();
    Combo->SetItemIndex(1);
    const uint32_t Sentinel = Opaque(vcl::clFuchsia);
    // The bitmap is filled with fuchsia, so any pixel PaintToDC touches stands out.
    TPixels Pixels(200, 50, Sentinel);
    // Paints at offset (10, 5), so the 120 by 22 combo covers (10, 5) to (129, 26).
    Combo->PaintToDC(Pixels.DC(), 10, 5);
    ASSERT_EQ(Recorder.Calls.size(), 1u);
    EXPECT_FALSE(Combo->GetControlState().Contains(vcl::csPaintCopy));
    // The points one pixel left of and above the combo, and one pixel right of it at 130, stay
    // fuchsia; the top-left and bottom-right corners are painted.
    EXPECT_EQ(Pixels.At(9, 10), Sentinel);
    EXPECT_EQ(Pixels.At(20, 4), Sentinel);
    EXPECT_NE(Pixels.At(10, 5), Sentinel);
    EXPECT_NE(Pixels.At(129, 26), Sentinel);
    EXPECT_EQ(Pixels.At(130, 15), Sentinel) << "clipped to the control";

    // With a failing painter, PaintToDC must let the exception through and still clear
    // csPaintCopy.
    Recorder.Throw = true;
    EXPECT_THROW(Combo->PaintToDC(Pixels.DC(), 10, 5), std::runtime_error);
    EXPECT_FALSE(Combo->GetControlState().Contains(vcl::csPaintCopy));
    Combo->OnDrawItem = nullptr;
}

TEST_F(ComboBoxes, FaceRaisesThePackParentsBackgroundFlagWhileCapturingIt) {
    TLookScope Look(TLook::System);
    // The probe fills 300 by 200 with teal and acts as the combo's parent.
    auto* Probe = rtl::Create<TBackgroundProbe>(Form);
    Probe->SetParent(Form);
    Probe->SetBounds(0, 0, 300, 200);
    auto* Combo = Make(vcl::csDropDownList, Probe);
    Recorder.Calls.clear();
    Combo->OnDrawItem = Recorder.Event();
    Combo->SetItemIndex(0);
    Probe->Seen.clear();
    TPixels Pixels(120, 22);
    // Capturing the face has the parent paint its plain background behind the button.
    Combo->PaintToDC(Pixels.DC(), 0, 0);
    ASSERT_FALSE(Probe->Seen.empty());
    // The last paint of the probe ran with the flag raised, and the flag is lowered once PaintToDC
    // returns.
    EXPECT_TRUE(Probe->Seen.back());
    EXPECT_FALSE(Probe->GetControlBG());
    EXPECT_EQ(Pixels.At(1, 1), Opaque(vcl::clTeal)) << "the parent shows round the button's corner";

    // The flag is lowered again after the painter throws.
    Recorder.Throw = true;
    EXPECT_THROW(Combo->PaintToDC(Pixels.DC(), 0, 0), std::runtime_error);
    EXPECT_FALSE(Probe->GetControlBG());
    Combo->OnDrawItem = nullptr;
}

// The classic look with csDropDown has no face.
TEST_F(ComboBoxes, CaptureMessagesAnswerWithoutPaintingAndPaintTheEditAtItsPlace) {
    TLookScope Look(TLook::Classic);
    auto* Combo = Make(vcl::csDropDown);
    Combo->SetText("Hello");
    const uint32_t Sentinel = Opaque(vcl::clFuchsia);
    TPixels Frame(120, 22, Sentinel);
    // CM_SENCPAINT returns SE_RESULT but draws nothing, as the comparison with an untouched bitmap
    // shows.
    EXPECT_EQ(Combo->Perform(win::CM_SENCPAINT, reinterpret_cast<win::WPARAM>(Frame.DC()), 0),
              win::SE_RESULT);
    TPixels Untouched(120, 22, Sentinel);
    EXPECT_TRUE(Frame.SameAs(Untouched));

    TPixels Edit(120, 22, Sentinel);
    // CM_SEPAINT paints the edit at its offset in the control, so nothing lands in the first 3
    // columns or rows.
    Combo->Perform(win::CM_SEPAINT, reinterpret_cast<win::WPARAM>(Edit.DC()), 0);
    int Painted = 0, Outside = 0;
    for (int Y = 0; Y < 22; ++Y)
        for (int X = 0; X < 120; ++X) {
            const bool Changed = Edit.At(X, Y) != Sentinel;
            // Pixels with x or y below 3 count as outside the edit; everything else counts as
            // painted area.
            if (X < 3 || Y < 3)
                Outside += Changed;
            else
                Painted += Changed;
        }
    EXPECT_EQ(Outside, 0);
    EXPECT_GT(Painted, 0);
}

TEST_F(ComboBoxes, FaceWithoutAnItemShowsOnlyAFocusRectangleWhenFocused) {
    TLookScope Look(TLook::Classic);
    // Owner drawn with no face, so CN_DRAWITEM here goes through the control's own item painting.
    auto* Combo = Make(vcl::csOwnerDrawFixed);
    Recorder.Calls.clear();
    Combo->OnDrawItem = Recorder.Event();
    // The colour box paints its items through the same painter.
    auto* Colors = rtl::Create<TovColorBox>(Form);
    Colors->SetBounds(10, 40, 120, 22);
    Colors->SetParent(Form);
    Pump();
    // White background, so a dotted focus rectangle shows as changed pixels.
    const uint32_t Sentinel = Opaque(vcl::clWhite);
    struct TCase {
        int Item;
        bool Focused;
        bool Marked;
    };
    // Both controls get the same three cases through the base combo type.
    for (vcl::TCustomComboBox* Control : {static_cast<vcl::TCustomComboBox*>(Combo),
                                          static_cast<vcl::TCustomComboBox*>(Colors)}) {
        // An item past the list is a stale selection: it draws nothing at all.
        const int Past = Control->GetItems()->Count() + 5;
        // No item and focused draws only a focus rectangle; no item and unfocused draws nothing;
        // an index past the list draws nothing even when focused.
        const TCase Cases[] = {{-1, true, true}, {-1, false, false}, {Past, true, false}};
        for (const TCase& C : Cases) {
            SCOPED_TRACE(testing::Message() << Control->ClassName() << " item " << C.Item
                                            << (C.Focused ? ", focused" : ""));
            TPixels Pixels(100, 16, Sentinel);
            vcl::DRAWITEMSTRUCT D{};
            D.CtlType = vcl::ODT_COMBOBOX;
            D.itemID = win::UINT(C.Item);
            // ODS_COMBOBOXEDIT marks the draw as the edit part; ODS_FOCUS is added only for the
            // focused cases.
            D.itemState = vcl::ODS_COMBOBOXEDIT | (C.Focused ? vcl::ODS_FOCUS : 0);
            D.hDC = Pixels.DC();
            D.rcItem = TRect(0, 0, 100, 16);
            // Each request reports it was handled by returning 1.
            EXPECT_EQ(Control->Perform(win::CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&D)), 1);
            TPixels Untouched(100, 16, Sentinel);
            EXPECT_EQ(Pixels.SameAs(Untouched), !C.Marked);
            // The centre pixel stays white in every case, so at most a frame is drawn, never a
            // fill or text.
            EXPECT_EQ(Pixels.At(50, 8), Sentinel) << "nothing inside";
        }
    }
    // The combo's item painter is never called: no case draws a real item.
    EXPECT_TRUE(Recorder.Calls.empty());
    Combo->OnDrawItem = nullptr;
}

} // namespace

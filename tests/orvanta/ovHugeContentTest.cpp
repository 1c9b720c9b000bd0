// Forms with far more content than a control can show: long captions, texts, prompts and format
// strings, long list items, and lines, items, bands and sections by the ten thousand. Each loads
// with its content stored in full and paints what shows: the start of the text, the first line,
// the last item when it is scrolled to. The sizes keep work that grows with the square of the
// content out of reach of this program's time limit.
#include "HeadlessSupport.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/ComboBoxControl.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxControl.h"
#include "platform/vcl/RebarControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/MessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using namespace rtl;

constexpr int LongChars = 200000, ManyLines = 20000, ManyItems = 20000;
constexpr int Left = 10, Top = 10, Width = 300, Height = 200;

std::string LongText(int ACount) {
    std::string Text(size_t(ACount), ' ');
    for (int I = 0; I < ACount; ++I)
        if (I % 8 != 7)
            Text[size_t(I)] = char('a' + I % 26);
    return Text;
}

std::string Quoted(const std::string& AText) {
    return "'" + AText + "'";
}

std::string LinesValue(int ACount) {
    std::string Value = "(\n";
    for (int I = 0; I < ACount; ++I)
        Value += "'Line " + std::to_string(I) + "'\n";
    return Value + ")";
}

std::string ItemsValue(int ACount, const char* AItemProperty) {
    std::string Value = "<";
    for (int I = 0; I < ACount; ++I) {
        Value += "\nitem\n";
        if (AItemProperty)
            Value += std::string(AItemProperty) + " = 'Item " + std::to_string(I) + "'\n";
        Value += "end";
    }
    return Value + ">";
}

// A form holding one control "Huge" at (Left, Top, Width, Height), shown and painted.
struct THugeForm {
    explicit THugeForm(const std::string& AClass, const std::string& AProperties) {
        const std::string Text =
            "object HugeForm: TForm\n  ClientWidth = 420\n  ClientHeight = 320\n"
            "  object Huge: " +
            AClass + "\n    Left = " + std::to_string(Left) + "\n    Top = " + std::to_string(Top) +
            "\n    Width = " + std::to_string(Width) + "\n    Height = " + std::to_string(Height) + "\n" +
            AProperties + "\n  end\nend\n";
        vcl::ReadComponentFromText("HUGEFORM", Text, Form.get());
        Control = static_cast<vcl::TControl*>(Form->FindComponent("Huge"));
        if (!Control)
            throw std::runtime_error("no control in the form");
        Form->Show();
        Paint();
    }
    void Paint() {
        vcl::Application()->ProcessMessages();
        win::RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
        Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
    }
    const TRttiProperty* Property(const char* AName) const {
        const TRttiProperty* P = FindProperty(Control->ClassType(), AName);
        if (!P)
            throw std::runtime_error(Control->ClassName() + " has no property " + AName);
        return P;
    }
    TObject* Object(const char* AProperty) const { return Property(AProperty)->GetObject(Control); }
    std::string String(const char* AProperty) const { return Property(AProperty)->GetString(Control); }
    // How many colours the form shows in the control's rectangle from (AX, AY) on, AW x AH: text
    // and glyphs bring antialiased shades, an empty face one or two colours.
    int Colours(int AX, int AY, int AW, int AH) const {
        std::set<uint32_t> Seen;
        const int X0 = Control->GetLeft() + AX, Y0 = Control->GetTop() + AY;
        for (int Y = std::max(Y0, 0); Y < std::min(Y0 + AH, Shot->GetHeight()); ++Y)
            for (int X = std::max(X0, 0); X < std::min(X0 + AW, Shot->GetWidth()); ++X)
                Seen.insert(static_cast<const uint32_t*>(Shot->ScanLine(Y))[X]);
        return int(Seen.size());
    }

    Owned<vcl::TForm> Form{Create<vcl::TForm>(nullptr)};
    vcl::TControl* Control = nullptr;
    std::unique_ptr<vcl::TBitmap> Shot;
};

struct TTextCase {
    const char* Class;
    const char* Property;
    const char* Extra;
    // Where the start of the text shows inside the control: x, y, width, height.
    int X, Y, W, H;
};

TEST(HugeContent, LongTextsAreStoredWholeAndShowTheirStart) {
    const std::string Text = LongText(LongChars);
    const TTextCase Cases[] = {
        {"TovLabel", "Caption", "WordWrap = True", 0, 0, 120, 14},
        {"TovLabel", "Caption", "", 0, 0, 120, 14},
        {"TovPanel", "Caption", "ShowCaption = True", 0, 90, 150, 20},
        {"TovButton", "Caption", "", 0, 90, 150, 20},
        {"TovGPButton", "Caption", "", 0, 90, 150, 20},
        {"TEdit", "Text", "", 0, 0, 120, 16},
        {"TComboBox", "Text", "", 0, 0, 120, 16},
        {"TovMemo", "PromptText", "", 0, 0, 120, 16},
        {"TovGPMemo", "PromptText", "", 0, 0, 120, 20},
    };
    for (const TTextCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Class << "." << C.Property << " " << C.Extra);
        THugeForm F(C.Class, std::string(C.Extra) + "\n" + C.Property + " = " + Quoted(Text));
        EXPECT_EQ(F.String(C.Property), Text);
        const int Y = C.Y + std::min(0, F.Control->GetHeight() - C.Y - C.H);
        EXPECT_GT(F.Colours(C.X, std::max(Y, 0), C.W, C.H), 4) << "no text where it starts";
    }
}

// A linear meter gives its labels the room they take, so one whose labels are this long has none
// left for its track; the round meters keep their dials.
TEST(HugeContent, LongFormatStringsAreStoredWholeAndMetersPaint) {
    const std::string Format = LongText(LongChars);
    const struct {
        const char* Class;
        bool FaceShows;
    } Cases[] = {
        {"TovGPMeter", true}, {"TovGPMeter120", true}, {"TovGPHVMeter", false}, {"TovGPSlider", true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Class);
        THugeForm F(C.Class, "FormatStrLabel = " + Quoted(Format));
        EXPECT_EQ(F.String("FormatStrLabel"), Format);
        if (C.FaceShows) {
            EXPECT_GT(F.Colours(0, 0, Width, Height), 4);
        }
    }
}

struct TListCase {
    const char* Class;
    const char* Property;
    const char* Extra;
};

// Every line or item stored, the first drawn at the top, and the last one reachable: selected, it
// is the one the control reports and shows.
TEST(HugeContent, ManyLinesAndItemsAreStoredWholeAndTheLastIsReachable) {
    const std::string Lines = LinesValue(ManyLines);
    const TListCase Cases[] = {
        {"TMemo", "Lines", ""},
        {"TovMemo", "Lines", ""},
        {"TovGPMemo", "Lines", ""},
        {"TovRichEdit", "Lines", ""},
        {"TListBox", "Items", ""},
        {"TovListBox", "Items", ""},
        {"TovCheckListBox", "Items", ""},
        {"TComboBox", "Items", ""},
        {"TovComboBox", "Items", "Style = csOwnerDrawVariable"},
        {"TovComboBox", "Items", ""},
    };
    for (const TListCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Class << "." << C.Property << " " << C.Extra);
        THugeForm F(C.Class, std::string(C.Extra) + "\n" + C.Property + ".Strings = " + Lines);
        auto* Strings = static_cast<TStrings*>(F.Object(C.Property));
        ASSERT_EQ(Strings->Count(), ManyLines);
        EXPECT_EQ(Strings->Strings(0), "Line 0");
        EXPECT_EQ(Strings->Strings(ManyLines - 1), "Line " + std::to_string(ManyLines - 1));
        const win::HWND Wnd = static_cast<vcl::TWinControl*>(F.Control)->GetHandle();
        if (F.Control->InheritsFrom(vcl::TCustomMemo::StaticClassInfo())) {
            EXPECT_GT(F.Colours(0, 0, 120, 16), 4) << "the first line is not drawn";
            EXPECT_GE(win::SendMessage(Wnd, vcl::EM_GETLINECOUNT, 0, 0), ManyLines);
            win::SendMessage(Wnd, vcl::EM_LINESCROLL, 0, ManyLines);
            EXPECT_GT(win::SendMessage(Wnd, vcl::EM_GETFIRSTVISIBLELINE, 0, 0), ManyLines - 20);
        } else if (F.Control->InheritsFrom(vcl::TCustomListBox::StaticClassInfo())) {
            EXPECT_GT(F.Colours(0, 0, 120, 16), 4) << "the first line is not drawn";
            win::SendMessage(Wnd, vcl::LB_SETCURSEL, ManyLines - 1, 0);
            EXPECT_GT(win::SendMessage(Wnd, vcl::LB_GETTOPINDEX, 0, 0), ManyLines - 20);
        } else {
            win::SendMessage(Wnd, vcl::CB_SETCURSEL, ManyLines - 1, 0);
            EXPECT_EQ(win::SendMessage(Wnd, vcl::CB_GETCURSEL, 0, 0), ManyLines - 1);
            F.Paint();
            EXPECT_GT(F.Colours(0, 0, 120, 16), 4) << "the last item is not shown";
        }
    }
}

TEST(HugeContent, ALongListItemIsStoredWholeAndShowsItsStart) {
    const std::string Item = LongText(LongChars);
    for (const TListCase& C :
         {TListCase{"TListBox", "Items", ""}, TListCase{"TovListBox", "Items", ""},
          TListCase{"TovListBox", "Items", "WordBreak = True"}, TListCase{"TovCheckListBox", "Items", ""}}) {
        SCOPED_TRACE(testing::Message() << C.Class << " " << C.Extra);
        THugeForm F(C.Class, std::string(C.Extra) + "\nItems.Strings = (\n" + Quoted(Item) + ")");
        auto* Strings = static_cast<TStrings*>(F.Object("Items"));
        ASSERT_EQ(Strings->Count(), 1);
        EXPECT_EQ(Strings->Strings(0), Item);
        EXPECT_GT(F.Colours(0, 0, 120, 14), 4) << "the item's start is not drawn";
    }
}

struct TCollectionCase {
    const char* Class;
    const char* Property;
    const char* ItemProperty;
    bool CheckShown; // a streamed status bar shows no panel text yet, however short
};

TEST(HugeContent, ManyBandsAndItemsAreStoredWholeAndTheFirstShows) {
    const TCollectionCase Cases[] = {
        {"TCoolBar", "Bands", "Text", true},
        {"TovCoolBar", "Bands", "Text", true},
        {"TovStatusBar", "Panels", "Text", false},
    };
    for (const TCollectionCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Class << "." << C.Property);
        THugeForm F(C.Class, std::string(C.Property) + " = " + ItemsValue(ManyItems, C.ItemProperty));
        auto* Items = static_cast<TCollection*>(F.Object(C.Property));
        ASSERT_EQ(Items->Count(), ManyItems);
        EXPECT_EQ(FindProperty(Items->GetItem(ManyItems - 1)->ClassType(), C.ItemProperty)
                      ->GetString(Items->GetItem(ManyItems - 1)),
                  "Item " + std::to_string(ManyItems - 1));
        if (F.Control->ClassName().find("CoolBar") != std::string::npos) {
            const win::HWND Wnd = static_cast<vcl::TWinControl*>(F.Control)->GetHandle();
            EXPECT_EQ(win::SendMessage(Wnd, vcl::RB_GETBANDCOUNT, 0, 0), ManyItems);
        }
        if (C.CheckShown) {
            EXPECT_GT(F.Colours(0, 0, F.Control->GetWidth(), std::min(F.Control->GetHeight(), 20)), 4)
                << "the first item's text is not drawn";
        }
    }
}

// Sections past what can show change nothing a viewer can see: a scale under twenty thousand
// translucent sections looks like one under sixty-four, but for the antialiased rim of the band.
TEST(HugeContent, ManySectionsPaintAsTheSectionsThatShow) {
    for (const char* Class : {"TovGPMeter", "TovGPMeter120", "TovGPHVMeter", "TovGPSlider"}) {
        SCOPED_TRACE(Class);
        THugeForm Many(Class, "ScaleSections = " + ItemsValue(ManyItems, nullptr));
        THugeForm Few(Class, "ScaleSections = " + ItemsValue(64, nullptr));
        ASSERT_EQ(static_cast<TCollection*>(Many.Object("ScaleSections"))->Count(), ManyItems);
        int Differing = 0;
        for (int Y = Top; Y < Top + Height; ++Y)
            for (int X = Left; X < Left + Width; ++X) {
                const uint32_t A = static_cast<const uint32_t*>(Many.Shot->ScanLine(Y))[X];
                const uint32_t B = static_cast<const uint32_t*>(Few.Shot->ScanLine(Y))[X];
                for (int Shift = 0; Shift < 24; Shift += 8)
                    if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 2) {
                        ++Differing;
                        break;
                    }
            }
        EXPECT_LT(Differing, Width * Height / 20);
    }
}

} // namespace

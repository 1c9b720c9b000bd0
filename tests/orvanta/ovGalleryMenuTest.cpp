// tests/orvanta/ovGalleryMenuTest.cpp
// The gallery menu: its grid, where the popup goes, keys, the order of its events, and a popup
// that outlives the menu that opened it.
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "orvanta/ovHint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Input.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvanta;
using namespace vcl;

namespace {

using pumpsupport::Pump;

using headlesssupport::Headless;

// Fill gives H no image and the caption "Header", gives B the caption "Button", and marks D as
// disabled. I, B and D each take the next image index.
enum TKind { I, H, B, D }; // image, header, button, disabled image

// A focused form on a 1920 x 1040 work area, a three-column menu of 16-px images and a log of every
// event the menu fires.
class Gallery : public testing::Test {
public:
    void SetUp() override {
        // The work area ends at y 1040, and the placement cases depend on that bottom edge.
        Headless().SetMonitors({{win::RECT{0, 0, 1920, 1080}, win::RECT{0, 0, 1920, 1040}, 96}});
        Form->SetBorderStyle(bsNone);
        // The borderless form covers the screen area (600, 400) to (900, 600). The "left press
        // outside" case below clicks at (700, 450), on the form and away from the popup at (100,
        // 100).
        Form->SetBounds(600, 400, 300, 200);
        Form->Show();
        Pump();
        // Six solid 16 x 16 glyphs. Fill cycles the image indexes modulo 6.
        for (TColor C : {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua}) {
            TBitmap Glyph;
            Glyph.SetSize(16, 16);
            Glyph.GetCanvas()->GetBrush()->SetColor(C);
            Glyph.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
            Images->Add(&Glyph, nullptr);
        }
        Images->SetWidth(16);
        Menu->SetImages(Images);
        Menu->SetColumnsCount(3);
        // Each handler appends its own name to Events, so the tests compare whole sequences of
        // events.
        Menu->OnChange = rtl::MakeEvent<&Gallery::Changed>(this);
        Menu->OnItemClick = rtl::MakeEvent<&Gallery::ItemClicked>(this);
        Menu->OnMenuPopup = rtl::MakeEvent<&Gallery::Popped>(this);
        Menu->OnMenuClose = rtl::MakeEvent<&Gallery::Closed>(this);
        Menu->OnInternalChange = rtl::MakeEvent<&Gallery::InternalChanged>(this);
        Menu->OnInternalMenuClose = rtl::MakeEvent<&Gallery::InternalClosed>(this);
    }
    void TearDown() override {
        // Menu is null when a test freed it from inside one of its handlers. The last
        // ProcessMessages drains messages still posted, such as the popup window's release.
        if (Menu)
            Menu->Free();
        Images->Free();
        Form->Free();
        Headless().SetMonitors({});
        Application()->ProcessMessages();
    }

    // Clears the items and adds one per kind. Headers get image -1, and every other kind,
    // including a disabled one, takes the next index modulo 6. Every item's OnClick goes to
    // ItemOnClick.
    void Fill(std::initializer_list<TKind> AKinds) {
        Menu->GetItems()->Clear();
        int Image = 0;
        for (TKind K : AKinds) {
            TovGalleryMenuItem* Item = Menu->GetItems()->Add();
            Item->SetHeader(K == H);
            Item->SetButton(K == B);
            Item->SetEnabled(K != D);
            Item->SetImageIndex(K == H ? -1 : Image++ % 6);
            Item->SetCaption(K == H ? "Header" : K == B ? "Button" : "");
            Item->OnClick = rtl::MakeEvent<&Gallery::ItemOnClick>(this);
        }
    }
    TovGalleryMenuPopupWindow* Popup() const { return Menu ? Menu->GetPopupWindow() : nullptr; }
    // The popup window's screen rect. Popup() must not be null when this is called.
    TRect PopupBounds() const {
        win::RECT R;
        win::GetWindowRect(Popup()->GetHandle(), &R);
        return R;
    }
    // Input through the application's loop, where the popup's hook sits.
    static void Run() { Application()->ProcessMessages(); }
    // Press and release go through the headless input and then through the application loop, where
    // the popup's hook can see them.
    void Key(int AKey) {
        Headless().PressKey(AKey);
        Headless().ReleaseKey(AKey);
        Run();
    }
    // ItemRect is relative to the popup. Adding the popup's screen top-left and 5 pixels clicks
    // inside the cell.
    void ClickItem(int AIndex) {
        const TRect R = Menu->GetItems()->GetItem(AIndex)->ItemRect;
        const TRect P = PopupBounds();
        Headless().Click(P.Left + R.Left + 5, P.Top + R.Top + 5);
        Run();
    }

    void Changed(rtl::TObject*) { Events.push_back("OnChange"); }
    void ItemClicked(rtl::TObject*) { Events.push_back("OnItemClick"); }
    void Popped(rtl::TObject*) { Events.push_back("OnMenuPopup"); }
    // OnClosed runs after the name is logged, so a test can free the menu from inside OnMenuClose.
    void Closed(rtl::TObject*) {
        Events.push_back("OnMenuClose");
        if (OnClosed)
            OnClosed();
    }
    void InternalChanged(rtl::TObject*) { Events.push_back("internal change"); }
    void InternalClosed(rtl::TObject*) { Events.push_back("internal close"); }
    void ItemOnClick(rtl::TObject* Sender) {
        // Logs whether the click came with the menu as its Sender.
        Events.push_back(Sender == Menu ? "item OnClick" : "item OnClick from elsewhere");
        if (OnItemClicked)
            OnItemClicked();
    }

    pumpsupport::TFakeClock Clock;
    // Created when the fixture is constructed, before SetUp, and freed in TearDown: the menu
    // first, then the images, then the form.
    TForm* Form = rtl::Create<TForm>(nullptr);
    TImageList* Images = rtl::Create<TImageList>(nullptr);
    TovGalleryMenu* Menu = rtl::Create<TovGalleryMenu>(nullptr);
    std::vector<std::string> Events;
    std::function<void()> OnClosed;
    std::function<void()> OnItemClicked;
};

TEST_F(Gallery, GridCellsAndWindowSize) {
    struct Case {
        const char* Name;
        std::initializer_list<TKind> Kinds;
        std::vector<TRect> Cells;
        TSize Window;
    };
    // Cells are 26 pixels square, from a 2-pixel margin, in 3 columns (2..28, 28..54, 54..80),
    // with 1 pixel between rows. Headers span the full width at 25 pixels high. Buttons span the
    // full width at 26 pixels high. A header or button always starts a new row, and the window
    // adds 2 pixels past the last cell: 80 + 2 = 82, 55 + 2 = 57.
    const Case Cases[] = {
        {"five images",
         {I, I, I, I, I},
         {Rect(2, 2, 28, 28), Rect(28, 2, 54, 28), Rect(54, 2, 80, 28), Rect(2, 29, 28, 55),
          Rect(28, 29, 54, 55)},
         {82, 57}},
        {"a header closes the partial row",
         {I, I, H, I},
         {Rect(2, 2, 28, 28), Rect(28, 2, 54, 28), Rect(2, 29, 80, 54), Rect(2, 55, 28, 81)},
         {82, 83}},
        {"header first, a button after a partial row",
         {H, I, B},
         {Rect(2, 2, 80, 27), Rect(2, 28, 28, 54), Rect(2, 55, 80, 81)},
         {82, 83}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fill(C.Kinds);
        Menu->Popup(100, 100);
        ASSERT_NE(Popup(), nullptr);
        for (size_t K = 0; K < C.Cells.size(); ++K)
            EXPECT_EQ(Menu->GetItems()->GetItem(int(K))->ItemRect, C.Cells[K]) << "item " << K;
        EXPECT_EQ(PopupBounds(), Bounds(100, 100, C.Window.cx, C.Window.cy));
        Menu->Hide();
    }
}

TEST_F(Gallery, ThePopupIsANonActivatingToolWindowHoldingTheMouseAndTheHook) {
    Fill({I, I, I});
    const win::HWND Focus = win::GetFocus();
    Menu->Popup(100, 100);
    const win::HWND Wnd = Popup()->GetHandle();
    // Apart from visibility, the style is exactly a clip-children popup, and apart from topmost,
    // the extended style is exactly a tool window.
    EXPECT_EQ(win::DWORD(win::GetWindowLong(Wnd, win::GWL_STYLE)) & ~win::WS_VISIBLE,
              win::WS_POPUP | win::WS_CLIPCHILDREN);
    EXPECT_EQ(win::DWORD(win::GetWindowLong(Wnd, win::GWL_EXSTYLE)) & ~win::WS_EX_TOPMOST,
              win::WS_EX_TOOLWINDOW);
    EXPECT_EQ(win::UINT(win::GetClassLongPtr(Wnd, win::GCL_STYLE)) & (win::CS_SAVEBITS | win::CS_DROPSHADOW),
              win::CS_SAVEBITS | win::CS_DROPSHADOW);
    // MA_NOACTIVATE keeps clicks from activating the popup, which is why the focus stays where it
    // was.
    EXPECT_EQ(Popup()->Perform(win::WM_MOUSEACTIVATE, 0, 0), win::MA_NOACTIVATE);
    EXPECT_TRUE(win::IsWindowVisible(Wnd));
    EXPECT_EQ(win::GetCapture(), Wnd);
    EXPECT_EQ(win::GetFocus(), Focus) << "the focus stays where it was";
    // A set Application OnMessage is the popup's hook.
    EXPECT_TRUE(Application()->OnMessage);
    Key(win::VK_ESCAPE);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(Application()->OnMessage) << "the hook is given back";
    EXPECT_NE(win::GetCapture(), Wnd);
    // After Escape the window is hidden and released but still exists, until the loop runs its
    // posted message.
    EXPECT_FALSE(win::IsWindowVisible(Wnd));
    Run();
    EXPECT_FALSE(win::IsWindow(Wnd)) << "released by its posted message";
}

TEST_F(Gallery, PlacementKeepsThePopupInTheWorkArea) {
    // The popup is 82 x 57. Right edge: 1920 - 82 = 1838. "From the right" aligns the popup's
    // right edge with the rect's right edge (400 - 82 = 318) and clamps at 0. Below 1030 there is
    // no room (1030 + 57 > 1040), so it goes above: 1000 - 57 = 943. From the top: 500 - 57 = 443.
    // At 20 - 57 < 0 it goes below at 50. A plain point is clamped at the left but never flipped
    // at the bottom.
    Fill({I, I, I, I, I}); // 82 x 57
    struct Case {
        const char* Name;
        std::function<void(TovGalleryMenu*)> Open;
        TPoint Expected;
    };
    const Case Cases[] = {
        {"below, pushed in from the right edge",
         [](TovGalleryMenu* M) { M->PopupFromRect(Rect(1880, 100, 1900, 130)); }, Point(1838, 130)},
        {"from the right, back to the left edge",
         [](TovGalleryMenu* M) { M->PopupFromRectExt(Rect(0, 100, 50, 130), false, true); }, Point(0, 130)},
        {"from the right where it fits",
         [](TovGalleryMenu* M) { M->PopupFromRectExt(Rect(300, 100, 400, 130), false, true); },
         Point(318, 130)},
        {"no room below: above",
         [](TovGalleryMenu* M) { M->PopupFromRectExt(Rect(100, 1000, 200, 1030), false, false); },
         Point(100, 943)},
        {"from the top",
         [](TovGalleryMenu* M) { M->PopupFromRectExt(Rect(100, 500, 200, 530), true, false); },
         Point(100, 443)},
        {"from the top without room: below",
         [](TovGalleryMenu* M) { M->PopupFromRectExt(Rect(100, 20, 200, 50), true, false); }, Point(100, 50)},
        {"plain forms never flip at the bottom", [](TovGalleryMenu* M) { M->Popup(100, 1030); },
         Point(100, 1030)},
        {"a point left of the screen", [](TovGalleryMenu* M) { M->Popup(-40, 200); }, Point(0, 200)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Open(Menu);
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(PopupBounds().TopLeft(), C.Expected);
        Menu->Hide();
    }
}

TEST_F(Gallery, KeysMoveOverEnabledItemsOnly) {
    // H0 header; I1 I2 I3 / I4 I5(disabled); B6 button.
    Fill({H, I, I, I, I, D, B});
    struct Case {
        int From;
        int Key;
        int To;
    };
    const Case Cases[] = {
        {-1, win::VK_RIGHT, 1}, {-1, win::VK_LEFT, 6}, {4, win::VK_RIGHT, 6}, {6, win::VK_RIGHT, 1},
        {1, win::VK_DOWN, 4},   {2, win::VK_DOWN, 6},  {6, win::VK_UP, 4},    {1, win::VK_UP, 1},
        {1, win::VK_LEFT, 6},   {-1, win::VK_UP, 6},   {-1, win::VK_DOWN, 1}, {4, win::VK_LEFT, 3},
        {6, win::VK_LEFT, 4},   {3, win::VK_DOWN, 6},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "from " << C.From << " key " << C.Key);
        Menu->Popup(100, 100);
        // Sets the hot item directly, so each key starts from the case's item.
        Popup()->MouseInItem = C.From;
        Key(C.Key);
        ASSERT_NE(Popup(), nullptr) << "still open";
        EXPECT_EQ(Popup()->MouseInItem, C.To);
        Menu->Hide();
    }

    // Wraps take the last (first) item that can be chosen, never a disabled or header one, so Enter
    // cannot fire a disabled item.
    Fill({H, I, I, D});
    const Case Wraps[] = {
        {-1, win::VK_LEFT, 2}, {1, win::VK_LEFT, 2}, {-1, win::VK_UP, 2}, {2, win::VK_RIGHT, 2}};
    // With H I1 I2 D3, the last item that can be chosen is I2, so Left and Up from nothing hot
    // land on 2, and Right from 2 stays on 2.
    for (const Case& C : Wraps) {
        SCOPED_TRACE(testing::Message() << "wrap from " << C.From << " key " << C.Key);
        Menu->Popup(100, 100);
        Popup()->MouseInItem = C.From;
        Key(C.Key);
        EXPECT_EQ(Popup()->MouseInItem, C.To);
        Menu->Hide();
    }
}

TEST_F(Gallery, TheHookSwallowsKeysAndTheWheelAndClosesOnOutsideInput) {
    Fill({I, I, I});
    struct TKeyLog {
        std::vector<win::WORD> Keys;
        void KeyDown(rtl::TObject*, win::WORD& AKey, TShiftState) { Keys.push_back(AKey); }
    } Log;
    Form->OnKeyDown = rtl::MakeEvent<&TKeyLog::KeyDown>(&Log);
    // With KeyPreview, the form logs every key that reaches it, so an empty log shows that the
    // hook kept 'A', Tab and the wheel.
    Form->SetKeyPreview(true);
    Menu->Popup(100, 100);
    Key('A');
    Key(win::VK_TAB);
    Headless().TurnWheel(120);
    Run();
    EXPECT_NE(Popup(), nullptr);
    EXPECT_TRUE(Log.Keys.empty()) << "keys stay with the popup";

    struct Case {
        const char* Name;
        std::function<void()> Input;
    };
    const Case Cases[] = {
        {"right press inside",
         [&] {
             // (105, 105) lies inside the popup opened at (100, 100).
             Headless().MoveMouse(105, 105);
             Headless().PressButton(win::VK_RBUTTON);
             Headless().ReleaseButton(win::VK_RBUTTON);
             Run();
         }},
        {"left press outside",
         [&] {
             Headless().Click(700, 450);
             Run();
         }},
        {"Alt",
         [&] {
             Headless().PressKey(win::VK_MENU);
             Headless().ReleaseKey(win::VK_MENU);
             Run();
         }},
        {"a posted WM_CANCELMODE",
         [&] {
             win::PostMessage(Form->GetHandle(), win::WM_CANCELMODE, 0, 0);
             Run();
         }},
    };
    // Hides the popup opened above. Index 1 is set so that a current item exists, and the close
    // events below must still come without item events.
    Menu->Hide();
    Menu->SetItemIndex(1);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Menu->Popup(100, 100);
        Events.clear();
        C.Input();
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_EQ(Events, (std::vector<std::string>{"internal close", "OnMenuClose"})) << "no item events";
    }
}

TEST_F(Gallery, EventsComeInTheirOrder) {
    Fill({I, I, I, I});
    Menu->SetItemIndex(0);
    struct Case {
        const char* Name;
        std::function<void(Gallery*)> Input;
        std::vector<std::string> Events;
        int ItemIndex;
    };
    const Case Cases[] = {
        {"a new pick by mouse",
         [](Gallery* G) { G->ClickItem(2); },
         {"internal change", "OnChange", "internal close", "OnMenuClose", "item OnClick", "OnItemClick",
          "internal change", "OnChange"},
         2},
        {"the same pick again",
         [](Gallery* G) { G->ClickItem(2); },
         {"internal close", "OnMenuClose", "item OnClick", "OnItemClick"},
         2},
        {"Escape", [](Gallery* G) { G->Key(win::VK_ESCAPE); }, {"internal close", "OnMenuClose"}, 2},
        {"Enter with nothing hot: the current item",
         [](Gallery* G) { G->Key(win::VK_RETURN); },
         {"internal close", "OnMenuClose", "item OnClick", "OnItemClick"},
         2},
        {"keys to a new item, Space",
         [](Gallery* G) {
             G->Key(win::VK_RIGHT);
             G->Key(win::VK_SPACE);
         },
         {"internal change", "OnChange", "internal close", "OnMenuClose", "item OnClick", "OnItemClick",
          "internal change", "OnChange"},
         0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Events.clear();
        Menu->Popup(100, 100);
        ASSERT_NE(Popup(), nullptr);
        C.Input(this);
        EXPECT_EQ(Popup(), nullptr);
        // The first event, OnMenuPopup from Popup, is skipped. The cases run in order and share
        // the item index: a new pick brackets the close and click events with change events, and
        // the same pick has none. Enter with nothing hot fires the current item, 2. Right from
        // nothing hot moves to item 0, a change.
        EXPECT_EQ(std::vector<std::string>(Events.begin() + 1, Events.end()), C.Events);
        EXPECT_EQ(Menu->GetItemIndex(), C.ItemIndex);
    }
}

TEST_F(Gallery, ItemIndexKeepsItsValueForHeadersAndPastTheEnd) {
    Fill({I, H, I});
    struct Case {
        int Write;
        int Expected;
        bool Fires;
    };
    // Writing the header (1) or a past-the-end index (99, 3) keeps 2 and fires nothing. A negative
    // index is stored and fires once, the same -5 again fires nothing, and 0 fires.
    const Case Cases[] = {{2, 2, true},   {1, 2, false},   {99, 2, false}, {3, 2, false},
                          {-5, -5, true}, {-5, -5, false}, {0, 0, true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Write);
        Events.clear();
        Menu->SetItemIndex(C.Write);
        EXPECT_EQ(Menu->GetItemIndex(), C.Expected);
        EXPECT_EQ(Events.empty(), !C.Fires);
    }
    EXPECT_EQ(Menu->GetSelectedItem(), Menu->GetItems()->GetItem(0));

    // Closing with an index that names no item has no item events.
    for (int Index : {-5, 2}) {
        SCOPED_TRACE(Index);
        Menu->SetItemIndex(Index);
        Menu->Popup(100, 100);
        // Deleting item 2 while the popup is open leaves the index naming no item, just as -5
        // does.
        if (Index == 2)
            Menu->GetItems()->Delete(2);
        Events.clear();
        Key(win::VK_RETURN);
        EXPECT_EQ(Events, (std::vector<std::string>{"internal close", "OnMenuClose"}));
    }
}

TEST_F(Gallery, NothingToShowOpensNothing) {
    struct Case {
        const char* Name;
        bool Images;
        bool Items;
    };
    const Case Cases[] = {
        {"no image list", false, true}, {"an empty image list", true, true}, {"no items", true, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Fill({I, I});
        if (!C.Items)
            Menu->GetItems()->Clear();
        TImageList Empty(nullptr);
        // Name[1] is 'n' only in "an empty image list", which picks the empty list. "no ..." names
        // have 'o' there.
        Menu->SetImages(C.Images ? (C.Name[1] == 'n' ? &Empty : Images) : nullptr);
        Events.clear();
        Menu->Popup(100, 100);
        EXPECT_EQ(Popup(), nullptr);
        // Popup still fires OnMenuPopup, but it opens no window and installs no hook.
        EXPECT_EQ(Events, (std::vector<std::string>{"OnMenuPopup"}));
        EXPECT_FALSE(Application()->OnMessage);
        Menu->SetImages(Images);
    }
    // Opening while open closes the first popup with its events.
    Fill({I, I});
    Menu->Popup(100, 100);
    TovGalleryMenuPopupWindow* First = Popup();
    Events.clear();
    // The second Popup closes the first popup with its close events and then opens a new window at
    // (200, 200).
    Menu->Popup(200, 200);
    EXPECT_NE(Popup(), First);
    EXPECT_EQ(Events, (std::vector<std::string>{"internal close", "OnMenuClose", "OnMenuPopup"}));
    EXPECT_EQ(PopupBounds().TopLeft(), Point(200, 200));
}

TEST_F(Gallery, AMenuFreedFromItsOwnHandlersLeavesThePopupSafe) {
    struct Case {
        const char* Name;
        int Pick;
        bool InClose;
        std::vector<std::string> Events;
    };
    const Case Cases[] = {
        {"in OnMenuClose", 0, true, {"internal close", "OnMenuClose"}},
        {"in the item's OnClick", 0, false, {"internal close", "OnMenuClose", "item OnClick"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The menu freed in the previous case is built again with the handlers the expected events
        // need.
        if (!Menu) {
            Menu = rtl::Create<TovGalleryMenu>(nullptr);
            Menu->SetImages(Images);
            Menu->SetColumnsCount(3);
            Menu->OnMenuClose = rtl::MakeEvent<&Gallery::Closed>(this);
            Menu->OnInternalMenuClose = rtl::MakeEvent<&Gallery::InternalClosed>(this);
            Menu->OnChange = rtl::MakeEvent<&Gallery::Changed>(this);
            Menu->OnItemClick = rtl::MakeEvent<&Gallery::ItemClicked>(this);
        }
        Fill({I, I, I});
        Menu->SetItemIndex(C.Pick);
        // Frees the menu from inside its own handler and nulls Menu, so that Popup() and TearDown
        // skip it.
        auto FreeMenu = [this] {
            Menu->Free();
            Menu = nullptr;
        };
        // Exactly one of the two callbacks frees the menu. Events stop at the handler that freed
        // it.
        OnClosed = C.InClose ? std::function<void()>(FreeMenu) : nullptr;
        OnItemClicked = C.InClose ? nullptr : std::function<void()>(FreeMenu);
        Menu->Popup(100, 100);
        const win::HWND Wnd = Menu->GetPopupWindow()->GetHandle();
        Events.clear();
        ClickItem(C.Pick);
        EXPECT_EQ(Menu, nullptr);
        EXPECT_EQ(Events, C.Events);
        Run();
        // The popup window still goes away on the next loop run, and the hook is cleared, even
        // though its menu is gone.
        EXPECT_FALSE(win::IsWindow(Wnd));
        EXPECT_FALSE(Application()->OnMessage);
    }
    // Clears the callbacks so that the freeing lambda cannot run again in TearDown.
    OnClosed = nullptr;
    OnItemClicked = nullptr;
}

TEST_F(Gallery, HotItemsShowTheirHint) {
    TovHint* Hint = rtl::Create<TovHint>(Form);
    Menu->SetHintComponent(Hint);
    Fill({I, I, I});
    Menu->GetItems()->GetItem(1)->SetHint("Green");
    Menu->Popup(100, 100);
    const TRect R = Menu->GetItems()->GetItem(1)->ItemRect;
    // The popup is at (100, 100), so this point is 4 pixels inside item 1's cell.
    Headless().MoveMouse(100 + R.Left + 4, 100 + R.Top + 4);
    Run();
    EXPECT_EQ(Popup()->MouseInItem, 1);
    // Advancing the fake clock by the hint pause and running the loop lets the hint show without
    // real waiting.
    Clock.Advance(Application()->GetHintPause());
    Run();
    EXPECT_TRUE(Hint->IsVisible());
    EXPECT_EQ(Hint->GetHintWindow()->GetCaption(), "Green");
    // (160, 110) lies in item 2's cell (54..80, 2..28), and item 2 has no hint.
    Headless().MoveMouse(100 + 60, 100 + 10);
    Run();
    EXPECT_FALSE(Hint->IsVisible()) << "an item without a hint hides it";
    Key(win::VK_ESCAPE);
    EXPECT_FALSE(Hint->IsVisible());
}

TEST_F(Gallery, PaintedGridMatchesItsGoldenPicture) {
    // Selected I1 (pressed), hot I2, a disabled image, a header and a button row.
    Fill({H, I, I, I, D, B});
    Menu->GetItems()->GetItem(0)->SetCaption("Colours");
    Menu->SetItemIndex(1);
    Menu->Popup(100, 100);
    const TRect R = Menu->GetItems()->GetItem(2)->ItemRect;
    Headless().MoveMouse(100 + R.Left + 4, 100 + R.Top + 4);
    Run();
    const auto Shot = headlesssupport::GrabWindowBitmap(Popup()->GetHandle());
    EXPECT_TRUE(testsupport::MatchesGolden(Shot.get(), "gallery_menu.png", {.MaxLevel = 1, .Fraction = 0}));
}

} // namespace

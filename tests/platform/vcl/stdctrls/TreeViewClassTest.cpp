// tests/platform/vcl/stdctrls/TreeViewClassTest.cpp
// TTreeView over its window: nodes, events, state images written through, custom drawing on the
// window's DC, recreation and a tree freed by its own event.
#include "../VclTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Styles.h"

namespace vcltest {
namespace {

using namespace vcl;

// Logs the tree's notices by name and answers its events as a test asks.
class TLoggedTree : public TTreeView {
    RTL_CLASS(TLoggedTree, TTreeView)
public:
    explicit TLoggedTree(rtl::TComponent* AOwner) : TTreeView(AOwner) {}
    std::vector<std::string> Notices;
    using TTreeView::CanChange;

protected:
    // Writes a notice to the log before the inherited handler runs, so the log shows what the
    // window sent even when the tree acts on it. Only the state image bits (0xF000) of the old and
    // new states are kept, in hex: a state index going from none to 1 reads "changing 0>1000".
    void CNNotify(TMessage& Message) override {
        const auto* Header = reinterpret_cast<const NMHDR*>(Message.LParam);
        if (Header->code == TVN_ITEMCHANGINGW || Header->code == TVN_ITEMCHANGEDW) {
            const auto* N = reinterpret_cast<const NMTVITEMCHANGE*>(Header);
            char Buffer[48];
            // The longest possible entry, "changing F000>F000", is 18 characters, well inside the
            // 48-byte buffer.
            std::snprintf(Buffer, sizeof Buffer, "%s %X>%X", Header->code == TVN_ITEMCHANGINGW ? "changing" : "changed",
                          N->uStateOld & 0xF000, N->uStateNew & 0xF000);
            Notices.push_back(Buffer);
        } else if (Header->code == TVN_SELCHANGEDW) {
            Notices.push_back("selchanged");
        }
        // Always passed on, so logging never changes how the tree itself handles the notice.
        inherited::CNNotify(Message);
    }
};

RTL_DESCRIBE(TLoggedTree, B) {}

class TreeClass : public testing::Test {
protected:
    // The tests' pixel and row positions depend on this setup. The font is fixed, and the tree has
    // no border, so its client area starts at the form's client origin. Showing and pumping first
    // gives every test a tree with a live window that has already painted.
    TreeClass() {
        Form = Make<TPlainForm>(nullptr);
        Form->SetBounds(100, 100, 300, 200);
        Tree = Make<TLoggedTree>(Form);
        Tree->GetFont()->SetName("Tahoma");
        Tree->GetFont()->SetHeight(-11);
        Tree->SetBounds(0, 0, 200, 150);
        Tree->SetBorderStyle(bsNone);
        Tree->SetParent(Form);
        Form->Show();
        Pump();
    }
    ~TreeClass() override {
        // Tree was made with Form as its owner. The pump lets messages left by the teardown run
        // before the next test starts.
        Form->Free();
        Pump();
    }
    // P (C1 (G1), C2), Q.
    void Build() {
        TTreeNodes* Items = Tree->GetItems();
        P = Items->AddChild(nullptr, "P");
        C1 = Items->AddChild(P, "C1");
        G1 = Items->AddChild(C1, "G1");
        C2 = Items->AddChild(P, "C2");
        Q = Items->Add(P, "Q");
    }

    TPlainForm* Form = nullptr;
    TLoggedTree* Tree = nullptr;
    TTreeNode *P = nullptr, *C1 = nullptr, *G1 = nullptr, *C2 = nullptr, *Q = nullptr;
public:
    // Event handlers bound by the tests.
    void OnChanging(rtl::TObject*, TTreeNode* Node, bool& Allow) { Allow = Node != Q; }
    void OnDeletion(rtl::TObject*, TTreeNode* Node) { Deleted.push_back(Node->GetText()); }
    // Frees the tree from inside its own event, then clears Tree. The test can then see that the
    // handler ran, and the destructor only frees Form.
    void OnChangeFrees(rtl::TObject*, TTreeNode*) {
        Tree->Free();
        Tree = nullptr;
    }
    // Records every stage it is called for. At pre-paint it fills Box16 (the first 16-pixel row,
    // where P sits) with lime and turns off default drawing, so the test can check that nothing
    // else reaches those pixels.
    void OnDrawItem(TCustomTreeView* Sender, TTreeNode*, TCustomDrawState, TCustomDrawStage Stage, bool&,
                    bool& DefaultDraw) {
        Stages.push_back(Stage);
        if (Stage == cdPrePaint) {
            TCanvas* C = Sender->GetCanvas();
            C->GetBrush()->SetColor(TColor(0x00FF00)); // lime in BGR
            const win::RECT Box = Box16;
            C->FillRect(TRect(Box.left, Box.top, Box.right, Box.bottom));
            DefaultDraw = false;
        }
    }
    void OnChangeCounts(rtl::TObject*, TTreeNode*) { ++Changes; }
    int Changes = 0;
    std::vector<std::string> Deleted;
    std::vector<TCustomDrawStage> Stages;
    // One row: the tree's 200-pixel width by the 16-pixel row height.
    win::RECT Box16{0, 0, 200, 16};
};

TEST_F(TreeClass, NodesMirrorTheWindowAndDeletionTellsChildrenFirst) {
    Build();
    EXPECT_EQ(Tree->GetItems()->GetCount(), 5);
    // Asks the window itself, to show that the node list and the native items agree.
    EXPECT_EQ(win::SendMessage(Tree->GetHandle(), TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(G1->GetLevel(), 2);
    EXPECT_EQ(Tree->GetItems()->GetItem(3), C2) << "absolute index, depth first";
    EXPECT_EQ(C1->GetNextSibling(), C2);
    EXPECT_EQ(Q->GetPrev(), C2);
    P->Expand(false);
    EXPECT_TRUE(P->GetExpanded());
    // y = 16 + 8 is the middle of the second row, which is C1 once P is expanded.
    EXPECT_EQ(Tree->GetNodeAt(30, 16 + 8), C1);
    EXPECT_TRUE(G1->DisplayRect(true).IsEmpty()) << "hidden under collapsed C1";
    // C1 sits at level 1, so its label starts after the indent columns; the same 40 appears in the
    // window tests for a level-1 item with lines at root.
    EXPECT_EQ(C1->DisplayRect(true).Left, 40);

    Tree->OnDeletion = rtl::MakeEvent<&TreeClass::OnDeletion>(this);
    // The whole subtree goes. OnDeletion reports each child before its parent, depth first, so G1
    // comes before C1 and P comes last.
    P->Delete();
    EXPECT_EQ(Deleted, (std::vector<std::string>{"G1", "C1", "C2", "P"}));
    EXPECT_EQ(Tree->GetItems()->GetCount(), 1);
    EXPECT_EQ(Tree->GetItems()->GetFirstNode(), Q);
    EXPECT_EQ(win::SendMessage(Tree->GetHandle(), TVM_GETCOUNT, 0, 0), 1);
    // Only index 0 is left, so index 1 is out of range and throws rather than returning null.
    EXPECT_THROW(Tree->GetItems()->GetItem(1), rtl::EListError);
}

TEST_F(TreeClass, ChangingCanRefuseAndStateIndexIsWrittenThrough) {
    Build();
    Tree->OnChanging = rtl::MakeEvent<&TreeClass::OnChanging>(this);
    Tree->SetSelected(C2);
    EXPECT_EQ(Tree->GetSelected(), C2);
    Tree->SetSelected(Q);
    EXPECT_EQ(Tree->GetSelected(), C2) << "OnChanging refused Q";

    Tree->Notices.clear();
    // A state index is written to the window in bits 12-15, so index 1 reads 0x1000 and index 2
    // reads 0x2000. Each write makes the window send one changing and one changed notice, which
    // the expected log shows.
    C2->SetStateIndex(1);
    C2->SetStateIndex(2);
    EXPECT_EQ(C2->GetStateIndex(), 2);
    EXPECT_EQ(Tree->Notices, (std::vector<std::string>{"changing 0>1000", "changed 0>1000", "changing 1000>2000",
                                                       "changed 1000>2000"}));
    // Q never had a state index set, so it reports -1.
    EXPECT_EQ(Q->GetStateIndex(), -1);
}

TEST_F(TreeClass, RecreationKeepsItemsStatesExpansionAndSelectionSilently) {
    Build();
    P->Expand(false);
    C2->SetStateIndex(2);
    Tree->SetSelected(C1);
    Tree->Notices.clear();
    Tree->OnChange = rtl::MakeEvent<&TreeClass::OnChangeCounts>(this);
    const win::HWND Before = Tree->GetHandle();
    // Changing the border style needs a new window. The nodes must be put back into it with their
    // expansion, state image and selection.
    Tree->SetBorderStyle(bsSingle); // recreates the window
    Pump();
    ASSERT_NE(Tree->GetHandle(), Before);
    EXPECT_EQ(win::SendMessage(Tree->GetHandle(), TVM_GETCOUNT, 0, 0), 5);
    EXPECT_TRUE(P->GetExpanded());
    EXPECT_FALSE(C1->GetExpanded());
    EXPECT_EQ(C2->GetStateIndex(), 2);
    EXPECT_EQ(Tree->GetSelected(), C1);
    EXPECT_EQ(C1->GetText(), "C1");
    // Restoring the items must not fire OnChange. Only a selchanged notice may be logged, and no
    // item state change.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(std::count_if(Tree->Notices.begin(), Tree->Notices.end(), [](const std::string& N) { return N != "selchanged"; }), 0)
        << "no state changes: the items come back with their states";
}

TEST_F(TreeClass, AdvancedItemDrawingWithoutDefaultLeavesOnlyTheHandlersPixels) {
    // P stays collapsed, so only two rows are visible, P and Q; the selection puts P in the drawn
    // rows as the selected one.
    Build();
    Tree->OnAdvancedCustomDrawItem = rtl::MakeEvent<&TreeClass::OnDrawItem>(this);
    Tree->SetSelected(P);
    win::InvalidateRect(Tree->GetHandle(), nullptr, win::TRUE);
    Pump();
    // Two rows (P, Q): each a pre-paint and, though nothing was drawn by default, a post-paint.
    EXPECT_EQ(Stages, (std::vector<TCustomDrawStage>{cdPrePaint, cdPostPaint, cdPrePaint, cdPostPaint}));
    // The tree sits at the form's client origin with no border, so the first 16 rows of the grab
    // are P's row. ASSERT_EQ stops at the first wrong pixel instead of reporting all 3200.
    const win::TPixelImage Pixels = GrabWindow(Form->GetHandle());
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 200; ++X)
            ASSERT_EQ(Pixels.Rgb(X, Y), 0x00FF00u) << X << "," << Y;
}

TEST_F(TreeClass, ATreeFreedInItsOwnChangeEventIsLeftCleanly) {
    Build();
    Tree->OnChange = rtl::MakeEvent<&TreeClass::OnChangeFrees>(this);
    const win::HWND Wnd = Tree->GetHandle();
    // Focus is set first so the click below goes to a tree that already has focus.
    Tree->SetFocus();
    Pump();
    // Q's label, second row.
    Headless().Click(100 + 25, 100 + 16 + 8);
    Pump();
    EXPECT_EQ(Tree, nullptr);
    EXPECT_FALSE(win::IsWindow(Wnd));
    // Freeing the tree mid-click must not leave the mouse captured.
    EXPECT_EQ(win::GetCapture(), nullptr);
}

} // namespace
} // namespace vcltest

namespace vcltest {
namespace {

// Under a custom style the views paint in the style's colours where the control lets the style
// decide, and go back to the plain ones when the style goes.
TEST(ViewColors, FollowTheCustomStyleForTheElementsItDecides) {
    TOwned<TPlainForm> Form(Make<TPlainForm>(nullptr));
    auto* Tree = Make<TTreeView>(Form.get());
    auto* List = Make<TListView>(Form.get());
    auto* Own = Make<TTreeView>(Form.get());
    // Without seClient the background stays the control's own colour, while the font and border
    // still follow the style.
    Own->SetStyleElements({seFont, seBorder});
    for (TWinControl* C : std::initializer_list<TWinControl*>{Tree, List, Own})
        C->SetParent(Form.get());
    Form->Show();
    // The list view and the tree view answer different messages for their background colour, so
    // the message is chosen by the control's class.
    const auto Back = [](TWinControl* C) {
        const win::UINT Msg = dynamic_cast<TListView*>(C) ? LVM_GETBKCOLOR : TVM_GETBKCOLOR;
        return win::COLORREF(win::SendMessage(C->GetHandle(), Msg, 0, 0));
    };
    const win::COLORREF White = win::COLORREF(ColorToRGB(clWindow));
    TStyleManager::SetStyle("Dark");
    Pump();
    const win::COLORREF DarkWindow = win::COLORREF(ColorToRGB(TStyleManager::ActiveStyle()->GetSystemColor(clWindow)));
    // The check below only means something if the style's window colour differs from the plain
    // one.
    ASSERT_NE(DarkWindow, White);
    EXPECT_EQ(Back(Tree), DarkWindow);
    EXPECT_EQ(Back(List), DarkWindow);
    EXPECT_EQ(Back(Own), White) << "without seClient the control's own colour";
    // Sets the system style back, so the plain colours must return.
    TStyleManager::SetStyle(TStyleManager::SystemStyle());
    Pump();
    EXPECT_EQ(Back(Tree), White);
    EXPECT_EQ(Back(List), White);
}

} // namespace
} // namespace vcltest

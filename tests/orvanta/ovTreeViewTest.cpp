// tests/orvanta/ovTreeViewTest.cpp
// The styled tree view: check states passed down the hierarchy with the veto event, the dotted
// lines and expand buttons, the selection colours, which rows are painted and by whom, the layered
// window, the style hook's colours and thumb drag, and the whole control in the three looks.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace orvanta;
using pumpsupport::Pump;
using testsupport::Opaque;
using testsupport::TPixels;
using vcl::TRect;
using vcl::TTreeNode;

namespace {

// Opens the painter's pieces to the tests.
class TProbeTree : public TovTreeView {
    RTL_CLASS(TProbeTree, TovTreeView)
public:
    explicit TProbeTree(rtl::TComponent* AOwner) : TovTreeView(AOwner) {}
    // Exposes FButtonSize. The tests read 5 at the default scale, 6 with 12-pixel button images
    // and 8 at 144 PPI without images, and use it as the half-width of the button box around the
    // row's midpoint.
    int ButtonSize() const { return FButtonSize; }
    // Passes fixed white and black for the last two colour arguments, so only the line colour
    // varies between the line tests.
    void LinesAndButton(vcl::TCanvas* ACanvas, const TRect& ARow, int AX, TTreeNode* ANode,
                        vcl::TColor ALines) {
        DrawTreeLinesAndButton(ACanvas, ARow, AX, ANode, ALines, vcl::clWhite, vcl::clBlack);
    }
};
RTL_DESCRIBE(TProbeTree, B) {}

// A borderless form at the screen's origin with one borderless tree filling its left part, so
// window pixels are tree pixels. Tahoma -11, the flat system theme unless a test picks a look.
class TreeFixture : public testing::Test {
public:
    // Form and Tree are already built by their member initialisers when this body runs. Form comes
    // first by declaration order, and it owns the tree.
    TreeFixture() {
        // Clears input state first, so a button or key left down by an earlier test does not reach
        // this one.
        win::ResetInputState();
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(0, 0, 320, 240);
        Tree->GetFont()->SetName("Tahoma");
        Tree->GetFont()->SetHeight(-11);
        Tree->SetBorderStyle(vcl::bsNone);
        Tree->SetBounds(0, 0, 200, 200);
        Tree->SetParent(Form);
        // Every veto request and every announced change goes to the two logs below, so the tests
        // can compare them with exact sequences.
        Tree->OnNodeCheckedChanging =
            TovTreeViewCheckChangingEvent::Make<&TreeFixture::NodeCheckedChanging>(this);
        Tree->OnNodeCheckedChanged =
            TovTreeViewCheckChangedEvent::Make<&TreeFixture::NodeCheckedChanged>(this);
    }
    // Freeing the form also frees the tree it owns. The pump then lets messages still queued for
    // the destroyed windows run out before the next test.
    ~TreeFixture() override {
        Form->Free();
        Pump();
    }

    // P with C1 (child G1) and C2, expanded.
    void MakeFamily() {
        // The order P, C1, G1, C2 is the order States() reports and the order the hierarchy pass
        // visits in the check cases.
        vcl::TTreeNodes* Nodes = Tree->GetItems();
        P = Nodes->Add(nullptr, "P");
        C1 = Nodes->AddChild(P, "C1");
        G1 = Nodes->AddChild(C1, "G1");
        C2 = Nodes->AddChild(P, "C2");
        // Expanding everything gives all four rows a display rectangle, which Centre and the pixel
        // checks depend on.
        Tree->FullExpand();
    }
    void Show() {
        Form->Show();
        Pump();
    }
    std::string Name(TTreeNode* N) const { return N ? N->GetText() : "none"; }
    std::vector<bool> States() const {
        return {Tree->GetChecked(P), Tree->GetChecked(C1), Tree->GetChecked(G1), Tree->GetChecked(C2)};
    }
    // Builds a mouse lParam at column X on the vertical middle of the node's whole row. For
    // example, a row from 16 to 32 gives y 24.
    win::LPARAM Centre(TTreeNode* N, int X) const {
        const TRect R = N->DisplayRect(false);
        return win::MAKELPARAM(X, (R.Top + R.Bottom) / 2);
    }
    // The painter's text box: the text's width plus 2.
    int TextBoxWidth(TTreeNode* N) {
        // A 1x1 scratch bitmap is enough, because only the canvas's text measurement is needed.
        TPixels Measure(1, 1);
        Measure.Canvas()->SetFont(Tree->GetFont());
        return Measure.Canvas()->TextWidth(N->GetText()) + 2;
    }
    // Grabs the whole form. The tree sits borderless at the form's origin in most tests, so form
    // coordinates are tree coordinates.
    std::unique_ptr<vcl::TBitmap> Shot() { return headlesssupport::GrabWindowBitmap(Form->Handle()); }
    // Reads one 32-bit pixel from row Y. X must lie inside the bitmap.
    static uint32_t At(vcl::TBitmap* B, int X, int Y) { return static_cast<uint32_t*>(B->ScanLine(Y))[X]; }

    // Logs the node and the requested state, such as "C1+", and vetoes the change when the node's
    // text equals Refuse.
    void NodeCheckedChanging(rtl::TObject*, TTreeNode* Node, bool NewState, bool& AllowChanges) {
        Changing.push_back(Name(Node) + (NewState ? "+" : "-"));
        if (Name(Node) == Refuse)
            AllowChanges = false;
    }
    // Only changes that got through are logged here, so comparing the two logs shows which
    // requests were refused or went unannounced.
    void NodeCheckedChanged(rtl::TObject*, TTreeNode* Node, bool NewState) {
        Changed.push_back(Name(Node) + (NewState ? "+" : "-"));
    }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
    TProbeTree* Tree = rtl::Create<TProbeTree>(Form);
    TTreeNode* P = nullptr;
    TTreeNode* C1 = nullptr;
    TTreeNode* G1 = nullptr;
    TTreeNode* C2 = nullptr;
    // Text of the node whose requested check change the handler refuses.
    std::string Refuse;
    // Changing holds every request, including refused ones. Changed holds only the announced
    // changes.
    std::vector<std::string> Changing, Changed;
};

// An image list of ASize squares, one per colour.
vcl::TImageList* MakeImages(rtl::TComponent* AOwner, int ASize, std::initializer_list<vcl::TColor> AColors) {
    // The list belongs to AOwner. Image index i is the i-th colour, since each solid square is
    // added in order.
    auto* List = rtl::Create<vcl::TImageList>(AOwner);
    List->SetSize(ASize, ASize);
    for (vcl::TColor C : AColors) {
        vcl::TBitmap Square;
        Square.SetPixelFormat(vcl::pf24bit);
        Square.SetSize(ASize, ASize);
        Square.GetCanvas()->GetBrush()->SetColor(C);
        Square.GetCanvas()->FillRect(TRect(0, 0, ASize, ASize));
        List->Add(&Square, nullptr);
    }
    return List;
}

// --- check boxes

using TreeChecks = TreeFixture;

// One check scenario: the starting state, one user action, the expected states and both expected
// logs.
struct TCheckCase {
    const char* Name;
    bool Hierarchy;
    bool StartChecked; // every node
    std::string Refuse;
    std::function<void(TreeChecks&)> Act;
    std::vector<bool> After; // P, C1, G1, C2
    // The expected veto log and the expected change log, in order.
    std::vector<std::string> Changing, Changed;
};

// Each case shows that a user toggle on P asks the veto event for P and then each descendant
// depth-first, but announces only P. In "C1 refused", C1 stays unchecked while its child G1 and
// sibling C2 still flip: a refusal stops that one node, not the pass into its children.
TEST_F(TreeChecks, UserTogglesPassDownTheHierarchyAndTheHandlerCanRefuse) {
    // Selecting P first makes the space key act on P.
    const auto Space = [](TreeChecks& F) {
        F.Tree->SetSelected(F.P);
        win::SendMessage(F.Tree->Handle(), win::WM_KEYDOWN, win::VK_SPACE, 0);
    };
    // The platform's state icon starts at the node's indent: x 19 for a root.
    const auto ClickStateImage = [](TreeChecks& F) {
        // 27 = 19 + 8, a point inside P's state icon, which starts at x 19. The button-up
        // completes the click.
        win::SendMessage(F.Tree->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, F.Centre(F.P, 19 + 8));
        win::SendMessage(F.Tree->Handle(), win::WM_LBUTTONUP, 0, F.Centre(F.P, 19 + 8));
    };
    const auto DoubleClickStateImage = [](TreeChecks& F) {
        // The double click alone must toggle once, as the expected logs show one request per node.
        win::SendMessage(F.Tree->Handle(), win::WM_LBUTTONDBLCLK, win::MK_LBUTTON, F.Centre(F.P, 19 + 8));
        win::SendMessage(F.Tree->Handle(), win::WM_LBUTTONUP, 0, F.Centre(F.P, 19 + 8));
    };
    const TCheckCase Cases[] = {
        {"space", true, false, "", Space, {true, true, true, true}, {"P+", "C1+", "G1+", "C2+"}, {"P+"}},
        {"space, no hierarchy", false, false, "", Space, {true, false, false, false}, {"P+"}, {"P+"}},
        {"click",
         true,
         true,
         "",
         ClickStateImage,
         {false, false, false, false},
         {"P-", "C1-", "G1-", "C2-"},
         {"P-"}},
        {"double click",
         true,
         false,
         "",
         DoubleClickStateImage,
         {true, true, true, true},
         {"P+", "C1+", "G1+", "C2+"},
         {"P+"}},
        {"P refused", true, false, "P", Space, {false, false, false, false}, {"P+"}, {}},
        {"C1 refused",
         true,
         false,
         "C1",
         Space,
         {true, false, true, true},
         {"P+", "C1+", "G1+", "C2+"},
         {"P+"}},
    };
    // Every case rebuilds the family from scratch, so no check state or expansion carries over
    // between cases.
    for (const TCheckCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Tree->GetItems()->Clear();
        Tree->SetCheckBoxes(true);
        Tree->SetCheckHierarchy(C.Hierarchy);
        MakeFamily();
        Show();
        // State index 2 reads as checked and 1 as unchecked in these tests. The start states are
        // written before the logs are cleared, so the setup writes are not counted.
        for (TTreeNode* N : {P, C1, G1, C2})
            N->SetStateIndex(C.StartChecked ? 2 : 1);
        Changing.clear();
        Changed.clear();
        // Refuse is set only after the setup, so the start states are never vetoed.
        Refuse = C.Refuse;
        C.Act(*this);
        // Lets any posted follow-up messages finish before the states and logs are read.
        Pump();
        EXPECT_EQ(States(), C.After);
        EXPECT_EQ(Changing, C.Changing);
        EXPECT_EQ(Changed, C.Changed);
        // Cleared here so the next case's setup writes are not refused.
        Refuse.clear();
    }
}

// Sends a raw item-changing notification for C2, from state image 1 to 2. The reply 1 means
// refused. A later write through the window is refused too, so the log shows two identical
// requests.
TEST_F(TreeChecks, ARefusedChangeIsAnsweredOneAndLeavesTheWindowAlone) {
    Tree->SetCheckBoxes(true);
    MakeFamily();
    Show();
    Refuse = "C2";
    vcl::NMTVITEMCHANGE Change;
    Change.hdr.hwndFrom = Tree->Handle();
    Change.hdr.code = vcl::TVN_ITEMCHANGINGW;
    Change.uChanged = vcl::TVIF_STATE;
    Change.hItem = C2->GetItemId();
    Change.uStateOld = vcl::INDEXTOSTATEIMAGEMASK(1);
    Change.uStateNew = vcl::INDEXTOSTATEIMAGEMASK(2);
    // The node itself is placed in lParam, next to its item handle.
    Change.lParam = reinterpret_cast<win::LPARAM>(C2);
    EXPECT_EQ(Tree->Perform(win::CN_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&Change)), 1);
    // Through the window: TVM_SETITEMW is refused the same way.
    C2->SetStateIndex(2);
    EXPECT_FALSE(Tree->GetChecked(C2));
    EXPECT_EQ(Changing, (std::vector<std::string>{"C2+", "C2+"}));
}

TEST_F(TreeChecks, CodeSetsChecksQuietlyAndTheWindowIsWhatCounts) {
    Tree->SetCheckBoxes(true);
    MakeFamily();
    Show();

    // A write from code still asks the veto event for P and each descendant, but announces
    // nothing.
    Tree->SetChecked(P, true);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Changing, (std::vector<std::string>{"P+", "C1+", "G1+", "C2+"}));
    EXPECT_TRUE(Changed.empty());
    Changing.clear();
    // P and its children already hold true, so nothing is asked.
    Tree->SetChecked(P, true);
    EXPECT_TRUE(Changing.empty()) << "a second identical write sends nothing";

    // The window unchecks C1 behind the node's back: the reading is the window's, and reading
    // writes nothing.
    C1->SetStateIndex(1);
    Changing.clear();
    // This read must not write back, which the empty log and the unchanged state index confirm.
    EXPECT_FALSE(Tree->GetChecked(C1));
    EXPECT_TRUE(Changing.empty());
    EXPECT_EQ(C1->GetStateIndex(), 1);

    // Recreation brings the checks back without asking anyone.
    Tree->SetChecked(P, false);
    Tree->SetChecked(C2, true);
    Changing.clear();
    // The window is destroyed and made again. The checks must survive it, and no events may fire.
    Tree->Perform(win::CM_RECREATEWND, 0, 0);
    Pump();
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(Changing.empty());
    EXPECT_TRUE(Changed.empty());
}

TEST_F(TreeChecks, ThePaintedBoxLiesInTheWindowsStateIcon) {
    // The whole form is rebuilt for each scale, because the scaling is applied once when the tree
    // is created. Pumping after Free clears the old windows first.
    for (const double Scale : {1.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "scale " << Scale);
        Form->Free();
        Pump();
        Form = rtl::Create<vcl::TForm>(nullptr);
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(0, 0, 320, 240);
        Tree = rtl::Create<TProbeTree>(Form);
        Tree->SetBorderStyle(vcl::bsNone);
        Tree->SetBounds(0, 0, 200, 200);
        Tree->SetParent(Form);
        Tree->OnNodeCheckedChanging =
            TovTreeViewCheckChangingEvent::Make<&TreeFixture::NodeCheckedChanging>(this);
        Tree->OnNodeCheckedChanged =
            TovTreeViewCheckChangedEvent::Make<&TreeFixture::NodeCheckedChanged>(this);
        // 144 PPI is 1.5 times 96.
        if (Scale != 1.0)
            Tree->ScaleForPPI(144);
        // Lines, buttons and images out of the way: what is painted before the text is the box.
        Tree->SetShowLines(false);
        Tree->SetShowButtons(false);
        Tree->SetImages(MakeImages(Form, 16, {vcl::clRed}));
        // The image list stays set while every node's index is -1, so no node image is drawn.
        Tree->SetCheckBoxes(true);
        MakeFamily();
        for (TTreeNode* N : {P, C1, G1, C2})
            N->SetImageIndex(-1);
        Show();
        Changing.clear();

        auto Picture = Shot();
        const TRect Row = C2->DisplayRect(false), Text = C2->DisplayRect(true);
        // On C2's middle line, every pixel left of the text that differs from the pixel just
        // before the text counts as the box. Left and Right end up as the first and last such
        // columns.
        const int Y = (Row.Top + Row.Bottom) / 2;
        const uint32_t Back = At(Picture.get(), Text.Left - 1, Y);
        int Left = -1, Right = -1;
        for (int X = 0; X < Text.Left; ++X)
            if (At(Picture.get(), X, Y) != Back) {
                Left = Left < 0 ? X : Left;
                Right = X;
            }
        ASSERT_GE(Left, 0) << "no box painted";
        // A click at the painted box's midpoint must land on the window's own state icon. The
        // toggle is then logged once in both lists, since a user click is announced.
        win::SendMessage(Tree->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON,
                         Centre(C2, (Left + Right) / 2));
        win::SendMessage(Tree->Handle(), win::WM_LBUTTONUP, 0, Centre(C2, (Left + Right) / 2));
        EXPECT_TRUE(Tree->GetChecked(C2));
        EXPECT_EQ(Changing, (std::vector<std::string>{"C2+"}));
        EXPECT_EQ(Changed, (std::vector<std::string>{"C2+"}));
        // Changed is cleared for the next scale. Changing is cleared again after that pass's Show.
        Changed.clear();
    }
}

// --- lines and buttons

using TreeLines = TreeFixture;

// A horizontal segment when Y1 equals Y2, otherwise a vertical one at X1. The end point is not
// drawn.
struct TSegment {
    int X1, Y1, X2, Y2;
};

// The pixels DrawDottedLine sets: every other one from the start, the end left out; only those
// inside a row AHeight high count.
std::set<std::pair<int, int>> Dots(const std::vector<TSegment>& ASegments, int AHeight) {
    // For example, {13,8,19,8} gives (13,8), (15,8) and (17,8). {8,8,8,17} in a row 16 high gives
    // y 8, 10, 12 and 14. Only vertical segments are clipped to the height.
    std::set<std::pair<int, int>> Result;
    for (const TSegment& S : ASegments)
        if (S.Y1 == S.Y2)
            for (int X = S.X1; X < S.X2; X += 2)
                Result.insert({X, S.Y1});
        else
            for (int Y = S.Y1; Y < std::min(S.Y2, AHeight); Y += 2)
                Result.insert({S.X1, Y});
    return Result;
}

// One line-drawing scenario: the row height, whether roots get lines, the tree built, and the
// expected segments for the node drawn.
struct TLineCase {
    const char* Name;
    int Height;
    bool ShowRoot;
    std::function<TTreeNode*(vcl::TTreeNodes*)> Build; // returns the node drawn
    std::vector<TSegment> Segments;
};

TEST_F(TreeLines, DottedSegmentsFollowTheNodesPlaceAndRowHeight) {
    // A with a1, a2; B with b1, b2.
    const auto Family = [](vcl::TTreeNodes* N, int AWhich) {
        // Family builds the same forest each time and returns A, a1, b1 or b2 by index. Each
        // returned node has a different mix of siblings and ancestors.
        TTreeNode* A = N->Add(nullptr, "A");
        TTreeNode* A1 = N->AddChild(A, "a1");
        N->AddChild(A, "a2");
        TTreeNode* B = N->Add(nullptr, "B");
        TTreeNode* B1 = N->AddChild(B, "b1");
        TTreeNode* B2 = N->AddChild(B, "b2");
        return std::vector<TTreeNode*>{A, A1, B1, B2}[size_t(AWhich)];
    };
    // The columns fit an indent of 19: vertical lines sit at X + Indent/2 - 1, which is 8 for a
    // root and 27 for a child. The first root has no line above it. a1 adds A's continuation at x
    // 8, because B follows A. b2, the last child of the last root, draws neither a line below nor
    // an ancestor line. With height 17, the lower vertical starts at 9 and the horizontal at 28.
    const TLineCase Cases[] = {
        {"first root with children",
         16,
         true,
         [&](auto* N) { return Family(N, 0); },
         {{13, 8, 19, 8}, {8, 8, 8, 17}}},
        {"child with siblings on both levels",
         16,
         true,
         [&](auto* N) { return Family(N, 1); },
         {{27, 8, 38, 8}, {27, 0, 27, 7}, {27, 8, 27, 17}, {8, 0, 8, 15}}},
        {"last child of the last root",
         16,
         true,
         [&](auto* N) { return Family(N, 3); },
         {{27, 8, 38, 8}, {27, 0, 27, 7}}},
        {"odd row height",
         17,
         true,
         [&](auto* N) { return Family(N, 2); },
         {{28, 8, 38, 8}, {27, 0, 27, 7}, {27, 9, 27, 17}}},
        {"root leaf without ShowRoot", 16, false, [](auto* N) { return N->Add(nullptr, "L"); }, {}},
    };
    // The line colour passed to the painter. Every pixel must be exactly this or white, so the
    // dots are never blended.
    const uint32_t M = Opaque(0x7F7F7F);
    for (const TLineCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Tree->GetItems()->Clear();
        Tree->SetShowButtons(false);
        Tree->SetShowRoot(C.ShowRoot);
        TTreeNode* Node = C.Build(Tree->GetItems());
        Show();
        Tree->FullExpand();
        // The node's left edge is indent times level. Without ShowRoot it is one level less, so
        // roots start at 0.
        const int X = Tree->GetIndent() * (Node->GetLevel() - (C.ShowRoot ? 0 : 1));
        TPixels Row(60, C.Height, Opaque(vcl::clWhite));
        // Paints one row 60 pixels wide onto a white bitmap. The set of line-coloured pixels is
        // then compared with the expected dots.
        Tree->LinesAndButton(Row.Canvas(), TRect(0, 0, 60, C.Height), X, Node, 0x7F7F7F);
        std::set<std::pair<int, int>> Painted;
        for (int Y = 0; Y < Row.Height(); ++Y)
            for (int PX = 0; PX < Row.Width(); ++PX) {
                const uint32_t Pixel = Row.At(PX, Y);
                EXPECT_TRUE(Pixel == M || Pixel == Opaque(vcl::clWhite)) << PX << "," << Y;
                if (Pixel == M)
                    Painted.insert({PX, Y});
            }
        EXPECT_EQ(Painted, Dots(C.Segments, C.Height));
    }
}

TEST_F(TreeLines, ExpandButtonBoxSizeAndColours) {
    // A has a child, so it gets a button. B follows it, so A's line continues downward.
    TTreeNode* A = Tree->GetItems()->Add(nullptr, "A");
    Tree->GetItems()->AddChild(A, "a1");
    Tree->GetItems()->Add(nullptr, "B");
    Show();
    const auto Draw = [&](TPixels& ARow) {
        Tree->LinesAndButton(ARow.Canvas(), TRect(0, 0, ARow.Width(), ARow.Height()), 0, A, 0x7F7F7F);
    };
    // Whatever is not a line dot lies in the box (4,3)-(14,13); the plus/minus box takes the button
    // colour when one is set.
    struct TBoxCase {
        const char* Name;
        TovExpandButtonStyle Style;
        vcl::TColor ButtonColor;
        vcl::TColor Inside; // clNone: any colour
    };
    const TBoxCase Boxes[] = {
        {"arrow", ovebsArrow, vcl::clDefault, vcl::clNone},
        {"plus box", ovebsButton, vcl::clDefault, vcl::clNone},
        {"plus box in red", ovebsButton, vcl::clRed, vcl::clRed},
    };
    for (const TBoxCase& C : Boxes) {
        SCOPED_TRACE(C.Name);
        Tree->SetButtonStyle(C.Style);
        Tree->SetButtonColor(C.ButtonColor);
        TPixels Row(60, 16, Opaque(vcl::clWhite));
        Draw(Row);
        EXPECT_EQ(Tree->ButtonSize(), 5);
        // The same segments as the "first root with children" case. Line dots outside the box are
        // allowed.
        const auto Lines = Dots({{13, 8, 19, 8}, {8, 8, 8, 17}}, 16);
        int Glyph = 0;
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 60; ++X) {
                const bool Inside = X >= 4 && X < 14 && Y >= 3 && Y < 13;
                const uint32_t Pixel = Row.At(X, Y);
                // White pixels and line dots outside the box are skipped. Anything else must lie
                // inside the box, and Glyph counts the inside pixels that match the expected
                // colour.
                if (Pixel == Opaque(vcl::clWhite) || (!Inside && Lines.count({X, Y})))
                    continue;
                EXPECT_TRUE(Inside) << X << "," << Y;
                Glyph += Inside && (C.Inside == vcl::clNone || Pixel == Opaque(C.Inside));
            }
        EXPECT_GT(Glyph, 0);
    }
    // Back to the arrow in the default colour, so the colour cases see only the version and the
    // expanded state.
    Tree->SetButtonStyle(ovebsArrow);
    Tree->SetButtonColor(vcl::clDefault);
    // Arrow colours on white from the line colour: lighter collapsed, darker expanded; the
    // classic arrow's edge from the button colours.
    struct TColourCase {
        const char* Name;
        win::DWORD Major, Minor;
        bool Expanded;
        vcl::TColor Expected;
    };
    // From line colour 0x7F7F7F, collapsed is 0x20 lighter per channel and expanded 0x40 darker.
    // The 6.1 case expects 0x3C3C3C somewhere in the box.
    const TColourCase Colours[] = {
        {"collapsed", 10, 0, false, 0x9F9F9F},
        {"expanded", 10, 0, true, 0x3F3F3F},
        {"classic edge", 6, 1, false, 0x3C3C3C},
    };
    for (const TColourCase& C : Colours) {
        SCOPED_TRACE(C.Name);
        // Reports version Major.Minor, build 19041, for this pass only.
        drawtest::TScopedOS OS(drawtest::OS(C.Major, C.Minor, 19041));
        A->SetExpanded(C.Expanded);
        TPixels Row(60, 16, Opaque(vcl::clWhite));
        Draw(Row);
        int Found = 0;
        for (int Y = 3; Y < 13; ++Y)
            for (int X = 4; X < 14; ++X)
                Found += Row.At(X, Y) == Opaque(C.Expected);
        EXPECT_GT(Found, 0);
    }
    // Button images set the size: half the larger side; the scale sets it without them.
    Tree->SetButtonImages(MakeImages(Form, 12, {vcl::clRed, vcl::clBlue}));
    TPixels Row(60, 16, Opaque(vcl::clWhite));
    A->SetExpanded(false);
    Draw(Row);
    EXPECT_EQ(Tree->ButtonSize(), 6);
    EXPECT_EQ(Row.At(9 - 6, 8 - 6), Opaque(vcl::clRed)) << "the collapse image at (Xm - S, Ym - S)";
    EXPECT_EQ(Row.At(9 + 5, 8 + 5), Opaque(vcl::clRed));
    // Freeing the list must clear the tree's reference to it, so the size falls back to the scale.
    Tree->GetButtonImages()->Free();
    EXPECT_EQ(Tree->GetButtonImages(), nullptr);
    Tree->ScaleForPPI(144);
    Draw(Row);
    EXPECT_EQ(Tree->ButtonSize(), 8);
}

// --- painting: selection, who paints, which rows

using TreePainting = TreeFixture;

// The line colour is a mix of text and background. Black on white and blue on yellow both differ
// by 0xFF in every channel, so each mix is 0x7F7F7F.
TEST_F(TreePainting, LinesTakeTheMixOfTextAndBackground) {
    MakeFamily();
    Show();
    auto Picture = Shot();
    // C1's vertical line starts a dot at its row's top, half an indent into the second column.
    const int X = Tree->GetIndent() + Tree->GetIndent() / 2 - 1;
    EXPECT_EQ(At(Picture.get(), X, C1->DisplayRect(false).Top), Opaque(0x7F7F7F)) << "black on white";
    Tree->GetFont()->SetColor(vcl::clBlue);
    Tree->SetColor(vcl::clYellow);
    Tree->Repaint();
    Picture = Shot();
    EXPECT_EQ(At(Picture.get(), X, C1->DisplayRect(false).Top), Opaque(0x7F7F7F)) << "blue on yellow";
}

// One selection scenario: the style, whether the tree has focus, the focus rectangle, the set
// colour, the expected fill and the tolerance.
struct TSelectionCase {
    const char* Name;
    TovSelectionStyle Style;
    bool Focused;
    bool ShowFocusRect;
    vcl::TColor Color;
    vcl::TColor Expected; // clNone: the unfocused styled selection element
    // The largest difference allowed per colour channel.
    int Slack;
};

TEST_F(TreePainting, SelectionFillFollowsStyleColourFocusAndFocusRect) {
    // A second tree to take focus away in the unfocused cases.
    auto* Other = rtl::Create<vcl::TTreeView>(Form);
    Other->SetBounds(210, 0, 100, 100);
    Other->SetParent(Form);
    MakeFamily();
    Show();
    // Focused with the default colour expects 0xD77800. Unfocused red keeps pure red when the
    // focus rectangle is shown. Without it, the result is compared with 0x3737FF within 1 per
    // channel.
    const TSelectionCase Cases[] = {
        {"colour, focused", ovstColor, true, false, vcl::clDefault, vcl::TColor(0xD77800), 0},
        {"red, unfocused, focus rect", ovstColor, false, true, vcl::clRed, vcl::clRed, 0},
        {"red, unfocused, laid over", ovstColor, false, false, vcl::clRed, vcl::TColor(0x3737FF), 1},
        {"styled, unfocused", ovstStyled, false, true, vcl::clDefault, vcl::clNone, 0},
    };
    for (const TSelectionCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Tree->SetSelectionStyle(C.Style);
        Tree->SetShowFocusRect(C.ShowFocusRect);
        Tree->SetSelectionColor(C.Color);
        Tree->SetSelected(C2);
        if (C.Focused)
            Tree->SetFocus();
        else
            Other->SetFocus();
        Pump();
        // Confirms focus really moved before any colours are compared.
        ASSERT_EQ(Tree->Focused(), C.Focused);
        Tree->Repaint();
        auto Picture = Shot();
        const TRect T = C2->DisplayRect(true);
        // The text box's first pixel: inside the selection, clear of text and focus dots.
        const uint32_t Pixel = At(Picture.get(), T.Left + 1, T.Top + 2);
        uint32_t Expected = 0;
        if (C.Expected == vcl::clNone) {
            // The reference box is the text width plus 2, and two pixels shorter than the text
            // rectangle. Its (1,1) therefore corresponds to the sampled screen point (T.Left + 1,
            // T.Top + 2).
            TPixels Ref(TextBoxWidth(C2), T.Height() - 2, Opaque(vcl::clWhite));
            DrawSelectionBackground(Ref.Canvas(), TRect(0, 0, Ref.Width(), Ref.Height()), false, true);
            Expected = Ref.At(1, 1);
        } else {
            Expected = Opaque(C.Expected);
        }
        // Compares blue, green and red one byte at a time and ignores the top byte.
        for (int Shift = 0; Shift < 24; Shift += 8)
            EXPECT_NEAR(int((Pixel >> Shift) & 0xFF), int((Expected >> Shift) & 0xFF), C.Slack)
                << std::hex << Pixel << " vs " << Expected;
    }
}

// PaintedRows counts rows the window drew itself. ItemStages counts per-item custom-draw stages.
// The second check ensures that one of the two painted every time.
TEST_F(TreePainting, DefaultDrawLeavesRowsToTheWindowOnlyWithoutACustomStyle) {
    MakeFamily();
    struct TCase {
        const char* Name;
        bool Dark;
        bool DefaultDraw;
        bool WindowPaints;
    };
    // The window paints rows only under the system style with default drawing on. Under Dark, the
    // control paints even with default drawing on.
    const TCase Cases[] = {
        {"system, pack paints", false, false, false},
        {"system, default draw", false, true, true},
        {"Dark, default draw", true, true, false},
    };
    // On the live window (the style switch and the property rebind the painter) and on a window
    // made again under each setting.
    for (const bool Recreate : {false, true})
        for (const TCase& C : Cases) {
            SCOPED_TRACE(testing::Message() << C.Name << (Recreate ? ", recreated" : ", live"));
            vcl::TStyleManager::SetStyle(C.Dark ? std::string("Dark") : std::string("Windows"));
            Tree->SetDefaultDraw(C.DefaultDraw);
            if (Recreate)
                Tree->Perform(win::CM_RECREATEWND, 0, 0);
            Show();
            // The counters are zeroed after Show, so only the repaint below is measured.
            vcl::ResetTreeViewWork(Tree->Handle());
            Tree->Repaint();
            const vcl::TTreeViewWork Work = vcl::GetTreeViewWork(Tree->Handle());
            EXPECT_EQ(Work.PaintedRows > 0, C.WindowPaints);
            EXPECT_GT(Work.PaintedRows + Work.ItemStages, 0) << "the rows were painted by someone";
        }
    // Restores the system style so later tests start from the flat look.
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

TEST_F(TreePainting, OnlyRowsInTheUpdateRegionArePainted) {
    vcl::TTreeNodes* Nodes = Tree->GetItems();
    // 20 roots with 49 children each make 1000 nodes, built in one update batch.
    Nodes->BeginUpdate();
    for (int R = 0; R < 20; ++R) {
        TTreeNode* Root = Nodes->Add(nullptr, std::string("Root ").append(std::to_string(R)));
        for (int C = 0; C < 49; ++C)
            Nodes->AddChild(Root, std::string("Child ").append(std::to_string(C)));
    }
    Nodes->EndUpdate();
    Tree->SetCheckBoxes(true);
    Show();
    Tree->FullExpand();
    // Index 500 in flat order after full expansion lies deep in the list, so most rows fall
    // outside the window.
    Tree->SetTopItem(Nodes->GetItem(500));
    Pump();
    const int Visible = int(win::SendMessage(Tree->Handle(), vcl::TVM_GETVISIBLECOUNT, 0, 0));
    vcl::ResetTreeViewWork(Tree->Handle());
    win::RedrawWindow(Tree->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    // Each painted row hears a pre-paint and a post-paint stage.
    EXPECT_LE(vcl::GetTreeViewWork(Tree->Handle()).ItemStages, 2 * (Visible + 1));
    EXPECT_GT(vcl::GetTreeViewWork(Tree->Handle()).ItemStages, 0);

    vcl::ResetTreeViewWork(Tree->Handle());
    // Node 503 is three rows below the top item, so its row is on screen.
    const TRect Row = Nodes->GetItem(503)->DisplayRect(false);
    const win::RECT R{Row.Left, Row.Top, Row.Right, Row.Bottom};
    win::InvalidateRect(Tree->Handle(), &R, win::TRUE);
    win::UpdateWindow(Tree->Handle());
    // Invalidating one row must produce exactly one row's pre-paint and post-paint stages.
    EXPECT_EQ(vcl::GetTreeViewWork(Tree->Handle()).ItemStages, 2);
}

TEST_F(TreePainting, TheTextEventDrawsOnTheTextBoxAndCanKeepTheDefaultText) {
    MakeFamily();
    struct TTextDrawer {
        std::vector<std::string> Seen;
        bool Default = false;
        // Records each node it is asked about, fills the given rectangle with lime, and returns
        // Default as the DefaultDraw answer.
        void Draw(rtl::TObject*, vcl::TCanvas* ACanvas, const TRect& ARect, TTreeNode* Node,
                  vcl::TCustomDrawState, bool& DefaultDraw) {
            Seen.push_back(Node->GetText());
            ACanvas->GetBrush()->SetColor(vcl::clLime);
            ACanvas->FillRect(ARect);
            DefaultDraw = Default;
        }
    } Drawer;
    Tree->OnCustomDrawItemText = TovTreeViewCustomDrawItemTextEvent::Make<&TTextDrawer::Draw>(&Drawer);
    Show();
    Drawer.Seen.clear();
    Tree->Repaint();
    // The event runs once for each visible node, in display order.
    EXPECT_EQ(Drawer.Seen, (std::vector<std::string>{"P", "C1", "G1", "C2"}));
    auto Picture = Shot();
    const TRect T = C1->DisplayRect(true);
    int Lime = 0, Other = 0;
    // The top and bottom lines of the text rectangle are left out. Every pixel across the text box
    // in between must be lime, so no default text was drawn over the fill.
    for (int Y = T.Top + 1; Y < T.Bottom - 1; ++Y)
        for (int X = T.Left; X < T.Left + TextBoxWidth(C1); ++X)
            (At(Picture.get(), X, Y) == Opaque(vcl::clLime) ? Lime : Other)++;
    EXPECT_GT(Lime, 0);
    EXPECT_EQ(Other, 0) << "the event's fill covers the text box and nothing draws over it";
}

// --- layered window

TEST_F(TreePainting, LayeredWindowFromBuild17134) {
    // The fake clock drives the timers, so the redraw timer fires only when the test advances it.
    pumpsupport::TFakeClock Clock;
    MakeFamily();
    for (const win::DWORD Build : {17133u, 17134u}) {
        SCOPED_TRACE(testing::Message() << "build " << Build);
        drawtest::TScopedOS OS(drawtest::OS(10, 0, Build));
        // Starting from false makes the switch to true below a real change on a live window.
        Tree->SetFluentUIOpaque(false);
        Show();
        const auto Layered = [&] {
            return (win::GetWindowLong(Tree->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
        };
        Tree->SetFluentUIOpaque(true);
        // The layered style appears only from build 17134, whether set live or at window creation.
        EXPECT_EQ(Layered(), Build >= 17134) << "set on a live window";
        Tree->Perform(win::CM_RECREATEWND, 0, 0);
        EXPECT_EQ(Layered(), Build >= 17134) << "made again";
        if (Build >= 17134) {
            win::BYTE Alpha = 0;
            win::DWORD Flags = 0;
            ASSERT_TRUE(win::GetLayeredWindowAttributes(Tree->Handle(), nullptr, &Alpha, &Flags));
            // Alpha 255 keeps the layered window fully opaque.
            EXPECT_EQ(Alpha, 255);
            // The one-shot timer redraws the whole tree once, 10 ms after the window was made.
            Pump();
            vcl::ResetTreeViewWork(Tree->Handle());
            Clock.Advance(10);
            Pump();
            EXPECT_GT(vcl::GetTreeViewWork(Tree->Handle()).ItemStages, 0);
            vcl::ResetTreeViewWork(Tree->Handle());
            // Another 50 ms with no rows painted shows that the timer fired once and was removed.
            Clock.Advance(50);
            Pump();
            EXPECT_EQ(vcl::GetTreeViewWork(Tree->Handle()).ItemStages, 0) << "the timer is gone";
        }
    }
}

// --- the style hook

using TreeHook = TreeFixture;

TEST_F(TreeHook, ColoursComeFromTheStylesTreeElements) {
    MakeFamily();
    // Dark installs the style hook, which is checked for below.
    vcl::TStyleManager::SetStyle("Dark");
    Show();
    ASSERT_NE(dynamic_cast<TovTreeViewStyleHook*>(vcl::TCustomStyleEngine::GetHook(Tree)), nullptr);
    vcl::TCustomStyleServices* Style = vcl::StyleServices(Tree);
    vcl::TColor Text = vcl::clDefault;
    // The text colour comes from the normal tree item element. If the style has none, it falls
    // back to the style's window text colour.
    if (!Style->GetElementColor(vcl::GetElementDetails(vcl::ttItemNormal), vcl::ecTextColor, Text))
        Text = Style->GetSystemColor(vcl::clWindowText);
    EXPECT_EQ(win::SendMessage(Tree->Handle(), vcl::TVM_GETBKCOLOR, 0, 0),
              win::LRESULT(vcl::ColorToRGB(Style->GetStyleColor(vcl::scTreeView))));
    EXPECT_EQ(win::SendMessage(Tree->Handle(), vcl::TVM_GETTEXTCOLOR, 0, 0),
              win::LRESULT(vcl::ColorToRGB(Text)));

    // Without the client and font elements the control's own colours pass.
    Tree->SetColor(vcl::clYellow);
    Tree->GetFont()->SetColor(vcl::clNavy);
    // With only the border left styled, the style must no longer override the background or the
    // font colour. Recreating the window applies this.
    Tree->SetStyleElements({vcl::seBorder});
    Tree->Perform(win::CM_RECREATEWND, 0, 0);
    Pump();
    // A plain colour constant compares directly with the window's colour value.
    EXPECT_EQ(win::SendMessage(Tree->Handle(), vcl::TVM_GETBKCOLOR, 0, 0), win::LRESULT(vcl::clYellow));
    EXPECT_EQ(win::SendMessage(Tree->Handle(), vcl::TVM_GETTEXTCOLOR, 0, 0), win::LRESULT(vcl::clNavy));
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

TEST_F(TreeHook, ThumbDragScrollsByThePointersShareOfTheTrack) {
    // 100 roots give a vertical scroll range, and the single border gives the hook a frame to draw
    // its scroll bar in.
    for (int I = 0; I < 100; ++I)
        Tree->GetItems()->Add(nullptr, std::string("Node ").append(std::to_string(I)));
    Tree->SetBorderStyle(vcl::bsSingle);
    vcl::TStyleManager::SetStyle("Dark");
    Show();
    auto* Hook = dynamic_cast<TovTreeViewStyleHook*>(vcl::TCustomStyleEngine::GetHook(Tree));
    ASSERT_NE(Hook, nullptr);
    win::SCROLLINFO SI;
    SI.fMask = win::SIF_ALL;
    win::GetScrollInfo(Tree->Handle(), win::SB_VERT, &SI);
    ASSERT_GT(SI.nMax - SI.nMin, 0);
    win::RECT Window;
    win::GetWindowRect(Tree->Handle(), &Window);
    const TRect Thumb = Hook->GetVertSliderRect(), Track = Hook->GetVertTrackRect();
    ASSERT_FALSE(Thumb.IsEmpty());
    // The hook's rectangles are relative to the window, so the window's screen origin is added to
    // get a screen point. Non-client messages take screen coordinates.
    const win::POINT Press{Window.left + (Thumb.Left + Thumb.Right) / 2,
                           Window.top + (Thumb.Top + Thumb.Bottom) / 2};
    win::SendMessage(Tree->Handle(), win::WM_NCLBUTTONDOWN, win::HTVSCROLL,
                     win::MAKELPARAM(Press.x, Press.y));
    EXPECT_EQ(Hook->GetVertSliderState(), vcl::tsThumbBtnVertPressed);

    const auto MoveTo = [&](int AScreenY) {
        // Moves straight down from the press point, converted to client coordinates for the move
        // message.
        win::POINT P{Press.x, AScreenY};
        win::ScreenToClient(Tree->Handle(), &P);
        win::SendMessage(Tree->Handle(), win::WM_MOUSEMOVE, win::MK_LBUTTON, win::MAKELPARAM(P.x, P.y));
        Pump();
    };
    const int Delta = 30;
    MoveTo(Press.y + Delta);
    // The new position is the start plus the pointer's share of the track times the range. For
    // example, a 150-pixel track and a range of 99 turn 30 pixels into 19.8, which rounds to 20
    // rows.
    const double Expected = SI.nPos + double(Delta) / Track.Height() * (SI.nMax - SI.nMin);
    EXPECT_EQ(win::GetScrollPos(Tree->Handle(), win::SB_VERT), int(rtl::Round(Expected)));
    // Each root is one row, so scroll position N shows node N at the top.
    EXPECT_EQ(Tree->GetTopItem(), Tree->GetItems()->GetItem(int(rtl::Round(Expected))));
    // Far past the end: the tree keeps its last page, nothing breaks.
    MoveTo(Press.y + 4000);
    // The last page begins at the node count minus the visible count.
    const int Last = int(win::SendMessage(Tree->Handle(), vcl::TVM_GETCOUNT, 0, 0)) -
                     int(win::SendMessage(Tree->Handle(), vcl::TVM_GETVISIBLECOUNT, 0, 0));
    EXPECT_EQ(Tree->GetTopItem(), Tree->GetItems()->GetItem(Last));
    // The drag kept counting to the range's end, past the last page, and comes back from there
    // at once, though the pointer is still far outside the track.
    MoveTo(Press.y + 4000 - Delta);
    // Measured back from nMax rather than from the last page. The ASSERT makes sure this is a real
    // move away from Last.
    const double Back = SI.nMax - double(Delta) / Track.Height() * (SI.nMax - SI.nMin);
    ASSERT_LT(rtl::Round(Back), Last);
    EXPECT_EQ(Tree->GetTopItem(), Tree->GetItems()->GetItem(int(rtl::Round(Back))));
    // Ends the drag and restores the system style for later tests.
    win::SendMessage(Tree->Handle(), win::WM_LBUTTONUP, 0, 0);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

// --- the whole control

TEST_F(TreePainting, MatchesItsGoldenPicturesInTheThreeLooks) {
    struct TLookCase {
        const char* Golden;
        const char* Style; // empty: the system style
        bool Themed;
    };
    // Each look names its golden picture, its style (empty for the system style) and whether the
    // system theme is on.
    const TLookCase Looks[] = {
        {"ov_treeview_dark.png", "Dark", true},
        {"ov_treeview_system.png", "", true},
        {"ov_treeview_classic.png", "", false},
    };
    Tree->SetBorderStyle(vcl::bsSingle);
    Tree->SetBounds(10, 10, 180, 150);
    Tree->SetCheckBoxes(true);
    Tree->SetImages(MakeImages(Form, 16, {vcl::clTeal, vcl::clOlive, vcl::clPurple}));
    vcl::TTreeNodes* Nodes = Tree->GetItems();
    // Three folders, each with three items, where the second item has a child. In flat order, node
    // 2 is Folder 1's Item 2 (selected) and node 4 is Folder 1's Item 3 (checked).
    for (int R = 0; R < 3; ++R) {
        TTreeNode* Root = Nodes->Add(nullptr, std::string("Folder ").append(std::to_string(R + 1)));
        // Folders use the teal image, items the olive one and details the purple one.
        Root->SetImageIndex(0);
        for (int C = 0; C < 3; ++C) {
            TTreeNode* Child = Nodes->AddChild(Root, std::string("Item ").append(std::to_string(C + 1)));
            Child->SetImageIndex(1);
            if (C == 1)
                Nodes->AddChild(Child, "Detail")->SetImageIndex(2);
        }
    }
    Form->SetBounds(0, 0, 200, 170);
    Show();
    Tree->FullExpand();
    Tree->SetChecked(Nodes->GetItem(4), true);
    Tree->SetSelected(Nodes->GetItem(2));
    Tree->SetFocus();
    for (const TLookCase& L : Looks) {
        SCOPED_TRACE(L.Golden);
        vcl::TStyleManager::SetSystemThemeEnabled(L.Themed);
        if (*L.Style)
            vcl::TStyleManager::SetStyle(L.Style);
        else
            vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        // The window is remade under each look so it is created in that look. The whole form,
        // frames and children included, is then redrawn before the shot.
        Tree->Perform(win::CM_RECREATEWND, 0, 0);
        Pump();
        win::RedrawWindow(Form->Handle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                              win::RDW_UPDATENOW);
        Pump();
        // Compares the shot with the golden picture within the given tolerances.
        EXPECT_TRUE(testsupport::MatchesGolden(Shot().get(), L.Golden, {.MaxLevel = 2, .Fraction = 0.001}));
    }
    // Turns the theme back on and restores the system style for later tests.
    vcl::TStyleManager::SetSystemThemeEnabled(true);
    vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
}

} // namespace

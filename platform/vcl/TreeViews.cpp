// platform/vcl/TreeViews.cpp
// TTreeNode, TTreeNodes and TCustomTreeView over the platform's tree view window.
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/ViewSupport.h"

#include "platform/gdi/Objects.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Styles.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cstring>

namespace vcl {

namespace {

// The node's own address travels as the item's lParam, so GetNode and CNNotify's NodeOf can turn
// an item from the window straight back into its TTreeNode without any lookup table.
win::LPARAM NodeParam(TTreeNode* ANode) {
    return reinterpret_cast<win::LPARAM>(ANode);
}

// An unchecked state image reads 1; no image reads -1.
// What the window gets for an index that names no image: without it -1 would ask us back.
int WindowImage(int AIndex) {
    // Any negative index maps the same way: -1 and -5 both become I_IMAGENONE, while 0 and above
    // pass through unchanged.
    return AIndex >= 0 ? AIndex : I_IMAGENONE;
}

// Bits 12 to 15 of the state hold the state image index: a state of 0x2022 gives (0x2000 >> 12) =
// 2, and a state with those bits clear gives 0, which is reported as -1.
int StateIndexOf(win::UINT AState) {
    const int Image = int((AState & TVIS_STATEIMAGEMASK) >> 12);
    return Image > 0 ? Image : -1;
}

} // namespace

// --- TTreeNode ----------------------------------------------------------------------------------

RTL_DESCRIBE(TTreeNode, B) {}

// A new node has no parent, no window item and empty fields; InsertNode fills in the parent, text
// and data before it creates the item.
TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::GetTreeView() const {
    return FOwner->GetTreeView();
}

// Returns null when there is no tree, no window handle, or no item for this node. The getters and
// setters below then fall back to the cached fields FExpanded, FStateIndex and FSavedSelected.
win::HWND TTreeNode::Window() const {
    TCustomTreeView* Tree = GetTreeView();
    return Tree && Tree->HandleAllocated() && FItemId ? Tree->GetHandle() : nullptr;
}

// Counts ancestors by walking FParent, so a root node is level 0 and its child is level 1; the
// cost grows with depth.
int TTreeNode::GetLevel() const {
    int Level = 0;
    for (const TTreeNode* P = FParent; P; P = P->FParent)
        ++Level;
    return Level;
}

// Fills every field, but the window reads only those named in AMask; TVIF_HANDLE picks the item by
// hItem. pszText points into FText only for this synchronous send. With no window the setters have
// already stored the value, and CreateItem passes it on later.
void TTreeNode::UpdateItem(win::UINT AMask) {
    const win::HWND Wnd = Window();
    if (!Wnd)
        return;
    TVITEMEXW Item;
    Item.mask = AMask | TVIF_HANDLE;
    Item.hItem = FItemId;
    Item.pszText = FText.data();
    Item.iImage = WindowImage(FImageIndex);
    Item.iSelectedImage = WindowImage(FSelectedIndex);
    // Goes in as stored, without WindowImage, unlike the normal and selected images above.
    Item.iExpandedImage = FExpandedImageIndex;
    Item.cChildren = FHasChildren ? 1 : 0;
    win::SendMessage(Wnd, TVM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
}

void TTreeNode::SetText(const std::string& AValue) {
    FText = AValue;
    UpdateItem(TVIF_TEXT);
}

void TTreeNode::SetImageIndex(int AValue) {
    FImageIndex = AValue;
    UpdateItem(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int AValue) {
    FSelectedIndex = AValue;
    UpdateItem(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetExpandedImageIndex(int AValue) {
    FExpandedImageIndex = AValue;
    UpdateItem(TVIF_EXPANDEDIMAGE);
}

void TTreeNode::SetHasChildren(bool AValue) {
    FHasChildren = AValue;
    UpdateItem(TVIF_CHILDREN);
}

// With a window the item's state bits are read back, so 0x1000 gives 1. Without one, the index
// last stored by SetStateIndex or ForgetItems is returned.
int TTreeNode::GetStateIndex() const {
    const win::HWND Wnd = Window();
    if (!Wnd)
        return FStateIndex;
    return StateIndexOf(win::UINT(win::SendMessage(Wnd, TVM_GETITEMSTATE, reinterpret_cast<win::WPARAM>(FItemId),
                                                   TVIS_STATEIMAGEMASK)));
}

// Negatives are kept as -1. Only four bits carry the index, so the sent value is clamped to 0..15:
// 20 is sent as 15 while FStateIndex keeps 20, and -1 is sent as 0, which clears the state image.
// The window asks TVN_ITEMCHANGINGW first, so GetStateIndex reads the window rather than this
// field.
void TTreeNode::SetStateIndex(int AValue) {
    FStateIndex = AValue < 0 ? -1 : AValue;
    const win::HWND Wnd = Window();
    if (!Wnd)
        return;
    TVITEMW Item;
    Item.mask = TVIF_STATE | TVIF_HANDLE;
    Item.hItem = FItemId;
    Item.state = INDEXTOSTATEIMAGEMASK(std::clamp(FStateIndex, 0, 15));
    Item.stateMask = TVIS_STATEIMAGEMASK;
    win::SendMessage(Wnd, TVM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item));
}

bool TTreeNode::GetExpanded() const {
    const win::HWND Wnd = Window();
    if (!Wnd)
        return FExpanded;
    // With mask TVIS_EXPANDED the answer is either 0 or that bit, hence the comparison with zero.
    return win::SendMessage(Wnd, TVM_GETITEMSTATE, reinterpret_cast<win::WPARAM>(FItemId), TVIS_EXPANDED) != 0;
}

// Expands or collapses this node only; its descendants keep their own state.
void TTreeNode::SetExpanded(bool AValue) {
    if (AValue)
        Expand(false);
    else
        Collapse(false);
}

bool TTreeNode::GetSelected() const {
    const win::HWND Wnd = Window();
    // Without a window, the selection is whatever SetSelected or DestroyWnd stored on the tree.
    if (!Wnd)
        return GetTreeView() && GetTreeView()->FSavedSelected == this;
    return win::SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_CARET, 0) == reinterpret_cast<win::LRESULT>(FItemId);
}

// Passing false clears the selection only when this node holds it, so deselecting an unselected
// node leaves another node's selection in place.
void TTreeNode::SetSelected(bool AValue) {
    if (AValue)
        GetTreeView()->SetSelected(this);
    else if (GetSelected())
        GetTreeView()->SetSelected(nullptr);
}

// Indexes this node's direct children only; an index out of range throws EListError naming that
// index.
TTreeNode* TTreeNode::GetItem(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetCount())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    return FChildren[size_t(AIndex)].get();
}

// Returns the list that owns this node: the parent's children, or, for a root node, the owner's
// list for a null parent.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const {
    return FOwner->ChildrenOf(FParent);
}

// A linear search by address. It returns -1 once the node has been erased from its list, which
// Delete relies on.
int TTreeNode::GetIndex() const {
    const auto& List = Siblings();
    for (size_t I = 0; I < List.size(); ++I)
        if (List[I].get() == this)
            return int(I);
    return -1;
}

// Counts preorder steps from the first node, so the result matches TTreeNodes::GetItem. A node
// that the walk never reaches yields the total count.
int TTreeNode::GetAbsoluteIndex() const {
    int Index = 0;
    for (const TTreeNode* N = FOwner->GetFirstNode(); N && N != this; N = N->GetNext())
        ++Index;
    return Index;
}

// Each call costs a GetIndex search, so stepping through n siblings this way takes O(n²) time.
TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& List = Siblings();
    const int I = GetIndex();
    return I >= 0 && I + 1 < int(List.size()) ? List[size_t(I + 1)].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const int I = GetIndex();
    return I > 0 ? Siblings()[size_t(I - 1)].get() : nullptr;
}

// Preorder traversal, regardless of expansion. Take roots A (children A1, A2) and B: from A the
// next node is A1; from A2, which has no children and no next sibling, the walk climbs to A and
// returns B.
TTreeNode* TTreeNode::GetNext() const {
    if (!FChildren.empty())
        return FChildren.front().get();
    for (const TTreeNode* N = this; N; N = N->FParent)
        if (TTreeNode* Next = N->GetNextSibling())
            return Next;
    return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or else the parent.
// From B this descends from A to A2; from A1 it returns A.
TTreeNode* TTreeNode::GetPrev() const {
    TTreeNode* Prev = GetPrevSibling();
    if (!Prev)
        return FParent;
    while (Prev->GetLastChild())
        Prev = Prev->GetLastChild();
    return Prev;
}

// The window decides which items count as visible, that is, those with expanded ancestors. Without
// a window this returns null even when nodes exist.
TTreeNode* TTreeNode::GetNextVisible() const {
    if (const win::HWND Wnd = Window())
        return FOwner->GetNode(reinterpret_cast<HTREEITEM>(
            win::SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<win::LPARAM>(FItemId))));
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
    if (const win::HWND Wnd = Window())
        return FOwner->GetNode(reinterpret_cast<HTREEITEM>(
            win::SendMessage(Wnd, TVM_GETNEXTITEM, TVGN_PREVIOUSVISIBLE, reinterpret_cast<win::LPARAM>(FItemId))));
    return nullptr;
}

// Checks strict ancestors only, never the node itself. Delete uses it to drop saved selection and
// top pointers that lie inside a removed subtree.
bool TTreeNode::HasAsParent(const TTreeNode* AValue) const {
    for (const TTreeNode* P = FParent; P; P = P->FParent)
        if (P == AValue)
            return true;
    return false;
}

// Means every ancestor is expanded, not that the row is scrolled into view. Each ancestor may cost
// a message to the window.
bool TTreeNode::IsVisible() const {
    for (const TTreeNode* P = FParent; P; P = P->FParent)
        if (!P->GetExpanded())
            return false;
    return true;
}

// With a window, the change goes through TVM_EXPAND, and any expansion notices it sends reach
// CNNotify, which may refuse or record the change. Without one, only the flag changes; it follows
// GetHasChildren and reaches the window later through CreateItem. Recursion covers the whole
// subtree.
void TTreeNode::Expand(bool ARecurse) {
    if (const win::HWND Wnd = Window())
        win::SendMessage(Wnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<win::LPARAM>(FItemId));
    else
        FExpanded = GetHasChildren();
    if (ARecurse)
        for (auto& Child : FChildren)
            Child->Expand(true);
}

// Mirrors Expand; without a window it clears only the cached flag, which CreateItem sends later as
// a cleared TVIS_EXPANDED.
void TTreeNode::Collapse(bool ARecurse) {
    if (const win::HWND Wnd = Window())
        win::SendMessage(Wnd, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<win::LPARAM>(FItemId));
    else
        FExpanded = false;
    if (ARecurse)
        for (auto& Child : FChildren)
            Child->Collapse(true);
}

void TTreeNode::MakeVisible() {
    if (const win::HWND Wnd = Window())
        win::SendMessage(Wnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<win::LPARAM>(FItemId));
}

// For TVM_GETITEMRECT the item handle goes in the first bytes of the RECT; memcpy places it there
// without breaking aliasing rules. ATextOnly picks the text box or the whole row. Without a
// window, or when the call fails, the result is an empty rectangle.
TRect TTreeNode::DisplayRect(bool ATextOnly) const {
    const win::HWND Wnd = Window();
    if (!Wnd)
        return TRect();
    win::RECT R;
    std::memcpy(static_cast<void*>(&R), &FItemId, sizeof FItemId);
    if (!win::SendMessage(Wnd, TVM_GETITEMRECT, ATextOnly, reinterpret_cast<win::LPARAM>(&R)))
        return TRect();
    return TRect(R.left, R.top, R.right, R.bottom);
}

void TTreeNode::Delete() {
    FOwner->Delete(this);
}

// Deletes from the back; each Delete erases that child from FChildren, so the loop shrinks the
// list until it is empty.
void TTreeNode::DeleteChildren() {
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back().get());
}

// --- TTreeNodes ---------------------------------------------------------------------------------

RTL_DESCRIBE(TTreeNodes, B) {}

TTreeNodes::~TTreeNodes() = default;

// Counts in preorder across the whole tree, the order GetAbsoluteIndex uses, so finding index k
// takes k GetNext steps.
TTreeNode* TTreeNodes::GetItem(int AIndex) const {
    if (AIndex < 0 || AIndex >= FCount)
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    TTreeNode* Node = GetFirstNode();
    for (int I = 0; I < AIndex && Node; ++I)
        Node = Node->GetNext();
    return Node;
}

// Reads the item's lParam, which CreateItem set through NodeParam. A null handle, a missing window
// or a failed TVM_GETITEMW all give null.
TTreeNode* TTreeNodes::GetNode(HTREEITEM AItem) const {
    if (!AItem || !FOwner->HandleAllocated())
        return nullptr;
    TVITEMW Item;
    Item.mask = TVIF_PARAM | TVIF_HANDLE;
    Item.hItem = AItem;
    if (!win::SendMessage(FOwner->GetHandle(), TVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&Item)))
        return nullptr;
    return reinterpret_cast<TTreeNode*>(Item.lParam);
}

// The parent's item must already exist, because its FItemId becomes hParent; roots go under
// TVI_ROOT. TVIS_EXPANDED is always in the mask, so a collapsed flag is sent too, while state
// image bits are sent only for an index above 0. The returned handle is stored; without a window
// FItemId stays null.
void TTreeNodes::CreateItem(TTreeNode* ANode, HTREEITEM AAfter) {
    if (!FOwner->HandleAllocated())
        return;
    TVINSERTSTRUCTW Insert;
    Insert.hParent = ANode->FParent ? ANode->FParent->FItemId : TVI_ROOT;
    Insert.hInsertAfter = AAfter;
    TVITEMEXW& Item = Insert.itemex;
    Item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN | TVIF_EXPANDEDIMAGE |
                TVIF_STATE;
    Item.pszText = ANode->FText.data();
    Item.iImage = WindowImage(ANode->FImageIndex);
    Item.iSelectedImage = WindowImage(ANode->FSelectedIndex);
    Item.iExpandedImage = ANode->FExpandedImageIndex;
    Item.cChildren = ANode->FHasChildren ? 1 : 0;
    Item.lParam = NodeParam(ANode);
    // A node made or kept without a window brings its expansion and state image along.
    Item.state = (ANode->FExpanded ? TVIS_EXPANDED : 0) |
                 (ANode->FStateIndex > 0 ? INDEXTOSTATEIMAGEMASK(ANode->FStateIndex) : 0);
    Item.stateMask = TVIS_EXPANDED | (ANode->FStateIndex > 0 ? TVIS_STATEIMAGEMASK : 0);
    ANode->FItemId = reinterpret_cast<HTREEITEM>(
        win::SendMessage(FOwner->GetHandle(), TVM_INSERTITEMW, 0, reinterpret_cast<win::LPARAM>(&Insert)));
}

// Preorder creates each parent's item before its children need it as hParent, and TVI_LAST keeps
// each level in list order.
void TTreeNodes::CreateAllItems() {
    for (TTreeNode* N = GetFirstNode(); N; N = N->GetNext())
        CreateItem(N, TVI_LAST);
}

// The window goes: every node keeps what only the window knew.
void TTreeNodes::ForgetItems() {
    // Reads the full state before clearing FItemId. Once it is cleared, Window() returns null, so
    // later getters answer from FExpanded and FStateIndex, and CreateItem sends them back.
    for (TTreeNode* N = GetFirstNode(); N; N = N->GetNext()) {
        if (N->FItemId && FOwner->HandleAllocated()) {
            const win::UINT State = win::UINT(win::SendMessage(FOwner->GetHandle(), TVM_GETITEMSTATE,
                                                               reinterpret_cast<win::WPARAM>(N->FItemId), 0xFFFF));
            N->FExpanded = State & TVIS_EXPANDED;
            N->FStateIndex = StateIndexOf(State);
        }
        N->FItemId = nullptr;
    }
}

// The list owns the node through unique_ptr; the returned pointer stays valid until Delete erases
// it. The index is clamped: 99 among 3 siblings becomes 3, the end. FCount rises by one here and
// falls by the subtree size in Delete.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* AParent, int AIndex, const std::string& AText, void* AData) {
    auto& List = ChildrenOf(AParent);
    const int Index = std::clamp(AIndex, 0, int(List.size()));
    auto Owned = std::make_unique<TTreeNode>(this);
    TTreeNode* Node = Owned.get();
    Node->FParent = AParent;
    Node->FText = AText;
    Node->FData = AData;
    List.insert(List.begin() + Index, std::move(Owned));
    ++FCount;
    if (AParent && !AParent->FItemId && FOwner->HandleAllocated())
        return Node; // under a node that is not in the window (cannot happen once created)
    // Picks the insertion place. Index 0 gives TVI_FIRST, a middle index the previous sibling's
    // handle, and the last slot TVI_LAST. So inserting at 1 among 3 places the item after List[0],
    // and a lone first node ends up at TVI_LAST, which has the same effect.
    HTREEITEM After = TVI_FIRST;
    if (Index > 0)
        After = List[size_t(Index - 1)]->FItemId;
    if (Index == int(List.size()) - 1)
        After = TVI_LAST;
    CreateItem(Node, After);
    return Node;
}

// Appends at the end of ASibling's level; a null sibling appends a root.
TTreeNode* TTreeNodes::Add(TTreeNode* ASibling, const std::string& AText) {
    return AddObject(ASibling, AText, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* ASibling, const std::string& AText, void* AData) {
    TTreeNode* Parent = ASibling ? ASibling->FParent : nullptr;
    return InsertNode(Parent, int(ChildrenOf(Parent).size()), AText, AData);
}

// Puts the new node first among ASibling's level, or first among the roots when ASibling is null.
TTreeNode* TTreeNodes::AddFirst(TTreeNode* ASibling, const std::string& AText) {
    return InsertNode(ASibling ? ASibling->FParent : nullptr, 0, AText, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* AParent, const std::string& AText) {
    return AddChildObject(AParent, AText, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* AParent, const std::string& AText, void* AData) {
    return InsertNode(AParent, int(ChildrenOf(AParent).size()), AText, AData);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* AParent, const std::string& AText) {
    return InsertNode(AParent, 0, AText, nullptr);
}

// Takes ASibling's index, so the new node lands just before it and ASibling shifts one place
// right.
TTreeNode* TTreeNodes::Insert(TTreeNode* ASibling, const std::string& AText) {
    if (!ASibling)
        return Add(nullptr, AText);
    return InsertNode(ASibling->FParent, ASibling->GetIndex(), AText, nullptr);
}

void TTreeNodes::Delete(TTreeNode* ANode) {
    // FDeleting stops a second deletion of any node already in a subtree being removed, for
    // example one asked for again from an OnDeletion handler.
    if (!ANode || ANode->FDeleting)
        return;
    // The window tells each deleted item (children first); OnDeletion runs there. The node
    // objects go afterwards, all at once.
    std::vector<TTreeNode*> Subtree{ANode};
    // Collects the node and all its descendants breadth-first, marking each one. The loop is
    // indexed because push_back may reallocate the vector while it runs.
    for (size_t I = 0; I < Subtree.size(); ++I) {
        Subtree[I]->FDeleting = true;
        for (auto& C : Subtree[I]->FChildren)
            Subtree.push_back(C.get());
    }
    // With a window, the item's deletion notices reach CNNotify, which clears FItemId and raises
    // OnDeletion. Without one, the reverse breadth-first order raises OnDeletion for deeper levels
    // before their parents.
    if (ANode->FItemId && FOwner->HandleAllocated())
        win::SendMessage(FOwner->GetHandle(), TVM_DELETEITEM, 0, reinterpret_cast<win::LPARAM>(ANode->FItemId));
    else
        for (auto It = Subtree.rbegin(); It != Subtree.rend(); ++It)
            FOwner->Delete(*It);
    // Saved pointers into the removed subtree are cleared so that CreateWnd never selects or
    // scrolls to a freed node.
    if (FOwner->FSavedSelected && (FOwner->FSavedSelected == ANode || FOwner->FSavedSelected->HasAsParent(ANode)))
        FOwner->FSavedSelected = nullptr;
    if (FOwner->FSavedTop && (FOwner->FSavedTop == ANode || FOwner->FSavedTop->HasAsParent(ANode)))
        FOwner->FSavedTop = nullptr;
    FCount -= int(Subtree.size());
    // The index is looked up only after the handlers have run. Erasing the unique_ptr frees the
    // node, and with it the descendants that its FChildren owns.
    auto& List = ChildrenOf(ANode->FParent);
    const int Index = ANode->GetIndex();
    if (Index >= 0)
        List.erase(List.begin() + Index);
}

// Deletes roots from the back between BeginUpdate and EndUpdate, so the window redraws once at the
// end.
void TTreeNodes::Clear() {
    BeginUpdate();
    while (!FRoots.empty())
        Delete(FRoots.back().get());
    EndUpdate();
}

// Nesting counter: only the outermost call turns redraw off. If the window does not exist yet, the
// count still rises, and CreateWnd then leaves redraw off.
void TTreeNodes::BeginUpdate() {
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated())
        win::SendMessage(FOwner->GetHandle(), win::WM_SETREDRAW, win::FALSE, 0);
}

// Surplus calls at zero are ignored. The outermost call turns redraw back on and invalidates the
// client area with erase so the batched changes appear.
void TTreeNodes::EndUpdate() {
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FOwner->HandleAllocated()) {
        win::SendMessage(FOwner->GetHandle(), win::WM_SETREDRAW, win::TRUE, 0);
        win::InvalidateRect(FOwner->GetHandle(), nullptr, win::TRUE);
    }
}

// --- TCustomTreeView ----------------------------------------------------------------------------

RTL_DESCRIBE(TCustomTreeView, B) {
    // Registers the properties and events by name with protected access; TTreeView's list at 740
    // publishes them by the same names.
    B.Protected("Indent", &TCustomTreeView::GetIndent, &TCustomTreeView::SetIndent)
        .Protected("ShowButtons", &TCustomTreeView::GetShowButtons, &TCustomTreeView::SetShowButtons)
        .Protected("ShowLines", &TCustomTreeView::GetShowLines, &TCustomTreeView::SetShowLines)
        .Protected("ShowRoot", &TCustomTreeView::GetShowRoot, &TCustomTreeView::SetShowRoot)
        .Protected("HideSelection", &TCustomTreeView::GetHideSelection, &TCustomTreeView::SetHideSelection)
        .Protected("RowSelect", &TCustomTreeView::GetRowSelect, &TCustomTreeView::SetRowSelect)
        .Protected("ReadOnly", &TCustomTreeView::GetReadOnly, &TCustomTreeView::SetReadOnly)
        .Protected("RightClickSelect", &TCustomTreeView::GetRightClickSelect, &TCustomTreeView::SetRightClickSelect)
        .Protected("BorderStyle", &TCustomTreeView::GetBorderStyle, &TCustomTreeView::SetBorderStyle)
        .Protected("Images", &TCustomTreeView::GetImages, &TCustomTreeView::SetImages)
        .Protected("StateImages", &TCustomTreeView::GetStateImages, &TCustomTreeView::SetStateImages)
        .Protected("OnChange", &TCustomTreeView::OnChange, &TCustomTreeView::OnChange)
        .Protected("OnChanging", &TCustomTreeView::OnChanging, &TCustomTreeView::OnChanging)
        .Protected("OnExpanding", &TCustomTreeView::OnExpanding, &TCustomTreeView::OnExpanding)
        .Protected("OnExpanded", &TCustomTreeView::OnExpanded, &TCustomTreeView::OnExpanded)
        .Protected("OnCollapsing", &TCustomTreeView::OnCollapsing, &TCustomTreeView::OnCollapsing)
        .Protected("OnCollapsed", &TCustomTreeView::OnCollapsed, &TCustomTreeView::OnCollapsed)
        .Protected("OnDeletion", &TCustomTreeView::OnDeletion, &TCustomTreeView::OnDeletion)
        .Protected("OnCustomDraw", &TCustomTreeView::OnCustomDraw, &TCustomTreeView::OnCustomDraw)
        .Protected("OnCustomDrawItem", &TCustomTreeView::OnCustomDrawItem, &TCustomTreeView::OnCustomDrawItem)
        .Protected("OnAdvancedCustomDraw", &TCustomTreeView::OnAdvancedCustomDraw,
                   &TCustomTreeView::OnAdvancedCustomDraw)
        .Protected("OnAdvancedCustomDrawItem", &TCustomTreeView::OnAdvancedCustomDrawItem,
                   &TCustomTreeView::OnAdvancedCustomDrawItem);
}

RTL_DESCRIBE(TTreeView, B) {
    B.Publish("Align")
        .Publish("Anchors")
        .Publish("BorderStyle")
        .Publish("Color")
        .Publish("Enabled")
        .Publish("Font")
        .Publish("ParentFont")
        .Publish("TabOrder")
        .Publish("TabStop")
        .Publish("Visible")
        .Publish("Indent")
        .Publish("ShowButtons")
        .Publish("ShowLines")
        .Publish("ShowRoot")
        .Publish("HideSelection")
        .Publish("RowSelect")
        .Publish("ReadOnly")
        .Publish("RightClickSelect")
        .Publish("Images")
        .Publish("StateImages")
        .Publish("OnChange")
        .Publish("OnChanging")
        .Publish("OnExpanding")
        .Publish("OnExpanded")
        .Publish("OnCollapsing")
        .Publish("OnCollapsed")
        .Publish("OnDeletion")
        .Publish("OnCustomDraw")
        .Publish("OnCustomDrawItem")
        .Publish("OnAdvancedCustomDraw")
        .Publish("OnAdvancedCustomDrawItem");
}

// Starts at 121 by 97 pixels, as a tab stop, with its own clWindow color rather than the parent's.
TCustomTreeView::TCustomTreeView(rtl::TComponent* AOwner)
    : TWinControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)), FCanvas(std::make_unique<TCanvas>()) {
    SetBounds(GetLeft(), GetTop(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() = default;

// Window styles are built from the fields, with HideSelection inverted into TVS_SHOWSELALWAYS. The
// class is registered before GetClassInfo so its window procedure can be copied, and the
// full-redraw class styles are cleared.
void TCustomTreeView::CreateParams(TCreateParams& AParams) {
    inherited::CreateParams(AParams);
    RegisterTreeViewClass();
    AParams.Style |= (FShowButtons ? TVS_HASBUTTONS : 0) | (FShowLines ? TVS_HASLINES : 0) |
                     (FShowRoot ? TVS_LINESATROOT : 0) | (FHideSelection ? 0 : TVS_SHOWSELALWAYS) |
                     (FRowSelect ? TVS_FULLROWSELECT : 0);
    if (FBorderStyle == bsSingle)
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE;
    win::WNDCLASS Tree;
    win::GetClassInfo(nullptr, TreeViewClassName, &Tree);
    AParams.WindowClass.lpfnWndProc = Tree.lpfnWndProc;
    AParams.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// Both lists are sent each time; a missing list sends a null handle, which detaches it from the
// window.
void TCustomTreeView::ApplyImages() {
    if (!HandleAllocated())
        return;
    win::SendMessage(Wnd(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<win::LPARAM>(FImages ? FImages->GetHandle() : nullptr));
    win::SendMessage(Wnd(), TVM_SETIMAGELIST, TVSIL_STATE,
                     reinterpret_cast<win::LPARAM>(FStateImages ? FStateImages->GetHandle() : nullptr));
}

// Runs on creation, on font changes (the text color follows the font color) and on color or style
// changes.
void TCustomTreeView::ApplyColors() {
    if (!HandleAllocated())
        return;
    win::SendMessage(Wnd(), TVM_SETBKCOLOR, 0, win::LPARAM(ViewBackColor(this, GetColor())));
    win::SendMessage(Wnd(), TVM_SETTEXTCOLOR, 0, win::LPARAM(ViewTextColor(this, GetFont()->GetColor())));
}

// The font and indent are set before any item is inserted. FRestoring makes CNNotify ignore every
// notice except custom draw while the items are rebuilt.
void TCustomTreeView::CreateWnd() {
    inherited::CreateWnd();
    const win::HWND Wnd = GetHandle();
    win::SendMessage(Wnd, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 0);
    win::SendMessage(Wnd, TVM_SETINDENT, win::WPARAM(FIndent), 0);
    ApplyImages();
    ApplyColors();
    // A recreated window gets its items back without telling anyone: nothing changed.
    FRestoring = true;
    win::SendMessage(Wnd, win::WM_SETREDRAW, win::FALSE, 0);
    FNodes->CreateAllItems();
    // Restores the selection and top item that DestroyWnd or the setters saved. Redraw comes back
    // on only when no BeginUpdate is pending, and the saved pointers are cleared afterwards
    // because the window now holds this state.
    if (FSavedSelected && FSavedSelected->FItemId)
        win::SendMessage(Wnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<win::LPARAM>(FSavedSelected->FItemId));
    if (FNodes->FUpdateCount == 0)
        win::SendMessage(Wnd, win::WM_SETREDRAW, win::TRUE, 0);
    if (FSavedTop && FSavedTop->FItemId)
        win::SendMessage(Wnd, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<win::LPARAM>(FSavedTop->FItemId));
    FSavedSelected = FSavedTop = nullptr;
    FRestoring = false;
}

// Selection and top item must be read while FItemId is still set, and ForgetItems must query the
// window before inherited destruction removes it.
void TCustomTreeView::DestroyWnd() {
    if (HandleAllocated()) {
        FSavedSelected = GetSelected();
        FSavedTop = GetTopItem();
        FNodes->ForgetItems();
    }
    inherited::DestroyWnd();
}

// A removed image list is dropped through the setter, which also detaches it from the window.
void TCustomTreeView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation != rtl::opRemove)
        return;
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FStateImages)
        SetStateImages(nullptr);
}

TTreeNode* TCustomTreeView::GetSelected() const {
    if (!HandleAllocated())
        return FSavedSelected;
    return FNodes->GetNode(reinterpret_cast<HTREEITEM>(win::SendMessage(Wnd(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

// Without a window the node is saved for CreateWnd. With one, a null node, or a node that has no
// item, sends a null handle, which clears the caret.
void TCustomTreeView::SetSelected(TTreeNode* AValue) {
    if (!HandleAllocated()) {
        FSavedSelected = AValue;
        return;
    }
    win::SendMessage(Wnd(), TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<win::LPARAM>(AValue ? AValue->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::GetTopItem() const {
    if (!HandleAllocated())
        return FSavedTop;
    return FNodes->GetNode(
        reinterpret_cast<HTREEITEM>(win::SendMessage(Wnd(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

// With a window a null node is ignored; without one it clears the saved top item.
void TCustomTreeView::SetTopItem(TTreeNode* AValue) {
    if (!HandleAllocated()) {
        FSavedTop = AValue;
        return;
    }
    if (AValue)
        win::SendMessage(Wnd(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<win::LPARAM>(AValue->FItemId));
}

int TCustomTreeView::GetIndent() const {
    return HandleAllocated() ? int(win::SendMessage(Wnd(), TVM_GETINDENT, 0, 0)) : FIndent;
}

// Negative indents are stored as 0, so -4 becomes 0.
void TCustomTreeView::SetIndent(int AValue) {
    FIndent = std::max(AValue, 0);
    if (HandleAllocated())
        win::SendMessage(Wnd(), TVM_SETINDENT, win::WPARAM(FIndent), 0);
}

// Without a window nothing is sent; CreateParams builds the style from the fields at creation. The
// invalidate repaints with the new style.
void TCustomTreeView::SetStyleBit(win::DWORD ABit, bool AOn) {
    if (!HandleAllocated())
        return;
    const win::DWORD Style = win::DWORD(win::GetWindowLong(Wnd(), win::GWL_STYLE));
    win::SetWindowLong(Wnd(), win::GWL_STYLE, win::LONG(AOn ? (Style | ABit) : (Style & ~ABit)));
    win::InvalidateRect(Wnd(), nullptr, win::TRUE);
}

void TCustomTreeView::SetShowButtons(bool AValue) {
    FShowButtons = AValue;
    SetStyleBit(TVS_HASBUTTONS, AValue);
}

void TCustomTreeView::SetShowLines(bool AValue) {
    FShowLines = AValue;
    SetStyleBit(TVS_HASLINES, AValue);
}

void TCustomTreeView::SetShowRoot(bool AValue) {
    FShowRoot = AValue;
    SetStyleBit(TVS_LINESATROOT, AValue);
}

void TCustomTreeView::SetHideSelection(bool AValue) {
    FHideSelection = AValue;
    SetStyleBit(TVS_SHOWSELALWAYS, !AValue);
}

void TCustomTreeView::SetRowSelect(bool AValue) {
    FRowSelect = AValue;
    SetStyleBit(TVS_FULLROWSELECT, AValue);
}

// WS_EX_CLIENTEDGE is applied only in CreateParams, so a change recreates the window, and
// DestroyWnd and CreateWnd carry the items across. An equal value returns early, so nothing is
// recreated.
void TCustomTreeView::SetBorderStyle(TFormBorderStyle AValue) {
    if (FBorderStyle == AValue)
        return;
    FBorderStyle = AValue;
    RecreateWnd();
}

// The window hears of the change only when ReplaceReference reports a new value.
void TCustomTreeView::SetImages(TCustomImageList* AValue) {
    if (ReplaceReference(FImages, AValue))
        ApplyImages();
}

void TCustomTreeView::SetStateImages(TCustomImageList* AValue) {
    if (ReplaceReference(FStateImages, AValue))
        ApplyImages();
}

// GetNext also visits children of collapsed nodes, and always a parent before its children, so the
// whole tree opens within one redraw batch.
void TCustomTreeView::FullExpand() {
    FNodes->BeginUpdate();
    for (TTreeNode* N = FNodes->GetFirstNode(); N; N = N->GetNext())
        if (N->GetHasChildren())
            N->Expand(false);
    FNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
    FNodes->BeginUpdate();
    for (TTreeNode* N = FNodes->GetFirstNode(); N; N = N->GetNext())
        N->Collapse(false);
    FNodes->EndUpdate();
}

// Only hits on an item row give a node; above, below, nowhere and to the sides give null. X and Y
// are client coordinates.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
    if (!HandleAllocated())
        return nullptr;
    TVHITTESTINFO Info;
    Info.pt = win::POINT{X, Y};
    win::SendMessage(Wnd(), TVM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&Info));
    return (Info.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON))
               ? FNodes->GetNode(Info.hItem)
               : nullptr;
}

// Each window flag adds its own test, and htOnItem is added when any of icon, label or state icon
// is hit. Without a window the set is empty.
THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) const {
    THitTests Result;
    if (!HandleAllocated())
        return Result;
    TVHITTESTINFO Info;
    Info.pt = win::POINT{X, Y};
    win::SendMessage(Wnd(), TVM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&Info));
    const std::pair<win::UINT, THitTest> Map[] = {
        {TVHT_ABOVE, htAbove},           {TVHT_BELOW, htBelow},          {TVHT_NOWHERE, htNowhere},
        {TVHT_ONITEMBUTTON, htOnButton}, {TVHT_ONITEMICON, htOnIcon},    {TVHT_ONITEMINDENT, htOnIndent},
        {TVHT_ONITEMLABEL, htOnLabel},   {TVHT_ONITEMRIGHT, htOnRight},  {TVHT_ONITEMSTATEICON, htOnStateIcon},
        {TVHT_TOLEFT, htToLeft},         {TVHT_TORIGHT, htToRight},
    };
    for (const auto& [Flag, Test] : Map)
        if (Info.flags & Flag)
            Result.Include(Test);
    if (Info.flags & TVHT_ONITEM)
        Result.Include(htOnItem);
    return Result;
}

void TCustomTreeView::AlphaSort(bool ARecurse) {
    // The nodes sort as the window does: stable and without regard to case.
    auto SortList = [](std::vector<std::unique_ptr<TTreeNode>>& AList) {
        std::stable_sort(AList.begin(), AList.end(), [](const auto& A, const auto& B) {
            return rtl::CompareText(A->FText, B->FText) < 0;
        });
    };
    // The stored vector addresses stay valid through later sorts, because sorting moves
    // unique_ptrs and never the nodes that own those FChildren. Without ARecurse no child list is
    // queued, so only the roots are sorted, in line with the window's single-level sort.
    std::vector<std::vector<std::unique_ptr<TTreeNode>>*> Lists{&FNodes->FRoots};
    for (size_t I = 0; I < Lists.size(); ++I) {
        SortList(*Lists[I]);
        if (ARecurse || I == 0)
            for (auto& N : *Lists[I])
                if (ARecurse)
                    Lists.push_back(&N->FChildren);
    }
    if (HandleAllocated())
        win::SendMessage(Wnd(), TVM_SORTCHILDREN, ARecurse, reinterpret_cast<win::LPARAM>(TVI_ROOT));
}

// The pre-paint stage is wanted when either the simple or the advanced handler is set; the
// post-paint stage only when the advanced one is.
bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget ATarget, TCustomDrawStage AStage) const {
    if (ATarget == dtControl)
        return AStage == cdPrePaint ? (OnCustomDraw.Assigned() || OnAdvancedCustomDraw.Assigned())
                                    : OnAdvancedCustomDraw.Assigned();
    return AStage == cdPrePaint ? (OnCustomDrawItem.Assigned() || OnAdvancedCustomDrawItem.Assigned())
                                : OnAdvancedCustomDrawItem.Assigned();
}

// Allow starts true, and only the handler can refuse; CNNotify turns a refusal into a non-zero
// result for TVN_SELCHANGINGW.
bool TCustomTreeView::CanChange(TTreeNode* ANode) {
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, ANode, Allow);
    return Allow;
}

void TCustomTreeView::Change(TTreeNode* ANode) {
    if (OnChange)
        OnChange(this, ANode);
}

bool TCustomTreeView::CanExpand(TTreeNode* ANode) {
    bool Allow = true;
    if (OnExpanding)
        OnExpanding(this, ANode, Allow);
    return Allow;
}

void TCustomTreeView::Expand(TTreeNode* ANode) {
    if (OnExpanded)
        OnExpanded(this, ANode);
}

// Called from CNNotify for any expanding action other than TVE_EXPAND.
bool TCustomTreeView::CanCollapse(TTreeNode* ANode) {
    bool Allow = true;
    if (OnCollapsing)
        OnCollapsing(this, ANode, Allow);
    return Allow;
}

void TCustomTreeView::Collapse(TTreeNode* ANode) {
    if (OnCollapsed)
        OnCollapsed(this, ANode);
}

// Reached from CNNotify on TVN_DELETEITEMW, or from TTreeNodes::Delete when there is no window.
void TCustomTreeView::Delete(TTreeNode* ANode) {
    if (OnDeletion)
        OnDeletion(this, ANode);
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage AStage) {
    return AskCustomDraw(this, OnCustomDraw, OnAdvancedCustomDraw, ARect, AStage);
}

// The simple handler runs only at pre-paint; the advanced one runs at both stages and sees the
// DefaultDraw value the simple one left.
bool TCustomTreeView::CustomDrawItem(TTreeNode* ANode, TCustomDrawState AState, TCustomDrawStage AStage,
                                     bool& APaintImages) {
    bool DefaultDraw = true;
    if (AStage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, ANode, AState, DefaultDraw);
    if (OnAdvancedCustomDrawItem)
        OnAdvancedCustomDrawItem(this, ANode, AState, AStage, APaintImages, DefaultDraw);
    return DefaultDraw;
}

win::LRESULT TCustomTreeView::CustomDrawNotice(void* ADraw) {
    auto* Cd = static_cast<NMTVCUSTOMDRAW*>(ADraw);
    // Only the low 16 bits name the stage, and CDDS_ITEM marks item stages. Any stage other than
    // post-paint is treated as pre-paint.
    const TCustomDrawStage Stage = (Cd->nmcd.dwDrawStage & 0xFFFF) == CDDS_POSTPAINT ? cdPostPaint : cdPrePaint;
    const bool ItemStage = Cd->nmcd.dwDrawStage & CDDS_ITEM;
    if (!ItemStage) {
        // A control pre-paint handler that declines default drawing skips the whole paint.
        // Otherwise the result asks for item notices and post-paint only when matching handlers
        // exist.
        if (Stage == cdPrePaint) {
            win::LRESULT Result = CDRF_DODEFAULT;
            if (IsCustomDrawn(dtControl, cdPrePaint)) {
                TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc, GetAliveToken());
                FCanvas->SetFont(GetFont());
                FCanvas->GetBrush()->SetColor(GetColor());
                const TRect R(Cd->nmcd.rc.left, Cd->nmcd.rc.top, Cd->nmcd.rc.right, Cd->nmcd.rc.bottom);
                if (!CustomDraw(R, cdPrePaint))
                    return CDRF_SKIPDEFAULT;
            }
            if (IsCustomDrawn(dtItem, cdPrePaint))
                Result |= CDRF_NOTIFYITEMDRAW;
            if (IsCustomDrawn(dtControl, cdPostPaint))
                Result |= CDRF_NOTIFYPOSTPAINT;
            return Result;
        }
        if (Stage == cdPostPaint && IsCustomDrawn(dtControl, cdPostPaint)) {
            TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc, GetAliveToken());
            CustomDraw(TRect(Cd->nmcd.rc.left, Cd->nmcd.rc.top, Cd->nmcd.rc.right, Cd->nmcd.rc.bottom), cdPostPaint);
        }
        return CDRF_DODEFAULT;
    }
    // The item spec is the item handle; items with no node, or with no handler for this stage,
    // draw by default.
    TTreeNode* Node = FNodes->GetNode(reinterpret_cast<HTREEITEM>(Cd->nmcd.dwItemSpec));
    if (!Node || !IsCustomDrawn(dtItem, Stage))
        return CDRF_DODEFAULT;
    const TCustomDrawState State = TCustomDrawState::FromMask(Cd->nmcd.uItemState);
    TCanvasOnDC On(FCanvas.get(), Cd->nmcd.hdc, GetAliveToken());
    FCanvas->SetFont(GetFont());
    // The canvas starts with the window's colors, and only colors the handler changed are written
    // back: setting the font to clRed puts ColorToRGB(clRed) into clrText.
    FCanvas->GetFont()->SetColor(TColor(Cd->clrText));
    FCanvas->GetBrush()->SetColor(TColor(Cd->clrTextBk));
    const TColor TextBefore = FCanvas->GetFont()->GetColor(), BackBefore = FCanvas->GetBrush()->GetColor();
    bool PaintImages = true;
    const rtl::TLifeWatch Alive = GetAliveToken();
    const bool DefaultDraw = CustomDrawItem(Node, State, Stage, PaintImages);
    // The token is checked before any member is touched, because the handler may have destroyed
    // the tree.
    if (Alive.expired())
        return CDRF_SKIPDEFAULT; // the handler freed the tree
    if (Stage == cdPostPaint)
        return CDRF_DODEFAULT;
    if (FCanvas->GetFont()->GetColor() != TextBefore)
        Cd->clrText = win::COLORREF(ColorToRGB(FCanvas->GetFont()->GetColor()));
    if (FCanvas->GetBrush()->GetColor() != BackBefore)
        Cd->clrTextBk = win::COLORREF(ColorToRGB(FCanvas->GetBrush()->GetColor()));
    // The advanced handler always hears the post-paint stage, drawn by default or not.
    win::LRESULT Result = IsCustomDrawn(dtItem, cdPostPaint) ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    if (!DefaultDraw)
        Result |= CDRF_SKIPDEFAULT;
    return Result;
}

void TCustomTreeView::CNNotify(TMessage& Message) {
    auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
    if (!Header)
        return;
    // Custom draw is served before the FRestoring check, so painting continues while CreateWnd
    // re-inserts items.
    if (Header->code == NM_CUSTOMDRAW) {
        Message.Result = CustomDrawNotice(Header);
        return;
    }
    if (FRestoring)
        return;
    auto* N = reinterpret_cast<NMTREEVIEWW*>(Header);
    auto NodeOf = [](const TVITEMW& AItem) { return reinterpret_cast<TTreeNode*>(AItem.lParam); };
    switch (Header->code) {
    case TVN_SELCHANGINGW:
        // A non-zero result refuses the change; a null new node, meaning the selection is being
        // cleared, is never refused.
        Message.Result = (NodeOf(N->itemNew) && !CanChange(NodeOf(N->itemNew))) ? 1 : 0;
        return;
    case TVN_SELCHANGEDW:
        Change(NodeOf(N->itemNew));
        return;
    case TVN_ITEMEXPANDINGW: {
        TTreeNode* Node = NodeOf(N->itemNew);
        if (!Node)
            return;
        // Any action other than TVE_EXPAND counts as a collapse.
        const bool Allowed = N->action == TVE_EXPAND ? CanExpand(Node) : CanCollapse(Node);
        Message.Result = Allowed ? 0 : 1;
        return;
    }
    case TVN_ITEMEXPANDEDW: {
        TTreeNode* Node = NodeOf(N->itemNew);
        if (!Node)
            return;
        // The cached flag follows the window, so it still holds the state if the window goes.
        Node->FExpanded = N->action == TVE_EXPAND;
        if (N->action == TVE_EXPAND)
            Expand(Node);
        else
            Collapse(Node);
        return;
    }
    case TVN_DELETEITEMW:
        if (TTreeNode* Node = NodeOf(N->itemOld)) {
            // The handle is cleared before OnDeletion, so Window() returns null and node calls in
            // the handler no longer reach the dying item.
            Node->FItemId = nullptr;
            Delete(Node);
        }
        return;
    default:
        return;
    }
}

void TCustomTreeView::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    // The window paints itself.
    case win::WM_PAINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
        DefaultHandler(Message);
        return;
    case win::CN_NOTIFY:
        CNNotify(Message);
        return;
    case win::WM_RBUTTONDOWN:
        // The node under the cursor is selected first, so the inherited right-click handling runs
        // with it already selected.
        if (FRightClickSelect)
            if (TTreeNode* Node = GetNodeAt(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)))
                SetSelected(Node);
        inherited::Dispatch(Message);
        return;
    case win::CM_FONTCHANGED:
        if (HandleAllocated())
            win::SendMessage(Wnd(), win::WM_SETFONT, reinterpret_cast<win::WPARAM>(GetFont()->GetHandle()), 1);
        ApplyColors();
        inherited::Dispatch(Message);
        return;
    case win::CM_COLORCHANGED:
    case win::CM_STYLECHANGED:
        ApplyColors();
        inherited::Dispatch(Message);
        return;
    default:
        inherited::Dispatch(Message);
        return;
    }
}

} // namespace vcl

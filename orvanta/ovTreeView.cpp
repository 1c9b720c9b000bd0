// orvanta/ovTreeView.cpp: the styled tree view's properties, hierarchical check boxes and layered-window
// redraw
#include "orvanta/ovControls.h"
#include "orvanta/ovOSProbes.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Windows.h"

namespace orvanta {

using vcl::TColor;
using vcl::TTreeNode;

namespace {

// Tested against the item state masked by TVIS_STATEIMAGEMASK. The setters below store state index
// 2 for checked and 1 for unchecked, and of those two only index 2 sets this bit, so the test
// separates them.
constexpr win::UINT CheckedBit = 0x2000; // state image 2
// Delay for the one-shot timer that CreateWnd starts for a layered window. The WM_TIMER branch of
// WndProc kills the timer on its first tick and redraws the whole window.
constexpr win::UINT FluentUIRedrawMs = 10;

// Tests one ComponentState flag, such as csDesigning, csLoading or csDestroying, on the given
// component.
bool StateHas(const rtl::TComponent* AComponent, rtl::TComponentStateItem AItem) {
    return AComponent->GetComponentState().Contains(AItem);
}

} // namespace

// Registers the base class's properties and events as protected, each with its getter and setter.
// The four colour properties also carry the TColor type info.
RTL_DESCRIBE(TovCustomTreeView, B) {
    using T = TovCustomTreeView;
    const rtl::TTypeInfo* Color = vcl::TColorTypeInfo();
    B.Protected("CheckBoxes", &T::GetCheckBoxes, &T::SetCheckBoxes)
        .Protected("CheckHierarchy", &T::GetCheckHierarchy, &T::SetCheckHierarchy)
        .Protected("ButtonImages", &T::GetButtonImages, &T::SetButtonImages)
        .Protected("ButtonCollapseImageIndex", &T::GetButtonCollapseImageIndex,
                   &T::SetButtonCollapseImageIndex)
        .Protected("ButtonExpandImageIndex", &T::GetButtonExpandImageIndex, &T::SetButtonExpandImageIndex)
        .Protected("SelectionStyle", &T::GetSelectionStyle, &T::SetSelectionStyle)
        .Protected("SelectionColor", &T::GetSelectionColor, &T::SetSelectionColor, Color)
        .Protected("SelectionTextColor", &T::GetSelectionTextColor, &T::SetSelectionTextColor, Color)
        .Protected("ButtonColor", &T::GetButtonColor, &T::SetButtonColor, Color)
        .Protected("ButtonGlyphColor", &T::GetButtonGlyphColor, &T::SetButtonGlyphColor, Color)
        .Protected("ShowFocusRect", &T::GetShowFocusRect, &T::SetShowFocusRect)
        .Protected("DefaultDraw", &T::GetDefaultDraw, &T::SetDefaultDraw)
        .Protected("ButtonStyle", &T::GetButtonStyle, &T::SetButtonStyle)
        .Protected("FluentUIOpaque", &T::GetFluentUIOpaque, &T::SetFluentUIOpaque)
        .Protected("OnCustomDrawItemText", &T::OnCustomDrawItemText, &T::OnCustomDrawItemText)
        .Protected("OnNodeCheckedChanged", &T::OnNodeCheckedChanged, &T::OnNodeCheckedChanged)
        .Protected("OnNodeCheckedChanging", &T::OnNodeCheckedChanging, &T::OnNodeCheckedChanging);
}

// Publishes by name the inherited tree view members together with every name TovCustomTreeView
// registers above. One Publish call is made per name, in list order.
RTL_DESCRIBE(TovTreeView, B) {
    for (const char* Name : {"Align",
                             "Anchors",
                             "BorderStyle",
                             "Color",
                             "Enabled",
                             "Font",
                             "ParentFont",
                             "TabOrder",
                             "TabStop",
                             "Visible",
                             "Indent",
                             "ShowButtons",
                             "ShowLines",
                             "ShowRoot",
                             "HideSelection",
                             "RowSelect",
                             "ReadOnly",
                             "RightClickSelect",
                             "Images",
                             "StateImages",
                             "OnChange",
                             "OnChanging",
                             "OnExpanding",
                             "OnExpanded",
                             "OnCollapsing",
                             "OnCollapsed",
                             "OnDeletion",
                             "OnCustomDraw",
                             "OnCustomDrawItem",
                             "OnAdvancedCustomDraw",
                             "OnAdvancedCustomDrawItem",
                             "CheckBoxes",
                             "CheckHierarchy",
                             "ButtonImages",
                             "ButtonCollapseImageIndex",
                             "ButtonExpandImageIndex",
                             "SelectionStyle",
                             "SelectionColor",
                             "SelectionTextColor",
                             "ButtonColor",
                             "ButtonGlyphColor",
                             "ShowFocusRect",
                             "DefaultDraw",
                             "ButtonStyle",
                             "FluentUIOpaque",
                             "OnCustomDrawItemText",
                             "OnNodeCheckedChanged",
                             "OnNodeCheckedChanging"})
        B.Publish(Name);
}

TovCustomTreeView::TovCustomTreeView(rtl::TComponent* AOwner) : vcl::TCustomTreeView(AOwner) {}

TovCustomTreeView::~TovCustomTreeView() = default;

// --- properties

void TovCustomTreeView::SetCheckBoxes(bool AValue) {
    // A repeated value returns here, because the step below rebuilds the whole window.
    if (FCheckBoxes == AValue)
        return;
    FCheckBoxes = AValue;
    // TVS_CHECKBOXES is a window style that CreateParams adds when the window is created. A
    // repaint would not change it, so the window is recreated.
    RecreateWnd();
}

void TovCustomTreeView::SetButtonImages(vcl::TCustomImageList* AValue) {
    // Repaints only when ReplaceReference reports that the stored list changed.
    if (ReplaceReference(FButtonImages, AValue))
        Invalidate();
}

// When the button image list is removed, the field is cleared so the painter stops drawing from
// it. The repaint then falls back to drawn buttons.
void TovCustomTreeView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FButtonImages) {
        FButtonImages = nullptr;
        Invalidate();
    }
}

namespace {

// Assigns the value and reports whether it differed. Each setter below uses the result to skip its
// repaint or heavier work when the value is repeated.
template <class T> bool Store(T& AField, T AValue) {
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}

} // namespace

void TovCustomTreeView::SetButtonCollapseImageIndex(int AValue) {
    if (Store(FButtonCollapseImageIndex, AValue))
        Invalidate();
}

void TovCustomTreeView::SetButtonExpandImageIndex(int AValue) {
    if (Store(FButtonExpandImageIndex, AValue))
        Invalidate();
}

void TovCustomTreeView::SetSelectionStyle(TovSelectionStyle AValue) {
    if (Store(FSelectionStyle, AValue))
        Invalidate();
}

void TovCustomTreeView::SetSelectionColor(TColor AValue) {
    if (Store(FSelectionColor, AValue))
        Invalidate();
}

void TovCustomTreeView::SetSelectionTextColor(TColor AValue) {
    if (Store(FSelectionTextColor, AValue))
        Invalidate();
}

void TovCustomTreeView::SetButtonColor(TColor AValue) {
    if (Store(FButtonColor, AValue))
        Invalidate();
}

void TovCustomTreeView::SetButtonGlyphColor(TColor AValue) {
    if (Store(FButtonGlyphColor, AValue))
        Invalidate();
}

void TovCustomTreeView::SetShowFocusRect(bool AValue) {
    if (Store(FShowFocusRect, AValue))
        Invalidate();
}

void TovCustomTreeView::SetButtonStyle(TovExpandButtonStyle AValue) {
    if (Store(FButtonStyle, AValue))
        Invalidate();
}

void TovCustomTreeView::SetDefaultDraw(bool AValue) {
    // Nothing is rebound or repainted when the value is unchanged.
    if (!Store(FDefaultDraw, AValue))
        return;
    // Under a custom style the painter stays bound whatever the property says.
    if (StateHas(this, rtl::csDesigning) || !vcl::TStyleManager::IsCustomStyleActive())
        UpdateItemPainter();
    // Repaints in every case, even when the painter binding was left as it was.
    Invalidate();
}

// Binds DrawTreeItem as OnAdvancedCustomDrawItem when a custom style is active or DefaultDraw is
// off. Otherwise it unbinds the handler only if it is still this painter, so a handler assigned
// from outside is left in place. Example: with no custom style, DefaultDraw on and a handler of
// one's own assigned, that handler stays bound.
void TovCustomTreeView::UpdateItemPainter() {
    const auto Painter = vcl::TTVAdvancedCustomDrawItemEvent::Make<&TovCustomTreeView::DrawTreeItem>(this);
    if (vcl::TStyleManager::IsCustomStyleActive() || !FDefaultDraw)
        OnAdvancedCustomDrawItem = Painter;
    else if (OnAdvancedCustomDrawItem == Painter)
        OnAdvancedCustomDrawItem = nullptr;
}

// --- layered window

bool TovCustomTreeView::IsFluentUIOpaque() const {
    // Layering applies only at run time. The property must be set and FluentUISupported must
    // report support, so design mode always gets a plain window.
    return FFluentUIOpaque && !StateHas(this, rtl::csDesigning) && FluentUISupported();
}

void TovCustomTreeView::SetFluentUIOpaque(bool AValue) {
    if (!Store(FFluentUIOpaque, AValue))
        return;
    // While designing, loading or destroying, only the field is stored and no rebuild is
    // requested.
    if (StateHas(this, rtl::csDesigning) || StateHas(this, rtl::csLoading) ||
        StateHas(this, rtl::csDestroying))
        return;
    // Recreating the window runs CreateParams again, which adds or drops WS_EX_LAYERED according
    // to IsFluentUIOpaque.
    if (FluentUISupported())
        Perform(win::CM_RECREATEWND, 0, 0);
}

// Invalidates the frame and client, erases, and repaints at once through RDW_UPDATENOW. It does
// nothing before the window exists.
void TovCustomTreeView::FullRedraw() {
    if (HandleAllocated())
        win::RedrawWindow(GetHandle(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_UPDATENOW);
}

void TovCustomTreeView::CreateParams(vcl::TCreateParams& AParams) {
    // The base styles are built first, and these flags are added on top of them.
    inherited::CreateParams(AParams);
    // Check boxes are a creation-time style, and SetCheckBoxes recreates the window whenever they
    // change.
    if (FCheckBoxes)
        AParams.Style |= vcl::TVS_CHECKBOXES;
    if (IsFluentUIOpaque())
        AParams.ExStyle |= win::WS_EX_LAYERED;
}

// The base window is created first. Then the painter binding and brush colour are refreshed for
// the current style, and only after that are the layered attributes set.
void TovCustomTreeView::CreateWnd() {
    inherited::CreateWnd();
    UpdateItemPainter();
    ApplyStyledBrush();
    if (!IsFluentUIOpaque())
        return;
    // A layered window shows nothing until its attributes are set. Alpha 255 keeps it fully
    // opaque.
    win::SetLayeredWindowAttributes(GetHandle(), 0, 255, win::LWA_ALPHA);
    // Only a visible window starts the timer. Its first tick brings a full redraw of the window
    // and its children.
    if (GetVisible())
        win::SetTimer(GetHandle(), FluentUITimerId, FluentUIRedrawMs, nullptr);
}

// With seClient among the style elements, the background brush takes the style's mapping of Color.
// Otherwise the brush is left unchanged.
void TovCustomTreeView::ApplyStyledBrush() {
    if (GetStyleElements().Contains(vcl::seClient))
        GetBrush()->SetColor(GetStyledSystemColor(GetColor()));
}

// --- check boxes

bool TovCustomTreeView::GetChecked(TTreeNode* ANode) const {
    // A null node reads as unchecked.
    if (!ANode)
        return false;
    // Without a window or an item handle, the node's stored state index is used, with 2 meaning
    // checked.
    if (!HandleAllocated() || !ANode->GetItemId())
        return ANode->GetStateIndex() == 2;
    // The state image bits are read from the window itself, so a toggle the window made on its own
    // shows up here. CheckUnderAction and the Space handling rely on this.
    vcl::TVITEMW Item;
    Item.mask = vcl::TVIF_STATE | vcl::TVIF_HANDLE;
    Item.hItem = ANode->GetItemId();
    Item.stateMask = vcl::TVIS_STATEIMAGEMASK;
    // GetHandle is not const, hence the cast.
    win::SendMessage(const_cast<TovCustomTreeView*>(this)->GetHandle(), vcl::TVM_GETITEMW, 0,
                     reinterpret_cast<win::LPARAM>(&Item));
    return (Item.state & CheckedBit) != 0;
}

void TovCustomTreeView::SetChecked(TTreeNode* ANode, bool AValue) {
    // Returns without change when the node is null or already in the wanted state.
    if (!ANode || GetChecked(ANode) == AValue)
        return;
    // Index 2 is the checked state image and 1 the unchecked one, the same values
    // DoNodeCheckedChanged stores.
    ANode->SetStateIndex(AValue ? 2 : 1);
    PropagateCheck(ANode);
}

void TovCustomTreeView::PropagateCheck(TTreeNode* ANode) {
    // The nested SetChecked calls from the loop below reach this point with the flag set and
    // return at once. One outer call therefore walks the descendants a single time instead of
    // recursing.
    if (FCheckingTree || !ANode)
        return;
    FCheckingTree = true;
    // Clears the flag on every exit path, including the early return when CheckHierarchy is off.
    const rtl::TScopeExit Done([this] { FCheckingTree = false; });
    if (!FCheckHierarchy)
        return;
    // The node's state as the window holds it: a refused change passes the old state on.
    const bool State = GetChecked(ANode);
    // GetNext walks depth first, so the loop reaches every descendant and stops at the first node
    // outside ANode's subtree. Example: for A with children B (itself holding B1) and C, it visits
    // B, B1 and C, then stops.
    for (TTreeNode* N = ANode->GetFirstChild(); N && N->HasAsParent(ANode); N = N->GetNext())
        SetChecked(N, State);
}

// Runs after the window has toggled a box by click or Space. The node's index is stored and the
// children are cascaded before OnNodeCheckedChanged fires, so the handler sees the subtree already
// updated.
void TovCustomTreeView::DoNodeCheckedChanged(TTreeNode* ANode, bool AChecked) {
    ANode->SetStateIndex(AChecked ? 2 : 1);
    PropagateCheck(ANode);
    if (OnNodeCheckedChanged)
        OnNodeCheckedChanged(this, ANode, AChecked);
}

// AAllowChanges arrives as true. The handler may set it to false to veto the toggle.
void TovCustomTreeView::DoNodeCheckedChanging(TTreeNode* ANode, bool ANewState, bool& AAllowChanges) {
    if (OnNodeCheckedChanging)
        OnNodeCheckedChanging(this, ANode, ANewState, AAllowChanges);
}

// Catches TVN_ITEMCHANGINGW so a check toggle can be vetoed before the window applies it. Every
// other notification passes straight to the base class.
void TovCustomTreeView::CNNotify(vcl::TMessage& Message) {
    const auto* Header = reinterpret_cast<const vcl::NMHDR*>(Message.LParam);
    // Applies only when check boxes are on and FCheckSetting is clear.
    if (Header && Header->code == vcl::TVN_ITEMCHANGINGW && FCheckBoxes && !FCheckSetting) {
        const auto* Change = reinterpret_cast<const vcl::NMTVITEMCHANGE*>(Header);
        // Only state changes that flip the checked bit are offered to the veto; selection or focus
        // changes pass through. Example: old 0x1000, new 0x2000: the XOR is 0x3000, which holds
        // 0x2000.
        if ((Change->uChanged & vcl::TVIF_STATE) && ((Change->uStateOld ^ Change->uStateNew) & CheckedBit)) {
            // The item's lParam holds its TTreeNode. A null one skips the event, and the change is
            // allowed.
            auto* Node = reinterpret_cast<TTreeNode*>(Change->lParam);
            bool Allow = true;
            if (Node)
                DoNodeCheckedChanging(Node, (Change->uStateNew & CheckedBit) != 0, Allow);
            if (!Allow) {
                // A nonzero result to TVN_ITEMCHANGING cancels the change in the control. The base
                // class does not see the notification.
                Message.Result = 1;
                return;
            }
        }
    }
    inherited::CNNotify(Message);
}

// Runs the message through the window and reports a check the window toggled on ANode as the
// user's change. Handlers may free the tree or the node meanwhile: then nothing is reported.
void TovCustomTreeView::CheckUnderAction(vcl::TMessage& Message, TTreeNode* ANode) {
    // Without a node or item handle there is no check state to compare, so the message gets plain
    // default handling.
    if (!ANode || !ANode->GetItemId()) {
        inherited::WndProc(Message);
        return;
    }
    // The state and item handle are captured before dispatch so they can be compared afterwards.
    const bool Before = GetChecked(ANode);
    const vcl::HTREEITEM Item = ANode->GetItemId();
    // Taken before dispatch, because handlers run during the default processing may free the
    // control.
    const rtl::TLifeWatch Alive = GetAliveToken();
    inherited::WndProc(Message);
    // The item handle must still map to the same node, which catches a node deleted during the
    // click.
    if (Alive.expired() || !HandleAllocated() || GetItems()->GetNode(Item) != ANode)
        return;
    // A vetoed toggle leaves the state as it was, so no event is reported.
    if (GetChecked(ANode) != Before)
        DoNodeCheckedChanged(ANode, !Before);
}

void TovCustomTreeView::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case win::WM_KEYDOWN:
        // The caret node must still be the caret afterwards: Space on another node changes nothing.
        if (FCheckBoxes && Message.WParam == win::VK_SPACE && HandleAllocated()) {
            // With no selection the node is null and reads as unchecked. The condition below then
            // skips the event.
            TTreeNode* Node = GetSelected();
            const bool Before = GetChecked(Node);
            const rtl::TLifeWatch Alive = GetAliveToken();
            inherited::WndProc(Message);
            if (Node && !Alive.expired() && HandleAllocated() && GetSelected() == Node &&
                GetChecked(Node) != Before)
                DoNodeCheckedChanged(Node, !Before);
            return;
        }
        break;
    // Both clicks and double clicks can toggle a box. The node under the cursor goes to
    // CheckUnderAction, which compares its check state around the default handling.
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        // Without check boxes, or before the window exists, clicks take the plain path at the end.
        if (FCheckBoxes && HandleAllocated()) {
            CheckUnderAction(Message,
                             GetNodeAt(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)));
            return;
        }
        break;
    case win::WM_TIMER:
        // Handles only this control's timer, and only while the window is layered. Other timers
        // fall through to the base class.
        if (Message.WParam == FluentUITimerId && IsFluentUIOpaque()) {
            // Killed on the first tick, so the redraw below runs once after creation.
            win::KillTimer(GetHandle(), FluentUITimerId);
            win::RedrawWindow(GetHandle(), nullptr, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                                  win::RDW_UPDATENOW);
            return;
        }
        break;
    // After the base class handles the style change, the painter binding and brush follow the new
    // style. The window then repaints synchronously.
    case win::CM_STYLECHANGED:
        inherited::WndProc(Message);
        UpdateItemPainter();
        ApplyStyledBrush();
        if (HandleAllocated())
            win::UpdateWindow(GetHandle());
        return;
    // The brush colour is derived from Color, so it is refreshed before the repaint.
    case win::CM_COLORCHANGED:
        inherited::WndProc(Message);
        ApplyStyledBrush();
        Invalidate();
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

} // namespace orvanta

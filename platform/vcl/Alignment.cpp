// platform/vcl/Alignment.cpp: where windowed controls and their children go: bounds, alignment, scaling
#include "platform/vcl/Controls.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/ControlRecords.h"

#include <algorithm>
#include <vector>

namespace vcl {

using namespace detail;

// --- geometry and alignment

void TWinControl::ClientFrameInsets(int& ALeft, int& ATop, int& ARight, int& ABottom) {
    // The insets come from the style the window would be created with: AdjustWindowRectEx grows an
    // empty rect by the frame. A frame that yields {-2,-2,2,2} gives 2 on each side.
    TCreateParams Params;
    CreateParams(Params);
    win::RECT R{0, 0, 0, 0};
    win::AdjustWindowRectEx(&R, Params.Style, win::FALSE, Params.ExStyle);
    ALeft = -R.left;
    ATop = -R.top;
    ARight = R.right;
    ABottom = R.bottom;
}

TRect TWinControl::GetClientRect() {
    if (FHandle) {
        win::RECT R;
        win::GetClientRect(FHandle, &R);
        return R;
    }
    // Without a handle, the client size is derived from the bounds. Example: width 100 with insets
    // 2 and 2 gives 96; width 3 gives -1, clamped to 0.
    int L, T, R, B;
    ClientFrameInsets(L, T, R, B);
    return Rect(0, 0, std::max(GetWidth() - L - R, 0), std::max(GetHeight() - T - B, 0));
}

TPoint TWinControl::GetClientOrigin() {
    if (FHandle) {
        win::POINT P{0, 0};
        win::ClientToScreen(FHandle, &P);
        return P;
    }
    int L, T, R, B;
    ClientFrameInsets(L, T, R, B);
    const TPoint O = inherited::GetClientOrigin();
    return TPoint(O.X + L, O.Y + T);
}

void TWinControl::UpdateBounds() {
    if (!FHandle)
        return;
    win::RECT R;
    win::GetWindowRect(FHandle, &R);
    win::POINT P[2] = {{R.left, R.top}, {R.right, R.bottom}};
    // GetWindowRect is in screen coordinates. Only child windows are mapped into their parent's
    // client coordinates; top-level windows keep screen coordinates.
    if (const win::HWND ParentWnd = win::GetParent(FHandle);
        ParentWnd && (win::GetWindowLongPtr(FHandle, win::GWL_STYLE) & win::WS_CHILD))
        win::MapWindowPoints(nullptr, ParentWnd, P, 2);
    UpdateBoundsFields(P[0].x, P[0].y, P[1].x - P[0].x, P[1].y - P[0].y);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int W = AWidth, H = AHeight;
    // FitBounds may alter any of the four values. The no-change test uses the fitted ones, so a
    // request that fits to the current bounds does nothing.
    FitBounds(ALeft, ATop, W, H);
    if (ALeft == GetLeft() && ATop == GetTop() && W == GetWidth() && H == GetHeight())
        return;
    const bool Sized = W != GetWidth() || H != GetHeight();
    if (FHandle) {
        // WM_WINDOWPOSCHANGED brings the fields up to date, and WM_SIZE realigns the children.
        win::SetWindowPos(FHandle, nullptr, ALeft, ATop, W, H, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        // The fields are written again after SetWindowPos, so they hold the fitted bounds when
        // this returns.
        UpdateBoundsFields(ALeft, ATop, W, H);
    } else {
        // Without a handle no WM_SIZE arrives, so children are realigned here, and only on a size
        // change; a pure move leaves them alone.
        UpdateBoundsFields(ALeft, ATop, W, H);
        if (Sized)
            Realign();
    }
    RequestAlign();
    if (GetParent())
        GetParent()->ControlBoundsChanged(this);
}

void TWinControl::DisableAlign() {
    // The counter nests: each DisableAlign needs one EnableAlign.
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    // Only the outermost EnableAlign realigns, and only if a Realign was refused meanwhile.
    // Example: two Disables, then a deferred Realign; the first Enable leaves the level at 1, and
    // the second runs Realign.
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign() {
    // The csAligning test stops re-entry when a child's SetBounds calls back into the parent
    // during AlignControls. Each refused call sets FAlignPending for EnableAlign to honour.
    if (FAlignLevel > 0 || GetComponentState().Contains(rtl::csLoading) ||
        GetComponentState().Contains(rtl::csDestroying) || FControlState.Contains(csAligning)) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    FControlState.Include(csAligning);
    // The guard clears csAligning even if a child's SetBounds throws; otherwise every later
    // Realign would be deferred forever.
    const rtl::TScopeExit Reset([this] { FControlState.Exclude(csAligning); });
    TRect R = GetClientRect();
    AdjustClientRect(R);
    AlignControls(nullptr, R);
}

void TWinControl::AdjustClientRect(TRect& ARect) {
    ARect.Left += FPadding->GetLeft();
    ARect.Top += FPadding->GetTop();
    ARect.Right -= FPadding->GetRight();
    ARect.Bottom -= FPadding->GetBottom();
}

void TWinControl::AnchorChildren(int ADeltaWidth, int ADeltaHeight) {
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children) {
        // Aligned children are skipped, as is any child that left this control since the snapshot.
        if (C->FAlign != alNone || !ContainsControl(C))
            continue;
        int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
        // Example: the client grows 20 wider. A child anchored left and right gets 20 more width,
        // and a child anchored right only moves 20 to the right.
        if (C->FAnchors.Contains(akRight)) {
            if (C->FAnchors.Contains(akLeft))
                W += ADeltaWidth;
            else
                L += ADeltaWidth;
        }
        if (C->FAnchors.Contains(akBottom)) {
            if (C->FAnchors.Contains(akTop))
                H += ADeltaHeight;
            else
                T += ADeltaHeight;
        }
        C->SetBounds(L, T, W, H);
    }
}

void TWinControl::AlignControls(TControl*, TRect& ARect) {
    const TRect Client = GetClientRect();
    // While FAlignedWidth is negative, no anchoring runs; the first pass only records the client
    // size.
    if (FAlignedWidth >= 0 && (Client.Width() != FAlignedWidth || Client.Height() != FAlignedHeight))
        AnchorChildren(Client.Width() - FAlignedWidth, Client.Height() - FAlignedHeight);
    FAlignedWidth = Client.Width();
    FAlignedHeight = Client.Height();

    // Top and bottom children take the full width first; left and right children then share the
    // remaining height, and alClient children get what is left.
    for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> List;
        const int Count = GetControlCount();
        for (int I = 0; I < Count; ++I) {
            TControl* C = GetControl(I);
            if (C->FAlign == Align && C->GetVisible())
                List.push_back(C);
        }
        // Top children sort by top edge. Bottom children sort by negated bottom edge, so the
        // lowest child is placed first, against the bottom. The stable sort keeps child order for
        // ties, and every alClient child has key 0.
        auto Key = [Align](const TControl* C) {
            switch (Align) {
            case alTop:
                return C->FTop;
            case alBottom:
                return -(C->FTop + C->FHeight);
            case alLeft:
                return C->FLeft;
            case alRight:
                return -(C->FLeft + C->FWidth);
            default:
                return 0;
            }
        };
        std::stable_sort(List.begin(), List.end(),
                         [&](const TControl* A, const TControl* B) { return Key(A) < Key(B); });
        for (TControl* C : List) {
            if (!ContainsControl(C))
                continue;
            // Clamping keeps a used-up rect from giving a negative width or height.
            const int Width = std::max(ARect.Width(), 0);
            const int Height = std::max(ARect.Height(), 0);
            switch (Align) {
            case alTop:
                // Example: client rect (0,0,200,100) with alTop heights 20 and 30 places them at y
                // 0 and y 20, leaving Top 50. An alLeft child of width 40 then goes to (0,50) with
                // height 50. The step uses FHeight after SetBounds, so the fitted height is used.
                C->SetBounds(ARect.Left, ARect.Top, Width, C->FHeight);
                ARect.Top += C->FHeight;
                break;
            case alBottom:
                C->SetBounds(ARect.Left, ARect.Bottom - C->FHeight, Width, C->FHeight);
                ARect.Bottom -= C->FHeight;
                break;
            case alLeft:
                C->SetBounds(ARect.Left, ARect.Top, C->FWidth, Height);
                ARect.Left += C->FWidth;
                break;
            case alRight:
                C->SetBounds(ARect.Right - C->FWidth, ARect.Top, C->FWidth, Height);
                ARect.Right -= C->FWidth;
                break;
            default:
                // Each alClient child gets the whole remaining rect, so several of them overlap.
                C->SetBounds(ARect.Left, ARect.Top, Width, Height);
                break;
            }
        }
    }
}

void TWinControl::ChangeScale(int AM, int AD, bool AIsDpiChange) {
    // Alignment is suspended so each child's rescale does not realign. EnableAlign runs one
    // Realign at the end if one was refused, even if a child throws.
    DisableAlign();
    const rtl::TScopeExit Enable([this] { EnableAlign(); });
    inherited::ChangeScale(AM, AD, AIsDpiChange);
    const int Count = GetControlCount();
    std::vector<TControl*> Children;
    for (int I = 0; I < Count; ++I)
        Children.push_back(GetControl(I));
    for (TControl* C : Children)
        C->ChangeScale(AM, AD, AIsDpiChange);
}

void TWinControl::Loaded() {
    inherited::Loaded();
    if (FTabOrder >= 0) {
        const int Wanted = FTabOrder;
        // FTabOrder is reset to -1 first, so SetTabOrder starts from an unset value and applies
        // the order read while loading.
        FTabOrder = -1;
        SetTabOrder(Wanted);
    }
    // A Realign refused while csLoading was set is attempted here.
    Realign();
}

} // namespace vcl

// platform/vcl/Menus.cpp: menu items and popup menus
#include "platform/vcl/Menus.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <cctype>

namespace vcl {

// --- TMenuItem ---------------------------------------------------------------------------------

RTL_DESCRIBE(TMenuItem, B) {
    B.Published("AutoCheck", &TMenuItem::GetAutoCheck, &TMenuItem::SetAutoCheck)
        .Published("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption)
        .Published("Checked", &TMenuItem::GetChecked, &TMenuItem::SetChecked)
        .Published("Default", &TMenuItem::GetDefault, &TMenuItem::SetDefault)
        .Published("Enabled", &TMenuItem::GetEnabled, &TMenuItem::SetEnabled)
        .Published("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex)
        .Published("Hint", &TMenuItem::GetHint, &TMenuItem::SetHint)
        .Published("ImageIndex", &TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex)
        .Published("RadioItem", &TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem)
        .Published("ShortCut", &TMenuItem::GetShortCut, &TMenuItem::SetShortCut)
        .Published("Visible", &TMenuItem::GetVisible, &TMenuItem::SetVisible)
        .Published("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Leaving the parent first keeps its list from holding a pointer to this item after it is
    // gone.
    if (FParent)
        FParent->Remove(this);
    // Each child is popped and its FParent cleared before it is freed, so its destructor skips
    // Remove on this half-destroyed item and frees its own subtree the same way.
    while (!FItems.empty()) {
        TMenuItem* Item = FItems.back();
        FItems.pop_back();
        Item->FParent = nullptr;
        Item->Free();
    }
}

void TMenuItem::SetChecked(bool AValue) {
    if (FChecked == AValue)
        return;
    // Siblings are cleared through the field, so no cascade runs, and unchecking never checks
    // another item. Example: radio items A, B and C in group 1 with B checked; A->SetChecked(true)
    // leaves only A checked.
    FChecked = AValue;
    // A checked radio item unchecks the others of its group.
    if (AValue && FRadioItem && FParent)
        for (TMenuItem* Sibling : FParent->FItems)
            if (Sibling != this && Sibling->FRadioItem && Sibling->FGroupIndex == FGroupIndex)
                Sibling->FChecked = false;
}

void TMenuItem::Add(TMenuItem* AItem) {
    Insert(GetCount(), AItem);
}

// Taking AItem from its old parent first also covers a move within this item: moving the first of
// three with Insert(3, ...) removes it, the count drops to 2, the index clamps to 2 and the item
// goes last.
void TMenuItem::Insert(int AIndex, TMenuItem* AItem) {
    if (!AItem)
        return;
    if (AItem->FParent)
        AItem->FParent->Remove(AItem);
    AIndex = std::clamp(AIndex, 0, GetCount());
    FItems.insert(FItems.begin() + AIndex, AItem);
    AItem->FParent = this;
}

void TMenuItem::Remove(TMenuItem* AItem) {
    auto It = std::find(FItems.begin(), FItems.end(), AItem);
    if (It == FItems.end())
        return;
    FItems.erase(It);
    AItem->FParent = nullptr;
}

// GetItem throws EListError on a bad index before anything changes; Remove runs before Free so the
// destructor finds no parent.
void TMenuItem::Delete(int AIndex) {
    TMenuItem* Item = GetItem(AIndex);
    Remove(Item);
    Item->Free();
}

void TMenuItem::Clear() {
    while (!FItems.empty())
        Delete(GetCount() - 1);
}

TMenuItem* TMenuItem::GetItem(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetCount())
        throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(AIndex) + ")");
    return FItems[size_t(AIndex)];
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
    auto It = std::find(FItems.begin(), FItems.end(), AItem);
    return It == FItems.end() ? -1 : int(It - FItems.begin());
}

// Only the root item a TMenu creates has FMenu set, so a tree not attached to a menu yields null.
TMenu* TMenuItem::GetMenu() const {
    const TMenuItem* Root = this;
    while (Root->FParent)
        Root = Root->FParent;
    return Root->FMenu;
}

// A disabled item does nothing, not even OnClick; AutoCheck goes through SetChecked, so the radio
// rule applies.
void TMenuItem::Click() {
    if (!FEnabled)
        return;
    if (FAutoCheck)
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
}

rtl::TComponent* TMenuItem::GetParentComponent() const {
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

// Parents that are null or neither a menu nor a menu item are ignored.
void TMenuItem::SetParentComponent(rtl::TComponent* AParent) {
    if (!AParent)
        return;
    if (AParent->Is<TMenu>())
        static_cast<TMenu*>(AParent)->GetItems()->Add(this);
    else if (AParent->Is<TMenuItem>())
        static_cast<TMenuItem*>(AParent)->Add(this);
}

// --- TMenu -------------------------------------------------------------------------------------

RTL_DESCRIBE(TMenu, B) {
    B.Published("Images", &TMenu::GetImages, &TMenu::SetImages);
}

// The root item has no owner and is freed only by the menu's destructor; FMenu marks it for
// GetMenu and GetParentComponent.
TMenu::TMenu(rtl::TComponent* AOwner) : rtl::TComponent(AOwner), FItems(rtl::Create<TMenuItem>(nullptr)) {
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    FItems->Free();
}

void TMenu::SetImages(TCustomImageList* AValue) {
    ReplaceReference(FImages, AValue);
}

void TMenu::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    // Clearing FImages when that component reports removal keeps GetImages from returning a
    // destroyed list.
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FImages)
        FImages = nullptr;
}

// --- TPopupMenu --------------------------------------------------------------------------------

namespace {

constexpr const char* PopupClassName = "TPopupMenuWindow";
constexpr const char* PopupStateProperty = "vcl.PopupState";
// Row heights in pixels: three items and one separator give a client height of 3 * 22 + 9 = 75.
constexpr int ItemHeight = 22;
constexpr int LineHeight = 9;
constexpr int TextIndent = 28; // room for the check mark
constexpr int RightMargin = 24;
// The same flags measure captions in Popup and draw them here, so the measured width matches the
// drawn text.
constexpr win::UINT TextFlags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT;

// Lives on Popup's stack and is reached from the window through a window property; Items and Rects
// are parallel, and Selected indexes both or is -1.
struct TPopupState {
    std::vector<TMenuItem*> Items;
    std::vector<TRect> Rects; // client coordinates
    int Selected = -1;
    TMenuItem* Chosen = nullptr;
    bool Done = false;
    TFont Font;
};

bool Selectable(const TMenuItem* AItem) {
    return AItem->GetEnabled() && !AItem->IsLine();
}

win::COLORREF RefOf(TColor AColor) {
    return win::COLORREF(ColorToRGB(AColor));
}

void PaintPopup(win::HWND Wnd, TPopupState& S) {
    win::PAINTSTRUCT Paint;
    const win::HDC DC = win::BeginPaint(Wnd, &Paint);
    // EndPaint runs through the guard even when BeginPaint yields no DC.
    const rtl::TScopeExit End([Wnd, &Paint] { win::EndPaint(Wnd, &Paint); });
    if (!DC)
        return;
    win::RECT Client;
    win::GetClientRect(Wnd, &Client);
    // The whole client is filled here because WM_ERASEBKGND is answered without erasing.
    gdi::FillRect(DC, &Client, gdi::GetSysColorBrush(win::COLOR_MENU));
    const win::HGDIOBJ OldFont = gdi::SelectObject(DC, S.Font.GetHandle());
    gdi::SetBkMode(DC, gdi::TRANSPARENT);
    for (size_t I = 0; I < S.Items.size(); ++I) {
        const TMenuItem* Item = S.Items[I];
        const TRect R = S.Rects[I];
        if (Item->IsLine()) {
            // A one-pixel line across the middle: a 9-pixel row at top 40 fills row 44, inset 4
            // pixels on each side.
            const win::RECT Line{R.Left + 4, R.Top + R.Height() / 2, R.Right - 4, R.Top + R.Height() / 2 + 1};
            gdi::FillRect(DC, &Line, gdi::GetSysColorBrush(win::COLOR_BTNSHADOW));
            continue;
        }
        const bool Hot = int(I) == S.Selected;
        if (Hot) {
            const win::RECT Back = R;
            gdi::FillRect(DC, &Back, gdi::GetSysColorBrush(win::COLOR_HIGHLIGHT));
        }
        const TColor TextColor = !Item->GetEnabled() ? clGrayText : Hot ? clHighlightText : clMenuText;
        gdi::SetTextColor(DC, RefOf(TextColor));
        if (Item->GetChecked()) {
            // A small tick in the margin.
            const int X = R.Left + 8, Y = R.Top + R.Height() / 2;
            const win::HBRUSH Brush =
                gdi::GetSysColorBrush(Hot ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_MENUTEXT);
            // Three 1-by-2-pixel rects stepping down-right from (X, Y - 1), then five stepping
            // up-right from X + 3, form the tick inside the 28-pixel indent.
            for (int D = 0; D < 3; ++D) {
                const win::RECT Down{X + D, Y - 1 + D, X + D + 1, Y + 1 + D};
                gdi::FillRect(DC, &Down, Brush);
            }
            for (int D = 0; D < 5; ++D) {
                const win::RECT Up{X + 3 + D, Y + 1 - D, X + 4 + D, Y + 3 - D};
                gdi::FillRect(DC, &Up, Brush);
            }
        }
        win::RECT Text{R.Left + TextIndent, R.Top, R.Right - RightMargin, R.Bottom};
        gdi::DrawText(DC, Item->GetCaption().c_str(), -1, &Text, TextFlags);
    }
    gdi::SelectObject(DC, OldFont);
}

win::LRESULT PopupWndProc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
    auto* State = static_cast<TPopupState*>(win::GetProp(Wnd, PopupStateProperty));
    switch (AMsg) {
    case win::WM_PAINT:
        if (State) {
            PaintPopup(Wnd, *State);
            return 0;
        }
        break;
    case win::WM_ERASEBKGND:
        return 1;
    case win::WM_MOUSEACTIVATE:
        // Clicks do not activate the popup, so focus stays where it was; keys still reach the menu
        // because its loop reads the whole thread queue.
        return win::MA_NOACTIVATE;
    default:
        break;
    }
    return win::DefWindowProc(Wnd, AMsg, W, L);
}

void RegisterPopupClass() {
    win::WNDCLASS Existing;
    if (win::GetClassInfo(nullptr, PopupClassName, &Existing))
        return;
    win::WNDCLASS Class;
    Class.style = win::CS_SAVEBITS;
    Class.lpfnWndProc = &PopupWndProc;
    Class.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    Class.lpszClassName = PopupClassName;
    win::RegisterClass(&Class);
}

int ItemAt(const TPopupState& S, win::HWND Wnd, win::POINT AScreen) {
    win::ScreenToClient(Wnd, &AScreen);
    for (size_t I = 0; I < S.Rects.size(); ++I)
        if (S.Rects[I].Contains(TPoint(AScreen)))
            return int(I);
    return -1;
}

void Select(TPopupState& S, win::HWND Wnd, int AIndex) {
    // A separator or disabled row becomes -1, so hovering one clears the highlight; UpdateWindow
    // below repaints at once rather than through the queue.
    if (AIndex >= 0 && !Selectable(S.Items[size_t(AIndex)]))
        AIndex = -1;
    if (S.Selected == AIndex)
        return;
    S.Selected = AIndex;
    win::InvalidateRect(Wnd, nullptr, win::FALSE);
    win::UpdateWindow(Wnd);
}

void Step(TPopupState& S, win::HWND Wnd, int ADirection) {
    const int Count = int(S.Items.size());
    int I = S.Selected;
    for (int N = 0; N < Count; ++N) {
        // With no selection it starts at the first row going down or the last going up, else it
        // wraps: Count 4, Selected 0, direction -1 gives 3. At most Count rows are tried, so with
        // nothing selectable the selection stays.
        I = I < 0 ? (ADirection > 0 ? 0 : Count - 1) : (I + ADirection + Count) % Count;
        if (Selectable(S.Items[size_t(I)])) {
            Select(S, Wnd, I);
            return;
        }
    }
}

bool IsButtonDown(win::UINT AMsg) {
    switch (AMsg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_XBUTTONDOWN:
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK:
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCRBUTTONDBLCLK:
    case win::WM_NCMBUTTONDOWN:
    case win::WM_NCMBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

bool IsButtonUp(win::UINT AMsg) {
    return AMsg == win::WM_LBUTTONUP || AMsg == win::WM_RBUTTONUP || AMsg == win::WM_MBUTTONUP ||
           AMsg == win::WM_NCLBUTTONUP || AMsg == win::WM_NCRBUTTONUP || AMsg == win::WM_NCMBUTTONUP;
}

bool IsPointerMessage(win::UINT AMsg) {
    // Wheel messages are left out, so they are dispatched normally instead of swallowed.
    return (AMsg >= win::WM_MOUSEFIRST && AMsg <= win::WM_MOUSELAST && AMsg != win::WM_MOUSEWHEEL &&
            AMsg != win::WM_MOUSEHWHEEL) ||
           (AMsg >= win::WM_NCMOUSEMOVE && AMsg <= win::WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(win::UINT AMsg) {
    return AMsg >= win::WM_KEYFIRST && AMsg <= win::WM_KEYLAST;
}

// AKey (a virtual-key code) is the character marked with '&' in ACaption.
bool IsAccelOf(win::WORD AKey, const std::string& ACaption) {
    // '&&' is a literal ampersand and is skipped; the first single '&' decides, and the next
    // character is compared case-insensitively with the key's low byte. "Save && E&xit" matches X;
    // a trailing '&' matches nothing.
    for (size_t I = 0; I + 1 < ACaption.size(); ++I) {
        if (ACaption[I] != '&')
            continue;
        if (ACaption[I + 1] == '&') {
            ++I;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(ACaption[I + 1])) == std::toupper(int(AKey & 0xFF));
    }
    return false;
}

// Handles one message of the menu's loop; returns false when the message must stay queued (it ends
// the menu and belongs to whatever lies under the pointer, or it is the quit message).
bool HandlePopupMessage(TPopupState& S, win::HWND Wnd, const win::MSG& M) {
    if (M.message == win::WM_QUIT) {
        S.Done = true;
        return false;
    }
    if (IsPointerMessage(M.message)) {
        win::RECT Bounds;
        // Hit testing uses M.pt, the screen position, so client and non-client messages of any
        // window are judged alike against the popup's outer rectangle.
        win::GetWindowRect(Wnd, &Bounds);
        const bool Inside = TRect(Bounds).Contains(TPoint(M.pt));
        if (!Inside && IsButtonDown(M.message)) {
            S.Done = true;
            return false;
        }
        if (Inside) {
            const int Index = ItemAt(S, Wnd, M.pt);
            Select(S, Wnd, Index);
            // A release chooses the row under it only if that row is selectable; a press inside
            // only moves the highlight.
            if (IsButtonUp(M.message) && S.Selected >= 0) {
                S.Chosen = S.Items[size_t(S.Selected)];
                S.Done = true;
            }
        } else if (M.message == win::WM_MOUSEMOVE || M.message == win::WM_NCMOUSEMOVE) {
            // Moving outside clears the highlight; other pointer messages outside, such as
            // releases, are consumed without effect.
            Select(S, Wnd, -1);
        }
        return true;
    }
    if (IsKeyMessage(M.message)) {
        // Every key message is consumed, but only key-downs act, so WM_CHAR and key-ups never
        // reach the focused window.
        if (M.message == win::WM_KEYDOWN || M.message == win::WM_SYSKEYDOWN) {
            switch (int(M.wParam)) {
            case win::VK_ESCAPE:
            case win::VK_MENU:
                S.Done = true;
                break;
            case win::VK_UP:
                Step(S, Wnd, -1);
                break;
            case win::VK_DOWN:
                Step(S, Wnd, 1);
                break;
            case win::VK_RETURN:
                if (S.Selected >= 0)
                    S.Chosen = S.Items[size_t(S.Selected)];
                S.Done = true;
                break;
            default:
                // The first selectable row whose marked character matches is chosen; this break
                // leaves only the for loop.
                for (TMenuItem* Item : S.Items)
                    if (Selectable(Item) && IsAccelOf(win::WORD(M.wParam), Item->GetCaption())) {
                        S.Chosen = Item;
                        S.Done = true;
                        break;
                    }
                break;
            }
        }
        return true;
    }
    // Timers, paint and posted messages are dispatched so other windows keep working while the
    // menu is open.
    win::TranslateMessage(&M);
    win::DispatchMessage(&M);
    return true;
}

} // namespace

RTL_DESCRIBE(TPopupMenu, B) {
    B.Published("Alignment", &TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment)
        .Published("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup)
        .Published("OnClose", &TPopupMenu::OnClose, &TPopupMenu::OnClose)
        .Published("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
}

void TPopupMenu::SetPopupComponent(rtl::TComponent* AValue) {
    ReplaceReference(FPopupComponent, AValue);
}

void TPopupMenu::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
    inherited::Notification(AComponent, AOperation);
    if (AOperation == rtl::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::CloseMenu() {
    if (!FWindow)
        return;
    FCloseRequested = true;
    win::PostMessage(FWindow, win::WM_NULL, 0, 0); // wakes the menu's loop
}

void TPopupMenu::Popup(int X, int Y) {
    // If Popup is already running, for example when its loop dispatched the handler making this
    // call, the call does nothing.
    if (FWindow)
        return;
    // OnPopup fires before the items are gathered, so a handler's changes to captions or
    // visibility are shown; if nothing is visible the call returns without OnClose.
    if (OnPopup)
        OnPopup(this);
    TPopupState S;
    for (int I = 0; I < GetItems()->GetCount(); ++I)
        if (TMenuItem* Item = GetItems()->GetItem(I); Item->GetVisible())
            S.Items.push_back(Item);
    if (S.Items.empty())
        return;

    // Lay the items out with the menu font.
    int TextWidth = 0;
    {
        const win::HDC DC = win::GetDC(nullptr);
        const win::HGDIOBJ Old = gdi::SelectObject(DC, S.Font.GetHandle());
        for (const TMenuItem* Item : S.Items) {
            win::RECT R{0, 0, 0, 0};
            // DT_CALCRECT widens the empty rect to the caption's single-line width.
            gdi::DrawText(DC, Item->GetCaption().c_str(), -1, &R, TextFlags | gdi::DT_CALCRECT);
            TextWidth = std::max(TextWidth, int(R.right - R.left));
        }
        gdi::SelectObject(DC, Old);
        win::ReleaseDC(nullptr, DC);
    }
    const int ClientWidth = TextIndent + TextWidth + RightMargin;
    int Top = 0;
    for (const TMenuItem* Item : S.Items) {
        const int H = Item->IsLine() ? LineHeight : ItemHeight;
        S.Rects.push_back(Rect(0, Top, ClientWidth, Top + H));
        Top += H;
    }
    constexpr int Border = 1;
    const int Width = ClientWidth + 2 * Border;
    const int Height = Top + 2 * Border;
    // With X = 500 and Width 154, paRight puts the left edge at 346 and paCenter at 423.
    int Left = X;
    if (FAlignment == paRight)
        Left = X - Width;
    else if (FAlignment == paCenter)
        Left = X - Width / 2;
    const int ScreenW = win::GetSystemMetrics(win::SM_CXSCREEN);
    const int ScreenH = win::GetSystemMetrics(win::SM_CYSCREEN);
    // On a 1920-pixel screen a left edge of 1800 becomes 1766; a menu wider than the screen starts
    // at 0.
    Left = std::clamp(Left, 0, std::max(ScreenW - Width, 0));
    // If the menu does not fit below Y it opens upward with its bottom at Y, not above 0: Y 1030,
    // height 75 and screen 1080 give 955.
    const int TopEdge = Y + Height > ScreenH ? std::max(Y - Height, 0) : Y;

    RegisterPopupClass();
    // The menu takes the mouse from whoever held it, as a menu does.
    win::ReleaseCapture();
    FWindow = win::CreateWindowEx(win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE,
                                  PopupClassName, "", win::WS_POPUP | win::WS_BORDER, Left, TopEdge, Width,
                                  Height, nullptr, nullptr, nullptr, nullptr);
    if (!FWindow)
        return;
    const win::HWND Wnd = FWindow;
    FCloseRequested = false;
    // S outlives the window: the guard destroys the window before S leaves scope.
    win::SetProp(Wnd, PopupStateProperty, &S);
    TMenuItem* Chosen = nullptr;
    {
        // Runs on every exit from the block, exceptions included; the property goes before the
        // window so late messages find no state, and clearing FWindow lets Popup run again.
        const rtl::TScopeExit TearDown([this, Wnd] {
            win::RemoveProp(Wnd, PopupStateProperty);
            win::DestroyWindow(Wnd);
            FWindow = nullptr;
        });
        win::ShowWindow(Wnd, win::SW_SHOWNA);
        win::UpdateWindow(Wnd);

        while (!S.Done && !FCloseRequested && win::IsWindow(Wnd)) {
            win::MSG M;
            // Peeking without removing lets a press be judged while still queued; WaitMessage
            // blocks until new input arrives.
            if (!win::PeekMessage(&M, nullptr, 0, 0, win::PM_NOREMOVE)) {
                win::WaitMessage();
                continue;
            }
            // A press inside returns true here and is then taken and handled again below, which
            // changes nothing.
            if (M.message == win::WM_QUIT || (IsPointerMessage(M.message) && IsButtonDown(M.message))) {
                // Decide before taking it: a press outside and the quit message stay queued.
                if (!HandlePopupMessage(S, Wnd, M))
                    break;
            }
            win::MSG Taken;
            // Takes the first queued message of that window and type; if it is gone, the loop
            // peeks again.
            if (!win::PeekMessage(&Taken, M.hwnd, M.message, M.message, win::PM_REMOVE))
                continue;
            if (Application()->DoMessageHook(Taken))
                continue;
            HandlePopupMessage(S, Wnd, Taken);
        }
        // A CloseMenu request voids any choice, and the flag is reset for the next Popup.
        Chosen = FCloseRequested ? nullptr : S.Chosen;
        FCloseRequested = false;
    }
    // OnClose fires after the window is gone, whether or not an item was chosen, and before the
    // item's Click, which does nothing if the item was disabled meanwhile.
    if (OnClose)
        OnClose(this);
    if (Chosen)
        Chosen->Click();
}

} // namespace vcl

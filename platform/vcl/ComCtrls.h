// platform/vcl/ComCtrls.h
// The common controls' vcl classes over the platform's control windows.
#pragma once
#include "platform/rtl/Collection.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"

namespace vcl {

// --- bars and spin: up-down, status bar, tool bar, cool bar ---------------------------------------

enum TUDOrientation { udHorizontal, udVertical };
RTL_ENUM(TUDOrientation, udHorizontal, udVertical)

enum TUDBtnType { btNext, btPrev };
RTL_ENUM(TUDBtnType, btNext, btPrev)

using TUDClickEvent = rtl::TEvent<void(rtl::TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& AllowChange)>;

// A spin over the platform's up-down window. Each step of the window moves Position by Increment
// (OnChanging may refuse it), then OnClick tells which half stepped.
class TCustomUpDown : public TWinControl {
    RTL_CLASS(TCustomUpDown, TWinControl)
public:
    explicit TCustomUpDown(rtl::TComponent* AOwner);

    int GetMin() const { return FMin; }
    void SetMin(int AValue);
    int GetMax() const { return FMax; }
    void SetMax(int AValue);
    // The window's position while it exists.
    int GetPosition();
    void SetPosition(int AValue);
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int AValue) { FIncrement = AValue; }
    TUDOrientation GetOrientation() const { return FOrientation; }
    // Swaps width and height when the orientation changes.
    void SetOrientation(TUDOrientation AValue);
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool AValue);
    bool GetArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool AValue);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual bool CanChange();
    virtual void Click(TUDBtnType AButton);

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    TUDOrientation FOrientation = udVertical;
    bool FWrap = false;
    bool FArrowKeys = true;
};

class TUpDown : public TCustomUpDown {
    RTL_CLASS(TUpDown, TCustomUpDown)
public:
    explicit TUpDown(rtl::TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

// --- end of bars and spin -------------------------------------------------------------------------

} // namespace vcl

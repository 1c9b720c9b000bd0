// tests/platform/vcl/EditTestSupport.h
// A memo on a plain form that logs the edit's notices and paints, and keyboard helpers.
#pragma once
#include "VclTestSupport.h"

#include "platform/vcl/EditControl.h"
#include "platform/vcl/StdCtrls.h"

namespace vcltest {

// Logs "EN_CHANGE", "EN_VSCROLL", ... as they come back from the parent, and "paint" for every
// WM_PAINT.
class TLoggedMemo : public vcl::TMemo {
    RTL_CLASS(TLoggedMemo, vcl::TMemo)
public:
    explicit TLoggedMemo(rtl::TComponent* AOwner) : vcl::TMemo(AOwner) {}
    std::vector<std::string> Notices;
    // Answer the colour question with the null brush and a transparent background.
    bool NullBrush = false;
    int Count(const std::string& AName) const;

protected:
    void WndProc(vcl::TMessage& Message) override;
};

class EditFixture : public testing::Test {
protected:
    EditFixture();
    ~EditFixture() override;

    // A 200 x 100 memo with a client edge at (0, 0) of the form, Tahoma -11, focused.
    TLoggedMemo* MakeMemo(const std::string& AText, vcl::TScrollStyle ABars = vcl::ssNone, bool AWordWrap = true);
    win::HWND Wnd() { return Memo->Handle(); }
    // Key down and up with modifiers held; the character, when given, comes as WM_CHAR.
    void Key(int AVirtualKey, char32_t AChar = 0, bool ACtrl = false, bool AShift = false);
    void Type(const std::string& AText);
    void Process();
    void Select(int AAnchor, int ACaret);
    std::pair<int, int> Selection();
    std::string Text() { return Memo->GetText(); }

    TPlainForm* Form = nullptr;
    TLoggedMemo* Memo = nullptr;
    TFakeClock Clock;
};

} // namespace vcltest

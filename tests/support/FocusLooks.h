// tests/support/FocusLooks.h
// Which controls the screen shows with their focused look. Each control's look is learnt from the
// screen twice, focused and not; afterwards a control's area on the screen must show one of the two.
// A control that repainted itself as focused after losing the focus is caught here, where its own
// state would say "not focused".
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class TFocusLooks {
public:
    // AElsewhere takes the focus whenever none of AControls should have it; APump runs the
    // program's loop until the screen is up to date. The pointer must stay off the controls.
    TFocusLooks(std::vector<vcl::TWinControl*> AControls, vcl::TWinControl* AElsewhere,
                std::function<void()> APump)
        : FControls(std::move(AControls)), FElsewhere(AElsewhere), FPump(std::move(APump)) {
        Unfocus();
        for (vcl::TWinControl* C : FControls) {
            C->Repaint();
            FPump();
            FPlain[C] = Area(C);
        }
        for (vcl::TWinControl* C : FControls) {
            C->SetFocus();
            FPump();
            FFocused[C] = Area(C);
            Unfocus();
            C->Repaint();
            FPump();
            EXPECT_TRUE(FFocused[C] != FPlain[C]) << C->GetName() << " looks the same focused and not";
        }
    }

    // The controls whose area the screen shows with the focused look now, in the order given.
    std::vector<std::string> ShowingFocus() {
        FPump();
        std::vector<std::string> Result;
        for (vcl::TWinControl* C : FControls) {
            const std::vector<uint32_t> Now = Area(C);
            if (Now == FFocused[C])
                Result.push_back(C->GetName());
            else
                EXPECT_TRUE(Now == FPlain[C]) << C->GetName() << " shows neither of its looks";
        }
        return Result;
    }

    // The name of the control that has the focus, as a one-element list when it is one of the
    // controls: what ShowingFocus must answer.
    std::vector<std::string> Focused() const {
        for (vcl::TWinControl* C : FControls)
            if (C->Focused())
                return {C->GetName()};
        return {};
    }

private:
    void Unfocus() {
        FElsewhere->SetFocus();
        FPump();
    }

    std::vector<uint32_t> Area(vcl::TWinControl* AControl) {
        win::PresentWindows();
        const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
        const vcl::TPoint Origin = AControl->ClientToScreen(vcl::Point(0, 0));
        std::vector<uint32_t> Pixels;
        for (int Y = Origin.Y; Y < Origin.Y + AControl->GetHeight(); ++Y)
            for (int X = Origin.X; X < Origin.X + AControl->GetWidth(); ++X)
                Pixels.push_back(Screen.Rgb(X, Y));
        return Pixels;
    }

    std::vector<vcl::TWinControl*> FControls;
    vcl::TWinControl* FElsewhere;
    std::function<void()> FPump;
    std::map<vcl::TWinControl*, std::vector<uint32_t>> FPlain;
    std::map<vcl::TWinControl*, std::vector<uint32_t>> FFocused;
};

} // namespace testsupport

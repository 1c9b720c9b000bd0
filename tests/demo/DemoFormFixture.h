// tests/demo/DemoFormFixture.h
// The demo's main form as the program makes it, on the headless screen with a manual animation
// engine (1/32 s per step), a recording shell and the pointer parked off the form.
#pragma once
#include "demo/Unit1.h"

#include "platform/vcl/Controls.h"
#include "zephra/ZPAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demotest {

// Every window message a control sees, through its window procedure, noting WM_PAINT with the
// control's "Value" at that moment.
class TPaintSpy {
public:
    struct TPaint {
        std::string Control;
        double Value;
    };
    TPaintSpy() = default;
    TPaintSpy(const TPaintSpy&) = delete;
    TPaintSpy& operator=(const TPaintSpy&) = delete;
    ~TPaintSpy();
    void Attach(vcl::TControl* AControl, std::vector<TPaint>* ALog);
    void Detach();

private:
    void Spy(vcl::TMessage& Message);
    vcl::TControl* FControl = nullptr;
    vcl::TWndMethod FOld;
    std::vector<TPaint>* FLog = nullptr;
};

class DemoForm : public testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;

    void SetUp() override;
    void TearDown() override;

    // The queued messages, then the screen brought up to date.
    static void Pump();
    // One engine step of kStep (or ADelta), then the messages it caused.
    void Step(double ADelta = kStep);
    void Steps(int ACount);
    // A press and release at the control's centre; the pointer goes back off the form.
    void Click(vcl::TControl* AControl);
    // The textual value of a published property by dotted path from a component of the form:
    // "ovGPMeter1.ScaleSections[0].Color", "ovLabel28.GlowEffect.AlphaValue".
    std::string Prop(const std::string& APath) const;
    // The transition views the form holds now.
    int TransitionViews() const;

    demo::TForm1* Form = nullptr;
    zephra::TZPAnimationThread* Engine = nullptr;
    double Now = 0;
    struct TSpawn {
        std::vector<std::string> Args;
        std::string Directory;
    };
    std::vector<TSpawn> Spawns;
};

} // namespace demotest

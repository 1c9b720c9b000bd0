// demo/Tour.cpp: the headless tour: clicks, fixed animation steps, screenshots at named moments
#include "demo/Tour.h"

#include "demo/Unit1.h"

#include "orvanta/ovGPControls.h"
#include "platform/d3d10/Testing.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPAnimation.h"
#include "zephra/ZPControls.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace demo {

namespace {

constexpr double kStep = 1.0 / 32.0;
// More idles than any wait needs; a tour stuck on a wait ends with an error instead of hanging.
constexpr int kPatience = 2000;

// The tour's clock for its first-frame figure starts when the program prepares the tour, at the
// top of main.
std::chrono::steady_clock::time_point TourStart;

long PeakResidentKb() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stol(Line.substr(6));
    return -1;
}

bool HasTransitionView() {
    for (int I = 0; I < Form1->GetControlCount(); ++I)
        if (dynamic_cast<zephra::TZPTransitionView*>(Form1->GetControl(I)))
            return true;
    return false;
}

// One action per call of Next; Wait actions repeat until their condition holds.
class TTourScript {
public:
    std::string Dir;
    double Now = 0;
    zephra::TZPAnimationThread* Engine = nullptr;
    int Failures = 0;

    void Build() {
        Actions = {
            [this] {
                ButtonChange = Form1->ovGPButton5;
                ButtonFlip = Form1->ovGPButton1;
                ButtonOk = Form1->ovGPButton2;
                return true;
            },
            [this] { return FirstFrame(); },
            [this] { return Shot("01-start"); },
            Click(ButtonChange),
            Steps(8), [this] { return Shot("02-change-8"); },
            Steps(8), [this] { return Shot("03-change-done"); },
            Click(ButtonFlip),
            Steps(16), [this] { return Shot("04-flip-16"); },
            Steps(17), [] { return !HasTransitionView(); }, [this] { return Shot("05-page2"); },
            Click(ButtonOk),
            Steps(33), [] { return !HasTransitionView(); }, [this] { return Shot("06-back"); },
            [this] { return Finish(); },
        };
    }

    // The application's idle event; Done stays false while actions remain, so the loop comes back
    // without waiting for a message.
    void Next(rtl::TObject*, bool& Done) {
        Done = false;
        if (Current >= Actions.size())
            return;
        if (Actions[Current]()) {
            ++Current;
            Waited = 0;
        } else if (++Waited > kPatience) {
            std::fprintf(stderr, "tour: action %zu never completed\n", Current);
            ++Failures;
            Current = Actions.size() - 1; // straight to the close
        }
    }

private:
    std::vector<std::function<bool()>> Actions;
    // The form exists only once the script runs; the clicks read their buttons from here.
    vcl::TControl* ButtonChange = nullptr;
    vcl::TControl* ButtonFlip = nullptr;
    vcl::TControl* ButtonOk = nullptr;
    size_t Current = 0;
    int Waited = 0;

    std::function<bool()> Steps(int ACount) {
        auto Left = std::make_shared<int>(ACount);
        return [this, Left] {
            Now += kStep;
            Engine->SetDeltaTime(kStep);
            Engine->ProcessAnimations();
            return --*Left <= 0;
        };
    }

    bool FirstFrame() {
        if (!Form1 || win::GetHeadlessBackend()->TakePresentedRects().empty())
            return false;
        const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              TourStart);
        std::printf("first frame after %lld ms, peak memory %.1f MB\n", static_cast<long long>(Ms.count()),
                    PeakResidentKb() / 1024.0);
        std::fflush(stdout);
        return true;
    }

    bool Shot(const std::string& AName) {
        win::PresentWindows();
        const std::string Path = (std::filesystem::path(Dir) / (AName + ".png")).string();
        if (!win::GetHeadlessBackend()->GrabWindow(Form1->Handle()).SavePng(Path)) {
            std::fprintf(stderr, "tour: cannot write %s\n", Path.c_str());
            ++Failures;
        }
        std::printf("%s\n", Path.c_str());
        std::fflush(stdout);
        return true;
    }

    // A click at the control's centre in three idles, as a hand makes it: the pointer arrives (the
    // control sees it enter), the button goes down and up, then the pointer is parked at the
    // screen's corner so no hover look stays in the next shots.
    std::function<bool()> Click(vcl::TControl* const& AControl) {
        auto Phase = std::make_shared<int>(0);
        return [&AControl, Phase] {
            auto* Screen = win::GetHeadlessBackend();
            const vcl::TPoint Centre =
                AControl->ClientToScreen(vcl::TPoint{AControl->GetWidth() / 2, AControl->GetHeight() / 2});
            switch ((*Phase)++) {
            case 0:
                Screen->MoveMouse(Centre.X, Centre.Y);
                return false;
            case 1:
                Screen->PressButton();
                Screen->ReleaseButton();
                return false;
            default:
                Screen->MoveMouse(0, 0);
                return true;
            }
        };
    }

    bool Finish() {
        win::PostMessage(Form1->Handle(), win::WM_CLOSE, 0, 0);
        Current = Actions.size(); // nothing more
        return false;
    }
};

TTourScript& Script() {
    static TTourScript Instance;
    return Instance;
}

} // namespace

void PrepareTour(const std::string& ADir) {
    TourStart = std::chrono::steady_clock::now();
    std::filesystem::create_directories(ADir);
    Script().Dir = ADir;
    win::SetBackend(win::CreateHeadlessBackend());
    d3d::seams::SetDriverAvailable(d3d::D3D10_DRIVER_TYPE_HARDWARE, false);
}

void StartTour() {
    rtl::SetRandSeed(1);
    auto Engine = zephra::TZPAnimationThread::CreateManual([] { return Script().Now; });
    Script().Engine = Engine.get();
    zephra::InstallAnimationThread(std::move(Engine));
    Script().Build();
    vcl::Application()->OnIdle = vcl::TIdleEvent::Make<&TTourScript::Next>(&Script());
}

int TourResult() {
    std::printf("peak memory after the tour %.1f MB\n", PeakResidentKb() / 1024.0);
    return Script().Failures == 0 ? 0 : 1;
}

} // namespace demo

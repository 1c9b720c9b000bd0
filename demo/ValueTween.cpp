// demo/ValueTween.cpp: the program: start the units, stream the main form, run until it closes
#include "demo/Tour.h"
#include "demo/Unit1.h"

#include "platform/rtl/Math.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    // The only argument read: `--tour DIR` walks the program headless and writes screenshots.
    const bool Tour = argc >= 2 && std::strcmp(argv[1], "--tour") == 0;
    if (Tour && argc < 3) {
        std::fprintf(stderr, "usage: ValueTween [--tour DIR]\n");
        return 2;
    }
    if (Tour) {
        demo::PrepareTour(argv[2]);
    } else {
        // Without a display the window would exist only in memory, with nobody able to close it.
        const char* Wanted = std::getenv("PLATFORM_BACKEND");
        if (std::strcmp(win::GetBackend().Name(), "headless") == 0 &&
            !(Wanted && std::strcmp(Wanted, "headless") == 0)) {
            std::fprintf(stderr, "ValueTween needs a display (X11 or Wayland); without one, make demo runs "
                                 "its headless tour\n");
            return 2;
        }
        rtl::Randomize();
    }
    rtl::InitializeUnits({"Unit1"});
    if (Tour)
        demo::StartTour();
    vcl::TApplication* App = vcl::Application();
    int Result = 0;
    try {
        App->Initialize();
        App->SetMainFormOnTaskbar(true);
        App->CreateForm(demo::Form1);
        App->Run();
    } catch (const std::exception& E) {
        // A form that cannot be built leaves nothing to run; the loop's own handler reports the
        // rest while it runs.
        App->ShowException(E);
        Result = 1;
    }
    rtl::FinalizeUnits();
    if (Result == 0 && Tour)
        Result = demo::TourResult();
    return Result;
}

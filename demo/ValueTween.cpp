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
    // The only arguments read: `--tour DIR` walks the program headless and writes screenshots;
    // `--help` prints the usage. Anything else is refused before a window opens.
    static const char* const kUsage =
        "usage: ValueTween [--tour DIR]\n"
        "  Opens the demo's window on the display (X11 or Wayland) and runs until it is closed.\n"
        "  --tour DIR  walks the program through its buttons headless and writes its screenshots\n"
        "              into DIR; needs no display\n";
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool Tour = argc >= 2 && std::strcmp(argv[1], "--tour") == 0;
    if ((Tour && argc != 3) || (!Tour && argc > 1)) {
        std::fputs(kUsage, stderr);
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

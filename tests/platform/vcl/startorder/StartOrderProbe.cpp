// tests/platform/vcl/startorder/StartOrderProbe.cpp
// Starts the program's pieces in the order given on the command line, then prints the Qt platform
// and the window back end the process ended up with, for StartOrderTest.py.
//   units    rtl::InitializeUnits() (the GDI+ unit starts Qt)
//   backend  win::GetBackend()
//   form     a main form, shown
//   qt=NAME  the program makes its own Qt application on platform NAME
#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    for (int I = 1; I < argc; ++I) {
        const std::string Step = argv[I];
        if (Step == "units") {
            rtl::InitializeUnits();
        } else if (Step == "backend") {
            win::GetBackend();
        } else if (Step == "form") {
            vcl::TForm* Form = nullptr;
            vcl::Application()->CreateForm(Form);
            Form->Show();
            vcl::Application()->ProcessMessages();
        } else if (Step.rfind("qt=", 0) == 0) {
            static int Argc = 3;
            static std::string Arg0 = "probe", Arg1 = "-platform", Arg2 = Step.substr(3);
            static char* Argv[] = {Arg0.data(), Arg1.data(), Arg2.data(), nullptr};
            new QGuiApplication(Argc, Argv);
        } else {
            std::fprintf(stderr, "unknown step %s\n", argv[I]);
            return 2;
        }
    }
    std::printf("platform=%s backend=%s\n", qPrintable(QGuiApplication::platformName()),
                win::GetBackend().Name());
    std::fflush(stdout);
    return 0;
}

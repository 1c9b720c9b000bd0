// tests/platform/vcl/realwindow/UnitsFirstTest.cpp
// A program that starts its units before anything else, as every program should, still gets a
// real window: on the X screen, titled with the form's caption, showing the form.
#include "ExposedWindow.h"

#include "platform/rtl/Units.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Painting.h"
#include "platform/win/backends/QtBackend.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace vcl;

std::string GOutputDir = ".";

// Sets its caption while it is built, long before it has a window, as forms usually do.
class TCaptionedForm : public TForm {
    RTL_CLASS(TCaptionedForm, TForm)
public:
    // Caption and colour are set before the form has a window; the test checks that both still
    // reach the native window once it exists.
    explicit TCaptionedForm(rtl::TComponent* AOwner) : TForm(AOwner) {
        SetCaption("Caption before the handle");
        SetColor(clYellow);
    }
};

RTL_DESCRIBE(TCaptionedForm, B) {}

TEST(UnitsFirst, TheFormAppearsOnTheScreenUnderItsCaption) {
    // Only DISPLAY is checked: this test picks no back end itself and leaves the choice to the
    // units started in main.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to open a window on: DISPLAY is unset and xvfb-run is not installed";
    // Set before the form is created; it is later expected as Qt's application name.
    Application()->SetTitle("UnitsFirstTitle");
    TCaptionedForm* Form = nullptr;
    Application()->CreateForm(Form);
    Form->Show();
    // Qt was started by InitializeUnits in main, before any test ran, so this checks the platform
    // the units chose.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "the units started Qt on another platform";
    EXPECT_STREQ(win::GetBackend().Name(), "qt");

    const win::HWND Wnd = Form->Handle();
    ASSERT_TRUE(vcltest::WaitUntilExposed(Wnd)) << "the window never appeared";

    // Every visible top-level title is joined with " | ", so any extra visible window makes the
    // string differ.
    QStringList Titles;
    for (const QWindow* W : QGuiApplication::topLevelWindows())
        if (W->isVisible())
            Titles << W->title();
    EXPECT_EQ(Titles.join(" | ").toStdString(), "Caption before the handle");
    Form->SetCaption("Caption changed");
    // No wait here: the new caption must reach the native title as soon as SetCaption returns.
    EXPECT_EQ(QGuiApplication::topLevelWindows().constFirst()->title().toStdString(), "Caption changed");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "UnitsFirstTitle");

    win::TPixelImage Native;
    ASSERT_TRUE(vcltest::GrabExposedWindow(Wnd, Native));
    EXPECT_TRUE(Native.SavePng(GOutputDir + "/vcl_units_first_form.png"));
    ASSERT_GT(Native.Width, 20);
    ASSERT_GT(Native.Height, 20);
    // The middle pixel must show the clYellow set in the constructor, 0xFFFF00.
    EXPECT_EQ(Native.Rgb(Native.Width / 2, Native.Height / 2), 0xFFFF00u) << "the middle of the form";

    // WM_CLOSE is posted before Run, so Run handles it and returns.
    win::PostMessage(Wnd, win::WM_CLOSE, 0, 0);
    Application()->Run();
}

} // namespace

int main(int argc, char** argv) {
    // Units are initialized before arguments are parsed or gtest starts, which is the order this
    // program exists to test.
    rtl::InitializeUnits();
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--output-dir=", 13) == 0)
            GOutputDir = argv[I] + 13;
    testing::InitGoogleTest(&argc, argv);
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}

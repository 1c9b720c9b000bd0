// tests/platform/win/SystemTest.cpp
#include "WinTestSupport.h"

#include "platform/win/Clipboard.h"
#include "platform/win/Shell.h"
#include "platform/win/Sound.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TickCount.h"
#include "platform/rtl/Clock.h"

#include <QClipboard>
#include <QGuiApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wintest {
namespace {

using System = WinFixture;

// ShellExecute reports its outcome through the handle value: above 32 means success, otherwise it
// is an SE_ERR_ code.
int Code(HINSTANCE AResult) {
    return int(reinterpret_cast<uintptr_t>(AResult));
}

TEST_F(System, TickCountFollowsAnInstalledSourceAndOtherwiseTheRealClockNotRtlsFake) {
    DWORD Next = 1000;
    // The source is called once per GetTickCount, so each read adds 16: 1016, then 1032.
    win::SetTickCountSource([&] { return Next += 16; });
    EXPECT_EQ(win::GetTickCount(), 1016u);
    EXPECT_EQ(win::GetTickCount(), 1032u);
    // nullptr removes the source, so the rest reads the default tick.
    win::SetTickCountSource(nullptr);

    // A stopped fake clock must not stop the system tick: code spinning until it moves would hang.
    rtl::SetMonotonicClock([] { return 5.0; });
    const DWORD Start = win::GetTickCount();
    // The default tick moves in 16 ms steps, so every reading is a multiple of 16.
    EXPECT_EQ(Start % 16, 0u) << "moves in timer-tick steps";
    DWORD Now = Start;
    // Polls up to 200 times 5 ms and stops as soon as the tick changes, which it must although the
    // monotonic clock stays at 5.0.
    for (int I = 0; I < 200 && Now == Start; ++I) {
        rtl::Sleep(5);
        Now = win::GetTickCount();
    }
    rtl::SetMonotonicClock(nullptr);
    EXPECT_GE(Now - Start, 16u);
}

TEST_F(System, MetricOverridesHoldUntilReset) {
    SetSystemMetricOverride(SM_CXVSCROLL, 11);
    SetSystemMetricOverride(SM_CYVTHUMB, 13);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 11);
    EXPECT_EQ(GetSystemMetrics(SM_CYVTHUMB), 13);
    // A metric without an override keeps its default of 17, as SM_CXVSCROLL does again after the
    // reset.
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    ResetSystemMetricOverrides();
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST_F(System, MessageBeepIsCountedUntilReset) {
    ResetMessageBeepCount();
    EXPECT_EQ(MessageBeepCount(), 0);
    // Each call returns TRUE and is counted, and the type of the last one is kept.
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_TRUE(MessageBeep(0x30));
    EXPECT_EQ(MessageBeepCount(), 2);
    EXPECT_EQ(LastMessageBeepType(), 0x30u);
    ResetMessageBeepCount();
    EXPECT_EQ(MessageBeepCount(), 0);
}

TEST_F(System, ClipboardTextIsTheDesktopsUtf8Text) {
    // A CR LF pair and characters outside ASCII, one of them beyond the basic plane, must survive
    // the trip as UTF-8 in both directions.
    SetClipboardText("a\r\nü€😀");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("a\r\nü€😀"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(GetClipboardText(), "from elsewhere");
    QGuiApplication::clipboard()->clear();
    // An empty clipboard reads as an empty string.
    EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(System, ScreenMetricsFollowTheBackEnd) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    RECT Work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0));
    EXPECT_EQ(Work, (RECT{0, 0, 1920, 1080}));
    NONCLIENTMETRICS Metrics;
    // cbSize must match the full record, or the call fails.
    Metrics.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &Metrics, 0))
        << "a record of the wrong size";
    Metrics.cbSize = sizeof Metrics;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &Metrics, 0));
    EXPECT_STREQ(Metrics.lfMessageFont.lfFaceName, "Tahoma");
    EXPECT_EQ(Metrics.lfMessageFont.lfHeight, -11);
    // iScrollWidth reports the same width as the SM_CXVSCROLL metric.
    EXPECT_EQ(Metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_FALSE(SystemParametersInfo(0x0057 /* a setter */, 0, nullptr, 0));
}

TEST_F(System, ShellExecuteHandsTheTargetToTheHandlerAsOneArgument) {
    struct TCall {
        std::vector<std::string> Args;
        std::string Directory;
    };
    std::vector<TCall> Calls;
    bool Succeed = true;
    // The hook takes the place of starting the process: it records the argument vector and
    // directory, and its return value decides success.
    SetShellSpawnHook([&](const std::vector<std::string>& AArgs, const std::string& ADirectory) {
        Calls.push_back({AArgs, ADirectory});
        return Succeed;
    });
    // Spaces, quotes and shell separators in the target must reach the handler as one untouched
    // argument.
    const char* Target = "https://example.org/a b?c=1&d='x'; rm -rf ~";
    // Parameters are not forwarded; the directory is.
    EXPECT_GT(Code(ShellExecuteW(nullptr, "open", Target, "--ignored", "/tmp", 1)), 32);
    // A null verb acts like "open", and a null directory arrives as an empty string.
    EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, "/tmp/file.pdf", nullptr, nullptr, 1)), 32);
    // "print" and an empty target fail with SE_ERR_NOASSOC before the hook runs.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, "print", "/tmp/file.pdf", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, "open", "", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, "open", "-x", nullptr, nullptr, 1)), SE_ERR_FNF); // starts nothing
    Succeed = false;
    // A failed spawn still reaches the hook but turns into SE_ERR_FNF.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, "open", "x", nullptr, nullptr, 1)), SE_ERR_FNF);
    SetShellSpawnHook(nullptr);
    // Three calls: the two opens above and the failed spawn; "-x" never reached the hook.
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0].Args, (std::vector<std::string>{"xdg-open", Target}));
    EXPECT_EQ(Calls[0].Directory, "/tmp");
    EXPECT_EQ(Calls[1].Args, (std::vector<std::string>{"xdg-open", "/tmp/file.pdf"}));
    EXPECT_EQ(Calls[1].Directory, "");
}

TEST_F(System, ShellExecuteStartsTheHandlerWithoutAShell) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs apart.
    const fs::path Dir = fs::temp_directory_path() / ("win_shell_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // A stand-in handler that records how it was called.
    {
        std::ofstream Script(Dir / "xdg-open");
        // The script writes its argument count, first argument and working directory to a
        // temporary file and renames it, so the poll below never reads a half-written result.
        Script << "#!/bin/sh\n{ echo \"$#\"; echo \"$1\"; pwd; } > \"$(pwd)/called.tmp\"\n"
                  "mv \"$(pwd)/called.tmp\" \"$(pwd)/called\"\n";
    }
    fs::permissions(Dir / "xdg-open", fs::perms::owner_all);
    const std::string OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Putting the directory first on PATH makes this script the xdg-open that runs; PATH is
    // restored right after the call.
    setenv("PATH", (Dir.string() + ":" + OldPath).c_str(), 1);
    const std::string Target = "a b; touch injected";
    const int Result = Code(ShellExecuteW(nullptr, "open", Target.c_str(), nullptr, Dir.c_str(), 1));
    setenv("PATH", OldPath.c_str(), 1);
    EXPECT_GT(Result, 32);
    // The handler runs as a separate process, so the test polls up to 500 times 10 ms for its
    // result.
    for (int I = 0; I < 500 && !fs::exists(Dir / "called"); ++I)
        rtl::Sleep(10);
    std::ifstream Called(Dir / "called");
    std::stringstream Text;
    Text << Called.rdbuf();
    // Exactly one argument equal to the target, and the requested working directory, compared in
    // canonical form.
    EXPECT_EQ(Text.str(), "1\n" + Target + "\n" + fs::canonical(Dir).string() + "\n");
    // A shell would have run the command after the semicolon; its file must not exist.
    EXPECT_FALSE(fs::exists(Dir / "injected"));
    fs::remove_all(Dir);
}

} // namespace
} // namespace wintest

// platform/gdi/QtRuntime.cpp: the one Qt application object drawing and fonts need
#include "platform/gdi/QtRuntime.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <atomic>
#include <mutex>
#include <string>

namespace gdi {

namespace {

// Tahoma and the other classic faces come with the wine font package; fontconfig does not
// index that folder, so it is registered by hand.
constexpr const char* WineFontFolder = "/usr/share/wine/fonts";

std::mutex GRuntimeLock;
std::string GPlatform = "offscreen";
std::atomic<bool> GReady{false};

void CreateApplication() {
    // Qt keeps references to argc and argv for the application's lifetime.
    static int Argc = 3;
    static std::string Arg0 = "zephra", Arg1 = "-platform", Arg2;
    Arg2 = GPlatform;
    static char* Argv[] = {Arg0.data(), Arg1.data(), Arg2.data(), nullptr};
    // Never destroyed: fonts, images and painters held by statics outlive main().
    new QGuiApplication(Argc, Argv);
}

} // namespace

void SetQtPlatform(const char* AName) {
    std::lock_guard Lock(GRuntimeLock);
    if (AName && *AName)
        GPlatform = AName;
}

int RegisterFontFolder(const char* AFolder) {
    QDir Dir(QString::fromUtf8(AFolder));
    int Count = 0;
    const QStringList Files = Dir.entryList({"*.ttf", "*.TTF", "*.otf"}, QDir::Files, QDir::Name);
    for (const QString& File : Files)
        if (QFontDatabase::addApplicationFont(Dir.filePath(File)) >= 0)
            ++Count;
    return Count;
}

void EnsureQtRuntime() {
    if (GReady.load(std::memory_order_acquire))
        return;
    std::lock_guard Lock(GRuntimeLock);
    if (GReady.load(std::memory_order_relaxed))
        return;
    if (!QGuiApplication::instance())
        CreateApplication();
    RegisterFontFolder(WineFontFolder);
    GReady.store(true, std::memory_order_release);
}

} // namespace gdi

#if defined(__SANITIZE_ADDRESS__)
// fontconfig, under Qt's font database, keeps what it parses from its configuration for the
// life of the process and frees part of it never; a leak-checked test program must not count it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

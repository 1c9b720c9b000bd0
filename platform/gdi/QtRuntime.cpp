// platform/gdi/QtRuntime.cpp: the one Qt application object drawing and fonts need
#include "platform/gdi/QtRuntime.h"

#include "platform/gdi/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace gdi {

namespace {

// Tahoma and the other classic faces come with the wine font package; fontconfig does not
// index that folder, so it is registered by hand.
constexpr const char* WineFontFolder = "/usr/share/wine/fonts";

std::mutex GRuntimeLock;
std::atomic<bool> GReady{false};
// Guarded by GRuntimeLock.
std::string GApplicationName;

// A registered bold face whose glyphs are its regular face's outlines; any bold asked of the family
// and style resolves to it.
struct TOutlinelessBold {
    QString Family;
    QFont::Style Style;
};

std::mutex GFacesLock;
// Guarded by GFacesLock.
std::vector<TOutlinelessBold> GOutlinelessBold;

// Whether two faces draw the same outlines for a few letters that a heavier weight always changes.
bool SameOutlines(const QRawFont& A, const QRawFont& B) {
    const QString Probe = QStringLiteral("HOaegn");
    const QList<quint32> GA = A.glyphIndexesForString(Probe), GB = B.glyphIndexesForString(Probe);
    if (GA.size() != Probe.size() || GB.size() != Probe.size())
        return false;
    for (qsizetype I = 0; I < GA.size(); ++I)
        if (GA[I] == 0 || GB[I] == 0 || A.pathForGlyph(GA[I]) != B.pathForGlyph(GB[I]))
            return false;
    return true;
}

// Finds the bold faces among AFaces that are their family's regular face in bold clothing.
void NoteOutlinelessBold(const std::vector<QRawFont>& AFaces) {
    for (const QRawFont& Bold : AFaces) {
        if (Bold.weight() < QFont::DemiBold)
            continue;
        const bool Fake = std::any_of(AFaces.begin(), AFaces.end(), [&](const QRawFont& Regular) {
            return Regular.weight() < QFont::DemiBold && Regular.familyName() == Bold.familyName() &&
                   Regular.style() == Bold.style() && SameOutlines(Regular, Bold);
        });
        if (!Fake)
            continue;
        std::lock_guard Lock(GFacesLock);
        GOutlinelessBold.push_back({Bold.familyName(), Bold.style()});
    }
}

std::string Env(const char* AName) {
    const char* Value = std::getenv(AName);
    return Value ? Value : "";
}

std::string ProgramName() {
    const std::string Name = program_invocation_short_name ? program_invocation_short_name : "";
    return Name.empty() ? "program" : Name;
}

bool IsPrivateDirectory(const std::string& APath) {
    struct stat Info {};
    return ::lstat(APath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::getuid() &&
           (Info.st_mode & 0777) == 0700;
}

// Qt keeps per-session files there and complains on stderr, at every start, when the session
// manager has not set one (containers, CI, ssh). A private directory of our own keeps the start
// quiet; Qt insists that it belongs to this user and is closed to everyone else.
void EnsureRuntimeDirectory() {
    if (!Env("XDG_RUNTIME_DIR").empty())
        return;
    const char* Tmp = std::getenv("TMPDIR");
    const std::string Base = Tmp && *Tmp ? Tmp : "/tmp";
    std::string Path = Base + "/runtime-" + std::to_string(::getuid());
    if (::mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    if (!IsPrivateDirectory(Path)) {
        // Someone else's or a shared one: a fresh private directory instead.
        std::string Template = Base + "/runtime-XXXXXX";
        if (!::mkdtemp(Template.data()))
            return;
        Path = Template;
    }
    ::setenv("XDG_RUNTIME_DIR", Path.c_str(), 0);
}

void CreateApplication() {
    EnsureRuntimeDirectory();
    // Qt keeps references to argc and argv for the application's lifetime. The program's name
    // comes first: X11 takes the windows' instance name from it.
    static int Argc = 3;
    static std::string Arg0, Arg1 = "-platform", Arg2;
    Arg0 = ProgramName();
    Arg2 = ChooseQtPlatform();
    static char* Argv[] = {Arg0.data(), Arg1.data(), Arg2.data(), nullptr};
    // Never destroyed: fonts, images and painters held by statics outlive main().
    new QGuiApplication(Argc, Argv);
    if (!GApplicationName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(GApplicationName));
}

} // namespace

std::string DisplayQtPlatform() {
    const std::string Explicit = Env("QT_QPA_PLATFORM");
    if (!Explicit.empty())
        return Explicit;
    if (!Env("DISPLAY").empty())
        return "xcb";
    if (!Env("WAYLAND_DISPLAY").empty())
        return "wayland";
    return "";
}

std::string ChooseQtPlatform() {
    if (Env("PLATFORM_BACKEND") == "headless")
        return "offscreen";
    const std::string Display = DisplayQtPlatform();
    return Display.empty() ? "offscreen" : Display;
}

std::string GetQtApplicationName() {
    std::lock_guard Lock(GRuntimeLock);
    return GApplicationName.empty() ? ProgramName() : GApplicationName;
}

void SetQtApplicationName(const std::string& AName) {
    std::lock_guard Lock(GRuntimeLock);
    GApplicationName = AName;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(QString::fromStdString(AName.empty() ? ProgramName() : AName));
}

int RegisterFontFolder(const char* AFolder) {
    QDir Dir(QString::fromUtf8(AFolder));
    int Count = 0;
    std::vector<QRawFont> Faces;
    const QStringList Files = Dir.entryList({"*.ttf", "*.TTF", "*.otf"}, QDir::Files, QDir::Name);
    for (const QString& File : Files) {
        if (QFontDatabase::addApplicationFont(Dir.filePath(File)) < 0)
            continue;
        ++Count;
        if (QRawFont Raw(Dir.filePath(File), 64); Raw.isValid())
            Faces.push_back(Raw);
    }
    NoteOutlinelessBold(Faces);
    return Count;
}

int SyntheticBoldOverstrike(const QRawFont& AFont) {
    if (AFont.weight() < QFont::DemiBold)
        return 0;
    std::lock_guard Lock(GFacesLock);
    const bool Fake =
        std::any_of(GOutlinelessBold.begin(), GOutlinelessBold.end(), [&](const TOutlinelessBold& F) {
            return F.Style == AFont.style() && F.Family == AFont.familyName();
        });
    // Stems grow by a 16th of the em, about what a drawn bold adds; the bold advances leave more
    // room than that beside each glyph, so the ink stays inside them.
    return Fake ? std::max(1, int(std::lround(AFont.pixelSize() / 16))) : 0;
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

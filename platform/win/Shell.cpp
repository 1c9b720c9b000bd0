// platform/win/Shell.cpp: opening documents and addresses with the desktop's handler
#include "platform/win/Shell.h"

#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/SysUtils.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace win {

namespace {

std::mutex GHookLock;
TShellSpawnHook& Hook() {
    static rtl::TNoDestroy<TShellSpawnHook> H;
    return *H;
}

// Starts the program without a shell, so the target reaches it as one argument whatever it holds.
bool Spawn(const std::vector<std::string>& AArgs, const std::string& ADirectory) {
    std::vector<char*> Argv;
    for (const std::string& A : AArgs)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (!ADirectory.empty())
        posix_spawn_file_actions_addchdir_np(&Actions, ADirectory.c_str());
    pid_t Child = 0;
    const int Error = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0)
        return false;
    // Reaped in the background: the caller does not wait for the handler.
    std::thread([Child] {
        int Status = 0;
        waitpid(Child, &Status, 0);
    }).detach();
    return true;
}

} // namespace

void SetShellSpawnHook(TShellSpawnHook AHook) {
    std::lock_guard Lock(GHookLock);
    Hook() = std::move(AHook);
}

HINSTANCE ShellExecuteW(HWND, const char* AOperation, const char* AFile, const char*, const char* ADirectory,
                        int) {
    auto Result = [](int ACode) { return reinterpret_cast<HINSTANCE>(uintptr_t(ACode)); };
    if (AOperation && *AOperation && !rtl::SameText(AOperation, "open"))
        return Result(SE_ERR_NOASSOC);
    if (!AFile || !*AFile)
        return Result(SE_ERR_NOASSOC);
    // The handler would read a leading dash as one of its own options, not as the target.
    if (AFile[0] == '-')
        return Result(SE_ERR_FNF);
    const std::vector<std::string> Args{"xdg-open", AFile};
    const std::string Directory = ADirectory ? ADirectory : "";
    TShellSpawnHook Current;
    {
        std::lock_guard Lock(GHookLock);
        Current = Hook();
    }
    const bool Started = Current ? Current(Args, Directory) : Spawn(Args, Directory);
    return Result(Started ? 42 : SE_ERR_FNF);
}

HINSTANCE ShellExecute(HWND Wnd, const char* AOperation, const char* AFile, const char* AParameters,
                       const char* ADirectory, int AShowCommand) {
    return ShellExecuteW(Wnd, AOperation, AFile, AParameters, ADirectory, AShowCommand);
}

} // namespace win

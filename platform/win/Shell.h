// platform/win/Shell.h
// Opening documents and addresses with the desktop's handler.
#pragma once
#include "platform/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace win {

// Error results (values up to 32 are failures).
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// "open" (or a null verb) runs `xdg-open AFile` directly, never through a shell, with AFile as one
// argument, in ADirectory when given, and does not wait for it. AParameters are not passed on
// (the handler takes a single target). Returns a value above 32 on success, SE_ERR_NOASSOC for
// other verbs or an empty target, SE_ERR_FNF when the handler cannot be started or the target
// begins with "-" (which the handler would take as an option; nothing is started then). Strings UTF-8.
HINSTANCE ShellExecuteW(HWND Wnd, const char* AOperation, const char* AFile, const char* AParameters,
                        const char* ADirectory, int AShowCommand);
HINSTANCE ShellExecute(HWND Wnd, const char* AOperation, const char* AFile, const char* AParameters,
                       const char* ADirectory, int AShowCommand);

// Replaces starting the program: the hook gets the argument vector (program first) and the
// working directory ("" for the current one) and answers whether the start succeeded. For tests;
// nullptr restores the real start.
using TShellSpawnHook =
    std::function<bool(const std::vector<std::string>& AArgs, const std::string& ADirectory)>;
void SetShellSpawnHook(TShellSpawnHook AHook);

} // namespace win

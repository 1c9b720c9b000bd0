// platform/win/OSVersion.h
// The operating-system identity the program sees. It is a setting, not a probe of the host: the
// default is Windows 10 build 19045 reported truthfully, and tests change it to walk the version
// queries down the paths real systems take (a capped GetVersion, a failing workstation query, a
// run-time library that does not know the build).
#pragma once
#include "platform/base/Types.h"

namespace win {

struct TOSIdentity {
    DWORD Major = 10;
    DWORD Minor = 0;
    DWORD Build = 19045;
    // GetVersion and GetVersionExW report 6.2 build 9200 for anything above 6.2, as for a program
    // without a compatibility manifest.
    bool CapVersion = false;
    // NetWkstaGetInfo fails (the workstation service is missing).
    bool NetWkstaFails = false;
    // TOSVersion::Build knows the build; when false it says 0.
    bool RtlBuildKnown = true;
};

TOSIdentity GetOSIdentity();
void SetOSIdentity(const TOSIdentity& AIdentity);

// Major version in the lowest byte, minor in the next, the build in the high word.
DWORD GetVersion();

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
};

struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);

constexpr BYTE VER_NT_WORKSTATION = 1;

// The record is told apart by dwOSVersionInfoSize (276 or 284); any other size fails.
BOOL GetVersionExW(OSVERSIONINFOW* AInfo);
BOOL GetVersionExW(OSVERSIONINFOEXW* AInfo);

// Workstation information. Only the local machine (null server) and level 100 are served.
using NET_API_STATUS = DWORD;
constexpr NET_API_STATUS NERR_Success = 0;
constexpr NET_API_STATUS ERROR_NOT_SUPPORTED = 50;
constexpr NET_API_STATUS ERROR_BAD_NETPATH = 53;
constexpr NET_API_STATUS ERROR_INVALID_LEVEL = 124;

struct WKSTA_INFO_100 {
    DWORD wki100_platform_id = 0;
    const char16_t* wki100_computername = nullptr;
    const char16_t* wki100_langroup = nullptr;
    DWORD wki100_ver_major = 0;
    DWORD wki100_ver_minor = 0;
};

// On success *ABuffer is a WKSTA_INFO_100 the caller gives back with NetApiBufferFree.
NET_API_STATUS NetWkstaGetInfo(const char16_t* AServerName, DWORD ALevel, BYTE** ABuffer);
NET_API_STATUS NetApiBufferFree(void* ABuffer);
// Buffers handed out and not yet freed, for leak checks.
int NetApiBuffersOutstanding();

// The run-time library's view of the system: the true version, and the build when it knows it.
class TOSVersion {
public:
    static int Major() { return int(GetOSIdentity().Major); }
    static int Minor() { return int(GetOSIdentity().Minor); }
    static int Build() { return GetOSIdentity().RtlBuildKnown ? int(GetOSIdentity().Build) : 0; }
    static bool Check(int AMajor, int AMinor = 0) {
        return Major() > AMajor || (Major() == AMajor && Minor() >= AMinor);
    }
};

} // namespace win

// platform/win/OSVersion.cpp: the operating-system identity the program sees
#include "platform/win/OSVersion.h"

#include "platform/rtl/NoDestroy.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace win {

namespace {

// Guards both the identity and the list of workstation buffers. std::mutex is not recursive, so
// nothing may call GetOSIdentity while holding it.
std::mutex GLock;

// Default-constructed TOSIdentity, read and written only under GLock.
TOSIdentity& Identity() {
    static TOSIdentity Value;
    return Value;
}

struct TReported {
    DWORD Major, Minor, Build;
};

// What the version calls report: capped systems stop at 6.2 build 9200.
TReported Reported() {
    // Works on a locked copy. For example, 10.0.19045 with CapVersion set reports 6.2.9200, 6.3 is
    // also capped, and 6.1 or 6.2 pass through unchanged.
    const TOSIdentity Id = GetOSIdentity();
    if (Id.CapVersion && (Id.Major > 6 || (Id.Major == 6 && Id.Minor > 2)))
        return {6, 2, 9200};
    return {Id.Major, Id.Minor, Id.Build};
}

// The size field picks the record type, so an OSVERSIONINFOW passed with the Ex size fails.
// szCSDVersion is cleared, reporting no service-pack text.
template <class TInfo> BOOL FillVersion(TInfo* AInfo) {
    if (!AInfo || AInfo->dwOSVersionInfoSize != sizeof(TInfo))
        return FALSE;
    const TReported R = Reported();
    AInfo->dwMajorVersion = R.Major;
    AInfo->dwMinorVersion = R.Minor;
    AInfo->dwBuildNumber = R.Build;
    AInfo->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::fill(std::begin(AInfo->szCSDVersion), std::end(AInfo->szCSDVersion), char16_t(0));
    return TRUE;
}

// Owns the strings the record points at, so those pointers stay valid until NetApiBufferFree drops
// the whole buffer.
struct TWkstaBuffer {
    WKSTA_INFO_100 Info;
    std::u16string ComputerName = u"LOCALHOST";
    std::u16string LanGroup = u"WORKGROUP";
};

std::vector<std::unique_ptr<TWkstaBuffer>>& WkstaBuffers() {
    static rtl::TNoDestroy<std::vector<std::unique_ptr<TWkstaBuffer>>> List;
    return *List;
}

} // namespace

TOSIdentity GetOSIdentity() {
    std::lock_guard Guard(GLock);
    return Identity();
}

void SetOSIdentity(const TOSIdentity& AIdentity) {
    std::lock_guard Guard(GLock);
    Identity() = AIdentity;
}

DWORD GetVersion() {
    const TReported R = Reported();
    // For 6.2.9200: 6 | 2 << 8 | 9200 << 16 gives 0x23F00206. The build is masked to 15 bits, so
    // 19045 (0x4A65) fits unchanged.
    return (R.Major & 0xFF) | ((R.Minor & 0xFF) << 8) | ((R.Build & 0x7FFF) << 16);
}

BOOL GetVersionExW(OSVERSIONINFOW* AInfo) {
    return FillVersion(AInfo);
}

BOOL GetVersionExW(OSVERSIONINFOEXW* AInfo) {
    if (!FillVersion(AInfo))
        return FALSE;
    AInfo->wServicePackMajor = 0;
    AInfo->wServicePackMinor = 0;
    AInfo->wSuiteMask = 0x100; // single user
    AInfo->wProductType = VER_NT_WORKSTATION;
    AInfo->wReserved = 0;
    return TRUE;
}

NET_API_STATUS NetWkstaGetInfo(const char16_t* AServerName, DWORD ALevel, BYTE** ABuffer) {
    if (!ABuffer)
        return ERROR_NOT_SUPPORTED;
    *ABuffer = nullptr;
    // An empty server string counts as the local machine, like null.
    if (AServerName && *AServerName)
        return ERROR_BAD_NETPATH;
    if (ALevel != 100)
        return ERROR_INVALID_LEVEL;
    const TOSIdentity Id = GetOSIdentity();
    if (Id.NetWkstaFails)
        return ERROR_NOT_SUPPORTED;
    // Built outside the lock because GetOSIdentity, above, takes GLock itself.
    auto Buffer = std::make_unique<TWkstaBuffer>();
    Buffer->Info.wki100_platform_id = 500; // PLATFORM_ID_NT
    Buffer->Info.wki100_computername = Buffer->ComputerName.c_str();
    Buffer->Info.wki100_langroup = Buffer->LanGroup.c_str();
    Buffer->Info.wki100_ver_major = Id.Major;
    Buffer->Info.wki100_ver_minor = Id.Minor;
    // The record is the first member, so its address is the buffer's.
    *ABuffer = reinterpret_cast<BYTE*>(&Buffer->Info);
    // The lock is taken only to record the buffer, after GetOSIdentity has released it.
    std::lock_guard Guard(GLock);
    WkstaBuffers().push_back(std::move(Buffer));
    return NERR_Success;
}

NET_API_STATUS NetApiBufferFree(void* ABuffer) {
    if (!ABuffer)
        return NERR_Success;
    std::lock_guard Guard(GLock);
    auto& List = WkstaBuffers();
    // Only records handed out by NetWkstaGetInfo match. A foreign pointer, or a second free of the
    // same one, answers ERROR_NOT_SUPPORTED.
    auto It = std::find_if(List.begin(), List.end(), [&](const auto& B) { return &B->Info == ABuffer; });
    if (It == List.end())
        return ERROR_NOT_SUPPORTED;
    List.erase(It);
    return NERR_Success;
}

int NetApiBuffersOutstanding() {
    std::lock_guard Guard(GLock);
    return int(WkstaBuffers().size());
}

} // namespace win

#include "app/single_instance.h"

#include <aclapi.h>

#include <string>
#include <utility>

#include "platform/folder_lock.h"

namespace vok {

std::int32_t gInstanceHash = 0;
HANDLE gInstanceMutex = nullptr;

namespace {

// CreateMutex opens an existing mutex only if it may have every right to it.
constexpr DWORD kMutexRights = 0x1F0003;

// The first process may itself be starting, and not have marked its window yet.
constexpr DWORD kFirstProcessGraceMs = 750;

struct NamedMutex {
  HANDLE handle = nullptr;
  bool existed = false;
};

NamedMutex OpenOrCreate(SECURITY_ATTRIBUTES* security, const std::string& name) {
  SetLastError(ERROR_SUCCESS);
  const HANDLE handle = CreateMutexA(security, FALSE, name.c_str());
  return {handle, GetLastError() == ERROR_ALREADY_EXISTS};
}

NamedMutex OpenOrCreateForEveryone(const std::string& name) {
  SID everyone = {SID_REVISION, 1, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}};
  EXPLICIT_ACCESSA access{};
  access.grfAccessPermissions = kMutexRights;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = reinterpret_cast<char*>(&everyone);

  NamedMutex mutex;
  ACL* list = nullptr;
  SECURITY_DESCRIPTOR descriptor;
  if (SetEntriesInAclA(1, &access, nullptr, &list) == ERROR_SUCCESS &&
      InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE)) {
    SECURITY_ATTRIBUTES security = {sizeof security, &descriptor, FALSE};
    mutex = OpenOrCreate(&security, name);
  }
  LocalFree(list);
  return mutex;
}

BOOL CALLBACK FindInstanceWindow(HWND window, LPARAM found) {
  if (GetWindowLongPtrA(window, GWLP_USERDATA) != gInstanceHash) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void ShowFirstProcess() {
  Sleep(kFirstProcessGraceMs);
  HWND window = nullptr;
  EnumWindows(&FindInstanceWindow, reinterpret_cast<LPARAM>(&window));
  if (!window) return;
  // Restoring from the minimised state brings a window to the front, also one that was hidden.
  for (const int command : {SW_HIDE, SW_SHOWMINIMIZED, SW_SHOWNORMAL}) ShowWindow(window, command);
}

}  // namespace

std::optional<FolderIdentity> IdentifyFolder(const std::string& folder) {
  // A folder opens only as if for its backup, and the question needs no access to it at all.
  const HANDLE handle = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FolderIdentity{information.dwVolumeSerialNumber,
                        std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

std::int32_t InstanceHash(FolderIdentity folder, int instance) {
  // Folders made one after another have neighbouring numbers, and instances are counted from 0, so a sum
  // would give many pairs one hash. Each step spreads every bit of what it is given over all 64.
  const auto mix = [](std::uint64_t bits) {
    bits = (bits ^ bits >> 33) * 0xFF51AFD7ED558CCD;
    bits = (bits ^ bits >> 33) * 0xC4CEB9FE1A85EC53;
    return bits ^ bits >> 33;
  };
  const std::uint64_t hash =
      mix(mix(mix(folder.volume) ^ folder.index) ^ static_cast<std::uint32_t>(instance));
  return static_cast<std::int32_t>(hash ^ hash >> 32);
}

Claim ClaimInstance(HWND main_window) {
  const std::string name = "QUORL" + std::to_string(gInstanceHash);
  NamedMutex mutex = OpenOrCreateForEveryone("Global\\" + name);
  // Early versions of Windows have no global name space.
  if (!mutex.handle) mutex = OpenOrCreate(nullptr, name);
  if (!mutex.handle) return Claim::kFailed;

  gInstanceMutex = mutex.handle;
  if (mutex.existed) {
    ShowFirstProcess();
    ReleaseInstance();
    return Claim::kInUse;
  }
  SetWindowLongPtrA(main_window, GWLP_USERDATA, gInstanceHash);
  return Claim::kTaken;
}

void ReleaseInstance() {
  if (gInstanceMutex) CloseHandle(std::exchange(gInstanceMutex, nullptr));
  UnlockFolder();
}

}  // namespace vok

#include "app/single_instance.h"

#include <aclapi.h>

#include <string>
#include <utility>

#include "driver/folder_claim.h"
#include "platform/folder_lock.h"

namespace vok {

std::int32_t gInstanceHash = 0;
HANDLE gInstanceMutex = nullptr;

namespace {

// CreateMutex opens an existing mutex only if it may have every right to it.
constexpr DWORD kMutexRights = 0x1F0003;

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

std::string MutexName() { return "QUORL" + std::to_string(gInstanceHash); }

bool MutexExists() {
  for (const std::string& name : {"Global\\" + MutexName(), MutexName()}) {
    if (const HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())) return CloseHandle(mutex);
  }
  return false;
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

std::int32_t InstanceHash(FolderIdentity folder, std::string_view settings_name) {
  // Folders made one after another have neighbouring numbers, so a sum would give many pairs one hash. Each
  // step spreads every bit of what it is given over all 64.
  const auto mix = [](std::uint64_t bits) {
    bits = (bits ^ bits >> 33) * 0xFF51AFD7ED558CCD;
    bits = (bits ^ bits >> 33) * 0xC4CEB9FE1A85EC53;
    return bits ^ bits >> 33;
  };
  const std::uint64_t hash =
      mix(mix(mix(folder.volume) ^ folder.index) ^ static_cast<std::uint64_t>(LockedByte(settings_name)));
  return static_cast<std::int32_t>(hash ^ hash >> 32);
}

bool ClaimInstance(HWND main_window) {
  NamedMutex mutex = OpenOrCreateForEveryone("Global\\" + MutexName());
  // Early versions of Windows have no global name space.
  if (!mutex.handle) mutex = OpenOrCreate(nullptr, MutexName());
  if (!mutex.handle) return false;

  gInstanceMutex = mutex.handle;
  // The window that a second start would bring up is the one of the folder that had the mutex first.
  if (!mutex.existed) SetWindowLongPtrA(main_window, GWLP_USERDATA, gInstanceHash);
  return true;
}

bool ShowFirstProcess() {
  // The first process may have locked the file, and not yet made its mutex or marked its window.
  Sleep(kFirstProcessGraceMs);
  if (!MutexExists()) return false;
  HWND window = nullptr;
  EnumWindows(&FindInstanceWindow, reinterpret_cast<LPARAM>(&window));
  if (!window) return false;
  // Restoring from the minimised state brings a window to the front, also one that was hidden.
  for (const int command : {SW_HIDE, SW_SHOWMINIMIZED, SW_SHOWNORMAL}) ShowWindow(window, command);
  return true;
}

void ReleaseInstance() {
  if (gInstanceMutex) CloseHandle(std::exchange(gInstanceMutex, nullptr));
  ReleaseSettingsFile();
}

}  // namespace vok

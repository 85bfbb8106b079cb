#include "app/single_instance.h"

#include <aclapi.h>

#include <string>
#include <utility>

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

std::int32_t InstanceHash(std::string_view folder, int instance) {
  std::uint32_t hash = 0;
  for (const char byte : folder) hash = hash * 17 + static_cast<signed char>(byte);
  return static_cast<std::int32_t>(hash + instance);
}

bool ClaimInstance(HWND main_window) {
  const std::string name = "QUORL" + std::to_string(gInstanceHash);
  NamedMutex mutex = OpenOrCreateForEveryone("Global\\" + name);
  // Early versions of Windows have no global name space.
  if (!mutex.handle) mutex = OpenOrCreate(nullptr, name);
  if (!mutex.handle) return false;

  gInstanceMutex = mutex.handle;
  if (mutex.existed) {
    ShowFirstProcess();
    ReleaseInstance();
    return false;
  }
  SetWindowLongPtrA(main_window, GWLP_USERDATA, gInstanceHash);
  return true;
}

void ReleaseInstance() {
  if (gInstanceMutex) CloseHandle(std::exchange(gInstanceMutex, nullptr));
}

}  // namespace vok

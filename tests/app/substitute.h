// Puts a function of the test's own in the place of a call of Windows.
#pragma once

#include <windows.h>
// Only after windows.h.
#include <shellapi.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "framework/resources.h"

namespace vok::test {

/// Rewrites the function's slot in this executable's import table, for as long as the object lives.
class Substitute {
 public:
  template <class Function>
  Substitute(Function* real, std::type_identity_t<Function*> replacement)
      : real_(reinterpret_cast<void*>(real)) {
    const std::span<void*> slots = ImportTable();
    const auto found = std::ranges::find(slots, real_);
    if (found == slots.end()) throw std::logic_error("not an imported function");
    slot_ = &*found;
    DWORD before;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &before);
    *slot_ = reinterpret_cast<void*>(replacement);
  }
  Substitute(const Substitute&) = delete;
  ~Substitute() { *slot_ = real_; }

 private:
  static std::span<void*> ImportTable() {
    char* const image = reinterpret_cast<char*>(ProgramModule());
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(image + reinterpret_cast<IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    return {reinterpret_cast<void**>(image + table.VirtualAddress), table.Size / sizeof(void*)};
  }

  void* real_;
  void** slot_;
};

/// Makes a call fail as those of Windows do: with a zero result, and the reason in GetLastError.
template <DWORD kError, class Result, class... Arguments>
Substitute FailWith(Result (*real)(Arguments...)) {
  return {real, [](Arguments...) {
            SetLastError(kError);
            return Result{};
          }};
}

inline Substitute PretendWindows98() {
  return {&GetVersionExA, [](OSVERSIONINFOA* info) -> BOOL {
            info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
            info->dwMajorVersion = 4;
            return TRUE;
          }};
}

}  // namespace vok::test

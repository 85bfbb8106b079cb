// Reads the resources that are linked into the executable.
#pragma once

#include <windows.h>

#include <string>

namespace vok {

inline HINSTANCE ProgramModule() { return GetModuleHandleA(nullptr); }

/// Empty when the string table has no such entry.
std::string ResourceString(UINT id);

/// The system owns the icon: it needs no destruction.
inline HICON ResourceIcon(UINT id) { return LoadIconA(ProgramModule(), MAKEINTRESOURCEA(id)); }

inline HMENU ResourceMenu(UINT id) { return LoadMenuA(ProgramModule(), MAKEINTRESOURCEA(id)); }

}  // namespace vok

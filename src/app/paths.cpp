#include "app/paths.h"

#include <windows.h>

namespace vok {

std::string ProgramPath() {
  // The call cannot be asked for the length: it cuts the path and fills the buffer.
  for (DWORD room = MAX_PATH;; room *= 2) {
    std::string path(room, '\0');
    path.resize(GetModuleFileNameA(nullptr, path.data(), room));
    if (path.size() < room) return path;
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.substr(0, path.rfind('\\') + 1);
}

}  // namespace vok

#include "app/paths.h"

#include <windows.h>

#include "driver/text.h"
#include "platform/names.h"

namespace vok {
namespace {

std::wstring WideProgramPath() {
  // The call cannot be asked for the length: it cuts the path and fills the buffer.
  for (DWORD room = MAX_PATH;; room *= 2) {
    std::wstring path(room, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), room));
    if (path.size() < room) return path;
  }
}

}  // namespace

std::string ProgramPath() { return InCodePage(WideProgramPath()).name; }

bool ProgramPathIsWhole() { return InCodePage(WideProgramPath()).whole; }

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.substr(0, path.size() - LastPart(path).size());
}

std::string BeyondTheCodePage(const char* what, const std::string& name, const char* holder) {
  return Format("Cannot %s \"%s\": %s holds a letter, shown as ?, that the code page %u cannot hold.", what,
                name.c_str(), holder, CodePage());
}

}  // namespace vok

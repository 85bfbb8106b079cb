// On Windows the text is in the ANSI code page, which Wine takes from the locale.
#include "driver/system_encoding.h"

#include <windows.h>

namespace vok {

bool SystemTextIsIn(Encoding encoding) {
  switch (encoding) {
    case Encoding::kAscii:
      return true;
    case Encoding::kUtf8:
      return GetACP() == CP_UTF8;
    case Encoding::kCodePage932:
      return GetACP() == 932;
  }
  return false;
}

}  // namespace vok

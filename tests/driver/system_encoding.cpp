// On Linux the screen reads all text as UTF-8.
#include "driver/system_encoding.h"

namespace vok {

bool SystemTextIsIn(Encoding encoding) { return encoding != Encoding::kCodePage932; }

}  // namespace vok

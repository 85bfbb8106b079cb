// Linux is no version of Windows.
#include "platform/system_version.h"

namespace vok {

SystemVersion QuerySystemVersion() { return {}; }

}  // namespace vok

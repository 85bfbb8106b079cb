// The terminal in the place of the window: the driver's screen is the standard error.
#pragma once

#include "driver/one_number.h"

namespace vok {

/// What the one-number mode asked for through `RequestExit`.
inline int gRequestedExitCode = kExitDone;

}  // namespace vok

// The machine's power supply.
#pragma once

namespace vok {

/// Whether the power status can be read and says that the mains line is not online.
bool IsOnBattery();

}  // namespace vok

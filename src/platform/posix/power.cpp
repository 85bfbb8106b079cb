// The power status of Linux.
#include "platform/power.h"

#include "platform/posix/power_supplies.h"

namespace vok {

bool IsOnBattery() { return SuppliesShowBatteryPower("/sys/class/power_supply"); }

}  // namespace vok

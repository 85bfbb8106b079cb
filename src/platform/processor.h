// What the identification of the processor needs from the operating system.
#pragma once

#include <cstdint>
#include <optional>

namespace vok {

/// Calls `instruction` and says whether it completed. A fault ends only that call.
bool runs_without_fault(void (*instruction)());

/// The system's high-resolution counter, where it has one.
std::optional<std::int64_t> performance_counter();
std::int64_t performance_ticks_per_second();

}  // namespace vok

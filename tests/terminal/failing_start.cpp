// Fails the program's n-th allocation, counted from 0, where the environment says VOK_FAILING_ALLOCATION=n.
// When the program ends without having reached it, the screen's last line says so.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "support/failing_allocation.h"

namespace vok::test {
namespace {

struct FailingStart {
  FailingStart() {
    if (const char* n = std::getenv("VOK_FAILING_ALLOCATION")) failure.emplace(std::atoll(n));
  }
  ~FailingStart() {
    constexpr std::string_view kNotReached = "The allocation was not reached.\n";
    if (failure && !failure->stop()) {
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kNotReached.data(), kNotReached.size());
    }
  }

  std::optional<FailingAllocation> failure;
};

const FailingStart start;

}  // namespace
}  // namespace vok::test

// Faults arrive as signals; the high-resolution counter is the monotonic clock.
#include "platform/processor.h"

#include <setjmp.h>
#include <signal.h>
#include <time.h>

#include <array>

namespace vok {
namespace {

// Shared with the signal handler, so two threads must not probe at once.
sigjmp_buf before_instruction;

// Jumps out instead of returning, since a return would run the faulting instruction again.
[[noreturn]] void abandon_instruction(int) { siglongjmp(before_instruction, 1); }

bool completes(void (*instruction)()) {
  // Gives 0 when set and 1 after a fault's jump. Saving the signal mask lets the jump unblock the
  // signal, so a later probe can catch it again.
  if (sigsetjmp(before_instruction, 1) != 0) return false;
  instruction();
  return true;
}

}  // namespace

bool runs_without_fault(void (*instruction)()) {
  constexpr std::array kFaults = {SIGILL, SIGSEGV, SIGBUS, SIGFPE};
  struct sigaction handler = {};
  handler.sa_handler = abandon_instruction;
  std::array<struct sigaction, kFaults.size()> previous;

  for (std::size_t i = 0; i < kFaults.size(); ++i) sigaction(kFaults[i], &handler, &previous[i]);
  const bool completed = completes(instruction);
  for (std::size_t i = 0; i < kFaults.size(); ++i) sigaction(kFaults[i], &previous[i], nullptr);
  return completed;
}

std::optional<std::int64_t> performance_counter() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return std::nullopt;
  // For example, 2 s and 5 ns give 2,000,000,005 ticks.
  return now.tv_sec * performance_ticks_per_second() + now.tv_nsec;
}

std::int64_t performance_ticks_per_second() { return 1'000'000'000; }

}  // namespace vok

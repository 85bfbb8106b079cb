// Faults arrive as structured exceptions; the high-resolution counter is the performance counter.
#include "platform/processor.h"

#include <windows.h>

namespace vok {
namespace {

CONTEXT before_instruction;
DWORD probing_thread;
volatile bool faulted;

// This compiler has no __try, so the handler itself puts the thread back to where it was before the call.
LONG CALLBACK abandon_instruction(EXCEPTION_POINTERS* exception) {
  if (GetCurrentThreadId() != probing_thread) return EXCEPTION_CONTINUE_SEARCH;
  faulted = true;
  *exception->ContextRecord = before_instruction;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool runs_without_fault(void (*instruction)()) {
  probing_thread = GetCurrentThreadId();
  faulted = false;
  void* volatile handler = AddVectoredExceptionHandler(1, abandon_instruction);
  RtlCaptureContext(&before_instruction);
  if (!faulted) instruction();
  RemoveVectoredExceptionHandler(handler);
  return !faulted;
}

std::optional<std::int64_t> performance_counter() {
  LARGE_INTEGER now;
  if (!QueryPerformanceCounter(&now)) return std::nullopt;
  return now.QuadPart;
}

std::int64_t performance_ticks_per_second() {
  LARGE_INTEGER frequency;
  return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}

}  // namespace vok

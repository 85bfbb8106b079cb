#include "framework/thread.h"

#include <process.h>
#include <windows.h>

namespace vok {
namespace {

unsigned __stdcall ThreadEntry(void* procedure) {
  // Windows starts a thread with the x87 unit rounding to 53 bits, but `long double` needs all 64.
  asm volatile("fninit");
  return reinterpret_cast<ThreadProcedure>(procedure)(nullptr);
}

}  // namespace

bool BeginThread(ThreadProcedure procedure) {
  const auto thread =
      _beginthreadex(nullptr, 0, &ThreadEntry, reinterpret_cast<void*>(procedure), 0, nullptr);
  if (thread) CloseHandle(reinterpret_cast<HANDLE>(thread));
  return thread != 0;
}

}  // namespace vok

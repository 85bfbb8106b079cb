// How much processor time the calling thread gets, and where.
#pragma once

namespace vok {

enum class PriorityClass { kIdle, kNormal };

/// A thread's priority within its process's class. The values are those of Windows.
enum class ThreadPriority {
  kIdle = -15,
  kLowest = -2,
  kBelowNormal = -1,
  kNormal = 0,
  kAboveNormal = 1,
  kHighest = 2,
};

/// Sets the class of the process and the priority of the calling thread, as far as the system allows.
void SetSchedulingPriority(PriorityClass process, ThreadPriority thread);

/// Keeps the calling thread on one processor (0 to 31), if there is one of that number.
void PinThreadToProcessor(int processor);

/// Designates a thread from any thread: a HANDLE on Windows. Null on Linux, where nothing needs one.
using ThreadHandle = void*;
ThreadHandle OpenCurrentThread();
/// Accepts null.
void CloseThreadHandle(ThreadHandle thread);

}  // namespace vok

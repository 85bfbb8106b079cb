// Starts a thread that runs by itself to its end.
#pragma once

namespace vok {

using ThreadProcedure = unsigned (*)(void*);

/// Calls `procedure` with a null argument on a new thread of normal priority. False when there is no thread.
bool BeginThread(ThreadProcedure procedure);

}  // namespace vok

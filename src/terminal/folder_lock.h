// One process for each folder and instance.
#pragma once

namespace vok {

enum class FolderLock { kTaken, kHeldByAnother, kUnavailable };

/// Locks the current folder for one instance, or for `kNoInstance`, until the process ends, however it ends.
FolderLock LockFolder(int instance);

}  // namespace vok

// Which operating system this is. The tests link their own version to stand on another.
#pragma once

namespace vok {

struct SystemVersion {
  enum Family { kOther, kWindows9x, kWindowsNT };
  Family family = kOther;  ///< also when the query fails
  int major = 0;
};

SystemVersion QuerySystemVersion();

}  // namespace vok

#include "framework/resources.h"

namespace vok {

std::string ResourceString(UINT id) {
  constexpr int kLongestString = 4097;  // The resource compiler's limit.
  char text[kLongestString + 1];
  return std::string(text, LoadStringA(ProgramModule(), id, text, sizeof text));
}

}  // namespace vok

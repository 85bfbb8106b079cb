// The two kinds of transform.
#pragma once

namespace vok::sse2 {

enum class Sign {
  minus,  ///< for c < 0 and for zero padding: a cyclic product, by a real transform
  plus,   ///< for c > 0: a negacyclic product, by a complex transform of half the length
};

}  // namespace vok::sse2

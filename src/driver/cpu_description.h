// The processor in words.
#pragma once

#include <string>

namespace vok {

/// Lines with the name, the clock speed (measured afresh), the features and the cache sizes.
std::string DescribeCpu();

}  // namespace vok

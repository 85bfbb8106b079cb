// Names for the processors that are too old to report their own.
#pragma once

#include <optional>
#include <string_view>

namespace vok {

struct cpu_signature {
  int stepping, model, family, type, brand_index;
};

std::string_view cpu_intel_name(const cpu_signature& signature, int l2_cache_kb);

/// Nothing where the name that the processor reported should stand.
std::optional<std::string_view> cpu_amd_name(const cpu_signature& signature, bool mobile,
                                             bool multiprocessor);

}  // namespace vok

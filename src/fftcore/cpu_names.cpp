/*
 * Picks a fixed processor name from the signature, helped by the cache size for Intel and by the
 * mobile and multiprocessor marks for AMD. Both public functions go by family first and hand
 * families 5 and 6 to helpers. What the Intel rules leave open ends in a table indexed by the
 * brand index, so there is always a result; the AMD side may give none, and its caller then keeps
 * the name it has. The results are views of string literals and stay valid for the whole run.
 */
#include "fftcore/cpu_names.h"

#include <iterator>

namespace vok {
namespace {

using name = std::string_view;

// The position is the brand index, 0 to 22, so inserting or removing an entry would shift the
// names after it. Entry 0 also answers for an index past the end.
constexpr name kIntelBrands[] = {
    "Unknown Intel CPU",
    "Intel(R) Celeron(R) processor",
    "Intel(R) Pentium(R) III processor",
    "Intel(R) Pentium(R) III Xeon(TM) processor",
    "Intel(R) Pentium(R) III processor",
    "",
    "Mobile Intel(R) Pentium(R) III Processor - M",
    "Mobile Intel(R) Celeron(R) processor",
    "Intel(R) Pentium(R) 4 processor",
    "Intel(R) Pentium(R) 4 processor",
    "Intel(R) Celeron(R) processor",
    "Intel(R) Xeon(TM) processor",
    "Intel(R) Xeon(TM) Processor MP",
    "",
    "Mobile Intel(R) Pentium(R) 4 Processor - M",
    "Mobile Intel(R) Celeron(R) processor",
    "",
    "Mobile Intel(R) processor",
    "Mobile Intel(R) Celeron(R) M processor",
    "Mobile Intel(R) Celeron(R) processor",
    "Intel(R) Celeron(R) processor",
    "Mobile Intel(R) processor",
    "Intel(R) Pentium(R) M processor",
};

name intel_family5_name(int type, int model) {
  if (type == 1)
    return model <= 3 ? "Intel Pentium OverDrive processor" : "Intel Pentium MMX OverDrive processor";
  return type == 0 && model >= 4 ? "Intel Pentium MMX processor" : "Intel Pentium processor";
}

// The size may be -1 for unknown. On model 5, 0 gives the Celeron, 1024 and above the Xeon, and
// 512 or -1 the joint name. Models not listed are left to the brand index.
std::optional<name> intel_family6_name(int type, int model, int l2_cache_kb) {
  const bool xeon = l2_cache_kb >= 1024;
  switch (model) {
    case 1:
      return "Intel Pentium Pro processor";
    case 3:
      return type == 0 ? "Intel Pentium II processor" : "Intel Pentium II OverDrive processor";
    case 5:
      if (l2_cache_kb == 0) return "Intel Celeron processor";
      return xeon ? "Intel Pentium II Xeon processor" : "Intel Pentium II or Pentium II Xeon processor";
    case 6:
      return "Intel Celeron processor";
    case 7:
      return xeon ? "Intel Pentium III Xeon processor" : "Intel Pentium III or Pentium III Xeon processor";
    default:
      return std::nullopt;
  }
}

std::optional<name> amd_family5_name(int model) {
  if (model <= 3) return "AMD K5 processor";
  if (model == 6 || model == 7) return "AMD K6 processor";
  if (model == 8) return "AMD K6-2 processor";
  if (model == 9) return "AMD K6-III processor";
  return std::nullopt;
}

name amd_family6_name(int model, bool mobile, bool multiprocessor) {
  if (model == 1 || model == 2 || model == 4) return "AMD Athlon processor";
  // The mobile tests come first, as the general ones below would claim models 6, 7 and 10 too. A
  // mobile model 8 is named by the multiprocessor mark alone.
  if (mobile && model == 6) return "Mobile AMD Athlon 4 processor";
  if (mobile && model == 7) return "Mobile AMD Duron processor";
  if (mobile && model == 10) return "Mobile AMD Athlon XP-M processor";
  if (model == 3 || model == 7) return "AMD Duron processor";
  if (model == 6 || model == 8 || model == 10) {
    return multiprocessor ? "AMD Athlon MP processor" : "AMD Athlon XP processor";
  }
  return "";
}

}  // namespace

name cpu_intel_name(const cpu_signature& signature, int l2_cache_kb) {
  // The names bind by position and must follow the order of the members in cpu_signature.
  const auto [stepping, model, family, type, brand_index] = signature;
  if (family == 4) return "Intel 486 processor";
  if (family == 5) return intel_family5_name(type, model);
  if (family == 6) {
    if (const auto known = intel_family6_name(type, model, l2_cache_kb)) return *known;
    // Has to precede the table, where index 3 is a Pentium III Xeon.
    if (model == 11 && stepping == 1 && brand_index == 3) return "Intel(R) Celeron(R) processor";
  }
  if (family == 15 && model == 1 && stepping == 3) {
    // For this one stepping, indices 11 and 14 override the table, whose entry 14 is a mobile
    // Pentium 4.
    if (brand_index == 11) return "Intel(R) Xeon(TM) processor MP";
    if (brand_index == 14) return "Intel(R) Xeon(TM) processor";
  }
  return kIntelBrands[brand_index < std::ssize(kIntelBrands) ? brand_index : 0];
}

std::optional<name> cpu_amd_name(const cpu_signature& signature, bool mobile, bool multiprocessor) {
  if (signature.family == 5) return amd_family5_name(signature.model);
  if (signature.family == 6) return amd_family6_name(signature.model, mobile, multiprocessor);
  if (signature.family == 15 && signature.model == 4) return "AMD Athlon 64 processor";
  if (signature.family == 15 && signature.model == 5) return "AMD Opteron processor";
  return std::nullopt;
}

}  // namespace vok

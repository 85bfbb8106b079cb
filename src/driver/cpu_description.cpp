/*
 * Builds the processor description from the values in `fftcore/cpu.h`, one line each for name,
 * speed, features and two cache levels. The speed is loaded before the text is formatted.
 */
#include "driver/cpu_description.h"

#include "driver/run_settings.h"
#include "driver/text.h"
#include "fftcore/cpu.h"

namespace vok {
namespace {

struct FeatureName {
  std::int32_t flag;
  const char* name;
};
constexpr FeatureName kListedFeatures[] = {
    {CPU_RDTSC, "RDTSC"}, {CPU_PREFETCH, "Prefetch"}, {CPU_3DNOW, "3DNow!"},
    {CPU_MMX, "MMX"},     {CPU_SSE, "SSE"},           {CPU_SSE2, "SSE2"},
};

std::string FeatureLine() {
  // Without flags the whole line is left out, not printed empty.
  if (cpu_flags == 0) return {};
  std::string line = "CPU features";
  const char* separator = ": ";
  for (const auto& [flag, name] : kListedFeatures) {
    if ((cpu_flags & flag) == 0) continue;
    line.append(separator).append(name);
    separator = ", ";
  }
  return line + '\n';
}

std::string CacheLine(int level, int kilobytes) {
  // A negative size means unknown, while 0 is printed as "0 KB".
  return Format("L%d cache size: ", level) + (kilobytes < 0 ? "unknown\n" : Format("%d KB\n", kilobytes));
}

}  // namespace

std::string DescribeCpu() {
  LoadCpuSpeed();
  return Format("%s\nCPU speed: %.2f MHz\n", cpu_brand.c_str(), cpu_speed_mhz) + FeatureLine() +
         CacheLine(1, cpu_l1_cache_kb) + CacheLine(2, cpu_l2_cache_kb);
}

}  // namespace vok

// What is known of the processor: the features and cache sizes that choose the FFT routines, its name and
// its clock speed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vok {

enum : std::int32_t {
  CPU_RDTSC = 0x01,
  CPU_CMOV = 0x02,
  CPU_PREFETCH = 0x04,  ///< prefetcht1 is usable
  CPU_SSE = 0x08,
  CPU_SSE2 = 0x10,
  CPU_MMX = 0x20,
  CPU_3DNOW = 0x40,  ///< prefetchw is usable
};

inline constexpr std::int32_t CPU_UNKNOWN = -1;
inline constexpr double CPU_ASSUMED_MHZ = 100;

inline std::int32_t cpu_flags;
inline std::string cpu_brand;  ///< at most 48 characters
inline double cpu_speed_mhz = CPU_ASSUMED_MHZ;
inline std::int32_t cpu_l1_cache_kb = CPU_UNKNOWN, cpu_l2_cache_kb = CPU_UNKNOWN;
inline std::int32_t cpu_l1_line_bytes = CPU_UNKNOWN, cpu_l2_line_bytes = CPU_UNKNOWN;
inline std::int32_t cpu_l1_assoc = CPU_UNKNOWN, cpu_l2_assoc = CPU_UNKNOWN;
/// Where a processor reports only one data TLB, it counts as the second.
inline std::int32_t cpu_l1_tlb_entries = CPU_UNKNOWN, cpu_l2_tlb_entries = CPU_UNKNOWN;

// The instructions

struct cpu_registers {
  std::uint32_t cpu_reg_eax, cpu_reg_ebx, cpu_reg_ecx, cpu_reg_edx;
};

bool cpu_has_cpuid();
cpu_registers cpu_cpuid(std::uint32_t leaf);
/// Executes one instruction of a feature: the operating system may not support what CPUID reports.
bool cpu_probe_feature(std::int32_t feature);
std::uint64_t cpu_read_tsc();
void fpu_reset();

// Identification

/// A processor, as the identification questions it. The default is the one that runs the program.
struct cpu_description {
  bool has_cpuid = cpu_has_cpuid();
  std::function<cpu_registers(std::uint32_t)> cpuid = cpu_cpuid;
  std::function<bool(std::int32_t)> probe_feature = cpu_probe_feature;
};

/// Sets the flags, the name and the cache and TLB sizes. The speed goes back to the assumed one.
void cpu_identify(const cpu_description& processor = {});

// Clock speed

bool cpu_has_perf_counter();
double cpu_read_perf_counter();
double cpu_read_perf_frequency();
/// The time of day in whole milliseconds.
double cpu_read_milliseconds();

/// The clocks that the speed is measured with.
struct cpu_clocks {
  std::function<std::uint64_t()> read_tsc = cpu_read_tsc;
  bool has_perf_counter = cpu_has_perf_counter();
  double perf_frequency = cpu_read_perf_frequency();
  std::function<double()> read_perf_counter = cpu_read_perf_counter;
  std::function<double()> read_milliseconds = cpu_read_milliseconds;
};

/// Sets `cpu_speed_mhz`. Busy-waits for a few milliseconds.
void cpu_measure_speed(const cpu_clocks& clocks = {});

}  // namespace vok

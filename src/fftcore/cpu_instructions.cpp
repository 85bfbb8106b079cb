// The instructions with which the running processor is questioned.
#include <cpuid.h>
#include <x86intrin.h>

#include "fftcore/cpu.h"
#include "platform/processor.h"

namespace vok {
namespace {

struct feature_probe {
  std::int32_t feature;
  void (*instruction)();
};

// The bodies without operands are basic asm, where a register takes one percent sign; those with
// clobber lists need two. The clobbers tell the compiler which registers a probe may spoil.
constexpr feature_probe kProbes[] = {
    {CPU_RDTSC,
     [] {
       asm volatile("rdtsc" ::: "eax", "edx");
     }},
    {CPU_CMOV,
     [] {
       asm volatile("cmovz %%edx, %%eax" ::: "eax");
     }},
    {CPU_PREFETCH, [] { asm volatile("prefetcht1 (%rsp)"); }},
    {CPU_SSE,
     [] {
       asm volatile("xorps %%xmm0, %%xmm0" ::: "xmm0");
     }},
    {CPU_SSE2,
     [] {
       asm volatile("addpd %%xmm0, %%xmm0" ::: "xmm0");
     }},
    {CPU_MMX,
     [] {
       asm volatile("paddb %%mm0, %%mm0" ::: "mm0");
     }},
    {CPU_3DNOW, [] { asm volatile("prefetchw (%rsp)"); }},
};

}  // namespace

bool cpu_has_cpuid() {
  // CPUID exists where a program can flip bit 21 of the flags. The old flags are restored before
  // the comparison.
  constexpr std::uint64_t kIdBit = 1 << 21;
  const std::uint64_t flags = __readeflags();
  __writeeflags(flags ^ kIdBit);
  const std::uint64_t toggled = __readeflags();
  __writeeflags(flags);
  return (flags ^ toggled) & kIdBit;
}

cpu_registers cpu_cpuid(std::uint32_t leaf) {
  cpu_registers r;
  __cpuid_count(leaf, 0, r.cpu_reg_eax, r.cpu_reg_ebx, r.cpu_reg_ecx, r.cpu_reg_edx);
  return r;
}

// A feature without an entry in kProbes counts as usable, since nothing then clears the result.
// The reset empties the x87 registers, so a caller must not hold values there.
bool cpu_probe_feature(std::int32_t feature) {
  bool completed = true;
  for (const feature_probe& probe : kProbes) {
    if (probe.feature == feature) completed = runs_without_fault(probe.instruction);
  }
  // The MMX instruction leaves the x87 registers marked as in use.
  fpu_reset();
  return completed;
}

std::uint64_t cpu_read_tsc() { return __rdtsc(); }

void fpu_reset() { asm volatile("fninit" ::: "memory"); }

}  // namespace vok

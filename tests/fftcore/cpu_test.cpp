/*
 * Runs the processor identification and the speed measurement against made-up inputs, and once
 * against the processor the tests run on. A table of CPUID leaves is built by chained calls and
 * handed to cpu_identify together with a probe that says which features fault. Results come back
 * in globals such as cpu_brand, cpu_flags and the cache sizes, so a check has to follow its own
 * identify call. The speed tests replace the cycle counter and the clocks with lambdas, which
 * makes the expected speed exact.
 */
#include "fftcore/cpu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/processor.h"

namespace vok {
namespace {

using testing::ElementsAre;

// Masking a leaf with this bit gives the base leaf of its range, 0 or 0x80000000, whose EAX holds
// the highest leaf that exists there.
constexpr std::uint32_t kExtended = 0x80000000;
constexpr std::uint32_t kMmxToSse2 = 1 << 4 | 1 << 15 | 1 << 23 | 1 << 25 | 1 << 26;

/// A made-up processor. A leaf beyond its range answers with rubbish, as real ones do.
struct Processor {
  Processor(const char* vendor, std::uint32_t signature, std::uint32_t brand_index = 0) {
    // CPUID spells the vendor in the order EBX, EDX, ECX. The string must have at least 12
    // characters.
    std::memcpy(&leaves[0].cpu_reg_ebx, vendor, 4);
    std::memcpy(&leaves[0].cpu_reg_edx, vendor + 4, 4);
    std::memcpy(&leaves[0].cpu_reg_ecx, vendor + 8, 4);
    // The highest extended leaf starts at 0, so extended leaves answer with rubbish until with()
    // adds one.
    leaves[kExtended] = {};
    with(1, {signature, brand_index, 0, kMmxToSse2});
  }

  Processor& with(std::uint32_t leaf, cpu_registers registers) {
    leaves[leaf] = registers;
    // Adding a leaf brings the lower ones of its range into existence too: with(kExtended + 7,
    // ...) alone makes leaves 0x80000001 to 0x80000006 answer with zeros.
    std::uint32_t& highest = leaves[leaf & kExtended].cpu_reg_eax;
    highest = std::max(highest, leaf);
    return *this;
  }

  // Spreads the name over leaves 0x80000002 to 0x80000004, 16 bytes in each. A shorter name is
  // filled up with NUL bytes, so that each copy has its full 16 bytes to read.
  Processor& named(std::string brand) {
    brand.resize(48);
    for (int i = 0; i < 3; ++i) {
      cpu_registers registers;
      std::memcpy(&registers, &brand[16 * i], 16);
      with(kExtended + 2 + i, registers);
    }
    return *this;
  }

  void identify(std::int32_t faulting_features = 0) {
    const auto cpuid = [&](std::uint32_t leaf) {
      const bool exists = leaf == kExtended || leaf <= leaves[leaf & kExtended].cpu_reg_eax;
      // The rubbish has every EDX bit set, so reading a feature leaf without checking the highest
      // leaf would turn all its features on. A leaf in range that was not given is created here
      // with zeros.
      return exists ? leaves[leaf] : cpu_registers{0x42424242, 0x42424242, 0x42424242, ~0u};
    };
    cpu_identify({true, cpuid, [=](std::int32_t feature) { return !(feature & faulting_features); }});
  }

  std::map<std::uint32_t, cpu_registers> leaves;
};

Processor intel(std::uint32_t signature, int brand_index = 0) {
  return Processor("GenuineIntel", signature, brand_index);
}
Processor amd(std::uint32_t signature) { return {"AuthenticAMD", signature}; }

std::vector<int> sizes() {
  return {cpu_l1_cache_kb, cpu_l1_line_bytes, cpu_l1_tlb_entries,
          cpu_l2_cache_kb, cpu_l2_line_bytes, cpu_l2_tlb_entries};
}

TEST(Cpu, NamesOldAndNewProcessors) {
  const cpu_registers mobile = {0, 0, 0, 7}, multiprocessor = {0, 0, 0, 1 << 19};
  // From the lowest hex digit up, a signature holds stepping, model, family and type: 0x1541 is
  // stepping 1, model 4, family 5, type 1. Where signatures are equal, as in the two rows of
  // 0x650, the brand index, the leaf 2 descriptors or the extended leaves decide the name.
  std::pair<Processor, const char*> cases[] = {
      {intel(0x480), "Intel 486 processor"},
      {intel(0x521), "Intel Pentium processor"},
      {intel(0x2551), "Intel Pentium processor"},
      {intel(0x543), "Intel Pentium MMX processor"},
      {intel(0x1531), "Intel Pentium OverDrive processor"},
      {intel(0x1541), "Intel Pentium MMX OverDrive processor"},
      {intel(0x611), "Intel Pentium Pro processor"},
      {intel(0x633), "Intel Pentium II processor"},
      {intel(0x1632), "Intel Pentium II OverDrive processor"},
      {intel(0x650).with(2, {1, 0, 0, 0x40}), "Intel Celeron processor"},
      {intel(0x650), "Intel Pentium II or Pentium II Xeon processor"},
      {intel(0x652).with(2, {1, 0, 0, 0x45}), "Intel Pentium II Xeon processor"},
      {intel(0x660), "Intel Celeron processor"},
      {intel(0x672), "Intel Pentium III or Pentium III Xeon processor"},
      {intel(0x672).with(2, {1, 0, 0, 0x44}), "Intel Pentium III Xeon processor"},
      {intel(0x6B1, 3), "Intel(R) Celeron(R) processor"},
      {intel(0x6B4, 3), "Intel(R) Pentium(R) III Xeon(TM) processor"},
      {intel(0xF13, 11), "Intel(R) Xeon(TM) processor MP"},
      {intel(0xF13, 14), "Intel(R) Xeon(TM) processor"},
      {intel(0xF23, 14), "Mobile Intel(R) Pentium(R) 4 Processor - M"},
      {intel(0xF29, 5), ""},
      {intel(0x695, 22), "Intel(R) Pentium(R) M processor"},
      {intel(0x695, 23), "Unknown Intel CPU"},
      {intel(0xF29, 9).named("      Its own name"), "Its own name"},
      {amd(0x4F4).named("Its own name"), "AMD Am486 or Am5x86 processor"},
      {amd(0x520), "AMD K5 processor"},
      {amd(0x560), "AMD K6 processor"},
      {amd(0x580), "AMD K6-2 processor"},
      {amd(0x590), "AMD K6-III processor"},
      {amd(0x610), "AMD Athlon processor"},
      {amd(0x630), "AMD Duron processor"},
      {amd(0x670), "AMD Duron processor"},
      {amd(0x660).with(kExtended + 7, mobile), "Mobile AMD Athlon 4 processor"},
      {amd(0x670).with(kExtended + 7, mobile), "Mobile AMD Duron processor"},
      {amd(0x6A0), "AMD Athlon XP processor"},
      {amd(0x5D0).named("Unknown chip"), "Unknown chip"},
      {amd(0x690).named("Unknown chip"), "Unknown AMD CPU"},
      {amd(0x680).named("Unknown chip"), "AMD Athlon XP processor"},
      {amd(0x660).with(kExtended + 1, multiprocessor), "AMD Athlon MP processor"},
      {amd(0x6A0).with(kExtended + 7, mobile), "Mobile AMD Athlon XP-M processor"},
      {amd(0xF40), "AMD Athlon 64 processor"},
      {amd(0xF51), "AMD Opteron processor"},
      {amd(0xF60), "Unknown AMD CPU"},
      {Processor("CentaurHauls", 0x670), "Unknown VIA/CYRIX CPU"},
      {Processor("SomebodyElse", 0x500), "Unrecognized CPU vendor: SomebodyElse"},
  };
  for (auto& [processor, name] : cases) {
    processor.identify();
    EXPECT_EQ(cpu_brand, name);
  }
}

TEST(Cpu, DecodesEachVendorsCacheSizes) {
  // A later descriptor wins, a register with its top bit set is ignored, and family 15 keeps its cache.
  intel(0xF29).with(2, {0x665B7901, 0x80000045, 0, 0x003C4000}).identify();
  EXPECT_THAT(sizes(), ElementsAre(8, 64, -1, 256, 128, 64));
  EXPECT_EQ(cpu_l2_assoc, 4);

  // The TLB entries are in bits 16 to 23 of EBX, 0x20 = 32. ECX has the size in its top byte and
  // the line in its lowest, both 0x40 = 64. In leaf 6 this processor reports an L2 cache of 1 KB,
  // and 64 is expected in its place.
  const cpu_registers level1 = {0, 0x04200000, 0x40020140, 0};
  amd(0x630).with(kExtended + 5, level1).with(kExtended + 6, {0, 0x41000000, 0x00018140, 0}).identify();
  EXPECT_THAT(sizes(), ElementsAre(64, 64, 32, 64, 64, 256));

  // This vendor's L2 size is the top byte alone, 0x40 = 64 KB, where the AMD layout would read
  // 0x4004. The 32 TLB entries of leaf 5 are expected as those of the L2, and the L1 count stays
  // unknown at -1.
  Processor("CentaurHauls", 0x670)
      .with(kExtended + 5, level1)
      .with(kExtended + 6, {0, 0, 0x40040120, 0})
      .identify();
  EXPECT_THAT(sizes(), ElementsAre(64, 64, -1, 64, 32, 32));

  // The sizes of the previous call are still in the globals, so this also shows that they are
  // reset.
  cpu_identify({.has_cpuid = false});
  EXPECT_THAT(sizes(), testing::Each(-1));
  EXPECT_EQ(cpu_flags, 0);
  EXPECT_EQ(cpu_brand, "CPUID not supported - 486 CPU assumed");
}

TEST(Cpu, TrustsAFeatureOnlyIfItsInstructionRuns) {
  const cpu_registers amd_extensions = {0, 0, 0, 1u << 31 | 1 << 22};
  // The AMD bit for 3DNow! is set here as well, but must not count for an Intel processor.
  intel(0xF29).with(kExtended + 1, amd_extensions).identify(CPU_SSE | CPU_SSE2);
  EXPECT_EQ(cpu_flags, CPU_RDTSC | CPU_CMOV | CPU_MMX | CPU_PREFETCH);

  // The second with(1, ...) replaces the leaf from the constructor, leaving MMX as its only
  // feature bit.
  amd(0).with(1, {0x640, 0, 0, 1 << 23}).with(kExtended + 1, amd_extensions).identify();
  EXPECT_EQ(cpu_flags, CPU_MMX | CPU_PREFETCH | CPU_3DNOW);

  EXPECT_FALSE(runs_without_fault([] { asm volatile("ud2"); }));
}

TEST(Cpu, FindsWhatEvery64BitProcessorHasAndLeavesTheX87UnitUsable) {
  cpu_identify();
  EXPECT_EQ(cpu_flags & ~CPU_3DNOW, CPU_RDTSC | CPU_CMOV | CPU_MMX | CPU_PREFETCH | CPU_SSE | CPU_SSE2);
  // MMX instructions share the x87 registers, and a probe that left them marked as in use would
  // turn this sum into a NaN. The term 2^-63 is the last bit of a 64-bit mantissa, so a unit set
  // to double precision would give 0. volatile keeps the sum from being worked out in advance.
  volatile long double one = 1;
  EXPECT_EQ(one + 0x1p-63L - one, 0x1p-63L);

  for (const bool fine : {true, false}) {
    cpu_measure_speed({.has_perf_counter = fine});
    EXPECT_GT(cpu_speed_mhz, 0);
  }
}

/// The speed measured when round r counts cycles[r], with a reference clock that advances by `step`.
double measured_mhz(const std::vector<std::uint64_t>& cycles, bool fine, double step) {
  std::size_t readings = 0;
  double now = 0;
  const auto tsc = [&] {
    // A round reads the counter twice, first getting 0 and then cycles[r], so their difference is
    // cycles[r]. A round beyond the list makes at() throw.
    const std::size_t reading = readings++;
    return reading % 2 ? cycles.at(reading / 2) : 0;
  };
  const auto clock = [&] { return now += step; };
  cpu_measure_speed({tsc, fine, 1e6, clock, clock});
  return cpu_speed_mhz;
}

TEST(Cpu, MeasuresItsSpeedUntilThreeRoundsAgree) {
  cpu_flags = CPU_RDTSC;
  // Each round lasts 1000 microseconds of the fine clock, so the mean of 2000566.67 cycles gives
  // 2000.5667 MHz.
  EXPECT_NEAR(measured_mhz({2000200, 2000500, 2001000}, true, 250), 2000.5667, 1e-3);
  // 2000, 2000 and 2003 MHz do not agree, nor do 2000, 2003 and 2003, so the fifth round settles
  // it.
  EXPECT_NEAR(measured_mhz({2000000, 2000000, 2003000, 2003000, 2003000}, true, 250), 2003, 1e-3);
  EXPECT_NEAR(measured_mhz({54925493, 54925493, 54925493}, false, 60), 1000, 1e-3);

  std::vector<std::uint64_t> rising;
  for (int round = 1; round <= 20; ++round) rising.push_back(round * 11'000'000);
  // These rounds never agree. The fine clock gives up after 20 and averages rounds 18 to 20, the
  // coarse one after 10 and averages rounds 8 to 10, hence the factors 19 and 9.
  EXPECT_NEAR(measured_mhz(rising, true, 250), 19 * 11'000, 1e-3);
  EXPECT_NEAR(measured_mhz(rising, false, 110), 9 * 100, 1e-3);

  cpu_flags = 0;
  // Without RDTSC the answer is a fixed 100, and the empty list shows that no round is completed.
  EXPECT_EQ(measured_mhz({}, true, 250), 100);
}

}  // namespace
}  // namespace vok

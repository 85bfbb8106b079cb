// Decodes the answers of CPUID into features, a name, and cache and TLB sizes.
#include <initializer_list>

#include "fftcore/cpu.h"
#include "fftcore/cpu_names.h"

namespace vok {
namespace {

// Enumerators without a value count up from the one before, so their order matters: the extended
// features are at 0x80000001, the three name leaves at 0x80000002 to 0x80000004, the power leaf at
// 0x80000007. kExtendedLeaves also serves read_leaf as a mask.
enum : std::uint32_t {
  kVendorLeaf = 0,
  kFeatureLeaf = 1,
  kDescriptorLeaf = 2,
  kExtendedLeaves = 0x80000000,
  kExtendedFeatureLeaf,
  kFirstBrandLeaf,
  kLastBrandLeaf = kFirstBrandLeaf + 2,
  kLevel1Leaf,
  kLevel2Leaf,
  kPowerLeaf,
};

// Takes the field from bit low to bit high, both included. For bits 16 to 23 the mask is (2u << 7)
// - 1 = 0xFF; starting from 2u keeps the shift below 32 even for a full word.
constexpr int bits(std::uint32_t word, int low, int high) { return word >> low & ((2u << (high - low)) - 1); }
constexpr bool bit(std::uint32_t word, int position) { return word >> position & 1; }

// Relies on the little-endian order of x86, where the lowest byte of a register is its first
// character. The length is explicit, so zero bytes stay in the string.
std::string text_of(std::initializer_list<std::uint32_t> words) {
  return {reinterpret_cast<const char*>(words.begin()), words.size() * sizeof(std::uint32_t)};
}

/// The leaf's registers, if the processor has it. The first leaf of each range tells where the range ends.
std::optional<cpu_registers> read_leaf(const cpu_description& processor, std::uint32_t leaf) {
  // The mask leaves 0 or 0x80000000, whose eax holds the highest leaf of that range. The test
  // matters because an Intel processor answers a leaf beyond its range with the data of another.
  if (processor.cpuid(leaf & kExtendedLeaves).cpu_reg_eax < leaf) return std::nullopt;
  return processor.cpuid(leaf);
}

// Zeros read as no features, no descriptors and family 0, so callers need no separate path for an
// absent leaf.
cpu_registers leaf_or_zeros(const cpu_description& processor, std::uint32_t leaf) {
  return read_leaf(processor, leaf).value_or(cpu_registers{});
}

void confirm_feature(const cpu_description& processor, bool reported, std::int32_t feature) {
  // The order of the tests ensures that an instruction is executed only if CPUID reports it and
  // its flag is not yet set.
  if (reported && !(cpu_flags & feature) && processor.probe_feature(feature)) cpu_flags |= feature;
}

cpu_signature read_features(const cpu_description& processor) {
  const auto [eax, ebx, ecx, edx] = leaf_or_zeros(processor, kFeatureLeaf);
  confirm_feature(processor, bit(edx, 4), CPU_RDTSC);
  confirm_feature(processor, bit(edx, 15), CPU_CMOV);
  confirm_feature(processor, bit(edx, 23), CPU_MMX);
  // SSE brings the prefetcht instructions with it, yet each flag has its own probe: a prefetch
  // also works where the operating system has not enabled the xmm registers.
  confirm_feature(processor, bit(edx, 25), CPU_PREFETCH);
  confirm_feature(processor, bit(edx, 25), CPU_SSE);
  confirm_feature(processor, bit(edx, 26), CPU_SSE2);
  return {.stepping = bits(eax, 0, 3),
          .model = bits(eax, 4, 7),
          .family = bits(eax, 8, 11),
          .type = bits(eax, 12, 13),
          .brand_index = bits(ebx, 0, 7)};
}

std::string read_brand(const cpu_description& processor) {
  // The last name leaf answers for all three, since read_leaf compares with the end of the range.
  if (!read_leaf(processor, kLastBrandLeaf)) return "";
  std::string brand;
  for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
    const auto [eax, ebx, ecx, edx] = processor.cpuid(leaf);
    brand += text_of({eax, ebx, ecx, edx});
  }
  brand = brand.substr(0, brand.find('\0'));
  // For a name of nothing but blanks, find_first_not_of gives npos and erase removes everything,
  // so it counts as no name.
  return brand.erase(0, brand.find_first_not_of(' '));
}

struct cache_descriptor {
  int code, level, kb, line_bytes, ways;
};
constexpr cache_descriptor kCacheDescriptors[] = {
    {0x0A, 1, 8, 32, 2},    {0x0C, 1, 16, 32, 4},   {0x2C, 1, 32, 64, 8},   {0x60, 1, 16, 64, 8},
    {0x66, 1, 8, 64, 4},    {0x67, 1, 16, 64, 4},   {0x68, 1, 32, 64, 4},   {0x39, 2, 128, 128, 4},
    {0x3B, 2, 128, 128, 2}, {0x3C, 2, 256, 128, 4}, {0x41, 2, 128, 32, 4},  {0x42, 2, 256, 32, 4},
    {0x43, 2, 512, 32, 4},  {0x44, 2, 1024, 32, 4}, {0x45, 2, 2048, 32, 4}, {0x78, 2, 1024, 64, 4},
    {0x79, 2, 128, 128, 8}, {0x7A, 2, 256, 128, 8}, {0x7B, 2, 512, 128, 8}, {0x7C, 2, 1024, 128, 8},
    {0x7D, 2, 2048, 64, 8}, {0x7F, 2, 512, 64, 2},  {0x82, 2, 256, 32, 8},  {0x83, 2, 512, 32, 8},
    {0x84, 2, 1024, 32, 8}, {0x85, 2, 2048, 32, 8}, {0x86, 2, 512, 64, 4},  {0x87, 2, 1024, 64, 8},
};

struct tlb_descriptor {
  int code, entries;
};
constexpr tlb_descriptor kTlbDescriptors[] = {{0x03, 64}, {0x5B, 64}, {0x5C, 128}, {0x5D, 256}, {0xB3, 128}};

// Writes straight to the global cells. Code 0x43, for example, sets the second level to 512 KB
// with 32-byte lines and 4 ways. A zero byte matches nothing here, so unused bytes need no test.
void apply_descriptor(int code, int family) {
  for (const cache_descriptor& cache : kCacheDescriptors) {
    if (cache.code != code) continue;
    (cache.level == 1 ? cpu_l1_cache_kb : cpu_l2_cache_kb) = cache.kb;
    (cache.level == 1 ? cpu_l1_line_bytes : cpu_l2_line_bytes) = cache.line_bytes;
    (cache.level == 1 ? cpu_l1_assoc : cpu_l2_assoc) = cache.ways;
  }
  for (const tlb_descriptor& tlb : kTlbDescriptors) {
    if (tlb.code == code) cpu_l2_tlb_entries = tlb.entries;
  }
  // In family 15 the same code speaks of the third level.
  constexpr int kNoLevel2Cache = 0x40;
  // A known 0 differs from CPU_UNKNOWN: cpu_intel_name takes it as the mark of a Celeron in family
  // 6, model 5.
  if (code == kNoLevel2Cache && family != 15) cpu_l2_cache_kb = 0;
}

// The sizes are read before the name is chosen, because cpu_intel_name tells some models apart by
// the size of the second level.
void identify_intel(const cpu_description& processor, const cpu_signature& signature) {
  const auto [eax, ebx, ecx, edx] = leaf_or_zeros(processor, kDescriptorLeaf);
  // The lowest byte is a repeat count, not a descriptor.
  if (bits(eax, 0, 7) != 0) {
    for (const std::uint32_t descriptors : {eax & ~0xFFu, ebx, ecx, edx}) {
      // A set top bit means that the register holds no valid descriptors.
      if (bit(descriptors, 31)) continue;
      for (int low = 24; low >= 0; low -= 8)
        apply_descriptor(bits(descriptors, low, low + 7), signature.family);
    }
  }
  if (cpu_brand.empty()) cpu_brand = cpu_intel_name(signature, cpu_l2_cache_kb);
}

// AMD and Centaur share this layout. The caller passes the cell for the TLB, as AMD reports two
// levels and Centaur one.
void read_level1_sizes(const cpu_description& processor, std::int32_t& tlb_entries) {
  if (const auto level1 = read_leaf(processor, kLevel1Leaf)) {
    tlb_entries = bits(level1->cpu_reg_ebx, 16, 23);
    cpu_l1_cache_kb = bits(level1->cpu_reg_ecx, 24, 31);
    cpu_l1_line_bytes = bits(level1->cpu_reg_ecx, 0, 7);
  }
}

void identify_amd(const cpu_description& processor, const cpu_signature& signature) {
  const std::uint32_t features = leaf_or_zeros(processor, kExtendedFeatureLeaf).cpu_reg_edx;
  const bool mobile = bits(leaf_or_zeros(processor, kPowerLeaf).cpu_reg_edx, 0, 2) == 0b111;
  const bool multiprocessor = bit(features, 19);

  // Replaces even a reported name. The next test then finds this one acceptable and leaves it.
  if (signature.family == 4) cpu_brand = "AMD Am486 or Am5x86 processor";
  if (cpu_brand.empty() || cpu_brand.find("Unknown") != std::string::npos) {
    // Without a result the name stays as it is, even one that contains "Unknown".
    if (const auto name = cpu_amd_name(signature, mobile, multiprocessor)) cpu_brand = *name;
  }
  if (cpu_brand.empty()) cpu_brand = "Unknown AMD CPU";

  // Lets a processor without SSE gain the prefetch flag; if read_features has already set it, no
  // second probe runs.
  confirm_feature(processor, bit(features, 22), CPU_PREFETCH);
  confirm_feature(processor, bit(features, 31), CPU_3DNOW);

  read_level1_sizes(processor, cpu_l1_tlb_entries);
  if (const auto level2 = read_leaf(processor, kLevel2Leaf)) {
    cpu_l2_tlb_entries = bits(level2->cpu_reg_ebx, 16, 27);
    cpu_l2_cache_kb = bits(level2->cpu_reg_ecx, 16, 31);
    if (cpu_l2_cache_kb == 1) cpu_l2_cache_kb = 64;  // Some Durons misreport their cache.
    cpu_l2_line_bytes = bits(level2->cpu_reg_ecx, 0, 7);
  }
}

void identify_centaur(const cpu_description& processor) {
  read_level1_sizes(processor, cpu_l2_tlb_entries);
  if (const auto level2 = read_leaf(processor, kLevel2Leaf)) {
    // The size is in the top 8 bits here, while AMD uses the top 16.
    cpu_l2_cache_kb = bits(level2->cpu_reg_ecx, 24, 31);
    cpu_l2_line_bytes = bits(level2->cpu_reg_ecx, 0, 7);
  }
  if (cpu_brand.empty()) cpu_brand = "Unknown VIA/CYRIX CPU";
}

}  // namespace

// Must run before cpu_measure_speed, which depends on the flags set here and whose result this
// call discards.
void cpu_identify(const cpu_description& processor) {
  // confirm_feature skips a flag that is already set, so one left from an earlier call would
  // survive without a probe.
  cpu_flags = 0;
  cpu_speed_mhz = CPU_ASSUMED_MHZ;
  cpu_l1_cache_kb = cpu_l1_line_bytes = cpu_l1_tlb_entries = CPU_UNKNOWN;
  cpu_l2_cache_kb = cpu_l2_line_bytes = cpu_l2_tlb_entries = CPU_UNKNOWN;
  if (!processor.has_cpuid) {
    cpu_brand = "CPUID not supported - 486 CPU assumed";
    return;
  }

  const auto [eax, ebx, ecx, edx] = processor.cpuid(kVendorLeaf);
  // The twelve characters of the vendor are spread over the registers in the order ebx, edx, ecx.
  const std::string vendor = text_of({ebx, edx, ecx});
  const cpu_signature signature = read_features(processor);
  cpu_brand = read_brand(processor);

  if (vendor == "GenuineIntel") {
    identify_intel(processor, signature);
  } else if (vendor == "AuthenticAMD") {
    identify_amd(processor, signature);
  } else if (vendor == "CentaurHauls") {
    identify_centaur(processor);
  } else if (cpu_brand.empty()) {
    // Such a processor still has its standard feature flags, but its cache and TLB sizes stay
    // unknown.
    cpu_brand = "Unrecognized CPU vendor: " + vendor.substr(0, vendor.find('\0'));
  }
}

}  // namespace vok

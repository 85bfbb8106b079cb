// A soak of the FFT core against GMP: random k*b^n+c at the borders of the table entries, on both instruction
// sets and every processor variant. It is a tool for a developer to run once after a change to the tables,
// the weights or the normalisers; CTest does not run it.
//
//   vok_soak SEED CASES [LONGEST [SHORTEST]] [--case I]
//
// draws CASES numbers for the entries of SHORTEST to LONGEST doubles, prints one line for each and then the
// counts. A case follows from SEED, its index and the lengths alone, so `--case I` repeats case I.
//
// Each case aims at one entry, and describes a processor that chooses it: the least that the entry needs, or
// a common one. Its number lies just inside that entry's capacity, just beyond the shorter length's, or in
// between, and is wrapped, zero-padded or reduced generically. Then a short chain of squarings, in all four
// modes with the multiplier 3, with the post-FFT flag on or off and now and then careful, is held against
// GMP. Most setups come from the selection; some force another variant of the chosen length, or the next
// longer length.
//
// The exit code is 1 when a residue was wrong, an error was flagged, a setup was refused, or the round-off
// passed 0.40 while each word had half a bit or more to spare.
#include <gmpxx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr double kMaxSpecialK = 750599937895082;  // (2^51 - 1) / 3
constexpr std::int32_t kMaxSpecialC = 2796202;    // (2^23 - 1) / 3
constexpr double kMaxK = 0x1p54 - 2;
constexpr double kGenericSpareBits = 84;  // a generic product has twice the bits of N, and these
constexpr double kRoundoffLimit = 0.40;
constexpr double kWellInside = 0.5;  // bits per word to spare
constexpr double kShortLength = 4096, kLeastWeight = 0.004;
constexpr double kLongestGeneric = 4 << 20;
constexpr std::uint64_t kRoundRobin = 8;  // every eighth case takes the next entry in turn

/// The random choices of one case, which follow from the seed and the index of the case alone.
class Draw {
 public:
  Draw(std::uint64_t seed, std::uint64_t index) {
    std::seed_seq words{std::uint32_t(seed), std::uint32_t(seed >> 32), std::uint32_t(index),
                        std::uint32_t(index >> 32)};
    engine_.seed(words);
  }
  std::uint64_t below(std::uint64_t bound) {
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(engine_);
  }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }
  bool chance(double p) { return uniform(0, 1) < p; }
  template <class T>
  T pick(std::initializer_list<T> values) {
    return values.begin()[below(values.size())];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

fft_table table_of(fft_isa isa, fft_sign sign) { return fft_set_table_addresses().table(isa, sign); }
fft_table table_of(const fft_table_entry& entry) { return table_of(entry.isa, entry.sign); }

std::string table_name(const fft_table_entry& entry) {
  return std::string(entry.isa == fft_isa::x87 ? "x87" : "sse2") +
         (entry.sign == fft_sign::minus ? "_minus" : "_plus");
}

const char* form_name(Form form) {
  return form == Form::wrapped ? "wrapped" : form == Form::zero_padded ? "zero-padded" : "generic";
}

Form current_form() {
  return fft_generic ? Form::generic : fft_zero_padded ? Form::zero_padded : Form::wrapped;
}

/// The last entry of the table with a shorter length, or null.
const fft_table_entry* shorter(const fft_table_entry& entry) {
  const fft_table_entry* found = nullptr;
  for (const fft_table_entry& other : table_of(entry))
    if (other.fft_len < entry.fft_len) found = &other;
  return found;
}

// The numbers

/// The most that an entry carries: the bits of k * 2^n when wrapped, n when zero-padded, the bits of N when
/// generic.
double capacity(const fft_table_entry* entry, Form form, double wrap_cost) {
  if (!entry) return 0;
  const double len = entry->fft_len, max_exp = entry->max_exp;
  switch (form) {
    case Form::wrapped:
      return max_exp - len * wrap_cost;
    case Form::zero_padded:
      return (max_exp + kZeroPaddedExtraBits * len) / 2;
    case Form::generic:
      return (max_exp + kZeroPaddedExtraBits * len - kGenericSpareBits) / 2;
  }
  return 0;
}

/// A size just inside the entry's capacity `here`, just beyond the shorter length's `before`, or in between.
/// `step` is the size of a twentieth of a bit in each word.
double size_near_border(Draw& draw, double here, double before, double step) {
  before = std::min(before, here - step);
  switch (draw.below(5)) {
    case 0:
    case 1:
      return here - draw.uniform(0, step);
    case 2:
      return before + draw.uniform(0, step);
    default:
      return draw.uniform(before, here);
  }
}

double power_of_two(Draw& draw, int lowest, int highest) {
  return std::exp2(static_cast<double>(lowest + static_cast<int>(draw.below(highest - lowest + 1))));
}

/// A k for the weighted transforms: 1, small, even, a power of two, large, or at the limit.
double draw_k(Draw& draw, bool large) {
  const auto log_uniform = [&](double low, double high) {
    return std::floor(std::exp2(draw.uniform(low, high)));
  };
  if (large) {
    switch (draw.below(4)) {
      case 0:
        return kMaxSpecialK - static_cast<double>(draw.below(4));
      case 1:
        return power_of_two(draw, 20, 49);
      default:
        return log_uniform(20, std::log2(kMaxSpecialK));
    }
  }
  switch (draw.below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return 1;
    case 4:
    case 5:
      return 2 * static_cast<double>(draw.below(2048)) + 3;
    case 6:
      return (2 * static_cast<double>(draw.below(512)) + 1) * power_of_two(draw, 1, 8);
    case 7:
      return power_of_two(draw, 1, 49);
    case 8:
      return log_uniform(12, std::log2(kMaxSpecialK));
    default:
      return kMaxSpecialK - static_cast<double>(draw.below(4));
  }
}

/// |c| for the weighted transforms: 1, small, of middle size, or at the limit.
std::int32_t draw_c_magnitude(Draw& draw, bool large) {
  const auto log_uniform = [&](double low, double high) {
    return static_cast<std::int32_t>(std::exp2(draw.uniform(low, high)));
  };
  if (large)
    return draw.chance(0.5) ? kMaxSpecialC - static_cast<std::int32_t>(draw.below(8)) : log_uniform(10, 21.4);
  switch (draw.below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return 1;
    case 5:
    case 6:
      return 2 + static_cast<std::int32_t>(draw.below(99));
    case 7:
    case 8:
      return log_uniform(7, 16);
    default:
      return kMaxSpecialC - static_cast<std::int32_t>(draw.below(8));
  }
}

/// A c of that sign and prime to k, or else 1 or -1.
std::int32_t draw_c(Draw& draw, double k, bool large, int sign) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::int32_t magnitude = draw_c_magnitude(draw, large);
    if (std::gcd(static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(magnitude)) == 1)
      return sign * magnitude;
  }
  return sign;
}

/// n for a size in bits of N, and not so small that N would be tiny or negative.
std::uint32_t exponent_for(double bits, double k, std::uint32_t b) {
  const double n = std::floor((bits - std::log2(k)) / std::log2(b));
  return static_cast<std::uint32_t>(std::max({n, std::ceil((40 - std::log2(k)) / std::log2(b)), 1.0}));
}

Number wrapped_number(Draw& draw, const fft_table_entry& entry) {
  const int sign = entry.sign == fft_sign::minus ? -1 : 1;
  const double len = entry.fft_len;
  if (sign < 0 && draw.chance(0.1)) {
    // Every word the same size: k a power of two, and c = -1.
    const int j = static_cast<int>(draw.below(13));
    const double words =
        std::floor(entry.max_exp / len - j / 2.0 - 1e-9) - static_cast<double>(draw.below(2));
    return {std::exp2(j), 2, static_cast<std::uint32_t>(std::max(words * len - j, 40.0)), -1};
  }
  // A large k or c leaves a short entry no room, and would make the number generic.
  double k = 1;
  std::int32_t c = sign;
  for (int attempt = 0; attempt < 8; ++attempt) {
    k = draw_k(draw, false);
    c = draw_c(draw, k, false, sign);
    if (capacity(&entry, Form::wrapped, fft_wrap_cost(k, c)) - std::log2(k) >= 350) break;
    k = 1;
    c = sign;
  }
  const double cost = fft_wrap_cost(k, c);
  const double bits = size_near_border(draw, capacity(&entry, Form::wrapped, cost),
                                       capacity(shorter(entry), Form::wrapped, cost), len / 20);
  return {k, 2, exponent_for(bits, k, 2), c};
}

Number zero_padded_number(Draw& draw, const fft_table_entry& entry) {
  const bool large_k = draw.chance(0.7), large_c = !large_k || draw.chance(0.3);
  const double k = draw_k(draw, large_k);
  const std::int32_t c = draw_c(draw, k, large_c, draw.chance(0.5) ? 1 : -1);
  const double n = size_near_border(draw, capacity(&entry, Form::zero_padded, 0),
                                    capacity(shorter(entry), Form::zero_padded, 0), entry.fft_len / 40.0);
  return {k, 2, static_cast<std::uint32_t>(std::max(n, 40.0)), c};
}

/// Any other base, or base 2 with c = 0, with k or c beyond the limits, or with k and c not prime.
Number generic_number(Draw& draw, const fft_table_entry& entry) {
  const double bits = size_near_border(draw, capacity(&entry, Form::generic, 0),
                                       capacity(shorter(entry), Form::generic, 0), entry.fft_len / 40.0);
  const int sign = draw.chance(0.5) ? 1 : -1;
  switch (draw.below(10)) {
    case 0: {
      const double k = draw_k(draw, draw.chance(0.3));
      return {k, 2, exponent_for(bits, k, 2), 0};
    }
    case 1: {
      const double k = draw.chance(0.5) ? kMaxSpecialK + 1 + static_cast<double>(draw.below(4))
                                        : std::min(std::floor(std::exp2(draw.uniform(49.5, 54))), kMaxK);
      return {k, 2, exponent_for(bits, k, 2), draw_c(draw, k, false, sign)};
    }
    case 2: {
      const std::int32_t c = draw.chance(0.5) ? kMaxSpecialC + 1 + static_cast<std::int32_t>(draw.below(4))
                                              : static_cast<std::int32_t>(std::exp2(draw.uniform(21.5, 31)));
      return {1, 2, exponent_for(bits, 1, 2), sign * (c | 1)};
    }
    case 3: {
      const double k = 2 * static_cast<double>(draw.below(1000) + 1);
      return {k, 2, exponent_for(bits, k, 2), sign * 2 * static_cast<std::int32_t>(draw.below(1000) + 1)};
    }
    default: {
      const std::uint32_t b = draw.chance(0.7) ? draw.pick<std::uint32_t>({3, 5, 6, 7, 10, 12, 100, 1000})
                              : draw.chance(0.5)
                                  ? 3 + static_cast<std::uint32_t>(draw.below(65533))
                                  : static_cast<std::uint32_t>(std::exp2(draw.uniform(16, 32)) - 1);
      const double k = draw.chance(0.5) ? draw_k(draw, false) : std::floor(std::exp2(draw.uniform(0, 53.9)));
      const std::int32_t c = draw.chance(0.8) ? draw_c(draw, k, false, sign)
                                              : static_cast<std::int32_t>(draw.uniform(-0x1p31, 0x1p31 - 1));
      return {k, b, exponent_for(bits, k, b), c};
    }
  }
}

// The processors

/// The least processor that can run the entry, which therefore chooses it among the variants of its length.
fft_processor least_for(const fft_table_entry& entry) {
  const bool shared_cache = entry.min_l2_kb() == 257;
  return {entry.isa, entry.needs_prefetch(), entry.needs_3dnow(), shared_cache ? 256 : entry.min_l2_kb(),
          shared_cache ? 4 : 8};
}

fft_processor common_processor(Draw& draw, fft_isa isa) {
  const std::pair<int, int> cache = draw.pick<std::pair<int, int>>(
      {{-1, -1}, {0, 0}, {128, 4}, {256, 4}, {256, 8}, {512, 8}, {1024, 16}, {2048, 16}});
  const bool prefetch = draw.chance(0.7);
  return {isa, prefetch, draw.chance(0.3), cache.first, cache.second};
}

// The cases

enum class Route { selection, other_variant, longer_length };
enum class Start { dense, runs, three };

const char* route_name(Route route) {
  return route == Route::selection ? "selection" : route == Route::other_variant ? "other-variant" : "longer";
}

struct Case {
  std::uint64_t index = 0;
  const fft_table_entry* target = nullptr;
  Form form = Form::wrapped;
  Number number = {};
  fft_processor processor = {};
  Route route = Route::selection;
  Start start = Start::dense;
  int squarings = 4, first_mode = 0;
  bool post_fft = false;
  std::uint32_t careful = 0;  ///< a bit for each squaring
  std::uint32_t seed = 0;     ///< of the values
};

/// The entries that the cases aim at: mostly short ones, but each long one a few times.
class Targets {
 public:
  Targets(std::uint64_t seed, std::uint64_t longest, std::uint64_t shortest) {
    for (const fft_table table :
         {fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus})
      for (const fft_table_entry& entry : table)
        if (entry.fft_len <= longest && entry.fft_len >= shortest) entries_.push_back(&entry);
    double total = 0;
    for (const fft_table_entry* entry : entries_)
      cumulative_.push_back(total += std::clamp(kShortLength / entry->fft_len, kLeastWeight, 1.0));
    in_turn_ = entries_;
    std::shuffle(in_turn_.begin(), in_turn_.end(), Draw(seed, ~0ull).engine());
  }
  bool empty() const { return entries_.empty(); }

  const fft_table_entry& draw(std::uint64_t index, Draw& draw) const {
    if (index % kRoundRobin == 0) return *in_turn_[index / kRoundRobin % in_turn_.size()];
    const double at = draw.uniform(0, cumulative_.back());
    return *entries_[std::ranges::upper_bound(cumulative_, at) - cumulative_.begin()];
  }

 private:
  std::vector<const fft_table_entry*> entries_, in_turn_;
  std::vector<double> cumulative_;
};

Case draw_case(std::uint64_t seed, std::uint64_t index, const Targets& targets) {
  Draw draw(seed, index);
  Case c;
  c.index = index;
  c.target = &targets.draw(index, draw);
  const bool minus = c.target->sign == fft_sign::minus;
  // The long division of a generic setup takes minutes beyond this.
  const bool generic = minus && c.target->fft_len <= kLongestGeneric && draw.chance(0.25);
  c.form = generic ? Form::generic : minus && draw.chance(1.0 / 3) ? Form::zero_padded : Form::wrapped;
  c.number = c.form == Form::wrapped       ? wrapped_number(draw, *c.target)
             : c.form == Form::zero_padded ? zero_padded_number(draw, *c.target)
                                           : generic_number(draw, *c.target);
  c.processor = draw.chance(0.75) ? least_for(*c.target) : common_processor(draw, c.target->isa);
  const double route = draw.uniform(0, 1);
  c.route = route < 0.7 ? Route::selection : route < 0.85 ? Route::other_variant : Route::longer_length;
  const double start = draw.uniform(0, 1);
  c.start = start < 0.85 ? Start::dense : start < 0.92 ? Start::runs : Start::three;
  c.squarings = c.target->fft_len <= 65536 ? 4 + static_cast<int>(draw.below(5)) : 4;
  c.first_mode = static_cast<int>(draw.below(4));
  c.post_fft = draw.chance(0.5);
  if (c.start == Start::runs)
    c.careful = ~0u;
  else if (draw.chance(0.1))
    c.careful = 1 | static_cast<std::uint32_t>(draw.below(256));
  c.seed = static_cast<std::uint32_t>(draw.below(1u << 31));
  return c;
}

// Running a case

enum class Verdict { right, wrong_residue, error_flag, unsound, refused, roundoff_inside, roundoff_near };
constexpr const char* kVerdictNames[] = {"right",   "wrong-residue",   "error-flag",   "unsound",
                                         "refused", "roundoff-inside", "roundoff-near"};
bool is_fault(Verdict verdict) { return verdict != Verdict::right && verdict != Verdict::roundoff_near; }

struct Outcome {
  const fft_table_entry* entry = nullptr;
  Form form = Form::wrapped;
  Route route = Route::selection;  ///< as taken: a forced length that does not suit is not
  double spare = 0;                ///< bits per word below the entry's capacity
  double roundoff = 0;
  Verdict verdict = Verdict::right;
  std::string detail;
};

/// Another variant of the chosen length that carries as much, chosen at random; perhaps the same.
const fft_table_entry& other_variant(Draw& draw) {
  std::vector<const fft_table_entry*> variants;
  for (const fft_table_entry& entry : table_of(*fft_current_entry))
    if (entry.fft_len == fft_current_entry->fft_len && entry.max_exp >= fft_current_entry->max_exp)
      variants.push_back(&entry);
  return *variants[draw.below(variants.size())];
}

/// The next longer length of the chosen table, if the selection would let it carry the wrapped number; else
/// 0. Two lengths on, the words can be so sparse that the sum check's tolerance no longer covers its own
/// rounding.
std::uint32_t longer_length(const Case& c) {
  const fft_table table = table_of(*fft_current_entry);
  const auto first =
      std::ranges::find_if(table, [](auto& e) { return e.fft_len > fft_current_entry->fft_len; });
  if (first == table.end()) return 0;
  const std::uint32_t len = first->fft_len;
  const fft_table one_length(first,
                             std::find_if(first, table.end(), [&](auto& e) { return e.fft_len != len; }));
  const fft_catalogue catalogue = {2414, one_length, one_length, one_length, one_length};
  const fft_choice choice =
      fft_choose_entry({c.number.k, c.number.n, c.number.c, 0, fft_safety_margin}, c.processor, catalogue);
  return choice.error == 0 && !choice.zero_padded ? len : 0;
}

/// Returns the route taken.
Route set_up(std::optional<FftSetup>& setup, const Case& c) {
  setup.emplace(c.processor, c.number);
  Draw draw(c.seed, c.index);
  if (c.route == Route::other_variant) {
    const fft_table_entry& entry = other_variant(draw);
    const Form form = current_form();
    setup.reset();
    setup.emplace(entry, c.number, form);
    return c.route;
  }
  if (c.route == Route::longer_length && current_form() == Form::wrapped) {
    if (const std::uint32_t len = longer_length(c)) {
      setup.reset();
      setup.emplace(c.processor, c.number, len);
      return c.route;
    }
  }
  return Route::selection;
}

/// A generic product fills only half of the words, like a zero-padded one; its setup leaves that out.
double spare_bits() {
  const Form form = current_form();
  const double extra = form == Form::generic ? kZeroPaddedExtraBits : 0;
  const double used = fft_bits_per_word + (form == Form::wrapped ? fft_wrap_cost(fft_k, fft_c) : 0);
  return fft_max_bits_per_word + extra - used;
}

mpz_class start_value(const FftSetup& setup, const Case& c) {
  Random random(c.seed);
  if (c.start == Start::three) return 3;
  if (c.start == Start::runs) return random.runs(bit_count(setup.modulus()) - 1);
  return random.below(setup.modulus());
}

std::string differing_bits(const mpz_class& value, const mpz_class& expected) {
  const mpz_class difference = value - expected;
  return "wrong by bits " + std::to_string(mpz_scan1(difference.get_mpz_t(), 0)) + " to " +
         std::to_string(bit_count(difference) - 1);
}

void run_chain(const FftSetup& setup, const Case& c, Outcome& out) {
  mpz_class expected = start_value(setup, c);
  const fft_number x = setup.make(expected);
  fft_seed_careful_squaring(c.seed);
  fft_set_mul_by_const(3);
  for (int i = 0; i < c.squarings; ++i) {
    const bool careful = (c.careful >> i & 1) != 0, careful_next = (c.careful >> (i + 1) & 1) != 0;
    fft_norm_variant = (c.first_mode + i) % 4;
    fft_post_fft_flag = c.post_fft && i + 1 < c.squarings && !careful_next;
    careful ? fft_square_carefully(x) : fft_square(x);
    expected = setup.reduce(expected * expected * (fft_norm_variant & FFT_NORM_MULCONST ? 3 : 1));
    out.roundoff = std::max(out.roundoff, fft_max_roundoff);

    const std::string step = "squaring " + std::to_string(i) + " in mode " + std::to_string(fft_norm_variant);
    if (fft_error_flags != 0) {
      out.verdict = Verdict::error_flag;
      out.detail = step + ": error flags " + std::to_string(fft_error_flags);
      return;
    }
    if (fft_post_fft_flag && fft_current_entry->two_pass()) continue;
    if (const mpz_class value = setup.value_of(x); value != expected) {
      out.verdict = Verdict::wrong_residue;
      out.detail = step + ": " + (value < 0 ? "no value" : differing_bits(value, expected));
      return;
    }
  }
  // The round-off is judged below, against the bits to spare; this checks the padding.
  fft_max_roundoff = 0;
  if (const testing::AssertionResult sound = setup.holds(x, expected, "the end"); !sound) {
    out.verdict = Verdict::unsound;
    out.detail = sound.message();
  } else if (out.roundoff > kRoundoffLimit) {
    out.verdict = out.spare >= kWellInside ? Verdict::roundoff_inside : Verdict::roundoff_near;
  }
}

Outcome run_case(const Case& c) {
  Outcome out;
  std::optional<FftSetup> setup;
  try {
    out.route = set_up(setup, c);
  } catch (const std::exception& error) {
    out.verdict = Verdict::refused;
    out.detail = error.what();
    return out;
  }
  out.entry = fft_current_entry;
  out.form = current_form();
  out.spare = spare_bits();
  run_chain(*setup, c, out);
  return out;
}

// The counts

struct EntryCounts {
  long cases = 0;
  double roundoff_near = 0, roundoff_inside = 0;  ///< the largest with less and with more spare bits
};

class Tally {
 public:
  void add(const Outcome& out) {
    const std::string table = out.entry ? table_name(*out.entry) : "none";
    ++counts_["instruction set"][table.substr(0, table.find('_'))];
    ++counts_["table"][table];
    ++counts_["form"][form_name(out.form)];
    ++counts_["route"][route_name(out.route)];
    ++counts_["verdict"][kVerdictNames[static_cast<int>(out.verdict)]];
    if (!out.entry) return;
    EntryCounts& entry = entries_[entry_name(*out.entry)];
    ++entry.cases;
    double& largest = out.spare >= kWellInside ? entry.roundoff_inside : entry.roundoff_near;
    largest = std::max(largest, out.roundoff);
  }

  void print(std::ostream& out) const {
    for (const auto& [what, counts] : counts_) {
      out << "by " << what << ":";
      for (const auto& [key, count] : counts) out << "  " << key << " " << count;
      out << "\n";
    }
    out << "entry cases largest-roundoff-near largest-roundoff-inside\n";
    for (const auto& [name, entry] : entries_)
      out << "entry " << name << " " << entry.cases << " " << entry.roundoff_near << " "
          << entry.roundoff_inside << "\n";
  }

 private:
  std::map<std::string, std::map<std::string, long>> counts_;
  std::map<std::string, EntryCounts> entries_;
};

void print_case(std::ostream& out, const Case& c, const Outcome& o, double milliseconds) {
  out << "case " << c.index << " " << (o.entry ? entry_name(*o.entry) : "none") << " " << form_name(o.form)
      << " " << route_name(o.route) << " " << c.number << " aim " << entry_name(*c.target) << " spare "
      << std::fixed << std::setprecision(3) << o.spare << " roundoff " << std::setprecision(4) << o.roundoff
      << " " << kVerdictNames[static_cast<int>(o.verdict)] << " " << std::setprecision(1) << milliseconds
      << "ms" << std::defaultfloat << std::setprecision(6);
  if (!o.detail.empty()) out << " : " << o.detail;
  out << std::endl;
}

int soak(std::uint64_t seed, std::uint64_t cases, std::uint64_t longest, std::uint64_t shortest,
         std::optional<std::uint64_t> only) {
  const Targets targets(seed, longest, shortest);
  if (targets.empty()) {
    std::cerr << "no entry has a length in that range\n";
    return 2;
  }
  Tally tally;
  long faults = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (std::uint64_t index = only.value_or(0); index < (only ? *only + 1 : cases); ++index) {
    const Case c = draw_case(seed, index, targets);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run_case(c);
    const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
    print_case(std::cout, c, outcome, time.count());
    if (is_fault(outcome.verdict)) {
      ++faults;
      std::cout << "fault: repeat with vok_soak " << seed << " " << cases << " " << longest << " " << shortest
                << " --case " << index << "\n";
    }
    tally.add(outcome);
  }
  const std::chrono::duration<double> total = std::chrono::steady_clock::now() - begin;
  tally.print(std::cout);
  std::cout << "faults " << faults << " in " << total.count() << " s\n";
  return faults == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vok::test

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::uint64_t> only;
  if (args.size() >= 2 && args[args.size() - 2] == "--case") {
    only = std::stoull(args.back());
    args.resize(args.size() - 2);
  }
  if (args.size() < 2 || args.size() > 4) {
    std::cerr << "usage: vok_soak SEED CASES [LONGEST [SHORTEST]] [--case I]\n";
    return 2;
  }
  const std::uint64_t longest = args.size() > 2 ? std::stoull(args[2]) : std::uint64_t{1} << 25;
  const std::uint64_t shortest = args.size() > 3 ? std::stoull(args[3]) : 0;
  return vok::test::soak(std::stoull(args[0]), std::stoull(args[1]), longest, shortest, only);
}

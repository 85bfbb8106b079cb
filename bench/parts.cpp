// The time of each part of a two-pass squaring, so that two trees can be held side by side part by part.
//
//   vok_parts time NUMBER...        e.g. vok_parts time 3*2^23500000-1 3*2^29000000+1
//   vok_parts square COUNT NUMBER   COUNT squarings as a test runs them, for counting with cachegrind;
//                                   with `by-parts` after NUMBER, squarings by parts as `time` runs them
//
// `time` squares through the frame's own calls with a clock between them, as frame.h orders them:
//
//   forward   the frame's set-up, and pass 1's forward levels where the number holds words
//   pass 2    the rows: forward, point-wise square, inverse
//   inverse   pass 1's inverse levels, each group normalised at once; with the post-FFT flag, then each
//             group's forward levels
//   carry     the final carry
//   deferred  the first groups of each row, which the carry changes, transformed forward only after it (with
//             the post-FFT flag); and the product's end
//
// Each number gives two rows: without the post-FFT flag, where the forward levels are a part of their own,
// and with it (",chained"), as a test runs. First the squarings by parts must give the words that the routine
// gives. Then each part keeps its best batch; `parts` adds those up, and `routine` is the routine's own time.
// All in microseconds for one squaring.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fftcore/cpu.h"
#include "fftcore/fft.h"
#include "fftcore/setup_state.h"
#include "fftsse2/two_pass/frame.h"
#include "support/gmp.h"

namespace vok {
namespace {

using namespace sse2;
using Clock = std::chrono::steady_clock;

enum Part { kForward, kPass2, kInverse, kCarry, kDeferred, kParts };
constexpr const char* kPartNames[kParts] = {"forward", "pass2", "inverse", "carry", "deferred"};

/// What the squaring by parts finds: a slot takes no arguments.
struct Split {
  const Member* member;
  Pass2Routine pass2;
  std::array<double, kParts> seconds;
};
Split split;

template <class V>
void square_by_parts() {
  Clock::time_point lap = Clock::now();
  const auto part_ends = [&](Part part) {
    const Clock::time_point now = Clock::now();
    split.seconds[part] += std::chrono::duration<double>(now - lap).count();
    lap = now;
  };
  fft_op_code = FFT_OP_SQUARE;
  const Operands numbers = operands_of(FFT_OP_SQUARE);
  const Frame<V> frame(*split.member, numbers.dest);
  if (fft_header(numbers.source).fft_state_word == FFT_STATE_WORDS) frame.forward_pass(numbers.source);
  part_ends(kForward);
  split.pass2(numbers);
  part_ends(kPass2);
  const bool post_fft = fft_post_fft_flag != 0;
  frame.inverse_pass(post_fft);
  part_ends(kInverse);
  sse2_twopass_final_carry();
  part_ends(kCarry);
  if (post_fft) frame.deferred_pass();
  sse2_twopass_norm_exit();
  part_ends(kDeferred);
}

bool same(const VariantParts& a, const VariantParts& b) { return *a.sums == *b.sums && *a.hints == *b.hints; }

struct Pass2Entry {
  int row_doubles;
  VariantParts variant;
  Pass2Routine first, blocks;
};

template <class V, int row_doubles>
constexpr Pass2Entry pass2_entry() {
  return {row_doubles, kPartsOf<V>, Pass2<V, row_doubles>::first, Pass2<V, row_doubles>::blocks};
}

template <class V>
constexpr auto pass2_entries() {
  return std::array{pass2_entry<V, 1024>(), pass2_entry<V, 4096>(), pass2_entry<V, 8192>(),
                    pass2_entry<V, 16384>(), pass2_entry<V, 32768>()};
}

/// The split squaring of the routine in hand, or null where its variants are not among the two common ones.
fft_procedure split_slot() {
  const fft_table_entry& entry = *fft_current_entry;
  if (entry.isa != fft_isa::sse2 || !entry.two_pass()) return nullptr;
  const auto& routine = *static_cast<const TwoPassRoutine*>(entry.routine);
  split.member = &routine.member;
  split.pass2 = nullptr;
  const int row_doubles = routine.member.length() / routine.member.rows;
  for (const auto& entries : {pass2_entries<PrefetchVariant>(), pass2_entries<ThreeDNowVariant>()}) {
    for (const Pass2Entry& row : entries) {
      if (row.row_doubles != row_doubles || !same(row.variant, routine.pass2)) continue;
      split.pass2 = routine.member.sign == Sign::minus ? row.first : row.blocks;
    }
  }
  if (split.pass2 == nullptr) return nullptr;
  if (same(routine.pass1, kPartsOf<PrefetchVariant>)) return square_by_parts<PrefetchVariant>;
  if (same(routine.pass1, kPartsOf<ThreeDNowVariant>)) return square_by_parts<ThreeDNowVariant>;
  return nullptr;
}

struct Number {
  std::uint32_t k, b, n;
  std::int32_t c;
};

bool parse(const char* text, Number& number) {
  char sign = 0;
  int end = 0;
  const int read =
      std::sscanf(text, "%u*%u^%u%c%d%n", &number.k, &number.b, &number.n, &sign, &number.c, &end);
  if (read != 5 || text[end] != 0 || (sign != '+' && sign != '-')) return false;
  if (sign == '-') number.c = -number.c;
  return true;
}

/// A number of the chain, squared as the benchmark squares: a check every 128th, a multiplier every other.
class Chain {
 public:
  Chain(fft_number start, fft_procedure slot, bool post_fft) : slot_(slot), post_fft_(post_fft) {
    fft_copy(start, x_);
  }

  void square(bool post_fft) {
    const fft_procedure routine = std::exchange(fft_slot_square, slot_);
    fft_post_fft_flag = post_fft;
    fft_norm_variant = (bit_ % 128 == 0 ? FFT_NORM_ERRCHK : 0) | (bit_ % 2 ? FFT_NORM_MULCONST : 0);
    ++bit_;
    fft_square(x_);
    fft_slot_square = routine;
  }
  void square() { square(post_fft_); }

  double seconds_each(int count) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) square();
    return std::chrono::duration<double>(Clock::now() - start).count() / count;
  }

  /// After a last squaring without the post-FFT flag, which leaves words.
  mpz_class value() {
    square(false);
    bigint_ptr words = bigint_alloc(2 * (fft_length + 64));
    if (fft_to_bigint(x_, *words) != 0) std::abort();
    return test::to_mpz(*words);
  }

 private:
  fft_procedure slot_;
  bool post_fft_;
  std::int64_t bit_ = 0;
  fft_number x_ = fft_alloc_number();
};

fft_number set_up(const Number& number) {
  if (const int code = fft_setup(number.k, number.b, number.n, number.c)) {
    std::printf("%s: the setup failed with code %d\n",
                fft_number_text(number.k, number.b, number.n, number.c).c_str(), code);
    std::exit(1);
  }
  fft_set_mul_by_const(3);
  const mpz_class modulus = test::kbnc(number.k, number.b, number.n, number.c);
  const fft_number start = fft_alloc_number();
  fft_from_bigint(*test::to_bigint(test::Random().below(modulus)), start);
  return start;
}

/// The best batch of each part, and of the routine itself, for one squaring.
struct Times {
  std::array<double, kParts> parts;
  double routine;
};

void keep_best(Chain& by_parts, Chain& routine, int batch, Times& best) {
  split.seconds.fill(0);
  by_parts.seconds_each(batch);
  for (int part = 0; part < kParts; ++part)
    best.parts[part] = std::min(best.parts[part], split.seconds[part] / batch);
  best.routine = std::min(best.routine, routine.seconds_each(batch));
}

void print(const std::string& name, const Times& times, const std::string& transform) {
  double sum = 0;
  std::printf("%-24s", name.c_str());
  for (const double part : times.parts) {
    std::printf(" %10.1f", part * 1e6);
    sum += part;
  }
  std::printf(" %10.1f %10.1f  %s\n", sum * 1e6, times.routine * 1e6, transform.c_str());
}

bool time_parts(const Number& number) {
  const fft_number start = set_up(number);
  const std::string name = fft_number_text(number.k, number.b, number.n, number.c);
  const fft_procedure slot = split_slot();
  if (slot == nullptr) {
    std::printf("%-24s has no two-pass routine of the common variants: %s\n", name.c_str(),
                fft_length_text().c_str());
    return false;
  }
  Chain plain_parts(start, slot, false), plain(start, fft_slot_square, false);
  Chain chained_parts(start, slot, true), chained(start, fft_slot_square, true);
  for (Chain* chain : {&plain_parts, &plain, &chained_parts, &chained})
    for (int i = 0; i < 3; ++i) chain->square();
  if (plain_parts.value() != plain.value() || chained_parts.value() != chained.value()) {
    std::printf("%-24s the squarings by parts give other words than the routine\n", name.c_str());
    return false;
  }

  const int batch = std::clamp<int>(16'000'000 / number.n, 3, 256);
  Times plain_best, chained_best;
  for (Times* times : {&plain_best, &chained_best}) {
    times->parts.fill(1e30);
    times->routine = 1e30;
  }
  const Clock::time_point began = Clock::now();
  for (int round = 0; round < 4 || Clock::now() - began < std::chrono::seconds(4); ++round) {
    keep_best(plain_parts, plain, batch, plain_best);
    keep_best(chained_parts, chained, batch, chained_best);
  }
  print(name, plain_best, fft_length_text());
  print(name + ",chained", chained_best, "");
  std::fflush(stdout);
  const bool sound = fft_error_flags == 0 && fft_max_roundoff <= 0.40;
  fft_teardown();
  return sound;
}

int usage() {
  std::fprintf(stderr, "usage: vok_parts time NUMBER... | vok_parts square COUNT NUMBER [by-parts]\n");
  return 2;
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  vok::cpu_identify();
  const std::string mode = argc > 1 ? argv[1] : "";
  vok::Number number{};
  const bool by_parts = argc == 5 && std::string(argv[4]) == "by-parts";
  if (mode == "square" && (argc == 4 || by_parts) && vok::parse(argv[3], number)) {
    const vok::fft_number start = vok::set_up(number);
    const vok::fft_procedure slot = by_parts ? vok::split_slot() : vok::fft_slot_square;
    if (slot == nullptr) {
      std::fprintf(stderr, "%s has no two-pass routine of the common variants\n", argv[3]);
      return 1;
    }
    vok::Chain chain(start, slot, !by_parts);
    for (int i = std::atoi(argv[2]); i > 0; --i) chain.square();
    return vok::fft_error_flags == 0 ? 0 : 1;
  }
  if (mode != "time" || argc < 3) return vok::usage();

  // As in the benchmark: GMP's temporaries stay with the process. Cachegrind could not give it the room.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);

  std::printf("%-24s", "number");
  for (const char* name : vok::kPartNames) std::printf(" %10s", name);
  std::printf(" %10s %10s  %s\n", "parts", "routine", "transform");
  bool sound = true;
  for (int i = 2; i < argc; ++i) {
    if (!vok::parse(argv[i], number)) return vok::usage();
    sound &= vok::time_parts(number);
  }
  return sound ? 0 : 1;
}

// The tests that an entry must pass to carry a number.
#include "fftcore/selection.h"

#include <algorithm>
#include <cmath>

#include "fftcore/cpu.h"
#include "fftcore/result_codes.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

constexpr int kRoutinesVersion = 2414;

int effective_l2_kb(const fft_processor& processor) {
  if (processor.l2_cache_kb < 0) return 512;
  // The entries that ask for 257 KB suit this cache, but no other of its size.
  if (processor.l2_cache_kb == 256 && processor.l2_assoc == 4) return 257;
  return processor.l2_cache_kb;
}

bool usable(const fft_table_entry& entry, const fft_processor& processor) {
  return entry.min_l2_kb() <= effective_l2_kb(processor) && (processor.prefetch || !entry.needs_prefetch()) &&
         (processor.three_d_now || !entry.needs_3dnow());
}

double capacity_per_word(const fft_table_entry& entry, const fft_request& request) {
  return static_cast<double>(entry.max_exp) / entry.fft_len - request.safety_margin;
}

bool fits_zero_padded(const fft_table_entry& entry, const fft_request& request) {
  return 2.0 * request.n / entry.fft_len < capacity_per_word(entry, request) + kZeroPaddedExtraBits;
}

bool fits_wrapped(const fft_table_entry& entry, const fft_request& request) {
  const double log2_k = std::log2(request.k), log2_c = std::log2(std::fabs(request.c));
  const double bits = (request.n + log2_k) / entry.fft_len;
  const bool precise = bits + fft_wrap_cost(request.k, request.c) < capacity_per_word(entry, request);
  // The carry out of the top must die away within the few low words that the normaliser revisits.
  const double carry_bits =
      0.6 * std::log2(entry.fft_len) + 2 * (bits - 1) + 1.5 * log2_c + log2_k + std::log2(fft_small_mul_max);
  // What that carry leaves when divided by k goes back into the top two or three words.
  const double top_bits = std::floor((entry.two_pass() ? 2 : 3) * bits);
  return precise && 5 * bits >= carry_bits && log2_k <= top_bits;
}

template <class Fits>
const fft_table_entry* first_usable(fft_table table, const fft_processor& processor, Fits fits) {
  for (const fft_table_entry& entry : table)
    if (usable(entry, processor) && fits(entry)) return &entry;
  return nullptr;
}

/// 2^n + 1 and 2^n - 1 wrap around at no cost, so zero padding cannot be shorter.
bool may_zero_pad(const fft_request& request) {
  return request.forced_len == 0 && !(request.k <= 1 && request.n >= 500 && std::fabs(request.c) <= 1);
}

}  // namespace

// The weights rise to |c| at the top word, so the round-off error of word 0 grows like c^2 / (2 ln |c|). Up
// to |c| = 128 the power 1.5 covers that; beyond, it would let a word round to the wrong integer.
double fft_wrap_cost(double k, std::int32_t c) {
  const double log2_c = std::log2(std::fabs(c));
  return (std::log2(k) + std::max(1.5 * log2_c, 2 * log2_c - 3.5)) / 2;
}

fft_choice fft_choose_entry(const fft_request& request, const fft_processor& processor,
                            const fft_catalogue& catalogue) {
  if (catalogue.version != kRoutinesVersion) return {.error = FFT_RESULT_WRONG_VERSION};

  const fft_sign sign = request.c < 0 ? fft_sign::minus : fft_sign::plus;
  const auto* wrapped = first_usable(catalogue.table(processor.isa, sign), processor, [&](const auto& entry) {
    return request.forced_len != 0 ? entry.fft_len == request.forced_len : fits_wrapped(entry, request);
  });
  if (may_zero_pad(request)) {
    const auto* padded = first_usable(catalogue.table(processor.isa, fft_sign::minus), processor,
                                      [&](const auto& entry) { return fits_zero_padded(entry, request); });
    if (padded && (!wrapped || padded->fft_len < wrapped->fft_len))
      return {.entry = padded, .zero_padded = true};
  }
  return {.error = wrapped ? 0 : FFT_RESULT_TOO_LARGE, .entry = wrapped};
}

fft_processor fft_current_processor() {
  return {.isa = cpu_flags & CPU_SSE2 ? fft_isa::sse2 : fft_isa::x87,
          .prefetch = (cpu_flags & CPU_PREFETCH) != 0,
          .three_d_now = (cpu_flags & CPU_3DNOW) != 0,
          .l2_cache_kb = cpu_l2_cache_kb,
          .l2_assoc = cpu_l2_assoc};
}

double fft_margin_for_another_entry(double k, std::uint32_t n, std::int32_t c, const fft_table_entry* entry,
                                    bool zero_padded, double margin, double most) {
  constexpr double kStep = 0.25;
  const fft_processor processor = fft_current_processor();
  for (double raised = margin + kStep; raised <= most; raised += kStep) {
    const fft_choice choice = fft_choose_entry({k, n, c, 0, raised}, processor);
    if (choice.error != 0) return -1;
    if (choice.entry != entry || choice.zero_padded != zero_padded) return raised;
  }
  return -1;
}

fft_choice fft_select_entry(double k, std::uint32_t n, std::int32_t c, std::uint32_t forced_len,
                            double extra_bits) {
  const fft_choice choice =
      fft_choose_entry({k, n, c, forced_len, fft_margin_of(k, n, c) - extra_bits}, fft_current_processor());
  // A number that no entry carries leaves none chosen, even where an earlier setup still stands.
  if (choice.error == FFT_RESULT_TOO_LARGE) fft_current_entry = nullptr;
  return choice;
}

}  // namespace vok

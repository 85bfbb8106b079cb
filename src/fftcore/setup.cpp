// Sets up the weighted transform modulo k * 2^n + c on one table entry, and takes any setup down again.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fftcore/constant_tables.h"
#include "fftcore/entry_params.h"
#include "fftcore/fft.h"
#include "fftcore/layout.h"
#include "fftcore/norm_constants.h"
#include "fftcore/pool.h"
#include "fftcore/selection.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"

namespace vok {
namespace {

constexpr std::size_t kPageBytes = 4096;

void record_entry(const fft_table_entry& entry) {
  fft_current_entry = &entry;
  fft_sse2 = entry.isa == fft_isa::sse2;
  fft_length = static_cast<std::int32_t>(entry.fft_len);
  fft_pass1_grouping = entry.lines();
  fft_pass2_log2 = static_cast<std::int32_t>(entry.pass2_log2);
  fft_extra_bytes = static_cast<std::int32_t>(entry.extra_bytes);
  fft_row_pad_bytes = entry.r13 & ~1;

  if (!entry.two_pass())
    fft_number_align = {128, 0};
  else if (fft_sse2 && entry.extra_bytes != 0)
    fft_number_align = {1024, 128};
  else
    fft_number_align = {kPageBytes, 0};
}

void measure_words() {
  fft_log2_kn = std::log2(fft_k) + fft_n;
  fft_bits_per_word = (fft_zero_padded ? 2.0 * fft_n : fft_log2_kn) / fft_length;
  fft_bits_per_word_int = fft_small_word_bits();
  fft_rational = fft_words_are_equal() && fft_c == -1;
  fft_max_bits_per_word = static_cast<double>(fft_current_entry->max_exp) / fft_length;
  if (fft_zero_padded) fft_max_bits_per_word += kZeroPaddedExtraBits;
}

/// The bits that a word has to spare pay for additions without a normalisation.
std::int32_t add_limit() {
  double used_bits = fft_bits_per_word;
  if (!fft_zero_padded) used_bits += fft_wrap_cost(fft_k, fft_c);
  return static_cast<std::int32_t>(std::exp2((fft_max_bits_per_word - used_bits) / 2));
}

double sum_tolerance() {
  // A negacyclic transform has no zero-frequency term to compare the sum of the outputs with.
  if (fft_current_entry->sign == fft_sign::plus) return 1e80;
  const double word_bits = fft_bits_per_word - 1 + (fft_zero_padded ? 0 : std::log2(std::fabs(fft_c)));
  const double precision = fft_sse2 ? 47.08 : 47.65;
  const double log2_len = std::log2(fft_length);
  // A balanced digit averages -1/2, so each sum holds about len^2 / 2 whatever the size of the words, and
  // its rounding grows as len^2.5. That outweighs the random digits where a large k leaves each word of a
  // long transform few bits: at 20M doubles and 9 bits it reaches 2^5, and this allows 2^8.8.
  const double digit_bias = std::exp2(2.5 * log2_len - 52);
  return std::max(std::exp2(2 * 0.69 * log2_len + 2 * word_bits - precision), digit_bias);
}

void build_tables(const fft_table_entry& entry) {
  const std::size_t bytes = entry.tables_bytes + entry.extra_bytes;
  fft_table_block.reset(static_cast<std::byte*>(aligned_malloc(bytes, kPageBytes)));
  if (!fft_table_block) throw std::bad_alloc();
  std::memset(fft_table_block.get(), 0, bytes);
  fft_build_constant_tables({.sse2 = fft_sse2,
                             .minus = entry.sign == fft_sign::minus,
                             .length = entry.fft_len,
                             .pass2_log2 = entry.pass2_log2,
                             .group_lines = static_cast<std::uint32_t>(entry.lines()),
                             .scratch_bytes = entry.extra_bytes},
                            fft_table_block.get());
}

void reset_modes_and_results() {
  fft_norm_variant = 0;
  fft_post_fft_flag = 0;
  fft_set_addin(0, 0);
  fft_set_mul_by_const(1);
  fft_max_roundoff = 0;
  fft_error_flags = 0;
  fft_count = 0;
}

void lend_pool_to_big_integers() {
  bigint_lend_pool({.buffer_bytes = fft_number_data_size(fft_length),
                    .take = []() -> void* { return fft_alloc_number(); },
                    .give_back = [](void* buffer) { fft_free_number(static_cast<fft_number>(buffer)); }});
}

}  // namespace

int fft_setup_entry(const fft_table_entry& entry, bool zero_padded, double k, std::uint32_t n,
                    std::int32_t c) try {
  if (fft_length != 0) fft_teardown();
  record_entry(entry);
  fft_zero_padded = zero_padded;
  fft_k = k;
  fft_n = n;
  fft_c = c;
  fft_setup_weights(zero_padded, k, n, c, entry.fft_len);
  measure_words();
  fft_add_limit = add_limit();
  fft_sum_tolerance = sum_tolerance();

  build_tables(entry);
  fft_load_entry_params(
      fft_compute_asm_constants(k, c, fft_sse2, zero_padded, entry.fft_len, fft_bits_per_word_int));
  fft_compute_wrap_constants();
  reset_modes_and_results();
  lend_pool_to_big_integers();
  return 0;
} catch (const std::bad_alloc&) {
  fft_teardown();
  return FFT_RESULT_NO_MEMORY;
}

int fft_setup_special(double k, std::uint32_t n, std::int32_t c, std::uint32_t forced_len) {
  const fft_choice choice = fft_select_entry(k, n, c, forced_len);
  return choice.error != 0 ? choice.error : fft_setup_entry(*choice.entry, choice.zero_padded, k, n, c);
}

void fft_teardown() {
  // First, because temporaries live in numbers of the pool.
  bigint_free_all();
  fft_release_pool();
  fft_careful_random = fft_generic_modulus_fft = fft_generic_recip_fft = nullptr;
  fft_table_block.reset();
  fft_table_ptrs = {};
  fft_wrap_constants = {};
  fft_copy_offsets_count = 0;

  fft_generic = false;
  fft_generic_modulus.reset();
  fft_generic_zero_words = 0;

  fft_current_entry = nullptr;
  fft_length = 0;
  fft_zero_padded = fft_rational = false;
}

}  // namespace vok

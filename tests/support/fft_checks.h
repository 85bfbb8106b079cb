// Checks the FFT routines through the core, with GMP as the judge.
//
//   for (const auto& variants : lengths_of(fft_table_sse2_plus, is_mine))
//     EXPECT_TRUE(check_entries(variants));
//
//   const FftSetup setup(entry_named("fft_x87_minus_80"), {.form = Form::zero_padded, .k = 12345, .c = 7});
//   EXPECT_TRUE(setup.check_chain({.post_fft = true}));
//   EXPECT_TRUE(setup.check_sums_and_copies());
//
// Every check also fails on an error flag, on a round-off error above 0.40, and when a routine writes to the
// padding of a number; padding holds NaNs, so reading it shows too. A failure names the entry and the number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fftcore/fft.h"
#include "fftcore/layout.h"
#include "fftcore/selection.h"
#include "fftcore/setup_state.h"
#include "fftcore/table_entry.h"
#include "support/gmp.h"

namespace vok::test {

// Entries

using Entries = std::vector<const fft_table_entry*>;
using EntryFilter = std::function<bool(const fft_table_entry&)>;

/// The name of an entry's routine, such as "fft_sse2_minus_917504_p12_l4_c1024_3dn".
std::string entry_name(const fft_table_entry& entry);
/// Throws when there is none.
const fft_table_entry& entry_named(std::string_view name);

/// The entries of a table that pass the filter.
Entries entries_of(fft_table table, const EntryFilter& filter = nullptr);
/// The same, grouped by length.
std::vector<Entries> lengths_of(fft_table table, const EntryFilter& filter = nullptr);
/// "sse2_minus_917504", to name a test that is instantiated for such a group.
std::string length_name(const testing::TestParamInfo<Entries>& info);

/// Runs entries of one table and length through all four slots, with the post-FFT flag off and on, on dense
/// values modulo 2^n - 1 or 2^n + 1 near their capacity. They share a single product by GMP, which is the
/// slowest part. Each costs about six squarings and four conversions, and holds five FFT numbers.
testing::AssertionResult check_entries(const Entries& variants);
inline testing::AssertionResult check_entry(const fft_table_entry& entry) { return check_entries({&entry}); }

// Setups

/// k * b^n + c.
struct Number {
  double k;
  std::uint32_t b, n;
  std::int32_t c;
};
std::ostream& operator<<(std::ostream& out, const Number& number);

enum class Form { wrapped, zero_padded, generic };

/// A number for a given entry, with n left to be chosen near its capacity. Only a minus entry can be
/// zero-padded or generic; a generic number has the base 3.
struct Kind {
  Form form = Form::wrapped;
  double k = 1;
  std::int32_t c = 0;     ///< 0: -1 or 1, by the entry's sign
  bool rational = false;  ///< needs c = -1 and, when wrapped, a power of two for k
  double spare_bits = 0;  ///< per word, below the capacity
};
Number number_near_capacity(const fft_table_entry& entry, const Kind& kind = {});

/// A chain of squarings of a dense value. The four normalisation modes take turns.
struct Chain {
  int squarings = 8;
  bool post_fft = false;  ///< on all squarings but the last
  bool careful = false;
  std::int32_t addin = 0;
  std::uint32_t addin_word = 0;
  std::uint32_t seed = 1;
};

/// A setup for the length of a block. The constructors throw when it fails.
class FftSetup {
 public:
  /// What fft_setup chooses for a processor with these `cpu_flags` and a cache of unknown size.
  FftSetup(std::int32_t cpu_features, const Number& number);
  /// The same for a processor described in full, at the length `forced_len` unless that is 0.
  FftSetup(const fft_processor& processor, const Number& number, std::uint32_t forced_len = 0);
  /// Exactly this entry, whatever the selection would say.
  FftSetup(const fft_table_entry& entry, const Number& number, Form form = Form::wrapped);
  explicit FftSetup(const fft_table_entry& entry, const Kind& kind = {})
      : FftSetup(entry, number_near_capacity(entry, kind), kind.form) {}
  FftSetup(const FftSetup&) = delete;
  FftSetup& operator=(const FftSetup&) = delete;
  ~FftSetup() { fft_teardown(); }

  const mpz_class& modulus() const { return modulus_; }
  /// value mod N, by shifts where b = 2.
  mpz_class reduce(mpz_class value) const;
  /// A new number with this value, and marks in its padding. It lasts until the teardown.
  fft_number make(const mpz_class& value) const;
  /// The value of x, or -1 when the conversion refuses it.
  mpz_class value_of(const double* x) const;

  /// Whether x has the value `expected` mod N and its marks, and no error has been seen since the setup.
  testing::AssertionResult holds(const double* x, const mpz_class& expected, std::string_view step) const;

  testing::AssertionResult check_chain(const Chain& chain = {}) const;
  /// The six add and subtract routines, also in place and followed by a squaring, and both copies.
  testing::AssertionResult check_sums_and_copies() const;

 private:
  void set_up(std::uint32_t forced_len) const;

  Number number_;
  mpz_class modulus_;
};

}  // namespace vok::test

// The time of one squaring of the test loop, beside the best that GMP can do for the same number.
//
// The two take turns in short batches and each keeps its best batch, so a busy machine disturbs the ratio
// little. An argument selects the rows whose name contains it. Reading decimal digits follows.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/benchmarks.h"
#include "fftcore/cpu.h"
#include "fftcore/fft.h"
#include "support/gmp.h"

namespace vok {
namespace {

struct Row {
  std::uint32_t k, b, n;
  std::int32_t c;
  bool x87;
  double least_ratio;

  std::string name() const { return fft_number_text(k, b, n, c) + (x87 ? " on x87" : ""); }
};

constexpr Row kRows[] = {
    {3, 2, 20'000, 1, false, 2.5},
    {3, 2, 150'000, 1, false, 4},
    {3, 2, 600'000, 1, false, 5},
    {3, 2, 2'400'000, 1, false, 6},
    {3, 2, 19'000'000, 1, false, 7},
    {3, 2, 29'000'000, 1, false, 6},
    {3, 2, 74'000'000, 1, false, 6},
    {2, 3, 100'000, 1, false, 2.5},
    {3, 2, 2'400'000, 1, true, 1},
    {3, 2, 3'000'000, 1, true, 0.8},
    // The minus routines whose pass 1 takes levels at large distances together: 768K to 8M, 14M to 32M.
    {3, 2, 14'000'000, -1, false, 7},
    {3, 2, 19'000'000, -1, false, 7},
    {3, 2, 23'500'000, -1, false, 7},
    {3, 2, 55'000'000, -1, false, 6},
    {3, 2, 92'000'000, -1, false, 6},
    {3, 2, 146'000'000, -1, false, 6},
    {3, 2, 250'000'000, -1, false, 5},
    {3, 2, 260'000'000, -1, false, 5},
    {3, 2, 480'000'000, -1, false, 5},
    {3, 2, 520'000'000, -1, false, 5},
};

/// Squares as a test does between its first and its last bits, with the bits of N - 1 as the exponent.
class FftSquarer {
 public:
  FftSquarer(const mpz_class& modulus, const mpz_class& start) : exponent_(modulus - 1) {
    fft_from_bigint(*test::to_bigint(start), x_);
    fft_set_mul_by_const(3);
  }

  void operator()() {
    ++bit_;
    fft_post_fft_flag = !fft_generic;
    fft_norm_variant = bit_ % 128 == 0 ? FFT_NORM_ERRCHK : 0;
    if (mpz_tstbit(exponent_.get_mpz_t(), bits_ - 1 - bit_ % bits_)) fft_norm_variant |= FFT_NORM_MULCONST;
    fft_square(x_);
  }

 private:
  mpz_class exponent_;
  std::int64_t bits_ = test::bit_count(exponent_), bit_ = 0;
  fft_number x_ = fft_alloc_number();
};

/// Squares, then folds by shifts where b = 2 and divides otherwise. It is spared the multiplications by 3.
class GmpSquarer {
 public:
  GmpSquarer(const Row& row, const mpz_class& modulus, const mpz_class& start)
      : row_(row), modulus_(modulus), x_(start) {}

  void operator()() {
    square_ = x_ * x_;
    if (row_.b != 2) {
      x_ = square_ % modulus_;
      return;
    }
    // With square = (q k + r) 2^n + low and k 2^n = -c, what is left is r 2^n + low - q c.
    quotient_ = square_ >> row_.n;
    mpz_tdiv_r_2exp(x_.get_mpz_t(), square_.get_mpz_t(), row_.n);
    square_ = mpz_tdiv_q_ui(quotient_.get_mpz_t(), quotient_.get_mpz_t(), row_.k);
    square_ <<= row_.n;
    x_ += square_;
    x_ -= quotient_ * row_.c;
  }

 private:
  Row row_;
  mpz_class modulus_, x_, square_, quotient_;
};

template <class Squarer>
double seconds_each(Squarer& square, int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) square();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}

bool run(const Row& row) {
  cpu_identify();
  if (row.x87) cpu_flags &= ~CPU_SSE2;
  if (const int code = fft_setup(row.k, row.b, row.n, row.c)) {
    std::printf("%-24s the setup failed with code %d\n", row.name().c_str(), code);
    return false;
  }
  const mpz_class modulus = test::kbnc(row.k, row.b, row.n, row.c), start = test::Random().below(modulus);
  FftSquarer ours(modulus, start);
  GmpSquarer theirs(row, modulus, start);

  const int batch = std::clamp<int>(16'000'000 / row.n, 3, 256);
  double our_best = seconds_each(ours, batch), their_best = seconds_each(theirs, 1);
  const int rounds = std::clamp<int>(1 / (batch * their_best), 4, 200);
  for (int round = 0; round < rounds; ++round) {
    our_best = std::min(our_best, seconds_each(ours, batch));
    their_best = std::min(their_best, seconds_each(theirs, batch / 2));
  }

  const bool sound = fft_error_flags == 0 && fft_max_roundoff <= 0.40;
  std::printf("%-24s %-33s %11.2f %11.2f %7.2f %8.1f%s\n", row.name().c_str(), fft_length_text().c_str(),
              our_best * 1e6, their_best * 1e6, their_best / our_best, row.least_ratio,
              sound ? "" : "  arithmetic error");
  std::fflush(stdout);
  fft_teardown();
  return sound;
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  // Otherwise GMP's temporaries go back to the system after each product, and page faults add up to 70%.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);

  vok::cpu_identify();
  std::printf("Microseconds for one squaring on: %s\n\n", vok::cpu_brand.c_str());
  std::printf("%-24s %-33s %11s %11s %7s %8s\n", "number", "transform", "VOK", "GMP", "ratio", "at least");

  bool sound = true;
  for (const vok::Row& row : vok::kRows) {
    if (argc < 2 || row.name().find(argv[1]) != std::string::npos) sound &= vok::run(row);
  }
  if (argc < 2 || std::string("decimal input").find(argv[1]) != std::string::npos)
    sound &= vok::bench_decimal_input();
  return sound ? 0 : 1;
}

/*
 * Builds three tables at compile time, each from seven arithmetic routines and a lambda that turns
 * a variant into the address of the normaliser instantiated for it.
 */
#include "fftsse2/normalise/norm_tables.h"

#include "fftcore/norm_table.h"
#include "fftsse2/normalise/arithmetic.h"
#include "fftsse2/normalise/group_frame.h"
#include "fftsse2/normalise/one_pass_frame.h"

namespace vok {
namespace {

using namespace sse2;

// All seven share the type void(), so the compiler cannot notice two that change places. Each
// normalising form stands before its plain one, the reverse of arithmetic.h.
constexpr Routines<7> kOnePassArithmetic = {
    sse2_onepass_add_norm,    sse2_onepass_add,    sse2_onepass_sub_norm,     sse2_onepass_sub,
    sse2_onepass_addsub_norm, sse2_onepass_addsub, sse2_onepass_copy_zero_low};
constexpr Routines<7> kTwoPassArithmetic = {
    sse2_twopass_add_norm,    sse2_twopass_add,    sse2_twopass_sub_norm,     sse2_twopass_sub,
    sse2_twopass_addsub_norm, sse2_twopass_addsub, sse2_twopass_copy_zero_low};

}  // namespace

/// The normalisers of the one-pass routines, of the two-pass routines, and of the two-pass routines with
/// 3DNow's hints.
constinit const fft_norm_table norm_table_sse2_onepass = norm_table_of(
    kOnePassArithmetic, []<Variant kVariant>() -> fft_procedure { return one_pass::normalise<kVariant>; });
// Each call normalises one column group and leaves its carries in `carry_array`;
// sse2_twopass_final_carry must follow the last group.
constinit const fft_norm_table norm_table_sse2_twopass = norm_table_of(
    kTwoPassArithmetic,
    []<Variant kVariant>() -> fft_procedure { return group::normalise<kVariant, PrefetchHints<>>; });
// The hints are a template argument, so every variant used here is instantiated a second time.
constinit const fft_norm_table norm_table_sse2_twopass_3dnow = norm_table_of(
    kTwoPassArithmetic,
    []<Variant kVariant>() -> fft_procedure { return group::normalise<kVariant, ThreeDNowHints<>>; });

}  // namespace vok

#include "fftsse2/normalise/norm_tables.h"

#include "fftcore/norm_table.h"
#include "fftsse2/normalise/arithmetic.h"
#include "fftsse2/normalise/group_frame.h"
#include "fftsse2/normalise/one_pass_frame.h"

namespace vok {
namespace {

using namespace sse2;

constexpr Routines<7> kOnePassArithmetic = {
    sse2_onepass_add_norm,    sse2_onepass_add,    sse2_onepass_sub_norm,     sse2_onepass_sub,
    sse2_onepass_addsub_norm, sse2_onepass_addsub, sse2_onepass_copy_zero_low};
constexpr Routines<7> kTwoPassArithmetic = {
    sse2_twopass_add_norm,    sse2_twopass_add,    sse2_twopass_sub_norm,     sse2_twopass_sub,
    sse2_twopass_addsub_norm, sse2_twopass_addsub, sse2_twopass_copy_zero_low};

template <Variant kVariant>
constexpr fft_procedure n2 = one_pass::normalise<kVariant>;
template <Variant kVariant>
constexpr fft_procedure n3 = group::normalise<kVariant, PrefetchHints<>>;
template <Variant kVariant>
constexpr fft_procedure n4 = group::normalise<kVariant, ThreeDNowHints<>>;

constexpr auto norm_n2_rational_plain = n2<kRational>;
constexpr auto norm_n2_rational_errchk = n2<kRational | kErrchk>;
constexpr auto norm_n2_rational_mulconst = n2<kRational | kMulconst>;
constexpr auto norm_n2_rational_mulconst_errchk = n2<kRational | kMulconst | kErrchk>;
constexpr auto norm_n2_rational_generic = n2<kRational | kGeneric>;
constexpr auto norm_n2_rational_generic_errchk = n2<kRational | kGeneric | kErrchk>;
constexpr auto norm_n2_rational_zpad_plain = n2<kRational | kZpad>;
constexpr auto norm_n2_rational_zpad_errchk = n2<kRational | kZpad | kErrchk>;
constexpr auto norm_n2_rational_zpad_mulconst = n2<kRational | kZpad | kMulconst>;
constexpr auto norm_n2_rational_zpad_mulconst_errchk = n2<kRational | kZpad | kMulconst | kErrchk>;
constexpr auto norm_n2_irrational_plain = n2<kIrrational>;
constexpr auto norm_n2_irrational_errchk = n2<kIrrational | kErrchk>;
constexpr auto norm_n2_irrational_mulconst = n2<kIrrational | kMulconst>;
constexpr auto norm_n2_irrational_mulconst_errchk = n2<kIrrational | kMulconst | kErrchk>;
constexpr auto norm_n2_irrational_generic = n2<kIrrational | kGeneric>;
constexpr auto norm_n2_irrational_generic_errchk = n2<kIrrational | kGeneric | kErrchk>;
constexpr auto norm_n2_irrational_zpad_plain = n2<kIrrational | kZpad>;
constexpr auto norm_n2_irrational_zpad_errchk = n2<kIrrational | kZpad | kErrchk>;
constexpr auto norm_n2_irrational_zpad_mulconst = n2<kIrrational | kZpad | kMulconst>;
constexpr auto norm_n2_irrational_zpad_mulconst_errchk = n2<kIrrational | kZpad | kMulconst | kErrchk>;

constexpr auto norm_n3_rational_plain = n3<kRational>;
constexpr auto norm_n3_rational_errchk = n3<kRational | kErrchk>;
constexpr auto norm_n3_rational_mulconst = n3<kRational | kMulconst>;
constexpr auto norm_n3_rational_mulconst_errchk = n3<kRational | kMulconst | kErrchk>;
constexpr auto norm_n3_rational_generic = n3<kRational | kGeneric>;
constexpr auto norm_n3_rational_generic_errchk = n3<kRational | kGeneric | kErrchk>;
constexpr auto norm_n3_rational_zpad_plain = n3<kRational | kZpad>;
constexpr auto norm_n3_rational_zpad_errchk = n3<kRational | kZpad | kErrchk>;
constexpr auto norm_n3_rational_zpad_mulconst = n3<kRational | kZpad | kMulconst>;
constexpr auto norm_n3_rational_zpad_mulconst_errchk = n3<kRational | kZpad | kMulconst | kErrchk>;
constexpr auto norm_n3_irrational_plain = n3<kIrrational>;
constexpr auto norm_n3_irrational_errchk = n3<kIrrational | kErrchk>;
constexpr auto norm_n3_irrational_mulconst = n3<kIrrational | kMulconst>;
constexpr auto norm_n3_irrational_mulconst_errchk = n3<kIrrational | kMulconst | kErrchk>;
constexpr auto norm_n3_irrational_generic = n3<kIrrational | kGeneric>;
constexpr auto norm_n3_irrational_generic_errchk = n3<kIrrational | kGeneric | kErrchk>;
constexpr auto norm_n3_irrational_zpad_plain = n3<kIrrational | kZpad>;
constexpr auto norm_n3_irrational_zpad_errchk = n3<kIrrational | kZpad | kErrchk>;
constexpr auto norm_n3_irrational_zpad_mulconst = n3<kIrrational | kZpad | kMulconst>;
constexpr auto norm_n3_irrational_zpad_mulconst_errchk = n3<kIrrational | kZpad | kMulconst | kErrchk>;

constexpr auto norm_n4_rational_plain = n4<kRational>;
constexpr auto norm_n4_rational_errchk = n4<kRational | kErrchk>;
constexpr auto norm_n4_rational_mulconst = n4<kRational | kMulconst>;
constexpr auto norm_n4_rational_mulconst_errchk = n4<kRational | kMulconst | kErrchk>;
constexpr auto norm_n4_rational_generic = n4<kRational | kGeneric>;
constexpr auto norm_n4_rational_generic_errchk = n4<kRational | kGeneric | kErrchk>;
constexpr auto norm_n4_rational_zpad_plain = n4<kRational | kZpad>;
constexpr auto norm_n4_rational_zpad_errchk = n4<kRational | kZpad | kErrchk>;
constexpr auto norm_n4_rational_zpad_mulconst = n4<kRational | kZpad | kMulconst>;
constexpr auto norm_n4_rational_zpad_mulconst_errchk = n4<kRational | kZpad | kMulconst | kErrchk>;
constexpr auto norm_n4_irrational_plain = n4<kIrrational>;
constexpr auto norm_n4_irrational_errchk = n4<kIrrational | kErrchk>;
constexpr auto norm_n4_irrational_mulconst = n4<kIrrational | kMulconst>;
constexpr auto norm_n4_irrational_mulconst_errchk = n4<kIrrational | kMulconst | kErrchk>;
constexpr auto norm_n4_irrational_generic = n4<kIrrational | kGeneric>;
constexpr auto norm_n4_irrational_generic_errchk = n4<kIrrational | kGeneric | kErrchk>;
constexpr auto norm_n4_irrational_zpad_plain = n4<kIrrational | kZpad>;
constexpr auto norm_n4_irrational_zpad_errchk = n4<kIrrational | kZpad | kErrchk>;
constexpr auto norm_n4_irrational_zpad_mulconst = n4<kIrrational | kZpad | kMulconst>;
constexpr auto norm_n4_irrational_zpad_mulconst_errchk = n4<kIrrational | kZpad | kMulconst | kErrchk>;

}  // namespace

constinit const fft_norm_table norm_table_sse2_onepass = make_norm_table(
    kOnePassArithmetic,
    {norm_n2_rational_plain, norm_n2_rational_errchk, norm_n2_rational_mulconst,
     norm_n2_rational_mulconst_errchk, norm_n2_rational_generic, norm_n2_rational_generic_errchk},
    {norm_n2_rational_zpad_plain, norm_n2_rational_zpad_errchk, norm_n2_rational_zpad_mulconst,
     norm_n2_rational_zpad_mulconst_errchk},
    {norm_n2_irrational_plain, norm_n2_irrational_errchk, norm_n2_irrational_mulconst,
     norm_n2_irrational_mulconst_errchk, norm_n2_irrational_generic, norm_n2_irrational_generic_errchk},
    {norm_n2_irrational_zpad_plain, norm_n2_irrational_zpad_errchk, norm_n2_irrational_zpad_mulconst,
     norm_n2_irrational_zpad_mulconst_errchk});

constinit const fft_norm_table norm_table_sse2_twopass = make_norm_table(
    kTwoPassArithmetic,
    {norm_n3_rational_plain, norm_n3_rational_errchk, norm_n3_rational_mulconst,
     norm_n3_rational_mulconst_errchk, norm_n3_rational_generic, norm_n3_rational_generic_errchk},
    {norm_n3_rational_zpad_plain, norm_n3_rational_zpad_errchk, norm_n3_rational_zpad_mulconst,
     norm_n3_rational_zpad_mulconst_errchk},
    {norm_n3_irrational_plain, norm_n3_irrational_errchk, norm_n3_irrational_mulconst,
     norm_n3_irrational_mulconst_errchk, norm_n3_irrational_generic, norm_n3_irrational_generic_errchk},
    {norm_n3_irrational_zpad_plain, norm_n3_irrational_zpad_errchk, norm_n3_irrational_zpad_mulconst,
     norm_n3_irrational_zpad_mulconst_errchk});

constinit const fft_norm_table norm_table_sse2_twopass_3dnow = make_norm_table(
    kTwoPassArithmetic,
    {norm_n4_rational_plain, norm_n4_rational_errchk, norm_n4_rational_mulconst,
     norm_n4_rational_mulconst_errchk, norm_n4_rational_generic, norm_n4_rational_generic_errchk},
    {norm_n4_rational_zpad_plain, norm_n4_rational_zpad_errchk, norm_n4_rational_zpad_mulconst,
     norm_n4_rational_zpad_mulconst_errchk},
    {norm_n4_irrational_plain, norm_n4_irrational_errchk, norm_n4_irrational_mulconst,
     norm_n4_irrational_mulconst_errchk, norm_n4_irrational_generic, norm_n4_irrational_generic_errchk},
    {norm_n4_irrational_zpad_plain, norm_n4_irrational_zpad_errchk, norm_n4_irrational_zpad_mulconst,
     norm_n4_irrational_zpad_mulconst_errchk});

}  // namespace vok

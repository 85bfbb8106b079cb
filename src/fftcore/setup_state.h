// The setup that stands, beyond the cells that the routines read, and the core's own ways to make one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "bigint/aligned_memory.h"
#include "bigint/bigint.h"
#include "fftcore/routine_interface.h"
#include "fftcore/table_entry.h"

namespace vok {

// The transform works modulo fft_k * 2^fft_n + fft_c. Under generic reduction that is not N but 2^m - 1.
inline double fft_k;
inline std::uint32_t fft_n;
inline std::int32_t fft_c;
inline double fft_log2_kn;  ///< log2 k + n

/// ceil(log2 k). Taken from the integer, because in doubles log2 k + n can round to a whole number.
inline int fft_k_bits(double k) { return std::bit_width(static_cast<std::uint64_t>(k) - 1); }

inline double fft_bits_per_word;
inline std::int32_t fft_bits_per_word_int;  ///< the bits of a small word; a big word has one more
inline double fft_max_bits_per_word;

inline const fft_table_entry* fft_current_entry;  ///< null while there is no setup
inline bool fft_sse2;                             ///< the entry's instruction set
inline std::int32_t fft_pass1_grouping;           ///< its lines
inline std::int32_t fft_pass2_log2;
inline std::int32_t fft_extra_bytes;
inline std::int32_t fft_row_pad_bytes;  ///< at the end of an SSE2 two-pass row; may be negative

inline aligned_ptr<std::byte[]> fft_table_block;  ///< all constant tables and the scratch area

/// The data of every FFT number begin `offset` bytes past a multiple of `alignment`.
struct fft_alignment {
  std::size_t alignment, offset;
};
inline fft_alignment fft_number_align;

inline std::uint32_t fft_copy_offsets_count;  ///< the count that `fft_copy_offsets` were built for, or 0
inline fft_number fft_careful_random;         ///< null until the setup's first careful squaring

// Generic reduction
inline bigint_ptr fft_generic_modulus;
inline fft_number fft_generic_modulus_fft;    ///< N, transformed
inline fft_number fft_generic_recip_fft;      ///< its scaled reciprocal, transformed
inline std::uint32_t fft_generic_zero_words;  ///< low words of a product that cannot affect the quotient

// The setups below return 0 or a result code.

/// The transform that the selection chooses for k * 2^n + c, with c not 0 and prime to k.
int fft_setup_special(double k, std::uint32_t n, std::int32_t c, std::uint32_t forced_len = 0);

/// As fft_setup_special, on the given entry whatever the processor, and with no check that the number fits.
/// The entry must outlast the setup, and be a minus entry exactly if c < 0 or `zero_padded`.
int fft_setup_entry(const fft_table_entry& entry, bool zero_padded, double k, std::uint32_t n,
                    std::int32_t c);

/// Products modulo 2^m' - 1, for an m' of at least m, which becomes `fft_n`.
int fft_setup_product(std::int64_t m, std::uint32_t forced_len = 0);

/// As fft_setup_generic, on the given minus entry, which must carry twice the bits of N and 84 more.
int fft_setup_generic_entry(const fft_table_entry& entry, const bigint& modulus);

}  // namespace vok

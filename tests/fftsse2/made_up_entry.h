// Table entries that no table has, for routines or shapes that no entry reaches.
#pragma once

#include "fftcore/table_rows.h"
#include "fftsse2/normalise/norm_tables.h"
#include "fftsse2/two_pass/member.h"

namespace vok::test {

inline fft_table_entry made_up_entry(const fft_routine& routine, const sse2::Member& member,
                                     bool three_d_now = false) {
  const fft_row_maker rows = {fft_isa::sse2, member.sign, &norm_table_sse2_onepass, &norm_table_sse2_twopass,
                              &norm_table_sse2_twopass_3dnow};
  const std::uint32_t length = member.length();
  const int scratch_lines = member.rows * member.lines + (member.rows / 8 - 1) * sse2::kPadLines;
  const std::uint32_t scratch_bytes =
      member.storage == sse2::Storage::scratch ? scratch_lines * sse2::kLineBytes : 0;
  // The bits of a word are what the listed entries of 512K carry, and the table block is generous.
  return rows.two_pass(&routine, length, length * 19.35, length * 8, scratch_bytes,
                       std::countr_zero(length / member.rows) - 2, member.lines, three_d_now ? k3DNow : kAny,
                       member.tail + 1);
}

}  // namespace vok::test

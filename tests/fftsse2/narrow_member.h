// A two-pass member with its rows cut down to one chunk. Its columns and their tables stay what they were, so
// those of the longest transforms can be looked at in a few megabytes.
#pragma once

#include "fftsse2/made_up_entry.h"
#include "support/fft_checks.h"

namespace vok::test {

inline const sse2::Member& member_of(const fft_table_entry& entry) {
  return static_cast<const sse2::TwoPassRoutine*>(entry.routine)->member;
}

inline Entries sse2_entries(const EntryFilter& filter) {
  Entries all = entries_of(fft_table_sse2_minus, filter);
  for (const fft_table_entry* entry : entries_of(fft_table_sse2_plus, filter)) all.push_back(entry);
  return all;
}

/// Holds a setup for such a member, and a number of zeros.
struct NarrowMember {
  explicit NarrowMember(const sse2::Member& wide) : member(narrowed(wide)) {}

  static sse2::Member narrowed(sse2::Member member) {
    member.chunks = 1;
    return member;
  }

  static constexpr fft_routine kNoSlots{};

  const sse2::Member member;
  const fft_table_entry entry = made_up_entry(kNoSlots, member);
  const FftSetup setup{entry};
  const fft_number number = fft_alloc_number();
};

}  // namespace vok::test

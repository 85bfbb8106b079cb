// The steps that a member takes together, run as one loop whose kernels are known when it is compiled.
//
// A group's visit, one residue on one line pair, holds only a few sets of each step. A call for each step
// and visit would cost as much as their butterflies, so one call takes the group through all its visits
// (`for_each_visit`), with each step's kernel inlined. The kernels of every group that a member has are
// listed below; a member whose group is missing from the list fails to compile.
#pragma once

#include <array>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "fftsse2/two_pass/column_sweep.h"
#include "fftsse2/two_pass/visit_order.h"

namespace vok::sse2 {

template <class... K>
struct KernelList {};

/// The kernels of each group, step by step: the inverse groups end with the outer level, the forward ones
/// begin with it.
using GroupKernels = std::tuple<
    KernelList<real4_inverse_tworow, radix4_twiddle_inverse_fourrow, radix5_real_inverse>,
    KernelList<real4_inverse_tworow, radix4_twiddle_inverse_fourrow, radix7_real_inverse>,
    KernelList<real4_even_odd_inverse_fourrow, radix4_twiddle_inverse_fourrow, radix6_real_inverse>,
    KernelList<real4_even_odd_inverse_fourrow, radix4_twiddle_inverse_fourrow, radix8_real_inverse>,
    KernelList<real2_inverse_transposing, radix2_twiddle_inverse, real4_inverse_tworow,
               radix4_twiddle_inverse_fourrow, radix5_real_inverse>,
    KernelList<real2_inverse_transposing, radix2_twiddle_inverse, real4_inverse_tworow,
               radix4_twiddle_inverse_fourrow, radix7_real_inverse>,
    KernelList<real2_inverse_transposing, radix2_twiddle_inverse, real4_even_odd_inverse_fourrow,
               radix4_twiddle_inverse_fourrow, radix6_real_inverse>,
    KernelList<real2_inverse_transposing, radix2_twiddle_inverse, real4_even_odd_inverse_fourrow,
               radix4_twiddle_inverse_fourrow, radix8_real_inverse>,
    KernelList<radix5_real_forward, real4_forward, radix4_twiddle_forward, real2_even_odd_forward,
               radix2_twiddle_forward>,
    KernelList<radix5_real_forward, real4_forward, radix4_twiddle_forward, real4_even_odd_radix4_forward,
               radix4_twiddle_forward>,
    KernelList<radix6_real_forward, real4_even_odd_forward, radix4_twiddle_forward, real2_even_odd_forward,
               radix2_twiddle_forward>,
    KernelList<radix6_real_forward, real4_even_odd_forward, radix4_twiddle_forward,
               real4_even_odd_radix4_forward, radix4_twiddle_forward>,
    KernelList<radix7_real_forward, real4_forward, radix4_twiddle_forward_tworow, radix4_twiddle_forward,
               real2_even_odd_forward, radix2_twiddle_forward>,
    KernelList<radix7_real_forward, real4_forward, radix4_twiddle_forward_tworow, radix4_twiddle_forward,
               real4_even_odd_radix4_forward, radix4_twiddle_forward>,
    KernelList<radix8_real_forward, real4_even_odd_radix4_forward, radix4_twiddle_forward,
               real2_even_odd_forward, radix2_twiddle_forward>,
    KernelList<radix8_real_forward, real4_even_odd_radix4_forward, radix4_twiddle_forward,
               real4_even_odd_radix4_forward, radix4_twiddle_forward>>;

inline constexpr int kGroupKernels = std::tuple_size_v<GroupKernels>;

template <class... K>
constexpr bool same_kernels(KernelList<K...>, const Steps& steps, const StepGroup& group) {
  if (group.count != int(sizeof...(K))) return false;
  int step = group.first;
  return ((steps[step++].kernel.index() == Kernel(K{}).index()) && ...);
}

/// The number of the list that holds the kernels of `group`, or -1.
constexpr int kernels_of(const Steps& steps, const StepGroup& group) {
  int found = -1;
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    ((found < 0 && same_kernels(std::tuple_element_t<i, GroupKernels>{}, steps, group) ? found = int(i) : 0),
     ...);
  }
  (std::make_index_sequence<kGroupKernels>{});
  return found;
}

/// Every group of a member's order has its kernels in the list.
constexpr bool listed_kernels(const Plan& plan, const PassOrder& order) {
  for (const bool forward : {false, true})
    for (const StepGroup& group : order.groups(forward))
      if (group.count != 0 && kernels_of(forward ? plan.forward : plan.inverse, group) < 0) return false;
  return true;
}

template <class V>
struct GroupVisits;

template <class V>
using VisitsRun = void (*)(const GroupVisits<V>&, AheadCursor<typename V::Hints>&);

/// What the loop of a group reads: its steps, and the sets of its slots.
template <class V>
struct GroupVisits {
  VisitsRun<V> run = nullptr;
  const GroupedStep* steps = nullptr;  ///< of its first step
  const SetAt* sets = nullptr;
  const std::uint16_t* starts = nullptr;  ///< of its first slot
  StepGroup group;
  int lines = 0;
};

/// Step `step` on its sets of a visit, where the cursor has no hint for them.
template <class V, class K, unsigned next_rows>
inline void visit_quietly(const GroupedStep& step, const SetAt* set, const SetAt* end, int first_line) {
  for (; set != end; ++set) quiet_set<V, K, next_rows>(step, *set, first_line);
}

/// The same where hints fall. The cursor says how many sets come before its next hint, and those run with no
/// test of their own; the set with the hint asks line by line.
template <class V, class K, unsigned rows>
inline void visit_with_hints(const GroupedStep& step, const SetAt* set, const SetAt* end, int first_line,
                             AheadCursor<typename V::Hints>& ahead) {
  static_assert(!K::scatters, "the scatter writes the rows, and goes with no other step");
  constexpr int kLines = 2;
  for (;;) {
    if (const std::ptrdiff_t quiet = ahead.quiet_sets(); quiet > 0) {
      const std::ptrdiff_t run = std::min(quiet, end - set);
      ahead.pass_quietly(run);
      visit_quietly<V, K, rows>(step, set, set + run, first_line);
      set += run;
    }
    if (set == end) break;
    grouped_set_begins<V, K>(step, *set, first_line);
    ahead.set_begins();
    // Both lines written out, as in a quiet set: a loop over them would hold the kernel's constants on the
    // stack.
    const twiddle_entry* const w = step.twiddles + set->twiddle;
    if (ahead.due_before(0)) ahead.reach_line(0);
    const LineSet<K::rows> x = grouped_set<K>(step, *set, first_line);
    run_line<V, K, rows>(x, x, w);
    if (ahead.due_before(1)) ahead.reach_line(1);
    const LineSet<K::rows> y = next_line(x);
    run_line<V, K, rows>(y, y, read_again(w));
    if (ahead.due_before(kLines)) ahead.reach_line(kLines);
    V::Hints::set_ends();
    ahead.set_ends();
    if (++set == end) break;
  }
}

// Flattened, each of these loops costs the sanitizers' build gigabytes and minutes to compile in every file
// that makes a pass 1, and the compilers at work at once run out of memory; the words are the same either
// way.
#if defined(__SANITIZE_ADDRESS__)
#define VOK_VISITS_INLINED gnu::noinline
#else
#define VOK_VISITS_INLINED gnu::flatten, gnu::noinline
#endif

/// The sets that may run before the cursor's next hint, counted down step by step, and those that have run
/// since the cursor last heard of them.
struct QuietSets {
  std::ptrdiff_t left = 0, unreported = 0;
};

/// One step's visit. Where the quiet sets cover it, it costs the cursor nothing; the cursor is asked again
/// only after a step in which a hint falls.
template <class V, class K, unsigned rows>
inline void visit_step(const GroupedStep& step, const SetAt* set, const SetAt* end, int first_line,
                       AheadCursor<typename V::Hints>& ahead, QuietSets& quiet) {
  if (const std::ptrdiff_t sets = end - set; quiet.left >= sets) {
    quiet.left -= sets;
    quiet.unreported += sets;
    visit_quietly<V, K, rows>(step, set, end, first_line);
    return;
  }
  ahead.pass_quietly(std::exchange(quiet.unreported, 0));
  visit_with_hints<V, K, rows>(step, set, end, first_line, ahead);
  quiet.left = ahead.quiet_sets();
}

/// Every visit of a group.
template <class V, bool next_lines, class... K>
[[VOK_VISITS_INLINED]] void run_visits(const GroupVisits<V>& visits, AheadCursor<typename V::Hints>& cursor) {
  using Hints = typename V::Hints;
  constexpr int kSteps = sizeof...(K);
  AheadCursor<Hints> ahead = cursor;
  QuietSets quiet{ahead.quiet_sets()};
  for_each_visit(visits.group, visits.lines, [&](int residue, int first_line) {
    const std::uint16_t* const starts = visits.starts + residue * kSteps;
    [&]<std::size_t... k>(std::index_sequence<k...>) {
      ((Hints::step_begins(visits.group.first + int(k)),
        visit_step<V, K, next_rows<K>(next_lines)>(visits.steps[k], visits.sets + starts[k],
                                                   visits.sets + starts[k + 1], first_line, ahead, quiet)),
       ...);
    }
    (std::index_sequence_for<K...>{});
  });
  ahead.pass_quietly(quiet.unreported);
  cursor = ahead;
}

template <class V, bool next_lines, class... K>
constexpr VisitsRun<V> visits_run(KernelList<K...>) {
  // A group with no kernel that may request next lines needs no loop of its own for them.
  constexpr bool asks = next_lines && (K::may_request_next_lines || ...);
  return &run_visits<V, asks, K...>;
}

/// The loop of the group whose kernels are list number `kernels`.
template <class V>
VisitsRun<V> visits_run(int kernels, bool next_lines) {
  static constexpr auto kRuns = []<std::size_t... i>(std::index_sequence<i...>) {
    return std::array<std::array<VisitsRun<V>, 2>, kGroupKernels>{
        {{visits_run<V, false>(std::tuple_element_t<i, GroupKernels>{}),
          visits_run<V, true>(std::tuple_element_t<i, GroupKernels>{})}...}};
  }
  (std::make_index_sequence<kGroupKernels>{});
  if (kernels < 0 || kernels >= kGroupKernels)
    throw std::logic_error("no loop is compiled for the kernels of a group");
  return kRuns[kernels][next_lines];
}

}  // namespace vok::sse2

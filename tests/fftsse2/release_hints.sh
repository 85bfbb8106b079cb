#!/bin/sh
# Holds the release code to the cache hints that the recorder sees: each function that gives them must still
# hold their instructions once optimised, in every variant. A compiler drops a built-in prefetch from a loop
# that does nothing else, and no test that puts a recorder in the processor's place can see that.
#
#   release_hints.sh OBJDUMP PROGRAM [LIBRARY...]
#
# Without libraries the program's own symbols name the functions. A stripped program has none; then the
# libraries that it is linked from are checked, and the program must hold at least as many of each
# instruction as their checked functions do.
set -eu

objdump=$1
program=$2
shift 2

# instruction, the least number of functions, and the functions (an extended regular expression on the
# demangled name). Every function that matches must hold the instruction at least once. The cursor's requests
# among a set's lines are inlined in the sweeps, and so are held with them.
expected='
prefetcht1 31 ^void vok::sse2::sweep_columns<vok::sse2::PrefetchVariant,
prefetchw 31 ^void vok::sse2::sweep_columns<vok::sse2::ThreeDNowVariant,
prefetchw 8 ^void vok::sse2::sweep_columns<vok::sse2::scratch32k_3dn::Pass1Variant,
prefetcht1 1 ^vok::sse2::AheadCursor<vok::sse2::PrefetchHints<vok::sse2::Processor> >::(issue|request|line_begins|line_ends)[(]
prefetchw 1 ^vok::sse2::AheadCursor<vok::sse2::ThreeDNowHints<vok::sse2::Processor> >::(issue|request|line_begins|line_ends)[(]
movzbl 2 ^vok::sse2::AheadCursor<vok::sse2::(PrefetchHints|ThreeDNowHints)<vok::sse2::Processor> >::(touch|issue)[(]
prefetcht1 10 ^vok::sse2::ComplexRow<vok::sse2::PrefetchVariant, [0-9]+>::(gather|scatter)[(]
prefetchw 20 ^vok::sse2::ComplexRow<vok::sse2::ThreeDNowVariant, [0-9]+>::(gather|scatter|fine_forward|fine_inverse)[(]
prefetch 5 ^vok::sse2::ComplexRow<vok::sse2::ThreeDNowVariant, [0-9]+>::gather[(]
prefetcht1 4 ^void vok::sse2::sweep_pointwise_in_lanes<vok::sse2::PrefetchVariant,
prefetchw 4 ^void vok::sse2::sweep_pointwise_in_lanes<vok::sse2::ThreeDNowVariant,
prefetcht1 4 ^void vok::sse2::sweep_pointwise<vok::sse2::PrefetchVariant,
prefetchw 4 ^void vok::sse2::sweep_pointwise<vok::sse2::ThreeDNowVariant,
prefetcht1 1 ^void vok::sse2::real_row_first_step<vok::sse2::PrefetchVariant>
prefetchw 1 ^void vok::sse2::real_row_first_step<vok::sse2::ThreeDNowVariant>
prefetcht1 20 ^void vok::sse2::group::normalise<[(]vok::Variant[)][0-9]+, vok::sse2::PrefetchHints<
prefetchw 20 ^void vok::sse2::group::normalise<[(]vok::Variant[)][0-9]+, vok::sse2::ThreeDNowHints<
prefetcht1 1 ^vok::x87::NextGroupLookAhead<vok::x87::PrefetchT1>::before[(]
prefetcht1 1 ^vok::x87::OtherLineLookAhead<vok::x87::PrefetchT1>::before[(]
prefetcht1 1 ^vok::x87::RowWalkLookAhead<vok::x87::PrefetchT1>::before[(]
prefetcht1 3 ^vok::x87::Pass2<[0-9]+, vok::x87::PrefetchT1>::complex_rows[(]
prefetcht1 3 ^vok::x87::pass2_x87_[0-9]+_pf_first[(]
'

if [ $# -eq 0 ]; then set -- "$program"; fi

"$objdump" -d -C --no-show-raw-insn "$@" | awk -v expected="$expected" -v program="$program" -v objdump="$objdump" \
  -v stripped="$([ "$1" = "$program" ] && echo 0 || echo 1)" '
  # A line "0000000000001234 <name>:" begins a function, and its instructions follow. Libraries may hold a
  # function in several objects; each name keeps the most that one of its copies holds.
  function finish(   i) {
    for (i in here) if (here[i] > count[name, i]) count[name, i] = here[i]
    split("", here)
  }
  /^[0-9a-f]+ <.*>:$/ {
    finish()
    name = substr($0, index($0, "<") + 1); name = substr(name, 1, length(name) - 2); seen[name] = 1
    next
  }
  name != "" && NF >= 2 && $2 ~ /^(prefetcht1|prefetchw|prefetch|movzbl)$/ { here[$2]++ }
  END {
    finish()
    failed = 0
    lines = split(expected, rows, "\n")
    for (r = 1; r <= lines; ++r) {
      if (split(rows[r], field, " ") < 3) continue
      instruction = field[1]; least = field[2]
      pattern = substr(rows[r], index(rows[r], field[3]))
      found = 0
      for (f in seen) {
        if (f !~ pattern) continue
        ++found
        if (count[f, instruction] == 0) { printf "no %s in %s\n", instruction, f; failed = 1 }
        if (!((f, instruction) in summed)) { summed[f, instruction] = 1; total[instruction] += count[f, instruction] }
      }
      if (found < least) {
        printf "%d functions, and not at least %d, match %s\n", found, least, pattern
        failed = 1
      }
    }
    if (stripped == 1) {
      command = objdump " -d --no-show-raw-insn \"" program "\""
      while ((command | getline line) > 0) {
        if (split(line, word, " ") >= 2) in_program[word[2]]++
      }
      close(command)
      for (instruction in total) {
        if (in_program[instruction] < total[instruction]) {
          printf "%s holds %d %s, and its libraries %d in the functions checked\n", program,
                 in_program[instruction], instruction, total[instruction]
          failed = 1
        }
      }
    }
    if (!failed) printf "every hint path holds its instructions\n"
    exit failed
  }'

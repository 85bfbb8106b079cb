#!/bin/sh
# Holds an optimised program to the cache hints of release_hints.table: each function's count of each hint
# instruction, and the program's total of each. A compiler drops a built-in prefetch from a loop that does
# nothing else, and inlining hides a lost path inside a function that keeps its other hints; no test that
# puts a recorder in the processor's place can see either, but a count that falls names the function.
#
#   release_hints.sh TABLE COLUMN OBJDUMP PROGRAM [LIBRARY...]   check the program against the column
#   release_hints.sh --counts OBJDUMP PROGRAM [LIBRARY...]        print its counts in the table's terms
#
# Without libraries the program's own symbols name the functions. A stripped program has none; then the
# functions are those of the libraries it is linked from, and the program is held to its totals. The table
# is made by make_hint_table.sh.
set -eu

if [ "$1" = --counts ]; then
  table=-
  column=0
  shift
else
  table=$1
  column=$2
  shift 2
fi
objdump=$1
program=$2
shift 2
if [ $# -eq 0 ]; then set -- "$program"; fi

hints='^(prefetcht1|prefetchw|prefetch)$'

# "instruction count function", one line for each function that holds the instruction, and the program's
# total as the function "(whole program)".
counts() {
  "$objdump" -d -C --no-show-raw-insn "$@" | awk -v hints="$hints" '
    # A function is named without its parameters and clone suffixes, which differ between the platforms
    # and the compiler choices.
    function plain(name,   depth, i, c) {
      while (sub(/ \[clone [^]]*\]$/, "", name)) {}
      sub(/ const$/, "", name)
      if (name !~ /\)$/) return name
      depth = 0
      for (i = length(name); i > 0; --i) {
        c = substr(name, i, 1)
        if (c == ")") ++depth
        else if (c == "(" && --depth == 0) break
      }
      return substr(name, 1, i - 1)
    }
    # Copies of one name in one object (clones) add up; a library may hold a function in several objects,
    # and then the name keeps the most that one object gives it.
    function end_object(   key) {
      for (key in here) if (here[key] > count[key]) count[key] = here[key]
      split("", here)
    }
    / file format / { end_object(); next }
    /^[0-9a-f]+ <.*>:$/ {
      name = substr($0, index($0, "<") + 1)
      name = plain(substr(name, 1, length(name) - 2))
      next
    }
    name != "" && NF >= 2 && $2 ~ hints { here[$2 SUBSEP name]++ }
    END {
      end_object()
      for (key in count) {
        split(key, part, SUBSEP)
        printf "%s %d %s\n", part[1], count[key], part[2]
      }
    }'
  "$objdump" -d --no-show-raw-insn "$program" | awk -v hints="$hints" '
    NF >= 2 && $2 ~ hints { total[$2]++ }
    END { for (i in total) printf "%s %d (whole program)\n", i, total[i] }'
}

if [ "$table" = - ]; then
  counts "$@" | LC_ALL=C sort -k3 -k1,1
  exit 0
fi

# The table's rows are "instruction linux windows function"; a count is exact, "N+" is at least N, and "-"
# says that the build has no such function. The differences come function by function, the totals last.
differences=$(counts "$@" | awk -v column="$column" -v table="$table" '
  BEGIN {
    while ((getline line < table) > 0) {
      if (line ~ /^#/ || split(line, field, " ") < 4) continue
      value = field[column == "linux" ? 2 : 3]
      if (value == "-") continue
      key = field[1] SUBSEP substr(line, index(line, field[4]))
      held[key] = value + 0
      at_least[key] = value ~ /[+]$/
    }
  }
  { seen[$1 SUBSEP substr($0, index($0, $3))] = $2 }
  END {
    for (key in held) {
      split(key, part, SUBSEP)
      found = key in seen ? seen[key] : 0
      if (found < held[key] || (found > held[key] && !at_least[key]))
        printf "%s: %d %s where the table holds %d%s\n", part[2], found, part[1], held[key],
               at_least[key] ? " or more" : ""
    }
    for (key in seen)
      if (!(key in held)) {
        split(key, part, SUBSEP)
        printf "%s: %d %s and no row in the table\n", part[2], seen[key], part[1]
      }
  }' | LC_ALL=C sort | awk '/^[(]whole program[)]/ { totals = totals $0 "\n"; next } { print } END { printf "%s", totals }')
if [ -n "$differences" ]; then
  printf '%s\n' "$differences"
  echo "the $column column of $table differs from the build; see make_hint_table.sh"
  exit 1
fi
echo "every function holds the hints of the $column column"

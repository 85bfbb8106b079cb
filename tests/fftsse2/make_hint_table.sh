#!/bin/sh
# Writes release_hints.table, the count of each cache hint instruction in each function of both release
# programs, which the test ReleaseHints holds them to. Once a change has moved hints on purpose, build both
# programs with their tests (`make test` does) and run, from the top of the tree:
#
#   tests/fftsse2/make_hint_table.sh
#
# then review the table's difference as part of the change: a count that falls is a lost hint path. A count
# that a reviewer has written "N+" (at least N, for one that grows with the compiler's choices) stays so.
#
#   make_hint_table.sh [LINUX_BUILD WINDOWS_BUILD]   the build folders, build and build-windows by default
set -eu

here=$(dirname "$0")
table=$here/release_hints.table
linux=${1:-build}
windows=${2:-build-windows}

# The counts of one build, of the files that its ReleaseHints test reads.
counts_of() {
  files=$1/release_hints.files
  [ -f "$files" ] || { echo "no $files: configure and build $1 with -DVOK_TESTS=ON first" >&2; exit 1; }
  set --
  while IFS= read -r file; do set -- "$@" "$file"; done < "$files"
  sh "$here/release_hints.sh" --counts "$@"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
counts_of "$linux" > "$scratch/linux"
counts_of "$windows" > "$scratch/windows"
[ -f "$table" ] && cp "$table" "$scratch/old" || : > "$scratch/old"

{
  cat <<'EOF'
# The cache hints of the release programs, made by make_hint_table.sh and held by release_hints.sh:
# instruction, its count in the Linux program's function, the same in the Windows libraries' function, and
# the function (without its parameters). "-" is no such function in that build; "N+" is at least N. The
# rows "(whole program)" are the programs' totals.
EOF
  awk '
    function name_of(line, field) { return substr(line, index(line, field)) }
    FILENAME ~ /old$/ {
      if ($0 ~ /^#/ || NF < 4) next
      key = $1 SUBSEP name_of($0, $4)
      if ($2 ~ /[+]$/) linux_least[key] = 1
      if ($3 ~ /[+]$/) windows_least[key] = 1
      next
    }
    {
      key = $1 SUBSEP name_of($0, $3)
      rows[key] = 1
      if (FILENAME ~ /linux$/) linux[key] = $2; else windows[key] = $2
    }
    function cell(counts, least, key) {
      if (!(key in counts)) return "-"
      return counts[key] (key in least ? "+" : "")
    }
    END {
      for (key in rows) {
        split(key, part, SUBSEP)
        # The totals first, then function by function.
        printf "%d %s %s\t%-10s %5s %5s %s\n", part[2] != "(whole program)", part[2], part[1], part[1],
               cell(linux, linux_least, key), cell(windows, windows_least, key), part[2]
      }
    }' "$scratch/old" "$scratch/linux" "$scratch/windows" | LC_ALL=C sort | cut -f2-
} > "$scratch/table"
mv "$scratch/table" "$table"
echo "wrote $table"

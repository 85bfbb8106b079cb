#!/bin/sh
# Holds release_hints.sh to what it must refuse: a count that falls, one that grows beyond an exact count, and
# a function with hints that the table lacks; and to what it must let pass.
#
#   release_hints_test.sh RELEASE_HINTS_SH
set -eu

script=$1
scratch=$(mktemp -d)
trap 'rm -r "$scratch"' EXIT

# A stand-in for objdump: a program whose one function holds two prefetcht1.
cat >"$scratch/disassembly" <<'END'
program:     file format elf64-x86-64

Disassembly of section .text:

0000000000001000 <vok::sse2::sweep(int)>:
    1000:	prefetcht1 (%rax)
    1004:	add    $0x40,%rax
    1008:	prefetcht1 (%rax)
    100c:	ret
END
printf '#!/bin/sh\ncat "%s"\n' "$scratch/disassembly" >"$scratch/objdump"
chmod +x "$scratch/objdump"

failures=0
# case: expected exit code, the function's row, and a word of what the script must print
check() {
  expected=$1 row=$2 said=$3
  printf '%s\nprefetcht1 2+ - (whole program)\n' "$row" >"$scratch/table"
  code=0
  output=$(sh "$script" "$scratch/table" linux "$scratch/objdump" "$scratch/program") || code=$?
  case "$output" in *"$said"*) found=yes ;; *) found=no ;; esac
  if [ "$code" != "$expected" ] || [ "$found" = no ]; then
    echo "the row \"$row\": exit $code where $expected was due, and the script said:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}

check 0 'prefetcht1 2 - vok::sse2::sweep' 'every function holds'
check 0 'prefetcht1 1+ - vok::sse2::sweep' 'every function holds'
check 1 'prefetcht1 3 - vok::sse2::sweep' 'vok::sse2::sweep: 2 prefetcht1 where the table holds 3'
check 1 'prefetcht1 1 - vok::sse2::sweep' 'vok::sse2::sweep: 2 prefetcht1 where the table holds 1'
check 1 'prefetcht1 2 - vok::sse2::other' 'vok::sse2::sweep: 2 prefetcht1 and no row in the table'

[ "$failures" -eq 0 ] && echo "release_hints.sh refuses and passes what it must"
[ "$failures" -eq 0 ]

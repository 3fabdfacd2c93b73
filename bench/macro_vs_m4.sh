#!/usr/bin/env bash
# A !DO macro expanding to 10^4 command lines read back through the line
# builder (macro_expansion_bench's BM_LoopExpansion), against GNU m4 making
# the same lines with a forloop; the engine must stay within 2 times, and
# its time per line at 10^3 and 10^4 must agree (linear). Also prints the
# macro tokenizer against the command tokenizer on 10 MB (within 3 times).
# One run each after a warm-up: bench/macro_vs_m4.sh. Builds the release
# configuration; m4 serves this benchmark alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/packages.sh
ZEVO_PACKAGES=(m4)
zevo_install_packages
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target macro_expansion_bench >/dev/null
bench="$root/build/release/bin/macro_expansion_bench"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# The forloop of the GNU m4 manual, written iteratively enough for 10^4.
cat >"$dir/lines.m4" <<'M4'
divert(-1)
define(`forloop', `pushdef(`$1', `$2')_forloop($@)popdef(`$1')')
define(`_forloop', `$4`'ifelse($1, `$3', `', `define(`$1', incr($1))$0($@)')')
divert(0)dnl
forloop(`i', `1', `10000', `COMPUTE X`'i = i.
')dnl
M4
m4 "$dir/lines.m4" >"$dir/lines.txt"   # warm-up, and the check below
[[ "$(wc -l <"$dir/lines.txt")" -eq 10000 ]] || { echo "m4 made $(wc -l <"$dir/lines.txt") lines" >&2; exit 1; }
start=$(date +%s.%N)
m4 "$dir/lines.m4" >/dev/null
m4_seconds=$(echo "$(date +%s.%N) - $start" | bc -l)

# One filter per run: the CSV report wants the same counters in every row.
"$bench" --benchmark_filter='BM_LoopExpansion' --benchmark_format=csv 2>/dev/null >"$dir/bench.csv"
"$bench" --benchmark_filter='Tokens' --benchmark_format=csv 2>/dev/null | tail -n +2 >>"$dir/bench.csv"
ms() { grep "^\"$1\"" "$dir/bench.csv" | cut -d, -f3; }   # real time, ms
loop3=$(ms 'BM_LoopExpansion/1000'); loop4=$(ms 'BM_LoopExpansion/10000')
command=$(ms 'BM_CommandTokens/10'); macro=$(ms 'BM_MacroTokens/10')
printf 'm4 forloop, 10^4 lines:            %8.1f ms\n' "$(echo "$m4_seconds * 1000" | bc -l)"
printf 'macro !DO, 10^3 lines:             %8.1f ms\n' "$loop3"
printf 'macro !DO, 10^4 lines:             %8.1f ms\n' "$loop4"
printf 'macro / m4 at 10^4 (target <= 2):  %8.2f\n' "$(echo "$loop4 / ($m4_seconds * 1000)" | bc -l)"
printf 'per line 10^4 / 10^3 (linear ~1):  %8.2f\n' "$(echo "($loop4 / 10000) / ($loop3 / 1000)" | bc -l)"
printf 'MCNTOK / SSNXT2, 10 MB (<= 3):     %8.2f\n' "$(echo "$macro / $command" | bc -l)"

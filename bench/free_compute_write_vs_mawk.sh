#!/usr/bin/env bash
# The whole path of a data job against mawk doing the same job: DATA LIST
# FREE of a 74 MB text file (10^6 lines of ten values with two decimals), a
# COMPUTE chain of ten operations and WRITE of the eleven values as F8.2,
# against mawk's printf "%8.2f". The two outputs must be equal, and the
# engine's rate (input megabytes a second) at least 1.5 times mawk's.
# bench/free_compute_write_vs_mawk.sh [LINES] (default 1000000); builds the
# release configuration first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
lines="${1:-1000000}"
cd "$root"
mawk_and_release "$root"

dir="$(mktemp -d /tmp/zevo-mawk-bench-XXXXXX)"
trap 'rm -rf "$dir"' EXIT

# Values from 1.00 to 2000.99: at least 1, since the system's F format
# drops the zero before the point and C's keeps it. The chain adds and
# subtracts only, so no result falls on a half cent (which the system rounds
# away from zero and printf by its binary value).
mawk -v n="$lines" 'BEGIN {
  srand(1)
  for (i = 0; i < n; i++) {
    line = ""
    for (j = 1; j <= 10; j++) line = line (j > 1 ? " " : "") sprintf("%.2f", int(100 + rand() * 200000) / 100)
    print line
  }
}' >"$dir/data.txt"

cat >"$dir/job.zvs" <<EOF
DATA LIST FILE='$dir/data.txt' FREE / V1 TO V10.
COMPUTE S = V1 + V2 + V3 + V4 + V5 + V6 + V7 + V8 + V9 + V10 - 5.
WRITE OUTFILE='$dir/zevo.txt' / V1 TO V10 S (11F8.2).
EXECUTE.
EOF



zevo_job() { "$root/build/release/bin/zevo" "$dir/job.zvs" >"$dir/listing.txt" 2>&1; }
mawk_job() {
  mawk '{
    s = $1 + $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 + $10 - 5
    printf "%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f%8.2f\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, s
  }' "$dir/data.txt" >"$dir/mawk.txt"
}

# The best of three runs each, after one that warms the page cache.
cat "$dir/data.txt" >/dev/null
zevo_seconds=$(best zevo_job)
mawk_seconds=$(best mawk_job)

megabytes=$(calc "$(stat -c %s "$dir/data.txt") / 1e6")
if ! cmp -s "$dir/zevo.txt" "$dir/mawk.txt"; then
  echo "The outputs differ:"
  diff "$dir/zevo.txt" "$dir/mawk.txt" | head -10
  tail -20 "$dir/listing.txt"
  exit 1
fi
ratio=$(calc "$mawk_seconds / $zevo_seconds")
echo "input: $megabytes MB, $lines lines; outputs equal"
echo "zevo: $zevo_seconds s ($(calc "$megabytes / $zevo_seconds") MB/s)"
echo "mawk: $mawk_seconds s ($(calc "$megabytes / $mawk_seconds") MB/s)"
echo "zevo's rate is $ratio times mawk's (target 1.5)"
(($(calc "$ratio >= 1.5"))) || { echo "below target"; exit 1; }

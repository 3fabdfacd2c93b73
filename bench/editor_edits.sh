#!/usr/bin/env bash
# Single-cell edits over a compressed working file of 10^6 cases (a scripted
# zevoedit session, headless, release build): a single edit and EXECUTE
# through "_DEDATA.", twice (the second is the pass after a single edit);
# then 1,000 edits spread evenly over the cases and the columns, and EXECUTE
# again (the supply pass, which carries every changed case through the case
# map and the temporary file). Target: the supply pass within 1.5x of the
# pass after a single edit, same run (the median of ZEVO_BENCH_RUNS runs,
# default 3). Also prints the mean time of one edit. CASES overrides 10^6,
# EDITS 1,000.
#
# ZEVO_BENCH_GTK=1 also runs a short session in a GTK window under Xvfb and
# prints the median time from a key (a value and Enter) to the frame that
# shows the changed cell.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
build_release "$root"
cases=${CASES:-1000000}
edits=${EDITS:-1000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The working file: four numeric variables, compressed.
make_cases() {
  cat <<SESSION
> SET COMPRESSION=ON.
> INPUT PROGRAM.
> LOOP #I = 1 TO $1.
> COMPUTE A = #I.
> COMPUTE B = MOD(#I, 97).
> COMPUTE C = #I / 7.
> COMPUTE D = TRUNC(#I / 1000).
> END CASE.
> END LOOP.
> END FILE.
> END INPUT PROGRAM.
> EXECUTE.
SESSION
}

# spread edit|peek FROM TO: the steps that make edits FROM to TO - 1, or
# that read their values back.
spread() {
  awk -v n="$cases" -v k="$edits" -v what="$1" -v from="$2" -v to="$3" 'BEGIN {
    for (i = from; i < to; i++) {
      row = 1 + int(i * (n / k)) + (i % 7)
      if (row > n) row = n
      if (what == "edit") printf "current %d %d\nkey %d{Enter}\n", 1 + i % 4, row, i
      else printf "peek %d %s\n", row, substr("ABCD", 1 + i % 4, 1)
    }
  }'
}

{
  make_cases "$cases"
  # A single edit and its pass twice: the first pass after the engine's
  # own is the editor's first supply; the second is the one compared.
  echo "current 2 $((cases / 2))"
  echo "key 1{Enter}"
  echo "clock first"
  echo "> EXECUTE."
  echo "clock first"
  echo "current 3 $((cases / 3))"
  echo "key 2{Enter}"
  echo "clock single"
  echo "> EXECUTE."
  echo "clock single"
  echo "clock edits"
  # Edit i at case 1 + i * cases / edits (plus i mod 7), cycling through
  # the four columns: every edit lands in a case of its own.
  spread edit 0 "$edits"
  echo "clock edits"
  echo "clock supply"
  echo "> EXECUTE."
  echo "clock supply"
  # The first and the last edited values as the engine has them.
  spread peek 0 1
  spread peek $((edits - 1)) "$edits"
} >"$dir/edits.zes"

# The session RUNS times (default 3); each figure is the fastest of the
# runs, the ratio that of each run's pair (its median).
runs=${ZEVO_BENCH_RUNS:-3}
for ((run = 1; run <= runs; ++run)); do
  (cd "$dir" && rm -rf config && XDG_CONFIG_HOME="$dir/config" ZEVO_TOOLKIT=headless \
    "$root/build/release/bin/zevoedit" --script edits.zes >"$dir/transcript.txt" 2>&1)
  reading() { sed -n "s/^| clock $1 \([0-9]*\)\$/\1/p" "$dir/transcript.txt" | sed -n 2p; }
  first=$(reading first)
  single=$(reading single)
  typed=$(reading edits)
  supply=$(reading supply)
  if [[ -z "$first" || -z "$single" || -z "$typed" || -z "$supply" ]] || grep -q "failed\|Error" "$dir/transcript.txt"; then
    tail -40 "$dir/transcript.txt"
    exit 1
  fi
  echo "$single $typed $supply $(calc "$supply / ($single > 0 ? $single : 1)") $first" >>"$dir/runs.txt"
done
grep "^| sent\|^| peek" "$dir/transcript.txt"
fastest() { cut -d' ' -f"$1" "$dir/runs.txt" | sort -g | head -1; }
first=$(fastest 5)
single=$(fastest 1)
typed=$(fastest 2)
supply=$(fastest 3)
ratio=$(cut -d' ' -f4 "$dir/runs.txt" | sort -g | sed -n "$(((runs + 1) / 2))p")

if [[ "${ZEVO_BENCH_GTK:-0}" == 1 ]]; then
  # In a window: a small file (the time is the grid's, not the file's),
  # each edit clocked from before the key to the cell pane's next frame.
  {
    make_cases 1000
    for ((i = 0; i < 41; ++i)); do
      echo "current $((1 + i % 4)) $((1 + i % 15))"
      echo "clock frame"
      echo "key $i{Enter}"
      echo "clock frame frame us"
    done
  } >"$dir/frames.zes"
  (cd "$dir" && XDG_CONFIG_HOME="$dir/config" \
    "$root/tests/toolkit/run_window_test" "$root/build/release/bin/zevoedit" --script frames.zes --toolkit gtk \
    >"$dir/frames.txt" 2>&1)
  mapfile -t frames < <(sed -n 's/^| clock frame \([0-9]*\) us$/\1/p' "$dir/frames.txt" | sort -g)
  if ((${#frames[@]} == 0)); then
    tail -20 "$dir/frames.txt"
    exit 1
  fi
  echo "GTK: key to redrawn cell, median of ${#frames[@]}: $(calc "${frames[$((${#frames[@]} / 2))]} / 1000") ms"
fi

echo "cases: $cases (compressed working file); load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs (single edit pass, edits, supply pass ms; ratio; first pass ms): $(tr '\n' ';' <"$dir/runs.txt")"
echo "EXECUTE after the first edit (the editor's first supply): $first ms"
echo "EXECUTE after a single edit: $single ms"
echo "$edits edits: $typed ms ($(calc "$typed / $edits") ms each)"
echo "EXECUTE after $edits edits (supply pass): $supply ms"
echo "editor_edits ratio $ratio (target at most 1.5)"

#!/usr/bin/env bash
# EXSMOOTH through the time-series pass against the plain pass: CASES cases
# (default 10^6) of one series X, dated by month. EXSMOOTH run a second time
# writes its two series and replaces the two the first run made; that run's
# time must be at most 1.5 times the time of EXECUTE rewriting the file
# after COMPUTE of two variables in the same run, each as the listing's
# elapsed line after its task gives it (the best of three runs). The second
# EXSMOOTH must make no system call per case: its calls (strace -f -c) grow
# by less than one per 100 cases over the job without it.
# bench/exsmooth_vs_execute.sh [CASES]; builds the release configuration
# first unless ZEVO names the zevo to time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/bench/timing.sh"
cases="${1:-1000000}"
zevo_to_time "$root"
enter_scratch_dir exsmooth

awk -v n="$cases" 'BEGIN { srand(3); for (i = 1; i <= n; i++) printf "%.4f\n", 100 + 10 * rand() }' >data.txt

job() {  # job FILE COMMAND...
  local file="$1"
  shift
  {
    echo "DATA LIST FILE='data.txt' FREE / X."
    echo "DATE YEAR 1900 MONTH 1 12."
    echo "EXSMOOTH X."
    printf '%s\n' "$@"
    echo "FINISH."
  } >"$file"
}
job base.zvs
job smooth.zvs "EXSMOOTH X /ALPHA=0.5."
# Both in one run: the listing's elapsed line after each task times it.
# A command after EXECUTE that keeps the working file: before FINISH alone
# the plain pass would not rewrite it.
job both.zvs "EXSMOOTH X /ALPHA=0.5." "COMPUTE A = X * 2." "COMPUTE B = X + 1." "EXECUTE." "SHOW N."

run() { "$ZEVO" "$1" >"${1%.zvs}.lst" 2>&1; }
# The seconds of the task of the command on line $2 of the listing $1.
elapsed() {
  awk -v line="$2" '$1 == line { found = 1 } found && /Preceding task required/ { print $4 + 0; exit }' "$1"
}
status=0
smooth="" execute=""
for _ in 1 2 3; do
  run both.zvs
  if grep -q '^>Error' both.lst; then
    echo "FAIL: the job reported an error" >&2
    exit 1
  fi
  s=$(elapsed both.lst 4)
  e=$(elapsed both.lst 7)
  if [[ -z "$smooth" ]] || (($(calc "$s < $smooth"))); then smooth=$s; fi
  if [[ -z "$execute" ]] || (($(calc "$e < $execute"))); then execute=$e; fi
done
ratio=$(calc "$smooth / ($execute > 0.01 ? $execute : 0.01)")
echo "cases: $cases"
echo "EXSMOOTH writing 2 series, replacing 2: ${smooth}s"
echo "COMPUTE of two variables and EXECUTE:   ${execute}s"
echo "ratio: $ratio (at most 1.5)"
if (($(calc "$ratio > 1.5"))); then
  echo "FAIL: EXSMOOTH takes more than 1.5 times the plain pass" >&2
  status=1
fi

calls() { strace -f -c -o "$2" "$ZEVO" "$1" >/dev/null 2>&1; awk '/^[ -]*$/ {next} $NF == "total" {print $(NF-2)}' "$2"; }
c_base=$(calls base.zvs base.strace)
c_smooth=$(calls smooth.zvs smooth.strace)
extra=$((c_smooth - c_base))
echo "system calls of the second EXSMOOTH: $extra for $cases cases"
if ((extra * 100 >= cases)); then
  echo "FAIL: EXSMOOTH makes a system call per case" >&2
  status=1
fi
exit $status

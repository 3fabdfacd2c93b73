# What the console tests share, sourced by each: the program under test, a
# work folder removed at exit, the count of failures, a fresh scratch base
# per run (ZEVOTMP) and the checks on it.
#   console_test_start ZEVO NAME   sets zevo (absolute) and work, enters work
#   console_test_end [TEXT]        reports and exits with the verdict

console_test_start() {
  zevo="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  [ -x "$zevo" ] || { echo "no program $zevo"; exit 1; }
  work="$(mktemp -d "/tmp/zevo-$2-XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  failures=0
  runs=0
  cd "$work" || exit 1
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh scratch base for the next run.
fresh_scratch() {
  runs=$((runs + 1))
  scratch="$work/scratch$runs"
  mkdir "$scratch"
}

expect_no_scratch() {
  if [ -n "$(ls -A "$scratch")" ]; then
    fail "$1: scratch left behind: $(ls -A "$scratch")"
  fi
}

expect_status() {
  if [ "$2" != "$3" ]; then fail "$1: status $2, expected $3"; fi
}

# Waits until the running session has made its private directory under the
# scratch base (or, with a size, a work file of at least that many
# kilobytes): up to 60 s.
wait_for_scratch() {
  local size="${1:-0}"
  for _ in $(seq 600); do
    if [ "$size" = 0 ]; then
      [ -n "$(ls -A "$scratch")" ] && return 0
    else
      [ -n "$(find "$scratch" -type f -size +"${size}"k)" ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

console_test_end() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
  fi
  echo "${1:-all runs ended as expected}"
}

# What the console tests share, sourced by each: the program under test, a
# work folder removed at exit, the count of failures, a fresh scratch base
# per run (ZEVOTMP) and the checks on it.
#   console_test_start ZEVO NAME   sets zevo (absolute) and work, enters work
#   console_test_end               reports and exits with the verdict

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

# Waits up to 60 s until the running session has made its private
# directory under the scratch base.
wait_for_scratch() {
  for _ in $(seq 600); do
    [ -n "$(ls -A "$scratch")" ] && return 0
    sleep 0.1
  done
  return 1
}

console_test_end() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
  fi
  echo "all runs ended as expected"
}

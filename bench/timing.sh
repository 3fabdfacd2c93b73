# Shared by the timed benchmark scripts (sourced): the release build they
# time, and wall-clock timing with decimal arithmetic.

# Configures and builds the release configuration of the tree at $1.
build_release() {
  (cd "$1" && cmake --preset release >/dev/null && cmake --build --preset release -j4 >/dev/null)
}

# Arithmetic on decimals: calc EXPRESSION prints its value.
calc() { awk "BEGIN { print ($1) }"; }

# Wall-clock seconds of the command given.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  calc "($end - $start) / 1e9"
}

# The fastest of three runs of the command given.
best() {
  local best="" t
  for _ in 1 2 3; do
    t=$(seconds "$@")
    if [[ -z "$best" ]] || (($(calc "$t < $best"))); then best=$t; fi
  done
  echo "$best"
}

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

# The standard job's data: $2 lines (default 10^6) of ten integers 1..999 in
# the directory $1, made once and reused; prints the file's name.
standard_job_data() {
  local dir=$1 lines=${2:-1000000}
  local data="$dir/data-$lines.txt"
  mkdir -p "$dir"
  if [[ ! -s "$data" ]]; then
    mawk -v n="$lines" 'BEGIN {
      srand(1)
      for (i = 0; i < n; i++) {
        line = int(1 + rand() * 999)
        for (j = 2; j <= 10; j++) line = line " " int(1 + rand() * 999)
        print line
      }
    }' >"$data.part"
    mv "$data.part" "$data"
  fi
  echo "$data"
}

# The standard job's chain of ten operations in six COMPUTEs.
standard_job_chain='COMPUTE A = V1 + V2.
COMPUTE B = A * V3.
COMPUTE C = B - V4.
COMPUTE D = C / V5.
COMPUTE E = D + V6 * V7.
COMPUTE F = E - V8 + V9 * V10.'

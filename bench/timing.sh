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

# Installs mawk, which these benchmarks time or use, and builds the release
# configuration of the tree at $1.
mawk_and_release() {
  source "$1/scripts/packages.sh"
  ZEVO_PACKAGES=(mawk)
  zevo_install_packages
  build_release "$1"
}

# The zevo to time in ZEVO: as given, or else the release build of the tree
# at $1, built first.
zevo_to_time() {
  if [[ -z "${ZEVO:-}" ]]; then
    build_release "$1"
    ZEVO="$1/build/release/bin/zevo"
  fi
}

# A fresh directory /tmp/zevo-$1-bench-XXXXXX in dir, removed at exit; it
# becomes the working directory and ZEVOTMP, under LC_ALL=C.
enter_scratch_dir() {
  dir="$(mktemp -d "/tmp/zevo-$1-bench-XXXXXX")"
  trap 'rm -rf "$dir"' EXIT
  export LC_ALL=C ZEVOTMP="$dir"
  cd "$dir"
}

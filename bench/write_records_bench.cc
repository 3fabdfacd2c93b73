// WRITE OUTFILE='f' / V1 TO V10. (ten F8.2 write formats) compiled through
// the command entry, stored and loaded as a data pass loads it (which opens
// the file), and run by OBEXEC over 10^6 cases; against plain C++ loops that
// write the same text with std::to_chars and with snprintf. The items are
// cases. WRITE is to cost at most twice the to_chars loop and less than the
// snprintf loop; each run's file must equal the to_chars loop's.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "zevo/casepass.h"
#include "zevo/files.h"

namespace {

constexpr std::int32_t kCases = 1000000;
constexpr int kValues = 10;
constexpr int kWidth = 8;
constexpr std::int32_t kCells = 400000;
constexpr std::int32_t kWriteCode = 45;
constexpr std::int32_t kEquals = 3, kSlash = 11, kTo = 30;

// Value J of case K: two decimals, at least 1 (the system's F format drops
// the zero before the point, C's does not), of magnitude up to 10^4.
double value(std::int32_t k, int j) { return 1 + ((k * 7919LL + j * 104729LL) % 999983) / 100.0; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One WRITE run: a new workspace and file layer, the command compiled and
// loaded (not timed), the cases run and the file closed (timed).
class WriteRun {
 public:
  WriteRun() : cells_(kCells, 0) {
    zevo::bench::start_program(w(), kCells, {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "V10"});
    CMNGLB.NOPASS.set(false);
    path_ = files_.dir + "/write.txt";
  }
  bool compile_and_load() {
    using zevo::blocks::kName;
    using zevo::blocks::kSpecial;
    std::int32_t s = 0;
    zevo::command::start_stream(w(), s);
    put(s, kName, 0, "WRITE");
    put(s, kName, 0, "OUTFILE");
    put(s, kSpecial, kEquals, "=");
    put(s, zevo::blocks::kString, 0, path_.c_str());
    put(s, kSpecial, kSlash, "/");
    put(s, kName, 0, "V1");
    put(s, kName, kTo, "TO");
    put(s, kName, 0, "V10");
    put(s, zevo::blocks::kEndOfCommand, 0, "");
    zevo::command::end_stream(w(), s);
    zevo::command::set_stream_position(w(), s, 1);
    zevo::transform::dispatch(zevo::memory::Workspace(w()), kWriteCode, s, 1);
    zevo::command::delete_stream(w(), s);
    return CMNOBV.NFILES > 0 && zevo::bench::load_program(w(), files_.dir);
  }
  void run() {
    std::int32_t section = zevo::blocks::kEndCaseSection;
    for (std::int32_t k = 0; k < kCases; ++k) {
      for (int j = 0; j < kValues; ++j) zevo::bench::set_case_value(w(), j + 1, value(k, j));
      OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    }
    FCLALL();
  }
  const std::string& path() const { return path_; }

 private:
  std::int32_t* w() { return cells_.data(); }
  void put(std::int32_t s, std::int32_t type, std::int32_t code, const char* text) {
    zevo::bench::put_token(w(), s, type, code, text, 0, 1);
  }

  zevo::bench::FileLayerSession files_;
  std::vector<std::int32_t> cells_;
  std::string path_;
};

using LineWriter = void (*)(char* line, std::int32_t k);

void to_chars_line(char* line, std::int32_t k) {
  for (int j = 0; j < kValues; ++j) {
    char digits[32];
    const auto r = std::to_chars(digits, digits + sizeof digits, value(k, j), std::chars_format::fixed, 2);
    const auto n = static_cast<int>(r.ptr - digits);
    char* field = line + j * kWidth;
    std::memset(field, ' ', static_cast<std::size_t>(kWidth - n));
    std::memcpy(field + kWidth - n, digits, static_cast<std::size_t>(n));
  }
}

void snprintf_line(char* line, std::int32_t k) {
  char field[kWidth + 1];
  for (int j = 0; j < kValues; ++j) {
    std::snprintf(field, sizeof field, "%8.2f", value(k, j));
    std::memcpy(line + j * kWidth, field, kWidth);
  }
}

// Writes the cases' lines to PATH through stdio, as a plain program would.
void write_lines(const std::string& path, LineWriter make) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  char line[kValues * kWidth + 1];
  line[kValues * kWidth] = '\n';
  for (std::int32_t k = 0; k < kCases; ++k) {
    make(line, k);
    std::fwrite(line, 1, sizeof line, f);
  }
  std::fclose(f);
}

// The text every run must write: the to_chars loop's lines.
std::string expected_text() {
  constexpr std::size_t kLine = kValues * kWidth + 1;
  std::string text(static_cast<std::size_t>(kCases) * kLine, '\n');
  for (std::int32_t k = 0; k < kCases; ++k) to_chars_line(text.data() + static_cast<std::size_t>(k) * kLine, k);
  return text;
}

void measure_loop(benchmark::State& state, LineWriter make) {
  zevo::bench::FileLayerSession files;
  const std::string path = files.dir + "/loop.txt";
  for (auto _ : state) write_lines(path, make);
  const std::string text = read_file(path);
  if (text != expected_text()) state.SkipWithError("the text differs from the to_chars loop's");
  state.SetItemsProcessed(state.iterations() * kCases);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ToCharsLoop(benchmark::State& state) { measure_loop(state, to_chars_line); }
BENCHMARK(BM_ToCharsLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SnprintfLoop(benchmark::State& state) { measure_loop(state, snprintf_line); }
BENCHMARK(BM_SnprintfLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write(benchmark::State& state) {
  zevo::kernel::ErrorCapture capture;
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    WriteRun run;
    if (!run.compile_and_load() || !capture.errors.empty()) {
      state.ResumeTiming();
      return state.SkipWithError("the command did not compile");
    }
    state.ResumeTiming();
    run.run();
    state.PauseTiming();
    text = read_file(run.path());
    state.ResumeTiming();
  }
  if (!capture.errors.empty()) return state.SkipWithError("the pass reported an error");
  if (text != expected_text()) return state.SkipWithError("the text differs from the to_chars loop's");
  state.SetItemsProcessed(state.iterations() * kCases);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

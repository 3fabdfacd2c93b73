// The data editor's two paths into the working file, in whole sessions of
// the scripted front end. Cases: 10^5 cases of 10 numeric values handed over
// in IPCT_DATA chunks after _DEDATA and read by EXECUTE, against the same
// cases read back from the work file and rewritten by a second EXECUTE (the
// first is to stay within 2 times the second). Edits: _DIC_MOD /INSERT at
// entry 1 of a 10,000-variable dictionary, time per edit, against a
// std::vector insert of the same 44-byte entries at the front.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace {

constexpr std::int32_t kCases = 100000;
constexpr std::int32_t kValues = 10;
constexpr std::size_t kChunkBytes = 2000;  // the most one IPCT_DATA answer carries

// The cases as the editor sends them: eight-byte values, case after case,
// cut into full chunks.
const std::vector<std::vector<std::uint8_t>>& editor_chunks() {
  static const std::vector<std::vector<std::uint8_t>> chunks = [] {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(kCases) * kValues * 8);
    for (std::int32_t c = 0; c < kCases; ++c)
      for (std::int32_t v = 0; v < kValues; ++v) {
        const double value = c % 1000 + v;
        std::uint8_t b[8];
        std::memcpy(b, &value, 8);
        bytes.insert(bytes.end(), b, b + 8);
      }
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes)
      out.emplace_back(bytes.begin() + at, bytes.begin() + std::min(at + kChunkBytes, bytes.size()));
    return out;
  }();
  return chunks;
}

// A private directory for the work files of one benchmark.
struct TempDir {
  std::string path;
  TempDir() {
    char pattern[] = "/tmp/zevo-bench-XXXXXX";
    path = mkdtemp(pattern);
    setenv("ZEVOTMP", path.c_str(), 1);
  }
  ~TempDir() {
    unsetenv("ZEVOTMP");
    std::filesystem::remove_all(path);
  }
};

// One session: the editor's cases become the active file (first EXECUTE),
// then are read from the work file and written again (second EXECUTE). The
// time of the EXECUTE whose line is number TIMED (5 or 6); false unless
// both passes left all the cases.
bool run_case_session(std::size_t timed, double& seconds) {
  zevo::frontend::ScriptedFrontEnd fe;
  const std::vector<std::string> lines = {"DATA LIST FREE / V1 TO V10.", "BEGIN DATA.", "1 2 3 4 5 6 7 8 9 10",
                                          "END DATA.", "_DEDATA.", "EXECUTE.", "EXECUTE.", "FINISH."};
  for (const std::string& line : lines) fe.queue_line(line);
  for (const auto& chunk : editor_chunks()) fe.queue_answer(IPCT_DATA, {0, chunk});
  std::size_t read = 0;
  std::chrono::steady_clock::time_point start, stop;
  bool all_cases = true;
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    if (read == timed) start = std::chrono::steady_clock::now();
    if (read == timed + 1) stop = std::chrono::steady_clock::now();
    if (read == 6 || read == 7) all_cases = all_cases && CMNSYS.NCASES == kCases;
    ++read;
  };
  fe.on_put = [&](const zevo::frontend::Message& m) {
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
  };
  fe.run("-s8m");
  seconds = std::chrono::duration<double>(stop - start).count();
  return all_cases && read >= lines.size();
}

void cases(benchmark::State& state, std::size_t timed) {
  const TempDir dir;
  for (auto _ : state) {
    double seconds = 0;
    if (!run_case_session(timed, seconds)) state.SkipWithError("the session did not keep all the cases");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_EditorCasesThroughProcwrk(benchmark::State& state) { cases(state, 5); }
BENCHMARK(BM_EditorCasesThroughProcwrk)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CasesFromWorkFile(benchmark::State& state) { cases(state, 6); }
BENCHMARK(BM_CasesFromWorkFile)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr std::int32_t kVariables = 10000;
constexpr std::int32_t kEdits = 1000;

// _DIC_MOD /INSERT 1 at the front of V1 TO V10000 (no cases), kEdits times; only the
// edits are timed. The dictionary grows by one entry an edit, as the vector
// below does.
void BM_DictionaryInsertAtFirst(benchmark::State& state) {
  const TempDir dir;
  std::vector<std::string> lines = {"DATA LIST FREE / V1 TO V" + std::to_string(kVariables) + ".", "BEGIN DATA.",
                                    "END DATA."};
  const std::size_t first_edit = lines.size();
  for (std::int32_t k = 1; k <= kEdits; ++k) lines.push_back("_DIC_MOD /INSERT 1 N" + std::to_string(k) + " 0.");
  lines.emplace_back("FINISH.");
  for (auto _ : state) {
    zevo::frontend::ScriptedFrontEnd fe;
    for (const std::string& line : lines) fe.queue_line(line);
    std::size_t read = 0;
    std::chrono::steady_clock::time_point start, stop;
    std::int32_t entries = 0;
    fe.on_get = [&](std::int32_t type) {
      if (type != IPCT_LINE) return;
      if (read == first_edit) start = std::chrono::steady_clock::now();
      if (read == lines.size() - 1) {
        stop = std::chrono::steady_clock::now();
        entries = CMNDIC.NENTRY;
      }
      ++read;
    };
    fe.run("-s8m");
    if (entries != kVariables + kEdits) state.SkipWithError("an insertion failed");
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_DictionaryInsertAtFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VectorInsertAtFirst(benchmark::State& state) {
  using Entry = std::array<std::int32_t, zevo::dict::kEntryCells>;
  for (auto _ : state) {
    std::vector<Entry> entries(kVariables, Entry{});
    const auto start = std::chrono::steady_clock::now();
    for (std::int32_t k = 1; k <= kEdits; ++k) {
      Entry e{};
      e[0] = k;
      entries.insert(entries.begin(), e);
    }
    benchmark::DoNotOptimize(entries.data());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_VectorInsertAtFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
